// Editors with diverged histories joining one relay, and the first
// exchanges that are refused or left pending.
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
#include "lumivale/editor/commit/commit.hpp"
#include "lumivale/editor/text_edit/session.hpp"

namespace lumivale::editor {
namespace {

using testing::deck_of;
using testing::icon;
using testing::move_icon;
using testing::RelayEnd;
using testing::x_of;

std::string relay_deck(RelayEnd& relay) {
  auto copy = testing::relay_copy(relay);
  EXPECT_TRUE(copy);
  return copy ? testing::compact(crdt::read_document(*copy)) : std::string();
}

void two_editors_join(RelayEnd& relay) {
  testing::seed_relay(relay, testing::shared_deck());
  EditorState a = testing::editor_with_history(testing::shared_deck(),
                                               {move_icon(1, 100), move_icon(3, 150), move_icon(1, 200)}, /*undone=*/1);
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

TEST(FirstExchange, two_editors_with_diverged_histories_join_in_process) {
  testing::Relay relay;
  two_editors_join(relay);
}

TEST(FirstExchange, two_editors_with_diverged_histories_join_through_yjs) {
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
  std::function<void(EditorState&)> local;            // after opening on the shared deck
  std::function<void(crdt::SharedDocument&)> remote;  // on the relay's copy of the shared deck
};

core::Template cover_with_title_size(double size) {
  core::Template tmpl = testing::cover_template();
  tmpl.name = "Cover " + std::to_string(size);
  return tmpl;
}

TEST(FirstExchange, refusals_leave_the_editor_untouched) {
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
      {"same element changed on both sides", [](EditorState& state) { commit_command(state, move_icon(1, 100)); },
       [](crdt::SharedDocument& doc) { ASSERT_TRUE(crdt::apply_command_to_document_plain(doc, move_icon(1, 900))); }},
      {"open text edit whose element changed",
       [](EditorState& state) {
         commit_command(state, core::cmd::InsertElement{testing::slide_id(1), std::nullopt, [] {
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

TEST(FirstExchange, early_exits_leave_the_editor_pending) {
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

}  // namespace
}  // namespace lumivale::editor
