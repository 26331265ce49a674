// Owns the one door to libcurl: a transfer described by a Request (a GET or POST over
// HTTP(S), an FTP download or upload), run with time-outs, a deadline and a stall limit,
// its body streamed to a file or kept in memory up to a bound, the progress handed to a
// TransferWatcher that may cancel it. Credentials go to libcurl in memory, never through
// a command line or the environment. Knows nothing of BBS software or of the screen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zr::net {

struct Credentials {
  std::string user;
  std::string password;
};

struct TransferLimits {
  long connectTimeout = 30;  // seconds to reach the server
  // Seconds a server may take before the first byte of its answer (it may be packing) or
  // to answer an upload it has whole; also each FTP command's reply.
  long responseTimeout = 900;
  long stallTimeout = 60;  // seconds without a byte, once bytes flow, before giving up
  long deadline = 3600;    // seconds for the whole transfer
};

// Told how far a transfer has come; returns false to cancel it.
class TransferWatcher {
 public:
  virtual ~TransferWatcher() = default;
  // A new transfer begins: its counts start again from 0.
  virtual void TransferStarts() {}
  virtual bool Progress(int64_t downloaded, int64_t downloadTotal, int64_t uploaded,
                        int64_t uploadTotal) = 0;
};

enum class Method { kGet, kPost, kFtpUpload };

struct Request {
  std::string url;
  Method method = Method::kGet;
  std::vector<std::string> headers;  // "Name: value" lines
  std::vector<uint8_t> body;         // what a POST or an upload sends
  std::string downloadFile;  // the body received goes to this file (emptied first); "" = memory
  std::optional<Credentials> login;  // HTTP Basic (sent up front) or the FTP login
  bool ftpTls = false;               // FTP: AUTH TLS required (explicit FTPS)
  std::string pinnedKey;             // "sha256//..." accepted for the server's key
  TransferLimits limits;
};

struct Response {
  bool completed = false;            // the exchange ended with an answer from the server
  long code = 0;                     // the HTTP status or the last FTP reply code
  std::string error;                 // why not completed (libcurl's words, or the limit hit)
  bool cancelled = false;            // the watcher stopped it
  std::string lastReply;             // FTP: the server's last reply line, printable characters only
  std::vector<uint8_t> body;         // when not downloading to a file (at most kLargestMemoryBody)
  int64_t received = 0;              // body bytes received
  std::vector<std::string> headers;  // HTTP: the answer's header lines, without line ends
  // The value of header `name` (case-blind), "" when absent.
  std::string Header(const std::string& name) const;
};

constexpr size_t kLargestMemoryBody = 1024 * 1024;

// Runs the transfer; `watcher` may be nullptr.
Response Perform(const Request& request, TransferWatcher* watcher);

}  // namespace zr::net
