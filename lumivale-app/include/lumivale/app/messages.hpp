// The fixed texts the exports show themselves, in English and French, by
// their catalogue number.
//
//   window.set_title(french ? message_text_fr(MessageId::AppEncodingVideo)
//                           : message_text_en(MessageId::AppEncodingVideo));
#pragma once

#include <cstdint>
#include <string_view>

namespace lumivale::app {

enum class MessageId : std::uint16_t {
  AppEncodingVideo = 127,  // the window title while ffmpeg encodes
  AppFfmpegMissing = 140,  // no ffmpeg to encode a video with
};

std::string_view message_text_en(MessageId id);
std::string_view message_text_fr(MessageId id);
// The French text when `french` is set, else the English one.
std::string_view message_text(bool french, MessageId id);

}  // namespace lumivale::app
