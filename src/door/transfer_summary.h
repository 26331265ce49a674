// Owns what an import or an export counted and the one line that tells it, on standard
// output after a batch operation and in a status box after one from the menu:
//   MYBBS: 1,234 new messages, 12 already in the base, report stored
//   MYBBS: 3 replies in MYBBS.UL
// The import and the export fill these; import_screen.h and export_screen.h show them.
#pragma once

#include <cstddef>
#include <string>

namespace zr::door {

// One packet imported whole.
struct ImportSummary {
  std::string bbsId;
  size_t newMessages = 0;     // added to the base
  size_t alreadyInBase = 0;   // skipped: the base held them (a kept packet imported again)
  bool reportStored = false;  // the door's report (QWK: its texts) went in as messages
};

// One packet exported.
struct ExportSummary {
  std::string bbsId;
  size_t replies = 0;      // messages that stopped being outgoing
  std::string packetName;  // <BBSID>.UL or <BBSID>.REP (with /NOZIP: the reply file)
};

std::string SummaryLine(const ImportSummary& summary);
std::string SummaryLine(const ExportSummary& summary);

}  // namespace zr::door
