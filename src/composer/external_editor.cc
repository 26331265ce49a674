// The external editor key.
#include "composer/external_editor.h"

#include <sstream>

#include "composer/exit_checks.h"
#include "platform/environment.h"
#include "platform/file.h"
#include "platform/process.h"
#include "platform/temporary_file.h"
#include "screen/terminal_handover.h"
#include "screen/windows.h"
#include "tui/utf8_text.h"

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

// The edited file as memo text; std::nullopt (told) when it cannot be used.
std::optional<std::vector<uint8_t>> ReadEditedText(const std::string& path, bool keepLastBreak) {
  std::vector<uint8_t> bytes;
  if (platform::ReadWholeFile(path, bytes) != 0) {
    screen::ShowStatus("Error reading block file");
    return std::nullopt;
  }
  std::optional<std::vector<uint8_t>> text = tui::Utf8ToMemoText(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (!text) {
    screen::ShowStatus("Edited text is not UTF-8 - Message Text Unchanged.");
    return std::nullopt;
  }
  // Editors end the file with a line break; the text keeps the ending it had.
  if (!keepLastBreak && EndsWithLineBreak(*text)) text->resize(text->size() - 2);
  return text;
}

}  // namespace

std::vector<std::string> ExternalEditorCommand() {
  for (const char* name : {"VISUAL", "EDITOR"}) {
    const std::optional<std::string> value = platform::GetEnvironmentValue(name);
    if (!value) continue;
    std::vector<std::string> command = SplitAtBlanks(*value);
    if (!command.empty()) return command;
  }
  return {};
}

void EditWithExternalEditor(tui::MemoView& editor, uint16_t lineLimit) {
  const std::vector<std::string> command = ExternalEditorCommand();
  if (command.empty()) {
    screen::ShowStatus("Set VISUAL or EDITOR to Name Your Editor!");
    return;
  }
  std::string path;
  if (platform::CreateTemporaryFile("zephyrin-", ".txt", path) != 0) {
    screen::ShowStatus("Unable to Create Temporary File!");
    return;
  }
  const std::vector<uint8_t> before = editor.TextBytes();
  const std::string utf8 = tui::MemoTextToUtf8(before);
  std::optional<std::vector<uint8_t>> after;
  if (platform::WriteWholeFile(path, std::vector<uint8_t>(utf8.begin(), utf8.end())) != 0) {
    screen::ShowStatus("Unable to Create Temporary File!");
  } else if (RunEditor(command, path)) {
    after = ReadEditedText(path, EndsWithLineBreak(before));
  }
  platform::RemoveFile(path);
  if (!after || *after == before) return;
  if (!editor.ReplaceText(*after)) return;  // too long: "Edit buffer is full", text kept
  if (const auto failure = ExitCheckFailure(editor, lineLimit)) screen::ShowStatus(*failure);
}

}  // namespace zr::composer
