// Builders of the thread tests: messages whose texts carry kludge lines, a base to add
// them to, and the tree of a message written as one "depth:subject" string per line.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "base/kludge_lines.h"
#include "base/thread_tree.h"
#include "message_base_fixture.h"

namespace zr::base::thtest {

struct Mail {
  std::string subject{};
  std::string number = "0";     // (BBS ALPHA, conference General)
  std::string reference = "0";  // the number it answers, "0" for none
  std::vector<std::pair<std::string, std::string>> kludges{};  // ^A key, value
  std::vector<std::string> atLines{};                          // whole "@KEY: value" lines
  int32_t date = 0;                                            // day offset from today
  int32_t time = 0;
  std::string bbs = "ALPHA";
  std::string conference = "General";
};

inline MessageRecord MakeMail(const Mail& mail) {
  MessageRecord r = mbtest::MakeMessage({mail.bbs, mail.conference, mail.number, "ALL"});
  r.Subject = mail.subject;
  r.From = "Author of " + mail.subject;
  r.Reference = mail.reference;
  r.Date = Today() + mail.date;
  r.Time = mail.time;
  std::string text;
  for (const auto& [key, value] : mail.kludges) text += MakeKludgeLine(key, value);
  for (const std::string& line : mail.atLines) text += line + "\r\n";
  text += "Body of " + mail.subject + "\r\n";
  text += static_cast<char>(kEndOfText);
  r.SetText(std::vector<uint8_t>(text.begin(), text.end()));
  return r;
}

// "depth:subject" for each line of the tree, "*" behind the current one, "xN" for copies.
inline std::vector<std::string> Shape(const ThreadTree& tree) {
  std::vector<std::string> shape;
  for (size_t i = 0; i < tree.lines.size(); ++i) {
    const ThreadLine& line = tree.lines[i];
    std::string text = std::to_string(line.depth) + ":" + line.header.Subject;
    if (line.copies > 1) text += " x" + std::to_string(line.copies);
    if (i == tree.current) text += " *";
    shape.push_back(text);
  }
  return shape;
}

class ThreadBaseTest : public mbtest::MessageBaseTest {
 protected:
  void SetUp() override {
    InitOn(base_);
    base_.Open();
    ASSERT_TRUE(base_.IsOpen());
  }

  store::RecordRef Add(const Mail& mail) {
    const store::RecordRef ref = base_.Add(MakeMail(mail));
    EXPECT_NE(ref, 0) << mail.subject;
    return ref;
  }
  std::vector<store::RecordRef> AddAll(const std::vector<Mail>& mails) {
    std::vector<store::RecordRef> refs;
    for (const Mail& mail : mails) refs.push_back(Add(mail));
    return refs;
  }

  ThreadTree TreeOf(store::RecordRef ref) {
    MessageRecord message;
    EXPECT_NE(base_.Read(ref, message), 0u);
    ThreadIndex* threads = base_.Threads();
    EXPECT_NE(threads, nullptr);
    if (!threads) return {};
    return BuildThreadTree(*threads, *base_.Store(), ref, message);
  }

  MessageBase base_{&reporter_};
};

}  // namespace zr::base::thtest
