/*
 * Gives tests direct access to a harness's message base: the constructor sets a fixed clock and
 * opens the base, Message builds records to add, Messages reads them back, and the destructor
 * undoes the set-up.
 */
#include "program_base.h"

#include <gtest/gtest.h>

#include "base/search_example.h"

namespace zr::core::testing {

BaseOutside::BaseOutside(const ProgramHarness& harness, const platform::LocalDateTime& now)
    : clock_(now) {
  // The global clock points into this object until the destructor resets it.
  platform::SetCurrentClock(&clock_);
  base_.Init({"/BASENAME", harness.Directory() + "/MESSAGES"});
  base_.Open();
  EXPECT_TRUE(base_.IsOpen());
}

BaseOutside::~BaseOutside() {
  base_.Close();
  platform::SetCurrentClock(nullptr);
}

std::vector<base::MessageRecord> BaseOutside::Messages() {
  std::vector<base::MessageRecord> found;
  base::MessageRecord message;
  store::RecordRef ref = 0;
  const base::SearchExample all = base::ClearedExample();
  // The first call starts the search; later ones continue from ref.
  for (bool first = true; base_.FindNext(first, all, message, ref); first = false) {
    found.push_back(message);
  }
  return found;
}

base::MessageRecord Message(const std::string& subject, int32_t importDate) {
  base::MessageRecord message;
  message.Conference = "General";
  message.To = "ALL";
  message.From = "SYSOP";
  message.Subject = subject;
  message.Number = "1";
  message.BbsId = "MYBBS";
  message.ImportDate = importDate;
  message.SetText({'H', 'i', '\r', '\n', 26});
  return message;
}

}  // namespace zr::core::testing
