// zpacket: builds the three files of a download packet from readable text files and
// shows any packet file in readable form. Used by the tests, the demo and door authors.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "bbs/bbs_identifier.h"
#include "door/conference_listing.h"
#include "packet_text.h"
#include "platform/directory.h"
#include "platform/file.h"
#include "platform/process.h"
#include "qwk_build.h"
#include "qwk_dump.h"
#include "settings/config_file.h"
#include "settings/reader_config.h"

namespace zr::tools {
namespace {

// Goes to standard error with exit status 2. The command words and options are matched by hand in
// Main and the option parsers, so a change there needs one here too.
constexpr const char* kUsage =
    "usage:\n"
    "  zpacket build ID OUTDIR [--conferences FILE] [--messages FILE] [--report FILE]\n"
    "                [--door-format N | --no-listing-header] [--max-lines N]\n"
    "      writes OUTDIR/ID.LST, OUTDIR/ID.ml and OUTDIR/ID.TXT from the files given\n"
    "  zpacket listing FILE          shows a conference listing (<BBSID>.LST)\n"
    "  zpacket mail FILE             shows a door mail file (<BBSID>.ml)\n"
    "  zpacket text FILE             shows a door text file (<BBSID>.TXT)\n"
    "  zpacket instruct FILE         shows a mail request (INSTRUCT)\n"
    "  zpacket upload-mail FILE [--short | --long]\n"
    "                                shows an upload mail file (<BBSID>.UML)\n"
    "  zpacket upload DIR ID [--short | --long]\n"
    "                                shows DIR/INSTRUCT and DIR/ID.UML\n"
    "  zpacket build-qwk ID OUTDIR --conferences FILE --messages FILE [--user NAME]\n"
    "      writes OUTDIR/CONTROL.DAT, OUTDIR/MESSAGES.DAT and, for values longer than 25,\n"
    "      OUTDIR/HEADERS.DAT (conferences numbered 1, 2, ... in list order)\n"
    "  zpacket qwk PACKET            shows a QWK packet (ID.QWK, or the directory it was\n"
    "                                unpacked into): CONTROL.DAT and MESSAGES.DAT with\n"
    "                                HEADERS.DAT (member names in any case)\n"
    "  zpacket rep PACKET [ID]       shows a REP packet (ID.REP, or a directory and the ID):\n"
    "                                ID.MSG with HEADERS.DAT, and TODOOR.EXT\n"
    "  zpacket demo-config FILE NAME [DIR]\n"
    "      writes a reader configuration with the user NAME, the archivers found and the\n"
    "      download, upload and work directories DIR/download, DIR/upload, DIR/work\n";

// Returns 1 so that a caller can report and leave in one statement; status 2 is kept for a wrong
// command line.
int Fail(const std::string& message) {
  std::cerr << "zpacket: " << message << "\n";
  return 1;
}

// Reads a file byte for byte, leaving line ends to the parsers. On failure `text` is untouched and
// `error` names the path and the system's reason.
bool ReadText(const std::string& path, std::string& text, std::string& error) {
  std::vector<uint8_t> bytes;
  if (int rc = platform::ReadWholeFile(path, bytes)) {
    error = path + ": " + std::strerror(rc);
    return false;
  }
  text.assign(bytes.begin(), bytes.end());
  return true;
}

// What `build` was asked for. An empty path means that file is not built. The numbers stay int
// until their ranges have been checked, and they matter only while listingHeader is true.
struct BuildOptions {
  std::string id, outDir, conferences, messages, report;
  bool listingHeader = true;
  int doorFormat = door::kFirstDoorFormat;
  int maxLines = 99;
};

// Accepts a decimal number from low to high and leaves `value` alone otherwise. strtol stops at
// the first character it can't use, so "12x" is refused by the *end test; an empty text would pass
// that test as 0 and needs its own. A number too large for long comes back as the largest long,
// which is above `high`.
bool ParseNumberOption(const std::string& text, int low, int high, int& value) {
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end || v < low || v > high) return false;
  value = static_cast<int>(v);
  return true;
}

// Fills `o` from the arguments after the command word; returns "" or the message to show. A
// repeated option overrides the earlier one, and --no-listing-header wins over --door-format
// wherever it stands.
std::string ParseBuildOptions(const std::vector<std::string>& args, BuildOptions& o) {
  if (args.size() < 2) return "build needs ID and OUTDIR";
  o.id = args[0];
  o.outDir = args[1];
  // Checked before anything else uses it, because the identifier becomes part of the output file
  // names.
  if (!bbs::IsValidBbsId(o.id)) return bbs::BbsIdRefusal(o.id);
  // Each option points at the field of `o` it fills, so a new input file needs just one more entry
  // here.
  std::map<std::string, std::string*> files = {
      {"--conferences", &o.conferences}, {"--messages", &o.messages}, {"--report", &o.report}};
  for (size_t i = 2; i < args.size(); ++i) {
    const std::string& a = args[i];
    // An option that lacks its value matches no branch below and ends in the final else: a last
    // argument "--max-lines" is reported as incomplete instead of reading past the list.
    bool hasValue = i + 1 < args.size();
    if (files.count(a) && hasValue) {
      *files[a] = args[++i];
    } else if (a == "--no-listing-header") {
      o.listingHeader = false;
    } else if (a == "--door-format" && hasValue) {
      if (!ParseNumberOption(args[++i], 16, 255, o.doorFormat)) return "--door-format: 16 to 255";
    } else if (a == "--max-lines" && hasValue) {
      if (!ParseNumberOption(args[++i], 0, 65535, o.maxLines)) return "--max-lines: 0 to 65535";
    } else {
      return "unknown or incomplete option " + a;
    }
  }
  return "";
}

// Returns "" on success, so that callers can assign and test the result in one condition and stop
// at the first failure.
std::string WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  int rc = platform::WriteWholeFile(path, bytes);
  return rc ? path + ": " + std::strerror(rc) : "";
}

