// Owns the safe-mode journal (DIA): the before-images of every region a change writes,
// their encoding (layout in store_types.h), and the replay that writes them back.
// Relies on store_io.h.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "store/store_io.h"

namespace zr::store {

enum class StoreFileId : uint8_t { Dat = 0, Ix = 1 };

constexpr uint16_t kJournalRegionTag = 1000;
constexpr uint16_t kJournalEndTag = 2000;
constexpr size_t kMaxJournalImage = 65536;

struct JournalImage {
  StoreFileId file = StoreFileId::Dat;
  int64_t offset = 0;
  bool isPage = false;  // an index page image: tagged with its item count when 1 to 62
  std::vector<uint8_t> bytes;
};

struct JournalContents {
  std::vector<JournalImage> images;
  int64_t datSize = 0;  // file sizes before the change
  int64_t ixSize = 0;
};

std::vector<uint8_t> EncodeJournal(const JournalContents& journal);
// 0 with complete = true for a whole journal; 0 with complete = false for a journal cut off
// before its end record (the change never began); 10180 for anything malformed.
int ParseJournal(std::span<const uint8_t> bytes, JournalContents& journal, bool& complete);
// Writes the images back, cuts both files to their old sizes and commits them. The sizes
// and images were checked against the files' present sizes: 10180 when they do not fit.
int ApplyJournal(const JournalContents& journal, StoreFile& dat, StoreFile& ix);
// Replays a complete journal file and empties it; an empty or cut-off one is emptied only.
int ReplayJournalFile(StoreFile& journal, StoreFile& dat, StoreFile& ix);

}  // namespace zr::store
