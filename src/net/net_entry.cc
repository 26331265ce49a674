#include "net/net_entry.h"

#include <array>
#include <charconv>
#include <set>
#include <utility>

namespace zr::net {
namespace {

constexpr std::array<std::pair<std::string_view, NetKind>, 4> kKinds{{
    {"synchronet-ftp", NetKind::kSynchronetFtp},
    {"synchronet-http", NetKind::kSynchronetHttp},
    {"vision3-api", NetKind::kVision3Api},
    {"binkterm-http", NetKind::kBinktermHttp},
}};

constexpr long kLongestTimeout = 86400;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
    s.remove_suffix(1);
  }
  return s;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool HasControl(std::string_view s) {
  for (char c : s) {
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
  entry.scheme = Lower(url.substr(0, schemeEnd));
  std::string_view rest = url.substr(schemeEnd + 3);
  const std::string_view authority = rest.substr(0, rest.find('/'));
  if (authority.find('@') != std::string_view::npos) {
    return "the url holds a user name or password; use \"user =\" and a netrc file";
  }
  if (authority.find_first_of(" \t?#") != std::string_view::npos) return "the url is malformed";
  std::string_view host = authority;
  std::string_view port;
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
    if (port.front() != ':' || port.size() < 2) return "the url's port is malformed";
    long number = 0;
    const auto [end, ec] = std::from_chars(port.data() + 1, port.data() + port.size(), number);
    if (ec != std::errc() || end != port.data() + port.size() || number < 1 || number > 65535) {
      return "the url's port is not a number from 1 to 65535";
    }
  }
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
    if (value.substr(0, 8) != "sha256//" || value.size() == 8) {
      return "the pinned key must be of the form sha256//<base64>";
    }
    entry.pinnedKey = value;
    return "";
  }
  if (key == "fetch_path" || key == "send_path") {
    if (value.empty() || value.front() != '/') return key + " must start with /";
    (key == "fetch_path" ? entry.fetchPath : entry.sendPath) = value;
    return "";
  }
  const std::pair<std::string_view, long NetEntry::*> timeouts[] = {
      {"connect_timeout", &NetEntry::connectTimeout},
      {"response_timeout", &NetEntry::responseTimeout},
      {"stall_timeout", &NetEntry::stallTimeout},
      {"deadline", &NetEntry::deadline},
  };
  for (const auto& [name, member] : timeouts) {
    if (key != name) continue;
    if (!ReadSeconds(value, entry.*member)) return key + " must be whole seconds from 1 to 86400";
    return "";
  }
  if (key == "password" || key == "pass" || key == "passwd") {
    return "a password never goes in the network entry; put it in ~/.netrc";
  }
  return "unknown key \"" + key + "\"";
}

}  // namespace

std::string_view NetKindName(NetKind kind) {
  for (const auto& [name, k] : kKinds) {
    if (k == kind) return name;
  }
  return "";
}

NetEntryParse ParseNetEntry(std::string_view text) {
  NetEntry entry;
  bool haveKind = false;
  std::set<std::string> seen;
  int lineNumber = 0;
  auto fail = [&](const std::string& what) {
    return NetEntryParse{std::nullopt, "line " + std::to_string(lineNumber) + ": " + what};
  };
  while (!text.empty()) {
    ++lineNumber;
    const size_t end = text.find('\n');
    const std::string_view line = Trim(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == '#' || line.front() == ';') continue;
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) return fail("not a \"key = value\" line");
    const std::string key = Lower(Trim(line.substr(0, equals)));
    const std::string_view value = Trim(line.substr(equals + 1));
    if (HasControl(key) || HasControl(value)) return fail("control characters are not allowed");
    if (!seen.insert(key).second) return fail("\"" + key + "\" is given twice");
    const std::string problem = SetValue(entry, key, value, haveKind);
    if (!problem.empty()) return fail(problem);
  }
  if (!haveKind) return {std::nullopt, "the entry names no kind"};
  if (entry.url.empty()) return {std::nullopt, "the entry names no url"};
  const std::string problem = ReadUrl(entry);
  if (!problem.empty()) return {std::nullopt, problem};
  return {entry, ""};
}

std::string NetEntryFileName(const std::string& bbsId) {
  return bbsId + ".NET";
}

}  // namespace zr::net
