# The two everyday commands:
#   make run   builds the reader and starts it on the prepared demo directory
#   make test  builds everything and runs every test
# Also: make install (PREFIX, default /usr/local; DESTDIR for staging) and make deb.
# Both install any missing Debian package first (scripts/ensure-deps.sh).

BUILD      ?= build
SAN_BUILD  ?= build-sanitize
JOBS       ?= $(shell nproc)
DEMO_DIR   ?= demo
PREFIX     ?= /usr/local

.PHONY: all deps build run test sanitize-test bench bench-large install deb clean

all: build

deps:
	@bash scripts/ensure-deps.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@bash scripts/prepare-demo.sh $(BUILD) $(DEMO_DIR)
	cd $(DEMO_DIR) && ../$(BUILD)/programs/zephread

test: build
	ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure --timeout 600

$(SAN_BUILD)/build.ninja:
	cmake -S . -B $(SAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZR_SANITIZE=ON -DZR_BENCH=OFF

sanitize-test: deps $(SAN_BUILD)/build.ninja
	cmake --build $(SAN_BUILD) -j $(JOBS)
	ctest --test-dir $(SAN_BUILD) -j $(JOBS) --output-on-failure --timeout 900

bench: build
	$(BUILD)/bench/zephyrin_bench
	$(BUILD)/bench/zephyrin_thread_bench
	$(BUILD)/bench/zephyrin_fetch_bench

# 100,000 and 1,000,000 messages: about 2.5 GB of disk per store and copy (some 25 GB in
# /tmp in all) and 5 GB of memory.
bench-large: build
	$(BUILD)/bench/zephyrin_bench --sizes 100000,1000000 --runs 1
	$(BUILD)/bench/zephyrin_thread_bench --sizes 100000,1000000
	$(BUILD)/bench/zephyrin_fetch_bench

# Installs zephread, zephread-update and their manual pages under $(PREFIX) (bin,
# share/man/man1), below $(DESTDIR) when that is set; the programs stripped.
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)" --strip

# A Debian package of the same files (prefix /usr) in $(BUILD): zephyrin_<version>_<arch>.deb.
deb: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(SAN_BUILD)
