#include "call/bbs_call.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "bbs/bbs_identifier.h"
#include "bbs/conference_file.h"
#include "call/net_entry_file.h"
#include "door/export_screen.h"
#include "door/import_screen.h"
#include "door/qwk_import.h"
#include "door/sent_packets.h"
#include "fields/visible_text.h"
#include "net/bbs_client.h"
#include "net/net_entry.h"
#include "net/netrc.h"
#include "platform/clock.h"
#include "platform/deferred_termination.h"
#include "platform/directory.h"
#include "platform/environment.h"
#include "platform/file.h"
#include "screen/windows.h"
#include "zip/zip_file.h"

namespace zr::call {
namespace {

constexpr size_t kLargestRep = 64 * 1024 * 1024;
constexpr const char* kNothingToSend = "no replies to send";
// How many numbered names a download kept aside may try.
constexpr int kLastNumber = 9;

// Stops a transfer when the program is asked to end (SIGTERM, SIGHUP, Ctrl-C held back
// during the batch run), so that a call waiting minutes for a server ends at once.
class EndOnRequest : public net::TransferWatcher {
 public:
  bool Progress(int64_t, int64_t, int64_t, int64_t) override {
    return !platform::TerminationPending();
  }
};

std::string Grouped(int64_t n) {
  return fields::GroupedNumber(static_cast<uint64_t>(n < 0 ? 0 : n));
}

class Call {
 public:
  Call(std::string id, net::TransferWatcher* watcher)
      : id_(std::move(id)), settings_(door::CurrentImportSettings()), watcher_(watcher) {}

  CallReport Run(CallWork work) {
    if (!bbs::IsValidBbsId(id_)) return Misconfigured(bbs::BbsIdRefusal(id_));
    if (CallReport prepared = Prepare(); prepared.outcome != CallOutcome::kDone) return prepared;
    std::vector<std::string> parts;
    CallReport lastStep;  // the outcome and text of the last step run
    // A step's part of the summary line is kept; a failure ends the call with its text.
    auto done = [&](CallReport result) {
      if (result.outcome == CallOutcome::kDone) parts.push_back(result.text);
      lastStep = result;
      return result.outcome == CallOutcome::kDone;
    };
    if (work == CallWork::kSync) {
      // Replies first, as the BBS software's own clients do. A reply packet still waiting
      // from an earlier call goes out first, as it is, before the export makes a new one;
      // a reply packet that could not be sent stops the call, since the import of a new
      // packet would remove it.
      if (WaitingRep() && !done(Send())) return lastStep;
      // The export shows why it failed itself.
      if (!Export()) return {CallOutcome::kFailed, "", ""};
    }
    if (work != CallWork::kFetch) {
      const bool sentBefore = !parts.empty();
      if (!done(Send())) return lastStep;
      if (sentBefore && parts.back() == kNothingToSend) parts.pop_back();
    }
    if (work != CallWork::kSend && !done(Fetch())) return lastStep;
    std::string line = id_ + ":";
    for (size_t i = 0; i < parts.size(); ++i) line += (i == 0 ? " " : "; ") + parts[i];
    return Done(line);
  }

 private:
  CallReport Failed(const std::string& text, const std::string& more = "") const {
    return {CallOutcome::kFailed, id_ + ": " + text, more.empty() ? "" : id_ + ": " + more};
  }
  static CallReport Done(const std::string& text) { return {CallOutcome::kDone, text, ""}; }
  static CallReport Misconfigured(const std::string& text) {
    return {CallOutcome::kConfigurationError, text, ""};
  }

  CallReport Prepare() {
    const NetEntryFile file = ReadNetEntryFile(settings_.listDirectory, id_);
    const std::string& name = file.name;
    if (!file.exists) return Misconfigured("No network entry " + name + " for " + id_ + "!");
    if (!file.read) return Misconfigured("Unable to read " + name + "!");
    net::NetEntryParse parse = net::ParseNetEntry(file.text);
    if (!parse.entry) return Misconfigured(name + ": " + parse.error);
    entry_ = *parse.entry;
    // A netrc the entry names may start with ~, as every file name the user gives.
    std::string netrc = platform::ExpandHome(entry_.netrc);
    if (netrc.empty()) {
      const std::optional<std::string> home = platform::GetEnvironmentValue("HOME");
      if (!home || home->empty()) {
        return Misconfigured("HOME is not set: no ~/.netrc to read the login from.");
      }
      netrc = platform::JoinPath(*home, ".netrc");
    }
    net::NetrcRead login = net::ReadNetrcLogin(netrc, entry_.host, entry_.user);
    if (!login.login) return Misconfigured(login.error);
    client_ = net::MakeBbsClient(entry_, id_, {login.login->login, login.login->password},
                                 watcher_ ? watcher_ : &endOnRequest_);
    if (!client_) {
      return Misconfigured(name + ": the kind " + std::string(net::NetKindName(entry_.kind)) +
                           " is not supported.");
    }
    return {};
  }

