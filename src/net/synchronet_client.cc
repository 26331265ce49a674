/*
 * Fetches and sends mail packets with a Synchronet BBS, over HTTP or FTP. Each client works out
 * its addresses once, in its constructor; a call then builds a Request from the shared entry and
 * login, runs it through Perform and turns the reply code into a result. Over HTTP a fetch is
 * followed by a confirmation, which the FTP client answers without any traffic.
 */
#include "net/bbs_client.h"
#include "net/client_parts.h"

namespace zr::net {
namespace {

std::string FtpFailure(const Response& r, const std::string& what) {
  if (r.code == 530) return "the BBS refused the login (" + r.lastReply + ")";
  // A stalled line can leave a harmless reply such as 150 as the last one, so the server's words
  // are used only from code 400 up; otherwise Perform's own error tells the cause.
  if (!r.lastReply.empty() && r.code >= 400) return what + " failed: " + r.lastReply;
  return what + " failed: " + r.error;
}

// What both Synchronet services share: the entry, the login and the watcher.
class SynchronetBase : public BbsClient {
 protected:
  SynchronetBase(const NetEntry& entry, const Credentials& login, TransferWatcher* watcher)
      : entry_(entry), login_(login), watcher_(watcher) {}

  Request Base(const std::string& url, Method method) const {
    Request request = RequestFor(entry_, url, method);
    request.login = login_;
    return request;
  }

  NetEntry entry_;
  Credentials login_;
  // Not owned: it must outlive the client. It may be null, as Perform checks before using it.
  TransferWatcher* watcher_;
};

// /qwk.ssjs: HTTP Basic sent up front; GET the packet, POST ?received= to confirm it,
// POST the reply packet.
class SynchronetHttp : public SynchronetBase {
 public:
  SynchronetHttp(const NetEntry& entry, const Credentials& login, TransferWatcher* watcher)
      : SynchronetBase(entry, login, watcher) {
    // An empty path stands for /qwk.ssjs; any other path from the url replaces it whole.
    const std::string path = PathOf(entry.url);
    url_ = Origin(entry.url) + (path.empty() ? "/qwk.ssjs" : path);
  }

  FetchResult Fetch(const std::string& path) override {
    Request request = Base(url_, Method::kGet);
    // Perform creates this file before the transfer and writes whatever body arrives, even that of
    // an error answer, so only kPacket means that it holds a packet.
    request.downloadFile = path;
    const Response r = Perform(request, watcher_);
    // The code alone is not enough: a line cut midway or a full disk can leave 200 with completed
    // false.
    if (r.completed && r.code == 200) return {FetchStatus::kPacket, "", r.received};
    if (r.completed && r.code == 204) return {FetchStatus::kNoNewMail, "", 0};
    if (r.completed && r.code == 503) {
      return {FetchStatus::kFailed, "the BBS is still packing the packet (HTTP 503); try later", 0};
    }
    return {FetchStatus::kFailed, HttpFailure(r, "the download"), 0};
  }

  // Sends an empty POST with the byte count in the query, for example ?received=20480. An empty
  // result means that the BBS accepted it.
  std::string Confirm(int64_t bytes) override {
    const Response r =
        Perform(Base(url_ + "?received=" + std::to_string(bytes), Method::kPost), watcher_);
    if (r.completed && r.code == 200) return "";
    return HttpFailure(r, "the confirmation") + "; the BBS will send the same packet again";
  }

  bool KeepsPacketUntilConfirmed() const override { return true; }

  SendResult Send(const std::vector<uint8_t>& rep) override {
    Request request = Base(url_, Method::kPost);
    request.body = rep;
    // "Expect:" without a value removes the header libcurl may add by itself, which would make it
    // wait for a 100 reply before sending the body.
    request.headers = {"Content-Type: application/octet-stream", "Expect:"};
    const Response r = Perform(request, watcher_);
    SendResult result;
    result.sent = r.completed && r.code == 200;
    // An earlier packet is still in the way: `sent` stays false, so the caller must keep the REP
    // for another try.
    if (r.completed && r.code == 409) {
      result.message = "the BBS still holds an earlier reply packet (HTTP 409); the REP waits";
    } else if (!result.sent) {
      result.message = HttpFailure(r, "the upload");
    }
    return result;
  }

 private:
  std::string url_;
};

// The FTP service: RETR <bbsid>.qwk and STOR <bbsid>.rep in the root, passive mode,
// AUTH TLS for an ftps:// address.
class SynchronetFtp : public SynchronetBase {
 public:
  SynchronetFtp(const NetEntry& entry, const std::string& bbsId, const Credentials& login,
                TransferWatcher* watcher)
      : SynchronetBase(entry, login, watcher) {
    std::string origin = Origin(entry.url);
    // ftps:// asks for explicit TLS on the ordinary control port (AUTH TLS).
    if (entry.scheme == "ftps") origin = "ftp" + origin.substr(4);
    // The default names are lower case: the identifier MYBBS gives /mybbs.qwk and /mybbs.rep.
    const std::string id = LowerCase(bbsId);
    fetchUrl_ = origin + (entry.fetchPath.empty() ? "/" + id + ".qwk" : entry.fetchPath);
    sendUrl_ = origin + (entry.sendPath.empty() ? "/" + id + ".rep" : entry.sendPath);
  }

  FetchResult Fetch(const std::string& path) override {
    Request request = Ftp(fetchUrl_, Method::kGet);
    request.downloadFile = path;
    const Response r = Perform(request, watcher_);
    // Any 2xx reply will do, such as 226 (226 / 100 is 2).
    if (r.completed && r.code / 100 == 2) return {FetchStatus::kPacket, "", r.received};
    // Perform counts a refused command as completed, so a 550 gets here. The same code also stands
    // for a missing file or denied access, and only the words "no new" mark an empty mailbox.
    if (r.completed && r.code == 550 &&
        LowerCase(r.lastReply).find("no new") != std::string::npos) {
      return {FetchStatus::kNoNewMail, "", 0};
    }
    return {FetchStatus::kFailed, FtpFailure(r, "the download"), 0};
  }

  // Nothing is sent and the result is success, so callers can treat both clients alike.
  std::string Confirm(int64_t) override { return ""; }

  SendResult Send(const std::vector<uint8_t>& rep) override {
    Request request = Ftp(sendUrl_, Method::kFtpUpload);
    request.body = rep;
    const Response r = Perform(request, watcher_);
    SendResult result;
    // `completed` is also true for some refusals; Perform fills `error` whenever libcurl reports a
    // failure, so an empty one is required as well.
    result.sent = r.completed && r.code / 100 == 2 && r.error.empty();
    if (!result.sent) result.message = FtpFailure(r, "the upload");
    return result;
  }

 private:
  Request Ftp(const std::string& url, Method method) const {
    Request request = Base(url, method);
    request.ftpTls = entry_.scheme == "ftps";
    return request;
  }

  std::string fetchUrl_;
  std::string sendUrl_;
};

}  // namespace

std::unique_ptr<BbsClient> MakeSynchronetHttp(const NetEntry& entry, const Credentials& login,
                                              TransferWatcher* watcher) {
  return std::make_unique<SynchronetHttp>(entry, login, watcher);
}

// Needs the BBS identifier, unlike the HTTP client, because the default packet names are built
// from it.
std::unique_ptr<BbsClient> MakeSynchronetFtp(const NetEntry& entry, const std::string& bbsId,
                                             const Credentials& login, TransferWatcher* watcher) {
  return std::make_unique<SynchronetFtp>(entry, bbsId, login, watcher);
}

}  // namespace zr::net
