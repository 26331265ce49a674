// Owns framed text windows: a rectangle of the screen with an optional frame and title,
// cleared in its text colour, that saves what it covers when opened and puts it back when
// closed. Open windows form a strict stack (ui.h); only the top one closes, moves or
// resizes. Inside coordinates are 1-based from the interior's top-left cell.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tui/cell_screen.h"

namespace zr::tui {

struct Rect {
  int left = 1;
  int top = 1;
  int right = 1;
  int bottom = 1;
  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
  bool operator==(const Rect&) const = default;
};

// Code page 437 frame bytes.
struct FrameChars {
  uint8_t upperLeft, lowerLeft, upperRight, lowerRight, horizontal, vertical;
};
inline constexpr FrameChars kDoubleFrame{201, 200, 187, 188, 205, 186};
inline constexpr FrameChars kSingleFrame{218, 192, 191, 217, 196, 179};

enum class TitleAlign { kCentre, kLeft };

struct WindowStyle {
  bool framed = true;
  FrameChars frame = kSingleFrame;
  uint8_t textAttr = 0x07;
  uint8_t frameAttr = 0x07;
  uint8_t titleAttr = 0x07;
  std::string title;  // shown in the top frame line, clipped to fit
  TitleAlign titleAlign = TitleAlign::kCentre;
  bool exploding = false;  // kept for the settings; opening is immediate either way
  bool noisy = false;      // Beep() when the window opens and closes
};

class Window {
 public:
  // `outer` includes the frame. A rectangle is clipped to the screen when drawn; a frame
  // needs at least 3 x 3 cells, smaller framed windows are drawn without frame.
  Window(Rect outer, WindowStyle style);
  // Closes the window if it is still open, closing any window above it first.
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Shows the window on top of the others: saves the covered cells, draws the frame and
  // title, clears the interior, puts the cursor at (1, 1). Opening an open window does
  // nothing.
  void Open();
  // Puts back what the window covered. Only the top window closes; returns false (and
  // does nothing) for any other.
  bool Close();
  bool IsOpen() const;

  // Moves / resizes the open top window (or just changes the rectangle of a closed one):
  // the old place is restored, the new one saved, frame drawn and interior cleared; the
  // caller draws its contents again. False when the window is open but not the top.
  bool MoveTo(int left, int top);
  bool Resize(Rect outer);

  const Rect& Outer() const { return outer_; }
  Rect Inner() const;  // the interior in screen coordinates
  int InnerWidth() const { return Inner().Width(); }
  int InnerHeight() const { return Inner().Height(); }
  const WindowStyle& Style() const { return style_; }
  void SetTitle(std::string title);  // redraws the frame when open
  void SetTextAttr(uint8_t attr) { style_.textAttr = attr; }
  void SetExploding(bool on) { style_.exploding = on; }
  void SetNoisy(bool on) { style_.noisy = on; }

  // Text output inside, clipped at the interior's edges. Writing moves the cursor right
  // by the text's length and puts the screen cursor there.
  void GotoXY(int x, int y);
  int WhereX() const { return cursorX_; }
  int WhereY() const { return cursorY_; }
  void WriteText(std::string_view text);                            // at the cursor, text colour
  void WriteText(std::string_view text, uint8_t attr);              // at the cursor, given colour
  void WriteAt(int x, int y, std::string_view text, uint8_t attr);  // cursor unchanged
  void ClearWindow();            // interior blank in the text colour, cursor at (1, 1)
  void ClearToEndOfLine();       // from the cursor
  void ScrollUp(int lines = 1);  // interior rows move up, blank rows come in at the bottom
  void DrawFrame();              // frame and title again (after the caller drew over them)

  // How the window follows a change of the screen's rows (RelayoutScreen): `place` gives
  // its rectangle on a screen of that many rows, `redraw` draws its contents there again
  // (either may be empty). Without a `place` the window keeps its rectangle, moved up or
  // cut where the screen became too short.
  void SetRelayout(std::function<Rect(int rows)> place, std::function<void()> redraw = {});

 private:
  friend void RelayoutScreen(int rows);
  void Save();
  void Restore();
  void DrawAll();
  // The rectangle on a screen of `rows` rows.
  Rect PlacedFor(int rows) const;

  Rect outer_;
  WindowStyle style_;
  std::function<Rect(int rows)> place_;
  std::function<void()> redraw_;
  std::vector<Cell> saved_;
  Rect savedRect_;
  int cursorX_ = 1;
  int cursorY_ = 1;
};

// Gives the screen `rows` rows and lays every open window out again, bottom first: each
// window's contents and what it covered stay; what lay under all windows keeps its rows
// from the top, its bottom row (the status and help line) moves to the new bottom row;
// windows with a relayout take their new place and draw themselves there. The screen's
// rows hook (ui.h) runs before any window is placed.
void RelayoutScreen(int rows);

}  // namespace zr::tui
