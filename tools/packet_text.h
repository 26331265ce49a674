// Owns the packet tool's readable text forms: parsing the conference list and message
// files a download packet is built from, and writing any packet file in readable form.
// Relies on the packet formats of src/door and the day numbers of src/base.
//
// Conference list: one conference per line, "Name|Description"; blank lines and lines
// starting with "#" are skipped.
//
// Messages: each message is a block of "Field: value" lines, a blank line, the text
// lines, and a line holding only "." (a text line starting with "." is written with one
// more "." in front). Fields, all optional: Conference, To (default ALL), From (default
// SYSOP), Subject, Number, Reference (default 0), Date (YYYY-MM-DD, default today), Time
// (HH:MM:SS, default 00:00:00), Private (yes/no), Read (yes/no), Echo (yes/no/none; none
// writes the older 143-byte header). Text lines end in 13 10; the text is closed by 26.
// Lines starting with "#" between messages are skipped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/message_record.h"
#include "bbs/conference_file.h"
#include "door/door_message.h"

namespace zr::tools {

struct PacketMessage {
  base::MessageRecord record;
  door::HeaderForm form = door::HeaderForm::Long;
};

// Each parser returns "" on success or a message naming the line at fault.
std::string ParseConferenceList(const std::string& text,
                                std::vector<bbs::ConferenceRecord>& conferences);
std::string ParseMessages(const std::string& text, std::vector<PacketMessage>& messages);

// The report's bytes with every line feed not preceded by a carriage return made 13 10.
std::vector<uint8_t> ReportBytes(const std::string& text);

// Readable forms. A damaged file is described as far as it could be read, with a line
// saying where and why it stops; `ok` is false then.
std::string DumpListing(const std::vector<uint8_t>& bytes, bool& ok);
// Mail in the messages form above (so it can be built again), with "#" lines giving each
// message's offset and header size.
std::string DumpMessages(const std::vector<uint8_t>& bytes, door::HeaderForm form, bool& ok);
std::string DumpMailRequest(const std::vector<uint8_t>& bytes, bool& ok);
std::string DumpText(const std::vector<uint8_t>& bytes);

}  // namespace zr::tools
