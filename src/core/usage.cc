// The text of zephread --help.
#include "core/usage.h"

#include <algorithm>

namespace zr::core {

// Looks at the raw words and not at the option table, so the answer needs no parsing, no
// configuration and no terminal. That lets the caller decide on help before anything is opened. An
// empty argument list gives false.
bool AsksForHelp(const Arguments& arguments) {
  // The comparison is exact and minds case, unlike the slash options, which the text below
  // describes as working in any case: "-h" and "--help" match, while "-H", "--HELP" and
  // "--help=keys" do not. The search stops at the first match, and the position of the word makes
  // no difference.
  return std::any_of(arguments.begin(), arguments.end(),
                     [](const std::string& a) { return a == "--help" || a == "-h"; });
}

// Builds a new string on every call from one literal, with no value filled in at run time. The
// facts in it are therefore second copies that have to be changed by hand along with the code: the
// 80 by 25 minimum is checked in RunZephread against its own constants, and the main menu's keys
// are also listed in the F1 help of the menu bar. The names shown for the configuration and
// tag-line files are the defaults, and stay the same when the options choose others.
std::string UsageText() {
  // A raw literal prints as it stands, so line breaks and indentation are part of the output,
  // quotes need no escape, and a comment placed inside would be shown to the user. The text starts
  // right after the opening parenthesis to avoid a blank first line, and its last line already
  // ends with a newline. A closing parenthesis directly followed by a double quote would end the
  // literal early. In the option list, descriptions start after 21 characters: "  /CONFIGFILE
  // name" takes 18 and three blanks follow. For the signal exit codes, SIGINT is 2 and gives 130,
  // SIGTERM is 15 and gives 143.
  return R"(Usage: zephread [option ...] [/IMPORT bbsid] [/PACK days] [/EXPORT bbsid]
                [/FETCH bbsid] [/SEND bbsid] [/SYNC bbsid]

The offline mail reader. Started in the directory that holds its files; without a batch
switch it needs a terminal of at least 80 columns and 25 rows (the screen follows the
terminal's size). zephread-update converts a message base of reader version 1.0.

Options (any case, in any order; the word after an option that takes one is only its
argument, never read as an option; a leading ~ or ~/ in a file name is the home
directory):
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
  /IMPORT bbsid      import bbsid.DL and bbsid.QWK from the download directory
  /PACK days         pack the message base, dropping mail imported more than that
                     many days ago
  /EXPORT bbsid      export the replies for that BBS into bbsid.UL (bbsid.REP for a
                     QWK BBS); a BBS not in BBS.LST gets its packet with a warning
  /FETCH bbsid       call the QWK BBS (its <bbsid>.NET entry, the login from ~/.netrc),
                     download its packet into the download directory and import it
  /SEND bbsid        upload the waiting <bbsid>.REP; a copy is kept in the upload
                     directory's sent/ once the BBS has taken it
  /SYNC bbsid        export the replies, send them, then fetch and import
  A run that works writes one summary line per switch to standard output, such as
  "MYBBS: 12 new messages, 0 already in the base, report stored", "MYBBS: 3 replies in
  MYBBS.UL" or "Pack: 120,311 messages kept, 4,002 dropped", and nothing to standard
  error; a switch that fails writes why (and the archiver's output, made visible) to
  standard error.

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

Keys everywhere: F1 the keys of the screen (on the menu bar: the menus), Alt-D the DOS
shell, Ctrl-F10 record a keyboard macro, Esc leave.

Reader keys:
  Right, Left        next, previous message matching the search example
  Alt-N, Alt-P       next, previous message in the thread
  Alt-H              the thread window
  Alt-F, Alt-C       find (edit the search example), clear it
  Alt-U, Alt-Y       unread mail, mail to YOU
  Alt-/, Alt-?       text search forwards, backwards
  Alt-Q              quick scan of the headers
  Alt-R, Alt-E       reply, enter a new message
  Alt-T              the tag-line editor
  Alt-V              the message's ANSI sequences raw, or as colours
  Alt-K, Alt-S       kill, save (or print to PRN)
  Alt-A, Alt-W       another reader, the message this one answers
  Alt-Z, Alt-X       zoom (hide the header), exit with the read flags written
  Ctrl-K B, Ctrl-K K (F7, F8)  block begin, end;  Ctrl-K W  write the block to a file;
  Ctrl-K H           hide the block
  F1                 the reader's command menu

Editor keys (writing a reply or a new message):
  Esc                finish (save or not);  F1 the editor menu
  Alt-Q              quote the block marked last
  Alt-R              the header screen again (To, subject, BBS)
  Alt-W, Alt-A       the message answered, another reader
  Alt-V              your own editor ($VISUAL, $EDITOR, editor or vi)
  Alt-T, Alt-Z       the tag-line editor, zoom
  Ctrl-K B, Ctrl-K K (F7, F8)  block begin, end
  Ctrl-K C, Ctrl-K V, Ctrl-K Y, Ctrl-K H  copy, move, delete, hide the block
  Ctrl-K W, Ctrl-K R write the block to a file, read a file in
  Ctrl-B             reformat the paragraph
  Ctrl-T, Ctrl-Y, Ctrl-Q Y  delete the word, the line, to the end of the line
  Ins, Ctrl-O I, Ctrl-O W   insert or overwrite, auto-indent, word wrap
  Ctrl-P             type the next key as a control character

Files (in the current directory unless configured otherwise):
  CONFIG.ZYR, COLORS.ZYR, TAGS.ZYR, ZEPHREAD.MAC   settings (read; written when changed)
  BBS.LST, <bbsid>.CNF                             the BBSs and their conferences
  <bbsid>.NET, ~/.netrc                            how to call a QWK BBS; its login
  <bbsid>.QCN                                      a QWK BBS's conference numbers
  MESSAGES.DAT, MESSAGES.IX, MESSAGES.LCK          the message base and its lock
  MESSAGES.THR.DAT, MESSAGES.THR.IX                the thread index beside the base
  MESSAGES.DIA, MESSAGES.SAV, MESSAGES.MSG         safe-mode journal and repair files
  MESSAGES.BAD                                     damaged records a pack took out
  download directory: <bbsid>.DL, <bbsid>.QWK      packets imported (deleted after)
  upload directory: <bbsid>.UL, <bbsid>.REP        packets exported
  upload directory: sent/                          reply packets kept after an import
  work directory                                   packets unpacked and packed here
  saved messages and block files                   the names typed in the reader

See zephread(1) and zephread-update(1).
)";
}

}  // namespace zr::core
