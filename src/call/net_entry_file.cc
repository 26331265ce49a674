#include "call/net_entry_file.h"

#include <cstdint>
#include <vector>

#include "net/net_entry.h"
#include "platform/directory.h"
#include "platform/file.h"

namespace zr::call {
namespace {

// Far more than any entry a user writes; a file beyond it is no entry.
constexpr size_t kLargestEntry = 64 * 1024;

}  // namespace

NetEntryFile ReadNetEntryFile(const std::string& directory, const std::string& bbsId) {
  NetEntryFile file;
  file.name = net::NetEntryFileName(bbsId);
  std::string onDisk;
  file.exists = platform::FindNameCaseBlind(directory, file.name, onDisk);
  file.path = platform::JoinPath(directory, file.exists ? onDisk : file.name);
  if (!file.exists) return file;
  std::vector<uint8_t> bytes;
  bool cut = false;
  if (platform::ReadFileBounded(file.path, kLargestEntry, bytes, cut) != 0 || cut) return file;
  file.read = true;
  file.text.assign(bytes.begin(), bytes.end());
  return file;
}

}  // namespace zr::call
