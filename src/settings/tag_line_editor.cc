/*
 * Builds the tag-line form and runs it in a window. The fields are bound to the set itself, so the
 * edits are in TagLines() when the form returns, and saving needs no copying back.
 */
#include "settings/tag_line_editor.h"

#include <string>

#include "screen/colors.h"
#include "screen/windows.h"
#include "settings/reader_config.h"
#include "settings/tag_file.h"
#include "tui/window.h"

namespace zr::settings {

namespace {

constexpr int kPromptColumn = 9;
constexpr int kLineColumn = 21;
constexpr int kLineFieldWidth = 49;
constexpr int kSelectionRow = 3;
constexpr int kSelectionColumn = 26;

// One-digit numbers get a second blank so that the colons line up: the prompts for 1 and 10 are
// both 11 characters long and, from column 9, end at column 19, short of the text at column 21.
std::string LinePrompt(size_t n) {
  return "Tag # " + std::to_string(n) + (n < 10 ? "  : " : " : ");
}

}  // namespace

void BuildTagLineScreen(tui::EntryScreen& screen, TagLineSet& set) {
  const tui::FieldColors colors{screen::ColorOf(screen::color::kTagText),
                                screen::ColorOf(screen::color::kTagText),
                                screen::ColorOf(screen::color::kTagEditBar)};
  tui::EntryField selection;
  selection.id = 0;
  selection.label = "Tag Line to Use:    (Entering 0 will Randomly Select Between Tags)";
  selection.labelRow = selection.row = kSelectionRow;
  selection.labelColumn = kPromptColumn;
  selection.column = kSelectionColumn;
  selection.kind = tui::FieldKind::kNumber;
  selection.picture = "99";
  selection.minimum = 0;
  selection.maximum = static_cast<int64_t>(kTagLineCount);
  selection.colors = colors;
  selection.number = tui::BindNumber(set.Selection);
  screen.AddField(std::move(selection));
  for (size_t n = 1; n <= kTagLineCount; ++n) {
    tui::EntryField line;
    line.id = static_cast<int>(n);
    line.label = LinePrompt(n);
    line.labelRow = line.row = kSelectionRow + 2 * static_cast<int>(n);
    line.labelColumn = kPromptColumn;
    line.column = kLineColumn;
    line.picture = "X";
    line.width = kLineFieldWidth;
    // The length follows the string width in the file, not the 49 columns of the field, so an
    // accepted line fits its place there.
    line.maxLength = static_cast<int>(kTagLineWidth);
    line.colors = colors;
    // Ids and prompts count from 1, the array from 0. `set` has to outlive `screen`, which works
    // on its strings.
    line.text = tui::BindText(set.Lines[n - 1]);
    screen.AddField(std::move(line));
  }
}

void EditTagLines() {
  tui::WindowStyle style;
  style.textAttr = screen::ColorOf(screen::color::kTagText);
  style.frameAttr = screen::ColorOf(screen::color::kTagBorder);
  style.titleAttr = screen::ColorOf(screen::color::kTagTitle);
  style.title = "Edit Tag Lines";
  style.exploding = Config().ExplodingWindows;
  style.noisy = Config().NoisyWindows;
  tui::Window window({5, 1, 75, 24}, style);
  window.Open();
  tui::EntryScreen screen;
  BuildTagLineScreen(screen, TagLines());
  screen.SetErrorHandler([](const std::string& text) { screen::ShowStatus(text); });
  screen.Edit();
  // The result can be dropped, as a failed save shows its own message and the edited lines stay in
  // memory.
  SaveTagLines();
  window.Close();
}

}  // namespace zr::settings
