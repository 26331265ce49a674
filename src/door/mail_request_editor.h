// Owns the screens of an interactive export: the list of conferences with their mail
// requests, the editor of one conference's request (type, count, pointer update) and the
// question "  Export Mail Now? ". Relies on conference_file.h and the screen services.
#pragma once

#include <string>
#include <vector>

#include "bbs/conference_file.h"

namespace zr::door {

// The conference's line in the request list: its name padded to 15 characters, the
// request, and " & Reset Read Pointer." when it asks for mail and moves the pointer.
std::string MailRequestLine(const bbs::ConferenceRecord& conference);

// Lets the user change the requests of `table` until Esc on the list. `marks`, when
// given, holds a text for each conference that its line starts with (a QWK BBS's
// subscriptions, SubscriptionMark).
void EditMailRequests(std::vector<bbs::ConferenceRecord>& table,
                      const std::vector<std::string>& marks = {});

// How a QWK door has a conference (a QwkMapEntry.MailSent value): "* " all its mail,
// "p " personal mail only, two blanks not subscribed.
std::string SubscriptionMark(uint8_t mailSent);

// The Y/N question in its own window; false for N and for Esc.
bool AskExportNow();

}  // namespace zr::door
