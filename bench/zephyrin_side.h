// Owns the benchmark's Zephyrin side: each workload done through the message base as
// the program does it (AddMessage with its seven keys, the door mail file reader, the
// sequential and keyed searches, RewriteMessage, the pack), on a base at `baseName`.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/message_base.h"

namespace zr::bench {

class ZephyrinSide {
 public:
  explicit ZephyrinSide(std::string baseName);
  ~ZephyrinSide();

  void Open();  // creates the base when its files are missing
  void Close();

  void Import(const std::vector<base::MessageRecord>& messages);  // adds, then flushes
  void ImportMailFile(const std::string& path, const std::string& bbsId);
  int64_t ScanSubject(const std::string& subject);
  // The reader's text search over the whole base in record order: the messages whose
  // subject, From, To or text holds `word`, case-blind.
  int64_t SearchText(const std::string& word);
  int64_t WalkConference(const std::string& bbsId, const std::string& conference);
  // References of every tenth live record, in record order (untimed preparation).
  std::vector<store::RecordRef> EveryTenthRecord();
  void RewriteReadFlags(const std::vector<store::RecordRef>& refs);
  void Pack();
  bool FirstKeyed(const std::string& bbsId);

  int64_t FileBytes() const;

 private:
  std::string baseName_;
  std::unique_ptr<base::Reporter> reporter_;
  std::unique_ptr<base::MessageBase> base_;
};

}  // namespace zr::bench
