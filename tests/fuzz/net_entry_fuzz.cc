// The texts a user or a server hands the network code: the network entry, a netrc file,
// a server's JSON answer and a downloaded archive's directory. None may crash or read outside its
// bytes, and a directory proven whole places its members inside the input.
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
  zr::net::ParseNetEntry(text);
  zr::net::FindNetrcLogin(text, "h", "");
  zr::net::JsonField(text, "token");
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
