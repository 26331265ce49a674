// Owns the test terminal: a scripted queue of keys, a settable size, a copy of the last
// presented grid and counters of bells, presents and suspends. Tests drive components
// through it deterministically; a component that waits for a key the script does not hold
// gets KeyScriptExhausted instead of hanging.
#pragma once

#include <deque>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tui/terminal.h"

namespace zr::tui {

struct KeyScriptExhausted : std::runtime_error {
  KeyScriptExhausted() : std::runtime_error("the key script ran out") {}
};

class HeadlessTerminal : public Terminal {
 public:
  explicit HeadlessTerminal(int columns = 80, int rows = 25);

  // The script. Text is code page 437 bytes, each typed as its BIOS key code.
  void PushKey(KeyCode key) { keys_.push_back({key}); }
  void PushKeys(std::initializer_list<KeyCode> keys);
  void PushText(std::string_view text);
  // A mouse button report at (column, row).
  void PushMouse(KeyCode button, int column, int row);
  size_t PendingKeys() const { return keys_.size(); }

  // Changes the size; the resize handler runs at the next ReadKey or PollSize.
  void SetSize(int columns, int rows);
  void SetHasColors(bool hasColors) { hasColors_ = hasColors; }

  // What the last Present showed.
  const CellScreen& Shown() const { return shown_; }
  std::string RowText(int row) const { return shown_.RowText(row); }
  // The same row as UTF-8 text, as a person would read it off the terminal.
  std::string RowUtf8(int row) const { return shown_.RowUtf8(row); }
  uint8_t AttrAt(int column, int row) const { return shown_.Get(column, row).attr; }
  // From now on keeps what was shown when each scripted key was taken.
  void KeepScreensBeforeKeys() { keepScreens_ = true; }
  const std::vector<CellScreen>& ScreensBeforeKeys() const { return screensBeforeKeys_; }
  int BellCount() const { return bells_; }
  int PresentCount() const { return presents_; }
  int SuspendCount() const { return suspends_; }
  bool Suspended() const { return suspended_; }
  bool MouseEnabled() const { return mouseEnabled_; }

  int Columns() const override { return columns_; }
  int Rows() const override { return rows_; }
  bool HasColors() const override { return hasColors_; }
  void Present(const CellScreen& screen) override;
  // With an empty script: timeout 0 returns std::nullopt (nothing typed); any other
  // timeout throws KeyScriptExhausted, since nothing more will ever be typed.
  std::optional<KeyCode> ReadKey(int timeoutMs) override;
  int MouseColumn() const override { return mouseColumn_; }
  int MouseRow() const override { return mouseRow_; }
  void EnableMouse(bool on) override { mouseEnabled_ = on; }
  void Bell() override { ++bells_; }
  void PollSize() override;
  void Suspend() override;
  void Resume() override { suspended_ = false; }

 private:
  struct Scripted {
    KeyCode key;
    int column = 0;
    int row = 0;
  };
  std::deque<Scripted> keys_;
  int columns_;
  int rows_;
  bool hasColors_ = true;
  bool resized_ = false;
  CellScreen shown_;
  int bells_ = 0;
  int presents_ = 0;
  int suspends_ = 0;
  bool suspended_ = false;
  bool mouseEnabled_ = true;
  bool keepScreens_ = false;
  std::vector<CellScreen> screensBeforeKeys_;
  int mouseColumn_ = 0;
  int mouseRow_ = 0;
};

}  // namespace zr::tui
