// Presence: the JSON text, the reader, the listing of collaborators and their colours.
#include <gtest/gtest.h>

#include "lumivale/editor/net/presence.hpp"
#include "lumivale/ulid/ulid.hpp"
#include "lumivale/ydoc/awareness_update.hpp"
#include "net_support.hpp"

namespace lumivale::editor {
namespace {

using testing::attached_icons;

ydoc::Bytes peer_states(std::vector<ydoc::AwarenessEntry> entries) {
  return ydoc::encode_message(ydoc::AwarenessMessage{ydoc::AwarenessUpdate{std::move(entries)}.encode()});
}

TEST(Presence, json_text_and_reader) {
  const Presence full{"u1", "Ada", "#E6194B", "01HV00000000000000000000S1", {"E1", "E2"}};
  EXPECT_EQ(presence_json_text(full),
            R"({"user_id":"u1","name":"Ada","color":"#E6194B","slide":"01HV00000000000000000000S1",)"
            R"("selection":["E1","E2"]})");
  EXPECT_EQ(presence_json_text(Presence{"u", "n", "#000000", std::nullopt, {}}),
            R"({"user_id":"u","name":"n","color":"#000000","slide":null,"selection":[]})");
  EXPECT_EQ(read_presence(presence_json_text(full)), full);

  struct Case {
    const char* text;
    bool reads;
  };
  const Case cases[] = {
      {R"({"user_id":"u","name":"n","color":"c","selection":[]})", true},
      {R"({"user_id":"u","name":"n","color":"c","slide":null,"selection":[],"extra":1})", true},
      {R"({"user_id":"u","name":"n","color":"c","slide":null})", false},
      {R"({"user_id":"u","color":"c","selection":[]})", false},
      {R"({"user_id":1,"name":"n","color":"c","selection":[]})", false},
      {"null", false},
      {"{}", false},
      {"not json", false},
  };
  for (const Case& c : cases) EXPECT_EQ(read_presence(c.text).has_value(), c.reads) << c.text;
}

TEST(Presence, the_editor_publishes_its_slide_and_selection) {
  EditorState detached = attached_icons();
  detached.sync.reset();
  EXPECT_EQ(encode_presence_update(detached, "u1", "Ada", "#3CB44B"), std::nullopt);

  EditorState state = attached_icons();
  state.selected_ids = {testing::element_id(2), testing::element_id(1)};
  const auto message = encode_presence_update(state, "u1", "Ada", "#3CB44B");
  ASSERT_TRUE(message);
  const Presence expected{"u1",
                          "Ada",
                          "#3CB44B",
                          ulid::to_text(testing::slide_id(1).value),
                          {ulid::to_text(testing::element_id(2).value), ulid::to_text(testing::element_id(1).value)}};
  const ydoc::ClientId self = state.document->doc().client_id();
  EXPECT_EQ(*message, peer_states({{self, 1, presence_json_text(expected)}}));
  // A query is answered with it.
  const HandledSyncMessage answer =
      handle_sync_message(*state.document, *state.sync, ydoc::encode_message(ydoc::QueryAwarenessMessage{}));
  EXPECT_EQ(answer.reply, message);
  // Only our own entry is carried, whoever else is known.
  (void)handle_sync_message(*state.document, *state.sync,
                            peer_states({{self + 1, 1, presence_json_text(Presence{"u2", "Bo", "#000000", {}, {}})}}));
  EXPECT_EQ(encode_presence_update(state, "u1", "Ada", "#3CB44B"),
            peer_states({{self, 2, presence_json_text(expected)}}));
}

TEST(Presence, collaborators_are_listed_by_user_id_without_us_or_unreadable_states) {
  EditorState state = attached_icons();
  EXPECT_TRUE(collaborator_presences(state).empty());
  const ydoc::ClientId self = state.document->doc().client_id();
  ASSERT_TRUE(encode_presence_update(state, "me", "Me", "#000000"));
  const Presence ab{"ab", "first", "#000000", std::nullopt, {}};
  const Presence a{"a", "second", "#000000", "S", {"E"}};
  const Presence a_again{"a", "third", "#000000", std::nullopt, {}};
  (void)handle_sync_message(*state.document, *state.sync,
                            peer_states({{self + 1, 1, presence_json_text(ab)},
                                         {self + 2, 1, presence_json_text(a)},
                                         {self + 3, 1, R"({"user_id":"zz"})"},
                                         {self + 4, 1, "null"},
                                         {self + 5, 1, presence_json_text(a_again)}}));
  EXPECT_EQ(collaborator_presences(state), (std::vector<Presence>{a, a_again, ab}));

  const auto scratch = encode_scratch_presence_update(ab);
  ASSERT_TRUE(scratch);
  EditorState other = attached_icons();
  (void)handle_sync_message(*other.document, *other.sync, *scratch);
  EXPECT_EQ(collaborator_presences(other), std::vector<Presence>{ab});
}

TEST(Presence, colours) {
  const struct {
    const char* name;
    const char* hex;
  } names[] = {{"", "#E6194B"}, {"a", "#3CB44B"}, {"bob", "#F032E6"}, {"alice", "#E6194B"}};
  for (const auto& c : names) EXPECT_EQ(core::color_to_hex(color_for_name(c.name)), c.hex) << c.name;

  // "bob" draws in #F032E6 when its own colour does not count.
  const struct {
    const char* color;
    const char* drawn;
  } colours[] = {
      {"#191713", "#F032E6"}, {"#19171380", "#F032E6"}, {"#e6194b80", "#E6194B"}, {"red", "#F032E6"},
      {"#123", "#F032E6"},    {"3cb44b", "#3CB44B"},    {"", "#F032E6"},
  };
  for (const auto& c : colours) {
    EXPECT_EQ(core::color_to_hex(presence_display_color(Presence{"bob", "Bob", c.color, {}, {}})), c.drawn) << c.color;
  }
}

}  // namespace
}  // namespace lumivale::editor
