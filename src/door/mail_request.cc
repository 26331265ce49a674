/*
 * Turns the conferences' request settings into INSTRUCT bytes and back. RequestCodes is the only
 * place that knows which codes a request gives: the encoder writes its result, and RequestOfCodes
 * inverts it by trial. The decoder checks only the layout of the entries, so a code list it
 * accepts may still match no request.
 */
#include "door/mail_request.h"

#include "fields/byte_fields.h"

namespace zr::door {

namespace {

constexpr size_t kNameFieldSize = 16;

// The operand goes out low byte first: a count of 300 is written as 18, 44, 1.
void AppendCode(std::vector<uint8_t>& out, const RequestCode& code) {
  out.push_back(code.code);
  if (code.code == kSetPointer) {
    out.push_back(static_cast<uint8_t>(code.count));
    out.push_back(static_cast<uint8_t>(code.count >> 8));
  }
}

}  // namespace

std::vector<RequestCode> RequestCodes(uint8_t requestType, uint16_t requestCount,
                                      uint8_t updatePointer) {
  // Only the value 1 asks for the update; any other value counts as no.
  const bool update = updatePointer == 1;
  const RequestCode toNewest{kSetPointer, 0};
  switch (requestType) {
    case bbs::kAllNewMail:
    case bbs::kYourNewMail: {
      RequestCode send{requestType == bbs::kAllNewMail ? kSendAllMail : kSendYourMail, 0};
      if (update) return {send, toNewest};
      return {send};
    }
    case bbs::kLastMessages:
    case bbs::kYourMailFromLast: {
      RequestCode send{requestType == bbs::kLastMessages ? kSendAllMail : kSendYourMail, 0};
      RequestCode back{kSetPointer, requestCount};
      if (update) return {back, send, toNewest};
      // Going back N messages moves the pointer, so without an update it is saved first and
      // restored last. With an update the old position is not needed, because the closing
      // SetPointer 0 replaces it. Type 3 with count 50 and no update gives 16, 18 50, 19, 17.
      return {{kSavePointer, 0}, back, send, {kRestorePointer, 0}};
    }
    default:
      return {};
  }
}

std::vector<uint8_t> EncodeMailRequest(const std::vector<bbs::ConferenceRecord>& conferences) {
  std::vector<uint8_t> out;
  for (const bbs::ConferenceRecord& conference : conferences) {
    auto codes =
        RequestCodes(conference.RequestType, conference.RequestCount, conference.UpdatePointer);
    // Skipped before the name is written, because the decoder rejects a name without codes.
    if (codes.empty()) continue;
    size_t at = out.size();
    out.resize(at + kNameFieldSize);
    // The address is taken after the resize, which may move the buffer. The resize also fills the
    // new field with zeros.
    fields::PutString(out.data() + at, bbs::kConferenceNameWidth, conference.Name);
    for (const RequestCode& code : codes) AppendCode(out, code);
  }
  return out;
}

MailRequestStatus DecodeMailRequest(std::span<const uint8_t> bytes,
                                    std::vector<MailRequestEntry>& entries, size_t& errorAt) {
  // On success errorAt has no meaning: it keeps the last position noted, or its old value when the
  // input is empty.
  entries.clear();
  size_t at = 0;
  while (at < bytes.size()) {
    errorAt = at;
    if (bytes.size() - at < kNameFieldSize) return MailRequestStatus::TruncatedName;
    if (bytes[at] > bbs::kConferenceNameWidth) return MailRequestStatus::BadNameLength;
    MailRequestEntry entry;
    std::copy(bytes.begin() + static_cast<long>(at),
              bytes.begin() + static_cast<long>(at + kNameFieldSize), entry.nameField.begin());
    entry.name = fields::GetString(entry.nameField.data(), bbs::kConferenceNameWidth);
    at += kNameFieldSize;
    // A byte below 16 here is the length byte of the next name. Operands are stepped over inside
    // the loop, so a count byte such as 5 is not mistaken for one.
    while (at < bytes.size() && bytes[at] >= kSavePointer) {
      errorAt = at;
      RequestCode code{bytes[at], 0};
      if (code.code > kSendYourMail) return MailRequestStatus::UnknownCode;
      if (code.code == kSetPointer) {
        if (bytes.size() - at < 3) return MailRequestStatus::TruncatedCount;
        code.count = fields::GetInt16(bytes.data() + at + 1);
        // Passes the two operand bytes; the increment below passes the code itself. With
        // SetPointer at offset 16, the count is read from 17 and 18 and the next code from 19.
        at += 2;
      }
      entry.codes.push_back(code);
      ++at;
    }
    // A name with nothing valid behind it. For an input of just 16 bytes errorAt is 16, one past
    // the end.
    if (entry.codes.empty()) {
      errorAt = at;
      return MailRequestStatus::NoCodes;
    }
    entries.push_back(std::move(entry));
  }
  return MailRequestStatus::Ok;
}

bool RequestOfCodes(const std::vector<RequestCode>& codes, DecodedRequest& request) {
  // Tries each request type with both pointer settings and compares the whole code list, so an
  // extra, absent or reordered code gives no match. An empty list never matches, as these types
  // all give codes; `request` is then left unchanged.
  for (uint8_t type = bbs::kAllNewMail; type <= bbs::kYourMailFromLast; ++type) {
    bool counted = type == bbs::kLastMessages || type == bbs::kYourMailFromLast;
    uint16_t count = 0;
    if (counted) {
      // The count is the operand of the first SetPointer code, where the table puts it.
      for (const RequestCode& code : codes) {
        if (code.code == kSetPointer) {
          count = code.count;
          break;
        }
      }
    }
    for (uint8_t update = 0; update <= 1; ++update) {
      if (RequestCodes(type, count, update) == codes) {
        request = {type, count, update};
        return true;
      }
    }
  }
  return false;
}

}  // namespace zr::door
