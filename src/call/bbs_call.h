// Owns calling a QWK BBS from the batch switches /FETCH, /SEND and /SYNC: reading its
// network entry and the login from the netrc file, fetching the packet into a private
// room of the download directory, proving it whole and renaming it in (never over a
// packet waiting there), importing it through the ordinary import, and only then
// confirming it to the server; sending the waiting reply packet and keeping the bytes
// sent in sent/ below the upload directory once the server has taken them. The network
// work is done by the net library; this module ties it to the import and export.
#pragma once

#include <cstdint>
#include <string>

#include "net/transfer.h"

namespace zr::call {

enum class CallWork { kFetch, kSend, kSync };

enum class CallOutcome {
  kDone,                // every step did its work (no new mail and no replies count)
  kFailed,              // a step failed: the line, the server or the import (told)
  kConfigurationError,  // the entry, the netrc file or the directories are not usable
};

// What a call ended with: on success the summary line, else why it failed (empty where
// the failing step showed that itself) and, where it matters, a second line saying what
// became of the bytes received. Each line fits a status box.
struct CallReport {
  CallOutcome outcome = CallOutcome::kDone;
  std::string text;
  std::string more;
};

// Runs `work` for the BBS named by `parameter` without showing how it ended: for a caller
// that shows the report once its own window is gone.
CallReport RunCall(CallWork work, const std::string& parameter, net::TransferWatcher* watcher);
// The summary line as a summary, a failure as a status message.
void ShowReport(const CallReport& report);

// Runs `work` for the BBS named by `parameter` (its first 8 characters, trimmed, upper
// case). On success one summary line ("MYBBS: sent 3 replies; fetched 1,204 new
// messages; imported") goes to standard output (in a status box on the terminal); every
// failure is a status message. `watcher` sees every transfer's progress and may cancel
// it; without one a transfer stops when the program is asked to end.
CallOutcome CallBbs(CallWork work, const std::string& parameter,
                    net::TransferWatcher* watcher = nullptr);

}  // namespace zr::call
