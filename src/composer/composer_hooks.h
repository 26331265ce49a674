// Owns the plugging of the composer into the reader: Reply (Alt-R), Enter (Alt-E) and
// Tag Lines (Alt-T) of the reader's key table call the composer and the tag-line editor.
// Relies on the reader's hooks.
#pragma once

namespace zr::composer {

void InstallComposer();

}  // namespace zr::composer
