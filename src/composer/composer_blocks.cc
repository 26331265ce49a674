// The composer's block commands.
#include "composer/composer_blocks.h"

#include "composer/composer_keys.h"
#include "composer/message_coding.h"
#include "composer/quote_block.h"
#include "reader/block_buffer.h"
#include "reader/block_file_prompt.h"
#include "screen/windows.h"
#include "settings/reader_config.h"
#include "tui/text_coding.h"
#include "tui/unicode_text.h"

namespace zr::composer {

namespace {

// BlockBuffer keeps its earlier content until the editor reports a block; then it takes the bytes
// together with their encoding, which CopyBlock compares, and this composition as owner, which
// MarkedHere compares.
void MarkBlock(Composition& composition, bool begin) {
  tui::MemoView& editor = *composition.editor;
  if (begin) {
    editor.MarkBlockBegin();
  } else {
    editor.MarkBlockEnd();
  }
  if (editor.HasBlock()) {
    reader::SetBlockBuffer(editor.BlockBytes(), &composition, composition.utf8);
  }
}

// Both tests are needed: the buffer may still name this composition when its editor has no block
// any more, and the editor may have a block while the buffer was filled elsewhere.
bool MarkedHere(const Composition& composition) {
  return reader::BlockBuffer().owner == &composition && composition.editor->HasBlock();
}

// Inserts BlockBuffer at the cursor, unless it was marked here and the cursor is inside it.
void CopyBlock(Composition& composition) {
  const reader::BlockBufferData& block = reader::BlockBuffer();
  if (block.bytes.empty()) return;
  if (MarkedHere(composition) && composition.editor->CursorInBlock()) return;
  // A block of the other encoding is converted, never copied raw.
  composition.editor->InsertBlock(
      block.utf8 == composition.utf8 ? block.bytes
                                     : InCompositionEncoding(composition, block.bytes, block.utf8));
}

// Only a block marked in this composition can be taken out of its old place; one from elsewhere is
// copied and its source stays as it was.
void MoveBlock(Composition& composition) {
  if (MarkedHere(composition)) {
    composition.editor->MoveBlockToCursor();
    return;
  }
  CopyBlock(composition);
}

void ReadBlock(tui::MemoView& editor) {
  const std::optional<std::string> path = reader::AskBlockFileToRead();
  if (!path) return;
  size_t lost = 0;
  switch (editor.ReadBlockFile(*path, &lost)) {
    case tui::BlockReadResult::kRead:
      TellLostCharacters(lost);
      break;
    case tui::BlockReadResult::kInvalidPath:
      screen::ShowStatus("Invalid pathname");
      break;
    case tui::BlockReadResult::kNotFound:
      screen::ShowStatus("Block file not found");
      break;
    case tui::BlockReadResult::kReadError:
      screen::ShowStatus("Error reading block file");
      break;
    default:
      break;  // read, or "Edit buffer is full" told by the editor itself
  }
}

}  // namespace

// Works in three steps: convert the buffered lines, replace the buffer with their quoted form,
// then let CopyBlock insert it. As the buffer now holds the quoted text, quoting again puts a
// second prefix before the first.
void QuoteBlock(const reader::ReaderState& state, Composition& composition) {
  reader::BlockBufferData& block = reader::BlockBuffer();
  if (block.bytes.empty()) return;
  // The prefix is written in code page 437 (the configuration) with the author's
  // initials; the quote comes in the composition's encoding, cut to 72 characters.
  const std::string prefix = QuotePrefix(settings::Config().QuotingPrefix, state.quoteInitials);
  const std::vector<uint8_t> lines =
      block.utf8 == composition.utf8 ? block.bytes
                                     : InCompositionEncoding(composition, block.bytes, block.utf8);
  // Three times the length leaves room for the conversion, since a code page 437 character takes
  // up to three bytes in UTF-8: a prefix of 4 bytes gets 12.
  const std::string shownPrefix =
      tui::ConvertField(prefix, tui::IsUtf8Text(prefix), composition.utf8, prefix.size() * 3);
  // The owner is carried over, so CopyBlock still refuses to insert while the cursor is inside the
  // block marked here. The encoding becomes the composition's, so CopyBlock does not convert the
  // lines a second time.
  reader::SetBlockBuffer(QuoteLines(lines, shownPrefix, composition.utf8), block.owner,
                         composition.utf8);
  CopyBlock(composition);
}

// CarryOutCommand sends every code it does not handle itself here, so an unknown code must fall
// through quietly.
void CarryOutBlockCommand(const reader::ReaderState& state, Composition& composition,
                          tui::MemoCommand code) {
  namespace cc = composer_code;
  tui::MemoView& editor = *composition.editor;
  switch (code) {
    case cc::kQuote:
      QuoteBlock(state, composition);
      break;
    case cc::kBlockBegin:
      MarkBlock(composition, true);
      break;
    case cc::kBlockEnd:
      MarkBlock(composition, false);
      break;
    case cc::kCopyBlock:
      CopyBlock(composition);
      break;
    case cc::kMoveBlock:
      MoveBlock(composition);
      break;
    case cc::kWriteBlock:
      reader::WriteBlockToAskedFile(&editor);
      break;
    case cc::kReadBlock:
      ReadBlock(editor);
      break;
    case cc::kDeleteBlock:
      editor.DeleteBlock();
      break;
    case cc::kHideBlock:
      editor.ToggleBlockHidden();
      break;
    default:
      break;
  }
}

}  // namespace zr::composer
