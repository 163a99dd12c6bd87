// Reading the commands that insert, delete and move slides.
#include "lumivale/core/commands/json/command_json.hpp"

#include "lumivale/core/model/json/codec_halves.hpp"

LUMIVALE_JSON_INSTANTIATE_RECORD_READER(core::cmd::InsertSlide)
LUMIVALE_JSON_INSTANTIATE_RECORD_READER(core::cmd::DeleteSlide)
LUMIVALE_JSON_INSTANTIATE_RECORD_READER(core::cmd::MoveSlide)
