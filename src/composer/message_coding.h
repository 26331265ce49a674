// Owns the encoding of a composition: a message is written in one encoding throughout,
// code page 437 or UTF-8. A reply takes the encoding of the message it answers; a new
// message starts in code page 437 and turns UTF-8 the moment a character the code page
// lacks is typed, if its BBS takes UTF-8 (a QWK BBS), else the character is refused.
// Text brought in (a quote, a block, a file, the external editor's text) is converted to
// the composition's encoding, and the user is told how many characters became "?".
// Relies on the text conversion of the toolkit and on the QWK conference map (which BBS
// is a QWK BBS).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/message_record.h"
#include "composer/composition.h"

namespace zr::composer {

// Whether a stored message is UTF-8: its text, its From or its Subject is.
bool MessageIsUtf8(const base::MessageRecord& message);

// Whether the message's BBS takes UTF-8 messages (its replies go out in a REP).
bool BbsTakesUtf8(const std::string& bbsId);

// To, From and Subject in the other encoding (cut to the composer's limit for the BBS,
// whole characters).
void ConvertHeaderFields(base::MessageRecord& message, bool fromUtf8, bool toUtf8);

// Decides the composition's encoding for its start: the answered message's for a reply
// (`answered`), else code page 437; the header fields are brought into it.
void DecideEncoding(Composition& composition, const base::MessageRecord* answered);

// The editor's answer to a typed character code page 437 lacks: the composition turns
// UTF-8 (text and header) when its BBS takes UTF-8 and says so; else the character is
// refused with a status message. True when the character can be typed.
bool TurnUtf8ForCharacter(Composition& composition, char32_t ch);

// `bytes` (UTF-8 when `utf8`) in the composition's encoding; a count of characters that
// became "?" is shown on the status line.
std::vector<uint8_t> InCompositionEncoding(const Composition& composition,
                                           std::span<const uint8_t> bytes, bool utf8);

// "N characters could not be kept ..." on the status line; nothing for 0.
void TellLostCharacters(size_t lost);

// The text and header as they are stored and sent: no control byte but CR, LF and tab.
void CleanForSending(base::MessageRecord& message, bool utf8);

}  // namespace zr::composer
