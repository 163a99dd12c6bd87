// The state a first exchange installs: the whole document for an empty
// relay, what the relay lacks, the view and saved position after the replay,
// and the bootstrap readers.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include "lumivale/editor/commit/commit.hpp"

#include <gtest/gtest.h>

#include "../net/net_support.hpp"
#include "first_exchange_support.hpp"

namespace lumivale::editor {
namespace {

using testing::deck_of;
using testing::free_slide;
using testing::icon;
using testing::move_icon;
using testing::x_of;

TEST(FirstExchange, empty_relay_takes_the_whole_document) {
  EditorState state = testing::editor_with_history(testing::shared_deck(), {move_icon(1, 100), move_icon(2, 5)}, 1);
  start_initial_sync(state);
  const ydoc::Bytes whole = testing::whole_state(*state.document);
  const std::string deck = testing::compact(state.deck);
  apply_sync_payload(state, ydoc::Doc().read()->encode_state_as_update_v1());

  EXPECT_FALSE(state.sync->initial_sync_pending);
  EXPECT_FALSE(state.merge_refused);
  EXPECT_EQ(state.sync_baseline, state.document->doc().read()->state_vector());
  EXPECT_EQ(testing::compact(state.deck), deck);
  EXPECT_EQ(state.undo_manager->undo_stack().size(), 1u);
  EXPECT_EQ(state.undo_manager->redo_stack().size(), 1u);
  const auto sent = take_outgoing_updates(state);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], testing::update_message(whole));
  // Reconnecting later is a verified resync.
  start_initial_sync(state);
  EXPECT_TRUE(state.resync);
}

core::Element photo_element(std::uint64_t n, double x = 10.0) {
  core::Element element = icon(n, x);
  element.kind = core::ImageElement{.asset = "assets/photo.png", .crop = core::Rect{0.1, 0.1, 0.5, 0.5}};
  return element;
}

// A crop gesture on element n of slide 1.
void crop(EditorState& state, std::uint64_t n) {
  state.gesture.mode = GestureMode::CropOpen;
  state.gesture.element = testing::element_id(n);
}

