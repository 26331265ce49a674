// Showing the current message: header, read flags, viewer; and the Zoom layout switch.
#include <algorithm>
#include <string_view>

#include "base/full_fields.h"
#include "base/keys.h"
#include "base/message_base.h"
#include "reader/header_screen.h"
#include "reader/reader.h"
#include "screen/colors.h"
#include "screen/editor_error.h"
#include "screen/program_values.h"
#include "settings/reader_config.h"
#include "tui/ui.h"
#include "tui/unicode_text.h"

namespace zr::reader {

namespace {

constexpr int kHeaderRows = 9;

// UTF-8 when the text is UTF-8 (a QWK text marked as such is stored as its UTF-8 bytes),
// else code page 437; ANSI colours rendered unless the user asked for the raw text.
tui::TextRendering RenderingOf(const ReaderState& state) {
  const std::vector<uint8_t>& text = state.shownText;
  const size_t end =
      static_cast<size_t>(std::find(text.begin(), text.end(), base::kEndOfText) - text.begin());
  const std::string_view bytes(reinterpret_cast<const char*>(text.data()), end);
  return {tui::IsUtf8Text(bytes) ? tui::TextCoding::kUtf8 : tui::TextCoding::kCp437,
          !state.rawText};
}

tui::MemoSettings ViewerSettings(const ReaderState& state) {
  using namespace screen::color;
  tui::MemoSettings s;
  s.area = {3, state.headerHidden ? 1 : kHeaderRows + 1, 77, screen::ScreenRows - 1};
  s.textAttr = screen::ColorOf(kReadText);
  s.controlAttr = screen::ColorOf(kReadText);
  s.blockAttr = screen::ColorOf(kReadBlock);
  s.statusAttr = screen::ColorOf(kMenuHelp);
  s.tabWidth = 8;
  s.rightMargin = 72;
  s.lineLimit = 2000;
  s.bufferSize = base::kMaxTextLength;
  s.statusLine = true;    // where the reader stands in the text, on the bottom row
  s.statusModes = false;  // nothing is typed in the reader: no insert or indent mode
  s.rendering = RenderingOf(state);
  return s;
}

bool IsPersonal(const base::MessageRecord& message) {
  return message.To == "YOU";
}

bool IsPending(const ReaderState& state) {
  const auto& list = state.pendingFlags;
  return std::find(list.begin(), list.end(), state.currentRef) != list.end();
}

// A message the user comes back to gets the flags set in memory on its earlier display,
// so the header and Save show them as they stand in memory. Shown again without having
// left it (the first pass of a level, Zoom), it keeps the header of its first display.
void ApplyPendingFlags(ReaderState& state) {
  const bool cameBack = state.currentRef != state.shownRef;
  state.shownRef = state.currentRef;
  if (!cameBack || !IsPending(state)) return;
  state.message.PersonalRead = 1;
  if (IsPersonal(state.message)) state.message.ReadFlag = 1;
}

// A new viewer over the text shown: the whole text in the raw view, else the body without
// the kludge lines at its top.
void ShowText(ReaderState& state) {
  if (!state.textWindow || !state.textWindow->IsOpen()) return;
  state.viewer.reset();
  if (state.rawText) {
    state.shownText = state.message.Text;
  } else {
    const std::span<const uint8_t> body = base::MessageBody(state.message);
    state.shownText.assign(body.begin(), body.end());
  }
  state.viewer.emplace(state.shownText, ViewerSettings(state));
  state.viewer->SetErrorHandler(screen::EditorErrorHandler);
  state.viewer->Draw(tui::Screen());
}

}  // namespace

void MarkDisplayed(ReaderState& state) {
  base::MessageRecord& m = state.message;
  bool changed = false;
  if (IsPersonal(m) && m.ReadFlag == 0) {
    m.ReadFlag = 1;
    changed = true;
  }
  if (m.PersonalRead == 0) {
    m.PersonalRead = 1;
    changed = true;
  }
  if (changed && !IsPending(state)) {
    state.pendingFlags.insert(state.pendingFlags.begin(), state.currentRef);
  }
}

void ShowMessage(ReaderState& state) {
  if (state.currentRef != state.shownRef) state.rawText = false;
  ApplyPendingFlags(state);
  if (settings::Config().PersonalBeeper && IsPersonal(state.message)) tui::Bell();
  if (!state.headerHidden && state.headerWindow && state.headerWindow->IsOpen()) {
    DrawMessageHeader(state.message);
  }
  MarkDisplayed(state);
  ShowText(state);
}

void ShowPickedMessage(ReaderState& state, base::RecordRef ref) {
  base::SearchPosition& position = base::CurrentSearchPosition();
  position.RecordRef = ref;
  base::ReadMessage(ref, state.message);
  // The reference first, so that the read flag set on display goes to the message shown.
  state.currentRef = ref;
  ShowMessage(state);
  if (position.IndexNumber >= 1 && position.IndexNumber <= 7) {
    position.CurrentKey = base::BuildKey(state.message, position.IndexNumber);
  }
}

void ToggleRawText(ReaderState& state) {
  state.rawText = !state.rawText;
  if (state.viewer) ShowText(state);
}

bool SetHeaderHidden(ReaderState& state, bool hidden) {
  if (!state.textWindow) return false;
  const int bottom = screen::ScreenRows - 1;
  const tui::Rect rect =
      hidden ? tui::Rect{1, 1, 79, bottom} : tui::Rect{1, kHeaderRows + 1, 79, bottom};
  if (!state.textWindow->Resize(rect)) return false;
  state.headerHidden = hidden;
  return true;
}

void FollowTextWindow(ReaderState& state) {
  if (!state.textWindow) return;
  const tui::Rect window = state.textWindow->Outer();
  const tui::Rect area{3, window.top, 77, window.bottom};
  if (state.viewer) state.viewer->SetArea(area);
  if (state.editor != nullptr) {
    state.editor->SetArea(area);
    state.editor->Draw(tui::Screen());
  } else if (state.viewer) {
    state.viewer->Draw(tui::Screen());
  }
}

void ToggleHeader(ReaderState& state) {
  if (SetHeaderHidden(state, !state.headerHidden)) ShowMessage(state);
}

}  // namespace zr::reader
