// Owns the import of an unpacked QWK packet from the work directory: CONTROL.DAT updates
// BBS.LST, <BBSID>.CNF and the conference numbers in <BBSID>.QCN (with the subscriptions
// of TOREADER.EXT); DOOR.ID and TOREADER.EXT give <BBSID>.QDR; MESSAGES.DAT (with
// HEADERS.DAT) becomes MessageRecords in the base; the welcome, news, goodbye and
// bulletin files are handed back as the report. Relies on import.h for the host and the
// settings, and on the qwk_* readers. NDX files are not needed and not read.
//
// What it guarantees: member names are looked up case-blind in the work directory only;
// damage (a missing or damaged CONTROL.DAT, a missing or damaged MESSAGES.DAT) is told to
// the user, every message before it is added, and the result says the packet must stay.
// The packet's files are removed from the work directory afterwards, so that no member of
// this packet is ever read as part of the next.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "door/import.h"
#include "qwk/qwk_conferences.h"
#include "qwk/qwk_control.h"
#include "qwk/qwk_headers.h"
#include "qwk/qwk_messages.h"
#include "qwk/qwk_record.h"

namespace zr::door {

struct QwkImportResult {
  bool complete = true;         // false after damage: the packet must be kept
  std::vector<uint8_t> report;  // the packet's texts for the user, one after another
  size_t added = 0;             // messages added to the base
  size_t alreadyThere = 0;      // messages skipped: the base held them already
};

// The conference names of a BBS by number; a number the map lacks is named by itself.
class ConferenceNames {
 public:
  explicit ConferenceNames(const std::vector<qwk::QwkMapEntry>& map);
  std::string operator()(uint16_t number) const;

 private:
  std::map<uint16_t, std::string> names_;
};

class QwkImport {
 public:
  QwkImport(const ImportSettings& settings, ImportHost& host) : s_(settings), host_(host) {}

  // Imports the packet unpacked in the work directory for the BBS `id`.
  QwkImportResult Import(const std::string& id);

 private:
  std::string WorkFile(const std::string& name) const;
  // Rebuilds the conference files, the conferences TOREADER.EXT lists (`areas`) marked
  // as the door has them; the map of numbers to names the messages use.
  std::vector<qwk::QwkMapEntry> UpdateConferences(const std::string& id,
                                                  const qwk::QwkControl& control,
                                                  const std::vector<uint16_t>& numbers,
                                                  const std::map<uint16_t, std::string>& areas);
  // Writes <id>.QDR from DOOR.ID and TOREADER.EXT; TOREADER.EXT's AREA flags.
  std::map<uint16_t, std::string> SaveDoorConfig(const std::string& id,
                                                 const qwk::QwkControl& control) const;
  // False when CONTROL.DAT is missing or damaged (the user is told).
  bool ReadControl(const std::string& id, qwk::QwkControl& control);
  // What a first reading of MESSAGES.DAT tells before any message is added.
  struct MessagesScan {
    bool present = false;  // MESSAGES.DAT is there
    qwk::QwkReadStatus status = qwk::QwkReadStatus::End;
    size_t stoppedAt = 0;               // where a damage stopped the reading
    size_t liveMessages = 0;            // the messages not marked deleted before any damage
    std::vector<uint16_t> conferences;  // their conference numbers, each once, in file order
    // What the file says of its own size, for telling a whole file from a cut one: the
    // offsets of every header read (deleted ones included), the file's length and the
    // sections of HEADERS.DAT.
    std::vector<size_t> headerOffsets;
    size_t fileSize = 0;
    std::vector<size_t> sectionOffsets;
  };
  // `listed`: the conference numbers of CONTROL.DAT.
  MessagesScan ScanMessages(const std::vector<uint16_t>& listed) const;
  // What shows that a MESSAGES.DAT read to its end is cut short (qwk_cut_check.h); "" when
  // nothing does.
  std::string CutShort(const qwk::QwkControl& control, const MessagesScan& scan) const;
  // Adds the live messages with text to the base, read again one at a time with their
  // HEADERS.DAT values; how many were added (and, in `alreadyThere`, how many the base held
  // already).
  size_t AddMessages(const MessagesScan& scan, const std::vector<uint16_t>& listed,
                     const qwk::QwkRecordContext& context, const ConferenceNames& conferenceName,
                     size_t& alreadyThere);
  std::vector<uint8_t> CollectTexts(const std::vector<std::string>& names) const;
  void RemoveWorkFiles(const std::vector<std::string>& textFiles) const;

  const ImportSettings& s_;
  ImportHost& host_;
  bool addFailed_ = false;  // an add or the flush failed: the import stopped there
};

// True when the work directory holds a CONTROL.DAT or a MESSAGES.DAT (any case): an
// unpacked QWK packet.
bool HoldsQwkPacket(const std::string& workDir);

// True when the work directory is the reader's own directory (`listDirectory`, "" = the
// current one), where the message base's MESSAGES.DAT lives: a QWK packet must never be
// unpacked or read there.
bool IsOwnDirectory(const std::string& workDir, const std::string& listDirectory);

// Removes the QWK members (CONTROL.DAT, MESSAGES.DAT, HEADERS.DAT, DOOR.ID, TOREADER.EXT,
// the NDX files) left in the work directory, whatever their case.
void RemoveQwkMembers(const std::string& workDir);

}  // namespace zr::door
