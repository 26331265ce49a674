#include "bench/sqlite_side.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <stdexcept>

#include "bench/measure.h"

namespace zr::bench {
namespace {

// Owns one prepared statement. It has to be gone before SqliteSide::Close, because sqlite3_close
// refuses a connection that still has statements; the methods below keep theirs as locals.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(db));
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  sqlite3_stmt* get() { return stmt_; }
  void Text(int column, const std::string& s) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so a temporary such as the pattern in
    // SearchText may die before Step.
    sqlite3_bind_text(stmt_, column, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
  }
  void Blob(int column, const void* data, size_t size) {
    sqlite3_bind_blob(stmt_, column, data, static_cast<int>(size), SQLITE_TRANSIENT);
  }
  void Int(int column, int64_t v) { sqlite3_bind_int64(stmt_, column, v); }
  bool Step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(sqlite3_db_handle(stmt_)));
    return false;
  }
  void Reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace

SqliteSide::SqliteSide(std::string path, KeyBuilder keys, SqliteTuning tuning)
    : path_(std::move(path)), keys_(std::move(keys)), tuning_(tuning) {}

SqliteSide::~SqliteSide() {
  Close();
}

void SqliteSide::Exec(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::string text = error ? error : "sqlite error";
    sqlite3_free(error);
    throw std::runtime_error(text);
  }
}

void SqliteSide::Open() {
  if (sqlite3_open(path_.c_str(), &db_) != SQLITE_OK) throw std::runtime_error("sqlite open");
  if (tuning_.wal) {
    Exec("PRAGMA journal_mode=WAL");
    // The journal mode is stored in the file, but synchronous belongs to the connection and has to
    // be set at each Open. With NORMAL, a commit in WAL mode is not synced by itself, which is why
    // MakeDurable follows.
    Exec("PRAGMA synchronous=NORMAL");
  }
  if (tuning_.cacheKiB > 0) {
    // A negative cache_size counts KiB and a positive one pages: cacheKiB 65536 gives -65536, a
    // cache of 64 MiB.
    std::string cache = "PRAGMA cache_size=-" + std::to_string(tuning_.cacheKiB);
    Exec(cache.c_str());
  }
}

void SqliteSide::MakeDurable() {
  if (tuning_.wal) Exec("PRAGMA wal_checkpoint(TRUNCATE)");
}

