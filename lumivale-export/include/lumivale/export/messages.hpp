// The fixed texts the exports and the window around them show, in English and
// French, by their catalogue name; the language is the user's, never a flag.
//
//   window.set_title(message_text(language, MessageId::AppEncodingVideo));
#pragma once

#include <cstdint>
#include <string_view>

namespace lumivale::exporting {

// The language of the texts a user reads.
enum class Language : std::uint8_t {
  english,
  french,
};

enum class MessageId : std::uint16_t {
  AppEncodingVideo = 127,  // the window title while ffmpeg encodes
  AppFfmpegMissing = 140,  // no ffmpeg to encode a video with
};

std::string_view message_text_en(MessageId id);
std::string_view message_text_fr(MessageId id);
std::string_view message_text(Language language, MessageId id);

}  // namespace lumivale::exporting
