/*
 * Decodes an upload mail into records and encodes waiting and outgoing records into a new one.
 * Duplicates are found by comparing encoded bytes, so MergeUploadMail brings both lists into the
 * same header form before it compares them.
 */
#include "door/upload_mail_merge.h"

#include <algorithm>
#include <cstddef>

namespace zr::door {

namespace {

bool ReadWhole(std::span<const uint8_t> uml, HeaderForm form,
               std::vector<base::MessageRecord>& replies) {
  replies.clear();
  DoorMessageReader reader(uml, form);
  ReadStatus status = ReadStatus::Message;
  for (;;) {
    base::MessageRecord record;
    status = reader.Next(record);
    if (status != ReadStatus::Message) break;
    replies.push_back(std::move(record));
  }
  // Reaching End is not enough: the reader must also have used up every byte. On false, `replies`
  // can still hold the messages read before the failure.
  return status == ReadStatus::End && reader.Position() == uml.size();
}

std::vector<uint8_t> Encoded(const base::MessageRecord& record, HeaderForm form) {
  std::vector<uint8_t> bytes;
  AppendDoorMessage(bytes, record, form);
  return bytes;
}

}  // namespace

bool ReadWaitingUploadMail(std::span<const uint8_t> uml, HeaderForm form,
                           std::vector<base::MessageRecord>& replies) {
  const HeaderForm other = form == HeaderForm::Short ? HeaderForm::Long : HeaderForm::Short;
  // The second attempt clears `replies` first, so nothing decoded in the wrong form is mixed in.
  return ReadWhole(uml, form, replies) || ReadWhole(uml, other, replies);
}

UploadMail MergeUploadMail(const std::vector<base::MessageRecord>& waiting,
                           const std::vector<base::MessageRecord>& outgoing, HeaderForm form) {
  UploadMail mail;
  std::vector<std::vector<uint8_t>> held;
  for (const base::MessageRecord& record : waiting) held.push_back(Encoded(record, form));
  for (const base::MessageRecord& record : outgoing) {
    std::vector<uint8_t> bytes = Encoded(record, form);
    // Taken anew in each pass, because push_back may move the vector's storage and invalidate
    // iterators. The search covers the waiting part alone: waiting A, B with outgoing B, C, C
    // gives A, B, C, C and a count of 4.
    const auto waitingEnd = held.begin() + static_cast<std::ptrdiff_t>(waiting.size());
    if (std::find(held.begin(), waitingEnd, bytes) == waitingEnd) held.push_back(std::move(bytes));
  }
  for (const std::vector<uint8_t>& bytes : held) {
    mail.bytes.insert(mail.bytes.end(), bytes.begin(), bytes.end());
  }
  mail.replies = held.size();
  return mail;
}

}  // namespace zr::door
