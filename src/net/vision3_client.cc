#include <algorithm>
#include <cstdlib>

#include "net/bbs_client.h"
#include "net/client_parts.h"
#include "net/flat_json.h"
#include "platform/clock.h"

namespace zr::net {
namespace {

constexpr const char* kClientHeader = "X-V3-Client: zephread/1.1";
// A Retry-After longer than this is not waited for: the call fails and cron tries later.
constexpr long kLongestRetryWait = 300;

// The ViSiON/3 QWK API: a login gives a bearer token; the packet and the reply calls
// carry it. A 401 after a server restart is answered by one new login, a 429 by one wait
// of Retry-After seconds.
class Vision3 : public BbsClient {
 public:
  Vision3(const NetEntry& entry, const Credentials& login, TransferWatcher* watcher)
      : entry_(entry), login_(login), watcher_(watcher) {
    const std::string path = PathOf(entry.url);
    base_ = Origin(entry.url) + (path.empty() ? "/api/qwk" : path);
  }

  FetchResult Fetch(const std::string& path) override {
    std::string problem;
    const Response r = Call(Method::kGet, "/packet", {}, path, problem);
    if (!problem.empty()) return {FetchStatus::kFailed, problem, 0};
    if (r.completed && r.code == 200) return {FetchStatus::kPacket, "", r.received};
    if (r.completed && r.code == 204) return {FetchStatus::kNoNewMail, "", 0};
    return {FetchStatus::kFailed, HttpFailure(r, "the download"), 0};
  }

  std::string Confirm(int64_t) override { return ""; }  // the pointers moved when it was sent

  SendResult Send(const std::vector<uint8_t>& rep) override {
    SendResult result;
    const Response r = Call(Method::kPost, "/reply", rep, "", result.message);
    if (!result.message.empty()) return result;
    const std::string body(r.body.begin(), r.body.end());
    if (!r.completed || r.code != 200) {
      const std::string error = JsonField(body, "error").value_or("");
      result.message = HttpFailure(r, "the upload") + (error.empty() ? "" : " (" + error + ")");
      return result;
    }
    result.posted = JsonCount(body, "posted");
    result.skipped = JsonCount(body, "skipped");
    result.duplicate = JsonCount(body, "duplicate");
    if (JsonField(body, "wrongBBS").value_or("false") == "true") {
      result.message = "the BBS says the reply packet is for another BBS (wrongBBS)";
      return result;
    }
    result.sent = true;
    return result;
  }

 private:
  Request Plain(Method method, const std::string& url) const {
    Request request = RequestFor(entry_, url, method);
    request.headers = {kClientHeader, "Accept: application/json, application/zip"};
    return request;
  }

  // Logs in; "" when a token was given, else why not.
  std::string LogIn() {
    Request request = Plain(Method::kPost, base_ + "/login");
    request.headers.push_back("Content-Type: application/json");
    const std::string json = "{\"handle\":" + JsonString(login_.user) +
                             ",\"password\":" + JsonString(login_.password) + "}";
    request.body.assign(json.begin(), json.end());
    const Response r = WithOneWait(request);
    std::fill(request.body.begin(), request.body.end(), 0);
    if (!r.completed || r.code != 200) return HttpFailure(r, "the login");
    token_ = JsonField(std::string(r.body.begin(), r.body.end()), "token").value_or("");
    return token_.empty() ? "the login failed: the BBS sent no token" : "";
  }

  // Performs `request`; after a 429, waits Retry-After seconds once and tries again.
  Response WithOneWait(const Request& request) {
    Response r = Perform(request, watcher_);
    if (!r.completed || r.code != 429) return r;
    const long wait = std::strtol(r.Header("Retry-After").c_str(), nullptr, 10);
    if (wait < 0 || wait > kLongestRetryWait || !Wait(wait == 0 ? 1 : wait)) return r;
    return Perform(request, watcher_);
  }

  // Waits `seconds` of real time (the program's clock skips the screen's pauses in a batch
  // run; the server counts real seconds), asking the watcher every tenth of a second
  // whether to go on; false when it said stop.
  bool Wait(long seconds) const {
    platform::Clock& clock = platform::SystemClock();
    const int64_t end = clock.MonotonicMilliseconds() + seconds * 1000;
    for (int64_t now = clock.MonotonicMilliseconds(); now < end;
         now = clock.MonotonicMilliseconds()) {
      if (watcher_ != nullptr && !watcher_->Progress(0, 0, 0, 0)) return false;
      clock.SleepMilliseconds(static_cast<int>(std::min<int64_t>(100, end - now)));
    }
    return true;
  }

  // A call with the token; a 401 is answered by one new login. `problem` says why a login
  // failed.
  Response Call(Method method, const std::string& path, const std::vector<uint8_t>& body,
                const std::string& downloadFile, std::string& problem) {
    if (token_.empty()) problem = LogIn();
    if (!problem.empty()) return {};
    Response r;
    for (int attempt = 0; attempt < 2; ++attempt) {
      Request request = Plain(method, base_ + path);
      request.headers.push_back("Authorization: Bearer " + token_);
      if (method == Method::kPost)
        request.headers.push_back("Content-Type: application/octet-stream");
      request.body = body;
      request.downloadFile = downloadFile;
      r = WithOneWait(request);
      if (!r.completed || r.code != 401 || attempt == 1) break;
      problem = LogIn();
      if (!problem.empty()) break;
    }
    return r;
  }

  NetEntry entry_;
  Credentials login_;
  TransferWatcher* watcher_;
  std::string base_;
  std::string token_;
};

}  // namespace

std::unique_ptr<BbsClient> MakeVision3(const NetEntry& entry, const Credentials& login,
                                       TransferWatcher* watcher) {
  return std::make_unique<Vision3>(entry, login, watcher);
}

}  // namespace zr::net
