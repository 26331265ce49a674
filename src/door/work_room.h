// Owns the sealed work room of an import or an export: a fresh directory that only this
// user may enter, made inside the work directory (or inside the current directory when no
// work directory is set) and removed with everything in it when the operation ends. A
// packet is unpacked or built only there, so its members never meet the reader's own files
// (the message base, the settings) and nothing a packet brought stays behind.
// It also finds the members the operation expects: whatever the case of their names,
// looked at with lstat, so that a symbolic link, a device or a directory is refused instead
// of followed. Relies on platform/directory.h and platform/file.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/file.h"

namespace zr::door {

class WorkRoom {
 public:
  // Makes the room inside `workDir`, named after `purpose` ("import", "export"), and holds
  // the lock of its lock file while it exists. Rooms and zip temporary files a killed run
  // left there are removed first (SweepStaleRooms).
  WorkRoom(const std::string& workDir, const std::string& purpose);
  ~WorkRoom();
  WorkRoom(const WorkRoom&) = delete;
  WorkRoom& operator=(const WorkRoom&) = delete;

  // False when the room could not be made; Error() is then the errno.
  bool Ready() const { return error_ == 0; }
  int Error() const { return error_; }
  const std::string& Path() const { return path_; }
  // The message shown when the room cannot be made.
  std::string FailureText() const;

 private:
  std::string path_;
  int error_ = 0;
  platform::File lock_;
};

// A room or a zip temporary file older than this was left by a run that was stopped.
constexpr int64_t kStaleSeconds = 24 * 60 * 60;
constexpr const char* kRoomLockName = ".room.lock";

// Removes from `directory` the rooms ("zr-import-*", "zr-export-*" directories) older than
// kStaleSeconds whose lock no running process holds, and Info-ZIP's temporary files
// ("zi" and six letters or digits) older than kStaleSeconds; how many were removed.
size_t SweepStaleRooms(const std::string& directory);

// A file an operation expects in its room (or in the work directory with /NOZIP).
struct PacketMember {
  enum class State { Missing, Regular, Refused };
  State state = State::Missing;
  std::string path;     // the member as found on disk (Regular and Refused)
  std::string refusal;  // why it is not read (Refused)
};

// Looks for `name` in `directory` whatever its case; anything but a regular file of its
// own is Refused.
PacketMember FindPacketMember(const std::string& directory, const std::string& name);

// The path of the regular file `name` in `directory` whatever its case; "" when there is
// none.
std::string FindRegularFile(const std::string& directory, const std::string& name);

}  // namespace zr::door
