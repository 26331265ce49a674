// Owns the network entry of a QWK BBS, `<BBSID>.NET`: `key = value` lines that tell how
// to call the BBS (the kind of server, its address, the user name, a pinned key and the
// time-outs), read by a pure parser. The entry never holds a password: those come from
// a netrc file (netrc.h). The entry is also written back from its fields, for the
// screen that edits it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zr::net {

enum class NetKind { kSynchronetFtp, kSynchronetHttp, kVision3Api, kBinktermHttp };

// The kind as written in the entry: "synchronet-ftp", "synchronet-http", ...
std::string_view NetKindName(NetKind kind);

struct NetEntry {
  NetKind kind = NetKind::kSynchronetHttp;
  std::string url;        // scheme://host[:port][/path], as written
  std::string scheme;     // "ftp", "ftps", "http" or "https", lower case
  std::string host;       // the host part (without brackets for an IPv6 address)
  std::string user;       // optional: picks the netrc entry when a host has several
  std::string netrc;      // optional: the netrc file to use instead of ~/.netrc
  std::string pinnedKey;  // optional: "sha256//<base64>" of the server's public key
  // FTP: the packet to fetch and where the reply packet goes; "" = the kind's default
  // (Synchronet: <bbsid>.qwk and <bbsid>.rep in the root).
  std::string fetchPath;
  std::string sendPath;
  // Seconds. A server that builds the packet only when asked can take minutes before it
  // answers, so the response time-out is long (it bounds the wait for the first byte); once
  // bytes flow, a line that stays silent for stallTimeout seconds is given up; deadline
  // bounds the whole transfer.
  long connectTimeout = 30;
  long responseTimeout = 900;
  long stallTimeout = 60;
  long deadline = 3600;
  bool operator==(const NetEntry&) const = default;
};

struct NetEntryParse {
  std::optional<NetEntry> entry;
  std::string error;  // when there is no entry: what is wrong, with its line number
};

// Reads the text of a network entry. Blank lines and lines starting with '#' or ';' are
// skipped; keys are case-blind; values are trimmed. `kind` and `url` are required; a
// `password` key, a user name or password inside the url, an unknown key, a key given
// twice, a value with control characters, a url whose scheme does not fit the kind, a
// pinned key not of the form "sha256//..." and a time-out outside 1 to 86400 seconds are
// errors.
NetEntryParse ParseNetEntry(std::string_view text);

// What can be read of a text ParseNetEntry refuses, for showing it to be mended: every
// line that is a valid `key = value` is taken (of a key given twice, the first), every
// other line is skipped; the scheme and host are set where the url has them. A password
// line is never taken.
NetEntry SalvageNetEntry(std::string_view text);

// The text of an entry: "key = value" lines ended by LF, in the order kind, url, user,
// netrc, pinned_key, fetch_path, send_path, connect_timeout, response_timeout,
// stall_timeout, deadline; kind always, a text only when it is set, a time-out only when
// it differs from its default. ParseNetEntry gives every valid entry back from it.
std::string FormatNetEntry(const NetEntry& entry);

// The comment lines of an entry's text (those starting with '#' or ';' after blanks), in
// their order, each ended by LF instead of its own line end.
std::string CommentLines(std::string_view text);

// The entry's file name for a BBS identifier: "<BBSID>.NET".
std::string NetEntryFileName(const std::string& bbsId);

}  // namespace zr::net