  std::optional<std::string> WaitingRep() const {
    std::string onDisk;
    if (settings_.uploadDir.empty() ||
        !platform::FindNameCaseBlind(settings_.uploadDir, id_ + ".REP", onDisk)) {
      return std::nullopt;
    }
    return platform::JoinPath(settings_.uploadDir, onDisk);
  }

  // The export of /SYNC, without a summary line of its own: the call's line counts the
  // replies it packed.
  bool Export() {
    // Only a BBS whose conferences came from a QWK packet has replies to send; before its
    // first fetch an export would write a native door packet the BBS cannot take.
    if (!bbs::IsQwkBbs(id_, settings_.listDirectory)) return true;
    door::ExportSettings settings = door::CurrentExportSettings();
    settings.onlyWhatIsNew = true;
    door::ScreenExportHost host;
    door::PacketExport packetExport(settings, host);
    const bool done = packetExport.ExportPacketBatch(id_);
    if (done && packetExport.Summary())
      exported_ = static_cast<int64_t>(packetExport.Summary()->replies);
    return done;
  }

  CallReport Send() {
    if (settings_.uploadDir.empty()) {
      return Misconfigured("You must define your Upload Directory First!");
    }
    const std::optional<std::string> rep = WaitingRep();
    if (!rep) return Done(kNothingToSend);
    std::vector<uint8_t> bytes;
    bool cut = false;
    if (platform::ReadFileBounded(*rep, kLargestRep, bytes, cut) != 0 || cut) {
      return Failed("unable to read " + *rep + "; nothing was sent");
    }
    // A server takes whatever it is sent and files what it cannot read away unseen: only a
    // whole archive holding this BBS's message file goes out, proven on the bytes sent.
    const zip::ZipDirectory packet = zip::ReadZipDirectory(bytes);
    const std::string messages = id_ + ".MSG";
    if (!packet.error.empty() || !zip::HoldsMembers(packet, {messages})) {
      return Failed(id_ + ".REP is no reply packet of " + id_ + " (" +
                    (packet.error.empty() ? "it holds no " + messages : packet.error) +
                    "); nothing was sent");
    }
    net::SendResult sent = client_->Send(bytes);
    if (!sent.sent) return Failed(sent.message + "; " + id_ + ".REP is kept for the next call");
    // The server has the replies: the packet whose bytes were sent goes to sent/ as it is.
    std::string kept;
    if (const int rc = door::KeepSentPacket(settings_.uploadDir, id_, *rep, kept); rc != 0) {
      return Failed("the reply packet was sent, but it could not be moved into " +
                    door::SentFolder(settings_.uploadDir) + ": " + std::strerror(rc) + "; " + id_ +
                    ".REP stays");
    }
    if (!sent.posted && exported_ >= 0) sent.posted = exported_;
    exported_ = -1;  // the count belongs to the packet just sent
    return Done(SentPart(sent));
  }

  // "sent the reply packet", or with the server's counts "sent 3 replies (1 duplicate,
  // 2 skipped)".
  static std::string SentPart(const net::SendResult& sent) {
    if (!sent.posted) return "sent the reply packet";
    std::string part =
        "sent " + Grouped(*sent.posted) + (*sent.posted == 1 ? " reply" : " replies");
    std::string counts;
    if (sent.duplicate > 0) counts = Grouped(sent.duplicate) + " duplicate";
    if (sent.skipped > 0) {
      counts += (counts.empty() ? "" : ", ") + Grouped(sent.skipped) + " skipped";
    }
    return counts.empty() ? part : part + " (" + counts + ")";
  }

  CallReport Fetch() {
    if (settings_.downloadDir.empty() || !platform::IsWritableDirectory(settings_.downloadDir)) {
      return Misconfigured("Your Download Directory is missing or not writable!");
    }
    // What the import will need is checked before the server lets go of the packet.
    if (door::IsOwnDirectory(settings_.workDir, settings_.listDirectory)) {
      return Misconfigured("Set a Work Directory of its own before importing QWK packets!");
    }
    if (settings_.pkunzipPath.empty() && !settings_.noZip) {
      return Misconfigured("You must define a path to PKUNZIP Before Importing.");
    }
    if (WaitingRep()) {
      // The import removes the previous reply packet; an unsent one would be lost.
      return Failed(id_ + ".REP waits in the upload directory: send it first (/SEND " + id_ +
                    "); nothing was fetched");
    }
    int64_t imported = 0;
    std::string onDisk;
    if (platform::FindNameCaseBlind(settings_.downloadDir, id_ + ".QWK", onDisk)) {
      // A packet waiting from an earlier call goes in first, so the new one never meets it.
      if (!Import(imported))
        return Failed("the packet waiting could not be imported; nothing was fetched");
    }
    std::string room;
    if (platform::MakePrivateDirectory(settings_.downloadDir, "zr-fetch-", room) != 0) {
      return Failed("unable to make a private folder in the download directory");
    }
    const std::string temporary = platform::JoinPath(room, id_ + ".QWK");
    CallReport result = FetchInto(temporary, imported);
    // The private room never stays, unless bytes the server no longer holds could not be
    // moved out of it.
    if (platform::IsDirectory(room) && !keepRoom_) platform::RemoveTree(room);
    return result;
  }

