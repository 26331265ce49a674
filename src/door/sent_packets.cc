/*
 * Moves a packet into a folder under a name made from its id and the local time, then prunes the
 * folder by reading such names back. KeptNames serves both the pruning and ListSentPackets: it
 * lists the folder, drops what ParseKeptName rejects and sorts the rest oldest first. The names
 * alone carry the order, so what NameStamp writes has to stay readable by ParseKeptName.
 */
#include "door/sent_packets.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <tuple>

#include "fields/text.h"
#include "platform/clock.h"
#include "platform/directory.h"
#include "platform/file.h"

namespace zr::door {

namespace {

struct KeptName {
  std::string stamp;  // YYYYMMDD-HHMMSS
  unsigned counter = 1;
  std::string name;
};

bool AllDigits(const std::string& s, size_t from, size_t count) {
  // Failing here on a short string lets ParseKeptName probe at or past the end of a name.
  if (from + count > s.size()) return false;
  return std::all_of(s.begin() + from, s.begin() + from + count,
                     [](char c) { return c >= '0' && c <= '9'; });
}

// Parses "<id>-YYYYMMDD-HHMMSS[-N].UL|.REP" (any case); false for any other name.
bool ParseKeptName(const std::string& id, const std::string& name, KeptName& kept) {
  const std::string upper = fields::UpperCase(name);
  const std::string prefix = id + "-";
  // The id is compared as given with the upper-cased name, so it has to come in upper case.
  if (upper.compare(0, prefix.size(), prefix) != 0) return false;
  size_t at = prefix.size();
  if (!AllDigits(upper, at, 8) || upper.size() <= at + 8 || upper[at + 8] != '-' ||
      !AllDigits(upper, at + 9, 6)) {
    return false;
  }
  kept.stamp = upper.substr(at, 15);
  at += 15;
  kept.counter = 1;
  if (at < upper.size() && upper[at] == '-') {
    size_t digits = 0;
    while (AllDigits(upper, at + 1 + digits, 1)) ++digits;
    // At most six digits keep stoul from overflowing and the counter within an unsigned.
    if (digits == 0 || digits > 6) return false;
    kept.counter = static_cast<unsigned>(std::stoul(upper.substr(at + 1, digits)));
    at += 1 + digits;
  }
  // All that is left must be the extension, so a name with anything between the counter and the
  // dot is rejected.
  const std::string extension = upper.substr(at);
  if (extension != ".UL" && extension != ".REP") return false;
  // The name keeps its case on disk, because paths for removal and listing are built from it.
  kept.name = name;
  return true;
}

std::string ExtensionOfPath(const std::string& path) {
  const size_t dot = path.find_last_of('.');
  const size_t slash = path.find_last_of('/');
  // A dot in a folder's name does not count: "my.dir/packet" has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return fields::UpperCase(path.substr(dot));
}

std::vector<KeptName> KeptNames(const std::string& folder, const std::string& id) {
  std::vector<platform::DirectoryEntry> entries;
  platform::FindEntries(platform::JoinPath(folder, "*"), entries);
  std::vector<KeptName> kept;
  for (const auto& entry : entries) {
    KeptName k;
    if (entry.kind == platform::EntryKind::File && ParseKeptName(id, entry.name, k)) {
      kept.push_back(std::move(k));
    }
  }
  // Counters compare as numbers, so "-10" sorts after "-2", and a name without one counts as 1 and
  // comes before both.
  std::sort(kept.begin(), kept.end(), [](const KeptName& a, const KeptName& b) {
    return std::tie(a.stamp, a.counter, a.name) < std::tie(b.stamp, b.counter, b.name);
  });
  return kept;
}

}  // namespace

std::string NameStamp(const platform::LocalDateTime& t) {
  char text[32];
  // Zero-padded fixed widths make the order of the text the order of time.
  std::snprintf(text, sizeof text, "%04d%02u%02u-%02d%02d%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return text;
}

std::string SentFolder(const std::string& uploadDir) {
  return platform::JoinPath(uploadDir.empty() ? "." : uploadDir, kSentFolderName);
}

int KeepSentPacket(const std::string& uploadDir, const std::string& id,
                   const std::string& packetPath, std::string& keptPath) {
  const std::string folder = SentFolder(uploadDir);
  int rc = platform::MakeDirectory(folder);
  // An existing folder is fine, but a file of that name is not and its EEXIST is returned.
  if (rc != 0 && !(rc == EEXIST && platform::IsDirectory(folder))) return rc;
  const std::string base = id + "-" + NameStamp(platform::CurrentClock().Now());
  const std::string extension = ExtensionOfPath(packetPath);
  keptPath = platform::JoinPath(folder, base + extension);
  // Numbering starts at 2 because the plain name stands for 1.
  for (unsigned n = 2; platform::KindOfNode(keptPath) != platform::NodeKind::Missing; ++n) {
    keptPath = platform::JoinPath(folder, base + "-" + std::to_string(n) + extension);
  }
  rc = platform::RenameFile(packetPath, keptPath);
  if (rc != 0) return rc;
  std::vector<KeptName> kept = KeptNames(folder, id);
  // The sum avoids subtracting from an unsigned size, which would wrap with fewer than ten names.
  // With 12 names, i = 0 and 1 are removed, the two oldest. A failed removal is not reported,
  // since the packet has already been moved.
  for (size_t i = 0; i + kSentPacketsKept < kept.size(); ++i) {
    platform::RemoveFile(platform::JoinPath(folder, kept[i].name));
  }
  return 0;
}

std::vector<std::string> ListSentPackets(const std::string& uploadDir, const std::string& id) {
  const std::string folder = SentFolder(uploadDir);
  std::vector<std::string> paths;
  for (const KeptName& k : KeptNames(folder, id))
    paths.push_back(platform::JoinPath(folder, k.name));
  return paths;
}

}  // namespace zr::door
