/*
 * Makes a private directory for one operation, marks it as in use with a locked file inside, and
 * removes the whole tree when the object goes. Before making its own, a WorkRoom sweeps the same
 * parent directory of old leftovers, where age is judged by modification time and a held lock
 * protects a room. The two find functions match a name whatever its case, then check what kind of
 * node it is before reporting it as regular.
 */
#include "door/work_room.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "platform/directory.h"
#include "platform/file.h"

namespace zr::door {

namespace {

const char* KindText(platform::NodeKind kind) {
  switch (kind) {
    case platform::NodeKind::Link:
      return "a symbolic link";
    case platform::NodeKind::Directory:
      return "a directory";
    case platform::NodeKind::Device:
      return "a device";
    default:
      return "not a plain file";
  }
}

bool IsStale(const std::string& path) {
  int64_t age = 0;
  // When the age cannot be read the answer is false, so the entry is left in place.
  return platform::SecondsSinceModified(path, age) && age > kStaleSeconds;
}

bool IsZipTemporaryName(const std::string& name) {
  // "ziAb12Cd" fits. The cast is needed because isalnum is undefined for negative char values.
  return name.size() == 8 && name.compare(0, 2, "zi") == 0 &&
         std::all_of(name.begin() + 2, name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

bool IsRoomName(const std::string& name) {
  // These prefixes must agree with the "zr-" + purpose + "-" of the constructor; a room made for
  // another purpose would not be swept.
  return name.starts_with("zr-import-") || name.starts_with("zr-export-");
}

// Removes the room unless a running process holds its lock.
bool RemoveUnheldRoom(const std::string& room) {
  platform::File lock;
  const std::string lockPath = platform::JoinPath(room, kRoomLockName);
  // A room without a lock file may go, but one whose lock file cannot be opened or locked stays.
  // `lock` lives until the return, so the lock is held while the tree is removed.
  if (platform::KindOfNode(lockPath) != platform::NodeKind::Missing &&
      (platform::File::OpenRegularNoFollow(lockPath, lock) != 0 || lock.TryLockExclusive() != 0)) {
    return false;
  }
  return platform::RemoveTree(room) == 0;
}

}  // namespace

size_t SweepStaleRooms(const std::string& directory) {
  std::vector<platform::DirectoryEntry> entries;
  platform::FindEntries(platform::JoinPath(directory.empty() ? "." : directory, "*"), entries);
  size_t removed = 0;
  for (const platform::DirectoryEntry& e : entries) {
    const std::string path = platform::JoinPath(directory.empty() ? "." : directory, e.name);
    // The kind is looked up on the path itself, so a symbolic link bearing a room's name matches
    // neither branch.
    const platform::NodeKind kind = platform::KindOfNode(path);
    if (kind == platform::NodeKind::Directory && IsRoomName(e.name) && IsStale(path)) {
      removed += RemoveUnheldRoom(path) ? 1 : 0;
    } else if (kind == platform::NodeKind::Regular && IsZipTemporaryName(e.name) && IsStale(path)) {
      removed += platform::RemoveFile(path) == 0 ? 1 : 0;
    }
  }
  return removed;
}

WorkRoom::WorkRoom(const std::string& workDir, const std::string& purpose) {
  // Sweeping comes first, so the new room is not among the entries looked at.
  SweepStaleRooms(workDir);
  error_ = platform::MakePrivateDirectory(workDir, "zr-" + purpose + "-", path_);
  if (error_ != 0) return;
  // The lock tells a later run's sweep that the room is in use, however old it is.
  if (platform::File::Open(platform::JoinPath(path_, kRoomLockName),
                           platform::OpenMode::CreateExclusive, lock_) == 0) {
    // Neither lock step touches error_, so the room counts as ready even without its lock.
    lock_.TryLockExclusive();
  }
}

WorkRoom::~WorkRoom() {
  // The members are destroyed after this body, so lock_ is still held during the removal. Without
  // a room there is nothing to remove.
  if (Ready()) platform::RemoveTree(path_);
}

std::string WorkRoom::FailureText() const {
  return std::string("Unable to make a work room : ") + std::strerror(error_);
}

PacketMember FindPacketMember(const std::string& directory, const std::string& name) {
  PacketMember member;
  std::string onDisk;
  if (!platform::FindNameCaseBlind(directory, name, onDisk)) return member;
  member.path = platform::JoinPath(directory, onDisk);
  platform::NodeKind kind = platform::KindOfNode(member.path);
  // The entry can vanish between the name lookup and this check; the state then stays Missing
  // although path is set.
  if (kind == platform::NodeKind::Missing) return member;
  if (kind == platform::NodeKind::Regular) {
    member.state = PacketMember::State::Regular;
    return member;
  }
  member.state = PacketMember::State::Refused;
  member.refusal = onDisk + " in the packet is " + KindText(kind) + " - packet refused!";
  return member;
}

std::string FindRegularFile(const std::string& directory, const std::string& name) {
  std::string onDisk;
  if (!platform::FindNameCaseBlind(directory, name, onDisk)) return "";
  std::string path = platform::JoinPath(directory, onDisk);
  // Unlike FindPacketMember, this gives the same "" for an absent name and for one that is not a
  // regular file.
  return platform::IsRegularFile(path) ? path : "";
}

}  // namespace zr::door
