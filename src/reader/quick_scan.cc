// The quick scan and its browser over index 1.
#include "reader/quick_scan.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "base/keys.h"
#include "base/message_base.h"
#include "reader/reader.h"
#include "screen/colors.h"
#include "screen/program_values.h"
#include "tui/cell_screen.h"
#include "tui/key_reader.h"
#include "tui/ui.h"
#include "tui/unicode_text.h"
#include "tui/window.h"

namespace zr::reader {

namespace {

// Loads the key and record reference of each entry in index 1 as one list, then lets the user move
// through it in a window, reading headers from the message base just for the rows on view.
// QuickScan drives it: it rebuilds the search position's key for this index, finds the starting
// entry, runs the browser, and writes the entry it ended on back to the shared search position. A
// header becomes a fixed-width line first and is painted second, so the column tables in the
// painting code depend on the widths used to build the line.
constexpr int kScanIndex = 1;

using ScanEntry = base::MessageBase::IndexEntry;

// Several messages can share a key, so the exact entry needs both key and reference. Without one,
// the first entry at or after the key is taken, which relies on the list being in key order; a key
// beyond the last entry starts at the top.
size_t StartEntry(const std::vector<ScanEntry>& entries, const base::SearchPosition& position) {
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].key == position.CurrentKey && entries[i].ref == position.RecordRef) return i;
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].key >= position.CurrentKey) return i;
  }
  return 0;
}

std::string LineOf(base::MessageBase& messageBase, base::RecordRef ref) {
  base::MessageRecord header;
  // An unreadable header still takes up its row, as 74 blanks, so that rows and list indexes stay
  // in step for the cursor and the mouse.
  if (!messageBase.ReadHeader(ref, header)) return std::string(74, ' ');
  return QuickScanLine(header);
}

// The browser: cursor and first visible entry over the list; true when left with Enter.
class ScanBrowser {
 public:
  // Keeps references to the base and the list, so both must outlive the browser. The list must not
  // be empty: Move clamps to its last index and Current reads from it.
  ScanBrowser(base::MessageBase& messageBase, const std::vector<ScanEntry>& entries, size_t start)
      : messageBase_(messageBase), entries_(entries), cursor_(start) {
    lines_ = LinesFor(screen::ScreenRows);
    using namespace screen::color;
    tui::WindowStyle style;
    style.textAttr = 0;
    style.frameAttr = screen::ColorOf(kScanBorder);
    style.titleAttr = screen::ColorOf(kScanTitle);
    style.title = "Quick Scan";
    window_ = std::make_unique<tui::Window>(PlaceFor(screen::ScreenRows), style);
    // The list takes the rows the screen has, also after a resize.
    window_->SetRelayout(&PlaceFor, [this] {
      // The line count is renewed before Draw, which scrolls by it.
      lines_ = LinesFor(screen::ScreenRows);
      Draw();
    });
  }

  bool Run() {
    window_->Open();
    for (;;) {
      Draw();
      const tui::KeyCode key = tui::ReadKey();
      if (key == tui::kEnter) break;
      if (key == tui::kEsc || key == tui::kMouseRight) {
        window_->Close();
        return false;
      }
      // Keys that Move does not know leave the cursor alone, and the list is simply drawn again.
      Move(key);
    }
    window_->Close();
    return true;
  }

  const ScanEntry& Current() const { return entries_[cursor_]; }

 private:
  void Move(tui::KeyCode key) {
    const long last = static_cast<long>(entries_.size()) - 1;
    // Signed, so that a step above the first entry becomes negative and is clamped to 0 instead of
    // wrapping round.
    long at = static_cast<long>(cursor_);
    switch (key) {
      case tui::kUp:
        at -= 1;
        break;
      case tui::kDown:
        at += 1;
        break;
      case tui::kPgUp:
        at -= lines_;
        break;
      case tui::kPgDn:
        at += lines_;
        break;
      case tui::kHome:
      case tui::kCtrlPgUp:
      case tui::kCtrlHome:
        at = 0;
        break;
      case tui::kEnd:
      case tui::kCtrlPgDn:
      case tui::kCtrlEnd:
        at = last;
        break;
      case tui::kMouseLeft: {
        const int row = tui::MouseRow() - kFirstRow;
        // A click outside the list rows changes nothing; one on a blank row below the last entry
        // is clamped to that entry.
        if (row >= 0 && row < lines_) at = static_cast<long>(top_) + row;
        break;
      }
      default:
        break;
    }
    cursor_ = static_cast<size_t>(std::clamp(at, 0L, last));
  }

  static tui::Rect PlaceFor(int rows) { return tui::Rect{2, 3, 78, rows - 3}; }
  // The frame takes rows 3 and rows - 3, leaving 4 to rows - 4 for the list: on 25 rows that is 4
  // to 21, or 18 lines.
  static int LinesFor(int rows) { return std::max(1, rows - 7); }