void SqliteSide::Close() {
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

// The side files go too, because SQLite finds a -wal by the database's name and could take an old
// one as part of the new store.
void SqliteSide::Create() {
  ::remove(path_.c_str());
  ::remove((path_ + "-wal").c_str());
  ::remove((path_ + "-shm").c_str());
  Open();
  Exec(
      "CREATE TABLE messages (id INTEGER PRIMARY KEY, deleted INTEGER, conference TEXT,"
      " to_ TEXT, from_ TEXT, subject TEXT, number TEXT, reference TEXT, date INTEGER,"
      " time INTEGER, security INTEGER, readflag INTEGER, echoflag INTEGER, outgoing INTEGER,"
      " importdate INTEGER, bbsid TEXT, personalread INTEGER,"
      " k1 BLOB, k2 BLOB, k3 BLOB, k4 BLOB, k5 BLOB, k6 BLOB, k7 BLOB, text BLOB)");
  for (int k = 1; k <= 7; ++k) {
    std::string sql =
        "CREATE INDEX i" + std::to_string(k) + " ON messages(k" + std::to_string(k) + ")";
    Exec(sql.c_str());
  }
}

void SqliteSide::Import(const std::vector<base::MessageRecord>& messages) {
  Exec("BEGIN");
  Statement insert(db_,
                   "INSERT INTO messages (deleted, conference, to_, from_, subject, number,"
                   " reference, date, time, security, readflag, echoflag, outgoing, importdate,"
                   " bbsid, personalread, k1, k2, k3, k4, k5, k6, k7, text) VALUES"
                   " (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
  for (const auto& m : messages) {
    insert.Int(1, m.Deleted);
    insert.Text(2, m.Conference);
    insert.Text(3, m.To);
    insert.Text(4, m.From);
    insert.Text(5, m.Subject);
    insert.Text(6, m.Number);
    insert.Text(7, m.Reference);
    insert.Int(8, m.Date);
    insert.Int(9, m.Time);
    insert.Int(10, m.Security);
    insert.Int(11, m.ReadFlag);
    insert.Int(12, m.EchoFlag);
    insert.Int(13, m.Outgoing);
    insert.Int(14, m.ImportDate);
    insert.Text(15, m.BbsId);
    insert.Int(16, m.PersonalRead);
    for (int k = 1; k <= 7; ++k) {
      std::string key = keys_(m, k);
      // Keys fill parameters 17 (k = 1) to 23 (k = 7), between personalread at 16 and the text at
      // 24.
      insert.Blob(16 + k, key.data(), key.size());
    }
    insert.Blob(24, m.Text.data(), m.Text.size());
    insert.Step();
    insert.Reset();
  }
  Exec("COMMIT");
  MakeDurable();
}

int64_t SqliteSide::ScanSubject(const std::string& subject) {
  // Only the column is folded, so the caller must pass the subject in upper case.
  Statement scan(db_, "SELECT count(*) FROM messages WHERE deleted = 0 AND upper(subject) = ?");
  scan.Text(1, subject);
  scan.Step();
  return sqlite3_column_int64(scan.get(), 0);
}

int64_t SqliteSide::SearchText(const std::string& word) {
  Statement scan(db_,
                 "SELECT count(*) FROM messages WHERE deleted = 0 AND (subject LIKE ?1 OR from_ "
                 "LIKE ?1 OR to_ LIKE ?1 OR CAST(text AS TEXT) LIKE ?1)");
  scan.Text(1, "%" + word + "%");
  scan.Step();
  return sqlite3_column_int64(scan.get(), 0);
}

int64_t SqliteSide::WalkConference(const std::string& bbsId, const std::string& conference) {
  base::MessageRecord probe;
  probe.BbsId = bbsId;
  probe.Conference = conference;
  std::string low = keys_(probe, 1).substr(0, 11);
  std::string high = low;
  // Raising the last byte gives the first value past the prefix: a prefix ending in 0x41 gets a
  // bound ending in 0x42, and the half-open range holds just the keys that start with low.
  high.back() = static_cast<char>(static_cast<uint8_t>(high.back()) + 1);
  Statement walk(db_,
                 "SELECT conference, to_, from_, subject, number, reference, date, time,"
                 " security, readflag, echoflag, bbsid, personalread FROM messages"
                 " WHERE k1 >= ? AND k1 < ? AND deleted = 0 ORDER BY k1, id");
  walk.Blob(1, low.data(), low.size());
  walk.Blob(2, high.data(), high.size());
  int64_t count = 0;
  while (walk.Step())
    if (bbsId == reinterpret_cast<const char*>(sqlite3_column_text(walk.get(), 11))) ++count;
  return count;
}

int64_t SqliteSide::RewriteEveryTenth() {
  int64_t last = 0;
  {
    // This query stops at its row and would keep its read open; the block finalises it before the
    // transaction. On an empty table max(id) is NULL, read as 0, and the loop below does nothing.
    Statement count(db_, "SELECT max(id) FROM messages");
    count.Step();
    last = sqlite3_column_int64(count.get(), 0);
  }
  Exec("BEGIN");
  Statement update(db_, "UPDATE messages SET readflag = 1 WHERE id = ?");
  int64_t changed = 0;
  // SQLite numbers the rows of a new table from 1, so with 25 messages this updates ids 1, 11 and
  // 21.
  for (int64_t id = 1; id <= last; id += 10) {
    update.Int(1, id);
    update.Step();
    update.Reset();
    ++changed;
  }
  Exec("COMMIT");
  MakeDurable();
  return changed;
}

void SqliteSide::Pack() {
  Exec("VACUUM");
  Exec("REINDEX");
  MakeDurable();
}

bool SqliteSide::FirstKeyed(const std::string& key) {
  Statement first(db_, "SELECT id, subject FROM messages WHERE k1 >= ? ORDER BY k1, id LIMIT 1");
  // The key must be bound as a blob: SQLite sorts every blob after every text, so a text value
  // would match all rows.
  first.Blob(1, key.data(), key.size());
  return first.Step();
}

void SqliteSide::CopyTo(const std::string& path) {
  ::remove((path + "-wal").c_str());
  ::remove((path + "-shm").c_str());
  CopyFile(path_, path);
}

int64_t SqliteSide::FileBytes() const {
  struct stat st {};
  return ::stat(path_.c_str(), &st) == 0 ? st.st_size : 0;
}

}  // namespace zr::bench