// Builds the conference listing, with its header unless that was switched off. The casts lose
// nothing, since the option parser keeps the values within 255 and 65535.
std::string BuildListing(const BuildOptions& o) {
  std::string text, error;
  if (!ReadText(o.conferences, text, error)) return error;
  door::ConferenceListing listing;
  if (o.listingHeader) {
    listing.header =
        door::ListingHeader{static_cast<uint8_t>(o.doorFormat), static_cast<uint16_t>(o.maxLines)};
  }
  error = ParseConferenceList(text, listing.entries);
  // The parser knows only the line at fault, so the path is put in front here.
  if (!error.empty()) return o.conferences + ": " + error;
  return WriteFile(platform::JoinPath(o.outDir, o.id + ".LST"),
                   door::EncodeConferenceListing(listing));
}

// Encodes the messages one after another in file order, each with the header form its own block
// asked for. Nothing is written unless the whole file parses. Unlike the QWK build, this step does
// not look the conference names up in a list.
std::string BuildMail(const BuildOptions& o) {
  std::string text, error;
  if (!ReadText(o.messages, text, error)) return error;
  std::vector<PacketMessage> messages;
  error = ParseMessages(text, messages);
  if (!error.empty()) return o.messages + ": " + error;
  std::vector<uint8_t> bytes;
  for (const PacketMessage& m : messages) door::AppendDoorMessage(bytes, m.record, m.form);
  return WriteFile(platform::JoinPath(o.outDir, o.id + ".ml"), bytes);
}

std::string BuildReport(const BuildOptions& o) {
  std::string text, error;
  if (!ReadText(o.report, text, error)) return error;
  return WriteFile(platform::JoinPath(o.outDir, o.id + ".TXT"), ReportBytes(text));
}

// Builds the files asked for in a fixed order and stops at the first error; those already written
// stay in place. With no file option it writes nothing and still returns 0.
int Build(const std::vector<std::string>& args) {
  BuildOptions o;
  std::string error = ParseBuildOptions(args, o);
  if (!error.empty()) return Fail(error);
  if (!o.conferences.empty() && !(error = BuildListing(o)).empty()) return Fail(error);
  if (!o.messages.empty() && !(error = BuildMail(o)).empty()) return Fail(error);
  if (!o.report.empty() && !(error = BuildReport(o)).empty()) return Fail(error);
  return 0;
}

// The first of the two options wins, and other arguments are passed over without complaint. `from`
// skips the positional arguments. Without either option the form is left to detection.
door::HeaderForm FormOption(const std::vector<std::string>& args, size_t from) {
  for (size_t i = from; i < args.size(); ++i) {
    if (args[i] == "--short") return door::HeaderForm::Short;
    if (args[i] == "--long") return door::HeaderForm::Long;
  }
  return door::HeaderForm::Detect;
}

// Prints one packet file; `kind` must be one of the four words tested below, as another would
// print nothing and return 0. A damaged file still prints what could be read but returns 1. The
// text form reports no damage, so `ok` keeps its starting value there.
int Show(const std::string& path, const std::string& kind, door::HeaderForm form) {
  std::vector<uint8_t> bytes;
  if (int rc = platform::ReadWholeFile(path, bytes)) return Fail(path + ": " + std::strerror(rc));
  bool ok = true;
  if (kind == "listing") std::cout << DumpListing(bytes, ok);
  if (kind == "mail") std::cout << DumpMessages(bytes, form, ok);
  if (kind == "text") std::cout << DumpText(bytes);
  if (kind == "instruct") std::cout << DumpMailRequest(bytes, ok);
  return ok ? 0 : 1;
}

