/*
 * Carries one update of a message base from the command line to the exit code. RunUpdate picks the
 * name, surveys the base, decides whether there is work and asks the user; the lock is taken and
 * Convert called only after the answer. The store's record and page buffers are reached through
 * free functions rather than passed along, so OpensWhole and Convert each bracket their work with
 * AllocateBuffers and FreeBuffers. Failures come back as false or as an exit code, their text
 * going to the error stream.
 */
#include "update/update_program.h"

#include <istream>
#include <ostream>
#include <stdexcept>

#include "base/damaged_records.h"
#include "base/message_base.h"
#include "base/message_base_lock.h"
#include "fields/text.h"
#include "platform/deferred_termination.h"
#include "platform/environment.h"
#include "store/keyed_store.h"
#include "store/store_io.h"
#include "update/base_update.h"
#include "update/update_banner.h"

namespace zr::update {

namespace {

constexpr char kCtrlC = 3;

// `option` must be given in upper case, since only the parameter is folded: " /mono" matches
// "/MONO".
bool IsOption(const std::string& parameter, const char* option) {
  return fields::UpperCase(fields::TrimBlanks(parameter)) == option;
}

// The parameter after one of these is its value, which ChooseBaseName steps over so that a colour
// file's name is not taken for the base.
bool TakesArgument(const std::string& parameter) {
  return IsOption(parameter, "/COLORFILE") || IsOption(parameter, "/BASENAME");
}

bool IsFlagOption(const std::string& parameter) {
  return IsOption(parameter, "/NOZIP") || IsOption(parameter, "/MONO") ||
         IsOption(parameter, "/SAFETY");
}

// Returns the exit code so that RunUpdate can report and leave in one statement; the helpers that
// return bool drop it.
int Fatal(std::ostream& err, const std::string& text) {
  err << "Fatal Error : " << text << "\n";
  return kUpdateFailed;
}

// Waits for the user's Enter; false at the end of input or on a Ctrl-C typed into it.
bool Confirmed(std::istream& in) {
  std::string line;
  if (!std::getline(in, line)) return false;
  // Ctrl-C counts here as a byte inside the line, as it may arrive through a pipe. Other text,
  // even an empty line, is consent.
  return line.find(kCtrlC) == std::string::npos;
}

// What to tell when there is nothing to convert; "" when there is. A base of the current
// layout that does not open whole was left by a conversion that stopped: it is converted
// again, which finishes it.
std::string NothingToConvert(const std::string& baseName, const BaseSurvey& survey, bool whole) {
  // Old records decide first: 3 old and 5 current mean work whether or not the base opens. With 0
  // old, 5 current mean work only when `whole` is false.
  if (survey.old > 0 || (survey.current > 0 && !whole)) return "";
  if (survey.current > 0)
    return baseName + ".DAT is already in the Zephyrin Reader 1.1 format; nothing was changed.";
  return baseName + ".DAT holds no messages; nothing was changed.";
}

// Tells the user on standard error; the update has no screen.
class StreamReporter : public base::Reporter {
 public:
  explicit StreamReporter(std::ostream& err) : err_(err) {}
  void ShowStatus(const std::string& text) override { err_ << text << "\n"; }
  void ShowBusy(const std::string&) override {}
  void CloseBusy() override {}
  // The signature forbids returning, so the error leaves as an exception that carries the text.
  [[noreturn]] void FatalError(const std::string& text) override { throw std::runtime_error(text); }

