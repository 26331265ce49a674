#include "net/transfer.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>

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

// The state the callbacks share during one transfer.
struct Exchange {
  platform::File file;
  bool toFile = false;
  bool writeFailed = false;
  Response* response = nullptr;
  TransferWatcher* watcher = nullptr;
  const std::vector<uint8_t>* body = nullptr;
  size_t sent = 0;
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
  if (!exchange.watcher) return 0;
  if (exchange.watcher->Progress(dlNow, dlTotal, ulNow, ulTotal)) return 0;
  exchange.response->cancelled = true;
  return 1;
}

void SetLimits(CURL* h, const TransferLimits& limits) {
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, limits.connectTimeout);
  curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, limits.responseTimeout);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, limits.stallTimeout);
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
      curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.data());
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
  if (request.ftpTls) curl_easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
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
  } else if (response.cancelled) {
    response.error = "stopped on request";
  } else if (result != CURLE_OK) {
    response.error = errorText[0] != 0 ? errorText : curl_easy_strerror(result);
  }
  return response;
}

}  // namespace zr::net
