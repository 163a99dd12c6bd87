// The writers of the slide command variants; their readers are in
// slide_content_readers_json.cpp and slide_order_readers_json.cpp.
#include "lumivale/core/commands/json/command_json.hpp"

#include "lumivale/core/model/json/codec_halves.hpp"

LUMIVALE_JSON_INSTANTIATE_RECORD_WRITERS(core::cmd::SetBackground)
LUMIVALE_JSON_INSTANTIATE_RECORD_WRITERS(core::cmd::SetBackgroundImage)
LUMIVALE_JSON_INSTANTIATE_RECORD_WRITERS(core::cmd::InsertSlide)
LUMIVALE_JSON_INSTANTIATE_RECORD_WRITERS(core::cmd::DeleteSlide)
LUMIVALE_JSON_INSTANTIATE_RECORD_WRITERS(core::cmd::MoveSlide)
LUMIVALE_JSON_INSTANTIATE_RECORD_WRITERS(core::cmd::SetNotes)