 private:
  // Held by reference: the stream must outlive the reporter.
  std::ostream& err_;
};

// Allocates the store's buffers for one step; false (told on `err`) when they cannot be.
bool AllocateBuffers(std::ostream& err) {
  if (!store::AllocateRecordBuffer(base::kMessageSlotLength)) {
    Fatal(err, "Unable Allocate Variable Record Buffer!");
    return false;
  }
  if (!store::AllocatePageBuffers()) {
    // A false return must leave nothing allocated, because callers then skip FreeBuffers.
    store::FreeRecordBuffer();
    Fatal(err, "Unable to Allocate Page Buffers!");
    return false;
  }
  return true;
}

void FreeBuffers() {
  store::FreePageBuffers();
  store::FreeRecordBuffer();
}

bool OpensWhole(const std::string& baseName, std::ostream& err) {
  if (!AllocateBuffers(err)) return false;
  const bool whole = BaseOpensWhole(baseName);
  // Released before the question is asked; Convert allocates its own set.
  FreeBuffers();
  return whole;
}

bool Convert(const std::string& baseName, std::ostream& err) {
  if (!AllocateBuffers(err)) return false;
  bool converted = false;
  base::DamagedRecords damaged(baseName);
  {
    // A stop asked for meanwhile waits until the base is whole again.
    platform::DeferredTermination holdSignals;
    converted = ConvertBase(baseName, damaged);
  }
  if (std::string summary = damaged.Summary(); !summary.empty()) err << summary << "\n";
  // Read before the index rebuild and FreeBuffers, so that the code told below is the one left by
  // the conversion.
  const int code = store::StoreErrorCode();
  // The records moved: the thread index beside the base is built afresh. A failure is
  // told and makes the run a failure, though the base is converted: the reader rebuilds
  // the index when it is next used.
  StreamReporter reporter(err);
  if (converted && !base::RebuildThreadIndexOf(baseName, reporter)) {
    Fatal(err, baseName + " is converted, but its thread index is not: the reader builds it " +
                   "when it is next used.");
    err << std::flush;
    FreeBuffers();
    return false;
  }
  FreeBuffers();
  if (!converted) {
    Fatal(err, "Unable to convert " + baseName + " -> Error Code = " + std::to_string(code));
    // Said only when the .SAV file exists; otherwise the user gets the error code alone.
    if (store::CurrentStoreFileSystem().Exists(store::StoreFileName(baseName, "SAV"))) {
      err << "Nothing is lost: " << store::StoreFileName(baseName, "SAV")
          << " holds the messages. Run update again once the disk has room.\n";
    }
    err << std::flush;
  }
  return converted;
}

}  // namespace

std::string ChooseBaseName(const std::vector<std::string>& parameters,
                           const std::function<bool(const std::string&)>& exists) {
  std::string chosen, named;
  for (size_t i = 0; i < parameters.size(); ++i) {
    if (TakesArgument(parameters[i])) {
      // A /BASENAME that comes last has no value and is ignored; given twice, the later name wins.
      if (IsOption(parameters[i], "/BASENAME") && i + 1 < parameters.size())
        named = fields::TrimBlanks(parameters[i + 1]);
      // Steps over the value: in "/COLORFILE blue mybase", `i` passes "blue" and "mybase" becomes
      // the base.
      ++i;
    } else if (!IsFlagOption(parameters[i]) && chosen.empty()) {
      // A blank parameter leaves `chosen` empty, so the next one still gets its turn.
      chosen = fields::TrimBlanks(parameters[i]);
    }
  }
  if (chosen.empty()) chosen = named;
  if (chosen.empty()) return base::kDefaultBaseName;
  chosen = platform::ExpandHome(chosen);
  // The .SAV file counts too, so the name stays as typed for a base that has only that file left.
  if (exists(chosen + ".DAT") || exists(chosen + ".SAV")) return chosen;
  return fields::UpperCase(chosen);
}

// Position does not matter: "-h" counts even as the value of /BASENAME. "-H" does not match.
bool AsksForUpdateHelp(const std::vector<std::string>& parameters) {
  for (const std::string& parameter : parameters) {
    if (parameter == "-h" || parameter == "--help") return true;
  }
  return false;
}

std::string UpdateUsageText() {
  return R"(Usage: zephread-update [base] [/BASENAME base]

Converts a message base written by Zephyrin Reader 1.0 (base.DAT and base.IX, MESSAGES
by default) into the current record layout, in the current directory. It shows what it
will convert and waits for Enter on standard input; Ctrl-C or the end of the input stops
it with both files untouched. A base already converted is left alone.

  base               the base name; used as typed when base.DAT exists, else upper-cased
                     (a leading ~ or ~/ is the home directory)
  /BASENAME base     the same, when no other name is given
  /NOZIP /MONO /SAFETY /COLORFILE name
                     accepted for old command lines; they change nothing
  -h, --help         this text; nothing is read or written

Exit codes: 0 converted, or nothing to convert; 1 a fatal error (no base.DAT, a base
the reader holds open, a conversion that failed) or a stop at the question.

See zephread-update(1).
)";
}

int RunUpdate(const std::vector<std::string>& parameters, std::istream& in, std::ostream& out,
              std::ostream& err) {
  if (AsksForUpdateHelp(parameters)) {
    out << UpdateUsageText();
    return kUpdateDone;
  }
  out << UpdateBanner();
  const std::string baseName = ChooseBaseName(parameters, [](const std::string& path) {
    return store::CurrentStoreFileSystem().Exists(path);
  });
  if (!store::CurrentStoreFileSystem().Exists(SourceFileOf(baseName)))
    return Fatal(err, "Unable to find " + baseName + ".DAT!");
  BaseSurvey survey;
  if (int rc = SurveyBase(baseName, survey); rc != 0) {
    return Fatal(
        err, "Unable to read " + SourceFileOf(baseName) + " -> Error Code = " + std::to_string(rc));
  }
  out << "\n\n";
  // The base is opened only when the counts leave the matter undecided, with no old records but
  // some current ones.
  const bool whole = survey.old > 0 || survey.current == 0 || OpensWhole(baseName, err);
  if (std::string nothing = NothingToConvert(baseName, survey, whole); !nothing.empty()) {
    out << nothing << "\n";
    return kUpdateDone;
  }
  // Old records set `whole` to true above, so this line appears only for a base of current records
  // that failed to open.
  if (!whole) {
    out << "The last update of " << baseName << ".DAT did not finish; it is done again now.\n\n";
  }
  // Flushed because the program now blocks on `in`, which need not be tied to `out`.
  out << "Ready to update " << baseName << ".DAT and " << baseName << ".IX\n\n"
      << "Press (return) to continue, or press Control-Break to stop\n"
      << std::flush;
  if (!Confirmed(in)) {
    out << "\nStopped: " << baseName << ".DAT and " << baseName << ".IX were not changed.\n";
    return kUpdateFailed;
  }
  out << "\nNow updating the files.  This may take several minutes.\n\n" << std::flush;
  // Taken after the answer, so the base is not locked while the user thinks, and kept in scope
  // through the conversion and the index rebuild.
  base::BaseLock lock;
  if (!lock.Acquire(baseName)) return Fatal(err, base::kBaseInUseText);
  if (!Convert(baseName, err)) return kUpdateFailed;
  out << "\nBase converted.\n\nYou are now ready to use the Zephyrin Reader 1.1!\n\n";
  return kUpdateDone;
}

}  // namespace zr::update