  void Draw() {
    // Scrolls just far enough to keep the cursor in view: with 18 lines and top_ 0, moving to
    // entry 18 makes top_ 1.
    if (cursor_ < top_) top_ = cursor_;
    if (cursor_ >= top_ + static_cast<size_t>(lines_)) top_ = cursor_ - lines_ + 1;
    for (int row = 0; row < lines_; ++row) {
      const size_t index = top_ + static_cast<size_t>(row);
      tui::Screen().Fill(3, kFirstRow + row, 77, kFirstRow + row, tui::Cell{' ', 0});
      if (index >= entries_.size()) continue;
      PaintQuickScanLine(LineOf(messageBase_, entries_[index].ref), kFirstRow + row,
                         index == cursor_);
    }
    tui::Screen().SetCursor(3, kFirstRow + static_cast<int>(cursor_ - top_));
  }

  static constexpr int kFirstRow = 4;
  base::MessageBase& messageBase_;
  const std::vector<ScanEntry>& entries_;
  size_t cursor_;
  size_t top_ = 0;
  int lines_ = 1;
  std::unique_ptr<tui::Window> window_;
};

// Conference, Subject, From and To written in UTF-8 (a QWK packet, say) are drawn again as UTF-8 in
// their columns and colours, each decided by itself; character k of the line stands in
// column k + 2.
void ShowUtf8Fields(std::string_view line, int row) {
  constexpr std::pair<size_t, size_t> kTextFields[] = {{10, 19}, {21, 37}, {39, 55}, {57, 74}};
  tui::CellScreen& cells = tui::Screen();
  for (const auto& [first, last] : kTextFields) {
    if (last > line.size()) continue;
    const std::string_view field =
        tui::WithoutCutSequence(line.substr(first - 1, last - first + 1));
    if (!tui::IsUtf8Text(field)) continue;
    const int column = static_cast<int>(first) + 2;
    const int width = static_cast<int>(last - first + 1);
    // The colour is taken from the cell already painted, so the plain line must be written first;
    // this way the same code serves selected and unselected rows.
    const uint8_t attr = cells.Get(column, row).attr;
    // UTF-8 text can need fewer columns than bytes, so the field is blanked first or the tail of
    // the bytewise drawing would remain.
    cells.Fill(column, row, column + width - 1, row, tui::Cell{' ', attr});
    cells.WriteUtf8(column, row, field, attr, width);
  }
}

}  // namespace

// Conference stands at characters 10 to 19, Subject at 21 to 37, From at 39 to 55 and To at 57 to
// 74. Changing a width means changing kTextFields, kPieces and the blank line in LineOf as well.
std::string QuickScanLine(const base::MessageRecord& h) {
  return base::PadExact(h.BbsId, 9) + base::PadExact(h.Conference, 10) + " " +
         base::PadExact(h.Subject, 17) + " " + base::PadExact(h.From, 17) + " " +
         base::PadExact(h.To, 18);
}

void PaintQuickScanLine(const std::string& line, int row, bool selected) {
  using namespace screen::color;
  tui::CellScreen& cells = tui::Screen();
  if (selected) {
    cells.Write(3, row, line, screen::ColorOf(kScanSelected));
    ShowUtf8Fields(line, row);
    return;
  }
  struct Piece {
    size_t first, last;  // characters of the line, from 1
    int column, color;
  };
  // Pieces are painted in order and some overlap by a character: character 21 is first drawn in
  // the Conference colour at column 23, then again in the Subject colour.
  constexpr Piece kPieces[] = {{1, 9, 3, kScanBbs},
                               {10, 21, 12, kScanConference},
                               {21, 39, 23, kScanSubject},
                               {39, 56, 41, kScanFrom},
                               {57, 74, 59, kScanTo}};
  for (const Piece& p : kPieces) {
    if (p.first > line.size()) continue;
    cells.Write(p.column, row, line.substr(p.first - 1, p.last - p.first + 1),
                screen::ColorOf(p.color));
  }
  ShowUtf8Fields(line, row);
}

void QuickScan(ReaderState& state) {
  base::MessageBase& messageBase = base::TheMessageBase();
  base::SearchPosition& position = base::CurrentSearchPosition();
  // The position's key may have been built for another index, so it is rebuilt from the message
  // shown before StartEntry compares it.
  position.CurrentKey = base::BuildKey(state.message, kScanIndex);
  // Copied now because the browser's last entry overwrites the position, even after Esc.
  const base::RecordRef remembered = position.RecordRef;
  const std::vector<ScanEntry> entries = messageBase.IndexEntries(kScanIndex);
  bool picked = false;
  if (!entries.empty()) {
    ScanBrowser browser(messageBase, entries, StartEntry(entries, position));
    picked = browser.Run();
    position.RecordRef = browser.Current().ref;
    position.CurrentKey = browser.Current().key;
    // A keyed walk along index 1 stands on the entry the browser ended on, as a browser
    // that walked the index step by step would leave it.
    messageBase.PlaceKeyedWalk(kScanIndex, position.RecordRef, position.CurrentKey);
  }
  // After Esc, or with an empty index, the remembered record is read and shown again, which also
  // puts its reference back into the search position.
  ShowPickedMessage(state, picked ? position.RecordRef : remembered);
}

}  // namespace zr::reader
