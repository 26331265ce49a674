// Owns running the outside archivers: the child is started directly from an argument
// vector (never through a shell) with its standard output and error drawn byte by byte
// into a framed window over the lower part of the screen (runner_drawing.h), and the
// screen and cursor put back afterwards. Relies on platform/process.h and the screen
// services' windows and colours.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "door/runner_drawing.h"

namespace zr::door {

// The rectangle is not valid (right < left, bottom < top, or a 0 coordinate): nothing run.
constexpr int kInvalidRectangle = 99;

struct ArchiverRun {
  // 0: the child was started and has ended; kInvalidRectangle; otherwise the errno of the
  // failed start (ENOENT for a wrong archiver path, EACCES, ENOEXEC, ...).
  int runResult = 0;
  // Meaningful when runResult is 0: the exit code in the low byte; a child ended by a
  // signal gives 256 + the signal's number. Anything but 0 is a failure.
  int returnCode = 0;
};

// Runs `arguments` (arguments[0] the program file itself) in the rectangle with `attr`,
// drawing everything the child writes to its standard output and standard error. The
// child starts in `workingDirectory` ("" = the program's current one); the program's own
// current directory never changes. A working directory that is not a directory gives
// ENOENT without running anything.
ArchiverRun ExecInWindow(const std::vector<std::string>& arguments, OutputRect rect, uint8_t attr,
                         const std::string& workingDirectory = "");

// The archiver window: saves the screen and cursor, opens a framed window from column 1,
// row 10 to column 80 on the screen's last row (25 on a 25-row screen) titled `title` in
// the PKZIP/UNZIP window colours, runs the child into its inside (columns 2 to 79, rows 11
// to the row above the frame), closes the window and puts the screen and cursor back. The
// window follows a resize of the terminal while the child runs. Without a screen (line
// output mode) the child's output is kept instead (CapturedArchiverOutput), never written
// as it comes: a run that works stays quiet.
ArchiverRun RunArchiver(std::string_view title, const std::vector<std::string>& arguments,
                        const std::string& workingDirectory = "");

// What the archivers wrote in line output mode since the last ForgetArchiverOutput, as
// raw bytes (the last kKeptArchiverOutput of them): shown only when the operation fails,
// and then only made visible (fields::VisibleText).
constexpr size_t kKeptArchiverOutput = 64 * 1024;
const std::string& CapturedArchiverOutput();
void ForgetArchiverOutput();

}  // namespace zr::door
