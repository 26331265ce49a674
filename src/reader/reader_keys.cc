// The reader's key bindings and command translation.
#include "reader/reader_keys.h"

#include "reader/reader_menu.h"
#include "screen/editor_keys.h"

namespace zr::reader {

namespace {

// Each row of the bindings in AddReaderKeys names one of these three texts as its fatal text. The
// block keys use kKeysText, the tag line and zoom keys kLowerCommandText, and the other rows this
// one.
constexpr const char* kCommandText = "Unable to Add Command to MEMO Table!";
constexpr const char* kLowerCommandText = "unable to add Command to MEMO Table!";
constexpr const char* kKeysText = "unable to add keys to memo table!";

// Several codes may lead to one command, so the table runs from code to command and cannot be read
// backwards for a unique code.
struct CodeCommand {
  tui::MemoCommand code;
  ReaderCommand command;
};

// CommandOfViewerCode searches this table from the top. A code that is bound to a key but has no
// row here comes out as kNone, so a new binding needs a row in both places. The memo's own exit
// code becomes kLeave, while reader_code::kExit (47) becomes kExit; the two must stay apart. Codes
// 57 and 58, the F1 key and the mouse, both end as kMenu.
constexpr CodeCommand kViewerCodes[] = {
    {tui::memo::kExit, ReaderCommand::kLeave},
    {reader_code::kNext, ReaderCommand::kNext},
    {reader_code::kPrev, ReaderCommand::kPrev},
    {reader_code::kReply, ReaderCommand::kReply},
    {reader_code::kEnter, ReaderCommand::kEnter},
    {reader_code::kQuickScan, ReaderCommand::kQuickScan},
    {reader_code::kFind, ReaderCommand::kFind},
    {reader_code::kClear, ReaderCommand::kClear},
    {reader_code::kUnread, ReaderCommand::kUnread},
    {reader_code::kYours, ReaderCommand::kYours},
    {reader_code::kKill, ReaderCommand::kKill},
    {reader_code::kSave, ReaderCommand::kSave},
    {reader_code::kAnother, ReaderCommand::kAnother},
    {reader_code::kWhat, ReaderCommand::kWhat},
    {reader_code::kExit, ReaderCommand::kExit},
    {reader_code::kBlockBegin, ReaderCommand::kBlockBegin},
    {reader_code::kBlockEnd, ReaderCommand::kBlockEnd},
    {reader_code::kBlockWrite, ReaderCommand::kBlockWrite},
    {reader_code::kHideBlock, ReaderCommand::kHideBlock},
    {reader_code::kTagLines, ReaderCommand::kTagLines},
    {reader_code::kZoom, ReaderCommand::kZoom},
    {reader_code::kRawText, ReaderCommand::kRawText},
    {reader_code::kTextSearch, ReaderCommand::kTextSearch},
    {reader_code::kTextSearchBack, ReaderCommand::kTextSearchBack},
    {reader_code::kThread, ReaderCommand::kThread},
    {reader_code::kNextInThread, ReaderCommand::kNextInThread},
    {reader_code::kPrevInThread, ReaderCommand::kPrevInThread},
    {reader_code::kMenu, ReaderCommand::kMenu},
    {reader_code::kMenuMouse, ReaderCommand::kMenu},
};

// Kept apart from CodeCommand because the two numberings are unrelated: "next" is 35 as a viewer
// code and 2 as a menu code.
struct MenuCommandCode {
  uint16_t code;
  ReaderCommand command;
};

// Has a row for each ReaderMenuCode, 2 to 21. Commands such as kZoom, kHideBlock and kNextInThread
// have no menu entry and are reached by key alone. An entry added to ReaderMenuItems needs its
// code here too, or choosing it yields kNone.
constexpr MenuCommandCode kMenuCodes[] = {
    {kReaderNext, ReaderCommand::kNext},
    {kReaderPrev, ReaderCommand::kPrev},
    {kReaderReply, ReaderCommand::kReply},
    {kReaderClear, ReaderCommand::kClear},
    {kReaderUnread, ReaderCommand::kUnread},
    {kReaderYours, ReaderCommand::kYours},
    {kReaderKill, ReaderCommand::kKill},
    {kReaderSave, ReaderCommand::kSave},
    {kReaderAnother, ReaderCommand::kAnother},
    {kReaderWhat, ReaderCommand::kWhat},
    {kReaderEnter, ReaderCommand::kEnter},
    {kReaderFind, ReaderCommand::kFind},
    {kReaderQuickScan, ReaderCommand::kQuickScan},
    {kReaderExit, ReaderCommand::kExit},
    {kReaderBlockBegin, ReaderCommand::kBlockBegin},
    {kReaderBlockEnd, ReaderCommand::kBlockEnd},
    {kReaderBlockWrite, ReaderCommand::kBlockWrite},
    {kReaderRawText, ReaderCommand::kRawText},
    {kReaderTextSearch, ReaderCommand::kTextSearch},
    {kReaderThread, ReaderCommand::kThread},
};

}  // namespace

// These rows only tie keys to viewer codes; what a code does is settled later, when
// CommandOfViewerCode translates it.
void AddReaderKeys(tui::KeyTable& table) {
  using tui::AltKey;
  using tui::CtrlKey;
  namespace rc = reader_code;
  // A row holds the viewer code, the number of keystrokes, the first key, the second key (0 when
  // there is none) and the fatal text. A command may have more than one row: block begin answers
  // to Ctrl-K B and to F7 with the same code, so the rest of the reader cannot tell which was
  // pressed.
  const screen::EditorBinding bindings[] = {
      {rc::kNext, 1, tui::kRight, 0, kCommandText},
      {rc::kPrev, 1, tui::kLeft, 0, kCommandText},
      {rc::kReply, 1, AltKey('R'), 0, kCommandText},
      {rc::kEnter, 1, AltKey('E'), 0, kCommandText},
      {rc::kQuickScan, 1, AltKey('Q'), 0, kCommandText},
      {rc::kFind, 1, AltKey('F'), 0, kCommandText},
      {rc::kClear, 1, AltKey('C'), 0, kCommandText},
      {rc::kUnread, 1, AltKey('U'), 0, kCommandText},
      {rc::kYours, 1, AltKey('Y'), 0, kCommandText},
      {rc::kKill, 1, AltKey('K'), 0, kCommandText},
      {rc::kSave, 1, AltKey('S'), 0, kCommandText},
      {rc::kAnother, 1, AltKey('A'), 0, kCommandText},
      {rc::kWhat, 1, AltKey('W'), 0, kCommandText},
      {rc::kExit, 1, AltKey('X'), 0, kCommandText},
      {rc::kBlockBegin, 2, CtrlKey('K'), screen::SecondKey('B'), kKeysText},
      {rc::kBlockBegin, 1, tui::kF7, 0, kKeysText},
      {rc::kBlockEnd, 2, CtrlKey('K'), screen::SecondKey('K'), kKeysText},
      {rc::kBlockEnd, 1, tui::kF8, 0, kKeysText},
      {rc::kBlockWrite, 2, CtrlKey('K'), screen::SecondKey('W'), kKeysText},
      {rc::kHideBlock, 2, CtrlKey('K'), screen::SecondKey('H'), kKeysText},
      {rc::kTagLines, 1, AltKey('T'), 0, kLowerCommandText},
      {rc::kZoom, 1, AltKey('Z'), 0, kLowerCommandText},
      {rc::kMenu, 1, tui::kF1, 0, kCommandText},
      {rc::kMenuMouse, 1, tui::kMouseBoth, 0, kCommandText},
      // Ctrl-Break arrives from the terminal as Ctrl-C: in the reader it leaves, like Esc,
      // instead of the viewer's own page-down.
      {tui::memo::kExit, 1, CtrlKey('C'), 0, kCommandText},
      {rc::kRawText, 1, AltKey('V'), 0, kCommandText},
      {rc::kTextSearch, 1, tui::kAltSlash, 0, kCommandText},
      {rc::kTextSearchBack, 1, tui::kShiftAltSlash, 0, kCommandText},
      {rc::kThread, 1, AltKey('H'), 0, kCommandText},
      {rc::kNextInThread, 1, AltKey('N'), 0, kCommandText},
      {rc::kPrevInThread, 1, AltKey('P'), 0, kCommandText},
  };
  screen::AddEditorBindings(table, bindings);
}

// A linear search that takes the first row with the code; 36, for example, gives kQuickScan.
ReaderCommand CommandOfViewerCode(tui::MemoCommand code) {
  for (const CodeCommand& c : kViewerCodes) {
    if (c.code == code) return c.command;
  }
  return ReaderCommand::kNone;
}

// Takes menu item codes only. The number 15 gives kExit here, whereas 47, which is kExit as a
// viewer code, gives kNone.
ReaderCommand CommandOfMenuCode(uint16_t code) {
  for (const MenuCommandCode& c : kMenuCodes) {
    if (c.code == code) return c.command;
  }
  return ReaderCommand::kNone;
}

}  // namespace zr::reader
