#include "net/transfer.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>

#include "platform/clock.h"
#include "platform/file.h"

namespace zr::net {
namespace {

struct CurlGlobal {
  CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
  ~CurlGlobal() { curl_global_cleanup(); }
};

void EnsureCurl() {
  static CurlGlobal global;
}

struct HandleDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// Tells a server that is still working from a line that stalled. Until the first byte of
// the answer's body comes (or, for an upload, once the last byte has gone up and the
// server has still to answer) the server may be packing or importing: it gets
// `responseTimeout` seconds. While bytes flow, `stallTimeout` seconds without one give
// up. libcurl calls the progress callback about once a second also while it waits for a
// reply, so the check runs there; its time is the real one, as libcurl's own time-outs.
std::string Seconds(long n) {
  return std::to_string(n) + (n == 1 ? " second" : " seconds");
}

class LineWatch {
 public:
  LineWatch(const TransferLimits& limits, int64_t uploadSize)
      : limits_(limits), uploadSize_(uploadSize), lastChange_(Now()) {}

  // "" while the transfer may go on, else why it was given up.
  std::string Check(int64_t downloaded, int64_t uploaded) {
    const int64_t now = Now();
    if (downloaded != downloaded_ || uploaded != uploaded_) {
      downloaded_ = downloaded;
      uploaded_ = uploaded;
      lastChange_ = now;
      return "";
    }
    const bool flowing = downloaded > 0 || (uploaded > 0 && uploaded < uploadSize_);
    const int64_t quiet = now - lastChange_;
    if (flowing && quiet >= limits_.stallTimeout * 1000) {
      return "the line stalled: nothing came for " + Seconds(limits_.stallTimeout);
    }
    if (!flowing && quiet >= limits_.responseTimeout * 1000) {
      return "the BBS did not answer within " + Seconds(limits_.responseTimeout);
    }
    return "";
  }

 private:
  static int64_t Now() { return platform::SystemClock().MonotonicMilliseconds(); }

  TransferLimits limits_;
  int64_t uploadSize_;
  int64_t downloaded_ = 0;
  int64_t uploaded_ = 0;
  int64_t lastChange_;
};

// The state the callbacks share during one transfer.
struct Exchange {
  platform::File file;
  bool toFile = false;
  bool writeFailed = false;
  Response* response = nullptr;
  TransferWatcher* watcher = nullptr;
  const std::vector<uint8_t>* body = nullptr;
  size_t sent = 0;
  LineWatch* line = nullptr;
  std::string givenUp;  // why the line watch stopped the transfer
};

std::string Printable(const char* data, size_t size) {
  std::string out;
  for (size_t i = 0; i < size; ++i) {
    const auto c = static_cast<unsigned char>(data[i]);
    if (c >= 0x20 && c < 0x7F) out += static_cast<char>(c);
  }
  return out;
}

size_t OnBody(char* data, size_t one, size_t count, void* context) {
  auto& exchange = *static_cast<Exchange*>(context);
  const size_t size = one * count;
  if (exchange.toFile) {
    if (exchange.file.Write(data, size) != 0) {
      exchange.writeFailed = true;
      return 0;
    }
  } else {
    std::vector<uint8_t>& body = exchange.response->body;
    if (body.size() + size > kLargestMemoryBody) return 0;
    body.insert(body.end(), data, data + size);
  }
  exchange.response->received += static_cast<int64_t>(size);
  return size;
}

size_t OnHeader(char* data, size_t one, size_t count, void* context) {
  auto& exchange = *static_cast<Exchange*>(context);
  const size_t size = one * count;
  std::string line = Printable(data, size);
  if (line.empty()) return size;
  // FTP replies arrive here too: the last one says why a command failed.
  exchange.response->lastReply = line;
  if (exchange.response->headers.size() < 200) exchange.response->headers.push_back(line);
  return size;
}

size_t OnUpload(char* buffer, size_t one, size_t count, void* context) {
  auto& exchange = *static_cast<Exchange*>(context);
  const size_t room = one * count;
  const size_t left = exchange.body->size() - exchange.sent;
  const size_t n = left < room ? left : room;
  std::copy_n(exchange.body->data() + exchange.sent, n, buffer);
  exchange.sent += n;
  return n;
}

int OnProgress(void* context, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal,
               curl_off_t ulNow) {
  auto& exchange = *static_cast<Exchange*>(context);
  exchange.givenUp = exchange.line->Check(dlNow, ulNow);
  if (!exchange.givenUp.empty()) return 1;
  if (!exchange.watcher) return 0;
  if (exchange.watcher->Progress(dlNow, dlTotal, ulNow, ulTotal)) return 0;
  exchange.response->cancelled = true;
  return 1;
}

// The stall limit is the line watch's: libcurl's low-speed limit would also run while a
// server builds the packet before it answers.
void SetLimits(CURL* h, const TransferLimits& limits) {
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, limits.connectTimeout);
  curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, limits.responseTimeout);
  curl_easy_setopt(h, CURLOPT_TIMEOUT, limits.deadline);
}

