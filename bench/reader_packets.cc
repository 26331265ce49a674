/*
 * Builds the inputs of the end-to-end imports: a reader directory, and a door and a QWK packet as
 * zip archives. Each packet function gathers its members in a parts directory below the root, zips
 * them and removes that directory again. A conference's number is its index in
 * SyntheticMessages::Conferences() plus 1, both in the control file and in the messages, and the
 * two must stay in step.
 */
#include "bench/reader_packets.h"

#include <filesystem>
#include <stdexcept>
#include <string>

#include "bench/build_paths.h"
#include "bench/measure.h"
#include "bench/synthetic_messages.h"
#include "platform/file.h"
#include "qwk/qwk_headers.h"
#include "qwk/qwk_rep.h"

namespace zr::bench {
namespace {

constexpr const char* kUser = "BENCH USER";

void AppendLine(std::vector<uint8_t>& out, const std::string& line) {
  out.insert(out.end(), line.begin(), line.end());
  out.push_back('\r');
  out.push_back('\n');
}

// The line before the conference list holds their count minus 1, as QWK readers expect: 30
// conferences give 29, followed by 30 pairs of number and name, numbered 1 to 30.
std::vector<uint8_t> QwkControl(size_t messages) {
  const std::vector<std::string>& conferences = SyntheticMessages::Conferences();
  std::vector<uint8_t> control;
  for (const std::string& line :
       {std::string("BENCH BBS"), std::string("Anytown"), std::string("000-000-0000"),
        std::string("Sysop"), std::string("0,BENCH"), std::string("01-03-2027,12:00:00"),
        std::string(kUser), std::string(""), std::string("0"), std::to_string(messages),
        std::to_string(conferences.size() - 1)}) {
    AppendLine(control, line);
  }
  for (size_t i = 0; i < conferences.size(); ++i) {
    AppendLine(control, std::to_string(i + 1));
    AppendLine(control, conferences[i]);
  }
  return control;
}

// An unknown name throws, so no message can be filed under a number that the control file does not
// list.
size_t ConferenceIndex(const std::string& name) {
  const std::vector<std::string>& conferences = SyntheticMessages::Conferences();
  for (size_t i = 0; i < conferences.size(); ++i)
    if (conferences[i] == name) return i;
  throw std::runtime_error("no benchmark conference named " + name);
}

void Zip(const std::string& archive, const std::vector<std::string>& members,
         const std::string& directory) {
  // The -j option drops the directories from the stored names, so the members lie at the top of
  // the archive.
  std::vector<std::string> argv = {"/usr/bin/zip", "-q", "-j", archive};
  argv.insert(argv.end(), members.begin(), members.end());
  RunProgram(argv, directory);
}

void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  if (platform::WriteWholeFile(path, bytes) != 0) throw std::runtime_error("cannot write " + path);
}

}  // namespace

ReaderDirectory MakeReaderDirectory(const std::string& root) {
  ReaderDirectory r;
  r.dir = root + "/reader";
  r.download = r.dir + "/download";
  std::filesystem::create_directories(r.download);
  std::filesystem::create_directories(r.dir + "/work");
  RunProgram({ZpacketProgram(), "demo-config", r.dir + "/CONFIG.ZYR", kUser, r.dir}, root);
  return r;
}

std::string MakeDoorPacket(const std::string& root, const std::string& mailFile) {
  const std::string parts = root + "/door-parts";
  const std::string packet = root + "/BENCH.DL";
  const std::string demo = DemoDataDirectory();
  std::filesystem::create_directories(parts);
  RunProgram({ZpacketProgram(), "build", "BENCH", parts, "--conferences", demo + "/conferences.txt",
              "--report", demo + "/report.txt"},
             root);
  // Comes after the build program has run, so that the given mail file replaces any BENCH.ml
  // already there.
  std::filesystem::copy_file(mailFile, parts + "/BENCH.ml",
                             std::filesystem::copy_options::overwrite_existing);
  Zip(packet, {parts + "/BENCH.LST", parts + "/BENCH.ml", parts + "/BENCH.TXT"}, root);
  std::filesystem::remove_all(parts);
  return packet;
}

std::string MakeQwkPacket(const std::string& root,
                          const std::vector<base::MessageRecord>& messages) {
  const std::string parts = root + "/qwk-parts";
  const std::string packet = root + "/BENCH.QWK";
  std::filesystem::create_directories(parts);
  qwk::RepFiles files;
  const std::string notice = "Produced by zephyrin_bench";
  files.msg.assign(notice.begin(), notice.end());
  // The notice is padded with blanks to one whole 128-byte block, so the first message starts at
  // offset 128.
  files.msg.resize(128, ' ');
  for (const base::MessageRecord& message : messages) {
    // Changes a copy, so the caller's messages keep "YOU" for other uses.
    base::MessageRecord r = message;
    if (r.To == "YOU") r.To = kUser;  // a door names the user; the reader makes it YOU
    // Both sizes are taken before the append: the first is where this message will start, the
    // second shows afterwards whether the append opened a header section.
    const size_t offset = files.msg.size();
    const size_t sectionsBefore = files.headers.size();
    qwk::AppendQwkMessage(files, r, static_cast<uint16_t>(ConferenceIndex(r.Conference) + 1),
                          r.Number, ' ');
    // Every message gets a section; the long values are in it already when there are any.
    if (files.headers.size() == sectionsBefore) qwk::AppendHeaderSection(files.headers, offset, {});
    // These lines belong to the section opened last, so they must follow the check that makes sure
    // this message has one.
    AppendLine(files.headers,
               std::string("Utf8: ") + (SyntheticMessages::IsUtf8(r) ? "true" : "false"));
    // Number 1234 in "Programming" gives an identifier that begins 1234.Prog.
    AppendLine(files.headers,
               "Message-ID: <" + r.Number + "." + r.Conference.substr(0, 4) + "@bench.example>");
  }
  Write(parts + "/CONTROL.DAT", QwkControl(messages.size()));
  Write(parts + "/MESSAGES.DAT", files.msg);
  Write(parts + "/HEADERS.DAT", files.headers);
  Zip(packet, {parts + "/CONTROL.DAT", parts + "/MESSAGES.DAT", parts + "/HEADERS.DAT"}, root);
  std::filesystem::remove_all(parts);
  return packet;
}

}  // namespace zr::bench
