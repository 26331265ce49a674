// Owns the reading of login names and passwords from a netrc file (`machine HOST login
// USER password PASS` entries, as ftp and curl read them): a pure lookup over the file's
// text, and the reading of the file itself, which is refused unless only its owner, the
// user running the program, can read it. The password stays in memory; it is never
// written anywhere.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zr::net {

struct NetrcLogin {
  std::string login;
  std::string password;
};

// The login of the first `machine` entry for `host` (case-blind) whose login is `user`
// (any login when `user` is empty), else of a `default` entry. Tokens are separated by
// blanks, tabs and line ends; a token may be written in double quotes (with \" and \\);
// `macdef` bodies (up to a blank line) and `account` values are skipped.
std::optional<NetrcLogin> FindNetrcLogin(std::string_view text, std::string_view host,
                                         std::string_view user);

struct NetrcRead {
  std::optional<NetrcLogin> login;
  std::string error;  // when there is no login: why, for the user
};

// Reads the netrc file `path` and looks up `host` and `user`. Refused ("... is readable by
// others: chmod 600 it") when the file's group or others may read or write it, or when
// another user owns it; also an error when it is missing or holds no entry for the host.
NetrcRead ReadNetrcLogin(const std::string& path, std::string_view host, std::string_view user);

}  // namespace zr::net
