// The external editor key.
#include "composer/external_editor.h"

#include <sstream>

#include "composer/exit_checks.h"
#include "composer/message_coding.h"
#include "platform/environment.h"
#include "platform/file.h"
#include "platform/process.h"
#include "platform/temporary_file.h"
#include "screen/terminal_handover.h"
#include "screen/windows.h"
#include "tui/text_coding.h"

namespace zr::composer {

namespace {

std::vector<std::string> SplitAtBlanks(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

bool EndsWithLineBreak(const std::vector<uint8_t>& text) {
  return !text.empty() && text.back() == 10;
}

// Runs the editor over `path` with the terminal given back; true when it ended well.
bool RunEditor(std::vector<std::string> command, const std::string& path) {
  const std::string program = platform::FindProgramOnPath(command[0]);
  if (program.empty()) {
    screen::ShowStatus("Editor " + command[0] + " not found!");
    return false;
  }
  command[0] = program;
  command.push_back(path);
  platform::ChildResult result;
  // The terminal belongs to the editor while it runs, and comes back on every way out.
  screen::WithTerminalGivenBack([&] { result = platform::RunAttached({command, "", false, ""}); });
  if (!result.Succeeded()) {
    screen::ShowStatus("Editor failed - Message Text Unchanged.");
    return false;
  }
  return true;
}

// The edited file as memo text in the editor's encoding; std::nullopt (told) when it
// cannot be read. `lost` counts the characters that could not be kept.
std::optional<std::vector<uint8_t>> ReadEditedText(tui::MemoView& editor, const std::string& path,
                                                   bool keepLastBreak, size_t& lost) {
  std::vector<uint8_t> bytes;
  if (platform::ReadWholeFile(path, bytes) != 0) {
    screen::ShowStatus("Error reading block file");
    return std::nullopt;
  }
  std::vector<uint8_t> text = editor.UserTextIn(bytes, lost);
  // The file was given a final line end; the text keeps the ending it had.
  if (!keepLastBreak && EndsWithLineBreak(text)) text.resize(text.size() - 2);
  return text;
}

// The text as the user's file: UTF-8, LF lines, a final line end (an empty text too).
std::vector<uint8_t> FileText(const tui::MemoView& editor, const std::vector<uint8_t>& text) {
  std::vector<uint8_t> file = tui::UserTextFile(editor.Utf8() ? text : tui::Cp437TextToUtf8(text));
  if (file.empty()) file.push_back('\n');
  return file;
}

}  // namespace

std::vector<std::string> ExternalEditorCommand() {
  for (const char* name : {"VISUAL", "EDITOR"}) {
    const std::optional<std::string> value = platform::GetEnvironmentValue(name);
    if (!value) continue;
    std::vector<std::string> command = SplitAtBlanks(*value);
    if (!command.empty()) return command;
  }
  // Debian's choice of editor for the system, else the one every system has.
  if (!platform::FindProgramOnPath("editor").empty()) return {"editor"};
  return {"vi"};
}

void EditWithExternalEditor(tui::MemoView& editor, uint16_t lineLimit) {
  const std::vector<std::string> command = ExternalEditorCommand();
  std::string path;
  if (platform::CreateTemporaryFile("zephyrin-", ".txt", path) != 0) {
    screen::ShowStatus("Unable to Create Temporary File!");
    return;
  }
  const std::vector<uint8_t> before = editor.TextBytes();
  std::optional<std::vector<uint8_t>> after;
  size_t lost = 0;
  if (platform::WriteWholeFile(path, FileText(editor, before)) != 0) {
    screen::ShowStatus("Unable to Create Temporary File!");
  } else if (RunEditor(command, path)) {
    after = ReadEditedText(editor, path, EndsWithLineBreak(before), lost);
  }
  platform::RemoveFile(path);
  if (!after || (*after == before && editor.TextBytes() == before)) return;
  if (!editor.ReplaceText(*after)) return;  // too long: "Edit buffer is full", text kept
  TellLostCharacters(lost);
  if (const auto failure = ExitCheckFailure(editor, lineLimit)) screen::ShowStatus(*failure);
}

}  // namespace zr::composer