int BuildQwk(const std::vector<std::string>& args) {
  if (args.size() < 2) return Fail("build-qwk needs ID and OUTDIR");
  if (!bbs::IsValidBbsId(args[0])) return Fail(bbs::BbsIdRefusal(args[0]));
  // Doubles as the list of known options and their defaults; the count test below keeps a misspelt
  // option from being added as a new key.
  std::map<std::string, std::string> options = {
      {"--conferences", ""}, {"--messages", ""}, {"--user", "DEMO USER"}};
  // Every option here takes a value, so the arguments are walked in pairs.
  for (size_t i = 2; i < args.size(); i += 2) {
    if (!options.count(args[i]) || i + 1 >= args.size()) {
      return Fail("unknown or incomplete option " + args[i]);
    }
    options[args[i]] = args[i + 1];
  }
  std::string conferenceText, messageText, error;
  // The || stops at the first failure, so `error` still describes that one when it is reported.
  if (!ReadText(options["--conferences"], conferenceText, error) ||
      !ReadText(options["--messages"], messageText, error)) {
    return Fail(error);
  }
  std::vector<bbs::ConferenceRecord> conferences;
  std::vector<PacketMessage> messages;
  if (!(error = ParseConferenceList(conferenceText, conferences)).empty() ||
      !(error = ParseMessages(messageText, messages)).empty()) {
    return Fail(error);
  }
  QwkMembers members;
  error = BuildQwkMembers(args[0], options["--user"], conferences, messages, members);
  if (!error.empty()) return Fail(error);
  const std::string& dir = args[1];
  // Files are written only after all members have been built, so a bad message leaves the
  // directory unchanged. Empty headers skip the last write and count as success.
  if (!(error = WriteFile(platform::JoinPath(dir, "CONTROL.DAT"), members.control)).empty() ||
      !(error = WriteFile(platform::JoinPath(dir, "MESSAGES.DAT"), members.messages)).empty() ||
      (!members.headers.empty() &&
       !(error = WriteFile(platform::JoinPath(dir, "HEADERS.DAT"), members.headers)).empty())) {
    return Fail(error);
  }
  return 0;
}

// The member `name` of a packet, whatever its case: a file of the directory `packet`, or a
// member of the zip archive `packet` read through Info-ZIP `unzip -p -C`. False when absent.
bool ReadMember(const std::string& packet, const std::string& name, std::vector<uint8_t>& bytes) {
  // The directory is searched for the name as spelled on disk, which is then the one opened.
  if (platform::IsDirectory(packet)) {
    std::string onDisk;
    return platform::FindNameCaseBlind(packet, name, onDisk) &&
           platform::ReadWholeFile(platform::JoinPath(packet, onDisk), bytes) == 0;
  }
  std::string unzip = platform::FindProgramOnPath("unzip");
  // A missing unzip gives the same answer as a missing member, so callers report both as "no
  // CONTROL.DAT" or the like.
  if (unzip.empty()) return false;
  platform::ChildRequest request;
  request.arguments = {unzip, "-p", "-C", packet, name};
  std::string out;
  platform::ChildResult result =
      platform::RunCaptured(request, [&](platform::OutputStream stream, std::string_view chunk) {
        // Only standard output is the member's content; unzip's messages on the other stream would
        // corrupt the bytes if they were mixed in.
        if (stream == platform::OutputStream::Standard) out += chunk;
      });
  if (!result.Succeeded()) return false;
  bytes.assign(out.begin(), out.end());
  return true;
}

// The BBS identifier a packet's file name gives: its name without directory and extension.
std::string IdOfPacketFile(const std::string& path) {
  // The directory is cut off first so that its dots don't count: "out.d/DEMO.REP" gives "DEMO".
  // The name ends at its first dot, so "A.B.REP" gives "A"; without a dot it is kept whole.
  size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return name.substr(0, name.find('.'));
}

// Shows both main members even when the first is damaged, and returns 0 only if both were read to
// the end. `dir` may also be a zip archive.
int ShowQwk(const std::string& dir) {
  std::vector<uint8_t> control, messages, headers;
  if (!ReadMember(dir, "CONTROL.DAT", control)) return Fail(dir + ": no CONTROL.DAT");
  if (!ReadMember(dir, "MESSAGES.DAT", messages)) return Fail(dir + ": no MESSAGES.DAT");
  // The result is ignored because this member is optional; when it is absent, `headers` stays
  // empty and no extra values are shown.
  ReadMember(dir, "HEADERS.DAT", headers);
  bool controlOk = true, messagesOk = true;
  std::cout << "# CONTROL.DAT\n" << DumpQwkControl(control, controlOk);
  std::cout << "# MESSAGES.DAT\n" << DumpQwkMessages(messages, headers, false, messagesOk);
  return controlOk && messagesOk ? 0 : 1;
}

