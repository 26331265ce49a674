// Decodes the input as each small exchange file the reader reads back: the mail request
// INSTRUCT (also the upload packet's), BBS.LST and a <BBSID>.CNF. The first byte picks the
// file. Each reader must stop inside the input and keep its strings within their fields.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "bbs/bbs_list.h"
#include "bbs/conference_file.h"
#include "door/mail_request.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zr;
  if (size == 0) return 0;
  std::span<const uint8_t> bytes(data + 1, size - 1);
  switch (data[0] % 3) {
    case 0: {
      std::vector<door::MailRequestEntry> entries;
      size_t errorAt = 0;
      if (door::DecodeMailRequest(bytes, entries, errorAt) != door::MailRequestStatus::Ok &&
          errorAt > bytes.size()) {
        std::abort();
      }
      for (const door::MailRequestEntry& entry : entries) {
        door::DecodedRequest request;
        door::RequestOfCodes(entry.codes, request);
      }
      break;
    }
    case 1:
      for (const bbs::BbsRecord& r : bbs::DecodeBbsList(bytes)) {
        if (r.BbsId.size() > 8) std::abort();
      }
      break;
    default:
      for (const bbs::ConferenceRecord& r : bbs::DecodeConferenceList(bytes)) {
        if (r.Name.size() > 15 || r.Description.size() > 70) std::abort();
      }
      break;
  }
  return 0;
}
