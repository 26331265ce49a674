#include "bench/synthetic_messages.h"

#include <algorithm>
#include <cstring>

namespace zr::bench {
namespace {

const char* const kSyllables[] = {"ka",  "lo",  "mi",  "ter", "an",  "bus", "cor", "del", "fin",
                                  "gra", "hol", "is",  "jun", "kev", "lam", "mor", "nel", "ost",
                                  "pra", "qui", "ros", "sun", "tal", "ul",  "ver", "wil"};
const char* const kWords[] = {"the",   "modem", "board",  "call",   "file",  "upload", "door",
                              "mail",  "reply", "system", "sysop",  "baud",  "night",  "line",
                              "error", "fast",  "slow",   "thanks", "again", "about",  "with",
                              "from",  "this",  "that",   "have",   "will",  "there",  "when"};

// Words of the UTF-8 texts: accented Latin, a dash, a euro sign and Japanese (whose
// characters start with 0xE3, the byte that ends a line in a code page 437 QWK text).
const char* const kUtf8Words[] = {"café", "über", "naïve",      "señor",  "Grüße", "déjà",
                                  "—",    "€",    "ありがとう", "メール", "ボード"};

std::string Word(std::mt19937_64& random, int syllables) {
  std::string w;
  for (int i = 0; i < syllables; ++i) w += kSyllables[random() % std::size(kSyllables)];
  return w;
}

}  // namespace

SyntheticMessages::SyntheticMessages(uint64_t seed) : random_(seed) {
  // Where each conference's numbering stands: four in ten young (below 2,000), one in ten
  // about to pass 9,999, three in ten between 10,000 and 900,000, two in ten past 1,000,000.
  const size_t count = BbsIds().size() * Conferences().size();
  for (size_t i = 0; i < count; ++i) {
    const uint64_t kind = random_() % 10;
    int64_t start = 0;
    if (kind < 4) {
      start = static_cast<int64_t>(random_() % 2000);
    } else if (kind < 5) {
      start = 9000 + static_cast<int64_t>(random_() % 900);
    } else if (kind < 8) {
      start = 10000 + static_cast<int64_t>(random_() % 890000);
    } else {
      start = 1000000 + static_cast<int64_t>(random_() % 7000000);
    }
    numbers_.push_back(start);
  }
}

bool SyntheticMessages::IsUtf8(const base::MessageRecord& record) {
  return std::any_of(record.Text.begin(), record.Text.end(), [](uint8_t b) { return b > 127; });
}

const std::vector<std::string>& SyntheticMessages::BbsIds() {
  static const std::vector<std::string> ids = {"CHANNEL1", "EXEC", "PCBOARD", "SUNRISE"};
  return ids;
}

const std::vector<std::string>& SyntheticMessages::Conferences() {
  static const std::vector<std::string> names = [] {
    // A generator of its own with a fixed seed makes the list the same whatever seed the messages
    // use.
    std::mt19937_64 random(7);
    std::vector<std::string> v = {"General", "Main Board", "Programming", "Hardware"};
    while (v.size() < 30) v.push_back(Word(random, 2 + static_cast<int>(random() % 3)));
    for (auto& n : v) n.resize(std::min<size_t>(n.size(), 15));
    return v;
  }();
  return names;
}

std::string SyntheticMessages::Name() {
  // About 200 distinct names: a first and a last part drawn from small pools.
  std::mt19937_64 pick(random_() % 200);
  std::string name = Word(pick, 2) + " " + Word(pick, 3);
  std::transform(name.begin(), name.end(), name.begin(), ::toupper);
  return name.substr(0, 30);
}

std::string SyntheticMessages::Subject() {
  // One in ten subjects runs past the 25 characters of a QWK header: 26 to 30 of them.
  const bool runsPast = random_() % 10 == 0;
  const size_t least = runsPast ? 26 + random_() % 5 : 18;
  std::mt19937_64 pick(1000 + random_() % 1000);
  std::string subject;
  while (subject.size() <= least) subject += std::string(kWords[pick() % std::size(kWords)]) + " ";
  subject.pop_back();
  return subject.substr(0, runsPast ? least : 30);
}

std::vector<uint8_t> SyntheticMessages::Text(bool utf8) {
  // Lengths: mostly around 1,500 bytes, one message in 200 is a long one.
  size_t length = random_() % 200 == 0 ? 8000 + random_() % 32000 : 400 + random_() % 2000;
  length = std::min(length, base::kMaxTextLength - 1);
  std::vector<uint8_t> text;
  text.reserve(length + 1);
  size_t lineLength = 0;
  while (text.size() + 2 < length) {
    const char* w = utf8 && random_() % 4 == 0 ? kUtf8Words[random_() % std::size(kUtf8Words)]
                                               : kWords[random_() % std::size(kWords)];
    if (lineLength > 60) {
      text.push_back(13);
      text.push_back(10);
      lineLength = 0;
    } else if (lineLength > 0) {
      text.push_back(' ');
      ++lineLength;
    }
    // A word that does not fit is left out whole, so that no UTF-8 character is cut.
    const size_t wordLength = std::strlen(w);
    if (text.size() + 2 + wordLength > length) break;
    text.insert(text.end(), w, w + wordLength);
    lineLength += wordLength;
  }
  text.push_back(13);
  text.push_back(10);
  text.push_back(base::kEndOfText);
  return text;
}

base::MessageRecord SyntheticMessages::Next() {
  base::MessageRecord r;
  const size_t bbs = random_() % BbsIds().size();
  const size_t conference = random_() % Conferences().size();
  r.BbsId = BbsIds()[bbs];
  r.Conference = Conferences()[conference];
  // Gaps: one number in eight is followed by up to 20 that never arrive.
  int64_t& number = numbers_[bbs * Conferences().size() + conference];
  number += 1 + (random_() % 8 == 0 ? static_cast<int64_t>(random_() % 20) : 0);
  r.To = random_() % 10 == 0 ? "YOU" : Name();
  r.From = Name();
  r.Subject = Subject();
  r.Number = std::to_string(number);
  r.Reference = std::to_string(
      random_() % 3 == 0 ? 0
                         : std::max<int64_t>(1, number - 1 - static_cast<int64_t>(random_() % 50)));
  r.Date = 146000 + static_cast<int32_t>(random_() % 3000);
  r.Time = static_cast<int32_t>(random_() % 86400);
  r.Security = random_() % 20 == 0;
  r.ReadFlag = random_() % 2;
  r.EchoFlag = 1;
  r.ImportDate = r.Date + 1;
  r.PersonalRead = random_() % 4 == 0;
  r.SetText(Text(random_() % 10 == 0));
  return r;
}

}  // namespace zr::bench
