// What the command-line modes print, each text with a name: formats for fmt.
// The modes speak French, as their grammar errors always have.
#pragma once

#include <string_view>

namespace lumivale::app::cli::texts {

inline constexpr std::string_view usage = "usage : lumivale-app --export-pdf <sortie.pdf> [--open <fichier.deck>]";

// Grammar errors.
inline constexpr std::string_view open_needs_deck = "--open attend un chemin de fichier .deck";
inline constexpr std::string_view unknown_argument = "argument inconnu avec {} : {}";  // mode option, argument
inline constexpr std::string_view pdf_needs_output = "--export-pdf attend un chemin de sortie .pdf";
inline constexpr std::string_view video_needs_output = "--export-video attend un chemin de sortie .mp4";
inline constexpr std::string_view seconds_needs_value = "--seconds attend une durée : 5, 10, 15 ou 30";
inline constexpr std::string_view seconds_refused = "--seconds accepte 5, 10, 15 ou 30, pas {}";

// Progress, warnings and failures.
inline constexpr std::string_view pdf_page = "export-pdf : slide {} sur {}";
inline constexpr std::string_view pdf_warning = "export-pdf : avertissement : {}";
inline constexpr std::string_view pdf_failure = "export-pdf: {}";
inline constexpr std::string_view video_slide = "export-video : slide {} sur {}";
inline constexpr std::string_view video_encoding = "export-video : encodage de la vidéo";
inline constexpr std::string_view video_failure = "export-video: {}";

}  // namespace lumivale::app::cli::texts
