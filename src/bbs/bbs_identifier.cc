#include "bbs/bbs_identifier.h"

namespace zr::bbs {

namespace {

bool IsIdentifierChar(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("_-$!#%&@^~").find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

bool IsValidBbsId(std::string_view id) {
  if (id.empty() || id.size() > kMaxBbsIdLength) return false;
  for (unsigned char c : id) {
    if (!IsIdentifierChar(c)) return false;
  }
  return true;
}

std::string BbsIdRefusal(std::string_view id) {
  // At most 9 characters of the entry, so that the whole text fits a status box.
  constexpr size_t kShown = kMaxBbsIdLength + 1;
  std::string shown;
  for (unsigned char c : id.substr(0, kShown))
    shown += (c < 32 || c > 126) ? '?' : static_cast<char>(c);
  if (id.size() > kShown) shown += "...";
  return "\"" + shown + "\" is not a valid BBS ID (1 to 8 letters, digits or _-$!#%&@^~)";
}

}  // namespace zr::bbs
