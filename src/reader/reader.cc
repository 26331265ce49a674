// ReadMail: the reader's windows, key bindings and command loop over the levels.
#include "reader/reader.h"

#include "base/message_base.h"
#include "reader/quick_scan.h"
#include "reader/reader_keys.h"
#include "reader/reader_menu.h"
#include "reader/save_print.h"
#include "reader/scans.h"
#include "reader/text_search.h"
#include "reader/thread_window.h"
#include "screen/colors.h"
#include "screen/editor_keys.h"
#include "screen/program_values.h"
#include "screen/windows.h"
#include "settings/reader_config.h"
#include "tui/key_table.h"
#include "tui/memo_key_source.h"
#include "tui/ui.h"

namespace zr::reader {

namespace {

std::unique_ptr<tui::Window> OpenTextWindow(ReaderState& state) {
  using namespace screen::color;
  tui::WindowStyle style;
  style.framed = false;
  style.textAttr = screen::ColorOf(kReadText);
  style.frameAttr = screen::ColorOf(kReadBorder);
  style.titleAttr = screen::ColorOf(kReadTitle);
  auto window = std::make_unique<tui::Window>(
      tui::Rect{1, 10, 79, static_cast<int>(screen::ScreenRows) - 1}, style);
  // The text takes every row above the status line, whatever the screen's rows.
  window->SetRelayout(
      [&state](int rows) {
        return tui::Rect{1, state.headerHidden ? 1 : 10, 79, rows - 1};
      },
      [&state] { FollowTextWindow(state); });
  window->Open();
  return window;
}

void RunHook(const std::function<void(ReaderState&)>& hook, ReaderState& state) {
  if (hook) hook(state);
}

// Waits for the viewer's next command; the menu keys show the reader's command menu.
ReaderCommand WaitForCommand(ReaderState& state) {
  if (!state.viewer) return ReaderCommand::kLeave;  // no text window to read in
  tui::ProgramMemoKeys keys;
  screen::InViewerFlag = true;
  const tui::MemoCommand code = state.viewer->Edit(keys, tui::Screen());
  screen::InViewerFlag = false;
  const ReaderCommand command = CommandOfViewerCode(code);
  if (command != ReaderCommand::kMenu) return command;
  const tui::MenuResult chosen = ReaderMenu().Choose();
  // The menu goes before the command runs: left on the screen it would cover what the
  // command draws, and taking it off later would put back the header it covered.
  ReaderMenu().Erase();
  if (chosen.command != tui::MenuCommand::kChosen) return ReaderCommand::kNone;
  return CommandOfMenuCode(chosen.code);
}

// Carries out one command; true when it is a Leave that ends the current level.
bool CarryOut(ReaderState& state, ReaderCommand command) {
  ReaderHooks& hooks = TheReaderHooks();
  switch (command) {
    case ReaderCommand::kNext:
      NextMessage(state);
      break;
    case ReaderCommand::kPrev:
      PreviousMessage(state);
      break;
    case ReaderCommand::kReply:
      RunHook(hooks.reply, state);
      break;
    case ReaderCommand::kEnter:
      RunHook(hooks.enter, state);
      break;
    case ReaderCommand::kTagLines:
      RunHook(hooks.tagLines, state);
      break;
    case ReaderCommand::kQuickScan:
      QuickScan(state);
      break;
    case ReaderCommand::kFind:
      FindCommand(state);
      break;
    case ReaderCommand::kClear:
      ClearExampleCommand(state);
      break;
    case ReaderCommand::kUnread:
      UnreadScan(state, true);
      break;
    case ReaderCommand::kYours:
      YoursScan(state);
      break;
    case ReaderCommand::kKill:
      KillMessage(state);
      break;
    case ReaderCommand::kSave:
      SaveOrPrint(state.message);
      break;
    case ReaderCommand::kAnother:
      StartAnotherReader(state);
      break;
    case ReaderCommand::kWhat:
      PushLevel(state, nullptr);
      GoToReference(state);
      break;
    case ReaderCommand::kExit:
      ExitReaderQuickly(state);
      break;
    case ReaderCommand::kZoom:
      ToggleHeader(state);
      break;
    case ReaderCommand::kRawText:
      ToggleRawText(state);
      break;
    case ReaderCommand::kTextSearch:
      TextSearchCommand(state, true);
      break;
    case ReaderCommand::kTextSearchBack:
      TextSearchCommand(state, false);
      break;
    case ReaderCommand::kThread:
      ThreadWindow(state);
      break;
    case ReaderCommand::kNextInThread:
    case ReaderCommand::kPrevInThread:
      StepInThread(state, command == ReaderCommand::kNextInThread);
      break;
    case ReaderCommand::kBlockBegin:
      MarkReaderBlock(state, true);
      break;
    case ReaderCommand::kBlockEnd:
      MarkReaderBlock(state, false);
      break;
    case ReaderCommand::kBlockWrite:
      WriteReaderBlock(state);
      break;
    case ReaderCommand::kHideBlock:
      if (state.viewer) state.viewer->ToggleBlockHidden();
      break;
    case ReaderCommand::kLeave:
      return !state.levels.empty() || AskUpdateFlags(state);
    default:
      break;
  }
  return false;
}

// Takes the reader's keys out of the table on every way out, a fatal error included.
struct ReaderKeysInForce {
  ReaderKeysInForce() {
    screen::SaveEditorKeys();
    AddReaderKeys(tui::CurrentMemoKeys());
  }
  ~ReaderKeysInForce() { screen::RestoreEditorKeys(); }
};

}  // namespace

ReaderHooks& TheReaderHooks() {
  static ReaderHooks hooks;
  return hooks;
}

void ReadMail() {
  ReaderState state;
  base::OpenMessageBase();
  base::ClearExample(state.example);
  base::RecordRef ref = 0;
  state.found = base::FindNextMatch(true, state.example, state.message, ref);
  if (!state.found) {
    screen::ShowStatus("There is no Mail in the Reader to Read!");
    return;
  }
  state.currentRef = ref;
  state.headerWindow = OpenHeaderWindow();
  state.textWindow = OpenTextWindow(state);
  ShowMessage(state);
  ReaderKeysInForce keys;
  if (settings::Config().AutoUnreadScan) UnreadScan(state, false);
  PushLevel(state, nullptr);
  do {
    PopLevel(state);
    while (!CarryOut(state, WaitForCommand(state))) {
    }
  } while (!state.levels.empty());
  state.viewer.reset();
  state.textWindow->Close();
  state.headerWindow->Close();
}

}  // namespace zr::reader
