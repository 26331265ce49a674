// ComposeMessage: the editing loop, the exit checks and the storing of the message.
#include "composer/composition.h"

#include "base/full_fields.h"
#include "base/message_base.h"
#include "bbs/bbs_list.h"
#include "bbs/conference_file.h"
#include "composer/composer_commands.h"
#include "composer/composer_keys.h"
#include "composer/exit_checks.h"
#include "composer/message_coding.h"
#include "composer/start_message.h"
#include "composer/tag_line_append.h"
#include "reader/block_buffer.h"
#include "reader/header_screen.h"
#include "screen/bottom_line.h"
#include "screen/colors.h"
#include "screen/editor_error.h"
#include "screen/editor_keys.h"
#include "screen/entry.h"
#include "screen/program_values.h"
#include "screen/windows.h"
#include "settings/reader_config.h"
#include "tui/memo_key_source.h"
#include "tui/ui.h"

namespace zr::composer {

namespace {

constexpr int kHeaderRows = 9;

// The composer's keys are in force while it lives; the table found is back afterwards,
// on every way out.
struct ComposerKeysInForce {
  ComposerKeysInForce() {
    screen::SaveEditorKeys();
    AddComposerKeys(tui::CurrentMemoKeys());
  }
  ~ComposerKeysInForce() { screen::RestoreEditorKeys(); }
  ComposerKeysInForce(const ComposerKeysInForce&) = delete;
  ComposerKeysInForce& operator=(const ComposerKeysInForce&) = delete;
};

enum class SaveAnswer { kEditOn, kSave, kDiscard };

// "  Save Message ? " with "Y" offered; Esc goes back to editing.
SaveAnswer AskSaveMessage() {
  tui::Window& window = screen::OpenWindow(30, 9, 55, 11, "");
  screen::ShowWindow(window);
  window.WriteText("  Save Message ? ");
  bool answer = true;
  const bool answered = screen::AskYesNo(answer);
  screen::CloseTopWindow();
  if (!answered) return SaveAnswer::kEditOn;
  return answer ? SaveAnswer::kSave : SaveAnswer::kDiscard;
}

// The exit checks: a complaint keeps the user editing, nothing is lost.
SaveAnswer CheckForExit(const Composition& composition) {
  if (const auto failure = ExitCheckFailure(*composition.editor, composition.lineLimit)) {
    screen::ShowStatus(*failure);
    return SaveAnswer::kEditOn;
  }
  if (!composition.editor->Modified()) return SaveAnswer::kDiscard;
  return AskSaveMessage();
}

// Adds the message and makes it durable; false (the base has told why) when it could not
// be added or did not reach the disk. A message added by an earlier save whose flush
// failed is not added again: unchanged, only the flush is tried again; changed since, the
// earlier record is killed and the new form added.
bool StoreMessage(reader::ReaderState& state, Composition& composition) {
  screen::ShowBusy("Saving Message...");
  if (composition.addedRef != 0 && !(composition.written == composition.message)) {
    base::MessageRecord earlier = composition.added;
    earlier.Deleted = 1;
    if (base::RewriteMessage(composition.addedRef, earlier)) composition.addedRef = 0;
  }
  if (composition.addedRef == 0) {
    composition.added = StoredForm(composition);
    composition.written = composition.message;
    composition.addedRef = base::AddMessage(composition.added);
  }
  const bool durable = composition.addedRef != 0 && base::FlushMessageBase();
  screen::CloseTopWindow();
  if (!durable) return false;
  composition.addedRef = 0;
  if (!settings::Config().MoveAfterReply) return true;
  base::RecordRef ref = 0;
  state.found = base::FindNextMatch(false, state.example, state.message, ref);
  if (state.found) {
    state.currentRef = ref;
  } else {
    screen::ShowStatus("No More Messages Match Current Example!");
  }
  return true;
}

// A block marked in the composition outlives it in BlockBuffer, owned by no editor.
void ForgetBlockOwner(const Composition& composition) {
  reader::BlockBufferData& block = reader::BlockBuffer();
  if (block.owner == &composition) block.owner = nullptr;
}

// While it waits for keys the editor owns the reader's text window, so that a resize lays
// the editor out; on every way out the window goes back to the viewer.
tui::MemoCommand EditInTextWindow(reader::ReaderState& state, tui::MemoView& editor,
                                  tui::MemoKeySource& source) {
  struct Owner {
    reader::ReaderState& state;
    ~Owner() { state.editor = nullptr; }
  } owner{state};
  state.editor = &editor;
  return editor.Edit(source, tui::Screen());
}

}  // namespace

base::MessageRecord StoredForm(const Composition& composition) {
  base::MessageRecord stored = composition.message;
  CleanForSending(stored, composition.utf8);
  AppendTagLine(stored, composition.utf8);
  if (settings::Config().NewMsgsMarkedRead) stored.PersonalRead = 1;
  const base::FullValues full{stored.To, stored.From, stored.Subject, "", composition.inReplyTo};
  auto cut = [](const std::string& value, size_t width) {
    return base::CutValue(value, width, base::IsUtf8Value(value));
  };
  stored.To = cut(full.to, base::field::kToWidth);
  stored.From = cut(full.from, base::field::kFromWidth);
  stored.Subject = cut(full.subject, base::field::kSubjectWidth);
  // Only a QWK BBS reads the full values and the thread identity back out of a reply.
  if (bbs::IsQwkBbs(stored.BbsId)) base::AddFullValues(stored, full, false);
  return stored;
}

void SetUpEditor(const reader::ReaderState& state, Composition& composition) {
  using namespace screen::color;
  const settings::ReaderConfig& config = settings::Config();
  tui::MemoSettings s;
  s.area = {3, state.headerHidden ? 1 : kHeaderRows + 1, 77, screen::ScreenRows - 1};
  s.textAttr = screen::ColorOf(kEntryText);
  s.controlAttr = screen::ColorOf(kEntryText);
  s.blockAttr = screen::ColorOf(kEntryBlock);
  s.statusAttr = screen::ColorOf(kMenuHelp);
  s.insertMode = true;
  s.autoIndent = config.AutoIndent;
  s.wordWrap = true;
  s.tabWidth = 4;
  s.rightMargin = config.RightMargin;
  s.lineLimit = composition.lineLimit;
  s.bufferSize = base::kMaxTextLength;
  s.statusLine = true;
  s.rendering = {composition.utf8 ? tui::TextCoding::kUtf8 : tui::TextCoding::kCp437, false};
  composition.editor.reset();
  composition.editor.emplace(composition.message.Text, s, nullptr, tui::kEditingOn);
  composition.editor->SetErrorHandler(screen::EditorErrorHandler);
  composition.editor->SetForeignCharacterHandler(
      [&composition](char32_t ch) { return TurnUtf8ForCharacter(composition, ch); });
}

void DrawCompositionHeader(const reader::ReaderState& state, Composition& composition) {
  if (state.headerHidden || !state.headerWindow || !state.headerWindow->IsOpen()) return;
  reader::HeaderScreen(composition.message, NameLimitOf(composition.message.BbsId))->Draw();
}

void ComposeMessage(reader::ReaderState& state, std::unique_ptr<Composition> composition,
                    bool resuming) {
  ComposerKeysInForce keys;
  composition->lineLimit = bbs::FindBbsMaxLines(composition->message.BbsId);
  if (!resuming) {
    SetUpEditor(state, *composition);
  } else {
    const tui::Rect area = composition->editor->Settings().area;
    composition->editor->SetArea(
        {area.left, state.headerHidden ? 1 : kHeaderRows + 1, area.right, area.bottom});
    DrawCompositionHeader(state, *composition);
  }
  for (;;) {
    tui::ProgramMemoKeys source;
    const tui::MemoCommand code = EditInTextWindow(state, *composition->editor, source);
    const CommandOutcome outcome = CarryOutCommand(state, composition, code);
    // Suspended: the composition belongs to the reader level it was pushed with.
    if (outcome == CommandOutcome::kSuspended) break;
    if (outcome != CommandOutcome::kExit) continue;
    const SaveAnswer answer = CheckForExit(*composition);
    if (answer == SaveAnswer::kDiscard) break;
    // A message the base refused stays in the editor, so that it is not lost (it can be
    // written to a file with Ctrl-K W, or saved again).
    if (answer == SaveAnswer::kSave && StoreMessage(state, *composition)) break;
  }
  screen::BlankBottomLine();
  if (composition) ForgetBlockOwner(*composition);
}

}  // namespace zr::composer
