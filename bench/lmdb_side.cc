/*
 * Runs the benchmark workloads against an LMDB environment. Create or Open sets env_ and the
 * database handles, which the workloads then share until Close. Each workload opens one
 * Transaction, which is aborted at the end of its scope unless it is released to Commit. Keyed
 * searches go in two steps: a key database yields a record number, and that number fetches the
 * record from records_. Import numbers the messages from 1 without gaps, and RewriteEveryTenth
 * relies on that numbering.
 */
#include "bench/lmdb_side.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "base/search_example.h"

namespace zr::bench {
namespace {

void Check(int rc, const char* what) {
  if (rc != MDB_SUCCESS)
    throw std::runtime_error(std::string("lmdb ") + what + ": " + mdb_strerror(rc));
}

MDB_val Bytes(const void* data, size_t size) {
  // The result borrows the memory, so the data must outlive the LMDB call. The cast only satisfies
  // MDB_val, whose pointer is not const.
  return MDB_val{size, const_cast<void*>(data)};
}

// LMDB takes no empty key; an empty message key is stored as one zero byte, which sorts
// where the empty key would among the message keys (none of them starts with 0).
MDB_val KeyBytes(const std::string& key) {
  // Static, because the returned MDB_val still points at this byte after the function ends.
  static const char zero = 0;
  return key.empty() ? Bytes(&zero, 1) : Bytes(key.data(), key.size());
}

class Transaction {
 public:
  Transaction(MDB_env* env, unsigned flags) {
    Check(mdb_txn_begin(env, nullptr, flags, &txn_), "begin");
  }
  // Ends read transactions and undoes a write transaction when an exception leaves the workload
  // before Commit.
  ~Transaction() {
    if (txn_) mdb_txn_abort(txn_);
  }
  MDB_txn* get() { return txn_; }
  MDB_txn* release() { return std::exchange(txn_, nullptr); }

 private:
  MDB_txn* txn_ = nullptr;
};

class Cursor {
 public:
  Cursor(MDB_txn* txn, MDB_dbi dbi) { Check(mdb_cursor_open(txn, dbi, &cursor_), "cursor"); }
  ~Cursor() { mdb_cursor_close(cursor_); }
  bool Get(MDB_val& key, MDB_val& value, MDB_cursor_op op) {
    int rc = mdb_cursor_get(cursor_, &key, &value, op);
    // Running off the end is the normal way for a loop to stop, so it is not an error; other
    // failures throw.
    if (rc == MDB_NOTFOUND) return false;
    Check(rc, "cursor get");
    return true;
  }