void SetMethod(CURL* h, const Request& request, Exchange& exchange) {
  switch (request.method) {
    case Method::kGet:
      break;
    case Method::kPost:
      curl_easy_setopt(h, CURLOPT_POST, 1L);
      curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE,
                       static_cast<curl_off_t>(request.body.size()));
      // An empty body is an empty string: a null pointer would make libcurl read the
      // body from standard input.
      curl_easy_setopt(h, CURLOPT_POSTFIELDS,
                       request.body.empty() ? "" : static_cast<const void*>(request.body.data()));
      break;
    case Method::kFtpUpload:
      curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
      curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
      curl_easy_setopt(h, CURLOPT_READFUNCTION, &OnUpload);
      curl_easy_setopt(h, CURLOPT_READDATA, &exchange);
      break;
  }
}

}  // namespace

std::string Response::Header(const std::string& name) const {
  for (const std::string& line : headers) {
    if (line.size() <= name.size() || line[name.size()] != ':') continue;
    if (curl_strnequal(line.c_str(), name.c_str(), name.size()) == 0) continue;
    size_t start = name.size() + 1;
    while (start < line.size() && line[start] == ' ') ++start;
    return line.substr(start);
  }
  return "";
}

Response Perform(const Request& request, TransferWatcher* watcher) {
  EnsureCurl();
  Response response;
  std::unique_ptr<CURL, HandleDeleter> handle(curl_easy_init());
  if (!handle) {
    response.error = "libcurl could not start";
    return response;
  }
  CURL* h = handle.get();
  Exchange exchange;
  exchange.response = &response;
  exchange.watcher = watcher;
  exchange.body = &request.body;
  LineWatch line(request.limits, static_cast<int64_t>(request.body.size()));
  exchange.line = &line;
  if (!request.downloadFile.empty()) {
    exchange.toFile = true;
    if (platform::File::Open(request.downloadFile, platform::OpenMode::Create, exchange.file) !=
        0) {
      response.error = "the temporary file cannot be written";
      return response;
    }
  }
  char errorText[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https,ftp,ftps");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &exchange);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &OnHeader);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &exchange);
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &exchange);
  // An FTP server's SIZE may be a placeholder until the packet is built: not trusted. An
  // HTTP length is kept, so that a line cut before it is a failed transfer.
  if (request.url.compare(0, 4, "ftp:") == 0) {
    curl_easy_setopt(h, CURLOPT_IGNORE_CONTENT_LENGTH, 1L);
  }
  curl_easy_setopt(h, CURLOPT_FTP_USE_EPSV, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!request.pinnedKey.empty()) {
    // A self-signed server is trusted by its pinned key alone; any other key is refused.
    curl_easy_setopt(h, CURLOPT_PINNEDPUBLICKEY, request.pinnedKey.c_str());
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 0L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 0L);
  }
  if (request.ftpTls) {
    // Explicit FTPS as the BBS servers speak it: AUTH TLS first (AUTH SSL only after a
    // refusal), and no login unless the line is encrypted.
    curl_easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(h, CURLOPT_FTPSSLAUTH, static_cast<long>(CURLFTPAUTH_TLS));
  }
  if (request.login) {
    curl_easy_setopt(h, CURLOPT_USERNAME, request.login->user.c_str());
    curl_easy_setopt(h, CURLOPT_PASSWORD, request.login->password.c_str());
    curl_easy_setopt(h, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
  }
  std::unique_ptr<curl_slist, ListDeleter> headers;
  for (const std::string& line : request.headers) {
    curl_slist* grown = curl_slist_append(headers.get(), line.c_str());
    if (!grown) {
      response.error = "out of memory";
      return response;
    }
    (void)headers.release();
    headers.reset(grown);
  }
  if (headers) curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  SetLimits(h, request.limits);
  SetMethod(h, request, exchange);

  if (watcher) watcher->TransferStarts();
  const CURLcode result = curl_easy_perform(h);
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.code);
  if (exchange.toFile && exchange.file.Close() != 0) exchange.writeFailed = true;
  // An FTP refusal (550 and the like) is an answer of the server, not a broken line.
  const bool refused = result == CURLE_REMOTE_FILE_NOT_FOUND || result == CURLE_LOGIN_DENIED ||
                       result == CURLE_REMOTE_ACCESS_DENIED ||
                       result == CURLE_FTP_COULDNT_RETR_FILE;
  response.completed = (result == CURLE_OK || refused) && !exchange.writeFailed;
  if (exchange.writeFailed) {
    response.error = "the download could not be written to the disk";
  } else if (!exchange.givenUp.empty()) {
    response.error = exchange.givenUp;
  } else if (response.cancelled) {
    response.error = "stopped on request";
  } else if (result != CURLE_OK) {
    response.error = errorText[0] != 0 ? errorText : curl_easy_strerror(result);
  }
  return response;
}

}  // namespace zr::net
