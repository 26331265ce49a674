/*
 * Turns the unpacked members of a QWK packet into conference files, base messages and one report
 * text. Import reads CONTROL.DAT, then scans MESSAGES.DAT once without adding anything, because
 * the conference files need the numbers the messages use. A second reading through QwkRecordFeed
 * adds the messages, and the scan's findings then decide whether the packet counts as complete.
 * The texts are collected before the work files are removed. Member names taken from the packet
 * are resolved through FindIn, which keeps them inside the work directory.
 */
#include "door/qwk_import.h"

#include <set>
#include <utility>

#include "base/day_number.h"
#include "bbs/bbs_list.h"
#include "door/qwk_record_feed.h"
#include "fields/text.h"
#include "platform/directory.h"
#include "platform/file.h"
#include "qwk/qwk_cut_check.h"
#include "qwk/qwk_door.h"
#include "qwk/qwk_header_stream.h"
#include "qwk/qwk_message_stream.h"

namespace zr::door {

namespace {

constexpr const char* kControlName = "CONTROL.DAT";
constexpr const char* kMessagesName = "MESSAGES.DAT";
constexpr const char* kHeadersName = "HEADERS.DAT";
constexpr const char* kDoorIdName = "DOOR.ID";
constexpr const char* kToReaderName = "TOREADER.EXT";
constexpr const char* kMemberPatterns[] = {"CONTROL.DAT", "MESSAGES.DAT", "HEADERS.DAT",
                                           "DOOR.ID",     "TOREADER.EXT", "*.NDX"};
constexpr const char* kBulletinPattern = "BLT-*";
constexpr size_t kShownNameLength = 20;
// An index of more records than a packet can have messages is read up to this bound.
constexpr size_t kLongestIndex = 16 * 1024 * 1024;

// Outside text made safe for a status line: cut, control bytes shown as "?".
std::string Shown(const std::string& text) {
  std::string shown = text.substr(0, kShownNameLength);
  for (char& c : shown) {
    if (static_cast<uint8_t>(c) < 32 || static_cast<uint8_t>(c) > 126) c = '?';
  }
  return shown;
}

// A member name from CONTROL.DAT names a file of the work directory, never a path.
bool IsPlainName(const std::string& name) {
  return !name.empty() && name.find_first_of("/\\") == std::string::npos && name != "." &&
         name != "..";
}

// Gives the path with the name as spelled on disk, or "" when the name is refused, not found or
// not a regular file. Callers take "" as an absent member, so they need no error handling of their
// own.
std::string FindIn(const std::string& directory, const std::string& name) {
  std::string onDisk;
  if (!IsPlainName(name) || !platform::FindNameCaseBlind(directory, name, onDisk)) return "";
  std::string path = platform::JoinPath(directory, onDisk);
  // A member unzip put down as a symbolic link could lead to any file of the user's.
  return platform::IsRegularFileNotLink(path) ? path : "";
}

void RemoveMatching(const std::string& directory, const std::string& pattern) {
  std::vector<platform::DirectoryEntry> entries;
  platform::FindEntries(platform::JoinPath(directory, pattern), entries);
  for (const platform::DirectoryEntry& e : entries) {
    // A directory whose name happens to match the pattern is left alone.
    if (e.kind == platform::EntryKind::File) {
      platform::RemoveFile(platform::JoinPath(directory, e.name));
    }
  }
}

}  // namespace

ConferenceNames::ConferenceNames(const std::vector<qwk::QwkMapEntry>& map) {
  // emplace keeps the first name when the map lists a number twice.
  for (const qwk::QwkMapEntry& e : map) names_.emplace(e.Number, e.Name);
}

std::string ConferenceNames::operator()(uint16_t number) const {
  auto found = names_.find(number);
  return found != names_.end() ? found->second : std::to_string(number);
}

bool HoldsQwkPacket(const std::string& workDir) {
  // Either file is enough, so a packet that lost one of the two is still recognised and Import can
  // tell the user what is missing.
  return !FindIn(workDir, kControlName).empty() || !FindIn(workDir, kMessagesName).empty();
}

bool IsOwnDirectory(const std::string& workDir, const std::string& listDirectory) {
  // An empty directory means the current one, so "" and "." compare equal once both are made full
  // paths.
  auto full = [](const std::string& d) { return platform::FullPath(d.empty() ? "." : d); };
  return full(workDir) == full(listDirectory);
}

void RemoveQwkMembers(const std::string& workDir) {
  for (const char* pattern : kMemberPatterns) RemoveMatching(workDir, pattern);
}

std::string QwkImport::WorkFile(const std::string& name) const {
  return FindIn(s_.workDir, name);
}

std::map<uint16_t, std::string> QwkImport::SaveDoorConfig(const std::string& id,
                                                          const qwk::QwkControl& control) const {
  std::vector<uint8_t> bytes;
  std::map<uint16_t, std::string> areas;
  const std::string toReader = WorkFile(kToReaderName);
  const bool withToReader = !toReader.empty() && platform::ReadWholeFile(toReader, bytes) == 0;
  // The areas are decoded here because `bytes` is used again for DOOR.ID below. Without a readable
  // TOREADER.EXT the map stays empty, and UpdateConferences then changes no subscription from it.
  if (withToReader) areas = qwk::DecodeToReaderAreas(bytes);
  // A missing or unreadable DOOR.ID leaves the default DoorId, and the configuration is written
  // from that.
  qwk::DoorId doorId;
  if (std::string path = WorkFile(kDoorIdName);
      !path.empty() && platform::ReadWholeFile(path, bytes) == 0) {
    doorId = qwk::DecodeDoorId(bytes);
  }
  if (qwk::SaveDoorConfig(id, qwk::DoorConfigOf(doorId, withToReader, control.userName),
                          s_.listDirectory) != 0) {
    host_.ShowStatus("Unable to write " + qwk::DoorConfigFileName(id) + "!");
  }
  return areas;
}

std::vector<qwk::QwkMapEntry> QwkImport::UpdateConferences(
    const std::string& id, const qwk::QwkControl& control, const std::vector<uint16_t>& numbers,
    const std::map<uint16_t, std::string>& areas) {
  // The set is built from the conferences CONTROL.DAT lists together with the numbers found in the
  // messages, so the scan has to come first.
  qwk::QwkConferenceSet set = NameConferences(control.conferences, numbers);
  bbs::AddBbsRecord(id, s_.listDirectory);
  std::vector<bbs::ConferenceRecord> old;
  // The old records are loaded before the file is saved over, so that KeepRequests can combine
  // them with the new set. Failing at either step is fatal, while an unsaved map further down only
  // gives a status line.
  if (bbs::LoadConferenceFile(id, old, SIZE_MAX, false, s_.listDirectory) != 0 ||
      bbs::SaveConferenceFile(id, bbs::KeepRequests(old, set.records), s_.listDirectory) != 0) {
    host_.FatalError("Unable to Open " + id + ".CNF!");
  }
  // This must run before the loop: the flags of TOREADER.EXT then have the last word, and a
  // conference they do not mention keeps the value it has after this call.
  KeepMailSent(qwk::LoadQwkMap(id, s_.listDirectory), set.map);
  // What the door says is subscribed is what it was last asked for.
  for (qwk::QwkMapEntry& entry : set.map) {
    auto area = areas.find(entry.Number);
    if (area != areas.end()) entry.MailSent = qwk::SubscriptionOfFlags(area->second);
  }
  if (qwk::SaveQwkMap(id, set.map, s_.listDirectory) != 0) {
    host_.ShowStatus("Unable to write " + qwk::QwkMapFileName(id) + "!");
  }
  // Returned even when saving failed, so this import can still name its conferences.
  return set.map;
}

std::vector<uint8_t> QwkImport::CollectTexts(const std::vector<std::string>& names) const {
  std::vector<std::pair<std::string, std::string>> files;  // the name, its path
  // The texts named by CONTROL.DAT come first, in its order, and the bulletins follow. A name that
  // was not found is kept with an empty path and skipped below.
  for (const std::string& name : names) files.emplace_back(name, WorkFile(name));
  std::vector<platform::DirectoryEntry> bulletins;
  platform::FindEntries(platform::JoinPath(s_.workDir, kBulletinPattern), bulletins);
  for (const platform::DirectoryEntry& e : bulletins) {
    std::string path = platform::JoinPath(s_.workDir, e.name);
    if (platform::IsRegularFileNotLink(path)) files.emplace_back(e.name, path);
  }
  // The texts together are read up to kMaxReportBytes, as a native report is; what is
  // left out is said.
  std::vector<uint8_t> report;
  for (const auto& [file, path] : files) {
    std::vector<uint8_t> bytes;
    bool cut = false;
    if (path.empty()) continue;
    const std::string name = Shown(file);
    // The line end added below can take the report up to two bytes past the limit. Without this
    // check the unsigned subtraction in the read would then wrap to a huge bound.
    if (report.size() >= kMaxReportBytes) {
      host_.ShowStatus(name + " was left out: the texts hold at most " +
                       std::to_string(kMaxReportBytes) + " bytes!");
      continue;
    }
    if (platform::ReadFileBounded(path, kMaxReportBytes - report.size(), bytes, cut) != 0) {
      continue;
    }
    if (cut) {
      host_.ShowStatus(name + " is too long for the " + std::to_string(kMaxReportBytes) +
                       " bytes of the texts: only its start is kept!");
    }
    while (!bytes.empty() && bytes.back() == base::kEndOfText) bytes.pop_back();
    // A text of nothing but end-of-text bytes is empty by now and adds not even a line end.
    if (bytes.empty()) continue;
    report.insert(report.end(), bytes.begin(), bytes.end());
    // A text without a final newline gets one, so the next text starts on a line of its own.
    if (report.back() != '\n') report.insert(report.end(), {'\r', '\n'});
  }
  return report;
}

// Must run after CollectTexts, which reads these files. The text names go through WorkFile again,
// so a name with a path in it removes nothing.
void QwkImport::RemoveWorkFiles(const std::vector<std::string>& textFiles) const {
  RemoveQwkMembers(s_.workDir);
  RemoveMatching(s_.workDir, kBulletinPattern);
  for (const std::string& name : textFiles) {
    std::string path = WorkFile(name);
    if (!path.empty()) platform::RemoveFile(path);
  }
}

bool QwkImport::ReadControl(const std::string& id, qwk::QwkControl& control) {
  std::vector<uint8_t> bytes;
  std::string path = WorkFile(kControlName);
  if (path.empty() || platform::ReadWholeFile(path, bytes) != 0) {
    host_.ShowStatus("No CONTROL.DAT in the QWK packet!");
    return false;
  }
  std::string problem;
  if (qwk::DecodeControl(bytes, control, problem) != qwk::ControlStatus::Ok) {
    host_.ShowStatus("CONTROL.DAT is damaged: " + problem);
    return false;
  }
  // The name is upper-cased before comparing, so `id` is expected in upper case. A difference is
  // only reported: the import goes on under `id`.
  if (!control.bbsId.empty() && fields::UpperCase(control.bbsId) != id) {
    host_.ShowStatus("CONTROL.DAT names the BBS " + Shown(control.bbsId) + "; imported as " + id +
                     ".");
  }
  return true;
}

QwkImport::MessagesScan QwkImport::ScanMessages(const std::vector<uint16_t>& listed) const {
  MessagesScan scan;
  qwk::QwkMessageStream messages;
  std::string path = WorkFile(kMessagesName);
  scan.present = !path.empty() && messages.Open(path) == 0;
  if (!scan.present) return scan;
  qwk::QwkHeaderStream headers;
  if (std::string headersPath = WorkFile(kHeadersName); !headersPath.empty())
    headers.Open(headersPath);
  std::set<uint16_t> seen;
  qwk::QwkMessage message;
  // The status that ends the loop stays in the scan: End for a file read through, another value
  // for damage, which Import reports with the position.
  while ((scan.status = messages.Next(message)) == qwk::QwkReadStatus::Message) {
    scan.headerOffsets.push_back(message.offset);
    if (message.deleted) continue;
    ++scan.liveMessages;
    const uint16_t conference =
        qwk::MessageConference(message, headers.ValuesAt(message.offset), listed);
    // The set finds repeats while the vector keeps file order: conferences 5, 2, 5 give {5, 2}.
    if (seen.insert(conference).second) scan.conferences.push_back(conference);
  }
  scan.stoppedAt = messages.Position();
  scan.fileSize = messages.Size();
  scan.sectionOffsets = headers.SectionOffsets();
  return scan;
}

// Gathers what the packet claims about its size, from the total in CONTROL.DAT, the index files
// and the HEADERS.DAT sections, and has it compared with what the scan read. An index that is a
// link or cannot be read is skipped and so contributes no claim.
std::string QwkImport::CutShort(const qwk::QwkControl& control, const MessagesScan& scan) const {
  qwk::QwkSizeClaims claims;
  claims.controlTotal = control.totalMessages;
  std::vector<platform::DirectoryEntry> indexes;
  platform::FindEntries(platform::JoinPath(s_.workDir, "*.NDX"), indexes);
  for (const platform::DirectoryEntry& e : indexes) {
    std::vector<uint8_t> bytes;
    bool cut = false;
    const std::string path = platform::JoinPath(s_.workDir, e.name);
    if (!platform::IsRegularFileNotLink(path) ||
        platform::ReadFileBounded(path, kLongestIndex, bytes, cut) != 0) {
      continue;
    }
    claims.ndxFiles.push_back(qwk::NdxHeaderBlocks(bytes));
  }
  claims.sectionOffsets = scan.sectionOffsets;
  return qwk::CutShortEvidence(scan.fileSize, scan.headerOffsets, claims);
}

size_t QwkImport::AddMessages(const MessagesScan& scan, const std::vector<uint16_t>& listed,
                              const qwk::QwkRecordContext& context,
                              const ConferenceNames& conferenceName, size_t& alreadyThere) {
  host_.ShowBusy("Adding Mail...");
  host_.OpenBase();
  // The messages are read again one at a time, each with its HEADERS.DAT section, on a
  // thread of their own; the reading stops where the scan stopped.
  QwkRecordFeed feed(scan.present ? WorkFile(kMessagesName) : "", WorkFile(kHeadersName),
                     scan.present ? scan.liveMessages : 0, listed, std::cref(conferenceName),
                     context);
  std::vector<std::string> cut;
  size_t added = 0;
  FedRecord fed;
  while (feed.Next(fed)) {
    const base::MessageRecord& record = fed.record.record;
    if (fed.record.cut) cut.push_back(fed.number);
    // A message the base holds already (a kept packet imported again) is not added twice;
    // the first add that fails stops the import, the packet is kept.
    if (record.HasEmptyText()) continue;
    if (host_.HasMessage(record, base::MessageIdentity::DoorMail)) {
      ++alreadyThere;
      continue;
    }
    if (!host_.AddMessage(record)) {
      addFailed_ = true;
      break;
    }
    ++added;
  }
  // Flushed after a failed add too, since messages added before it may still need writing. A
  // failed flush counts as a failed add, so the packet is kept.
  if (!host_.FlushBase()) addFailed_ = true;
  host_.CloseBusy();
  if (cut.size() == 1) {
    host_.ShowStatus("Message " + cut[0] + " was cut to the 40000 bytes a message can hold.");
  } else if (cut.size() > 1) {
    host_.ShowStatus(std::to_string(cut.size()) +
                     " messages were cut to the 40000 bytes a message can hold.");
  }
  return added;
}

// A bad CONTROL.DAT does not stop the import: the messages are still added, with names from the
// saved conference map, but the result is incomplete. No conference file is rewritten in that
// case.
QwkImportResult QwkImport::Import(const std::string& id) {
  QwkImportResult result;
  qwk::QwkControl control;
  bool controlOk = ReadControl(id, control);
  std::vector<uint16_t> listed;
  for (const qwk::QwkConference& c : control.conferences) listed.push_back(c.number);
  const MessagesScan read = ScanMessages(listed);
  const ConferenceNames conferenceName(
      controlOk ? UpdateConferences(id, control, read.conferences, SaveDoorConfig(id, control))
                : qwk::LoadQwkMap(id, s_.listDirectory));
  size_t added = AddMessages(read, listed, {id, control.userName, base::Today()}, conferenceName,
                             result.alreadyThere);
  result.added = added;

  result.complete = controlOk && !addFailed_;
  // Only the first reason that applies is told. CutShort is reached only when the scan met no
  // damage, as its evidence is meant for a file read to its end.
  if (addFailed_) {
    host_.ShowStatus(id + " import stopped after " + std::to_string(added) +
                     " new messages: the packet is kept.");
  } else if (!read.present) {
    host_.ShowStatus("No MESSAGES.DAT in the QWK packet!");
    result.complete = false;
  } else if (read.status != qwk::QwkReadStatus::End) {
    host_.ShowStatus(qwk::DescribeDamage(read.status, read.stoppedAt));
    result.complete = false;
  } else if (std::string cut = CutShort(control, read); !cut.empty()) {
    host_.ShowStatus("MESSAGES.DAT is cut short: " + cut + ".");
    result.complete = false;
  } else if (read.liveMessages == 0) {
    host_.ShowStatus("No Mail from BBS...");
  }
  // Also reached when only CONTROL.DAT was bad. A failed add has already told the user that the
  // packet is kept.
  if (!result.complete && !addFailed_) {
    host_.ShowStatus(id + ".QWK is kept; " + std::to_string(added) +
                     " message(s) read before the damage were added.");
  }
  // The texts are read before their files are removed. Removal happens after an incomplete import
  // as well, because what is kept is the packet, not its unpacked members.
  result.report = CollectTexts(control.textFiles);
  RemoveWorkFiles(control.textFiles);
  return result;
}

}  // namespace zr::door