  CallReport FetchInto(const std::string& temporary, int64_t& imported) {
    {
      platform::File file;
      if (platform::File::Open(temporary, platform::OpenMode::CreateExclusive, file) != 0) {
        return Failed("unable to write into the download directory");
      }
    }
    const net::FetchResult fetched = client_->Fetch(temporary);
    if (fetched.status == net::FetchStatus::kFailed) {
      return Failed(fetched.message + "; nothing was changed");
    }
    if (fetched.status == net::FetchStatus::kNoNewMail) {
      return Done(imported > 0 ? Fetched(imported) : "no new mail");
    }
    const zip::ZipDirectory zip = zip::ReadZipFile(temporary);
    if (!zip.error.empty() || !zip::HoldsMembers(zip, {"CONTROL.DAT", "MESSAGES.DAT"})) {
      const std::string why =
          zip.error.empty() ? "it lacks CONTROL.DAT or MESSAGES.DAT" : zip.error;
      return Failed("the download is no whole QWK packet (" + why + ")",
                    KeepBadDownload(temporary));
    }
    const std::string target = platform::JoinPath(settings_.downloadDir, id_ + ".QWK");
    if (platform::RenameNoReplace(temporary, target) != 0) {
      return Failed("a packet appeared in the download directory meanwhile",
                    KeepAside(temporary, NumberedNames()) + "; nothing was confirmed");
    }
    if (!Import(imported)) return Failed("the import failed; " + id_ + ".QWK is kept");
    const std::string confirmed = client_->Confirm(fetched.bytes);
    if (!confirmed.empty()) return Failed(confirmed);
    return Done(Fetched(imported));
  }

  // What becomes of a download that is no whole packet, in words. A server that keeps
  // the packet until it is confirmed sends it again, so the bytes go; from any other they
  // are all there is of that mail and stay beside the packets, under a name the import
  // never takes.
  std::string KeepBadDownload(const std::string& temporary) {
    if (client_->KeepsPacketUntilConfirmed()) {
      return "the BBS keeps the packet and sends it again at the next call";
    }
    const std::string stamp = door::NameStamp(platform::CurrentClock().Now());
    std::vector<std::string> names{id_ + "-" + stamp + ".BAD"};
    for (int n = 2; n <= kLastNumber; ++n) {
      names.push_back(id_ + "-" + stamp + "-" + std::to_string(n) + ".BAD");
    }
    return KeepAside(temporary, names);
  }

  // MYBBS.QW1 to MYBBS.QW9: the names of whole packets kept beside a waiting MYBBS.QWK.
  std::vector<std::string> NumberedNames() const {
    std::vector<std::string> names;
    for (int n = 1; n <= kLastNumber; ++n) names.push_back(id_ + ".QW" + std::to_string(n));
    return names;
  }

  // Moves the downloaded file into the download directory under the first of `names`
  // that is free; says where it went (in the download directory), or that it stays in its
  // private folder.
  std::string KeepAside(const std::string& temporary, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      const int rc =
          platform::RenameNoReplace(temporary, platform::JoinPath(settings_.downloadDir, name));
      if (rc == 0) return "the bytes received are kept as " + name;
      if (rc != EEXIST) break;
    }
    keepRoom_ = true;
    const std::string room = temporary.substr(settings_.downloadDir.size());
    return "the bytes received stay in " + room.substr(room.find_first_not_of('/'));
  }

  static std::string Fetched(int64_t imported) {
    return "fetched " + Grouped(imported) +
           (imported == 1 ? " new message; imported" : " new messages; imported");
  }

  bool Import(int64_t& imported) {
    door::ScreenImportHost host;
    door::PacketImport import(settings_, host);
    const bool done = import.ImportPacketBatch(id_);
    for (const door::ImportSummary& summary : import.Summaries()) {
      imported += static_cast<int64_t>(summary.newMessages);
    }
    return done;
  }

  std::string id_;
  door::ImportSettings settings_;
  net::NetEntry entry_;
  net::TransferWatcher* watcher_;
  EndOnRequest endOnRequest_;
  std::unique_ptr<net::BbsClient> client_;
  bool keepRoom_ = false;
  int64_t exported_ = -1;  // replies the export of this call packed, -1 before it
};

}  // namespace

CallReport RunCall(CallWork work, const std::string& parameter, net::TransferWatcher* watcher) {
  return Call(door::BatchIdentifier(parameter), watcher).Run(work);
}

void ShowReport(const CallReport& report) {
  if (report.outcome == CallOutcome::kDone) {
    screen::ShowSummary(report.text);
  } else if (!report.text.empty()) {
    screen::ShowStatus(report.text);
    if (!report.more.empty()) screen::ShowStatus(report.more);
  }
}

CallOutcome CallBbs(CallWork work, const std::string& parameter, net::TransferWatcher* watcher) {
  const CallReport report = RunCall(work, parameter, watcher);
  ShowReport(report);
  return report.outcome;
}

}  // namespace zr::call
