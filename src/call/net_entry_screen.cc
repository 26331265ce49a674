#include "call/net_entry_screen.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "bbs/bbs_identifier.h"
#include "bbs/bbs_menu.h"
#include "call/net_entry_file.h"
#include "net/net_entry.h"
#include "platform/environment.h"
#include "platform/file.h"
#include "screen/colors.h"
#include "screen/windows.h"
#include "tui/entry_screen.h"
#include "tui/ui.h"
#include "tui/window.h"

namespace zr::call {
namespace {

constexpr int kMaxText = 4096;  // longer than any url or path a user writes

// The window, in screen coordinates: the fields sit at fixed places inside it.
constexpr int kLeft = 3, kTop = 3, kRight = 78, kBottom = 23;
constexpr int kLabelColumn = 6;
constexpr int kFieldColumn = 25;
constexpr int kTextWidth = 51;
constexpr int kSecondLabelColumn = 42;
constexpr int kSecondFieldColumn = 62;
constexpr int kHintRow = 16;     // what the field under the cursor takes
constexpr int kMessageRow = 17;  // two rows: why the file or the form was refused

enum FieldId {
  kKind,
  kUrl,
  kUser,
  kNetrc,
  kPinnedKey,
  kFetchPath,
  kSendPath,
  kConnectTimeout,
  kResponseTimeout,
  kStallTimeout,
  kDeadline,
};

struct FieldPlace {
  FieldId id;
  std::string_view key;  // the key of the entry's text the field writes
  const char* label;
  int row, labelColumn, column;
  const char* hint;
};

constexpr FieldPlace kPlaces[] = {
    {kKind, "kind", "Kind", 5, kLabelColumn, kFieldColumn,
     "Space, + and - step through the four kinds of server"},
    {kUrl, "url", "URL", 6, kLabelColumn, kFieldColumn,
     "ftp://, ftps://, http:// or https://, host[:port]; no user or password"},
    {kUser, "user", "User", 7, kLabelColumn, kFieldColumn,
     "Optional: the netrc login to use when the host has several"},
    {kNetrc, "netrc", "Netrc file", 8, kLabelColumn, kFieldColumn,
     "Optional: a netrc file to read instead of ~/.netrc"},
    {kPinnedKey, "pinned_key", "Pinned key", 9, kLabelColumn, kFieldColumn,
     "Optional: sha256//<base64> of the server's public key (self-signed)"},
    {kFetchPath, "fetch_path", "Fetch path", 10, kLabelColumn, kFieldColumn,
     "Optional, FTP: the packet's path on the server, from /"},
    {kSendPath, "send_path", "Send path", 11, kLabelColumn, kFieldColumn,
     "Optional, FTP: where the reply packet goes, from /"},
    {kConnectTimeout, "connect_timeout", "Connect time-out", 13, kLabelColumn, kFieldColumn,
     "Seconds (1 to 86400) to reach the server; 30 unless set"},
    {kResponseTimeout, "response_timeout", "Response time-out", 13, kSecondLabelColumn,
     kSecondFieldColumn, "Seconds (1 to 86400) for an FTP server's answer; 900 unless set"},
    {kStallTimeout, "stall_timeout", "Stall time-out", 14, kLabelColumn, kFieldColumn,
     "Seconds (1 to 86400) a line may stall below 1 byte/s; 60 unless set"},
    {kDeadline, "deadline", "Deadline", 14, kSecondLabelColumn, kSecondFieldColumn,
     "Seconds (1 to 86400) for the whole transfer; 3600 unless set"},
};

const char* const kPasswordLines[] = {
    "No password here: it goes in ~/.netrc (or the netrc file), mode 600:",
    "    machine HOST login USER password PASS",
    "F10 or Ctrl-Enter saves, Esc leaves without a change, F1 the keys",
};

// The entry as the form starts: the file's, or the defaults, and what to keep of it.
struct Loaded {
  bool usable = false;
  std::string path;  // the file as named on disk, or the name a new one gets
  bool exists = false;
  bool parsed = false;  // the file read as a valid entry
  net::NetEntry entry;
  std::string comments;
  std::string error;  // why the file does not read as an entry
};

Loaded LoadEntry(const std::string& id) {
  Loaded loaded;
  const NetEntryFile file = ReadNetEntryFile("", id);
  loaded.exists = file.exists;
  loaded.path = file.path;
  if (!loaded.exists) {
    loaded.usable = true;
    return loaded;
  }
  if (!file.read) {
    screen::ShowStatus("Unable to read " + loaded.path + "!");
    return loaded;
  }
  const std::string_view text = file.text;
  loaded.usable = true;
  loaded.comments = net::CommentLines(text);
  const net::NetEntryParse parse = net::ParseNetEntry(text);
  loaded.parsed = parse.entry.has_value();
  loaded.entry = parse.entry ? *parse.entry : net::SalvageNetEntry(text);
  loaded.error = parse.error;
  return loaded;
}

tui::EntryField MakeField(const FieldPlace& place, net::NetEntry& form) {
  tui::EntryField field;
  field.id = place.id;
  field.label = std::string(place.label) + ":";
  field.labelRow = field.row = place.row;
  field.labelColumn = place.labelColumn;
  field.column = place.column;
  field.colors = {screen::ColorOf(screen::color::kGeneralText),
                  screen::ColorOf(screen::color::kGeneralText),
                  screen::ColorOf(screen::color::kInputField)};
  switch (place.id) {
    case kKind:
      field.kind = tui::FieldKind::kToggle;
      field.width = 15;
      for (net::NetKind kind : {net::NetKind::kSynchronetFtp, net::NetKind::kSynchronetHttp,
                                net::NetKind::kVision3Api, net::NetKind::kBinktermHttp}) {
        field.toggleTexts.push_back(
            {static_cast<int64_t>(kind), std::string(net::NetKindName(kind))});
      }
      field.number = tui::BindNumber(form.kind);
      return field;
    case kConnectTimeout:
    case kResponseTimeout:
    case kStallTimeout:
    case kDeadline: {
      long net::NetEntry::*const seconds[] = {
          &net::NetEntry::connectTimeout, &net::NetEntry::responseTimeout,
          &net::NetEntry::stallTimeout, &net::NetEntry::deadline};
      field.kind = tui::FieldKind::kNumber;
      field.picture = "99999";
      field.minimum = 1;
      field.maximum = 86400;
      field.number = tui::BindNumber(form.*seconds[place.id - kConnectTimeout]);
      return field;
    }
    default:
      break;
  }
  std::string net::NetEntry::*const texts[] = {&net::NetEntry::url,       &net::NetEntry::user,
                                               &net::NetEntry::netrc,     &net::NetEntry::pinnedKey,
                                               &net::NetEntry::fetchPath, &net::NetEntry::sendPath};
  field.picture = "X";
  field.width = kTextWidth;
  field.maxLength = kMaxText;
  field.trim = true;
  // Names and paths on this system are UTF-8, and so is the entry's text (the editor keeps
  // the bytes of a value written by hand in another encoding as they are).
  field.utf8 = true;
  field.text = tui::BindText(form.*texts[place.id - kUrl]);
  if (place.id == kNetrc) {
    // A file name: a leading ~ is the home directory, as in every file-name entry.
    field.text.set = [&form](const std::string& value) {
      form.netrc = platform::ExpandHome(value);
    };
  }
  return field;
}

// The field a refusal of the form's text is about: the one whose key stands on the line
// the message names, else the url (every other refusal is about the url or its fit to
// the kind).
FieldId FieldOfRefusal(const std::string& text, std::string& message) {
  constexpr std::string_view kLine = "line ";
  if (message.compare(0, kLine.size(), kLine) != 0) return kUrl;
  const size_t colon = message.find(": ");
  if (colon == std::string::npos) return kUrl;
  const int lineNumber = std::atoi(message.c_str() + kLine.size());
  message.erase(0, colon + 2);
  size_t start = 0;
  for (int line = 1; line < lineNumber && start != std::string::npos; ++line) {
    start = text.find('\n', start);
    if (start != std::string::npos) ++start;
  }
  if (start == std::string::npos) return kUrl;
  const std::string_view key =
      std::string_view(text).substr(start, text.find(" = ", start) - start);
  for (const FieldPlace& place : kPlaces) {
    if (place.key == key) return place.id;
  }
  return kUrl;
}

class NetEntryForm {
 public:
  NetEntryForm(const std::string& id, Loaded loaded)
      : loaded_(std::move(loaded)),
        form_(loaded_.entry),
        window_(screen::OpenWindow(kLeft, kTop, kRight, kBottom,
                                   " Network Entry of " + id + " (" + loaded_.path + ") ")) {
    screen::ShowWindow(window_);
    for (const FieldPlace& place : kPlaces) {
      tui::EntryField field = MakeField(place, form_);
      field.onEnter = [this](tui::EntryScreen&, int fieldId) { ShowHint(fieldId); };
      entry_.AddField(std::move(field));
    }
    entry_.SetErrorHandler([](const std::string& text) { screen::ShowStatus(text); });
    entry_.SetHelp({{"F10, Ctrl-Enter", "save the entry (it is checked first)"},
                    {"Esc", "leave without a change"},
                    {"Password", "never in the entry: in ~/.netrc, mode 600,"},
                    {"", "machine HOST login USER password PASS"}});
    const uint8_t text = window_.Style().textAttr;
    for (int i = 0; i < 3; ++i) {
      window_.WriteAt(kLabelColumn - kLeft, kMessageRow + 3 - kTop + i, kPasswordLines[i], text);
    }
    for (int row : {13, 14}) {
      window_.WriteAt(kFieldColumn + 6 - kLeft, row - kTop, "s", text);
      window_.WriteAt(kSecondFieldColumn + 6 - kLeft, row - kTop, "s", text);
    }
    if (!loaded_.error.empty()) {
      // A file that does not read is shown as far as it reads; saving replaces it.
      const std::string message = loaded_.path + ": " + loaded_.error;
      ShowMessage(message + " (shown as far as it reads)");
      screen::ShowStatus(message);
    }
  }
  ~NetEntryForm() {
    screen::CloseTopWindow();
    tui::Refresh();
  }

