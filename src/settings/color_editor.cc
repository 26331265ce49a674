/*
 * Lets the user pick a colour item from a list and change its attribute on a grid of 16
 * foregrounds by 8 backgrounds. PickColor writes each step straight into the shared colour table
 * and puts the old value back on a cancel; EditColors then applies the table, runs the hook and
 * shows the list again. The grid, its marks and the mouse mapping share one spacing and must
 * change together.
 */
#include "settings/color_editor.h"

#include <algorithm>
#include <vector>

#include "screen/colors.h"
#include "screen/pick.h"
#include "screen/program_values.h"
#include "settings/color_table.h"
#include "tui/key_reader.h"
#include "tui/ui.h"
#include "tui/window.h"

namespace zr::settings {
namespace {

constexpr uint8_t kPickerAttr = 15;
constexpr uint8_t kEraseAttr = 0;
constexpr uint8_t kGridChar = 1;
constexpr uint8_t kBlinkBit = 0x80;
constexpr tui::Rect kPickerRect{4, 2, 72, 21};
// The mouse area: the grid with its marks, columns 7 to 69, rows 4 to 18.
constexpr tui::Rect kMouseArea{7, 4, 69, 18};
constexpr char kSample[] = "This is an example of the Current Attribute.";

std::function<void()>& ColorsChangedHook() {
  static std::function<void()> hook;
  return hook;
}

int Foreground(uint8_t attr) {
  return attr & 0x0F;
}
int Background(uint8_t attr) {
  return (attr >> 4) & 0x07;
}

void DrawGrid() {
  for (int b = 0; b < 8; ++b)
    for (int f = 0; f < 16; ++f)
      tui::Screen().Put(8 + 4 * f, 4 + 2 * b, kGridChar, static_cast<uint8_t>(f + 16 * b));
}

// The frame around the cell of `attr`'s colours; kEraseAttr draws it invisibly.
void DrawMark(uint8_t attr, uint8_t frameAttr) {
  const tui::FrameChars& frame = tui::kSingleFrame;
  // A grid cell sits at column 8 + 4 * foreground, row 4 + 2 * background, and its frame starts
  // one column left and one row up. Attribute 30 has foreground 14 and background 1, so its cell
  // is at column 64, row 6 and its frame starts at column 63, row 5.
  const int left = 7 + 4 * Foreground(attr), top = 3 + 2 * Background(attr);
  tui::CellScreen& grid = tui::Screen();
  grid.Put(left, top, frame.upperLeft, frameAttr);
  grid.Put(left + 1, top, frame.horizontal, frameAttr);
  grid.Put(left + 2, top, frame.upperRight, frameAttr);
  grid.Put(left, top + 1, frame.vertical, frameAttr);
  grid.Put(left + 2, top + 1, frame.vertical, frameAttr);
  grid.Put(left, top + 2, frame.lowerLeft, frameAttr);
  grid.Put(left + 1, top + 2, frame.horizontal, frameAttr);
  grid.Put(left + 2, top + 2, frame.lowerRight, frameAttr);
}

void DrawSample(uint8_t attr) {
  tui::Screen().Write(1, screen::ScreenRows, kSample, attr);
}

// The bottom row, kept while the picker writes its sample line there.
class BottomLineKept {
 public:
  BottomLineKept() {
    for (int column = 1; column <= screen::kScreenColumns; ++column)
      cells_.push_back(tui::Screen().Get(column, screen::ScreenRows));
  }
  ~BottomLineKept() {
    for (int column = 1; column <= screen::kScreenColumns; ++column)
      tui::Screen().Put(column, screen::ScreenRows, cells_[static_cast<size_t>(column - 1)]);
  }
  BottomLineKept(const BottomLineKept&) = delete;
  BottomLineKept& operator=(const BottomLineKept&) = delete;

 private:
  std::vector<tui::Cell> cells_;
};

// The attribute after an arrow key; the blink bit stays.
uint8_t Moved(uint8_t attr, tui::KeyCode key) {
  int f = Foreground(attr), b = Background(attr);
  if (key == tui::kLeft) f = std::max(f - 1, 0);
  if (key == tui::kRight) f = std::min(f + 1, 15);
  if (key == tui::kUp) b = std::max(b - 1, 0);
  if (key == tui::kDown) b = std::min(b + 1, 7);
  // Both parts stop at the edges instead of wrapping: from 30, Right gives 31 and then stays
  // there, while Down gives 46.
  return static_cast<uint8_t>((attr & kBlinkBit) | f | (b << 4));
}

tui::WindowStyle PickerStyle(int item) {
  tui::WindowStyle style;
  style.textAttr = style.frameAttr = style.titleAttr = kPickerAttr;
  style.title = std::string(ColorLabel(item));
  return style;
}

}  // namespace

void SetColorsChangedHook(std::function<void()> hook) {
  ColorsChangedHook() = std::move(hook);
}

int AttributeAtMouse(int column, int row) {
  if (column < kMouseArea.left || column > kMouseArea.right || row < kMouseArea.top ||
      row > kMouseArea.bottom)
    return -1;
  const int x = column - kMouseArea.left + 1, y = row - kMouseArea.top + 1;
  // Column 12, row 8 gives x = 6 and y = 5, so 9 / 4 + 16 * 2 - 1 = 33: foreground 1, background
  // 2. The spare row above a cell belongs to that cell, so row 7 gives background 2 as well.
  return (x + 3) / 4 + 16 * (y / 2) - 1;
}

bool PickColor(int item) {
  const uint8_t original = screen::ColorOf(item);
  uint8_t attr = original;
  // Built before the sample line is drawn and destroyed after the window, so the row comes back on
  // every return.
  BottomLineKept bottomLine;
  tui::CursorHidden cursorHidden;
  tui::Window window(kPickerRect, PickerStyle(item));
  window.Open();
  DrawGrid();
  DrawMark(attr, kPickerAttr);
  DrawSample(attr);
  for (;;) {
    const tui::KeyCode key = tui::ReadKey();
    uint8_t chosen = attr;
    if (key == tui::kEnter) break;
    if (key == tui::kEsc || key == tui::kMouseRight) {
      screen::Colors().Set(item, original);
      return false;
    }
    if (key == tui::kLeft || key == tui::kRight || key == tui::kUp || key == tui::kDown)
      chosen = Moved(attr, key);
    if (key == tui::kMouseLeft) {
      const int at = AttributeAtMouse(tui::MouseColumn(), tui::MouseRow());
      if (at < 0) continue;
      // A click on the framed cell accepts, as Enter does; the blink bit is masked because the
      // grid has no blinking cells. A click on another cell drops that bit, unlike the arrow keys.
      if (at == (attr & ~kBlinkBit)) break;
      chosen = static_cast<uint8_t>(at);
    }
    if (chosen == attr) continue;
    // Erased before the new mark is drawn, since the marks of vertical neighbours share a row and
    // a later erase would blank part of the new one.
    DrawMark(attr, kEraseAttr);
    attr = chosen;
    screen::Colors().Set(item, attr);
    DrawMark(attr, kPickerAttr);
    DrawSample(attr);
  }
  return true;
}

void EditColors() {
  int chosen = 1;
  for (;;) {
    // The variable goes in and out, so the list reopens on the item just edited.
    if (!screen::PickFromList([](int item) { return std::string(ColorLabel(item)); },
                              screen::kColorItemCount, 9, 10, 71, screen::ScreenRows - 5,
                              "Select Color to Edit", chosen))
      break;
    PickColor(chosen);
    ApplyColors();
    if (ColorsChangedHook()) ColorsChangedHook()();
  }
  SaveColors();
}

}  // namespace zr::settings
