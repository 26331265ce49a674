/*
 * Turns the text of a network entry into a NetEntry and back. A value goes from ReadLines through
 * SetValue into its field; ReadUrl then derives scheme and host from the stored url, and must run
 * after the lines are read because it checks the scheme against the kind. Strict parsing stops at
 * the first problem and gives no entry, while salvaging runs the same two steps, ignores their
 * errors and returns what was filled in. Reading and writing share the tables of kinds and
 * time-outs, so the names agree in both directions.
 */
#include "net/net_entry.h"

#include <array>
#include <charconv>
#include <set>
#include <utility>

namespace zr::net {
namespace {

// The names must be lower case, since SetValue lowers the value before it compares. A new kind
// needs a row here, a look at IsFtpKind and a place in SetValue's error text, which lists the
// names by hand.
constexpr std::array<std::pair<std::string_view, NetKind>, 4> kKinds{{
    {"synchronet-ftp", NetKind::kSynchronetFtp},
    {"synchronet-http", NetKind::kSynchronetHttp},
    {"vision3-api", NetKind::kVision3Api},
    {"binkterm-http", NetKind::kBinktermHttp},
}};

// One day in seconds. SetValue's error text repeats the number, so the two change together.
// LineWatch multiplies a time-out by 1000, and 86,400,000 still fits a 32-bit long.
constexpr long kLongestTimeout = 86400;

// The time-out keys, in the order an entry is written.
constexpr std::array<std::pair<std::string_view, long NetEntry::*>, 4> kTimeouts{{
    {"connect_timeout", &NetEntry::connectTimeout},
    {"response_timeout", &NetEntry::responseTimeout},
    {"stall_timeout", &NetEntry::stallTimeout},
    {"deadline", &NetEntry::deadline},
}};

// The result is a view into the caller's text, not a copy. A CR is dropped only at the back, where
// a CRLF line end leaves it.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
    s.remove_suffix(1);
  }
  return s;
}

// Changes ASCII letters only, whatever the locale; bytes of UTF-8 text pass unchanged.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool HasControl(std::string_view s) {
  for (char c : s) {
    // Where char is signed, a UTF-8 byte such as 0xC3 would be negative, count as less than 0x20
    // and be refused; the cast prevents that.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return true;
  }
  return false;
}

bool IsFtpKind(NetKind kind) {
  return kind == NetKind::kSynchronetFtp;
}

// Splits scheme://authority/path; the error text when the url is not of that form.
std::string ReadUrl(NetEntry& entry) {
  const std::string_view url = entry.url;
  const size_t schemeEnd = url.find("://");
  if (schemeEnd == std::string_view::npos) return "the url has no scheme (ftp://, https://, ...)";
  // Stored before the remaining checks, so that SalvageNetEntry keeps the scheme even when the
  // rest of the url is refused.
  entry.scheme = Lower(url.substr(0, schemeEnd));
  std::string_view rest = url.substr(schemeEnd + 3);
  const std::string_view authority = rest.substr(0, rest.find('/'));
  // Looks only at the part before the first slash, so an '@' in the path is allowed. The message
  // does not repeat the url, which would show the password.
  if (authority.find('@') != std::string_view::npos) {
    return "the url holds a user name or password; use \"user =\" and a netrc file";
  }
  if (authority.find_first_of(" \t?#") != std::string_view::npos) return "the url is malformed";
  std::string_view host = authority;
  std::string_view port;
  // An IPv6 address has colons of its own, so the port is sought only after the bracket:
  // "[::1]:8080" gives host "::1" and port ":8080".
  if (!host.empty() && host.front() == '[') {
    const size_t close = host.find(']');
    if (close == std::string_view::npos) return "the url's address is malformed";
    port = host.substr(close + 1);
    host = host.substr(1, close - 1);
  } else {
    const size_t colon = host.find(':');
    if (colon != std::string_view::npos) {
      port = host.substr(colon);
      host = host.substr(0, colon);
    }
  }
  if (host.empty()) return "the url names no host";
  if (!port.empty()) {
    // The port still carries its colon here, which tells "bbs.example:" (refused, size 1) from
    // "bbs.example" (no port at all) and catches stray text after a bracket, as in "[::1]x".
    if (port.front() != ':' || port.size() < 2) return "the url's port is malformed";
    long number = 0;
    const auto [end, ec] = std::from_chars(port.data() + 1, port.data() + port.size(), number);
    // Reading must end exactly at the end of the text: "21x" stops early and is refused, as is
    // "1:2"; a number too large for long sets ec.
    if (ec != std::errc() || end != port.data() + port.size() || number < 1 || number > 65535) {
      return "the url's port is not a number from 1 to 65535";
    }
  }
  // Set before the kind is compared, so a salvaged entry has its host even when scheme and kind
  // disagree.
  entry.host = Lower(host);
  const bool ftp = entry.scheme == "ftp" || entry.scheme == "ftps";
  const bool http = entry.scheme == "http" || entry.scheme == "https";
  if (IsFtpKind(entry.kind) ? !ftp : !http) {
    return "the url's scheme does not fit the kind " + std::string(NetKindName(entry.kind));
  }
  if (entry.kind == NetKind::kVision3Api && entry.scheme != "https") {
    return "a vision3-api server is reached only by https://";
  }
  return "";
}

