/*
 * Turns short strings into key steps and plays them on a memo view, so that an edit can be written
 * down as data. ParseKeys reads a notation from left to right into a list of steps, and ApplyStep
 * carries out one of them, either calling a block operation of the view or sending it a key.
 * Stored and Readable translate the texts around that, between bare line feeds and CR LF.
 */
#include "tui/memo_key_notation.h"

#include <algorithm>
#include <map>

namespace zr::tui::testing {

std::vector<uint8_t> Stored(const std::string& text) {
  std::vector<uint8_t> bytes;
  for (char c : text) {
    if (c == '\n') bytes.push_back('\r');
    bytes.push_back(static_cast<uint8_t>(c));
  }
  return bytes;
}

// Drops each CR wherever it stands, so a stray one does not show in the result.
std::string Readable(const std::vector<uint8_t>& bytes) {
  std::string text;
  for (uint8_t b : bytes) {
    if (b != '\r') text.push_back(static_cast<char>(b));
  }
  return text;
}

std::vector<KeyStep> ParseKeys(const std::string& notation) {
  static const std::map<std::string, KeyCode> named = {
      {"up", kUp},           {"down", kDown},
      {"left", kLeft},       {"right", kRight},
      {"home", kHome},       {"end", kEnd},
      {"pgup", kPgUp},       {"pgdn", kPgDn},
      {"c-home", kCtrlHome}, {"c-end", kCtrlEnd},
      {"c-pgup", kCtrlPgUp}, {"c-pgdn", kCtrlPgDn},
      {"c-left", kCtrlLeft}, {"c-right", kCtrlRight},
      {"esc", kEsc},         {"enter", kEnter},
      {"tab", kTab},         {"f1", kF1},
      {"f7", kF7},           {"f8", kF8},
      {"ins", kIns},         {"del", kDel},
      {"bs", kBackspace},    {"mright", kMouseRight}};
  // These names must match the comparisons in ApplyStep; one listed only here would reach
  // HandleKey as key 0.
  static const std::vector<std::string> operations = {"begin",     "end-block",  "hide",
                                                      "del-block", "copy-block", "move-block"};
  std::vector<KeyStep> steps;
  for (size_t at = 0; at < notation.size(); ++at) {
    // A '<' opens a name, so the notation cannot type that character itself.
    if (notation[at] != '<') {
      steps.push_back({KeyOfChar(static_cast<uint8_t>(notation[at])), ""});
      continue;
    }
    const size_t close = notation.find('>', at);
    const std::string name = notation.substr(at + 1, close - at - 1);
    at = close;
    if (std::find(operations.begin(), operations.end(), name) != operations.end()) {
      steps.push_back({0, name});
    } else if (name.rfind("click:", 0) == 0) {
      const size_t comma = name.find(',');
      // In "click:12,5" the comma is at 8: the column is the 2 characters from 6, and the row is
      // what follows the comma.
      steps.push_back({kMouseLeft, "", std::stoi(name.substr(6, comma - 6)),
                       std::stoi(name.substr(comma + 1))});
    } else if (name.size() == 3 && name[0] == 'c' && name[1] == '-') {
      steps.push_back({CtrlKey(name[2]), ""});
    } else if (name.size() == 3 && name[0] == 'a' && name[1] == '-') {
      steps.push_back({AltKey(name[2]), ""});
    } else {
      // An unknown name makes at() throw std::out_of_range, so a misspelt key is not silently
      // skipped.
      steps.push_back({named.at(name), ""});
    }
  }
  return steps;
}

std::optional<MemoCommand> ApplyStep(MemoView& view, const KeyStep& step) {
  if (step.operation == "begin") {
    view.MarkBlockBegin();
  } else if (step.operation == "end-block") {
    view.MarkBlockEnd();
  } else if (step.operation == "hide") {
    view.ToggleBlockHidden();
  } else if (step.operation == "del-block") {
    view.DeleteBlock();
  } else if (step.operation == "copy-block") {
    view.InsertBlock(view.BlockBytes());
  } else if (step.operation == "move-block") {
    view.MoveBlockToCursor();
  } else {
    return view.HandleKey(step.key, step.mouseColumn, step.mouseRow);
  }
  return std::nullopt;
}

}  // namespace zr::tui::testing
