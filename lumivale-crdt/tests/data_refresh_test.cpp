// Accepting a data refresh and stepping history to another data-sources file:
// what is written, and every way the rehearsal or the final check refuses.
#include "lumivale/crdt/data_refresh.hpp"

#include <functional>

#include <gtest/gtest.h>

#include "data_source_support.hpp"
#include "lumivale/core/bundle/deck_document.hpp"
#include "lumivale/core/model/json/data_source_json.hpp"
#include "lumivale/core/templates/template_instantiate.hpp"
#include "lumivale/crdt/adapter.hpp"
#include "lumivale/crdt/reader.hpp"
#include "lumivale/crdt/tree_writer.hpp"
#include "lumivale/json/codec.hpp"
#include "lumivale/ulid/ulid.hpp"

namespace lumivale::crdt {
namespace {

using namespace testing;
using Kind = DataSourceSyncError::Kind;

const std::string slide_a = id_text(1);
const std::string slide_b = id_text(2);
const std::string element_1 = id_text(11);
const std::string element_2 = id_text(12);
const std::string binding_1 = text_binding(101, slide_a, element_1);
const std::string binding_2 = text_binding(102, slide_a, element_2);

core::Ulid ulid_of(const std::string& text) { return *ulid::from_text(text); }

core::Element text_element(const std::string& id, std::string content) {
  core::TextElement text;
  text.content = std::move(content);
  core::Element element;
  element.id = core::ElementId{ulid_of(id)};
  element.kind = text;
  return element;
}

core::Deck base_deck() {
  core::Deck deck = core::new_deck("Figures");
  deck.slides[0].id = core::SlideId{ulid_of(slide_a)};
  deck.slides[0].elements = {text_element(element_1, "10"), text_element(element_2, "20")};
  core::Slide other = deck.slides[0];
  other.id = core::SlideId{ulid_of(slide_b)};
  other.elements = {text_element(id_text(13), "other")};
  deck.slides.push_back(other);
  return deck;
}

core::Command set_text(const std::string& slide, const std::string& element, std::string content) {
  return core::cmd::SetElementKind{core::SlideId{ulid_of(slide)}, core::ElementId{ulid_of(element)},
                                   text_element(element, std::move(content)).kind};
}

// The data refresh code in small: bindings read with the target codec and
// checked against the deck's slides, commands given by the test, compact JSON.
struct Services final : DataRefreshServices {
  std::vector<core::Command> commands;
  std::function<void()> while_computing;
  int canonical_calls = 0;

  std::optional<std::vector<DataBinding>> read_data_sources_entry(const core::Deck& deck,
                                                                  const core::AssetMap& assets) override {
    auto file = assets.find(data_sources_asset_path);
    if (file == assets.end()) return std::vector<DataBinding>{};
    auto entries = split_data_sources_file(file->second);
    if (!entries) return std::nullopt;
    std::vector<DataBinding> bindings;
    for (const DataSourceBinding& binding : entries->bindings) {
      auto target = core::parse_data_target_text(binding.object.at("target").text());
      if (!target) return std::nullopt;
      const core::SlideId slide = std::visit([](const auto& t) { return t.slide; },
                                             static_cast<const core::DataTarget::variant&>(*target));
      if (std::ranges::none_of(deck.slides, [&](const core::Slide& s) { return s.id == slide; })) return std::nullopt;
      bindings.push_back({ulid_of(binding.id), *target});
    }
    return bindings;
  }
  std::expected<std::vector<core::Command>, DataRefreshError> compute_refresh_commands(
      const PreparedDataRefresh&, const core::Deck&, const core::AssetMap&, core::ElementHook&) override {
    if (while_computing) while_computing();
    return commands;
  }
  std::optional<std::string> canonical_deck_json(const core::Deck& deck) override {
    ++canonical_calls;
    return core::deck_json_text(deck);
  }
};

// A document holding the base deck and the data-sources file; the refresh
// prepared against it applies `commands` to a copy of the deck.
struct Fixture {
  explicit Fixture(std::string file) : assets(assets_with(file)) {
    if (file.empty()) assets.clear();
    document = seed_document(deck);
    EXPECT_TRUE(seed_data_sources(document, assets).has_value());
    expected = *read_data_source_state(document);
  }

  PreparedDataRefresh prepare(std::vector<core::Command> commands, std::optional<std::string> new_bytes) {
    services.commands = commands;
    core::Deck refreshed = read_document(document);
    for (const core::Command& command : commands) {
      const auto& kind = std::get<core::cmd::SetElementKind>(command);
      for (core::Slide& slide : refreshed.slides) {
        for (core::Element& element : slide.elements) {
          if (slide.id == kind.slide && element.id == kind.element) element.kind = kind.kind;
        }
      }
    }
    return {refreshed, std::move(new_bytes), false};
  }