int ShowRep(const std::string& dir, const std::string& id) {
  if (!bbs::IsValidBbsId(id)) return Fail(bbs::BbsIdRefusal(id));
  std::vector<uint8_t> msg, headers, toDoor;
  if (!ReadMember(dir, id + ".MSG", msg)) return Fail(dir + ": no " + id + ".MSG");
  ReadMember(dir, "HEADERS.DAT", headers);
  bool ok = true;
  std::cout << "# " << id << ".MSG\n" << DumpQwkMessages(msg, headers, true, ok);
  if (ReadMember(dir, "TODOOR.EXT", toDoor)) {
    std::cout << "# TODOOR.EXT\n" << std::string(toDoor.begin(), toDoor.end());
  }
  return ok ? 0 : 1;
}

// A configuration for the demo directory. Relative directories are stored when DIR is
// "" so that the names fit their 65-character fields wherever the demo lies.
int DemoConfig(const std::vector<std::string>& args) {
  // The comma operator prints the usage and then yields 2 as the return value.
  if (args.size() < 2) return std::cerr << kUsage, 2;
  if (args[1].size() > settings::kNameWidth) return Fail("NAME is longer than 30 characters");
  settings::ReaderConfig config = settings::CreationDefaults();
  std::string dir = args.size() > 2 ? args[2] : "";
  config.DownloadDir = platform::JoinPath(dir, "download");
  config.UploadDir = platform::JoinPath(dir, "upload");
  config.WorkDir = platform::JoinPath(dir, "work");
  config.YourName = args[1];
  // The archiver paths come from the creation defaults, not from the arguments, but must fit the
  // same field width. All lengths are checked before encoding, so an overlong path is reported and
  // no file is written.
  for (const std::string* path : {&config.DownloadDir, &config.UploadDir, &config.WorkDir,
                                  &config.PkzipPath, &config.PkunzipPath}) {
    if (path->size() > settings::kPathWidth) return Fail(*path + ": longer than 65 characters");
  }
  settings::ConfigBytes bytes = settings::EncodeConfig(config);
  std::string error = WriteFile(args[0], std::vector<uint8_t>(bytes.begin(), bytes.end()));
  return error.empty() ? 0 : Fail(error);
}

// Picks the command and returns the exit status: 0 for success, 1 for a failure or damaged file, 2
// for a wrong command line. A command that matches but lacks arguments falls through to the usage
// at the end.
int Main(const std::vector<std::string>& args) {
  if (args.empty()) return std::cerr << kUsage, 2;
  const std::string& command = args[0];
  std::vector<std::string> rest(args.begin() + 1, args.end());
  // These two check their own argument counts, so they come before the general test; the commands
  // after it can rely on rest[0].
  if (command == "build") return Build(rest);
  if (command == "demo-config") return DemoConfig(rest);
  if (rest.empty()) return std::cerr << kUsage, 2;
  if (command == "listing" || command == "mail" || command == "text" || command == "instruct") {
    return Show(rest[0], command, door::HeaderForm::Detect);
  }
  if (command == "build-qwk") return BuildQwk(rest);
  if (command == "qwk") return ShowQwk(rest[0]);
  // An archive's name can supply the identifier, but a directory's can't, so a directory without
  // an ID falls through to the usage.
  if (command == "rep" && (rest.size() >= 2 || !platform::IsDirectory(rest[0]))) {
    return ShowRep(rest[0], rest.size() >= 2 ? rest[1] : IdOfPacketFile(rest[0]));
  }
  if (command == "upload-mail") return Show(rest[0], "mail", FormOption(rest, 1));
  if (command == "upload" && rest.size() >= 2) {
    if (!bbs::IsValidBbsId(rest[1])) return Fail(bbs::BbsIdRefusal(rest[1]));
    std::cout << "# INSTRUCT\n";
    int a = Show(platform::JoinPath(rest[0], "INSTRUCT"), "instruct", door::HeaderForm::Detect);
    std::cout << "# " << rest[1] << ".UML\n";
    int b = Show(platform::JoinPath(rest[0], rest[1] + ".UML"), "mail", FormOption(rest, 2));
    // Both files are shown before the results are joined, so a missing or damaged INSTRUCT doesn't
    // hide the mail; either failure gives 1.
    return a || b;
  }
  return std::cerr << kUsage, 2;
}

}  // namespace
}  // namespace zr::tools

int main(int argc, char** argv) {
  // The program name is dropped, so args[0] is the command word.
  return zr::tools::Main(std::vector<std::string>(argv + 1, argv + argc));
}
