// Owns the reader's commands and their keys: the codes the reader adds to the memo key
// table (codes 35 to 63, handed back by the viewer), the translation of viewer codes and
// of the command menu's item codes into one command set, and the adding of the bindings
// with the fatal texts for a full table. Relies on tui/key_table.h and reader_menu.h.
#pragma once

#include <cstdint>

#include "tui/key_table.h"

namespace zr::reader {

enum class ReaderCommand {
  kNone,
  kNext,
  kPrev,
  kReply,
  kEnter,
  kQuickScan,
  kFind,
  kClear,
  kUnread,
  kYours,
  kKill,
  kSave,
  kAnother,
  kWhat,
  kExit,
  kBlockBegin,
  kBlockEnd,
  kBlockWrite,
  kHideBlock,
  kTagLines,
  kZoom,
  kRawText,
  kTextSearch,
  kTextSearchBack,
  kThread,
  kNextInThread,
  kPrevInThread,
  kMenu,
  kLeave,
};

// The viewer code of each command the reader binds.
namespace reader_code {
inline constexpr tui::MemoCommand kNext = 35, kQuickScan = 36, kPrev = 37, kReply = 38, kEnter = 39,
                                  kWhat = 40, kFind = 41, kClear = 42, kAnother = 43, kUnread = 44,
                                  kBlockBegin = 45, kBlockEnd = 46, kExit = 47, kYours = 48,
                                  kBlockWrite = 49, kKill = 50, kSave = 51, kHideBlock = 52,
                                  kThread = 53, kNextInThread = 54, kPrevInThread = 55, kMenu = 57,
                                  kMenuMouse = 58, kTagLines = 59, kZoom = 60, kRawText = 61,
                                  kTextSearch = 62, kTextSearchBack = 63;
}  // namespace reader_code

// Adds the reader's bindings to `table` in their fixed order. A binding that does not fit
// ends the program through FatalError with its text.
void AddReaderKeys(tui::KeyTable& table);

ReaderCommand CommandOfViewerCode(tui::MemoCommand code);
// The command of a reader menu item code (ReaderMenuCode); kNone for anything else.
ReaderCommand CommandOfMenuCode(uint16_t code);

}  // namespace zr::reader