  std::expected<bool, DataSourceSyncError> accept(const PreparedDataRefresh& refresh) {
    return accept_data_refresh_unmeasured(document, expected, assets, refresh, services);
  }

  std::string encoded() {
    const ydoc::Bytes bytes = read(document).encode_state_as_update_v1();
    return std::string(bytes.begin(), bytes.end());
  }

  core::Deck deck = base_deck();
  core::AssetMap assets;
  SharedDocument document;
  DataSourceState expected;
  Services services;
};

std::string element_content(const core::Deck& deck, const std::string& element) {
  for (const core::Slide& slide : deck.slides) {
    for (const core::Element& e : slide.elements) {
      if (ulid::to_text(e.id.value) == element) return e.kind.as<core::TextElement>()->content;
    }
  }
  return "<missing>";
}

struct Updates {
  explicit Updates(SharedDocument& document)
      : subscription(*document.doc().observe_update_v1([this](std::span<const std::uint8_t> update,
                                                              const ydoc::Origin& origin) {
          seen.emplace_back(ydoc::Bytes(update.begin(), update.end()), origin.text() ? *origin.text() : "");
        })) {}
  std::vector<std::pair<ydoc::Bytes, std::string>> seen;
  ydoc::Subscription subscription;
};

TEST(DataRefreshTest, EqualFileWritesOnlyCommands) {
  Fixture f(file_of({binding_1}));
  Updates updates(f.document);
  EXPECT_EQ(f.accept(f.prepare({set_text(slide_a, element_1, "11")}, file_of({binding_1}))), true);
  EXPECT_EQ(element_content(read_document(f.document), element_1), "11");
  ASSERT_EQ(updates.seen.size(), 1u);
  EXPECT_EQ(updates.seen[0].second, "local");
  auto txn = read(f.document);
  EXPECT_EQ(txn.find_map(roots::data_sources)->size(txn), 1u);  // the base alone
}

TEST(DataRefreshTest, RefusedRefreshes) {
  struct Case {
    const char* name;
    std::string file;  // seeded; empty: no file
    std::optional<std::string> new_bytes;
    std::string expected;
  };
  const Case cases[] = {
      {"dropped binding", file_of({binding_1, binding_2}), file_of({binding_1}), "invalid data refresh metadata"},
      {"header only", file_of({binding_1}), file_of({binding_1}, R"("schema_version":2)"),
       "invalid data refresh metadata"},
      {"file deleted", file_of({binding_1}), std::nullopt, "invalid data refresh metadata"},
      {"binding for a missing slide", file_of({binding_1}), file_of({binding_1, text_binding(103, id_text(9), element_1)}),
       "invalid data refresh metadata"},
      {"too large", file_of({binding_1}), std::string(data_sources_entry_limit + 1, ' '),
       "data source bytes exceed the limit of 16777216"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f(c.file);
    const std::string before = f.encoded();
    const auto accepted = f.accept(f.prepare({set_text(slide_a, element_1, "11")}, c.new_bytes));
    ASSERT_FALSE(accepted.has_value());
    EXPECT_EQ(accepted.error().display(), c.expected);
    EXPECT_EQ(f.services.canonical_calls, 0);  // refused before any rehearsal
    EXPECT_EQ(f.encoded(), before);
  }
}

TEST(DataRefreshTest, RefreshPreparedWithoutAFileAfterOneAppeared) {
  Fixture f(file_of({binding_1}));
  f.expected = DataSourceState{DataSourceState::Empty{}};
  f.assets.clear();
  const auto accepted = f.accept(f.prepare({}, file_of({binding_1})));
  ASSERT_FALSE(accepted.has_value());
  EXPECT_EQ(accepted.error().display(), "data refresh source changed before acceptance");
}

TEST(DataRefreshTest, AnyUpdateBeforeAcceptanceRefuses) {
  Fixture f(file_of({binding_1}));
  std::string moved;
  f.services.while_computing = [&] {
    ASSERT_TRUE(apply_command_to_document_plain(f.document, set_text(slide_b, id_text(13), "changed")));
    moved = f.encoded();
  };
  const auto accepted = f.accept(f.prepare({set_text(slide_a, element_1, "11")}, file_of({binding_1})));
  ASSERT_FALSE(accepted.has_value());
  EXPECT_EQ(accepted.error().display(), "data refresh source changed before acceptance");
  EXPECT_EQ(f.encoded(), moved);
}

TEST(DataRefreshTest, PeerChangeMissingFromThePreview) {
  Fixture f(file_of({binding_1}));
  const PreparedDataRefresh refresh = f.prepare({set_text(slide_a, element_1, "11")}, file_of({binding_1}));
  auto peer = f.document.scratch_copy();
  ASSERT_TRUE(peer.has_value());
  ASSERT_TRUE(apply_command_to_document_plain(*peer, set_text(slide_b, id_text(13), "peer")));
  sync(*peer, f.document);
  const auto accepted = f.accept(refresh);
  ASSERT_FALSE(accepted.has_value());
  EXPECT_EQ(accepted.error().display(), "synchronized refresh does not match its preview");
}

TEST(DataRefreshTest, PeerBindingChangeRefuses) {
  Fixture f(file_of({binding_1}));
  const PreparedDataRefresh refresh =
      f.prepare({set_text(slide_a, element_1, "11")}, file_of({text_binding(101, slide_a, element_1, "w")}));
  auto peer = f.document.scratch_copy();
  ASSERT_TRUE(peer.has_value());
  Services peer_services;
  peer_services.commands = {set_text(slide_a, element_1, "12")};
  PreparedDataRefresh peer_refresh{read_document(*peer), file_of({text_binding(101, slide_a, element_1, "x")}), false};
  peer_refresh.deck.slides[0].elements[0] = text_element(element_1, "12");
  ASSERT_TRUE(accept_data_refresh_unmeasured(*peer, f.expected, f.assets, peer_refresh, peer_services).has_value());
  sync(*peer, f.document);
  const auto accepted = f.accept(refresh);
  ASSERT_FALSE(accepted.has_value());
  EXPECT_EQ(accepted.error().display(), "data refresh source changed before acceptance");
}

TEST(DataRefreshTest, ChangedBindingIsStoredAndItsTargetRewritten) {
  Fixture f(file_of({binding_1}));
  const std::string changed = text_binding(101, slide_a, element_1, "w");
  const std::string added = text_binding(102, slide_a, element_2);
  EXPECT_EQ(f.accept(f.prepare({}, file_of({changed, added}))), true);
  EXPECT_EQ(materialized(f.document), file_of({changed, added}));
  core::AssetMap assets;
  ASSERT_TRUE(copy_data_sources_to_bundle(f.document, assets).has_value());
  EXPECT_EQ(assets, assets_with(file_of({changed, added})));
  auto txn = read(f.document);
  EXPECT_EQ(array_root(f.document, roots::data_source_order).len(txn), 1u);
}

TEST(DataRefreshTest, AcceptanceRepeatsTheRehearsalByteForByte) {
  Fixture f(file_of({binding_1}));
  const std::string next = file_of({text_binding(101, slide_a, element_1, "w")});
  const PreparedDataRefresh refresh = f.prepare({set_text(slide_a, element_1, "11")}, next);

  // The rehearsal, redone by hand on a copy with the same client id.
  ydoc::DocOptions options;
  options.client_id = f.document.doc().client_id();
  SharedDocument scratch(options);
  ASSERT_TRUE(scratch.doc().apply_update_v1(read(f.document).encode_state_as_update_v1()).has_value());
  const auto writes = diff_data_source_bindings(seed_generation(&f.assets.begin()->second), f.expected, next, false);
  ASSERT_TRUE(writes.has_value());
  ASSERT_EQ(writes->size(), 1u);
  const DocumentRootHandles handles = *document_root_handles(scratch);
  Updates rehearsed(scratch);
  {
    auto txn = write(scratch);
    core::NoElementHook hook;
    ASSERT_TRUE(write_refresh_changes(txn, handles, f.services.commands, *writes, hook).has_value());
  }

  Updates accepted(f.document);
  ASSERT_EQ(f.accept(refresh), true);
  ASSERT_EQ(rehearsed.seen.size(), 1u);
  ASSERT_EQ(accepted.seen.size(), 1u);
  EXPECT_EQ(accepted.seen[0].second, "local");
  EXPECT_EQ(accepted.seen[0].first, rehearsed.seen[0].first);
}

TEST(DataRefreshTest, TargetRewrites) {
  const core::Deck deck = base_deck();
  const DataBinding element_binding{ulid_of(id_text(101)),
                                    core::DataTargetText{core::SlideId{ulid_of(slide_a)},
                                                         core::ElementId{ulid_of(element_1)}, {}}};
  const auto rewrite = target_rewrite_command(deck.slides, element_binding);
  ASSERT_TRUE(rewrite.has_value());
  EXPECT_EQ(*rewrite, set_text(slide_a, element_1, "10"));
  EXPECT_TRUE(command_rewrites_target(core::cmd::Batch{{core::cmd::Batch{{*rewrite}}}}, element_binding.target));
  EXPECT_FALSE(command_rewrites_target(set_text(slide_a, element_2, "1"), element_binding.target));

  const core::DataTarget slot = core::DataTargetSlot{core::SlideId{ulid_of(slide_a)}, "rows", {}};
  EXPECT_EQ(target_rewrite_command(deck.slides, {ulid_of(id_text(102)), slot}).error().kind, Kind::InvalidMetadata);
  core::Deck bound = deck;
  core::TemplateBinding binding;
  binding.slots["rows"] = core::SlotValue{std::string("a")};
  bound.slides[0].template_binding = core::SlideTemplate{binding};
  const auto slot_rewrite = target_rewrite_command(bound.slides, {ulid_of(id_text(102)), slot});
  ASSERT_TRUE(slot_rewrite.has_value());
  EXPECT_TRUE(command_rewrites_target(*slot_rewrite, slot));
  EXPECT_FALSE(command_rewrites_target(*slot_rewrite, element_binding.target));
}

TEST(DataRefreshTest, ChangedTextSlotBindingRewritesTheSlotAndItsElement) {
  Fixture f(file_of({binding_1}));
  const auto tmpl = core::parse_template_json(
      R"({"format_version":"0.19.0","id":"cover","name":"Cover","size":{"w":1920,"h":1080},)"
      R"("slots":{"title":{"type":"text"}},"elements":[{"key":"title","transform":[100,100,1000,200],)"
      R"("kind":{"type":"text","content":"$slots.title","font_family":"Inter","font_size":40,)"
      R"("weight":"regular","color":"$colors.text","align":"left"}}]})");
  ASSERT_TRUE(tmpl.has_value());
  core::template_store_insert(f.deck.templates, "standard", *tmpl);
  core::Slide& slide = f.deck.slides[1];
  core::TemplateBinding binding{"standard", "cover"};
  binding.slots.insert_or_assign("title", core::SlotValue("Q1"));
  slide.template_binding = core::SlideTemplate(std::move(binding));
  slide = *core::instantiate_template_without_hook(slide, *tmpl, f.deck.theme);
  f.document = seed_document(f.deck);
  ASSERT_TRUE(seed_data_sources(f.document, f.assets).has_value());

  const std::string slot_binding =
      R"({"id":")" + id_text(103) + R"(","source":"s","target":{"kind":"text_slot","slide":")" + slide_b +
      R"(","slot":"title","aggregate":{"column":"v","operation":"sum","format":{"decimals":0,"decimal":"point"}}}})";
  const core::Deck before = read_document(f.document);
  ASSERT_TRUE(std::ranges::any_of(before.slides[1].elements, [](const core::Element& e) {
    return e.template_key == "title" && e.kind.as<core::TextElement>()->content == "Q1";
  }));
  Updates updates(f.document);
  EXPECT_EQ(f.accept(f.prepare({}, file_of({binding_1, slot_binding}))), true);
  EXPECT_EQ(updates.seen.size(), 1u);
  const core::Deck after = read_document(f.document);
  EXPECT_EQ(core::deck_json_text(after), core::deck_json_text(before));
  EXPECT_EQ(after.slides, before.slides);
  EXPECT_EQ(materialized(f.document), file_of({binding_1, slot_binding}));
}

