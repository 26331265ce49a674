/*
 * Fetches and sends packets over HTTP for one kind of BBS. Both calls build their request through
 * WithLogin, run it with Perform and judge the response. A download is judged by its status alone,
 * an upload by its status and then by the success field of the JSON body, and sent is set only
 * when both agree.
 */
#include "net/bbs_client.h"
#include "net/client_parts.h"
#include "net/flat_json.h"

namespace zr::net {
namespace {

constexpr size_t kLongestReasons = 200;

// BinktermPHP's QWK service: HTTP Basic on every call; GET /qwk/download builds and
// streams the packet (the pointers move then, there is no confirmation); POST
// /qwk/upload takes the raw reply packet named by X-File-Name and answers with counts.
class Binkterm : public BbsClient {
 public:
  Binkterm(const NetEntry& entry, const std::string& bbsId, const Credentials& login,
           TransferWatcher* watcher)
      : entry_(entry), bbsId_(bbsId), login_(login), watcher_(watcher) {
    // A url with no path, or only "/", gets "/qwk"; any other path is kept, so with "/mail" the
    // download is asked from "/mail/download".
    const std::string path = PathOf(entry.url);
    base_ = Origin(entry.url) + (path.empty() ? "/qwk" : path);
  }

  FetchResult Fetch(const std::string& path) override {
    Request request = WithLogin(base_ + "/download", Method::kGet);
    request.downloadFile = path;
    const Response r = Perform(request, watcher_);
    if (r.completed && r.code == 200) return {FetchStatus::kPacket, "", r.received};
    // No new mail is a result of its own, not a failure, so it must be told apart before the
    // failure cases.
    if (r.completed && r.code == 204) return {FetchStatus::kNoNewMail, "", 0};
    // Caught before HttpFailure, which would word a 403 as a refused login.
    if (r.completed && r.code == 403) {
      return {FetchStatus::kFailed, "the BBS refused: QWK is off for this account (HTTP 403)", 0};
    }
    return {FetchStatus::kFailed, HttpFailure(r, "the download"), 0};
  }

  std::string Confirm(int64_t) override { return ""; }

  SendResult Send(const std::vector<uint8_t>& rep) override {
    Request request = WithLogin(base_ + "/upload", Method::kPost);
    request.headers = {"Content-Type: application/octet-stream", "X-File-Name: " + bbsId_ + ".REP",
                       "Expect:"};
    request.body = rep;
    const Response r = Perform(request, watcher_);
    SendResult result;
    const std::string body(r.body.begin(), r.body.end());
    if (!r.completed || r.code != 200) {
      result.message = HttpFailure(r, "the upload");
      return result;
    }
    // JsonField gives text, so the literal true and the string "true" both pass. A missing field
    // or a body that is no JSON object counts as false.
    if (JsonField(body, "success").value_or("false") != "true") {
      // The server's reasons, as many as fit a line.
      std::string reasons;
      for (const std::string& error : JsonStrings(body, "errors")) {
        // The length is tested before a reason is added, so the last one may run past the limit:
        // two reasons of 150 characters make 302 with the separator, and substr below cuts them to
        // 200.
        if (reasons.size() > kLongestReasons) break;
        reasons += (reasons.empty() ? "" : "; ") + error;
      }
      result.message = "the BBS did not take the reply packet" +
                       (reasons.empty() ? "" : " (" + reasons.substr(0, kLongestReasons) + ")");
      return result;
    }
    // A count missing from the answer reads as 0, so after a successful upload posted holds a
    // value either way.
    result.posted = JsonCount(body, "imported");
    result.skipped = JsonCount(body, "skipped");
    result.sent = true;
    return result;
  }

 private:
  Request WithLogin(const std::string& url, Method method) const {
    Request request = RequestFor(entry_, url, method);
    request.login = login_;
    return request;
  }

  // The entry, the identifier and the login are copies. Only the watcher is a bare pointer: it is
  // not owned, and it is passed to Perform on both calls.
  NetEntry entry_;
  std::string bbsId_;
  Credentials login_;
  TransferWatcher* watcher_;
  std::string base_;
};

}  // namespace

std::unique_ptr<BbsClient> MakeBinkterm(const NetEntry& entry, const std::string& bbsId,
                                        const Credentials& login, TransferWatcher* watcher) {
  return std::make_unique<Binkterm>(entry, bbsId, login, watcher);
}

}  // namespace zr::net
