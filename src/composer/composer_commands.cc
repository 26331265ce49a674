// The composer's commands.
#include "composer/composer_commands.h"

#include "base/search_example.h"
#include "bbs/bbs_list.h"
#include "composer/composer_blocks.h"
#include "composer/composer_keys.h"
#include "composer/editor_menu.h"
#include "composer/external_editor.h"
#include "composer/message_coding.h"
#include "composer/start_message.h"
#include "reader/header_screen.h"
#include "reader/reader.h"
#include "reader/scans.h"
#include "settings/tag_line_editor.h"
#include "tui/key_reader.h"

namespace zr::composer {

namespace {

// A composition waiting on a reader level; leaving that level resumes it.
class SuspendedMessage : public reader::SuspendedComposition {
 public:
  explicit SuspendedMessage(std::unique_ptr<Composition> composition)
      : composition_(std::move(composition)) {}
  void Resume(reader::ReaderState& state) override {
    ComposeMessage(state, std::move(composition_), true);
  }

 private:
  std::unique_ptr<Composition> composition_;
};

void Suspend(reader::ReaderState& state, std::unique_ptr<Composition>& composition) {
  reader::PushLevel(state, std::make_unique<SuspendedMessage>(std::move(composition)));
}

// The editor is set up afresh in the new layout (cursor at the start, no block), but a
// text already changed stays changed, so that Esc still offers to save it.
void Zoom(reader::ReaderState& state, Composition& composition) {
  if (!reader::SetHeaderHidden(state, !state.headerHidden)) return;
  DrawCompositionHeader(state, composition);
  const bool modified = composition.editor->Modified();
  SetUpEditor(state, composition);
  if (modified) composition.editor->MarkModified();
}

// The editor menu's entry as the code its key would have given; 0 for none.
tui::MemoCommand CodeOfMenuChoice() {
  const tui::MenuResult chosen = EditorMenu().Choose();
  // Off the screen before the command runs, as the reader's menu: left shown it would
  // cover what the command draws and put back stale cells when taken off later.
  EditorMenu().Erase();
  if (chosen.command != tui::MenuCommand::kChosen) return 0;
  namespace cc = composer_code;
  switch (chosen.code) {
    case kEditorExitSave:
      return tui::memo::kExit;
    case kEditorWhat:
      return cc::kWhat;
    case kEditorAnother:
      return cc::kAnother;
    case kEditorQuote:
      return cc::kQuote;
    case kEditorBeginBlock:
      return cc::kBlockBegin;
    case kEditorBlockEnd:
      return cc::kBlockEnd;
    case kEditorReadBlock:
      return cc::kReadBlock;
    case kEditorDeleteBlock:
      return cc::kDeleteBlock;
    case kEditorCopyBlock:
      return cc::kCopyBlock;
    case kEditorMoveBlock:
      return cc::kMoveBlock;
    case kEditorWriteBlock:
      return cc::kWriteBlock;
    case kEditorExternalEdit:
      return cc::kExternalEditor;
    case kEditorParaReformat:
      tui::PushKey(tui::CtrlKey('B'));  // the editor reformats on its next call
      return 0;
    case kEditorGlobalReformat:
      tui::PushKey(tui::AltKey('R'));  // in the composer that key edits the header
      return 0;
    default:
      return 0;
  }
}

}  // namespace

bool EditMessageHeader(const reader::ReaderState& state, Composition& composition, int field) {
  std::unique_ptr<tui::Window> own;
  if (state.headerHidden) own = reader::OpenHeaderWindow();
  base::MessageRecord& message = composition.message;
  reader::HeaderCoding coding;
  coding.utf8 = composition.utf8;
  coding.turnUtf8 = [&composition](char32_t ch) { return TurnUtf8ForCharacter(composition, ch); };
  const bool accepted =
      reader::HeaderScreen(message, NameLimitOf(message.BbsId), coding)->Edit(field) ==
      tui::EntryResult::kAccepted;
  if (own) own->Close();
  return accepted;
}

CommandOutcome CarryOutCommand(reader::ReaderState& state,
                               std::unique_ptr<Composition>& composition, tui::MemoCommand code) {
  namespace cc = composer_code;
  Composition& c = *composition;
  switch (code) {
    case cc::kTagLines:
      settings::EditTagLines();
      break;
    case cc::kZoom:
      Zoom(state, c);
      break;
    case cc::kEditHeader:
      EditMessageHeader(state, c, reader::header_field::kTo);
      c.lineLimit = bbs::FindBbsMaxLines(c.message.BbsId);
      break;
    case cc::kWhat: {
      const base::MessageRecord written = c.message;
      Suspend(state, composition);
      reader::GoToReference(state, written);
      return CommandOutcome::kSuspended;
    }
    case cc::kAnother:
      Suspend(state, composition);
      base::ClearExample(state.example);
      return CommandOutcome::kSuspended;
    case tui::memo::kExit:
      return CommandOutcome::kExit;
    case cc::kMenu:
    case cc::kMenuMouse:
      if (const tui::MemoCommand chosen = CodeOfMenuChoice()) {
        return CarryOutCommand(state, composition, chosen);
      }
      break;
    case cc::kExternalEditor:
      EditWithExternalEditor(*c.editor, c.lineLimit);
      break;
    default:
      CarryOutBlockCommand(state, c, code);
      break;
  }
  return CommandOutcome::kContinue;
}

}  // namespace zr::composer
