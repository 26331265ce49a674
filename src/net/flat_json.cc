/*
 * Reads single fields out of a JSON object, scanning the text afresh on each call, and quotes
 * strings for sending. SeekField leads a Reader through the top-level fields, passing over values
 * with Value, and stops in front of the wanted one; JsonField or JsonStrings reads on from there.
 * The scan goes no further than the wanted value, so damage behind it does not matter.
 */
#include "net/flat_json.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace zr::net {
namespace {

// A forward-only position in text it does not own, so the text must outlive it. After a failed
// String or Value the position may lie inside the damaged value; callers then give up rather than
// try another reading.
class Reader {
 public:
  explicit Reader(std::string_view text) : t_(text) {}

  void Blanks() {
    while (i_ < t_.size() &&
           (t_[i_] == ' ' || t_[i_] == '\t' || t_[i_] == '\n' || t_[i_] == '\r')) {
      ++i_;
    }
  }
  // A failed Take consumes blanks only, so the caller can go on to test for another character.
  bool Take(char c) {
    Blanks();
    if (i_ >= t_.size() || t_[i_] != c) return false;
    ++i_;
    return true;
  }
  bool AtEnd() const { return i_ >= t_.size(); }
  char Peek() const { return i_ < t_.size() ? t_[i_] : '\0'; }

  std::optional<std::string> String() {
    if (!Take('"')) return std::nullopt;
    std::string out;
    while (i_ < t_.size() && t_[i_] != '"') {
      // An escape is consumed whole before the loop tests for the closing quote, so an escaped
      // quote does not end the string.
      char c = t_[i_++];
      if (c != '\\') {
        out += c;
        continue;
      }
      if (i_ >= t_.size()) return std::nullopt;
      c = t_[i_++];
      switch (c) {
        case 'n':
          out += '\n';
          break;
        case 't':
          out += '\t';
          break;
        case 'r':
          out += '\r';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'u': {
          // All four digits must be there before any is read. Each moves the code up four bits, so
          // 00e9 gives 0xE9.
          if (i_ + 4 > t_.size()) return std::nullopt;
          uint32_t code = 0;
          for (int k = 0; k < 4; ++k) {
            const char h = t_[i_++];
            code <<= 4;
            if (h >= '0' && h <= '9')
              code |= static_cast<uint32_t>(h - '0');
            else if (h >= 'a' && h <= 'f')
              code |= static_cast<uint32_t>(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F')
              code |= static_cast<uint32_t>(h - 'A' + 10);
            else
              return std::nullopt;
          }
          AppendUtf8(out, code);
          break;
        }
        default:
          out += c;  // \" \\ \/
      }
    }
    if (i_ >= t_.size()) return std::nullopt;
    ++i_;
    return out;
  }

  // A number, true, false or null as written.
  std::optional<std::string> Literal() {
    Blanks();
    const size_t start = i_;
    while (i_ < t_.size() && t_[i_] != ',' && t_[i_] != '}' && t_[i_] != ']' && t_[i_] != ' ' &&
           t_[i_] != '\n' && t_[i_] != '\r' && t_[i_] != '\t') {
      ++i_;
    }
    // Nothing before the delimiter means the value is missing, as in {"a":}, which counts as
    // damage.
    if (i_ == start) return std::nullopt;
    return std::string(t_.substr(start, i_ - start));
  }

  // Reads any value: a string's characters, a literal as written, nothing for an object or
  // an array (skipped). False when the value is damaged.
  bool Value(std::optional<std::string>& value) {
    Blanks();
    value.reset();
    if (Peek() == '"') {
      value = String();
      return value.has_value();
    }
    // A skipped object or array returns true with value left empty; damage returns false.
    if (Peek() == '{' || Peek() == '[') return SkipNested();
    value = Literal();
    return value.has_value();
  }

  // Skips an object or array, strings inside included; false when it does not end.
  bool SkipNested() {
    // Starts on an opening bracket, so the depth falls back to 0 only where that value ends:
    // [[1],2] counts 1, 2, 1, 0.
    int depth = 0;
    Blanks();
    while (i_ < t_.size()) {
      const char c = t_[i_];
      if (c == '"') {
        // Strings are read whole so that brackets inside them do not count. String moves past the
        // closing quote itself, hence the continue.
        if (!String()) return false;
        continue;
      }
      ++i_;
      if (c == '{' || c == '[') ++depth;
      if (c == '}' || c == ']') {
        if (--depth == 0) return true;
      }
    }
    return false;
  }

 private:
  // Four hex digits reach 0xFFFF at most, so three bytes are the longest form. 0xE9 takes two: C3
  // A9.
  static void AppendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  std::string_view t_;
  size_t i_ = 0;
};

// Leaves `r` at the value of the object's first top-level field `name`; false when the
// field is absent or the text is no object.
bool SeekField(Reader& r, std::string_view name) {
  if (!r.Take('{') || r.Take('}')) return false;
  while (!r.AtEnd()) {
    const std::optional<std::string> key = r.String();
    if (!key || !r.Take(':')) return false;
    if (*key == name) {
      r.Blanks();
      return true;
    }
    std::optional<std::string> skipped;
    // A value with no comma behind it was the last field, so the name is absent.
    if (!r.Value(skipped) || !r.Take(',')) return false;
  }
  return false;
}

}  // namespace

std::optional<std::string> JsonField(std::string_view text, std::string_view name) {
  Reader r(text);
  std::optional<std::string> value;
  if (!SeekField(r, name) || !r.Value(value)) return std::nullopt;
  return value;
}

int64_t JsonCount(std::string_view text, std::string_view name) {
  // strtoll reads the leading digits only: 12.5 gives 12, and true or null gives 0. Values too
  // large stop at the limit of the type.
  return std::strtoll(JsonField(text, name).value_or("0").c_str(), nullptr, 10);
}

std::vector<std::string> JsonStrings(std::string_view text, std::string_view name) {
  Reader r(text);
  std::vector<std::string> strings;
  if (!SeekField(r, name) || !r.Take('[') || r.Take(']')) return strings;
  while (!r.AtEnd()) {
    std::optional<std::string> value;
    r.Blanks();
    // Noted before the read, because Value returns numbers as text too: ["a", 1] must give only a.
    const bool isString = r.Peek() == '"';
    // Damage part way drops the strings already read, so the caller gets the whole list or
    // nothing.
    if (!r.Value(value)) return {};
    if (isString) strings.push_back(*value);
    if (r.Take(']')) return strings;
    if (!r.Take(',')) return {};
  }
  return {};
}

std::string JsonString(std::string_view value) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace zr::net
