/*
 * Makes messages out of one seeded generator, random_. Next fills a record field by field; Name
 * and Subject take a single draw each and use it to seed a private generator, so that their values
 * repeat across messages, while Text draws from random_ directly. Draw order is part of the
 * result: an added or moved draw changes what follows.
 */
#include "bench/synthetic_messages.h"

#include <algorithm>

namespace zr::bench {
namespace {

const char* const kSyllables[] = {"ka",  "lo",  "mi",  "ter", "an",  "bus", "cor", "del", "fin",
                                  "gra", "hol", "is",  "jun", "kev", "lam", "mor", "nel", "ost",
                                  "pra", "qui", "ros", "sun", "tal", "ul",  "ver", "wil"};
const char* const kWords[] = {"the",   "modem", "board",  "call",   "file",  "upload", "door",
                              "mail",  "reply", "system", "sysop",  "baud",  "night",  "line",
                              "error", "fast",  "slow",   "thanks", "again", "about",  "with",
                              "from",  "this",  "that",   "have",   "will",  "there",  "when"};

std::string Word(std::mt19937_64& random, int syllables) {
  std::string w;
  for (int i = 0; i < syllables; ++i) w += kSyllables[random() % std::size(kSyllables)];
  return w;
}

}  // namespace

SyntheticMessages::SyntheticMessages(uint64_t seed) : random_(seed) {}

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
  // Seeds 1000 to 1999 stay apart from the 0 to 199 used by Name. The loop stops at 18 or more
  // characters including the last space, so subjects come out 17 to 23 long and the cut at 30
  // changes nothing.
  std::mt19937_64 pick(1000 + random_() % 1000);
  std::string subject;
  while (subject.size() < 18) subject += std::string(kWords[pick() % std::size(kWords)]) + " ";
  subject.pop_back();
  return subject.substr(0, 30);
}

std::vector<uint8_t> SyntheticMessages::Text() {
  // Lengths: mostly around 1,500 bytes, one message in 200 is a long one.
  size_t length = random_() % 200 == 0 ? 8000 + random_() % 32000 : 400 + random_() % 2000;
  length = std::min(length, base::kMaxTextLength - 1);
  std::vector<uint8_t> text;
  text.reserve(length + 1);
  size_t lineLength = 0;
  while (text.size() + 2 < length) {
    const char* w = kWords[random_() % std::size(kWords)];
    // The test comes before the word, so a line at 60 still takes a space and a word of up to six
    // letters: 67 characters at most.
    if (lineLength > 60) {
      text.push_back(13);
      text.push_back(10);
      lineLength = 0;
    } else if (lineLength > 0) {
      text.push_back(' ');
      ++lineLength;
    }
    // The length is tested here too, so the last word may be cut off in the middle.
    for (const char* c = w; *c && text.size() + 2 < length; ++c, ++lineLength) text.push_back(*c);
  }
  text.push_back(13);
  text.push_back(10);
  text.push_back(base::kEndOfText);
  return text;
}

base::MessageRecord SyntheticMessages::Next() {
  base::MessageRecord r;
  r.BbsId = BbsIds()[random_() % BbsIds().size()];
  r.Conference = Conferences()[random_() % Conferences().size()];
  r.To = random_() % 10 == 0 ? "YOU" : Name();
  r.From = Name();
  r.Subject = Subject();
  r.Number = std::to_string(number_++);
  // number_ was already raised, so number_ - 1 is this message's own number. For message 1000, a
  // remainder of 7 gives 993.
  r.Reference = std::to_string(random_() % 3 == 0 ? 0 : number_ - 1 - random_() % 50);
  r.Date = 146000 + static_cast<int32_t>(random_() % 3000);
  r.Time = static_cast<int32_t>(random_() % 86400);
  r.Security = random_() % 20 == 0;
  r.ReadFlag = random_() % 2;
  r.EchoFlag = 1;
  r.ImportDate = r.Date + 1;
  r.PersonalRead = random_() % 4 == 0;
  r.SetText(Text());
  return r;
}

}  // namespace zr::bench