  void Run() {
    int start = kKind;
    for (;;) {
      if (entry_.Edit(start) == tui::EntryResult::kCancelled) return;
      const std::string text = net::FormatNetEntry(form_);
      const net::NetEntryParse parse = net::ParseNetEntry(text);
      if (!parse.entry) {
        std::string message = parse.error;
        start = FieldOfRefusal(text, message);
        ShowMessage(message);
        screen::ShowStatus(message);
        continue;
      }
      // An entry read whole and left as it was keeps its file as the user wrote it.
      if (loaded_.parsed && *parse.entry == loaded_.entry) return;
      const std::string whole = loaded_.comments + text;
      const int rc = platform::ReplaceWholeFile(loaded_.path,
                                                std::vector<uint8_t>(whole.begin(), whole.end()));
      if (rc == 0) return;
      const std::string message =
          "Unable to write " + loaded_.path + "! (" + std::strerror(rc) + ")";
      ShowMessage(message);
      screen::ShowStatus(message);
      start = kKind;
    }
  }

 private:
  void ShowHint(int fieldId) {
    ClearRow(kHintRow);
    for (const FieldPlace& place : kPlaces) {
      if (place.id == fieldId) {
        window_.WriteAt(kLabelColumn - kLeft, kHintRow - kTop, place.hint,
                        window_.Style().textAttr);
      }
    }
  }

