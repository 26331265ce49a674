/*
 * Words the one-line result of an import or an export, with the argument's type choosing the
 * overload and Counted joining each number to the right noun.
 */
#include "door/transfer_summary.h"

#include "fields/visible_text.h"

namespace zr::door {
namespace {

// Only a count of exactly 1 takes `one`; zero takes `many`, as in "no replies" being plural.
std::string Counted(size_t count, const char* one, const char* many) {
  return fields::GroupedNumber(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::string SummaryLine(const ImportSummary& summary) {
  std::string line = summary.bbsId + ": " +
                     Counted(summary.newMessages, "new message", "new messages") + ", " +
                     fields::GroupedNumber(summary.alreadyInBase) + " already in the base";
  if (summary.reportStored) line += ", report stored";
  return line;
}

std::string SummaryLine(const ExportSummary& summary) {
  return summary.bbsId + ": " + Counted(summary.replies, "reply", "replies") + " in " +
         summary.packetName;
}

}  // namespace zr::door
