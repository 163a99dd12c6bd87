#include <random>
#include <string>

#include <gtest/gtest.h>

#include "editor_support.hpp"
#include "lumivale/core/model/json/deck_json_calls.hpp"
#include "lumivale/crdt/data_sources.hpp"
#include "lumivale/crdt/outline_register.hpp"
#include "lumivale/crdt/reader.hpp"
#include "lumivale/crdt/tree_writer.hpp"
#include "lumivale/editor/commit/commit.hpp"
#include "lumivale/editor/session/document_history.hpp"
#include "lumivale/editor/session/undo.hpp"
#include "lumivale/json/codec.hpp"

namespace lumivale::editor {
namespace {

using testing::deck_of;
using testing::free_slide;
using testing::icon;

constexpr std::string_view outline = crdt::outline_asset_path;

core::AssetMap outline_of(std::optional<std::string> bytes) {
  core::AssetMap assets{{"assets/a.png", "png"}};
  if (bytes) assets.emplace(std::string(outline), *bytes);
  return assets;
}

TEST(DocumentHistory, outline_asset_merge) {
  using O = std::optional<std::string>;
  const struct {
    const char* name;
    O base, incoming, current;
    bool merged;
    O result;
  } cases[] = {
      {"all absent", {}, {}, {}, true, {}},
      {"both added the same", {}, "x", "x", true, "x"},
      {"both added differently", {}, "x", "y", false, "y"},
      {"incoming added", {}, "x", {}, true, "x"},
      {"incoming deleted, current unchanged", "b", {}, "b", true, {}},
      {"incoming deleted, current changed", "b", {}, "c", false, "c"},
      {"incoming deleted, current deleted", "b", {}, {}, true, {}},
      {"incoming unchanged", "b", "b", "c", true, "c"},
      {"incoming changed, current unchanged", "b", "i", "b", true, "i"},
      {"incoming changed, current deleted", "b", "i", {}, false, {}},
      {"both changed differently", "b", "i", "c", false, "c"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    core::AssetMap current = outline_of(c.current);
    EXPECT_EQ(merge_asset_three_way(outline_of(c.base), outline_of(c.incoming), current, outline), c.merged);
    EXPECT_EQ(current, outline_of(c.result));
  }
}

TEST(DocumentHistory, members_merge) {
  const MemberTexts base{{"a", "1"}, {"b", "2"}, {"c", "3"}};
  const struct {
    const char* name;
    MemberTexts incoming, current;
    std::optional<MemberTexts> merged;
  } cases[] = {
      {"different members changed",
       {{"a", "9"}, {"b", "2"}, {"c", "3"}},
       {{"a", "1"}, {"b", "8"}, {"c", "3"}},
       MemberTexts{{"a", "9"}, {"b", "8"}, {"c", "3"}}},
      {"incoming removed one, current added one",
       {{"a", "1"}, {"b", "2"}},
       {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}},
       MemberTexts{{"a", "1"}, {"b", "2"}, {"d", "4"}}},
      {"same member changed alike",
       {{"a", "5"}, {"b", "2"}, {"c", "3"}},
       {{"a", "5"}, {"b", "2"}, {"c", "3"}},
       MemberTexts{{"a", "5"}, {"b", "2"}, {"c", "3"}}},
      {"same member changed differently",
       {{"a", "5"}, {"b", "2"}, {"c", "3"}},
       {{"a", "6"}, {"b", "2"}, {"c", "3"}},
       std::nullopt},
      {"removed on one side, changed on the other",
       {{"a", "1"}, {"b", "2"}},
       {{"a", "1"}, {"b", "2"}, {"c", "7"}},
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(merge_members_three_way(base, c.incoming, c.current), c.merged);
  }
}

// Reads the entry text as the data-source set's JSON value.
class JsonEntrySeam : public DataSourceSeam {
 public:
  std::optional<json::Value> data_sources_value(const core::Deck&, const core::AssetMap& assets) override {
    auto it = assets.find(crdt::data_sources_asset_path);
    if (it == assets.end()) return json::from_text<json::Value>(R"({"bindings":[],"document":"d"})").value();
    auto value = json::from_text<json::Value>(it->second);
    if (!value) return std::nullopt;
    return std::move(*value);
  }
};

HistoryState with_sources(std::string text) {
  return {deck_of({free_slide(1)}), {{std::string(crdt::data_sources_asset_path), std::move(text)}}};
}

TEST(DocumentHistory, data_sources_merge) {
  const std::string base = R"({"bindings":[{"id":"a","v":1},{"id":"b","v":1}],"document":"d"})";
  const struct {
    const char* name;
    std::string incoming, current;
    std::optional<std::string> merged;  // none: refused
  } cases[] = {
      {"different bindings", R"({"bindings":[{"id":"a","v":2},{"id":"b","v":1},{"id":"n","v":1}],"document":"d"})",
       R"({"bindings":[{"id":"b","v":3},{"id":"a","v":1}],"document":"d"})",
       R"({"bindings":[{"id":"b","v":3},{"id":"a","v":2},{"id":"n","v":1}],"document":"d"})"},
      {"same binding differently", R"({"bindings":[{"id":"a","v":2},{"id":"b","v":1}],"document":"d"})",
       R"({"bindings":[{"id":"a","v":3},{"id":"b","v":1}],"document":"d"})", std::nullopt},
      {"same member differently", R"({"bindings":[{"id":"a","v":1},{"id":"b","v":1}],"document":"e"})",
       R"({"bindings":[{"id":"a","v":1},{"id":"b","v":1}],"document":"f"})", std::nullopt},
      {"a binding without id", R"({"bindings":[{"v":2}],"document":"d"})",
       R"({"bindings":[{"id":"a","v":3}],"document":"d"})", std::nullopt},
  };
  JsonEntrySeam seam;
  DataSourceSeam refusing;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HistoryState current = with_sources(c.current);
    const bool merged =
        merge_data_sources_three_way(with_sources(base), with_sources(c.incoming), current.deck, current.assets, seam);
    EXPECT_EQ(merged, c.merged.has_value());
    if (c.merged) {
      EXPECT_EQ(current.assets.at(std::string(crdt::data_sources_asset_path)), *c.merged);
    }
    // Until the data sources' reader is there, a change on both sides is refused.
    HistoryState again = with_sources(c.current);
    EXPECT_FALSE(
        merge_data_sources_three_way(with_sources(base), with_sources(c.incoming), again.deck, again.assets, refusing));
  }
  // One side alone follows the plain rule, even without the reader.
  HistoryState current = with_sources(base);
  EXPECT_TRUE(
      merge_data_sources_three_way(with_sources(base), with_sources("{}"), current.deck, current.assets, refusing));
  EXPECT_EQ(current.assets.at(std::string(crdt::data_sources_asset_path)), "{}");
}

core::Deck themed(core::Deck deck) {
  core::ThemeSnapshot revision{"brand", "r1", deck.theme};
  deck.theme_revisions.push_back(revision);
  deck.active_theme_id = "brand";
  deck.active_theme_revision_id = "r1";
  return deck;
}

struct Live {
  explicit Live(const core::Deck& start) : document(crdt::seed_document(start)), deck(crdt::read_document(document)) {}
  std::optional<ydoc::Bytes> towards(const core::Deck& target) {
    DataSourceSeam seam;
    return sync_update_towards(document, {}, deck, {target, {}}, seam);
  }
  crdt::SharedDocument document;
  core::Deck deck;
};

TEST(DocumentHistory, commands_between_decks) {
  Live live(themed(deck_of({free_slide(1, {icon(1), icon(2), icon(3)})})));
  const core::SlideId slide = testing::slide_id(1);

  // The current state: nothing to do, and the update carries nothing the document lacks.
  EXPECT_EQ(deck_commands_between(live.deck, live.deck), std::vector<core::Command>{});
  auto nothing = live.towards(live.deck);
  ASSERT_TRUE(nothing);
  const ydoc::StateVector known = live.document.doc().read()->state_vector();
  ASSERT_TRUE(live.document.doc().apply_update_v1(*nothing));
  EXPECT_EQ(live.document.doc().read()->state_vector(), known);

  // Reversed elements: one set_z_index per element out of place when visited.
  core::Deck reversed = live.deck;
  std::ranges::reverse(reversed.slides[0].elements);
  auto commands = deck_commands_between(live.deck, reversed);
  ASSERT_TRUE(commands);
  EXPECT_EQ(*commands, (std::vector<core::Command>{core::cmd::SetZIndex{slide, testing::element_id(3), 0},
                                                   core::cmd::SetZIndex{slide, testing::element_id(2), 1}}));

  // An active theme the target drops cannot be expressed.
  core::Deck dropped = live.deck;
  dropped.active_theme_id.reset();
  EXPECT_FALSE(deck_commands_between(live.deck, dropped));
  EXPECT_FALSE(live.towards(dropped));
}

// Random edits of every kind the builder carries, applied to a copy of the deck.
core::Deck random_target(const core::Deck& from, std::mt19937& random) {
  core::Deck target = from;
  const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  for (int step = 0, steps = 1 + pick(5); step < steps; ++step) {
    core::Slide& slide = target.slides[static_cast<std::size_t>(pick(static_cast<int>(target.slides.size())))];
    const std::size_t count = slide.elements.size();
    const core::ElementId element =
        count ? slide.elements[static_cast<std::size_t>(pick(static_cast<int>(count)))].id : core::ElementId{};
    core::Command command = core::cmd::SetTitle{"title " + std::to_string(pick(100))};
    switch (pick(8)) {
      case 0:
        command = core::cmd::InsertElement{slide.id, std::nullopt, icon(500 + static_cast<std::uint64_t>(pick(1000)))};
        break;
      case 1:
        if (count) command = core::cmd::DeleteElement{slide.id, element};
        break;
      case 2:
        if (count)
          command = core::cmd::SetZIndex{slide.id, element, static_cast<std::uint64_t>(pick(static_cast<int>(count)))};
        break;
      case 3:
        if (count)
          command =
              core::cmd::SetGroup{slide.id, {{element, pick(2) ? std::optional(core::Ulid{9, 1}) : std::nullopt}}};
        break;
      case 4:
        if (count) {
          command = core::cmd::SetClip{slide.id, element,
                                       core::PathData{{core::MoveTo{0, 0}, core::LineTo{1, 0.5 * pick(3)}}}};
        }
        break;
      case 5:
        command =
            core::cmd::UpsertThemeRevision{core::ThemeSnapshot{"brand", "r" + std::to_string(pick(3)), target.theme}};
        break;
      case 6:
        if (count) command = core::cmd::SetTransform{slide.id, element, {1.0 * pick(900), 2, 3, 4, 0}};
        break;
      default:
        break;
    }
    (void)core::apply_command_plain(target, command);
  }
  return target;
}

TEST(DocumentHistory, updates_reach_random_targets) {
  const core::Deck start = themed(deck_of({free_slide(1, {icon(1), icon(2), icon(3)}), free_slide(2, {icon(4)})}));
  for (unsigned seed = 0; seed < 60; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    Live live(start);
    for (int round = 0; round < 3; ++round) {
      const core::Deck target = random_target(live.deck, random);
      auto update = live.towards(target);
      ASSERT_TRUE(update) << core::deck_to_text(target);
      ASSERT_TRUE(live.document.doc().apply_update_v1(*update, ydoc::Origin(crdt::origins::local)));
      live.deck = crdt::read_document(live.document);
      ASSERT_EQ(decks_equal(live.deck, target), DeckComparison::Equal);
    }
  }
}

TEST(DocumentHistory, data_sources_change_needs_the_reader) {
  EditorState state = open_editor(deck_of({free_slide(1, {icon(1)})}), {});
  core::AssetMap changed = state.assets;
  changed.emplace(std::string(crdt::data_sources_asset_path), "{}");
  DataSourceSeam seam;
  EXPECT_FALSE(sync_update_towards(*state.document, state.assets, state.deck, {state.deck, changed}, seam));
  EXPECT_FALSE(history_update_towards(*state.document, state.assets, state.deck, {state.deck, changed}, seam));
  // The outline alone travels through its register.
  core::AssetMap outlined = state.assets;
  outlined.emplace(std::string(outline), "{\"v\":1}");
  auto update = history_update_towards(*state.document, state.assets, state.deck, {state.deck, outlined}, seam);
  ASSERT_TRUE(update);
  ASSERT_TRUE(state.document->doc().apply_update_v1(*update));
  core::AssetMap read = state.assets;
  ASSERT_TRUE(crdt::copy_outline_to_bundle(*state.document, read));
  EXPECT_EQ(read, outlined);
}

TEST(DocumentHistory, fork_keeps_identity_and_deleted_content) {
  EditorState state = open_editor(deck_of({free_slide(1, {icon(1)})}), {});
  commit_command(state, core::cmd::DeleteElement{testing::slide_id(1), testing::element_id(1)});
  auto fork = fork_document(*state.document);
  ASSERT_TRUE(fork);
  EXPECT_EQ(fork->doc().client_id(), state.document->doc().client_id());
  EXPECT_EQ(fork->doc().guid(), state.document->doc().guid());
  EXPECT_FALSE(fork->doc().gc_enabled());
  // The state before the deletion rebuilds with the element.
  auto before = history_state_at_snapshot(*fork->doc().read(), state, state.deck.templates,
                                          *state.undo_manager->undo_stack().back().before());
  ASSERT_TRUE(before);
  EXPECT_EQ(before->deck.slides[0].elements.size(), 1u);
  EXPECT_TRUE(before->assets.empty());
}

}  // namespace
}  // namespace lumivale::editor
