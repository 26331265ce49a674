/*
 * Wraps POSIX descriptors and path calls, with failures of File's operations returned as errno
 * values. A File owns one descriptor, -1 when closed, and keeps its own position instead of the
 * kernel's: Read and Write pass it to ReadAt and WriteAt, then move it on. The whole-file
 * functions build on File. ReplaceWholeFile writes a temporary file and renames it over the
 * target, so the old content stays until the new is complete.
 */
#include "platform/file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <utility>

namespace zr::platform {

// The source is left with -1, so its destructor does not close the descriptor that now belongs
// here.
File::File(File&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      append_(other.append_),
      position_(other.position_),
      path_(std::move(other.path_)) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    // Without this the descriptor held so far would leak; the self-check above keeps it from
    // closing the one about to be taken.
    Close();
    fd_ = std::exchange(other.fd_, -1);
    append_ = other.append_;
    position_ = other.position_;
    path_ = std::move(other.path_);
  }
  return *this;
}

File::~File() {
  Close();
}

int File::Open(const std::string& path, OpenMode mode, File& out) {
  int flags = O_CLOEXEC;
  switch (mode) {
    case OpenMode::Read:
      flags |= O_RDONLY;
      break;
    case OpenMode::ReadWrite:
      flags |= O_RDWR;
      break;
    case OpenMode::Create:
      flags |= O_RDWR | O_CREAT | O_TRUNC;
      break;
    case OpenMode::CreateExclusive:
      flags |= O_RDWR | O_CREAT | O_EXCL;
      break;
    case OpenMode::Append:
      flags |= O_WRONLY | O_CREAT | O_APPEND;
      break;
  }
  int fd;
  do {
    fd = ::open(path.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  struct stat st {};
  // Opening a directory for reading succeeds, so it has to be refused here by its type.
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    return EISDIR;
  }
  // `out` is touched only once the new file is open, so a failed Open leaves it as it was.
  out.Close();
  out.fd_ = fd;
  out.append_ = mode == OpenMode::Append;
  out.position_ = 0;
  out.path_ = path;
  return 0;
}

int File::OpenRegularNoFollow(const std::string& path, File& out) {
  int fd;
  do {
    // O_NOFOLLOW refuses a link as the last part of the path, and O_NONBLOCK keeps the open of a
    // FIFO from waiting for a writer. The type is then checked on the descriptor, so the answer is
    // about the very file opened.
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  struct stat st {};
  int refusal = 0;
  if (::fstat(fd, &st) != 0) {
    refusal = errno;
  } else if (S_ISDIR(st.st_mode)) {
    refusal = EISDIR;
  } else if (!S_ISREG(st.st_mode)) {
    refusal = EINVAL;
  }
  if (refusal != 0) {
    ::close(fd);
    return refusal;
  }
  out.Close();
  out.fd_ = fd;
  out.append_ = false;
  out.position_ = 0;
  out.path_ = path;
  return 0;
}

int File::ReadAt(int64_t offset, void* data, size_t size, size_t& got) {
  got = 0;
  if (fd_ < 0) return EBADF;
  auto* p = static_cast<uint8_t*>(data);
  while (got < size) {
    ssize_t n = ::pread(fd_, p + got, size - got, offset + static_cast<int64_t>(got));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // The end of the file is no error: the result is 0 with `got` below `size`, so callers must
    // look at `got`.
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return 0;
}

int File::WriteAt(int64_t offset, const void* data, size_t size) {
  if (fd_ < 0) return EBADF;
  const auto* p = static_cast<const uint8_t*>(data);
  size_t done = 0;
  while (done < size) {
    // In append mode `offset` is ignored, as O_APPEND puts the data at the end of the file.
    ssize_t n = append_ ? ::write(fd_, p + done, size - done)
                        : ::pwrite(fd_, p + done, size - done, offset + static_cast<int64_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<size_t>(n);
  }
  return 0;
}

int File::Read(void* data, size_t size, size_t& got) {
  int rc = ReadAt(position_, data, size, got);
  // Moves by what was read even after an error, since `got` counts the bytes delivered before it.
  position_ += static_cast<int64_t>(got);
  return rc;
}

int File::Write(const void* data, size_t size) {
  int rc = WriteAt(position_, data, size);
  if (rc == 0) position_ += static_cast<int64_t>(size);
  return rc;
}

int File::Seek(int64_t offset) {
  if (fd_ < 0) return EBADF;
  if (offset < 0) return EINVAL;
  position_ = offset;
  return 0;
}

int File::Size(int64_t& size) const {
  size = 0;
  if (fd_ < 0) return EBADF;
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return errno;
  size = st.st_size;
  return 0;
}

int File::OwnerAndMode(uint32_t& owner, uint32_t& mode) const {
  if (fd_ < 0) return EBADF;
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return errno;
  owner = static_cast<uint32_t>(st.st_uid);
  mode = static_cast<uint32_t>(st.st_mode & 07777);
  return 0;
}

int File::Truncate(int64_t size) {
  if (fd_ < 0) return EBADF;
  if (::ftruncate(fd_, size) != 0) return errno;
  return 0;
}

int File::Sync() {
  if (fd_ < 0) return EBADF;
  if (::fdatasync(fd_) != 0) return errno;
  return 0;
}

int File::TryLockExclusive() {
  if (fd_ < 0) return EBADF;
  // Does not wait: a lock held through another open of the file gives EWOULDBLOCK.
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) return errno;
  return 0;
}

int File::Close() {
  if (fd_ < 0) return 0;
  int rc = ::close(fd_) == 0 ? 0 : errno;
  // Forgotten even when close failed: Linux has freed the number by then, and a second close could
  // hit a file opened since.
  fd_ = -1;
  position_ = 0;
  return rc;
}

NodeKind KindOfNode(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return NodeKind::Missing;
  if (S_ISREG(st.st_mode)) return NodeKind::Regular;
  if (S_ISLNK(st.st_mode)) return NodeKind::Link;
  if (S_ISDIR(st.st_mode)) return NodeKind::Directory;
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return NodeKind::Device;
  return NodeKind::Other;
}

bool SecondsSinceModified(const std::string& path, int64_t& seconds) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return false;
  // Negative when the file's time lies in the future; for a link it is the link's own time.
  seconds = static_cast<int64_t>(::time(nullptr)) - static_cast<int64_t>(st.st_mtime);
  return true;
}

int RemoveFile(const std::string& path) {
  return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

int RenameFile(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int RenameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // Only these two mean that the flag is not supported; others, such as EEXIST, are the real
  // answer.
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without the flag: a hard link fails on an existing name just the same.
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  // Both names exist until this succeeds, so the file is never without a name.
  return ::unlink(from.c_str()) == 0 ? 0 : errno;
}

uint32_t EffectiveUserId() {
  return static_cast<uint32_t>(::geteuid());
}

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsRegularFileNotLink(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
  bytes.clear();
  File f;
  if (int rc = File::Open(path, OpenMode::Read, f)) return rc;
  int64_t size = 0;
  if (int rc = f.Size(size)) return rc;
  bytes.resize(static_cast<size_t>(size));
  size_t got = 0;
  if (int rc = f.ReadAt(0, bytes.data(), bytes.size(), got)) return rc;
  // Drops the unread rest if the file shrank after its size was taken.
  bytes.resize(got);
  return 0;
}

int ReadFileBounded(const std::string& path, size_t limit, std::vector<uint8_t>& bytes, bool& cut) {
  bytes.clear();
  cut = false;
  File f;
  if (int rc = File::OpenRegularNoFollow(path, f)) return rc;
  int64_t size = 0;
  if (int rc = f.Size(size)) return rc;
  const size_t wanted = std::min(static_cast<size_t>(size), limit);
  bytes.resize(wanted);
  size_t got = 0;
  if (int rc = f.ReadAt(0, bytes.data(), bytes.size(), got)) return rc;
  bytes.resize(got);
  // With a limit of 4096, a file of 5000 bytes gives 4096 and `cut`; one of exactly 4096 is not
  // cut.
  cut = static_cast<size_t>(size) > limit;
  return 0;
}

int WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  File f;
  if (int rc = File::Open(path, OpenMode::Create, f)) return rc;
  if (int rc = f.Write(bytes.data(), bytes.size())) return rc;
  // Some file systems report a failed write only at close, so its result counts too.
  return f.Close();
}

int ReplaceWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  // A rename would replace the link itself, so the data is written through it to its target.
  if (KindOfNode(path) == NodeKind::Link) return WriteWholeFile(path, bytes);
  // Lies beside the target because rename works only within one file system.
  std::string temporary = path + ".XXXXXX";
  int fd = ::mkstemp(temporary.data());
  if (fd < 0) return errno;
  // The new file gets the old one's permissions, or those a new file would get.
  struct stat old {};
  mode_t mode = 0;
  if (::stat(path.c_str(), &old) == 0) {
    mode = old.st_mode & 07777;
  } else {
    // The mask can be read only by setting it, so it is put back at once; 022 gives mode 0644.
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::fchmod(fd, mode);
  File file;
  file.fd_ = fd;
  file.path_ = temporary;
  int rc = file.Write(bytes.data(), bytes.size());
  // Data goes to disk before the rename, so that after a crash the name does not stand for content
  // never written.
  if (rc == 0) rc = file.Sync();
  int closed = file.Close();
  if (rc == 0) rc = closed;
  if (rc == 0) rc = RenameFile(temporary, path);
  if (rc != 0) ::unlink(temporary.c_str());
  return rc;
}

int SetFileTimes(const std::string& path, const LocalStamp& stamp) {
  std::tm local{};
  // std::tm counts months from 0 and years from 1900: March 2024 becomes 2 and 124.
  local.tm_year = stamp.year - 1900;
  local.tm_mon = stamp.month - 1;
  local.tm_mday = stamp.day;
  local.tm_hour = stamp.hour;
  local.tm_min = stamp.minute;
  local.tm_sec = stamp.second;
  // Lets mktime work out whether daylight saving time applies on that date.
  local.tm_isdst = -1;
  const std::time_t when = std::mktime(&local);
  if (when == static_cast<std::time_t>(-1)) return EINVAL;
  const struct timespec times[2] = {{when, 0}, {when, 0}};
  return utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

}  // namespace zr::platform
