// Owns the main menu's "Edit Macro": asks for a key, opens the macro editor on that key's
// macro in "Macro Window Text Color" and "Macro Window Border Color", and stores what the
// user accepts. Relies on the macro table and engine, the toolkit's macro editor and the
// screen services.
#pragma once

namespace zr::settings {

void EditMacro();

}  // namespace zr::settings
