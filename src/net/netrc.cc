/*
 * Finds a login in netrc text and guards the reading of the file that holds it. Tokens cuts the
 * text into words, FindNetrcLogin gathers them into Machine records and then picks one, with
 * default entries considered last. ReadNetrcLogin checks the owner and mode of the opened file
 * before it reads a byte, and passes the text to that same lookup.
 */
#include "net/netrc.h"

#include <cstdint>
#include <vector>

#include "platform/file.h"

namespace zr::net {
namespace {

// Sizes the read buffer, so no more than 1 MiB of the file is looked at.
constexpr size_t kLargestNetrc = 1024 * 1024;

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool SameCaseBlind(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Keeps only a view, so the text must outlive the object.
class Tokens {
 public:
  explicit Tokens(std::string_view text) : text_(text) {}

  // Gives nullopt only at the end of the text; a quoted "" is a real, empty token.
  std::optional<std::string> Next() {
    while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
    if (pos_ >= text_.size()) return std::nullopt;
    std::string token;
    if (text_[pos_] == '"') {
      ++pos_;
      while (pos_ < text_.size() && text_[pos_] != '"') {
        // Steps over the backslash so that the next character is taken as it stands: \" adds a
        // quote instead of ending the token.
        if (text_[pos_] == '\\' && pos_ + 1 < text_.size()) ++pos_;
        token += text_[pos_++];
      }
      // With no closing quote this leaves pos_ one past the size, which is why the end test above
      // is >= and not ==.
      ++pos_;  // the closing quote (or the end)
      return token;
    }
    while (pos_ < text_.size() && !IsBlank(text_[pos_])) token += text_[pos_++];
    return token;
  }

  // A macdef body runs to the next blank line.
  void SkipMacro() {
    // The search starts at the line end after the macro's name, so an empty body directly followed
    // by a blank line ends there too.
    const size_t end = text_.find("\n\n", pos_);
    pos_ = end == std::string_view::npos ? text_.size() : end + 2;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

struct Machine {
  bool isDefault = false;
  std::string host;
  NetrcLogin login;
};

bool Fits(const Machine& m, std::string_view host, std::string_view user) {
  // Host names are compared without regard to case, login names exactly. A default entry fits any
  // host, but still has to match a given user.
  if (!m.isDefault && !SameCaseBlind(m.host, host)) return false;
  return user.empty() || m.login.login == user;
}

}  // namespace

std::optional<NetrcLogin> FindNetrcLogin(std::string_view text, std::string_view host,
                                         std::string_view user) {
  Tokens tokens(text);
  std::vector<Machine> machines;
  while (std::optional<std::string> token = tokens.Next()) {
    // Each keyword takes its value at once, so a password that reads "machine" is not mistaken for
    // a new entry.
    if (*token == "machine") {
      machines.push_back({false, tokens.Next().value_or(""), {}});
    } else if (*token == "default") {
      machines.push_back({true, "", {}});
    } else if (*token == "macdef") {
      tokens.Next();
      tokens.SkipMacro();
    } else if (machines.empty()) {
      continue;  // words before the first machine belong to nothing
    } else if (*token == "login") {
      machines.back().login.login = tokens.Next().value_or("");
    } else if (*token == "password") {
      machines.back().login.password = tokens.Next().value_or("");
    } else if (*token == "account") {
      tokens.Next();
    }
  }
  // Two passes let a machine entry win over a default that stands earlier in the text. A machine
  // with the right host but another login does not end the search.
  for (bool defaults : {false, true}) {
    for (const Machine& m : machines) {
      if (m.isDefault == defaults && Fits(m, host, user)) return m.login;
    }
  }
  return std::nullopt;
}

NetrcRead ReadNetrcLogin(const std::string& path, std::string_view host, std::string_view user) {
  platform::File file;
  if (platform::File::Open(path, platform::OpenMode::Read, file) != 0) {
    return {std::nullopt, "Unable to read the netrc file " + path + "!"};
  }
  uint32_t owner = 0;
  uint32_t mode = 0;
  if (file.OwnerAndMode(owner, mode) != 0) {
    return {std::nullopt, "Unable to read the netrc file " + path + "!"};
  }
  if (owner != platform::EffectiveUserId()) {
    return {std::nullopt, path + " belongs to another user: it is not used."};
  }
  // 077 covers all rights of group and others: 0600 leaves 0 and passes, 0640 leaves 040 and is
  // refused.
  if ((mode & 077) != 0) {
    return {std::nullopt,
            path + " may be read by others: it is not used (chmod 600 " + path + ")."};
  }
  std::vector<uint8_t> bytes(kLargestNetrc);
  size_t got = 0;
  if (file.Read(bytes.data(), bytes.size(), got) != 0) {
    return {std::nullopt, "Unable to read the netrc file " + path + "!"};
  }
  std::string text(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(got));
  // The result has its own strings, so clearing the buffers below does not touch it.
  std::optional<NetrcLogin> login = FindNetrcLogin(text, host, user);
  for (char& c : text) c = 0;  // the passwords leave memory with the text
  for (uint8_t& b : bytes) b = 0;
  // An entry without a login name counts as none; an empty password is let through.
  if (!login || login->login.empty()) {
    return {std::nullopt, path + " holds no login for " + std::string(host) + "."};
  }
  return {login, ""};
}

}  // namespace zr::net
