/*
 * Runs a list as a loop that draws, waits for a key, then moves the bar or returns the result. The
 * column layout is fixed when the list is built, while each draw shifts the first visible row just
 * enough to keep the bar in view. Drawing and mouse hits number the items with the same
 * arithmetic, left to right and then down, so a change to one must be made in the other.
 */
#include "tui/pick_list.h"

#include <algorithm>

#include "tui/help_window.h"
#include "tui/key_reader.h"
#include "tui/ui.h"
#include "tui/unicode_text.h"

namespace zr::tui {
namespace {

class PickList {
 public:
  PickList(const PickItemFunction& itemText, int count, Rect outer, std::string_view title,
           const PickColors& colors, int startItem, int columns);
  PickResult Run();

 private:
  void Layout(int requestedColumns);
  void Draw();
  void MoveTo(int item);
  int ItemAt(int column, int row) const;

  // A reference, not a copy: the caller's function must outlive the list, as RunPickList's
  // argument does.
  const PickItemFunction& itemText_;
  int count_;
  PickColors colors_;
  Window window_;
  // 1-based; 0 only while the list is empty.
  int current_;
  int columns_ = 1;
  int columnWidth_ = 1;
  int firstRow_ = 0;  // 0-based row of items shown on the window's first line
};

WindowStyle PickStyle(std::string_view title, const PickColors& colors) {
  WindowStyle style;
  style.textAttr = colors.text;
  style.frameAttr = colors.border;
  style.titleAttr = colors.title;
  style.title = std::string(title);
  return style;
}

PickList::PickList(const PickItemFunction& itemText, int count, Rect outer, std::string_view title,
                   const PickColors& colors, int startItem, int columns)
    : itemText_(itemText),
      count_(std::max(count, 0)),
      colors_(colors),
      window_(outer, PickStyle(title, colors)),
      current_(count_ > 0 ? std::clamp(startItem, 1, count_) : 0) {
  Layout(columns);
  // The list keeps its distance to the screen's bottom: on a taller screen it shows more
  // rows of items.
  const int fromBottom = Screen().Rows() - outer.bottom;
  window_.SetRelayout(
      [outer, fromBottom](int rows) {
        Rect placed = outer;
        // With a bottom of 20 on 25 rows, 5 rows stay free below, so on 40 rows the bottom becomes
        // 35. The lower limit of top + 2 leaves room for the frame and one line of items.
        placed.bottom = std::max(rows - fromBottom, outer.top + 2);
        return placed;
      },
      [this] { Draw(); });
}

// Asked-for columns share the width equally. Otherwise each column holds the widest item
// and one blank on each side, and there are as many columns as fit.
void PickList::Layout(int requestedColumns) {
  const int width = std::max(window_.InnerWidth(), 1);
  if (requestedColumns > 0) {
    // No more columns than cells, so columnWidth_ is at least 1 and ItemAt can divide by it.
    columns_ = std::min(requestedColumns, width);
    columnWidth_ = width / columns_;
    return;
  }
  int widest = 0;
  for (int item = 1; item <= count_; ++item)
    widest = std::max(widest, static_cast<int>(itemText_(item).size()));
  // Width is counted in bytes, so a UTF-8 text may get more room than it shows. A widest item of
  // 20 in a window of 78 gives columns of 22, and three of them fit.
  columnWidth_ = std::min(widest + 2, width);
  columns_ = std::max(1, width / columnWidth_);
  if (columns_ == 1) columnWidth_ = width;
}

void PickList::Draw() {
  const int height = std::max(window_.InnerHeight(), 1);
  const int row = count_ > 0 ? (current_ - 1) / columns_ : 0;
  if (row < firstRow_) firstRow_ = row;
  // Scrolls by the least that shows the bar: item 14 in 3 columns is on row 4, so with a height of
  // 4 the first row moves from 0 to 1.
  if (row >= firstRow_ + height) firstRow_ = row - height + 1;
  window_.ClearWindow();
  for (int line = 0; line < height; ++line) {
    for (int column = 0; column < columns_; ++column) {
      const int item = (firstRow_ + line) * columns_ + column + 1;
      if (item > count_) break;
      std::string text = " " + itemText_(item);
      const uint8_t attr = item == current_ ? colors_.bar : colors_.text;
      // A name that arrived in UTF-8 (a QWK conference, say) is shown as UTF-8.
      if (IsUtf8Text(WithoutCutSequence(text))) {
        const Rect inner = window_.Inner();
        const int left = inner.left + column * columnWidth_;
        const int right = std::min(left + columnWidth_ - 1, inner.right);
        const int top = inner.top + line;
        // The slot is blanked first so that the bar covers its whole width, however short the text
        // is.
        Screen().Fill(left, top, right, top, Cell{' ', attr});
        Screen().WriteUtf8(left, top, WithoutCutSequence(text), attr, right - left + 1);
        continue;
      }
      // Pads a short text and cuts a long one to exactly one column, so that it cannot run into
      // its neighbour.
      text.resize(static_cast<size_t>(columnWidth_), ' ');
      window_.WriteAt(column * columnWidth_ + 1, line + 1, text, attr);
    }
  }
}

void PickList::MoveTo(int item) {
  if (count_ > 0) current_ = std::clamp(item, 1, count_);
}

int PickList::ItemAt(int column, int row) const {
  const Rect inner = window_.Inner();
  if (column < inner.left || column > inner.right || row < inner.top || row > inner.bottom)
    return 0;
  const int slot = (column - inner.left) / columnWidth_;
  // Cells left over by the division belong to no column: 4 columns in 78 cells are 19 wide, and
  // offset 76 would give slot 4, which is the first item of the next row.
  if (slot >= columns_) return 0;
  const int item = (firstRow_ + row - inner.top) * columns_ + slot + 1;
  return item <= count_ ? item : 0;
}

PickResult PickList::Run() {
  window_.Open();
  for (;;) {
    Draw();
    const KeyCode key = ReadKey();
    // Worked out after the wait for the key, because the window's height may have changed
    // meanwhile.
    const int page = std::max(window_.InnerHeight(), 1) * columns_;
    switch (key) {
      case kF1:
        ShowKeyHelp(" Keys ", PickListHelp());
        break;
      case kUp:
      case CtrlKey('E'):
        // Tested here instead of left to MoveTo's clamp, which would carry the bar from item 2 of
        // the top row sideways to item 1. Down does the same at the end.
        if (current_ > columns_) MoveTo(current_ - columns_);
        break;
      case kDown:
      case CtrlKey('X'):
        if (current_ + columns_ <= count_) MoveTo(current_ + columns_);
        break;
      case kLeft:
      case CtrlKey('S'):
        MoveTo(current_ - 1);
        break;
      case kRight:
      case CtrlKey('D'):
        MoveTo(current_ + 1);
        break;
      case kPgUp:
      case CtrlKey('R'):
        MoveTo(current_ - page);
        break;
      case kPgDn:
      case CtrlKey('C'):
        MoveTo(current_ + page);
        break;
      case kHome:
      case kCtrlPgUp:
        MoveTo(1);
        break;
      case kEnd:
      case kCtrlPgDn:
        MoveTo(count_);
        break;
      case kEnter:
        if (count_ > 0) return PickResult{true, current_};
        break;
      case kEsc:
      case kMouseRight:
        return PickResult{false, current_};
      case kMouseLeft:
        // Returns the item under the mouse, not the one under the bar; a click beside the items is
        // ignored.
        if (int item = ItemAt(MouseColumn(), MouseRow()); item > 0) return PickResult{true, item};
        break;
      default:
        break;
    }
  }
}

}  // namespace

PickResult RunPickList(const PickItemFunction& itemText, int count, Rect outer,
                       std::string_view title, const PickColors& colors, int startItem,
                       int columns) {
  // Declared before the list and so destroyed after it: the cursor's state comes back once the
  // list is gone.
  CursorHidden hidden;
  PickList list(itemText, count, outer, title, colors, startItem, columns);
  return list.Run();
}

}  // namespace zr::tui
