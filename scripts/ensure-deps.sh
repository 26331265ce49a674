#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need, when any is
# missing. Quiet when everything is there; safe to run again and again.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config   # the build
  libgtest-dev libgmock-dev          # the tests
  libncurses-dev                     # the terminal backend (ncursesw)
  zip unzip                          # the archivers the reader runs on packets
  libcurl4-openssl-dev               # /FETCH, /SEND, /SYNC: FTP(S) and HTTP(S) to the BBS
  python3-pyftpdlib python3-openssl  # the tests' fake FTP server and HTTPS certificate (/usr/bin/python3)
  time                               # the benchmark: peak memory of the programs it runs
  libsqlite3-dev liblmdb-dev         # the benchmark's peers
  clang libclang-rt-14-dev           # libFuzzer targets
  clang-format                       # the format check of CI
  dpkg-dev                           # make deb: dpkg-shlibdeps declares the library dependencies
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
else
  SUDO=
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
