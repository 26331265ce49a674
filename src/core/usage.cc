// The text of zephread --help.
#include "core/usage.h"

#include <algorithm>

namespace zr::core {

bool AsksForHelp(const Arguments& arguments) {
  return std::any_of(arguments.begin(), arguments.end(),
                     [](const std::string& a) { return a == "--help" || a == "-h"; });
}

std::string UsageText() {
  return R"(Usage: zephread [option ...] [/IMPORT bbsid] [/PACK days] [/EXPORT bbsid]
                [/FETCH bbsid] [/SEND bbsid] [/SYNC bbsid]

The offline mail reader. Started in the directory that holds its files; without a batch
switch it needs a terminal of at least 80 columns and 25 rows.

Options (any case, in any order):
  /CONFIGFILE name   configuration file instead of CONFIG.ZYR
  /COLORFILE name    colour file instead of COLORS.ZYR
  /TAGFILE name      tag-line file instead of TAGS.ZYR
  /MACROFILE name    keyboard macro file instead of ZEPHREAD.MAC
  /BASENAME name     message base name.DAT and name.IX instead of MESSAGES
  /SAFETY            open the message base in safe mode (with a journal)
  /NOZIP             run no archiver: packets are read from and written to the work
                     directory as they are
  /MONO              monochrome colours
  /NOMOUSE           no mouse reporting
  /NOEMS /SLOWSCREEN /NOSNOW /BIOSSCROLL /50 /43
                     accepted for old command lines; they change nothing
  -h, --help         this text; nothing is read or written

Batch switches (run in command-line order, then the program ends; no terminal needed):
  /IMPORT bbsid      import the download packet of that BBS
  /PACK days         pack the message base, dropping mail imported more than that
                     many days ago
  /EXPORT bbsid      export the replies for that BBS
  /FETCH bbsid       call the QWK BBS (its <bbsid>.NET entry, the login from ~/.netrc),
                     download its packet into the download directory and import it
  /SEND bbsid        upload the waiting <bbsid>.REP; a copy is kept in the upload
                     directory's sent/ once the BBS has taken it
  /SYNC bbsid        export the replies, send them, then fetch and import

Exit codes:
  0                  the program, or every batch switch, did its work
  1                  a fatal error, a batch switch without its argument, a network
                     entry or netrc file that cannot be used, a terminal
                     smaller than 80 x 25 or one that cannot place the cursor, or no
                     terminal and no batch switch
  2                  a batch operation failed or had nothing to work on (no packet,
                     an archiver that failed, a base another reader has open); the
                     switches after it still run
  128 + signal       ended by SIGTERM, SIGHUP or SIGINT (the message base is closed
                     first)

Files (in the current directory unless configured otherwise):
  CONFIG.ZYR, COLORS.ZYR, TAGS.ZYR, ZEPHREAD.MAC   settings (read; written when changed)
  BBS.LST, <bbsid>.CNF                             the BBSs and their conferences
  <bbsid>.NET, ~/.netrc                            how to call a QWK BBS; its login
  MESSAGES.DAT, MESSAGES.IX, MESSAGES.LCK          the message base and its lock
  MESSAGES.DIA, MESSAGES.SAV, MESSAGES.MSG         safe-mode journal and repair files
  download directory: <bbsid>.DL                   packets imported (deleted after)
  upload directory: <bbsid>.UL                     packets exported
  work directory                                   packets unpacked and packed here
  saved messages and block files                   the names typed in the reader

See zephread(1).
)";
}

}  // namespace zr::core
