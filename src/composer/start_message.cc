// Reply and new message: the header, the header screen and the start of the editing.
#include "composer/start_message.h"

#include "base/day_number.h"
#include "base/full_fields.h"
#include "bbs/bbs_list.h"
#include "bbs/conference_file.h"
#include "composer/composer_commands.h"
#include "composer/composition.h"
#include "composer/message_coding.h"
#include "fields/text.h"
#include "reader/header_screen.h"
#include "reader/reader.h"
#include "screen/pick.h"
#include "screen/program_values.h"
#include "screen/windows.h"
#include "settings/reader_config.h"

namespace zr::composer {

namespace {

// The longest To and Subject a QWKE line carries.
constexpr int kQwkNameLimit = 71;

// The part both kinds of header share. Text holds just the end byte, which TextLength 1 counts, so
// the two must change together. ImportDate is copied from Date rather than read again, so they
// cannot differ when midnight passes.
base::MessageRecord CommonHeader() {
  base::MessageRecord m;
  m.From = settings::Config().YourName;
  m.Number = "(NEW)";
  m.Date = base::Today();
  m.ImportDate = m.Date;
  m.Time = base::TimeNow();
  m.TextLength = 1;
  m.EchoFlag = 1;
  m.Outgoing = 1;
  m.Text = {base::kEndOfText};
  return m;
}

// Clears the reader's text window, lets the user edit the header (cursor on `field`) and
// runs the composition unless the header screen was left with Esc.
// `answered` is the message replied to, null for a new message.
void EditAndCompose(reader::ReaderState& state, base::MessageRecord header, int field,
                    const char* abortText, const base::MessageRecord* answered,
                    std::string inReplyTo = "") {
  auto composition = std::make_unique<Composition>();
  composition->message = std::move(header);
  composition->inReplyTo = std::move(inReplyTo);
  // Must come after message is set: it reads the BBS from there to choose the encoding and
  // converts the header fields in place, so the header screen gets them in the composition's
  // encoding.
  DecideEncoding(*composition, answered);
  state.viewer.reset();
  if (state.textWindow && state.textWindow->IsOpen()) state.textWindow->ClearWindow();
  if (EditMessageHeader(state, *composition, field)) {
    ComposeMessage(state, std::move(composition), false);
  } else {
    screen::ShowStatus(abortText);
  }
  // Reached after a composition and after Esc alike, since the viewer was dropped and the text
  // window cleared above.
  reader::ShowMessage(state);
}

// A pick list over `names` in the composer's place; the chosen name, or "" after Esc.
std::string PickName(const std::vector<std::string>& names, const char* title) {
  // The pick items live outside this function and are numbered from 1. They are cleared before
  // filling and again at the end; the chosen text is copied into name before that second clearing.
  screen::ClearPickItems();
  for (size_t i = 0; i < names.size() && i < screen::kPickItemCount; ++i) {
    screen::SetPickItem(static_cast<int>(i) + 1, names[i]);
  }
  // Names past kPickItemCount are not offered, so count needs the same bound as the filling loop.
  const int count = static_cast<int>(std::min<size_t>(names.size(), screen::kPickItemCount));
  int chosen = 1;
  const bool picked = screen::PickFromList(&screen::PickItemText, count, 5, 5, 50,
                                           screen::ScreenRows - 5, title, chosen);
  const std::string name = picked ? screen::PickItemText(chosen) : "";
  screen::ClearPickItems();
  return name;
}

// Case does not matter, and a subject shorter than three characters is no match: "re: x" counts,
// "Re" does not.
bool StartsWithRe(const std::string& subject) {
  return fields::UpperCase(subject.substr(0, 3)) == "RE:";
}

}  // namespace

int NameLimitOf(const std::string& bbsId) {
  return bbs::IsQwkBbs(bbsId) ? kQwkNameLimit : static_cast<int>(base::field::kSubjectWidth);
}

base::MessageRecord ReplyHeader(const base::MessageRecord& answered) {
  base::MessageRecord m = CommonHeader();
  const auto limit = static_cast<size_t>(NameLimitOf(answered.BbsId));
  // A limit above the record's width is how a QWK BBS is recognised here: 71 against 30.
  const bool qwk = limit > base::field::kSubjectWidth;
  const std::string subject = base::FullSubject(answered);
  m.Conference = answered.Conference;
  const std::string from = base::FullFrom(answered);
  const std::string reSubject = qwk && !StartsWithRe(subject) ? "Re: " + subject : subject;
  m.To = base::CutValue(from, limit, base::IsUtf8Value(from));
  // The cut comes after "Re: " is added, so a plain subject of 71 characters grows to 75 and loses
  // its last four.
  m.Subject = base::CutValue(reSubject, limit, base::IsUtf8Value(reSubject));
  m.Reference = answered.Number;
  m.Security = answered.Security;
  m.BbsId = answered.BbsId;
  return m;
}

base::MessageRecord NewMessageHeader(const std::string& bbsId, const std::string& conference) {
  base::MessageRecord m = CommonHeader();
  m.Conference = conference;
  m.Reference = "0";
  m.BbsId = bbsId;
  return m;
}

void StartReply(reader::ReaderState& state) {
  int32_t number = 0;
  // The "(NEW)" that CommonHeader puts in Number does not parse, so a message that still carries
  // it is refused.
  if (!fields::TryParseNumber(state.message.Number, number) || number == 0) {
    screen::ShowStatus("You can't reply to (NEW) Mail!");
    return;
  }
  // A copy, because EditAndCompose gets a pointer to it along with the state itself: later changes
  // to state.message cannot reach it.
  const base::MessageRecord answered = state.message;
  EditAndCompose(state, ReplyHeader(answered), reader::header_field::kSubject, "Reply Aborted.",
                 &answered, base::MessageIdOf(answered));
}

void StartNewMessage(reader::ReaderState& state) {
  std::vector<bbs::BbsRecord> bbses;
  bbs::LoadBbsList(bbses, screen::kPickItemCount, false);
  std::vector<std::string> ids;
  for (const bbs::BbsRecord& bbs : bbses) ids.push_back(bbs.BbsId);
  // An empty list is told apart here, because an empty result from PickName below is taken as Esc
  // and ends the command without a message.
  if (ids.empty()) {
    screen::ShowStatus("No BBS's in Reader!!!");
    return;
  }
  const std::string bbsId = PickName(ids, "Select BBS For Message");
  if (bbsId.empty()) return;
  std::vector<bbs::ConferenceRecord> conferences;
  bbs::LoadConferenceFile(bbsId, conferences, screen::kPickItemCount, false);
  std::vector<std::string> names;
  for (const bbs::ConferenceRecord& conference : conferences) names.push_back(conference.Name);
  if (names.empty()) {
    screen::ShowStatus("No Conference Information Available!");
    return;
  }
  const std::string conference = PickName(names, "Select Conference For Message");
  if (conference.empty()) return;
  EditAndCompose(state, NewMessageHeader(bbsId, conference), reader::header_field::kTo,
                 "Message Aborted.", nullptr);
}

}  // namespace zr::composer
