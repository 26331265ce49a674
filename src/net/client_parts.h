// Owns what the clients of the different BBS kinds share: the parts of the entry's url,
// a request with the entry's limits and pinned key, and the constructors of each kind's
// client, which bbs_client.cc picks from.
#pragma once

#include <memory>
#include <string>

#include "net/bbs_client.h"

namespace zr::net {

std::string LowerCase(std::string s);
// "scheme://authority" of a url, and the path after it ("" when none or only "/").
std::string Origin(const std::string& url);
std::string PathOf(const std::string& url);

// Why an HTTP exchange did not succeed: the line's failure, a refused login (401, 403) or
// the status, after `what` ("the download").
std::string HttpFailure(const Response& r, const std::string& what);

// A request to `url` with the entry's time-outs and pinned key.
Request RequestFor(const NetEntry& entry, const std::string& url, Method method);

std::unique_ptr<BbsClient> MakeSynchronetHttp(const NetEntry& entry, const Credentials& login,
                                              TransferWatcher* watcher);
std::unique_ptr<BbsClient> MakeSynchronetFtp(const NetEntry& entry, const std::string& bbsId,
                                             const Credentials& login, TransferWatcher* watcher);
std::unique_ptr<BbsClient> MakeBinkterm(const NetEntry& entry, const std::string& bbsId,
                                        const Credentials& login, TransferWatcher* watcher);
std::unique_ptr<BbsClient> MakeVision3(const NetEntry& entry, const Credentials& login,
                                       TransferWatcher* watcher);

}  // namespace zr::net
