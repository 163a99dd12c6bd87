#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "../net/net_support.hpp"
#include "../net/node_relay.hpp"
#include "../text_edit/text_edit_support.hpp"
#include "first_exchange_support.hpp"
#include "lumivale/core/model/json/deck_json_calls.hpp"
#include "lumivale/editor/text_edit/session.hpp"

namespace lumivale::editor {
namespace {

using testing::deck_of;
using testing::free_slide;
using testing::icon;
using testing::move_icon;
using testing::RelayEnd;

double x_of(const EditorState& state, std::uint64_t slide, std::uint64_t element) {
  for (const core::Slide& s : state.deck.slides) {
    if (s.id != testing::slide_id(slide)) continue;
    if (const core::Element* e = testing::find(s, testing::element_id(element))) return e->transform.x;
  }
  return -1.0;
}

std::string relay_deck(RelayEnd& relay) {
  auto copy = testing::relay_copy(relay);
  EXPECT_TRUE(copy);
  return copy ? testing::compact(crdt::read_document(*copy)) : std::string();
}

void two_editors_join(RelayEnd& relay) {
  testing::seed_relay(relay, testing::shared_deck());
  EditorState a = testing::editor_with_history(
      testing::shared_deck(), {move_icon(1, 100), move_icon(3, 150), move_icon(1, 200)}, /*undone=*/1);
  EditorState b = testing::editor_with_history(
      testing::shared_deck(), {move_icon(2, 300), core::cmd::SetTitle{"Joined"}, move_icon(2, 500)}, 1);

  const testing::Joined joined_a = testing::join(a, relay);
  ASSERT_FALSE(a.merge_refused);
  ASSERT_FALSE(a.sync->initial_sync_pending);
  EXPECT_EQ(joined_a.sent.size(), 1u);
  EXPECT_EQ(relay.state_vector(), a.document->doc().read()->state_vector());
  EXPECT_EQ(relay_deck(relay), testing::compact(a.deck));
  EXPECT_EQ(x_of(a, 1, 1), 100.0);
  EXPECT_EQ(x_of(a, 1, 3), 150.0);

  const testing::Joined joined_b = testing::join(b, relay);
  ASSERT_FALSE(b.merge_refused);
  EXPECT_EQ(joined_b.sent.size(), 1u);
  EXPECT_EQ(relay.state_vector(), b.document->doc().read()->state_vector());
  EXPECT_EQ(relay_deck(relay), testing::compact(b.deck));
  EXPECT_EQ(b.deck.title, "Joined");
  EXPECT_EQ(x_of(b, 1, 1), 100.0);
  EXPECT_EQ(x_of(b, 1, 2), 300.0);

  testing::deliver(a, relay, joined_a.connection);
  EXPECT_EQ(testing::compact(a.deck), testing::compact(b.deck));

  // The undone step is redoable on the joined document, and undo goes back through the replay.
  redo(b);
  EXPECT_EQ(x_of(b, 1, 2), 500.0);
  undo(b);
  undo(b);
  EXPECT_EQ(b.deck.title, "Quarterly");
  EXPECT_EQ(x_of(b, 1, 1), 100.0);  // a's change stays
  redo(a);
  EXPECT_EQ(x_of(a, 1, 1), 200.0);

  // A later reconnect is verified against the baseline, not merged.
  ASSERT_TRUE(a.sync_baseline);
  start_initial_sync(a);
  EXPECT_TRUE(a.resync);
}

TEST(FirstExchange, TwoEditorsWithDivergedHistoriesJoinInProcess) {
  testing::Relay relay;
  two_editors_join(relay);
}

TEST(FirstExchange, TwoEditorsWithDivergedHistoriesJoinThroughYjs) {
  std::string why;
  auto relay = testing::NodeRelay::start(why);
  if (!relay) {
    if (std::getenv("CI") != nullptr) FAIL() << why;
    GTEST_SKIP() << why;
  }
  two_editors_join(*relay);
}

// The editor, pending, given the first step 2 of a relay holding `remote`.
struct Refusal {
  const char* name;
  std::function<void(EditorState&)> local;       // after opening on the shared deck
  std::function<void(crdt::SharedDocument&)> remote;  // on the relay's copy of the shared deck
};

core::Template cover_with_title_size(double size) {
  core::Template tmpl = testing::cover_template();
  tmpl.name = "Cover " + std::to_string(size);
  return tmpl;
}

TEST(FirstExchange, RefusalsLeaveTheEditorUntouched) {
  const std::vector<Refusal> cases = {
      {"template differs",
       [](EditorState& state) {
         core::template_store_insert(state.deck.templates, "standard", cover_with_title_size(1));
         crdt::write_templates(*state.document, state.deck);
         commit_command(state, move_icon(1, 100));
       },
       [](crdt::SharedDocument& doc) {
         core::Deck deck = crdt::read_document(doc);
         core::template_store_insert(deck.templates, "standard", cover_with_title_size(2));
         crdt::write_templates(doc, deck);
       }},
      {"same element changed on both sides",
       [](EditorState& state) { commit_command(state, move_icon(1, 100)); },
       [](crdt::SharedDocument& doc) { ASSERT_TRUE(crdt::apply_command_to_document_plain(doc, move_icon(1, 900))); }},
      {"open text edit whose element changed",
       [](EditorState& state) {
         commit_command(state, core::cmd::InsertElement{testing::slide_id(1), std::nullopt,
                                                        [] {
                                                          core::Element e = icon(50);
                                                          e.kind = testing::text_element("hi");
                                                          return e;
                                                        }()});
         state.text_edit = new_text_edit_session(testing::text_context(), testing::element_id(50),
                                                 testing::text_element("hi"), 100.0);
       },
       [](crdt::SharedDocument& doc) {
         core::Element e = icon(50);
         e.kind = testing::text_element("there");
         ASSERT_TRUE(crdt::apply_command_to_document_plain(
             doc, core::cmd::InsertElement{testing::slide_id(1), std::nullopt, e}));
       }},
      {"open batch that no longer applies",
       [](EditorState& state) {
         open_command_batch(state);
         commit_command(state, move_icon(3, 700));
       },
       [](crdt::SharedDocument& doc) {
         ASSERT_TRUE(crdt::apply_command_to_document_plain(
             doc, core::cmd::DeleteElement{testing::slide_id(1), testing::element_id(3)}));
       }},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    crdt::SharedDocument relay_doc = crdt::seed_document(testing::shared_deck());
    c.remote(relay_doc);
    EditorState state = open_editor(testing::shared_deck(), {});
    c.local(state);
    start_initial_sync(state);
    const ydoc::Bytes before = testing::whole_state(*state.document);
    const std::string deck_before = testing::compact(state.deck);

    apply_sync_payload(state, testing::whole_state(relay_doc));
    EXPECT_TRUE(state.merge_refused);
    EXPECT_TRUE(state.sync->initial_sync_pending);
    EXPECT_EQ(testing::whole_state(*state.document), before);
    EXPECT_EQ(testing::compact(state.deck), deck_before);
    EXPECT_FALSE(state.sync_baseline);
  }
}


// The editor's state that an early exit must leave as it was.
struct Untouched {
  explicit Untouched(EditorState& state)
      : document(testing::whole_state(*state.document)), held(state.sync->held_messages) {}
  void expect(EditorState& state) const {
    EXPECT_EQ(testing::whole_state(*state.document), document);
    EXPECT_EQ(state.sync->held_messages, held);
    EXPECT_TRUE(state.sync->initial_sync_pending);
    EXPECT_FALSE(state.merge_refused);
    EXPECT_FALSE(state.sync_baseline);
  }
  ydoc::Bytes document;
  std::vector<ydoc::Bytes> held;
};

TEST(FirstExchange, EarlyExitsLeaveTheEditorPending) {
  crdt::SharedDocument no_slides = crdt::seed_document(deck_of({}));
  const struct {
    const char* name;
    ydoc::Bytes payload;
  } cases[] = {
      {"undecodable", {0xff, 0xff, 0xff}},
      // One item whose left neighbour is a later clock of its own client.
      {"unappliable", {0x01, 0x01, 0x01, 0x00, 0x88, 0x01, 0x05, 0x01, 0x7d, 0x01, 0x00}},
      {"a deck without slides", testing::whole_state(no_slides)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditorState state = testing::editor_with_history(testing::shared_deck(), {move_icon(1, 100)});
    start_initial_sync(state);
    state.sync->held_messages.push_back(testing::update_message(ydoc::Bytes{0, 0}));
    const Untouched before(state);
    apply_sync_payload(state, c.payload);
    before.expect(state);
  }
}

TEST(FirstExchange, EmptyRelayTakesTheWholeDocument) {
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

TEST(FirstExchange, InstalledStateTable) {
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
      {"current slide followed by id", [](EditorState& s) { s.current_slide = 1; },
       {core::cmd::MoveSlide{slide2, 0}}, 0, {}, false},
      {"current slide gone: the old index clamped", [](EditorState& s) { s.current_slide = 1; },
       {core::cmd::DeleteSlide{slide2}}, 0, {}, false},
      {"selection trimmed to the current slide",
       [](EditorState& s) { s.selected_ids = {testing::element_id(2), testing::element_id(1)}; },
       {core::cmd::DeleteElement{slide1, testing::element_id(2)}}, 0, {1}, false},
      {"crop kept on an unchanged image", [](EditorState& s) { crop(s, 3); }, {move_icon(1, 400)}, 0, {}, true},
      {"crop ended when the image moved", [](EditorState& s) { crop(s, 3); }, {move_icon(3, 400)}, 0, {}, false},
      {"crop ended when the image changed",
       [](EditorState& s) { crop(s, 3); },
       {core::cmd::SetElementKind{slide1, testing::element_id(3),
                                  core::ImageElement{.asset = "assets/photo.png", .crop = core::Rect{0, 0, 1, 1}}}},
       0, {}, false},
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

TEST(FirstExchange, WhatTheRelayLacks) {
  // No history: the relay gets the seeded registers it lacked, and a relay
  // seeded by an editor like this one lacks nothing.
  EditorState peer = open_editor(testing::shared_deck(), {});
  const struct {
    const char* name;
    ydoc::Bytes relay;
    std::size_t sent;
  } cases[] = {
      {"bare deck", testing::whole_state(*std::make_shared<crdt::SharedDocument>(
                        crdt::seed_document(testing::shared_deck()))), 1},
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

TEST(FirstExchange, SavedPositionFollowsTheReplay) {
  EditorState state = testing::editor_with_history(testing::shared_deck(), {move_icon(1, 100)});
  (void)mark_saved(state, "deck.deck");
  commit_command(state, move_icon(2, 100));
  start_initial_sync(state);
  apply_sync_payload(state, testing::whole_state(*std::make_shared<crdt::SharedDocument>(
                                crdt::seed_document(testing::shared_deck()))));
  ASSERT_FALSE(state.sync->initial_sync_pending);
  EXPECT_EQ(state.saved_revision, std::optional<HistoryDepth>(1));
  undo(state);
  EXPECT_FALSE(modified_since_saved(state));
}

TEST(FirstExchange, BootstrapReaders) {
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

TEST(FirstExchange, CopyDocumentStateIsTheStateBeforeTheLastStep) {
  EditorState state = open_editor(testing::shared_deck(), {{"assets/a.png", "png"}});
  EXPECT_FALSE(copy_document_state(state));
  commit_command(state, move_icon(1, 100));
  commit_command(state, move_icon(1, 200));
  auto before = copy_document_state(state);
  ASSERT_TRUE(before);
  EXPECT_EQ(x_of(EditorState{.deck = before->deck}, 1, 1), 100.0);
  EXPECT_EQ(before->assets, state.assets);
  EXPECT_EQ(x_of(state, 1, 1), 200.0);
}

}  // namespace
}  // namespace lumivale::editor
