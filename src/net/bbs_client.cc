/*
 * Picks the client for an entry's kind and holds helpers for building requests and wording
 * failures. Origin and PathOf split a url at the first slash behind the scheme, and RequestFor
 * fills a request from the entry but leaves the login, headers and body to its caller.
 */
#include "net/bbs_client.h"

#include "net/client_parts.h"

namespace zr::net {

std::string LowerCase(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

std::string Origin(const std::string& url) {
  // The search starts behind "://", whose own slashes would otherwise end the origin. The url must
  // contain that mark. With no later slash, find gives npos and the whole url is the origin.
  const size_t start = url.find("://") + 3;
  return url.substr(0, url.find('/', start));
}

std::string PathOf(const std::string& url) {
  const std::string path = url.substr(Origin(url).size());
  return path == "/" ? "" : path;
}

std::string HttpFailure(const Response& r, const std::string& what) {
  // The status is looked at only for a completed exchange; a broken one is explained by its error.
  if (!r.completed) return what + " failed: " + r.error;
  if (r.code == 401 || r.code == 403) {
    return "the BBS refused the login (HTTP " + std::to_string(r.code) + ")";
  }
  return what + " failed: the BBS answered HTTP " + std::to_string(r.code);
}

Request RequestFor(const NetEntry& entry, const std::string& url, Method method) {
  Request request;
  request.url = url;
  request.method = method;
  request.pinnedKey = entry.pinnedKey;
  request.limits = {entry.connectTimeout, entry.responseTimeout, entry.stallTimeout,
                    entry.deadline};
  return request;
}

std::unique_ptr<BbsClient> MakeBbsClient(const NetEntry& entry, const std::string& bbsId,
                                         const Credentials& login, TransferWatcher* watcher) {
  switch (entry.kind) {
    case NetKind::kSynchronetHttp:
      return MakeSynchronetHttp(entry, login, watcher);
    case NetKind::kSynchronetFtp:
      return MakeSynchronetFtp(entry, bbsId, login, watcher);
    case NetKind::kVision3Api:
      return MakeVision3(entry, login, watcher);
    case NetKind::kBinktermHttp:
      return MakeBinkterm(entry, bbsId, login, watcher);
  }
  return nullptr;
}

}  // namespace zr::net
