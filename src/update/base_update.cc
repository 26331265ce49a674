/*
 * Counts the record layouts in a message base, checks that the base opens, and rewrites it in the
 * current layout. A SAV file marks an unfinished rewrite: the survey then reads it instead of the
 * DAT, and the base does not count as whole. The rewrite itself runs in the store's
 * reorganisation, which is handed a function that settles the fate of a record.
 */
#include "update/base_update.h"

#include <memory>

#include "base/keys.h"
#include "base/message_base.h"
#include "store/keyed_store.h"
#include "store/store_io.h"
#include "store/store_reorganise.h"
#include "update/record_convert.h"

namespace zr::update {

std::string SourceFileOf(const std::string& baseName) {
  const std::string sav = store::StoreFileName(baseName, "SAV");
  if (store::CurrentStoreFileSystem().Exists(sav)) return sav;
  return store::StoreFileName(baseName, "DAT");
}

int SurveyBase(const std::string& baseName, BaseSurvey& survey) {
  // Cleared before the open, so a file that cannot be opened leaves zero counts and not those of
  // an earlier survey.
  survey = {};
  std::unique_ptr<store::StoreFile> file;
  if (int rc = store::CurrentStoreFileSystem().Open(SourceFileOf(baseName),
                                                    platform::OpenMode::Read, file);
      rc != 0)
    return rc;
  int rc = store::ScanLiveRecords(*file, base::kMessageSlotLength,
                                  [&survey](std::span<const uint8_t> record) {
                                    switch (LayoutOf(record)) {
                                      case RecordLayout::Old:
                                        ++survey.old;
                                        break;
                                      case RecordLayout::Current:
                                        ++survey.current;
                                        break;
                                      case RecordLayout::Neither:
                                        ++survey.neither;
                                        break;
                                    }
                                    return 0;
                                  });
  file->Close();
  return rc;
}

bool BaseOpensWhole(const std::string& baseName) {
  if (store::CurrentStoreFileSystem().Exists(store::StoreFileName(baseName, "SAV"))) return false;
  std::unique_ptr<store::KeyedStore> store =
      store::KeyedStore::Open(baseName, store::StoreMode::Normal);
  // A failed close also makes the base count as not whole.
  return store && store->Close();
}

bool ConvertBase(const std::string& baseName, base::DamagedRecords& damaged) {
  return store::ReorganiseStoreConverting(
      baseName, base::kMessageSlotLength, base::MessageIndexDescriptions(),
      [&damaged](std::span<const uint8_t> record, std::vector<uint8_t>& converted) {
        // With a TextLength of 100, a 263-byte record is converted and a 265-byte one copied as it
        // is. Another length is damaged: it is left out only once Keep has stored it, otherwise
        // copied too, so that it is not lost. The layout test comes before Keep so that current
        // records never reach the damaged file.
        if (ConvertRecord(record, converted)) return true;
        if (LayoutOf(record) == RecordLayout::Neither && damaged.Keep(record)) return false;
        converted.assign(record.begin(), record.end());
        return true;
      },
      base::BuildKeyOfStoredRecord);
}

}  // namespace zr::update
