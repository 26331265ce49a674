// Owns the program's access to regular files: a movable handle over a POSIX file
// descriptor with positioned and sequential reads and writes, plus whole-file helpers.
// Every call returns an I/O result code: 0 for success, otherwise the errno value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zr::platform {

enum class OpenMode {
  Read,             // existing file, read only
  ReadWrite,        // existing file, read and write
  Create,           // create or truncate, read and write
  CreateExclusive,  // create a file that must not exist yet, read and write
  Append,           // create if missing, every write goes to the end
};

class File {
 public:
  File() = default;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  ~File();

  // Opens `path` in `mode`; on failure `out` stays closed and the errno is returned.
  static int Open(const std::string& path, OpenMode mode, File& out);
  // Opens `path` for reading only when it is itself a regular file: a symbolic link is
  // never followed (ELOOP) and a device, pipe or directory is never opened for reading
  // (EINVAL, EISDIR), so that a file from outside cannot make the program read elsewhere
  // or wait.
  static int OpenRegularNoFollow(const std::string& path, File& out);

  bool IsOpen() const { return fd_ >= 0; }
  const std::string& Path() const { return path_; }

  // Positioned I/O leaves the sequential position alone. `got` tells how many bytes were
  // read; fewer than asked means the end of the file was reached.
  int ReadAt(int64_t offset, void* data, size_t size, size_t& got);
  int WriteAt(int64_t offset, const void* data, size_t size);

  // Sequential I/O from the current position.
  int Read(void* data, size_t size, size_t& got);
  int Write(const void* data, size_t size);
  int Seek(int64_t offset);
  int64_t Position() const { return position_; }

  int Size(int64_t& size) const;
  // The user id that owns the open file and its permission bits (mode & 07777).
  int OwnerAndMode(uint32_t& owner, uint32_t& mode) const;
  int Truncate(int64_t size);
  int Sync();  // commits the file's data to the disk
  // Takes an advisory exclusive lock without waiting; EWOULDBLOCK when another holds it.
  int TryLockExclusive();
  int Close();

 private:
  friend int ReplaceWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);
  int fd_ = -1;
  bool append_ = false;
  int64_t position_ = 0;
  std::string path_;
};

// What a name is, without following a symbolic link (lstat).
enum class NodeKind { Missing, Regular, Link, Directory, Device, Other };
NodeKind KindOfNode(const std::string& path);

// The seconds since `path` itself (a link is not followed) was last modified, by the
// system's clock; false when it cannot be told.
bool SecondsSinceModified(const std::string& path, int64_t& seconds);

int RemoveFile(const std::string& path);
int RenameFile(const std::string& from, const std::string& to);
// Renames `from` to `to` only when nothing has the name `to` yet (EEXIST otherwise), as
// one step: a file waiting under that name is never replaced.
int RenameNoReplace(const std::string& from, const std::string& to);
// The effective user id of the program.
uint32_t EffectiveUserId();
bool IsRegularFile(const std::string& path);
// True when `path` itself is a regular file: a symbolic link is not, wherever it points
// (for files an archive put down, which must not lead elsewhere).
bool IsRegularFileNotLink(const std::string& path);
// Reads the whole file into `bytes`.
int ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes);
// Reads at most `limit` bytes of the regular file `path` (OpenRegularNoFollow's rules);
// `cut` tells whether the file held more.
int ReadFileBounded(const std::string& path, size_t limit, std::vector<uint8_t>& bytes, bool& cut);
// Creates or truncates `path` and writes `bytes` to it.
int WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);
// Replaces `path` with a file of `bytes` as one step: the bytes go to a new file beside it,
// which is committed to the disk and then renamed over `path`, so that a stop or a full
// disk leaves either the old file or the new one, never a part. A `path` that is a
// symbolic link is written through instead (the link and where it points stay).
int ReplaceWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);

// A local date and time for a file's stamps.
struct LocalStamp {
  int year = 1980;
  int month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
};
// Sets the access and modification times of `path` to `stamp` (local time), so that an
// archive of the file does not depend on when it was written. Returns the errno.
int SetFileTimes(const std::string& path, const LocalStamp& stamp);

}  // namespace zr::platform
