#include "base/pack.h"

#include <algorithm>
#include <limits>

#include "base/damaged_records.h"
#include "base/day_number.h"
#include "base/keys.h"
#include "base/thread_index.h"
#include "fields/visible_text.h"
#include "store/keyed_store.h"

namespace zr::base {

namespace {

// The keep routine of the reorganisation sees the stored bytes. A record that is no
// message goes to the damaged records' file, or stays when it cannot be written there.
bool KeepStoredRecord(const PurgeChoices& choices, std::span<const uint8_t> bytes,
                      DamagedRecords& damaged) {
  MessageRecord record;
  if (!DecodeRecord(bytes, record)) return !damaged.Keep(bytes);
  return KeepMessage(choices, record);
}

}  // namespace

PurgeChoices& CurrentPurgeChoices() {
  static PurgeChoices choices;
  return choices;
}

bool KeepMessage(const PurgeChoices& choices, const MessageRecord& record) {
  if (!choices.RemoveMail) return true;
  bool keep = true;
  // An example left at all "any" matches every live message, so with RemoveByExample set it would
  // empty the base.
  if (choices.RemoveByExample) keep = !MatchExample(choices.PurgeExample, record);
  // Either rule alone is enough to drop a message. With DateLimit 1000, a message imported on day
  // 999 goes and one from day 1000 stays.
  if (choices.RemoveByDate && record.ImportDate < choices.DateLimit) return false;
  return keep;
}

PurgeChoices BatchPurgeChoices(int32_t days) {
  PurgeChoices choices;
  choices.RemoveMail = true;
  choices.RemoveByDate = true;
  choices.RemoveByExample = false;
  // Computed in 64 bits so that an extreme day count is clamped rather than overflowing. Today
  // 1000 and 30 days give a limit of 970.
  const int64_t limit = int64_t{Today()} - days;
  choices.DateLimit = static_cast<int32_t>(std::clamp<int64_t>(
      limit, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
  return choices;
}

std::string PackSummaryLine(const PackCounts& counts) {
  return "Pack: " + fields::GroupedNumber(counts.kept) +
         (counts.kept == 1 ? " message kept, " : " messages kept, ") +
         fields::GroupedNumber(counts.dropped) + " dropped";
}

bool PackMessageBase(MessageBase& base, const PurgeChoices& choices, PackCounts* counts) {
  Reporter& report = base.Report();
  report.ShowBusy("Reorganizing/Packing Reader Message Base...");
  base.Close();
  if (!base.Lock().Acquire(base.BaseName())) {
    report.CloseBusy();
    report.ShowStatus(kBaseInUseText);
    return false;
  }
  base.AllocateStoreBuffers();
  DamagedRecords damaged(base.BaseName());
  PackCounts counted;
  const bool packed = store::ReorganiseStore(
      base.BaseName(), kMessageSlotLength, MessageIndexDescriptions(),
      [&](std::span<const uint8_t> bytes) {
        const bool keep = KeepStoredRecord(choices, bytes, damaged);
        ++(keep ? counted.kept : counted.dropped);
        return keep;
      },
      BuildKeyOfStoredRecord);
  if (counts != nullptr) *counts = counted;
  const int code = store::StoreErrorCode();
  // Records have new references: the thread index is built afresh from the packed base.
  // A failure is reported and makes the pack a failure, though the mail is packed and
  // whole: the index is then rebuilt when it is next used.
  const bool threadsBuilt = packed && RebuildThreadIndexOf(base.BaseName(), report);
  store::FreePageBuffers();
  store::FreeRecordBuffer();
  base.Lock().Release();
  // Records have new numbers now: every later search starts afresh.
  base.Position() = SearchPosition{};
  report.CloseBusy();
  if (std::string summary = damaged.Summary(); !summary.empty()) report.ShowStatus(summary);
  if (!packed) {
    report.ShowStatus("Unable to pack MESSAGES Files! -> Error Code = " + std::to_string(code));
  }
  return threadsBuilt;
}

bool PackMessageBase() {
  return PackMessageBase(TheMessageBase(), CurrentPurgeChoices());
}

bool PackMessageBaseForDays(int32_t days, PackCounts* counts) {
  CurrentPurgeChoices() = BatchPurgeChoices(days);
  return PackMessageBase(TheMessageBase(), CurrentPurgeChoices(), counts);
}

}  // namespace zr::base
