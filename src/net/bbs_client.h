// Owns the conversations with each kind of BBS server: fetching the waiting packet into a
// file, confirming it once it is safe, and sending a reply packet, each as that software
// speaks it (Synchronet's FTP and HTTP services, ViSiON/3's API, BinktermPHP's HTTP). The
// results say what happened in words for the user; nothing here touches the screen.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/net_entry.h"
#include "net/transfer.h"

namespace zr::net {

enum class FetchStatus { kPacket, kNoNewMail, kFailed };

struct FetchResult {
  FetchStatus status = FetchStatus::kFailed;
  std::string message;  // why it failed
  int64_t bytes = 0;    // the packet's size
};

struct SendResult {
  bool sent = false;    // only after the server's success answer
  std::string message;  // why it was not sent
  // What the server counted, where it tells (ViSiON/3): posted, skipped and duplicates.
  std::optional<int64_t> posted;
  int64_t skipped = 0;
  int64_t duplicate = 0;
};

class BbsClient {
 public:
  virtual ~BbsClient() = default;
  // Downloads the waiting packet into the existing empty file `path`.
  virtual FetchResult Fetch(const std::string& path) = 0;
  // Tells the server the packet of `bytes` is safe with the reader; "" when done or when
  // the server has no such step, else why it failed.
  virtual std::string Confirm(int64_t bytes) = 0;
  // Whether the server keeps the packet until Confirm (it serves the same packet again
  // after a download that went wrong); false where its pointers moved when it sent it.
  virtual bool KeepsPacketUntilConfirmed() const { return false; }
  virtual SendResult Send(const std::vector<uint8_t>& rep) = 0;
};

// The client for `entry`'s kind; nullptr only for a value that is no NetKind.
std::unique_ptr<BbsClient> MakeBbsClient(const NetEntry& entry, const std::string& bbsId,
                                         const Credentials& login, TransferWatcher* watcher);

}  // namespace zr::net
