// Test fixture for the reader: a fresh directory holding a message base built through
// AddMessage, a headless terminal that remembers the screen before each key, a fixed
// clock, the screen services started and a default configuration; and helpers to run a
// reader operation over a key script and to read messages back from the base.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/message_base.h"
#include "base/message_record.h"
#include "base_support/sample_record.h"
#include "platform/clock.h"
#include "screen/colors.h"
#include "support/recording_clock.h"
#include "support/temp_directory.h"
#include "tui/cell_screen.h"
#include "tui/keys.h"

namespace zr::reader::testing {

// A live message of BBS "MYBBS", conference "GENERAL", with a one-line text.
base::MessageRecord Message(const std::string& number, const std::string& to,
                            const std::string& from, const std::string& subject);

// While it lives, every colour item is numbered by itself, so that an attribute on the
// screen names the item it came from.
class NumberedColors {
 public:
  NumberedColors() : kept_(screen::Colors()) {
    for (int item = 1; item <= screen::kColorItemCount; ++item) {
      screen::Colors().Set(item, static_cast<uint8_t>(item));
    }
  }
  ~NumberedColors() { screen::Colors() = kept_; }
  NumberedColors(const NumberedColors&) = delete;
  NumberedColors& operator=(const NumberedColors&) = delete;

 private:
  screen::ColorTable kept_;
};

class ReaderTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Adds the messages to the base in order; returns their references.
  std::vector<base::RecordRef> AddMessages(const std::vector<base::MessageRecord>& messages);
  // Runs `operation` with the key script; records the screen before each key. Fails the
  // test when the script runs out before the operation ends.
  void Run(const std::function<void()>& operation, const std::vector<tui::KeyCode>& keys);
  // The same for scripts whose keys the program drops (FlushKeyboard after a failed
  // search): the operation ends when it wants a key the script no longer has.
  void RunUntilKeysRunOut(const std::function<void()>& operation,
                          const std::vector<tui::KeyCode>& keys);
  // The message stored under `ref` (the base is opened when needed).
  base::MessageRecord Stored(base::RecordRef ref);

  // Text of `row` on the screen shown before key `index` (after the run: the last screen).
  std::string RowBeforeKey(size_t index, int row) const;
  std::string FinalRow(int row) const;
  // Whether any screen shown before a key had `text` on some row.
  bool SawText(const std::string& text) const;
  // Whether a status or busy box with `text` was on the screen while the clock paused.
  bool StatusShown(const std::string& text) const;
  std::string Path(const std::string& name) const { return *directory_ / name; }

  std::vector<tui::CellScreen> screens_;
  std::vector<std::string> statusTexts_;
  int bells_ = 0;

 private:
  std::optional<zr::testing::TempDirectory> directory_;
  // Keeps the screen at each pause of the clock.
  std::unique_ptr<zr::testing::RecordingClock<tui::CellScreen>> clock_;
};

}  // namespace zr::reader::testing
