// Owns the windows of the screen services: general windows in the general colours, the
// self-closing status box and the busy box. Windows nest strictly: every OpenWindow is
// matched by one CloseTopWindow. Relies on tui/window.h and the colour table.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tui/window.h"

namespace zr::screen {

// Creates (but does not show) a framed window at the given screen rectangle (frame
// included) in "General Text Color", "General Text Window Border Color" and "General Text
// Window Title Color". The services own it until CloseTopWindow disposes of it. A
// rectangle that does not fit the screen ends the program with
// "Unable to Create Window : " + title.
tui::Window& OpenWindow(int left, int top, int right, int bottom, std::string_view title);
// Shows the window on top of the others, its cursor at the first interior line and
// column; ends the program with "Unable to Display Window!" when it cannot be shown.
void ShowWindow(tui::Window& window);
// Removes the topmost window, restores what it covered and disposes of it when the
// services created it. Does nothing without windows.
void CloseTopWindow();
// Removes every window, topmost first.
void CloseAllWindows();

// The exploding and noisy window settings, applied to every window opened afterwards.
void SetWindowEffects(bool exploding, bool noisy);

// A box titled "Status Window" in the middle of the screen with a blank and the text
// (cut to 75 characters), shown 850 ms and removed again. In line output mode the text
// goes to standard error instead (held during a batch operation), without a pause.
void ShowStatus(std::string_view text);
// The text of the last status box since the start or ForgetLastStatusText ("" when none),
// as shown (cut to 75 characters): the batch runner takes it as the reason an operation
// failed.
const std::string& LastStatusText();
void ForgetLastStatusText();
// The same box untitled and one column further right, left open: the caller removes it
// with CloseTopWindow when its work is done. In line output mode the text also goes to
// standard error (held during a batch operation).
tui::Window& ShowBusy(std::string_view text);

// How one batch operation talks: while it runs in line output mode its status and busy
// lines are held instead of written (a run that works stays quiet on standard error),
// and its summary lines are kept for standard output. EndBatchOperation ends the holding
// and gives back what was held; WriteHeldLines writes the held lines to standard error
// (for an operation that failed, or a fatal error meanwhile).
struct BatchOperationOutput {
  std::vector<std::string> heldLines;
  std::vector<std::string> summaries;
};
void BeginBatchOperation();
BatchOperationOutput EndBatchOperation();
void WriteHeldLines();

// The counts that end an operation ("MYBBS: 12 new messages, 0 already in the base"): a
// status box on the screen; kept for standard output during a batch operation.
void ShowSummary(std::string_view text);
// A warning that does not make the operation fail: a status box on the screen; in line
// output mode one line on standard error at once, held or not.
void ShowWarning(std::string_view text);

// True when a framed window of this rectangle (frame included) fits the screen of
// 80 columns by ScreenRows rows.
bool FitsScreen(const tui::Rect& outer);

// True when messages go to standard error instead of the screen: line output mode was
// chosen, or there is no terminal at all.
bool LineOutput();

}  // namespace zr::screen
