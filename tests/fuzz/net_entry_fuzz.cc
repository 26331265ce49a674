// The texts a user or a server hands the network code: the network entry, a netrc file,
// a server's JSON answer and a downloaded archive's directory. None may crash or read outside its
// bytes; a directory proven whole places its members inside the input, and an entry that
// reads is written back to a text that reads as the same entry.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "net/flat_json.h"
#include "net/net_entry.h"
#include "net/netrc.h"
#include "zip/zip_directory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const zr::net::NetEntryParse parse = zr::net::ParseNetEntry(text);
  if (parse.entry) {
    const zr::net::NetEntryParse again = zr::net::ParseNetEntry(FormatNetEntry(*parse.entry));
    if (!again.entry || !(*again.entry == *parse.entry)) std::abort();
  }
  zr::net::SalvageNetEntry(text);
  zr::net::CommentLines(text);
  zr::net::FindNetrcLogin(text, "h", "");
  zr::net::JsonField(text, "token");
  zr::net::JsonStrings(text, "errors");
  auto read = [&](int64_t offset, size_t count, std::vector<uint8_t>& out) {
    if (offset < 0 || static_cast<uint64_t>(offset) > size || count > size - offset) return false;
    out.assign(data + offset, data + offset + count);
    return true;
  };
  // A whole archive's members lie inside it, before its directory.
  const zr::zip::ZipDirectory zip = zr::zip::ReadZipDirectory(read, static_cast<int64_t>(size));
  for (const zr::zip::ZipMember& m : zip.members) {
    if (m.dataOffset + m.compressedSize > zip.offset || zip.offset > static_cast<int64_t>(size)) {
      std::abort();
    }
  }
  return 0;
}
