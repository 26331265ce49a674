// Owns Save and print: the text layout of a saved message (PrintedHeader, dates as
// "mm/dd/yyyy", times as "HH:mm te"), the appending to a Linux text file (over a closing
// byte 26 that an earlier version left, with a rule line between messages) or to the printer PRN
// through the system's print command, and the reader's Save command with its prompt. Relies on the
// screen services, the configuration and the platform's files and processes.
#pragma once

#include <string>
#include <vector>

#include "base/message_record.h"

namespace zr::reader {

std::string PrintDate(int32_t day);
std::string PrintTime(int32_t seconds);
// Lines 1 to 9 before a message, each ended by LF (the output is a Linux text file).
std::string PrintedHeader(const base::MessageRecord& message);
// What one Save writes: the separator when appending (its rule line left out for the
// printer), the header and the text up to its first byte 26, its lines ended by LF.
std::string SavedMessage(const base::MessageRecord& message, bool appending, bool printer);

bool IsPrinterName(const std::string& target);

// The print commands tried in order for PRN (default "lp", then "lpr"); a name without
// "/" is searched on PATH.
void SetPrintCommands(std::vector<std::string> commands);

enum class SaveResult { kSaved, kCannotOpen, kWriteFailed, kNoPrinter, kPrintFailed };
// Appends the message to the file `target`, or prints it for PRN.
SaveResult WriteMessageTo(const base::MessageRecord& message, const std::string& target);

// Alt-S: asks for the target (offering ReaderConfig.SaveTarget), saves the configuration
// and writes the message; failures are shown in the status window.
void SaveOrPrint(const base::MessageRecord& message);

}  // namespace zr::reader