TEST(FirstExchange, installed_state_table) {
  const core::Deck deck = deck_of({free_slide(1, {icon(1), icon(2), photo_element(3)}), free_slide(2, {icon(4)})});
  const core::SlideId slide1 = testing::slide_id(1), slide2 = testing::slide_id(2);
  struct Case {
    const char* name;
    std::function<void(EditorState&)> local;
    std::vector<core::Command> remote;
    std::size_t current_slide;
    std::vector<std::uint64_t> selected;
    bool gesture_kept;
  };
  const std::vector<Case> cases = {
      {"current slide followed by id",
       [](EditorState& s) { s.current_slide = 1; },
       {core::cmd::MoveSlide{slide2, 0}},
       0,
       {},
       false},
      {"current slide gone: the old index clamped",
       [](EditorState& s) { s.current_slide = 1; },
       {core::cmd::DeleteSlide{slide2}},
       0,
       {},
       false},
      {"selection trimmed to the current slide",
       [](EditorState& s) {
         s.selected_ids = {testing::element_id(2), testing::element_id(1)};
       },
       {core::cmd::DeleteElement{slide1, testing::element_id(2)}},
       0,
       {1},
       false},
      {"crop kept on an unchanged image", [](EditorState& s) { crop(s, 3); }, {move_icon(1, 400)}, 0, {}, true},
      {"crop ended when the image moved", [](EditorState& s) { crop(s, 3); }, {move_icon(3, 400)}, 0, {}, false},
      {"crop ended when the image changed",
       [](EditorState& s) { crop(s, 3); },
       {core::cmd::SetElementKind{slide1, testing::element_id(3),
                                  core::ImageElement{.asset = "assets/photo.png", .crop = core::Rect{0, 0, 1, 1}}}},
       0,
       {},
       false},
      {"crop on another kind always ends", [](EditorState& s) { crop(s, 1); }, {}, 0, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    crdt::SharedDocument remote = crdt::seed_document(deck);
    for (const core::Command& command : c.remote) ASSERT_TRUE(crdt::apply_command_to_document_plain(remote, command));
    EditorState state = open_editor(deck, {});
    start_initial_sync(state);
    c.local(state);
    const std::uint64_t generation = state.deck_generation;
    apply_sync_payload(state, testing::whole_state(remote));
    ASSERT_FALSE(state.sync->initial_sync_pending);
    EXPECT_EQ(testing::compact(state.deck), testing::compact(crdt::read_document(remote)));
    EXPECT_EQ(state.current_slide, c.current_slide);
    std::vector<core::ElementId> selected;
    for (std::uint64_t n : c.selected) selected.push_back(testing::element_id(n));
    EXPECT_EQ(state.selected_ids, selected);
    EXPECT_EQ(!state.gesture.idle(), c.gesture_kept);
    EXPECT_EQ(state.deck_generation, generation + 1);
  }
}

TEST(FirstExchange, what_the_relay_lacks) {
  // No history: the relay gets the seeded registers it lacked, and a relay
  // seeded by an editor like this one lacks nothing.
  EditorState peer = open_editor(testing::shared_deck(), {});
  const struct {
    const char* name;
    ydoc::Bytes relay;
    std::size_t sent;
  } cases[] = {
      {"bare deck",
       testing::whole_state(*std::make_shared<crdt::SharedDocument>(crdt::seed_document(testing::shared_deck()))), 1},
      {"seeded editor document", testing::whole_state(*peer.document), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditorState state = open_editor(testing::shared_deck(), {});
    start_initial_sync(state);
    apply_sync_payload(state, c.relay);
    ASSERT_FALSE(state.sync->initial_sync_pending);
    EXPECT_EQ(take_outgoing_updates(state).size(), c.sent);
    EXPECT_TRUE(state.undo_manager->undo_stack().empty());
  }
}

TEST(FirstExchange, saved_position_follows_the_replay) {
  EditorState state = testing::editor_with_history(testing::shared_deck(), {move_icon(1, 100)});
  (void)mark_saved(state, "deck.deck");
  commit_command(state, move_icon(2, 100));
  start_initial_sync(state);
  apply_sync_payload(state, testing::whole_state(
                                *std::make_shared<crdt::SharedDocument>(crdt::seed_document(testing::shared_deck()))));
  ASSERT_FALSE(state.sync->initial_sync_pending);
  EXPECT_EQ(state.saved_revision, std::optional<HistoryDepth>(1));
  undo(state);
  EXPECT_FALSE(modified_since_saved(state));
}

TEST(FirstExchange, bootstrap_readers) {
  const struct {
    const char* name;
    std::optional<ydoc::Any> generation;  // none: no map at all
    std::optional<std::string> read;
    bool matches;
  } cases[] = {
      {"no map", std::nullopt, std::nullopt, false},
      {"map without the key", ydoc::Any(), std::nullopt, false},
      {"a number", ydoc::Any(3.0), std::nullopt, false},
      {"another text", ydoc::Any(std::string("cloud:x:2")), "cloud:x:2", false},
      {"the text", ydoc::Any(std::string("cloud:x:1")), "cloud:x:1", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    crdt::SharedDocument document;
    if (c.generation) {
      auto map = crdt::root_map(document, crdt::roots::bundle_bootstrap);
      auto txn = document.doc().write();
      if (!c.generation->is<ydoc::Any::Undefined>()) (void)map->insert(*txn, "cloud_generation", *c.generation);
      (void)map->insert(*txn, "identity", ydoc::Any(std::string("abc")));
    }
    EXPECT_EQ(bootstrap_value(document, "cloud_generation"), c.read);
    EXPECT_EQ(bootstrap_generation_matches(*document.doc().read(), "cloud:x:1"), c.matches);
  }
}

TEST(FirstExchange, copy_document_state_is_the_state_before_the_last_step) {
  EditorState state = open_editor(testing::shared_deck(), {{"assets/a.png", "png"}});
  EXPECT_FALSE(copy_document_state(state));
  commit_command(state, move_icon(1, 100));
  commit_command(state, move_icon(1, 200));
  auto before = copy_document_state(state);
  ASSERT_TRUE(before);
  EditorState earlier;
  earlier.deck = before->deck;
  EXPECT_EQ(x_of(earlier, 1, 1), 100.0);
  EXPECT_EQ(before->assets, state.assets);
  EXPECT_EQ(x_of(state, 1, 1), 200.0);
}

}  // namespace
}  // namespace lumivale::editor
