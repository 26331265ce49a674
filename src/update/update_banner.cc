/*
 * Supplies the update utility's greeting and usage text as one fixed string with its own line
 * breaks, from the blank first line to the example command; nothing is filled in at run time.
 */
#include "update/update_banner.h"

namespace zr::update {

std::string UpdateBanner() {
  return "\n"
         "Zephyrin Reader Base Update Utility\n"
         "\n"
         "This program will convert your Zephyrin Reader 1.0 .DAT and .IX files\n"
         "to the new Zephyrin Reader 1.1 format.\n"
         "\n"
         "If you need to convert a file named other than MESSAGES.DAT and MESSAGES.IX,\n"
         "you should use the basename of the file you wish to convert as the first \n"
         "command line parameter.  For example, to update MYBASE.DAT and MYBASE.IX, type\n"
         "UPDATE MYBASE\n";
}

}  // namespace zr::update
