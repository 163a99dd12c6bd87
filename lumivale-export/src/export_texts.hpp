// The exports' own texts, each with a name: formats for fmt, in the language
// the landed command-line modes and exports print them in.
#pragma once

#include <string_view>

namespace lumivale::exporting::texts {

// Decks of the command-line modes.
inline constexpr std::string_view asset_warning = "lumivale: warning: {}";
inline constexpr std::string_view missing_standard_template = "template standard absent: {}";

// PNG and decor pictures.
inline constexpr std::string_view unusable_png_base = "\"{}\" cannot name the PNG files";
inline constexpr std::string_view decor_warning_subject = "raster {}";

// The notice of PowerPoint warnings.
inline constexpr std::string_view warning_on_slide = "slide {}, \u201C{}\u201D : {}";
inline constexpr std::string_view warning_without_slide = "\u201C{}\u201D : {}";
inline constexpr std::string_view one_more_warning = "et 1 autre";
inline constexpr std::string_view more_warnings = "et {} autres";

// Video.
inline constexpr std::string_view no_frame_rate = "le nombre d'images par seconde doit être au moins 1";
inline constexpr std::string_view invalid_scale = "échelle de rendu invalide : {}";
inline constexpr std::string_view not_a_number = "NaN";
inline constexpr std::string_view no_slides = "aucune slide à exporter";
inline constexpr std::string_view slide_error = "slide {} : {}";
inline constexpr std::string_view empty_frame =
    "taille non exportable en vidéo : {}x{} px après arrondi à des dimensions paires (slide de {}x{} pt)";
inline constexpr std::string_view frame_size_mismatch =
    "slide {} : {}x{} px diffère de la première slide ({}x{} px) ; l'export vidéo demande des slides de même taille";
inline constexpr std::string_view encode_failed = "l'encodage ffmpeg a échoué ({}) :\n{}";
inline constexpr std::string_view exit_code = "exit code: {}";
inline constexpr std::string_view exit_code_hex = "exit code: 0x{:X}";
inline constexpr std::string_view killed_by_signal = "signal: {}";
inline constexpr std::string_view cannot_start_ffmpeg = "cannot start ffmpeg: {}";

// File system failures, in the system's words.
inline constexpr std::string_view system_failure = "{} {}: {}";  // what, path, reason
inline constexpr std::string_view cannot_create = "cannot create";
inline constexpr std::string_view cannot_write = "cannot write";
inline constexpr std::string_view cannot_read = "cannot read";
inline constexpr std::string_view cannot_make_absolute = "cannot make absolute";
inline constexpr std::string_view no_temporary_directory = "cannot find the temporary directory: {}";
inline constexpr std::string_view empty_output_path = "cannot make an empty path absolute";

}  // namespace lumivale::exporting::texts
