/*
 * Keeps the menu's entries as one fixed table and leaves building and holding the menu to the
 * reader's menu code. A single ProgramMenu is given BuildEditorMenu as its builder, and
 * installing, disposing and fetching all go through it. The chosen entry's code is turned into an
 * editor command by CodeOfMenuChoice.
 */
#include "composer/editor_menu.h"

#include "reader/reader_menu.h"

namespace zr::composer {
namespace {

// Created on the first call, so it does not depend on the order in which static objects of other
// files are set up.
reader::ProgramMenu& Instance() {
  static reader::ProgramMenu menu(&BuildEditorMenu);
  return menu;
}

}  // namespace

// A new entry also needs a case in CodeOfMenuChoice, whose default returns 0, so that choosing the
// entry would do nothing. Codes need not follow the rows: row 12 returns 14.
const std::vector<tui::MenuItem>& EditorMenuItems() {
  static const std::vector<tui::MenuItem> items = {
      {"Exit/Save     (Esc)", 1, 1, kEditorExitSave,
       "Quit Entering Message Text.  Can Save Message or Abort."},
      {"What          (Alt-W)", 2, 1, kEditorWhat, "Display the Message to Which you're Replying"},
      {"Another       (Alt-A)", 3, 1, kEditorAnother, "Get \"Another\", Independent Reader"},
      {"Quote         (Alt-Q)", 4, 1, kEditorQuote, "Quote-in Previously Marked Text"},
      {"Begin Block   (Ctrl K,B)", 5, 1, kEditorBeginBlock, "Begin a Block of Text"},
      {"Block End     (Ctrl K,K)", 6, 1, kEditorBlockEnd, "End a Block of Text"},
      {"Read Block    (Ctrl K,R)", 7, 1, kEditorReadBlock, "Read in a Block of Text from Disk"},
      {"Delete Block  (Ctrl K,Y)", 8, 1, kEditorDeleteBlock, "Delete a Block of Text"},
      {"Copy Block    (Ctrl K,C)", 9, 1, kEditorCopyBlock, "Copy a Previously Marked Block."},
      {"Move Block    (Ctrl K,V)", 10, 1, kEditorMoveBlock, "Move a Previously Marked Block."},
      {"Write Block   (Ctrl K,W)", 11, 1, kEditorWriteBlock,
       "Write Previously Marked Text to Disk."},
      {"Visual Edit   (Alt-V)", 12, 1, kEditorExternalEdit,
       "Edit the Message Text in Your Own Editor: $VISUAL, $EDITOR, editor or vi"},
      {"Para Refrmt   (Ctrl B)", 13, 1, kEditorParaReformat, "Reformat (word wrap) a Paragraph."},
      {"Global Refrmt (Alt R)", 14, 1, kEditorGlobalReformat, "Reformat Entire Message."},
  };
  return items;
}

tui::Menu BuildEditorMenu() {
  return reader::BuildCommandMenu(kEditorMenuLeft, kEditorMenuTop, EditorMenuItems());
}

void InstallEditorMenu() {
  Instance().Install();
}
void DisposeEditorMenu() {
  Instance().Dispose();
}
tui::Menu& EditorMenu() {
  return Instance().Get();
}

}  // namespace zr::composer