bool ReadSeconds(std::string_view value, long& out) {
  long number = 0;
  // An empty value fails with an error code, and "90s" fails because the end is not reached. `out`
  // is written only on success, so a field keeps its default after a bad value.
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
  if (ec != std::errc() || end != value.data() + value.size()) return false;
  if (number < 1 || number > kLongestTimeout) return false;
  out = number;
  return true;
}

// Stores `value` under `key`; the error text when it cannot.
std::string SetValue(NetEntry& entry, const std::string& key, std::string_view value,
                     bool& haveKind) {
  if (key == "kind") {
    for (const auto& [name, kind] : kKinds) {
      if (Lower(value) == name) {
        entry.kind = kind;
        // entry.kind has a default, so the field alone cannot show whether the text named a kind;
        // this flag lets ParseNetEntry insist on one.
        haveKind = true;
        return "";
      }
    }
    return "unknown kind \"" + std::string(value) +
           "\" (synchronet-ftp, synchronet-http, vision3-api or binkterm-http)";
  }
  if (key == "url") {
    entry.url = value;
    return "";
  }
  if (key == "user") {
    entry.user = value;
    return "";
  }
  if (key == "netrc") {
    entry.netrc = value;
    return "";
  }
  if (key == "pinned_key") {
    // "sha256//" is 8 characters long, so a size of 8 means that nothing follows the prefix.
    if (value.substr(0, 8) != "sha256//" || value.size() == 8) {
      return "the pinned key must be of the form sha256//<base64>";
    }
    entry.pinnedKey = value;
    return "";
  }
  if (key == "fetch_path" || key == "send_path") {
    // The FTP client appends the path directly to the origin, so the leading slash has to come
    // from here.
    if (value.empty() || value.front() != '/') return key + " must start with /";
    (key == "fetch_path" ? entry.fetchPath : entry.sendPath) = value;
    return "";
  }
  for (const auto& [name, member] : kTimeouts) {
    if (key != name) continue;
    if (!ReadSeconds(value, entry.*member)) return key + " must be whole seconds from 1 to 86400";
    return "";
  }
  // These keys would fail as unknown anyway; they are caught first to tell the user where a
  // password belongs. The value is left out of the message.
  if (key == "password" || key == "pass" || key == "passwd") {
    return "a password never goes in the network entry; put it in ~/.netrc";
  }
  return "unknown key \"" + key + "\"";
}

