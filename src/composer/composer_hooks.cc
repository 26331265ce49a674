// The composer's commands in the reader.
#include "composer/composer_hooks.h"

#include "composer/start_message.h"
#include "settings/tag_line_editor.h"

namespace zr::composer {

void InstallComposer() {
  reader::ReaderHooks& hooks = reader::TheReaderHooks();
  hooks.reply = &StartReply;
  hooks.enter = &StartNewMessage;
  hooks.tagLines = [](reader::ReaderState&) { settings::EditTagLines(); };
}

}  // namespace zr::composer
