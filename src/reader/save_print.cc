// Save and print.
#include "reader/save_print.h"

#include <algorithm>
#include <cstdio>

#include "base/day_number.h"
#include "base/full_fields.h"
#include "base/keys.h"
#include "fields/text.h"
#include "platform/file.h"
#include "platform/process.h"
#include "platform/user_text.h"
#include "screen/entry.h"
#include "screen/windows.h"
#include "settings/config_file.h"
#include "settings/reader_config.h"
#include "tui/cp437.h"
#include "tui/text_coding.h"
#include "tui/unicode_text.h"

namespace zr::reader {

namespace {

constexpr size_t kTailBytes = 128;

// Returns the list itself, not a copy: SetPrintCommands assigns through this reference and Print
// reads it.
std::vector<std::string>& PrintCommands() {
  static std::vector<std::string> commands = {"lp", "lpr"};
  return commands;
}

// A header field as the user's file holds it: UTF-8 (a code page 437 field converted),
// padded with blanks to `width` characters.
std::string Pad(const std::string& text, size_t width) {
  // A value cut off inside a multi-byte character would fail the UTF-8 test because of its last
  // bytes alone, so the test is made without them. Text that still fails is converted whole from
  // code page 437.
  const std::string utf8 = tui::IsUtf8Text(tui::WithoutCutSequence(text))
                               ? std::string(tui::WithoutCutSequence(text))
                               : tui::Cp437ToUtf8(text);
  // Counts the bytes that are not UTF-8 continuation bytes (binary 10xxxxxx), which gives
  // characters: "é" is the two bytes C3 A9 and counts as one.
  const size_t characters = static_cast<size_t>(std::count_if(
      utf8.begin(), utf8.end(), [](char c) { return (static_cast<uint8_t>(c) & 0xC0) != 0x80; }));
  // A longer value is returned whole, never cut; the comparison also keeps the unsigned
  // subtraction from wrapping.
  return characters >= width ? utf8 : utf8 + std::string(width - characters, ' ');
}

// The output is a Linux text file: lines end in LF.
std::string Line(const std::string& text) {
  return text + "\n";
}

// A value other than 0 or 1 leaves the flag blank.
std::string EchoText(uint8_t echo) {
  if (echo == 1) return "   Echo Flag : Y";
  if (echo == 0) return "   Echo Flag : N";
  return "   Echo Flag :  ";
}

// Where appending starts: at the first byte 26 of the file's last 128 bytes (a file saved
// to by an earlier version closes with one), else at its end. -1 when the file cannot be
// read.
int64_t AppendPosition(platform::File& file) {
  int64_t size = 0;
  if (file.Size(size) != 0) return -1;
  // A file of 1000 bytes is read from 872; one shorter than the tail is read from 0.
  const int64_t from = std::max<int64_t>(0, size - static_cast<int64_t>(kTailBytes));
  std::vector<uint8_t> tail(static_cast<size_t>(size - from));
  size_t got = 0;
  if (file.ReadAt(from, tail.data(), tail.size(), got) != 0) return -1;
  // Searches just the bytes that were read. With none found, the end of those bytes is the answer:
  // 872 + 128 = 1000, the file's end. A closing byte 26 in the last place gives 999 instead.
  const auto eof = std::find(tail.begin(), tail.begin() + static_cast<long>(got), base::kEndOfText);
  return from + (eof - tail.begin());
}

SaveResult AppendToFile(const base::MessageRecord& message, const std::string& target) {
  platform::File file;
  bool appending = platform::File::Open(target, platform::OpenMode::ReadWrite, file) == 0;
  int64_t start = 0;
  if (appending) {
    start = AppendPosition(file);
    // Truncating drops the byte 26 and whatever follows it. The seek is needed as well, because
    // truncating does not move the write position.
    if (start < 0 || file.Truncate(start) != 0 || file.Seek(start) != 0) {
      return SaveResult::kWriteFailed;
    }
  } else if (platform::File::Open(target, platform::OpenMode::Create, file) != 0) {
    return SaveResult::kCannotOpen;
  }
  // An existing file gets the separator even when it is empty, as only the successful open is
  // considered.
  const std::string bytes = SavedMessage(message, appending, false);
  const int written = file.Write(bytes.data(), bytes.size());
  // Closed before the result is judged, because a write error may show up only on closing.
  const int closed = file.Close();
  return written == 0 && closed == 0 ? SaveResult::kSaved : SaveResult::kWriteFailed;
}

// The first command found on PATH decides the result. If it fails, the next one is not tried, so
// the message is not sent twice.
SaveResult Print(const base::MessageRecord& message) {
  for (const std::string& command : PrintCommands()) {
    const std::string program = platform::FindProgramOnPath(command);
    if (program.empty()) continue;
    platform::ChildRequest request;
    request.arguments = {program};
    request.feedInput = true;
    // Passing true for appending gives each printout two blank lines at the top, without the rule.
    request.input = SavedMessage(message, true, true);
    const platform::ChildResult result = platform::RunCaptured(request, nullptr);
    return result.Succeeded() ? SaveResult::kSaved : SaveResult::kPrintFailed;
  }
  return SaveResult::kNoPrinter;
}

void ReportFailure(SaveResult result, const std::string& target) {
  switch (result) {
    case SaveResult::kCannotOpen:
      screen::ShowStatus("Unable to open " + target);
      break;
    case SaveResult::kWriteFailed:
      screen::ShowStatus("Error writing to " + target);
      break;
    case SaveResult::kNoPrinter:
      screen::ShowStatus("No print command (lp or lpr) found");
      break;
    case SaveResult::kPrintFailed:
      screen::ShowStatus("The print command failed");
      break;
    case SaveResult::kSaved:
      break;
  }
}

}  // namespace

std::string PrintDate(int32_t day) {
  base::CivilDate date;
  // The blank date is ten characters wide, like a real one, so the columns after it keep their
  // places.
  if (!base::DateOfDay(day, date)) return "  /  /    ";
  char text[16];
  std::snprintf(text, sizeof text, "%02u/%02u/%04d", date.month, date.day, date.year);
  return text;
}

std::string PrintTime(int32_t seconds) {
  // The second remainder brings negative values into the day: -60 becomes 86340, which prints as
  // "11:59 pm".
  const int32_t t =
      ((seconds % base::kSecondsPerDay) + base::kSecondsPerDay) % base::kSecondsPerDay;
  const int hours = t / 3600;
  const int minutes = t / 60 % 60;
  // Hours 0 and 12 both show as 12, told apart by am and pm; hour 13 shows as 1.
  const int clockHour = hours % 12 == 0 ? 12 : hours % 12;
  char text[16];
  std::snprintf(text, sizeof text, "%2d:%02d %s", clockHour, minutes, hours < 12 ? "am" : "pm");
  return text;
}

std::string PrintedHeader(const base::MessageRecord& m) {
  // The full To, From and Subject: a value longer than its 30 columns pushes the rest of
  // its line to the right.
  const base::FullValues full = base::FullValuesOf(m);
  std::string out;
  out += Line("");
  out += Line(" BBS: " + Pad(m.BbsId, 16) + " Conference : " + Pad(m.Conference, 15) +
              " Imported: " + PrintDate(m.ImportDate));
  out += Line("");
  out += Line("   To: " + Pad(full.to, 30) + "    Number: " + Pad(m.Number, 10) +
              " Date: " + PrintDate(m.Date));
  out += Line(" From: " + Pad(full.from, 30) + " Reference: " + Pad(m.Reference, 10) +
              " Time: " + PrintTime(m.Time));
  // Any nonzero Security prints as PRIVATE, whereas ReadFlag and PersonalRead print Y only for
  // exactly 1.
  out += Line(" Subj: " + Pad(full.subject, 30) +
              "  Security: " + (m.Security == 0 ? "PUBLIC     Read: " : "PRIVATE    Read: ") +
              (m.ReadFlag == 1 ? "Y" : "N"));
  out += Line(EchoText(m.EchoFlag) + std::string(35, ' ') +
              (m.PersonalRead == 1 ? "Personal Read: Y" : "Personal Read: N"));
  out += Line("");
  out += Line("");
  return out;
}

// A message that starts a new file has no separator, so its header comes first.
std::string SavedMessage(const base::MessageRecord& message, bool appending, bool printer) {
  std::string out;
  if (appending) {
    out += Line("");
    if (!printer) out += Line(std::string(76, '-'));
    out += Line("");
  }
  out += PrintedHeader(message);
  const std::vector<uint8_t> text = tui::UserTextFile(base::MessageBody(message));
  out.append(text.begin(), text.end());
  return out;
}

// Blanks around the name and its case do not matter: " prn " is the printer, but "prn.txt" is a
// file.
bool IsPrinterName(const std::string& target) {
  return fields::UpperCase(fields::TrimBlanks(target)) == "PRN";
}

// Replaces the whole list; after an empty one, Print returns kNoPrinter.
void SetPrintCommands(std::vector<std::string> commands) {
  PrintCommands() = std::move(commands);
}

SaveResult WriteMessageTo(const base::MessageRecord& message, const std::string& target) {
  return IsPrinterName(target) ? Print(message) : AppendToFile(message, target);
}

void SaveOrPrint(const base::MessageRecord& message) {
  tui::Window& window = screen::OpenWindow(10, 12, 70, 14, "");
  screen::ShowWindow(window);
  window.WriteText("  File Name to write To : ");
  std::string target = settings::Config().SaveTarget;
  // File names keep the case typed: on this system "saved.txt" and "SAVED.TXT" are two
  // files, and a lower-case directory could not be named at all if letters were forced up.
  const bool entered = screen::EnterFileName(30, target, false, false, true);
  // Closed before the answer is looked at, so that a cancelled prompt leaves no window behind.
  screen::CloseTopWindow();
  if (!entered) return;
  screen::ShowBusy("Printing/Saving Message");
  // Stored before the write is tried, so the next prompt offers this name even if the write fails.
  settings::Config().SaveTarget = target;
  settings::SaveConfig();
  const SaveResult result = WriteMessageTo(message, target);
  // Takes down the busy window, which must go before ReportFailure puts up its status text.
  screen::CloseTopWindow();
  ReportFailure(result, target);
}

}  // namespace zr::reader
