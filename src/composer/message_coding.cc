// The one encoding of a composition.
#include "composer/message_coding.h"

#include <algorithm>
#include <string_view>

#include "composer/start_message.h"
#include "qwk/qwk_conferences.h"
#include "qwk/qwk_text.h"
#include "screen/windows.h"
#include "tui/cp437.h"
#include "tui/text_coding.h"
#include "tui/unicode_text.h"

namespace zr::composer {

namespace {

bool FieldIsUtf8(const std::string& field) {
  return tui::IsUtf8Text(tui::WithoutCutSequence(field));
}

void ConvertField(std::string& field, bool fromUtf8, bool toUtf8, size_t width) {
  // A field is converted from what it is: a header may mix a UTF-8 name with a code
  // page 437 subject, and a field of a UTF-8 message edited on the header screen may hold
  // code page 437 bytes typed among its UTF-8 (tui::MixedToUtf8 mends them).
  const bool isUtf8 = fromUtf8 && FieldIsUtf8(field);
  field = tui::ConvertField(field, isUtf8, toUtf8, width);
}

}  // namespace

void TellLostCharacters(size_t lost) {
  if (lost == 0) return;
  screen::ShowStatus(std::to_string(lost) +
                     (lost == 1 ? " character could not be kept: it is now \"?\"."
                                : " characters could not be kept: they are now \"?\"."));
}

bool MessageIsUtf8(const base::MessageRecord& message) {
  return qwk::IsUtf8Record(message);
}

bool BbsTakesUtf8(const std::string& bbsId) {
  return qwk::IsQwkBbs(bbsId);
}

void ConvertHeaderFields(base::MessageRecord& message, bool fromUtf8, bool toUtf8) {
  // The composer's own limit: the record's 30 bytes, or the full length a QWK BBS takes.
  const auto limit = static_cast<size_t>(NameLimitOf(message.BbsId));
  ConvertField(message.To, fromUtf8, toUtf8, limit);
  ConvertField(message.From, fromUtf8, toUtf8, limit);
  ConvertField(message.Subject, fromUtf8, toUtf8, limit);
}

void DecideEncoding(Composition& composition, const base::MessageRecord* answered) {
  // The native door format is code page 437: a reply there is too, whatever it answers.
  composition.utf8 =
      answered != nullptr && MessageIsUtf8(*answered) && BbsTakesUtf8(composition.message.BbsId);
  // The fields taken from the answered message each come in the encoding they have.
  ConvertHeaderFields(composition.message, true, composition.utf8);
}

bool TurnUtf8ForCharacter(Composition& composition, char32_t ch) {
  std::string shown;
  tui::AppendUtf8(shown, ch);
  if (!BbsTakesUtf8(composition.message.BbsId)) {
    screen::ShowStatus("\"" + shown + "\" is not in code page 437: " + composition.message.BbsId +
                       " takes no other characters!");
    return false;
  }
  if (composition.editor) {
    composition.editor->ConvertToUtf8();
    if (!composition.editor->Utf8()) return false;  // no room: "Edit buffer is full"
  } else {
    // The header screen before the editor is set up: the text (empty, or a quote) turns
    // with the header, and the editor starts in UTF-8.
    composition.message.SetText(tui::Cp437TextToUtf8(composition.message.Text));
  }
  ConvertHeaderFields(composition.message, false, true);
  composition.utf8 = true;
  screen::ShowStatus("\"" + shown + "\" is not in code page 437: the message is now UTF-8.");
  return true;
}

std::vector<uint8_t> InCompositionEncoding(const Composition& composition,
                                           std::span<const uint8_t> bytes, bool utf8) {
  tui::ConvertedText converted = tui::ConvertText(bytes, utf8, composition.utf8);
  TellLostCharacters(converted.lost);
  return std::move(converted.bytes);
}

void CleanForSending(base::MessageRecord& message, bool utf8) {
  tui::ConvertedText text = tui::CleanOutgoingText(message.Text, utf8);
  message.SetText(std::move(text.bytes));
  ConvertHeaderFields(message, utf8, utf8);
}

}  // namespace zr::composer