TEST(DataRefreshTest, HistoryStepDropsABinding) {
  Fixture f(file_of({binding_1, binding_2}));
  ASSERT_TRUE(apply_history_data_sources(f.document, f.expected, {}, file_of({binding_1}), f.services).has_value());
  EXPECT_EQ(materialized(f.document), file_of({binding_1}));
  const std::string generation = seed_generation(&f.assets.begin()->second);
  auto txn = read(f.document);
  const auto owner = txn.find_map(roots::data_sources)
                         ->get(txn, *binding_target_key(generation, *json::from_text<MemberObject>(binding_2)));
  ASSERT_TRUE(owner.has_value());
  EXPECT_EQ(*owner->as_string(), "");
}

TEST(DataRefreshTest, HistoryStepToNoFile) {
  Fixture f(file_of({binding_1}));
  ASSERT_TRUE(apply_history_data_sources(f.document, f.expected, {}, std::nullopt, f.services).has_value());
  EXPECT_EQ(materialized(f.document), "<empty>");
  core::AssetMap assets = f.assets;
  ASSERT_TRUE(copy_data_sources_to_bundle(f.document, assets).has_value());
  EXPECT_TRUE(assets.empty());
}

TEST(DataRefreshTest, HistoryStepKeepsExactBytes) {
  Fixture f(file_of({binding_1}));
  const std::string spaced = "{ \"bindings\": [" + text_binding(101, slide_a, element_1, "w") + "], \"schema_version\": 1 }";
  ASSERT_TRUE(apply_history_data_sources(f.document, f.expected, {}, spaced, f.services).has_value());
  EXPECT_EQ(materialized(f.document), spaced);
}

}  // namespace
}  // namespace lumivale::crdt
