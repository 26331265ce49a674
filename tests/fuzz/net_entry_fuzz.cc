// The texts a user or a server hands the network code: the network entry, a netrc file,
// a server's JSON answer and a downloaded archive's directory. None may crash or read outside its
// bytes; an entry that reads is written back to a text that reads as the same entry.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "net/flat_json.h"
#include "net/net_entry.h"
#include "net/netrc.h"
#include "net/zip_directory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const zr::net::NetEntryParse parse = zr::net::ParseNetEntry(text);
  if (parse.entry) {
    const zr::net::NetEntryParse again = zr::net::ParseNetEntry(FormatNetEntry(*parse.entry));
    if (!again.entry || !(*again.entry == *parse.entry)) __builtin_trap();
  }
  zr::net::SalvageNetEntry(text);
  zr::net::CommentLines(text);
  zr::net::FindNetrcLogin(text, "h", "");
  zr::net::JsonField(text, "token");
  auto read = [&](int64_t offset, size_t count, std::vector<uint8_t>& out) {
    if (offset < 0 || static_cast<uint64_t>(offset) > size || count > size - offset) return false;
    out.assign(data + offset, data + offset + count);
    return true;
  };
  zr::net::ReadZipDirectory(read, static_cast<int64_t>(size));
  return 0;
}
