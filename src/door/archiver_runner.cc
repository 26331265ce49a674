/*
 * Runs an outside archiver and passes on its output while it works. RunArchiver chooses between
 * standard error and a window; the window path goes through ExecInWindow, which draws each piece
 * of output as it arrives. Both paths end in Run, so a result means the same in either mode.
 */
#include "door/archiver_runner.h"

#include <cerrno>
#include <cstdio>

#include "platform/directory.h"
#include "platform/process.h"
#include "screen/colors.h"
#include "screen/windows.h"
#include "tui/ui.h"
#include "tui/window.h"

namespace zr::door {

namespace {

// The window below less its one-cell frame: 78 columns by 14 rows. The two rectangles have to
// change together.
constexpr OutputRect kArchiverInside{2, 11, 79, 24};
constexpr tui::Rect kArchiverWindow{1, 10, 80, 25};
// Exit codes stay below 256, so the two kinds of ending cannot be confused: exit code 9 gives 9,
// signal 9 gives 265.
constexpr int kSignalReturnBase = 256;

ArchiverRun Run(const std::vector<std::string>& arguments, const std::string& workingDirectory,
                const platform::OutputSink& sink) {
  if (arguments.empty()) return {ENOENT, 0};
  if (!workingDirectory.empty() && !platform::IsDirectory(workingDirectory)) return {ENOENT, 0};
  platform::ChildRequest request;
  request.arguments = arguments;
  request.workingDirectory = workingDirectory;
  platform::ChildResult result = platform::RunCaptured(request, sink);
  // A failed start without an error number becomes ENOEXEC, since a runResult of 0 would read as a
  // child that ran.
  if (!result.started) return {result.startError ? result.startError : ENOEXEC, 0};
  if (result.signal != 0) return {0, kSignalReturnBase + result.signal};
  return {0, result.exitCode};
}

}  // namespace

ArchiverRun ExecInWindow(const std::vector<std::string>& arguments, OutputRect rect, uint8_t attr,
                         const std::string& workingDirectory) {
  if (!rect.IsValid()) return {kInvalidRectangle, 0};
  RunnerDrawing drawing(tui::Screen(), rect, attr);
  // The stream is ignored: standard output and standard error share the rectangle in order of
  // arrival.
  return Run(arguments, workingDirectory, [&](platform::OutputStream, std::string_view bytes) {
    drawing.Draw(bytes);
    tui::Refresh();
  });
}

ArchiverRun RunArchiver(std::string_view title, const std::vector<std::string>& arguments,
                        const std::string& workingDirectory) {
  if (screen::LineOutput()) {
    return Run(arguments, workingDirectory, [](platform::OutputStream, std::string_view bytes) {
      std::fwrite(bytes.data(), 1, bytes.size(), stderr);
    });
  }
  // Copied before the window opens, so it holds the screen as the user left it.
  const tui::CellScreen saved = tui::Screen();
  tui::WindowStyle style;
  style.textAttr = screen::ColorOf(screen::color::kZipText);
  style.frameAttr = screen::ColorOf(screen::color::kZipBorder);
  style.titleAttr = screen::ColorOf(screen::color::kZipTitle);
  style.title = std::string(title);
  ArchiverRun run;
  {
    tui::Window window(kArchiverWindow, style);
    screen::ShowWindow(window);
    run = ExecInWindow(arguments, kArchiverInside, style.textAttr, workingDirectory);
    screen::CloseTopWindow();
  }
  // The window put back what it covered; the copy also brings back the cursor and
  // anything the child's output may have reached outside the window.
  if (saved.Columns() == tui::Screen().Columns() && saved.Rows() == tui::Screen().Rows()) {
    // Skipped when the grid changed size during the run, as the copy would bring back the old
    // dimensions.
    tui::Screen() = saved;
  }
  tui::Refresh();
  return run;
}

}  // namespace zr::door
