// The label and menu command tables: constant data, indexed by id.
#include "lumivale/editor/menu/labels.hpp"

#include <array>
#include <cstddef>

namespace lumivale::editor {

namespace {

struct LabelRow {
  std::string_view english;
  std::string_view french;
};

// Ids without a text are reserved: empty in both languages.
constexpr std::array<LabelRow, ui_label_count> labels = {{
    {"Version conflict", "Conflit de version"},        // 0
    {"Save failed", "Échec de l'enregistrement"},      // 1
    {"Saved to cloud", "Enregistré dans le cloud"},    // 2
    {"Saving…", "Enregistrement…"},                    // 3
    {"Export", "Exporter"},                            // 4
    {"PDF", "PDF"},                                    // 5
    {"PowerPoint", "PowerPoint"},                      // 6
    {"VIDEO", "VIDÉO"},                                // 7
    {"Home", "Accueil"},                               // 8
    {"Edited", "Modifié"},                             // 9
    {"Not saved", "Non enregistré"},                   // 10
    {},                                                // 11, reserved
    {},                                                // 12, reserved
    {"Saved", "Enregistré"},                           // 13
    {"Share", "Partager"},                             // 14
    {},                                                // 15, reserved
    {"Zoom", "Zoom"},                                  // 16
    {"Fit", "Ajusté"},                                 // 17
    {},                                                // 18, reserved
    {"Allow and continue", "Autoriser et continuer"},  // 19
    {"Assistant", "Assistant"},                        // 20
    {"Cancel", "Annuler"},                             // 21
    {"Close (⌘J)", "Fermer (⌘J)"},                     // 22
    {"Ask Lumivale…", "Demandez à Lumivale…"},         // 23
    {"The assistant sends your request, presentation content and local template schemas to Lumivale Cloud, "
     "where Anthropic processes them. You can revoke consent in Account and subscription.",
     "L’assistant envoie votre demande, le contenu de cette présentation et les schémas du catalogue local de "
     "templates à Lumivale Cloud, où Anthropic les traite. Révocable à tout moment depuis Compte et "
     "abonnement."},                                                                             // 24
    {"Your presentation is ready.", "Votre présentation est prête."},                            // 25
    {"The previous presentation was replaced.", "La présentation précédente a été remplacée."},  // 26
    {"History", "Historique"},                                                                   // 27
    {"No exchanges yet.", "Aucun échange pour l’instant."},                                      // 28
    {"Lumivale assistant", "Assistant Lumivale"},                                                // 29
    {"Decoration", "Décor"},                                                                     // 30
    {"Open", "Ouvrir"},                                                                          // 31
    {"Change ready, applied as soon as you are done.",
     "Modification prête, appliquée dès que vous aurez terminé."},                                             // 32
    {"Review", "Réviser"},                                                                                     // 33
    {"See the outline", "Voir le plan"},                                                                       // 34
    {"⌘J", "⌘J"},                                                                                              // 35
    {"Story accepted. You can undo this change.", "Récit accepté. Vous pouvez annuler cette modification."},   // 36
    {"Includes its notes and references in the request.", "Inclut ses notes et références dans la demande."},  // 37
    {"Include story", "Inclure le récit"},                                                                     // 38
    {"Story included", "Récit inclus"},                                                                        // 39
    {"A story proposal is ready to compare.", "Une proposition de récit est prête à comparer."},               // 40
    {"Story proposal refused.", "Proposition de récit refusée."},                                              // 41
    {"A newer request replaced this story proposal.",
     "Une nouvelle demande a remplacé cette proposition de récit."},                      // 42
    {"Improve this slide", "Améliorer cette slide"},                                      // 43
    {"Make it punchier", "Rendre plus percutant"},                                        // 44
    {"Make it more readable", "Rendre plus lisible"},                                     // 45
    {"Translate into English", "Traduire en anglais"},                                    // 46
    {"Translate the deck into English", "Traduire le deck en anglais"},                   // 47
    {"The assistant acts on the selection", "L’assistant agit sur la sélection"},         // 48
    {"The assistant is working on your deck…", "L’assistant travaille sur votre deck…"},  // 49
    {"YOU", "VOUS"},                                                                      // 50
    {"More", "Plus"},                                                                     // 51
    {"W", "L"},                                                                           // 52
    {"Account and Subscription…", "Compte et abonnement…"},                               // 53
    {"Actual Size", "Taille réelle"},                                                     // 54
    {"Align Bottom", "Aligner en bas"},                                                   // 55
    {"Align Center", "Centrer horizontalement"},                                          // 56
    {"Align Left", "Aligner à gauche"},                                                   // 57
    {"Align Middle", "Centrer verticalement"},                                            // 58
    {"Align Right", "Aligner à droite"},                                                  // 59
    {"Align Top", "Aligner en haut"},                                                     // 60
    {"Assistant", "Assistant"},                                                           // 61
    {"Intersect", "Intersecter"},                                                         // 62
    {"Subtract", "Soustraire"},                                                           // 63
    {"Unite", "Unir"},                                                                    // 64
    {"Bring Forward", "Avancer d'un plan"},                                               // 65
    {"Bring to Front", "Mettre au premier plan"},                                         // 66
    {"Turn Slide into Template…", "Transformer la slide en template…"},                   // 67
    {"Check for Updates…", "Rechercher les mises à jour…"},                               // 68
    {"Remove Mask", "Retirer le masque"},                                                 // 69
    {"Connect an Agent…", "Connecter un agent…"},                                         // 70
    {"Copy", "Copier"},                                                                   // 71
    {"Create a Theme…", "Créer un thème…"},                                               // 72
    {"Cut", "Couper"},                                                                    // 73
    {"Next Color", "Couleur suivante"},                                                   // 74
    {"CSV Data…", "Données CSV…"},                                                        // 75
    {"Delete", "Supprimer"},                                                              // 76
    {"Delete Slide", "Supprimer la slide"},                                               // 77
    {"Detach from Template", "Détacher du template"},                                     // 78
    {"Distribute Horizontally", "Répartir horizontalement"},                              // 79
    {"Distribute Vertically", "Répartir verticalement"},                                  // 80
    {"Download a Copy…", "Télécharger une copie…"},                                       // 81
    {"Duplicate", "Dupliquer"},                                                           // 82
    {"Duplicate Slide", "Dupliquer la slide"},                                            // 83
    {"Export as PDF…", "Exporter en PDF…"},                                               // 84
    {"Export Slides as PNG…", "Exporter les slides en PNG…"},                             // 85
    {"Export as PowerPoint…", "Exporter en PowerPoint…"},                                 // 86
    {"Find and Replace…", "Rechercher et remplacer…"},                                    // 87
    {"Generated Image…", "Image générée…"},                                               // 88
    {"Group", "Grouper"},                                                                 // 89
    {"Lumivale Help", "Aide de Lumivale"},                                                // 90
    {"Home", "Accueil"},                                                                  // 91
    {"Image…", "Image…"},                                                                 // 92
    {"Import a PowerPoint File…", "Importer un fichier PowerPoint…"},                     // 93
    {"Arrow", "Flèche"},                                                                  // 94
    {"Chart…", "Graphique…"},                                                             // 95
    {"Themes…", "Thèmes…"},                                                               // 96
    {"Icon…", "Icône…"},                                                                  // 97
    {"Line", "Ligne"},                                                                    // 98
    {"Shape…", "Forme…"},                                                                 // 99
    {"Table", "Tableau"},                                                                 // 100
    {"Text", "Texte"},                                                                    // 101
    {"Keyboard Shortcuts…", "Raccourcis clavier…"},                                       // 102
    {"Kiosk, 10 s per Slide", "Kiosque, 10 s par slide"},                                 // 103
    {"Kiosk, 15 s per Slide", "Kiosque, 15 s par slide"},                                 // 104
    {"Kiosk, 30 s per Slide", "Kiosque, 30 s par slide"},                                 // 105
    {"Kiosk, 5 s per Slide", "Kiosque, 5 s par slide"},                                   // 106
    {"System Language", "Langue du système"},                                             // 107
    {"Mask with Shape", "Masquer avec la forme"},                                         // 108
    {"New", "Nouveau"},                                                                   // 109
    {"New Slide", "Nouvelle slide"},                                                      // 110
    {},                                                                                   // 111, reserved
    {},                                                                                   // 112, reserved
    {"Open…", "Ouvrir…"},                                                                 // 113
    {"Story Outline…", "Plan du récit…"},                                                 // 114
    {"Paste", "Coller"},                                                                  // 115
    {"Overview", "Planche"},                                                              // 116
    {"Present", "Présenter"},                                                             // 117
    {"Present in Full Screen", "Présenter en plein écran"},                               // 118
    {"Print…", "Imprimer…"},                                                              // 119
    {"Quit Lumivale", "Quitter Lumivale"},                                                // 120
    {"Blueprints…", "Trames…"},                                                           // 121
    {"Redo", "Rétablir"},                                                                 // 122
    {"Reload from Disk", "Recharger depuis le disque"},                                   // 123
    {"Phone Remote", "Télécommande téléphone"},                                           // 124
    {"Revert to Template", "Revenir au template"},                                        // 125
    {"Save", "Enregistrer"},                                                              // 126
    {"Save As…", "Enregistrer sous…"},                                                    // 127
    {"Save as Blueprint…", "Enregistrer comme trame…"},                                   // 128
    {"Save to Lumivale Cloud…", "Enregistrer dans Lumivale Cloud…"},                      // 129
    {"Select All", "Tout sélectionner"},                                                  // 130
    {"Send Backward", "Reculer d'un plan"},                                               // 131
    {"Send to Back", "Mettre à l'arrière-plan"},                                          // 132
    {"Share Link…", "Partager le lien…"},                                                 // 133
    {"Show or Hide Panels", "Afficher ou masquer les panneaux"},                          // 134
    {"Automatic Appearance", "Apparence automatique"},                                    // 135
    {"Light Appearance", "Apparence claire"},                                             // 136
    {"Dark Appearance", "Apparence sombre"},                                              // 137
    {"Undo", "Annuler"},                                                                  // 138
    {"Ungroup", "Dégrouper"},                                                             // 139
    {"Export as Video, 10 s per Slide…", "Exporter en vidéo, 10 s par slide…"},           // 140
    {"Export as Video, 15 s per Slide…", "Exporter en vidéo, 15 s par slide…"},           // 141
    {"Export as Video, 30 s per Slide…", "Exporter en vidéo, 30 s par slide…"},           // 142
    {"Export as Video, 5 s per Slide…", "Exporter en vidéo, 5 s par slide…"},             // 143
    {"Zoom In", "Zoom avant"},                                                            // 144
    {"Zoom Out", "Zoom arrière"},                                                         // 145
    {"Zoom to Fit", "Ajuster à la fenêtre"},                                              // 146
    {"Zoom to Selection", "Zoom sur la sélection"},                                       // 147
    {"Arrow", "Flèche"},                                                                  // 148
    {"Decor", "Décor"},                                                                   // 149
    {"Generated image", "Image générée"},                                                 // 150
    {"Line", "Ligne"},                                                                    // 151
    {"Chart", "Graphique"},                                                               // 152
    {"Icon", "Icône"},                                                                    // 153
    {"Image", "Image"},                                                                   // 154
    {"More", "Plus"},                                                                     // 155
    {"Present", "Présenter"},                                                             // 156
    {"Shape", "Forme"},                                                                   // 157
    {"Slide settings", "Réglages de la slide"},                                           // 158
    {"Table", "Tableau"},                                                                 // 159
    {"Text", "Texte"},                                                                    // 160
    {"Themes", "Thèmes"},                                                                 // 161
    {"Fit to window", "Ajuster à la fenêtre"},                                            // 162
}};

struct ActionRow {
  std::string_view id;
  std::optional<MenuShortcut> shortcut;
};

constexpr MenuShortcut key(std::string_view name, bool primary = false, bool shift = false, bool alt = false) {
  return {name, primary, shift, alt};
}

constexpr std::array<ActionRow, menu_action_count> actions = {{
    {"file.recipes", key("KeyR", true, true)},                    // 0
    {"file.data_sources", std::nullopt},                          // 1
    {"file.new", key("KeyN", true)},                              // 2
    {"file.open", key("KeyO", true)},                             // 3
    {"file.home", key("KeyH", true, true)},                       // 4
    {"file.import_pptx", std::nullopt},                           // 5
    {"file.save", key("KeyS", true)},                             // 6
    {"file.save_as", key("KeyS", true, true)},                    // 7
    {"file.save_as_blueprint", std::nullopt},                     // 8
    {"file.save_cloud", std::nullopt},                            // 9
    {"file.download_copy", std::nullopt},                         // 10
    {"file.share_link", std::nullopt},                            // 11
    {"file.reload", key("KeyR", true)},                           // 12
    {"file.export_pdf", std::nullopt},                            // 13
    {"file.export_pptx", std::nullopt},                           // 14
    {"file.export_png", std::nullopt},                            // 15
    {"file.export_video_5", std::nullopt},                        // 16
    {"file.export_video_10", std::nullopt},                       // 17
    {"file.export_video_15", std::nullopt},                       // 18
    {"file.export_video_30", std::nullopt},                       // 19
    {"file.print", key("KeyP", true)},                            // 20
    {"edit.undo", key("KeyZ", true)},                             // 21
    {"edit.redo", key("KeyZ", true, true)},                       // 22
    {"edit.cut", key("KeyX", true)},                              // 23
    {"edit.copy", key("KeyC", true)},                             // 24
    {"edit.paste", key("KeyV", true)},                            // 25
    {"edit.duplicate", key("KeyD", true)},                        // 26
    {"edit.select_all", key("KeyA", true)},                       // 27
    {"edit.delete", key("Backspace")},                            // 28
    {"edit.find", key("KeyF", true)},                             // 29
    {"edit.group", key("KeyG", true)},                            // 30
    {"edit.ungroup", key("KeyG", true, true)},                    // 31
    {"edit.bring_to_front", key("BracketRight", true, true)},     // 32
    {"edit.bring_forward", key("BracketRight", true)},            // 33
    {"edit.send_backward", key("BracketLeft", true)},             // 34
    {"edit.send_to_back", key("BracketLeft", true, true)},        // 35
    {"edit.align_left", std::nullopt},                            // 36
    {"edit.align_center", std::nullopt},                          // 37
    {"edit.align_right", std::nullopt},                           // 38
    {"edit.align_top", std::nullopt},                             // 39
    {"edit.align_middle", std::nullopt},                          // 40
    {"edit.align_bottom", std::nullopt},                          // 41
    {"edit.distribute_horizontally", std::nullopt},               // 42
    {"edit.distribute_vertically", std::nullopt},                 // 43
    {"edit.mask_with_shape", std::nullopt},                       // 44
    {"edit.clear_clip", std::nullopt},                            // 45
    {"edit.boolean_union", key("KeyU", true, false, true)},       // 46
    {"edit.boolean_intersect", key("KeyI", true, false, true)},   // 47
    {"edit.boolean_difference", key("KeyS", true, false, true)},  // 48
    {"edit.cycle_color", key("KeyC", true, false, true)},         // 49
    {"edit.revert_to_template", key("KeyR", true, false, true)},  // 50
    {"insert.text", std::nullopt},                                // 51
    {"insert.shape", std::nullopt},                               // 52
    {"insert.line", std::nullopt},                                // 53
    {"insert.arrow_line", std::nullopt},                          // 54
    {"insert.decor", std::nullopt},                               // 55
    {"insert.table", std::nullopt},                               // 56
    {"insert.chart", std::nullopt},                               // 57
    {"insert.icon", std::nullopt},                                // 58
    {"insert.image", key("KeyI", true, true)},                    // 59
    {"insert.generate_image", std::nullopt},                      // 60
    {"insert.from_template", key("KeyT", true, true)},            // 61
    {"slide.new", key("KeyN", true, true)},                       // 62
    {"slide.duplicate", std::nullopt},                            // 63
    {"slide.delete", key("Backspace", true, true)},               // 64
    {"slide.detach_template", std::nullopt},                      // 65
    {"slide.capture_template", std::nullopt},                     // 66
    {"presentation.toggle", key("Enter", true)},                  // 67
    {"presentation.full_screen", std::nullopt},                   // 68
    {"presentation.remote", std::nullopt},                        // 69
    {"theme.create", std::nullopt},                               // 70
    {"presentation.kiosk_5", std::nullopt},                       // 71
    {"presentation.kiosk_10", std::nullopt},                      // 72
    {"presentation.kiosk_15", std::nullopt},                      // 73
    {"presentation.kiosk_30", std::nullopt},                      // 74
    {"presentation.outline", std::nullopt},                       // 75
    {"app.assistant", key("KeyJ", true)},                         // 76
    {"view.zoom_in", key("Equal", true)},                         // 77
    {"view.zoom_out", key("Minus", true)},                        // 78
    {"view.actual_size", std::nullopt},                           // 79
    {"view.zoom_to_fit", key("Digit0", true)},                    // 80
    {"view.zoom_to_selection", key("Digit2", false, true)},       // 81
    {"view.planche", key("KeyZ")},                                // 82
    {"view.toggle_panels", std::nullopt},                         // 83
    {"view.appearance_auto", std::nullopt},                       // 84
    {"view.appearance_light", std::nullopt},                      // 85
    {"view.appearance_dark", std::nullopt},                       // 86
    {"help.lumivale", std::nullopt},                              // 87
    {"help.shortcuts", std::nullopt},                             // 88
    {"app.account", std::nullopt},                                // 89
    {"app.connect_agent", std::nullopt},                          // 90
    {"app.check_updates", std::nullopt},                          // 91
    {"app.language_system", std::nullopt},                        // 92
    {"app.language_en", std::nullopt},                            // 93
    {"app.language_fr", std::nullopt},                            // 94
    {"app.quit", key("KeyQ", true)},                              // 95
}};

}  // namespace

std::string_view ui_label_text(core::Language language, UiLabel id) {
  const auto index = static_cast<std::size_t>(id);
  if (index >= labels.size()) return {};
  return language == core::Language::french ? labels[index].french : labels[index].english;
}

std::string_view menu_action_id(MenuAction action) {
  const auto index = static_cast<std::size_t>(action);
  return index < actions.size() ? actions[index].id : std::string_view();
}

std::optional<MenuShortcut> menu_command_shortcut(MenuAction action) {
  const auto index = static_cast<std::size_t>(action);
  return index < actions.size() ? actions[index].shortcut : std::nullopt;
}

std::string format_percent(std::int64_t n) { return std::to_string(n) + "%"; }

}  // namespace lumivale::editor
