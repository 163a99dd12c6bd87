// The fixed texts the exports and the window around them show, in English and
// French, by their catalogue name; the language is the user's, never a flag.
//
//   window.set_title(message_text(language, MessageId::AppEncodingVideo));
#pragma once

#include <cstdint>
#include <string_view>

#include "lumivale/core/text/ui_language.hpp"

namespace lumivale::exporting {

using core::Language;

enum class MessageId : std::uint16_t {
  AppEncodingVideo = 127,  // the window title while ffmpeg encodes
  AppFfmpegMissing = 140,  // no ffmpeg to encode a video with
};

std::string_view message_text_en(MessageId id);
std::string_view message_text_fr(MessageId id);
std::string_view message_text(Language language, MessageId id);

}  // namespace lumivale::exporting
