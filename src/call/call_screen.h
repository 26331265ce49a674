// Owns the BBS menu's Call BBS: the BBS picked from BBS.LST, the whole round trip of
// /SYNC run under a centred window that shows "Waiting for the BBS..." or the bytes moved,
// the rate and, where the size is known, a bar, follows every change of the terminal's
// size, and takes Esc to cancel the transfer under way (nothing is changed then; a packet
// not yet whole is thrown away and the server keeps what it had not sent). The summary or
// the failure is shown once the window is gone.
#pragma once

namespace zr::call {

void CallBbsFromMenu();

}  // namespace zr::call
