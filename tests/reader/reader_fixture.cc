// The reader test fixture.
#include "reader_fixture.h"

#include "base/day_number.h"
#include "base/message_base.h"
#include "platform/directory.h"
#include "platform/file.h"
#include "reader/header_screen.h"
#include "screen/program_values.h"
#include "screen/services.h"
#include "settings/reader_config.h"
#include "tui/headless_terminal.h"
#include "tui/key_reader.h"
#include "tui/key_table.h"
#include "tui/ui.h"

namespace zr::reader::testing {

namespace {

// A headless terminal that keeps the screen it showed when each key was taken.
class RecordingTerminal : public tui::HeadlessTerminal {
 public:
  // The lists belong to the fixture and are held by reference, so the terminal must be uninstalled
  // before the fixture goes.
  RecordingTerminal(std::vector<tui::CellScreen>& screens, int& bells)
      : HeadlessTerminal(80, 25), screens_(screens), bells_(bells) {}
  std::optional<tui::KeyCode> ReadKey(int timeoutMs) override {
    // Copied before the base call, because the screen wanted is the one on display when the key
    // was taken.
    tui::CellScreen before = Shown();
    std::optional<tui::KeyCode> key = HeadlessTerminal::ReadKey(timeoutMs);
    // A read that gives no key adds no screen, which keeps the index in screens_ equal to the
    // number of the key.
    if (key) screens_.push_back(std::move(before));
    return key;
  }
  void Bell() override { ++bells_; }

 private:
  std::vector<tui::CellScreen>& screens_;
  int& bells_;
};

// The base's reports go to the screen services, and are kept for the test.
class TestReporter : public base::Reporter {
 public:
  explicit TestReporter(std::vector<std::string>& texts) : texts_(texts) {}
  void ShowStatus(const std::string& text) override {
    // Recorded as well as shown, so a test can check a status text without finding it on a screen;
    // busy texts are not recorded.
    texts_.push_back(text);
    screen::ShowStatus(text);
  }
  void ShowBusy(const std::string& text) override { screen::ShowBusy(text); }
  void CloseBusy() override { screen::CloseTopWindow(); }
  [[noreturn]] void FatalError(const std::string& text) override { screen::FatalError(text); }

