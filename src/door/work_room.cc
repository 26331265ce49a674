#include "door/work_room.h"

#include <cstring>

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

}  // namespace

WorkRoom::WorkRoom(const std::string& workDir, const std::string& purpose) {
  error_ = platform::MakePrivateDirectory(workDir, "zr-" + purpose + "-", path_);
}

WorkRoom::~WorkRoom() {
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
  return platform::IsRegularFile(path) ? path : "";
}

}  // namespace zr::door
