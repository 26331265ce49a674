// Owns the BBS menu's Network entry: the form that shows and edits how a QWK BBS is
// called, its `<BBSID>.NET` beside BBS.LST. The BBS is picked from BBS.LST; the form
// holds the kind, the url, the netrc login's user and file, a pinned key, the FTP paths
// and the four time-outs, and never a password (its help tells where that goes). F10 or
// Ctrl-Enter saves what passes the entry's own parser, in one step (the old file stays
// until the new one is whole), keeping the old file's comment lines at its top; Esc
// leaves without a change.
#pragma once

namespace zr::call {

void EditNetEntryFromMenu();

}  // namespace zr::call
