// Find, Clear, Unread and Yours.
#include "reader/scans.h"

#include <string>

#include "base/search_example.h"
#include "reader/header_screen.h"
#include "reader/reader.h"
#include "screen/colors.h"
#include "screen/windows.h"
#include "tui/ui.h"

namespace zr::reader {

namespace {
constexpr int kHelpWidth = 70;
}  // namespace

// The window comes back already open and the caller owns it. FindCommand opens it after building
// its form and closes it itself.
std::unique_ptr<tui::Window> OpenHeaderWindow(const std::string& title) {
  using namespace screen::color;
  tui::WindowStyle style;
  style.textAttr = screen::ColorOf(kHeaderBackground);
  style.frameAttr = screen::ColorOf(kHeaderBorder);
  style.titleAttr = screen::ColorOf(kHeaderTitle);
  style.title = title;
  auto window = std::make_unique<tui::Window>(tui::Rect{1, 1, 79, 9}, style);
  window->Open();
  return window;
}

void FindCommand(ReaderState& state) {
  // The form is built on state.example itself, so after a cancelled edit this copy is what
  // restores the example as it was before.
  const base::SearchExample kept = state.example;
  SetExampleToggles(true);
  bool cancelled = false;
  {
    auto form = ExampleScreen(state.example);
    form->SetProtected(header_field::kNumber, false);
    auto window = OpenHeaderWindow();
    cancelled = form->Edit(header_field::kBbs) == tui::EntryResult::kCancelled;
    if (cancelled) state.example = kept;
    window->Close();
  }
  tui::CellScreen& cells = tui::Screen();
  // Blanks the first 70 cells of the bottom row once the form is done, whether or not it was
  // cancelled.
  cells.Write(1, cells.Rows(), std::string(kHelpWidth, ' '), 0);
  SetExampleToggles(false);
  if (!cancelled) SearchFromStart(state);
}

void ClearExampleCommand(ReaderState& state) {
  base::ClearExample(state.example);
  screen::ShowStatus("Search Example Cleared.");
  SearchFromStart(state);
}

// The example is cleared before PersonalRead is set, since clearing afterwards would wipe out the
// one condition this scan needs.
void UnreadScan(ReaderState& state, bool announce) {
  base::ClearExample(state.example);
  state.example.PersonalRead = 0;
  if (announce) screen::ShowStatus("UnRead Mail Only Scan.");
  SearchFromStart(state);
}

// Sets To alone and leaves the other fields of the example as they stand, where UnreadScan clears
// them first.
void YoursScan(ReaderState& state) {
  state.example.To = "YOU";
  screen::ShowStatus("Your Mail Only Scan.");
  SearchFromStart(state);
}

}  // namespace zr::reader
