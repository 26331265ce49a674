// Owns the BBS menu's Call BBS: the BBS picked from BBS.LST, the whole round trip of
// /SYNC run under a window that shows the bytes moved and the rate as they come, and Esc
// that cancels the transfer under way (nothing is changed then; a packet not yet whole
// is thrown away and the server keeps what it had not sent).
#pragma once

namespace zr::call {

void CallBbsFromMenu();

}  // namespace zr::call
