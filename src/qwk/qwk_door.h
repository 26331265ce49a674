// Owns what a QWK door tells about its offline configuration and how it takes it: the
// reading of a download's DOOR.ID ("KEY = value" lines: CONTROLNAME, the addressee of
// control messages, and the CONTROLTYPE lines, the commands it takes) and TOREADER.EXT
// (QWKE: "AREA <conference> <flags>" lines telling which conferences are subscribed; a
// door that sends it reads TODOOR.EXT), and the file <BBSID>.QDR that keeps this between
// an import and the next export. Pure functions over bytes, and the file's load and save.
//
//   <BBSID>.QDR, text lines ended by CR LF, "Key: value", in this order:
//   ToDoorExt: yes | no     the last download came with TOREADER.EXT or named QWKE
//   ControlName: <name>     DOOR.ID's CONTROLNAME, "" when it named none
//   ControlTypes: <words>   DOOR.ID's CONTROLTYPE values, upper case, blank separated
//   User: <name>            CONTROL.DAT's user name, the sender of control messages
//
// A BBS without the file (imported before it existed) is sent TODOOR.EXT lines.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zr::qwk {

struct DoorId {
  std::string controlName;                // "" when DOOR.ID names none
  std::vector<std::string> controlTypes;  // upper case, in the file's order
  bool qwke = false;                      // some line names QWKE
};
DoorId DecodeDoorId(std::span<const uint8_t> bytes);

// TOREADER.EXT's AREA lines: the flags of each conference (case kept). Other lines and
// lines whose number is not one are ignored.
std::map<uint16_t, std::string> DecodeToReaderAreas(std::span<const uint8_t> bytes);

// How the door has a conference: 0 not subscribed, 1 all its mail ("a", also "g", "w",
// "k", "f"), 2 personal mail only ("p" without "a"). Unknown flags are ignored; "D" drops.
uint8_t SubscriptionOfFlags(const std::string& flags);

struct DoorConfig {
  bool toDoorExt = false;
  std::string controlName;
  std::vector<std::string> controlTypes;
  std::string user;
  bool operator==(const DoorConfig&) const = default;

  // True when CONTROLTYPE lists `command` (upper case).
  bool Takes(const std::string& command) const;
};

// The door's forms from its DOOR.ID and whether TOREADER.EXT came.
DoorConfig DoorConfigOf(const DoorId& doorId, bool toReaderExt, const std::string& user);

// "<id>.QDR".
std::string DoorConfigFileName(const std::string& id);
std::vector<uint8_t> EncodeDoorConfig(const DoorConfig& config);
DoorConfig DecodeDoorConfig(std::span<const uint8_t> bytes);
// The BBS's <id>.QDR in `directory` ("" = the current one); nothing when it is missing.
std::optional<DoorConfig> LoadDoorConfig(const std::string& id, const std::string& directory = "");
// Rewrites <id>.QDR; returns the errno of a failed write.
int SaveDoorConfig(const std::string& id, const DoorConfig& config,
                   const std::string& directory = "");

}  // namespace zr::qwk
