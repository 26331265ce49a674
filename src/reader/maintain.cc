// The Repair/Purge dialog.
#include "reader/maintain.h"

#include <memory>
#include <string>

#include "base/day_number.h"
#include "base/pack.h"
#include "reader/header_screen.h"
#include "reader/scans.h"
#include "screen/entry.h"
#include "screen/windows.h"

namespace zr::reader {

namespace {

constexpr int32_t kDefaultDays = 30;

// The dialog window with its questions one line after another.
class Dialog {
 public:
  Dialog() : window_(screen::OpenWindow(10, 10, 70, 20, "Maintain Reader Message Base")) {
    screen::ShowWindow(window_);
  }
  // Closes the top window, whichever that is, so windows opened above the dialog through the same
  // services must be closed before it ends. Copying is barred because a second destructor would
  // close one window too many.
  ~Dialog() { screen::CloseTopWindow(); }
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;

  // Writes the question on the next line; false after Esc.
  bool Ask(const std::string& question, bool& answer) {
    NewLine(question);
    return screen::AskYesNo(answer);
  }
  // Asks until the number typed lies from `lowest` to `highest`; false after Esc.
  bool AskNumber(const std::string& question, int32_t& number, int32_t lowest, int32_t highest) {
    NewLine(question);
    const int column = window_.WhereX();
    for (;;) {
      window_.GotoXY(column, line_);
      if (!screen::EnterNumber(10, number)) return false;
      if (number >= lowest && number <= highest) return true;
      screen::ShowStatus("Enter a number of days from " + std::to_string(lowest) + " to " +
                         std::to_string(highest) + "!");
    }
  }

 private:
  void NewLine(const std::string& text) {
    // The count goes up before the move, so the first question stands on row 1.
    window_.GotoXY(1, ++line_);
    window_.WriteText(text);
  }

  tui::Window& window_;
  int line_ = 0;
};

// Fills the example through the example screen; false when left with Esc.
bool AskPurgeExample(base::SearchExample& example, std::unique_ptr<tui::Window>& window) {
  base::ClearExample(example);
  // On before the form is edited and off again on both ways out, since the header screen shares
  // this switch and has no third value.
  SetExampleToggles(true);
  auto form = ExampleScreen(example);
  form->SetProtected(header_field::kNumber, false);
  window = OpenHeaderWindow("Select Purge Example");
  const bool accepted = form->Edit(header_field::kBbs) == tui::EntryResult::kAccepted;
  SetExampleToggles(false);
  return accepted;
}

}  // namespace

void MaintainMessageBase() {
  base::PurgeChoices choices;
  std::unique_ptr<tui::Window> exampleWindow;
  {
    Dialog dialog;
    bool removeMail = true;
    if (!dialog.Ask(" Remove any mail from the message base when packing? ", removeMail)) return;
    choices.RemoveMail = removeMail;
    if (removeMail) {
      bool byDate = true;
      if (!dialog.Ask(" Remove By Date ? ", byDate)) return;
      if (byDate) {
        // 0 keeps only today's mail; more days than lie since the calendar's first day
        // (or fewer than none) name no date.
        int32_t days = kDefaultDays;
        if (!dialog.AskNumber(" How Many days old to be deleted? ", days, 0, base::Today())) {
          return;
        }
        choices.RemoveByDate = true;
        choices.DateLimit = base::Today() - days;
      }
      bool byExample = false;
      if (!dialog.Ask(" Remove by Example? ", byExample)) return;
      if (byExample) {
        choices.RemoveByExample = true;
        if (!AskPurgeExample(choices.PurgeExample, exampleWindow)) {
          exampleWindow->Close();
          return;
        }
      }
    }
    base::CurrentPurgeChoices() = choices;
    base::PackMessageBase();
    if (exampleWindow) exampleWindow->Close();
  }
}

}  // namespace zr::reader
