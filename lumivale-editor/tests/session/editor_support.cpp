// The helpers of editor_support.hpp that need the shared document, patches,
// instantiation or the PNG encoder: compiled once for every test that uses them.
#include "editor_support.hpp"

#include <utility>

#include "lumivale/core/commands/patch.hpp"
#include "lumivale/core/templates/template_instantiate.hpp"
#include "lumivale/crdt/adapter.hpp"
#include "lumivale/crdt/document.hpp"
#include "lumivale/crdt/reader.hpp"
#include "lumivale/image/encode.hpp"
#include "lumivale/ydoc/doc.hpp"
#include "lumivale/ydoc/snapshot.hpp"

namespace lumivale::editor::testing {

core::Command move_icon(std::uint64_t n, double x) {
  return core::cmd::SetTransform{slide_id(1), element_id(n), {x, 20.0, 30.0, 40.0, 0.0}};
}

core::Slide free_slide(std::uint64_t n, std::vector<core::Element> elements) {
  core::Slide slide = core::new_slide(1920, 1080);
  slide.id = slide_id(n);
  slide.elements = std::move(elements);
  return slide;
}

core::Deck deck_of(std::vector<core::Slide> slides, std::string title) {
  core::Deck deck = core::new_deck(std::move(title));
  deck.id = core::Ulid{3, 1};
  deck.slides = std::move(slides);
  return deck;
}

const core::Element* find(const core::Slide& slide, const core::ElementId& id) {
  for (const auto& element : slide.elements) {
    if (element.id == id) return &element;
  }
  return nullptr;
}

const core::Element* keyed(const core::Slide& slide, std::string_view key) {
  for (const auto& element : slide.elements) {
    if (element.template_key == key) return &element;
  }
  return nullptr;
}

const core::TemplateBinding& binding_of(const core::Slide& slide) {
  static const core::TemplateBinding none;
  const core::TemplateBinding* binding = slide.template_binding ? slide.template_binding->binding() : nullptr;
  EXPECT_TRUE(binding);
  return binding ? *binding : none;
}

std::string compact(const core::Deck& deck) { return core::deck_to_text(deck); }

std::string template_text_json(const char* key, const char* content, const char* box, const char* extra) {
  return std::string(R"({"key":")") + key + R"(","transform":)" + box + R"(,"kind":{"type":"text","content":")" +
         content +
         R"(","font_family":"Inter","font_size":40,"weight":"regular","color":"$colors.text","align":"left")" + extra +
         "}}";
}

core::Template cover_template() {
  auto parsed = core::parse_template_json(
      R"({"format_version":"0.19.0","id":"cover","name":"Cover","size":{"w":1920,"h":1080},"slots":{)"
      R"("title":{"type":"text","required":true},"subtitle":{"type":"text"}},"elements":[)" +
      template_text_json("title", "$slots.title", "[100,100,1000,200]") + "," +
      template_text_json("subtitle", "$slots.subtitle", "[100,400,1000,100]") + "]}");
  EXPECT_TRUE(parsed);
  return parsed ? *parsed : core::Template{};
}

core::Slide cover_slide(const core::Deck& deck, std::uint64_t n, std::vector<core::Override> overrides) {
  core::Slide slide = free_slide(n);
  core::TemplateBinding binding{.pack = "standard", .id = "cover"};
  binding.slots["title"] = core::SlotValue(std::string("Hello"));
  binding.slots["subtitle"] = core::SlotValue(std::string("World"));
  binding.overrides = std::move(overrides);
  slide.template_binding = core::SlideTemplate(std::move(binding));
  auto made = core::instantiate_template_without_hook(slide, cover_template(), deck.theme);
  EXPECT_TRUE(made);
  if (made) slide = std::move(*made);
  slide.elements.push_back(icon(90));
  return slide;
}

core::Deck deck_with_cover() {
  core::Deck deck = deck_of({});
  core::template_store_insert(deck.templates, "standard", cover_template());
  deck.slides.push_back(cover_slide(deck, 1));
  return deck;
}

std::string png_of(std::uint32_t width, std::uint32_t height) {
  const auto bytes = image::encode_png(std::vector<std::uint8_t>(std::size_t{width} * height * 4, 90), width, height);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

void receive_from_peer(EditorState& state, const core::Command& command, std::string_view origin) {
  auto peer = state.document->scratch_copy();
  ASSERT_TRUE(peer);
  ASSERT_TRUE(crdt::apply_command_to_document_plain(*peer, command));
  const ydoc::StateVector known = state.document->doc().read()->state_vector();
  const ydoc::Bytes update = peer->doc().read()->encode_state_as_update_v1(known);
  ASSERT_TRUE(state.document->doc().apply_update_v1(update, ydoc::Origin(origin)));
}

std::optional<core::Deck> WholeDeckServices::merge_decks_three_way(const core::Deck& base, const core::Deck& other,
                                                                   const core::Deck& current) {
  const std::string b = compact(base), o = compact(other), c = compact(current);
  if (c == b || c == o) {
    core::Deck merged = other;
    merged.templates = current.templates;
    return merged;
  }
  if (o == b) return current;
  return std::nullopt;
}

bool WholeDeckServices::merge_asset_three_way(const core::AssetMap&, const core::AssetMap&, core::AssetMap&,
                                              std::string_view) {
  return true;
}

bool WholeDeckServices::merge_data_sources_three_way(const DeckSnapshot&, const DeckSnapshot&, const core::Deck&,
                                                     core::AssetMap&) {
  return true;
}

std::optional<ydoc::Bytes> WholeDeckServices::document_update_for(crdt::SharedDocument& document, const core::AssetMap&,
                                                                  const core::Deck& current,
                                                                  const DeckSnapshot& target) {
  auto fork = document.scratch_copy({.client_id = document.doc().client_id()});
  if (!fork) return std::nullopt;
  for (const auto& entry : core::diff_decks(current, target.deck).commands) {
    if (!crdt::apply_command_to_document_plain(*fork, *entry.command())) return std::nullopt;
  }
  return fork->doc().read()->encode_state_as_update_v1(document.doc().read()->state_vector());
}

std::optional<crdt::SharedDocument> WholeDeckServices::fork_document(crdt::SharedDocument& document,
                                                                     bool keep_deleted) {
  ++forks;
  auto fork = document.scratch_copy({.client_id = document.doc().client_id(), .gc = !keep_deleted});
  if (!fork) return std::nullopt;
  return std::move(*fork);
}

std::optional<DeckSnapshot> WholeDeckServices::state_at_snapshot(const ydoc::ReadTxn& fork, const EditorState&,
                                                                 const core::TemplateStore& templates,
                                                                 const ydoc::Snapshot& snapshot) {
  auto update = fork.encode_state_from_snapshot_v1(snapshot);
  if (!update) return std::nullopt;
  crdt::SharedDocument past;
  if (!past.doc().apply_update_v1(*update)) return std::nullopt;
  DeckSnapshot state{crdt::read_document(past), {}};
  state.deck.templates = templates;
  return state;
}

}  // namespace lumivale::editor::testing
