// Owns the write-behind run of one store file: the bytes of writes that extend or land
// inside one contiguous stretch of the file, held in memory until the owner writes them in
// one call. It does no I/O itself; the owner decides when the run goes to the file and
// lays the run over what it reads from the file, so that a read sees the bytes written.
// Relies on nothing but the standard library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zr::store {

class StoreWriteBehind {
 public:
  // The most bytes one run holds: large enough that an import writes its data file in a
  // few hundred calls, small enough to be written at once.
  static constexpr size_t kCapacity = size_t{1} << 20;

  bool Empty() const { return bytes_.empty(); }
  int64_t Start() const { return start_; }
  int64_t End() const { return start_ + static_cast<int64_t>(bytes_.size()); }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

  // Whether `size` bytes at `offset` can join a run that holds bytes: the write starts
  // inside the run or at its end and keeps the run within kCapacity.
  bool Accepts(int64_t offset, size_t size) const;
  // Puts the bytes into the run: an empty run starts at `offset` (size at most kCapacity),
  // any other takes them only when Accepts holds.
  void Put(int64_t offset, const uint8_t* data, size_t size);
  // Lays the run's bytes over a read of `size` bytes at `offset` that found `got` bytes
  // in the file: bytes of the run replace the file's, and a read that reaches into the run
  // past the file's end gets the run's bytes (and zeros for any gap before them, as the
  // file will hold once the run is written). `got` grows to the end of what the run adds.
  void Overlay(int64_t offset, uint8_t* data, size_t size, size_t& got) const;
  // Whether the run holds every byte of [offset, offset + size).
  bool Covers(int64_t offset, size_t size) const;
  // Forgets the bytes once they reached the file; the buffer's memory is kept.
  void Clear() { bytes_.clear(); }

 private:
  int64_t start_ = 0;
  std::vector<uint8_t> bytes_;
};

}  // namespace zr::store