 private:
  MDB_cursor* cursor_ = nullptr;
};

// Reads a fixed number of bytes without looking at mv_size, so callers test Live first.
base::MessageRecord HeaderOf(const MDB_val& value) {
  return base::DecodeHeader(std::span<const uint8_t, base::kRecordHeaderSize>(
      static_cast<const uint8_t*>(value.mv_data), base::kRecordHeaderSize));
}

// A record counts as live when its first four bytes are zero. The size is tested first, so a short
// value is rejected before its bytes are read.
bool Live(const MDB_val& value) {
  const auto* bytes = static_cast<const uint8_t*>(value.mv_data);
  return value.mv_size >= base::kRecordHeaderSize && bytes[0] == 0 && bytes[1] == 0 &&
         bytes[2] == 0 && bytes[3] == 0;
}

}  // namespace

LmdbSide::LmdbSide(std::string path, KeyBuilder keys, int64_t mapBytes)
    : path_(std::move(path)), keys_(std::move(keys)), mapBytes_(mapBytes) {}

LmdbSide::~LmdbSide() {
  Close();
}

void LmdbSide::Create() {
  ::remove(path_.c_str());
  ::remove((path_ + "-lock").c_str());
  OpenDatabases(MDB_CREATE);
}

void LmdbSide::Open() {
  OpenDatabases(0);
}

void LmdbSide::OpenDatabases(unsigned extraFlags) {
  Check(mdb_env_create(&env_), "create");
  // The database limit and the map size must be set before mdb_env_open. The count is the seven
  // key databases plus "records".
  Check(mdb_env_set_maxdbs(env_, kKeyCount + 1), "maxdbs");
  Check(mdb_env_set_mapsize(env_, static_cast<size_t>(mapBytes_)), "mapsize");
  Check(mdb_env_open(env_, path_.c_str(), MDB_NOSUBDIR | MDB_WRITEMAP | MDB_NOSYNC, 0644), "open");
  // A write transaction even for a plain Open: handles opened in it stay usable by later
  // transactions only once it commits.
  Transaction txn(env_, 0);
  Check(mdb_dbi_open(txn.get(), "records", MDB_INTEGERKEY | extraFlags, &records_), "records");
  for (int k = 0; k < kKeyCount; ++k) {
    std::string name = "key" + std::to_string(k + 1);
    // The duplicates are native unsigned record numbers of one size, so messages with equal keys
    // are kept in numeric order.
    Check(mdb_dbi_open(txn.get(), name.c_str(),
                       MDB_DUPSORT | MDB_DUPFIXED | MDB_INTEGERDUP | extraFlags, &keyDbs_[k]),
          "key database");
  }
  Commit(txn.release(), extraFlags != 0);
}

void LmdbSide::Commit(MDB_txn* txn, bool durable) {
  // mdb_txn_commit frees the transaction even when it fails, which is why callers pass release()
  // and not get().
  Check(mdb_txn_commit(txn), "commit");
  if (durable) Check(mdb_env_sync(env_, 1), "sync");
}

void LmdbSide::Close() {
  if (env_) mdb_env_close(env_);
  env_ = nullptr;
}

void LmdbSide::Import(const std::vector<base::MessageRecord>& messages) {
  Transaction txn(env_, 0);
  unsigned number = 0;
  for (const auto& m : messages) {
    ++number;
    std::vector<uint8_t> record = base::EncodeRecord(m);
    MDB_val key = Bytes(&number, sizeof number), value = Bytes(record.data(), record.size());
    // MDB_APPEND skips the search for the insertion place and demands ascending keys, so the
    // import needs a records database with no equal or higher numbers in it.
    Check(mdb_put(txn.get(), records_, &key, &value, MDB_APPEND), "put record");
    for (int k = 0; k < kKeyCount; ++k) {
      std::string text = keys_(m, k + 1);
      MDB_val indexKey = KeyBytes(text), ref = Bytes(&number, sizeof number);
      Check(mdb_put(txn.get(), keyDbs_[k], &indexKey, &ref, 0), "put key");
    }
  }
  Commit(txn.release(), true);
}

int64_t LmdbSide::ScanSubject(const std::string& subject) {
  base::SearchExample example = base::ClearedExample();
  example.Subject = subject;
  Transaction txn(env_, MDB_RDONLY);
  Cursor cursor(txn.get(), records_);
  MDB_val key, value;
  int64_t found = 0;
  // Live comes before HeaderOf in the condition to keep the header read within the value. Only the
  // header is decoded, not the text.
  for (bool ok = cursor.Get(key, value, MDB_FIRST); ok; ok = cursor.Get(key, value, MDB_NEXT))
    if (Live(value) && base::MatchExample(example, HeaderOf(value))) ++found;
  return found;
}

int64_t LmdbSide::SearchText(const std::string& word) {
  auto folded = [](uint8_t c) { return static_cast<uint8_t>(std::tolower(c)); };
  auto holds = [&](const uint8_t* text, size_t size) {
    // Compares byte by byte with case folded. The casts keep bytes above 127 from reaching tolower
    // as negative numbers.
    return std::search(text, text + size, word.begin(), word.end(), [&](uint8_t a, char b) {
             return folded(a) == folded(static_cast<uint8_t>(b));
           }) != text + size;
  };
  // A header field is a length byte followed by its characters. The length is capped at the width:
  // with a width of 25, a length byte of 40 still gives 25 bytes.
  auto field = [](const uint8_t* header, size_t at, size_t width) {
    return std::pair<const uint8_t*, size_t>(header + at + 1, std::min<size_t>(header[at], width));
  };
  Transaction txn(env_, MDB_RDONLY);
  Cursor cursor(txn.get(), records_);
  MDB_val key, value;
  int64_t found = 0;
  for (bool ok = cursor.Get(key, value, MDB_FIRST); ok; ok = cursor.Get(key, value, MDB_NEXT)) {
    if (!Live(value)) continue;
    const auto* record = static_cast<const uint8_t*>(value.mv_data);
    using namespace base::field;
    bool hit = false;
    for (auto [at, width] : {std::pair{kSubject, kSubjectWidth}, std::pair{kFrom, kFromWidth},
                             std::pair{kTo, kToWidth}}) {
      auto [text, size] = field(record, at, width);
      hit = hit || holds(text, size);
    }
    // The text after the header is searched only if no header field matched, and a message counts
    // once however many places match.
    if (hit || holds(record + base::kRecordHeaderSize, value.mv_size - base::kRecordHeaderSize))
      ++found;
  }
  return found;
}

int64_t LmdbSide::WalkConference(const std::string& bbsId, const std::string& conference) {
  base::MessageRecord probe;
  probe.BbsId = bbsId;
  probe.Conference = conference;
  const std::string prefix = keys_(probe, 1).substr(0, 11);
  Transaction txn(env_, MDB_RDONLY);
  Cursor keys(txn.get(), keyDbs_[0]);
  MDB_val key = KeyBytes(prefix), ref;
  int64_t count = 0;
  // MDB_SET_RANGE lands on the first key at or after the prefix. MDB_NEXT also steps through
  // duplicates, so messages sharing a key are each visited, until a key no longer starts with the
  // prefix.
  for (bool ok = keys.Get(key, ref, MDB_SET_RANGE);
       ok && key.mv_size >= prefix.size() &&
       std::memcmp(key.mv_data, prefix.data(), prefix.size()) == 0;
       ok = keys.Get(key, ref, MDB_NEXT)) {
    MDB_val value;
    // ref already holds the record number in the form records_ uses as its key, so it is passed on
    // unchanged.
    if (mdb_get(txn.get(), records_, &ref, &value) != MDB_SUCCESS || !Live(value)) continue;
    // The key prefix alone does not decide; the whole BbsId in the header must match too.
    if (HeaderOf(value).BbsId == bbsId) ++count;
  }
  return count;
}

int64_t LmdbSide::RewriteEveryTenth() {
  Transaction txn(env_, 0);
  MDB_stat stat;
  Check(mdb_stat(txn.get(), records_, &stat), "stat");
  int64_t changed = 0;
  std::vector<uint8_t> record;
  // The entry count doubles as the highest record number. With 25 records this visits 1, 11 and 21
  // and returns 3.
  for (unsigned number = 1; number <= stat.ms_entries; number += 10) {
    MDB_val key = Bytes(&number, sizeof number), value;
    Check(mdb_get(txn.get(), records_, &key, &value), "get");
    const auto* bytes = static_cast<const uint8_t*>(value.mv_data);
    // The value points into LMDB's map and is valid only until the next write, so the change is
    // made in a copy.
    record.assign(bytes, bytes + value.mv_size);
    record[base::field::kReadFlag] = 1;
    value = Bytes(record.data(), record.size());
    Check(mdb_put(txn.get(), records_, &key, &value, 0), "put");
    ++changed;
  }
  Commit(txn.release(), true);
  return changed;
}

void LmdbSide::CompactCopy(const std::string& to) {
  ::remove(to.c_str());
  ::remove((to + "-lock").c_str());
  // LMDB creates the target itself and refuses an existing file, hence the removal above.
  Check(mdb_env_copy2(env_, to.c_str(), MDB_CP_COMPACT), "compacting copy");
  int fd = ::open(to.c_str(), O_WRONLY);
  if (fd < 0 || ::fdatasync(fd) != 0) throw std::runtime_error("lmdb: cannot commit " + to);
  ::close(fd);
}

void LmdbSide::Pack() {
  const std::string packed = path_ + ".packed";
  CompactCopy(packed);
  // The open environment maps the old file, so it is closed before the rename; Open then maps the
  // packed file and fetches new handles.
  Close();
  if (std::rename(packed.c_str(), path_.c_str()) != 0) throw std::runtime_error("lmdb rename");
  Open();
}

void LmdbSide::CopyTo(const std::string& path) {
  Open();
  CompactCopy(path);
  Close();
}

bool LmdbSide::FirstKeyed(const std::string& key) {
  Transaction txn(env_, MDB_RDONLY);
  Cursor keys(txn.get(), keyDbs_[0]);
  MDB_val found = KeyBytes(key), ref, value;
  // The key found may be greater than the one asked for; the result says only whether its record
  // is live.
  if (!keys.Get(found, ref, MDB_SET_RANGE)) return false;
  return mdb_get(txn.get(), records_, &ref, &value) == MDB_SUCCESS && Live(value);
}

int64_t LmdbSide::FileBytes() const {
  struct stat st {};
  // st_blocks counts units of 512 bytes, so 8 blocks give 4096. A file that cannot be examined
  // counts as 0.
  return ::stat(path_.c_str(), &st) == 0 ? static_cast<int64_t>(st.st_blocks) * 512 : 0;
}

}  // namespace zr::bench
