// Owns the packet tool's readable forms of QWK and REP files: CONTROL.DAT, MESSAGES.DAT
// (with the values of HEADERS.DAT) and a REP's <BBSID>.MSG. Relies on the QWK readers of
// src/door; a damaged file is shown as far as it could be read, with a line saying where
// and why it stops, and `ok` false.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zr::tools {

std::string DumpQwkControl(const std::vector<uint8_t>& bytes, bool& ok);
// `headers` is the packet's HEADERS.DAT (empty when it has none). With `rep` the number
// field is shown as the conference number, as a REP has it, and block 1 as the BBS ID.
std::string DumpQwkMessages(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& headers,
                            bool rep, bool& ok);

}  // namespace zr::tools
