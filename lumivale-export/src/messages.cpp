#include "lumivale/export/messages.hpp"

namespace lumivale::exporting {

std::string_view message_text_en(MessageId id) {
  switch (id) {
    case MessageId::AppEncodingVideo:
      return "Encoding the video\u2026";
    case MessageId::AppFfmpegMissing:
      return "ffmpeg was not found. Install it (for example with `sudo apt install ffmpeg`) and try again, or "
             "export the slides as PNG.";
  }
  return {};
}

std::string_view message_text_fr(MessageId id) {
  switch (id) {
    case MessageId::AppEncodingVideo:
      return "Encodage de la vid\u00E9o\u2026";
    case MessageId::AppFfmpegMissing:
      return "ffmpeg est introuvable. Installez-le (par exemple avec `sudo apt install ffmpeg`) et r\u00E9essayez, "
             "ou exportez les slides en PNG.";
  }
  return {};
}

std::string_view message_text(Language language, MessageId id) {
  return language == Language::french ? message_text_fr(id) : message_text_en(id);
}

}  // namespace lumivale::exporting
