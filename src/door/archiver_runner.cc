/*
 * Runs an outside archiver as a child process and reports how it ended, with its output either
 * drawn on the screen or kept in memory. Both public runners end in Run, which starts the child
 * and hands each piece of output to a sink. With a screen the sink is a RunnerDrawing bound to a
 * rectangle. In line output mode it is one buffer shared by the whole process, which collects the
 * output of successive runs until ForgetArchiverOutput empties it.
 */
#include "door/archiver_runner.h"

#include <cerrno>

#include "platform/directory.h"
#include "platform/process.h"
#include "screen/colors.h"
#include "screen/program_values.h"
#include "screen/windows.h"
#include "tui/ui.h"
#include "tui/window.h"

namespace zr::door {

namespace {

// Lies above every exit code that fits in a byte, so a child ended by signal 9 gives 265 and
// cannot be taken for one that exited with 9.
constexpr int kSignalReturnBase = 256;

tui::Rect ArchiverWindowFor(int rows) {
  return tui::Rect{1, 10, 80, rows};
}

OutputRect InsideOf(const tui::Rect& window) {
  return OutputRect{window.left + 1, window.top + 1, window.right - 1, window.bottom - 1};
}

std::string& Captured() {
  static std::string output;
  return output;
}

void Capture(std::string_view bytes) {
  std::string& output = Captured();
  output.append(bytes);
  // With 65536 bytes kept and 100 more arriving, the first 100 go and the latest 65536 stay.
  if (output.size() > kKeptArchiverOutput) output.erase(0, output.size() - kKeptArchiverOutput);
}

ArchiverRun Run(const std::vector<std::string>& arguments, const std::string& workingDirectory,
                const platform::OutputSink& sink) {
  if (arguments.empty()) return {ENOENT, 0};
  if (!workingDirectory.empty() && !platform::IsDirectory(workingDirectory)) return {ENOENT, 0};
  platform::ChildRequest request;
  request.arguments = arguments;
  request.workingDirectory = workingDirectory;
  platform::ChildResult result = platform::RunCaptured(request, sink);
  // A failed start that carries no error code still becomes ENOEXEC, because 0 in runResult means
  // that the child ran.
  if (!result.started) return {result.startError ? result.startError : ENOEXEC, 0};
  if (result.signal != 0) return {0, kSignalReturnBase + result.signal};
  return {0, result.exitCode};
}

// Draws the child's output as it comes; a resize of the terminal meanwhile is taken
// before each piece is drawn.
ArchiverRun RunDrawn(const std::vector<std::string>& arguments, RunnerDrawing& drawing,
                     const std::string& workingDirectory) {
  return Run(arguments, workingDirectory, [&](platform::OutputStream, std::string_view bytes) {
    tui::PollTerminalSize();
    drawing.Draw(bytes);
    tui::Refresh();
  });
}

}  // namespace

const std::string& CapturedArchiverOutput() {
  return Captured();
}

void ForgetArchiverOutput() {
  Captured().clear();
}

ArchiverRun ExecInWindow(const std::vector<std::string>& arguments, OutputRect rect, uint8_t attr,
                         const std::string& workingDirectory) {
  if (!rect.IsValid()) return {kInvalidRectangle, 0};
  RunnerDrawing drawing(tui::Screen(), rect, attr);
  return RunDrawn(arguments, drawing, workingDirectory);
}

ArchiverRun RunArchiver(std::string_view title, const std::vector<std::string>& arguments,
                        const std::string& workingDirectory) {
  if (screen::LineOutput()) {
    return Run(arguments, workingDirectory,
               [](platform::OutputStream, std::string_view bytes) { Capture(bytes); });
  }
  const tui::CellScreen saved = tui::Screen();
  tui::WindowStyle style;
  style.textAttr = screen::ColorOf(screen::color::kZipText);
  style.frameAttr = screen::ColorOf(screen::color::kZipBorder);
  style.titleAttr = screen::ColorOf(screen::color::kZipTitle);
  style.title = std::string(title);
  ArchiverRun run;
  {
    tui::Window window(ArchiverWindowFor(screen::ScreenRows), style);
    screen::ShowWindow(window);
    RunnerDrawing drawing(tui::Screen(), InsideOf(window.Outer()), style.textAttr);
    // The drawing holds its own rectangle, so a relaid window must hand it the new inside, or the
    // output would go on in the old one.
    window.SetRelayout(&ArchiverWindowFor,
                       [&window, &drawing] { drawing.SetRect(InsideOf(window.Outer())); });
    run = RunDrawn(arguments, drawing, workingDirectory);
    screen::CloseTopWindow();
  }
  // The window put back what it covered; the copy also brings back the cursor and
  // anything the child's output may have reached outside the window.
  if (saved.Columns() == tui::Screen().Columns() && saved.Rows() == tui::Screen().Rows()) {
    // After a resize during the run the copy has the wrong dimensions and is dropped.
    tui::Screen() = saved;
  }
  tui::Refresh();
  return run;
}

}  // namespace zr::door
