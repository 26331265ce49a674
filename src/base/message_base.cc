#include "base/message_base.h"

#include <stdexcept>

#include "base/keys.h"
#include "fields/command_line.h"
#include "fields/text.h"
#include "platform/environment.h"
#include "platform/file.h"

namespace zr::base {

namespace {

// Used until a reporter is set: nothing to show, and a fatal error cannot end the
// program quietly, so it throws.
class SilentReporter : public Reporter {
 public:
  void ShowStatus(const std::string&) override {}
  void ShowBusy(const std::string&) override {}
  void CloseBusy() override {}
  [[noreturn]] void FatalError(const std::string& text) override { throw std::runtime_error(text); }
};

SilentReporter& Silent() {
  static SilentReporter reporter;
  return reporter;
}

constexpr const char* kRebuildText = "REBUILD NEEDED - Unable to Open MESSAGES File!";

std::string WithCode(const char* text, int code) {
  return text + std::to_string(code);
}

bool IsRebuildCode(int code) {
  // The index file is damaged or out of step with the data file (whose header may name
  // slots it does not hold), or the journal cannot be replayed: a pack rebuilds the base
  // without reading the old index file.
  return code == store::store_code::kInconsistent || code == store::store_code::kTooManyIndexes ||
         code == store::store_code::kJournalBad || code == store::store_code::kBadPageSize ||
         code == store::store_code::kReadShort;
}

bool IsFileSystemCode(int code) {
  return code >= 9900 && code <= 9906;
}

// True when the data file has no slot behind its header slot: the base holds no message,
// so files that cannot be opened were cut short while they were being created.
bool HoldsNoMessage(const std::string& dataFile) {
  platform::File file;
  int64_t size = 0;
  return platform::File::Open(dataFile, platform::OpenMode::Read, file) == 0 &&
         file.Size(size) == 0 && size <= kMessageSlotLength;
}

}  // namespace

std::vector<store::IndexDescription> MessageIndexDescriptions() {
  std::vector<store::IndexDescription> indexes;
  for (size_t length : kKeyLengths) indexes.push_back({static_cast<int>(length), true});
  return indexes;
}

MessageBase::MessageBase(Reporter* reporter) : reporter_(reporter) {}

MessageBase::~MessageBase() {
  store_.reset();  // the store closes itself
  lock_.Release();
}

void MessageBase::SetReporter(Reporter* reporter) {
  reporter_ = reporter;
}

Reporter& MessageBase::Report() const {
  return reporter_ ? *reporter_ : Silent();
}

void MessageBase::Init(const std::vector<std::string>& parameters) {
  baseName_ = platform::ExpandHome(
      fields::OptionArgument(parameters, "/BASENAME").value_or(kDefaultBaseName));
  safetyMode_ = fields::HasOption(parameters, "/SAFETY");
  position_.CurrentKey.clear();
}

void MessageBase::AllocateStoreBuffers() {
  if (!store::AllocateRecordBuffer(kMessageSlotLength)) {
    Report().FatalError("Unable Allocate Variable Record Buffer!");
  }
  if (!store::AllocatePageBuffers()) Report().FatalError("Unable to Allocate Page Buffers!");
}

void MessageBase::Open() {
  const store::StoreMode wanted = WantedMode();
  if (store_) {
    if (openedSafe_ == (wanted == store::StoreMode::Safe)) return;
    Close();
  }
  if (!lock_.Acquire(baseName_)) {
    Report().ShowStatus(kBaseInUseText);
    return;
  }
  if (platform::IsRegularFile(store::StoreFileName(baseName_, "SAV"))) {
    // A pack was cut short: the SAV file holds the messages, and only the next pack may
    // take them back. Creating or changing a base now would lose what is added to it.
    lock_.Release();
    Report().ShowStatus(kRebuildText);
    return;
  }
  const std::string dataFile = store::StoreFileName(baseName_, "DAT");
  const std::string indexFile = store::StoreFileName(baseName_, "IX");
  const bool hasData = platform::IsRegularFile(dataFile);
  const bool hasIndex = platform::IsRegularFile(indexFile);
  if (hasData && !hasIndex && !HoldsNoMessage(dataFile)) {
    // The index file of a base that holds messages is gone: a new base would be made over
    // the data file. A pack rebuilds the indexes from it. (An index file without its data
    // file holds no message: the new base is made over it.)
    lock_.Release();
    Report().ShowStatus(kRebuildText);
    return;
  }
  if (!hasData || !hasIndex) {
    Create();
    return;
  }
  AllocateStoreBuffers();
  store_ = store::KeyedStore::Open(baseName_, wanted);
  if (store_) {
    openedSafe_ = wanted == store::StoreMode::Safe;
    threads_.Attach(baseName_, *store_, wanted);
    return;
  }
  const int code = store::StoreErrorCode();
  store::FreePageBuffers();
  store::FreeRecordBuffer();
  if (!IsFileSystemCode(code) && code != store::store_code::kAlreadyOpen &&
      HoldsNoMessage(store::StoreFileName(baseName_, "DAT"))) {
    Create();
    return;
  }
  lock_.Release();
  ReportOpenFailure(code);
}

void MessageBase::ReportOpenFailure(int code) {
  if (IsRebuildCode(code)) {
    Report().ShowStatus(kRebuildText);
  } else if (code == store::store_code::kOpenNoMemory) {
    Report().FatalError("Not Enough Memory to create Fileblock decriptor field!");
  } else if (code == 0) {
    Report().ShowStatus("REBUILD Needed!");
  } else if (code == store::store_code::kAlreadyOpen) {
    Report().ShowStatus(kBaseInUseText);
  } else if (IsFileSystemCode(code)) {
    // Both files exist, so the base is never created over them.
    Report().ShowStatus(WithCode("Unable to Open MESSAGES File! -> Error Code = ", code));
  } else {
    Report().FatalError("Unknown Error " + std::to_string(code) + " opening MESSAGES File.");
  }
}

void MessageBase::Create() {
  if (!lock_.Acquire(baseName_)) {
    Report().ShowStatus(kBaseInUseText);
    return;
  }
  if (store_) {
    threads_.Detach();
    store_->Close();
    store_.reset();
  }
  duplicates_.Clear();
  AllocateStoreBuffers();
  store_ = store::KeyedStore::Create(baseName_, kMessageSlotLength, MessageIndexDescriptions());
  if (!store_) {
    store::FreePageBuffers();
    lock_.Release();
    Report().ShowStatus("Unable to create MESSAGES files!");
    return;
  }
  openedSafe_ = false;
  threads_.Attach(baseName_, *store_, store::StoreMode::Normal);
  if (!store::AllocateRecordBuffer(static_cast<size_t>(store_->SlotLength()))) {
    Report().FatalError("Unable to Allocate Variable Record Buffer!");
  }
  if (safetyMode_) {
    Close();
    Open();
  }
}

void MessageBase::Close() {
  duplicates_.Clear();
  if (!store_) {
    lock_.Release();
    return;
  }
  // Closing writes back what was added since the last flush: the index first, stamped.
  if (store_->GroupLost()) threads_.MarkStale();
  threads_.WriteStamp(StampOf(*store_));
  threads_.Close();
  const bool closed = store_->Close() && threads_.TakeFailure() == 0;
  store_.reset();
  lock_.Release();
  if (closed) {
    store::FreePageBuffers();
    store::FreeRecordBuffer();
  } else {
    Report().ShowStatus("Unable to close MESSAGES Files!");
  }
}

bool MessageBase::Flush() {
  if (!store_) return false;
  // A group taken back leaves the thread index with entries the base no longer has. The
  // index goes to the disk first: cut short between the two, its stamp no longer names
  // the base's state and it is rebuilt.
  if (store_->GroupLost()) threads_.MarkStale();
  threads_.WriteStamp(StampOf(*store_));
  threads_.Flush();
  // The mail goes to the disk whatever became of the index; a failed write of the index
  // is told all the same (saving again then only flushes, and the index is rebuilt).
  const bool flushed = store::FlushAllStores();
  const int storeCode = store::StoreErrorCode();
  const int threadCode = threads_.TakeFailure();
  const int code = flushed ? threadCode : storeCode;
  if (flushed && code == 0) return true;
  // A group of adds the store took back is gone from the base.
  if (!flushed) duplicates_.Clear();
  Report().ShowStatus(WithCode("Unable to write MESSAGES Files to disk! -> Error Code = ", code));
  return false;
}

store::RecordRef MessageBase::Add(const MessageRecord& record) {
  if (!store_) {
    Report().ShowStatus(
        WithCode("Unable to add message to base! -> Error Code = ", store::store_code::kNotOpen));
    return 0;
  }
  const std::vector<uint8_t> bytes = EncodeRecord(record);
  const store::RecordRef ref = store_->AddRecord(bytes);
  if (ref == 0) {
    duplicates_.Clear();
    Report().ShowStatus(
        WithCode("Unable to add message to base! -> Error Code = ", store::StoreErrorCode()));
    return 0;
  }
  // The keys come from the record as stored (its strings cut to their fields), so that
  // they are the keys a pack rebuilds from the data file.
  const MessageRecord stored = DecodeHeader(std::span(bytes).first<kRecordHeaderSize>());
  BuildKeys(stored, addKeys_);
  for (int index = 1; index <= kIndexCount; ++index) {
    if (store_->AddKey(index, ref, addKeys_[static_cast<size_t>(index - 1)])) continue;
    duplicates_.Clear();
    Report().ShowStatus(
        WithCode("Unable to add keys to base! -> Error Code = ", store::StoreErrorCode()));
    // A group taken back took the record and its keys with it.
    if (!store_->GroupLost()) TakeBackAdd(stored, ref, index - 1);
    return 0;
  }
  threads_.Add(ref, stored, std::span(bytes).subspan(kRecordHeaderSize));
  if (duplicates_.HasGroup(addKeys_[0])) duplicates_.AddMessage(IdentityHash(stored), ref);
  return ref;
}

bool MessageBase::BeginGroup() {
  if (!store_ || store_->Mode() != store::StoreMode::Safe) return false;
  store_->BeginGroup();
  threads_.BeginGroup();
  return true;
}

void MessageBase::TakeBackAdd(const MessageRecord& record, store::RecordRef ref, int keysAdded) {
  for (int index = 1; index <= keysAdded; ++index) {
    if (!store_->DeleteKey(index, ref, BuildKey(record, index))) {
      Report().FatalError(
          WithCode("Unable to Undo Add to Base! -> Error Code = ", store::StoreErrorCode()));
    }
  }
  if (!store_->DeleteRecord(ref)) {
    Report().FatalError(
        WithCode("Unable to Undo Add to Base! -> Error Code = ", store::StoreErrorCode()));
  }
}

bool MessageBase::Rewrite(store::RecordRef ref, const MessageRecord& record) {
  if (!store_) return false;
  duplicates_.Clear();
  if (store_->UpdateRecord(ref, EncodeRecord(record))) return true;
  Report().ShowStatus(
      WithCode("Unable to update message in base! -> Error Code = ", store::StoreErrorCode()));
  return false;
}

size_t MessageBase::Read(store::RecordRef ref, MessageRecord& buffer) {
  if (!store_) return 0;
  const size_t length = store_->ReadRecord(ref, recordBytes_);
  if (length == 0 || !DecodeRecord(std::span(recordBytes_.data(), length), buffer)) return 0;
  return length;
}

}  // namespace zr::base
