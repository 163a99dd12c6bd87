// Copy and paste of slide fragments: some elements of one slide, or one whole
// slide, with the pictures they use, so that a paste into another deck (or
// another running program) shows the same images.
//
// The clipboard holds two forms: the binary payload under the private format
// `fragment_clipboard_format`, and the plain text beside it. A paste decodes
// the private block; the plain text is taken only when that block is absent,
// and as text, never as a fragment.
//
//   if (auto fragment = copy_selected_elements_fragment(state)) {
//     const ClipboardForms forms = fragment_clipboard_forms(*fragment);   // to the clipboard
//   }
//   ClipboardPaste paste = clipboard_paste(private_block, plain_text);
//   if (auto* fragment = std::get_if<Fragment>(&paste)) paste_fragment(state, *fragment, library_templates);
//
// Payload, integers little-endian: "LMVCLIP\0", version 1 (u32), the header's
// length H (u32), H bytes of compact JSON header, then the asset bytes in the
// header's order, nothing after.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "lumivale/core/bundle/asset_map.hpp"
#include "lumivale/core/model/deck.hpp"

namespace lumivale::editor {

struct EditorState;
class TemplateSource;

inline constexpr std::string_view fragment_clipboard_format = "com.lumivale.fragment";
// The clipboard's block limit: larger payloads are not read at all.
inline constexpr std::size_t max_fragment_payload = 67'108'864;

// "type": "elements" or "slides", "items": the list.
struct FragmentContent : std::variant<std::vector<core::Element>, std::vector<core::Slide>> {
  using variant::variant;
  friend bool operator==(const FragmentContent&, const FragmentContent&) = default;
};

struct Fragment {
  FragmentContent content;
  std::string source_deck;  // the deck's id as ULID text
  core::SlideId source_slide;
  core::AssetMap assets;
  std::map<core::SlideId, core::Color> theme_backgrounds;
  friend bool operator==(const Fragment&, const Fragment&) = default;
};

// The members of the payload's JSON header.
struct AssetEntry {
  std::string path;
  std::uint64_t len = 0;
  friend bool operator==(const AssetEntry&, const AssetEntry&) = default;
};

struct Header {
  std::string source_deck;
  core::SlideId source_slide;
  FragmentContent content;
  std::vector<AssetEntry> assets;
  std::map<std::string, core::Color> theme_backgrounds;  // slide id text -> colour; left out when empty
  friend bool operator==(const Header&, const Header&) = default;
};

// None while the editor is busy or when nothing of the current slide is
// selected. Template keys are dropped; a group stays only when all of it is copied.
std::optional<Fragment> copy_selected_elements_fragment(const EditorState& state);
// The current slide with its pictures, its template's and its slot values'
// pictures, and the background of a bound slide's theme.
std::optional<Fragment> copy_slide_fragment(const EditorState& state);
// Every text of a binding that may name a picture: text slots, list items,
// record fields and the text values of property overrides.
std::vector<std::string_view> binding_texts(const core::TemplateBinding& binding);

// The fragment of this deck and its current slide carrying the given content,
// pictures and theme backgrounds.
Fragment fragment_header(const EditorState& state, FragmentContent content, core::AssetMap assets,
                         std::map<core::SlideId, core::Color> theme_backgrounds);

// The items' texts, a blank line between two; a table's cells by tabs and rows by line feeds.
std::string fragment_plain_text(const Fragment& fragment);
std::string encode_fragment_payload(const Fragment& fragment);
// None for anything that is not exactly one well-formed payload.
std::optional<Fragment> decode_fragment_payload(std::string_view bytes);

struct ClipboardForms {
  std::string payload;  // under `fragment_clipboard_format`
  std::string plain_text;
};
ClipboardForms fragment_clipboard_forms(const Fragment& fragment);

// What a paste takes: the decoded private block when there is one (nothing
// when it does not decode), else the plain text.
struct ClipboardPaste : std::variant<std::monostate, Fragment, std::string> {
  using variant::variant;
};
ClipboardPaste clipboard_paste(std::optional<std::string_view> private_block,
                               std::optional<std::string_view> plain_text);

// Pastes an elements fragment onto the current slide as one change, with
// fresh ids and groups, 10 units down and right when its originals are still
// there, and selects the copies. Only the pictures the pasted images name
// join the bundle. A slides fragment goes to `paste_slides`, which looks
// templates the deck lacks up in `templates`. Returns the asset paths newly
// stored; nothing while busy or on a deck without slides.
std::vector<std::string> paste_fragment(EditorState& state, const Fragment& fragment, const TemplateSource& templates);

}  // namespace lumivale::editor