 private:
  std::vector<std::string>& texts_;
};

std::unique_ptr<TestReporter> reporter;
// Not owned: tui::InstallTerminal takes the object. Run() pushes its keys through this pointer,
// which is valid from SetUp to TearDown.
RecordingTerminal* terminal = nullptr;

}  // namespace

// The fields not passed in are fixed: time 14:05:00 is 50400 + 300 = 50700 seconds, and the import
// date lies two days before the fixture clock's date. The text is two CRLF lines closed by byte
// 26.
base::MessageRecord Message(const std::string& number, const std::string& to,
                            const std::string& from, const std::string& subject) {
  return zr::testing::SampleRecord()
      .BbsId("MYBBS")
      .Conference("GENERAL")
      .Number(number)
      .Reference("0")
      .To(to)
      .From(from)
      .Subject(subject)
      .Date(base::DayNumber(2026, 12, 1))
      .Time(14 * 3600 + 5 * 60)
      .ImportDate(base::DayNumber(2026, 12, 20))
      .EchoFlag(1)
      .Text("Text of " + number + "\r\nSecond line\r\n\x1a");
}

// The order matters: the directory is entered first so that files land in it, and clock and
// terminal stand before the services and the base start. Key table, configuration and toggles
// outlive a test, so they are put back to defaults here.
void ReaderTest::SetUp() {
  directory_.emplace("zr-reader", zr::testing::Enter::kYes);
  // The clock keeps the screen whenever the program pauses (status boxes).
  clock_ = std::make_unique<zr::testing::RecordingClock<tui::CellScreen>>(
      platform::LocalDateTime{2026, 12, 22, 10, 30, 0}, [] { return tui::Screen(); });
  platform::SetCurrentClock(clock_.get());
  auto owned = std::make_unique<RecordingTerminal>(screens_, bells_);
  // Taken before the move, which leaves `owned` null.
  terminal = owned.get();
  tui::InstallTerminal(std::move(owned));
  tui::CurrentMemoKeys() = tui::KeyTable::Default();
  screen::StartScreenServices({});
  screen::ClearSavedEditorKeys();
  screen::TakeStartupEditorKeys();
  settings::Config() = settings::ReaderConfig{};
  settings::Config().PersonalBeeper = false;
  SetExampleToggles(false);
  base::ResetMessageBaseForTesting();
  reporter = std::make_unique<TestReporter>(statusTexts_);
  base::InitMessageBase({}, *reporter);
}

// The base is reset while its directory still exists, and the clock pointer is cleared before the
// fixture destroys clock_.
void ReaderTest::TearDown() {
  base::ResetMessageBaseForTesting();
  tui::UninstallTerminal();
  terminal = nullptr;
  platform::SetCurrentClock(nullptr);
  directory_.reset();  // back to the previous directory, then removed
}

// The reference at index i belongs to messages[i]. The base stays open afterwards.
std::vector<base::RecordRef> ReaderTest::AddMessages(
    const std::vector<base::MessageRecord>& messages) {
  base::OpenMessageBase();
  std::vector<base::RecordRef> refs;
  for (const base::MessageRecord& m : messages) refs.push_back(base::AddMessage(m));
  base::FlushMessageBase();
  return refs;
}

// The script must match exactly: a missing key and a leftover key both fail the test. Exceptions
// other than KeyScriptExhausted pass through.
void ReaderTest::Run(const std::function<void()>& operation,
                     const std::vector<tui::KeyCode>& keys) {
  for (tui::KeyCode key : keys) terminal->PushKey(key);
  try {
    operation();
  } catch (const tui::KeyScriptExhausted&) {
    ADD_FAILURE() << "the operation wanted more keys than the script held";
  }
  EXPECT_EQ(terminal->PendingKeys(), 0u) << "keys left over";
  // The final screen follows the key screens: a first run of two keys fills 0 and 1, puts its end
  // at 2, and a second run starts at 3.
  screens_.push_back(tui::Screen());
}

void ReaderTest::RunUntilKeysRunOut(const std::function<void()>& operation,
                                    const std::vector<tui::KeyCode>& keys) {
  for (tui::KeyCode key : keys) terminal->PushKey(key);
  // An operation that returns normally fails here.
  EXPECT_THROW(operation(), tui::KeyScriptExhausted);
  screens_.push_back(tui::Screen());
}

base::MessageRecord ReaderTest::Stored(base::RecordRef ref) {
  base::OpenMessageBase();
  base::MessageRecord m;
  // A failed read marks the test failed but still returns the record.
  EXPECT_GT(base::ReadMessage(ref, m), 0u);
  return m;
}

std::string ReaderTest::RowBeforeKey(size_t index, int row) const {
  // The marker makes a comparison fail with a readable text instead of reading past the end.
  if (index >= screens_.size()) return "<no such screen>";
  return screens_[index].RowText(row);
}

std::string ReaderTest::FinalRow(int row) const {
  return tui::Screen().RowText(row);
}

namespace {
// Rows count from 1. The match is case-sensitive and within one row, so text wrapped over two rows
// is not found.
bool AnyRowHas(const std::vector<tui::CellScreen>& screens, const std::string& text) {
  for (const tui::CellScreen& s : screens) {
    for (int row = 1; row <= s.Rows(); ++row) {
      if (s.RowText(row).find(text) != std::string::npos) return true;
    }
  }
  return false;
}
}  // namespace

bool ReaderTest::SawText(const std::string& text) const {
  // Covers all runs of the test so far, their final screens included.
  return AnyRowHas(screens_, text);
}

bool ReaderTest::StatusShown(const std::string& text) const {
  return AnyRowHas(clock_->shown, text);
}

}  // namespace zr::reader::testing
