// Whole-program tests of entries that offer a value: the first character typed replaces
// the offered text (Save's "PRN", the right margin, Repair/Purge's days), so that what the
// user typed is what the program uses.
#include <gtest/gtest.h>

#include "base/day_number.h"
#include "base_outside.h"
#include "program_harness.h"
#include "settings/reader_config.h"
#include "tui/keys.h"

namespace zr::core::testing {
namespace {

using tui::KeyCode;

std::vector<KeyCode> Joined(std::initializer_list<std::vector<KeyCode>> parts) {
  std::vector<KeyCode> keys;
  for (const auto& part : parts) keys.insert(keys.end(), part.begin(), part.end());
  return keys;
}

ProgramRun RunKeys(const ProgramHarness& harness, std::vector<KeyCode> keys) {
  ProgramSetup setup;
  setup.keys = std::move(keys);
  return harness.Run(setup);
}

// Read, Alt-S over the offered "PRN": the message goes to the file typed, not to
// "Saved.txtPRN"; eXit and Esc end the program.
TEST(OfferedValueTest, SaveGoesToTheNameTyped) {
  ProgramHarness harness;
  {
    BaseOutside outside(harness, ProgramSetup{}.now);
    ASSERT_NE(outside.Base().Add(Message("Saved", base::Today())), 0);
  }
  ProgramRun run = RunKeys(harness, Joined({{'r', tui::AltKey('S')},
                                            Typed("Saved.txt"),
                                            {tui::kEnter, tui::AltKey('X'), tui::kEsc}}));
  ASSERT_EQ(run.exitCode, 0);
  ASSERT_FALSE(run.scriptExhausted);
  EXPECT_FALSE(harness.ReadFile("Saved.txtPRN").has_value());
  EXPECT_FALSE(harness.ReadFile("SAVED.TXTPRN").has_value());
  const bool saved =
      harness.ReadFile("Saved.txt").has_value() || harness.ReadFile("SAVED.TXT").has_value();
  EXPECT_TRUE(saved);
}

// Utilities, Configuration, the last entry (the right margin, 72 offered), 60 typed.
TEST(OfferedValueTest, MarginTypedOverTheOfferedOne) {
  ProgramHarness harness;
  ProgramRun run = RunKeys(harness, Joined({{'u', 'c', tui::kEnd, tui::kEnter},
                                            Typed("60"),
                                            {tui::kEnter, tui::kEsc, tui::kEsc, tui::kEsc}}));
  ASSERT_EQ(run.exitCode, 0);
  ASSERT_FALSE(run.scriptExhausted);
  const auto config = harness.ReadFile("CONFIG.ZYR");
  ASSERT_TRUE(config.has_value());
  ASSERT_EQ(config->size(), 469u);
  EXPECT_EQ((*config)[468], 60);
}

// Utilities, Repair/Purge: remove mail (Y), by date (Y), 7 days typed over the 30
// offered, not by example (N): of messages 3, 10 and 40 days old only the first stays.
TEST(OfferedValueTest, PurgeDaysTypedOverTheOfferedOnes) {
  ProgramHarness harness;
  const ProgramSetup setup;
  {
    BaseOutside outside(harness, setup.now);
    for (auto [subject, age] : {std::pair{"three", 3}, {"ten", 10}, {"forty", 40}}) {
      ASSERT_NE(outside.Base().Add(Message(subject, base::Today() - age)), 0);
    }
  }
  ProgramRun run =
      RunKeys(harness, Joined({{'u', 'r', tui::kEnter, tui::kEnter},
                               Typed("7"),
                               {tui::kEnter, tui::kEnter, tui::kEsc, tui::kEsc, tui::kEsc}}));
  ASSERT_EQ(run.exitCode, 0);
  ASSERT_FALSE(run.scriptExhausted);
  BaseOutside outside(harness, setup.now);
  const std::vector<base::MessageRecord> kept = outside.Messages();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].Subject, "three");
}

}  // namespace
}  // namespace zr::core::testing
