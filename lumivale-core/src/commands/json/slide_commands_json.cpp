// The codecs of the command variants on slides, apart from command_json.cpp so
// that no one file compiles them all.
#include "lumivale/core/commands/json/command_json.hpp"

LUMIVALE_JSON_INSTANTIATE_RECORD(core::cmd::SetBackground)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::cmd::SetBackgroundImage)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::cmd::InsertSlide)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::cmd::DeleteSlide)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::cmd::MoveSlide)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::cmd::SetNotes)