// Reads the lines of an entry into `entry`. Strictly, the first bad line ends the reading
// with its error; leniently, bad lines are skipped (the first error is still told).
std::string ReadLines(std::string_view text, NetEntry& entry, bool& haveKind, bool lenient) {
  std::set<std::string> seen;
  std::string firstError;
  int lineNumber = 0;
  while (!text.empty()) {
    // Counted before blank and comment lines are skipped, so the number in an error is the line's
    // place in the whole text.
    ++lineNumber;
    const size_t end = text.find('\n');
    const std::string_view line = Trim(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == '#' || line.front() == ';') continue;
    std::string problem;
    // Splits at the first '=' only, so a base64 key that ends in '=' stays whole in the value.
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      problem = "not a \"key = value\" line";
    } else {
      const std::string key = Lower(Trim(line.substr(0, equals)));
      const std::string_view value = Trim(line.substr(equals + 1));
      // Runs after trimming: a tab around the value is fine, a tab inside it is an error.
      if (HasControl(key) || HasControl(value)) {
        problem = "control characters are not allowed";
      } else if (!seen.insert(key).second) {
        problem = "\"" + key + "\" is given twice";
      } else {
        problem = SetValue(entry, key, value, haveKind);
      }
    }
    if (problem.empty()) continue;
    if (firstError.empty()) firstError = "line " + std::to_string(lineNumber) + ": " + problem;
    if (!lenient) break;
  }
  return firstError;
}

}  // namespace

// Gives "" for a value that has no row in kKinds.
std::string_view NetKindName(NetKind kind) {
  for (const auto& [name, k] : kKinds) {
    if (k == kind) return name;
  }
  return "";
}

NetEntryParse ParseNetEntry(std::string_view text) {
  NetEntry entry;
  bool haveKind = false;
  if (std::string error = ReadLines(text, entry, haveKind, false); !error.empty()) {
    return {std::nullopt, error};
  }
  if (!haveKind) return {std::nullopt, "the entry names no kind"};
  // Catches both a missing url line and "url =" with nothing after it, which SetValue accepts.
  if (entry.url.empty()) return {std::nullopt, "the entry names no url"};
  const std::string problem = ReadUrl(entry);
  if (!problem.empty()) return {std::nullopt, problem};
  return {entry, ""};
}

NetEntry SalvageNetEntry(std::string_view text) {
  NetEntry entry;
  bool haveKind = false;
  // Without a readable kind line the entry keeps the default kind, and ReadUrl compares the scheme
  // with that one.
  ReadLines(text, entry, haveKind, true);
  ReadUrl(entry);  // the scheme and host where the url has them
  return entry;
}

std::string FormatNetEntry(const NetEntry& entry) {
  // Supplies the defaults to compare with: a stallTimeout of 60 writes nothing, 90 writes
  // "stall_timeout = 90". If a default changes in NetEntry, entries saved without that line take
  // the new value.
  const NetEntry defaults;
  std::string text = "kind = " + std::string(NetKindName(entry.kind)) + "\n";
  // The scheme and host are not written, because ReadUrl derives them from the url again.
  const std::pair<std::string_view, const std::string*> texts[] = {
      {"url", &entry.url},
      {"user", &entry.user},
      {"netrc", &entry.netrc},
      {"pinned_key", &entry.pinnedKey},
      {"fetch_path", &entry.fetchPath},
      {"send_path", &entry.sendPath},
  };
  for (const auto& [key, value] : texts) {
    if (!value->empty()) text += std::string(key) + " = " + *value + "\n";
  }
  for (const auto& [key, member] : kTimeouts) {
    if (entry.*member != defaults.*member) {
      text += std::string(key) + " = " + std::to_string(entry.*member) + "\n";
    }
  }
  return text;
}

std::string CommentLines(std::string_view text) {
  std::string comments;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string_view trimmed = Trim(line);
    if (!trimmed.empty() && (trimmed.front() == '#' || trimmed.front() == ';')) {
      // Adds the untrimmed line, so the blanks before the '#' or ';' are kept.
      comments += std::string(line) + "\n";
    }
  }
  return comments;
}

std::string NetEntryFileName(const std::string& bbsId) {
  return bbsId + ".NET";
}

}  // namespace zr::net