  // The message on its two rows, broken at a blank where it is longer than one.
  void ShowMessage(const std::string& message) {
    const size_t width = static_cast<size_t>(window_.InnerWidth() - (kLabelColumn - kLeft));
    std::string first = message;
    std::string second;
    if (first.size() > width) {
      size_t cut = first.rfind(' ', width);
      if (cut == std::string::npos || cut == 0) cut = width;
      second = first.substr(cut + (first[cut] == ' ' ? 1 : 0));
      first.erase(cut);
    }
    const uint8_t attr = screen::ColorOf(screen::color::kGeneralTitle);
    for (int i = 0; i < 2; ++i) {
      ClearRow(kMessageRow + i);
      window_.WriteAt(kLabelColumn - kLeft, kMessageRow + i - kTop, i == 0 ? first : second, attr);
    }
    tui::Refresh();
  }

  void ClearRow(int row) {
    window_.WriteAt(1, row - kTop, std::string(static_cast<size_t>(window_.InnerWidth()), ' '),
                    window_.Style().textAttr);
  }

  Loaded loaded_;
  net::NetEntry form_;
  tui::Window& window_;
  tui::EntryScreen entry_;
};

}  // namespace

void EditNetEntryFromMenu() {
  const std::string id = bbs::SelectBbs(false);
  if (id.empty()) return;
  if (!bbs::IsValidBbsId(id)) {
    screen::ShowStatus(bbs::BbsIdRefusal(id));
    return;
  }
  Loaded loaded = LoadEntry(id);
  if (!loaded.usable) return;
  NetEntryForm form(id, std::move(loaded));
  form.Run();
}

}  // namespace zr::call
