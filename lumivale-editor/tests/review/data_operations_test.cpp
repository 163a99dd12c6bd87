#include "lumivale/editor/review/data_operations.hpp"
#include "lumivale/editor/commit/commit.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../session/editor_support.hpp"
#include "lumivale/crdt/reader.hpp"
#include "lumivale/crdt/tree_writer.hpp"
#include "lumivale/editor/text_edit/session.hpp"

namespace lumivale::editor {
namespace {

using namespace testing;
using Kind = DataOperationError::Kind;

const std::string empty_file = R"({"bindings":[],"schema_version":1})";

// Counts the refreshes it runs and answers with a chosen error, or a prepared refresh.
class ScriptedRefresh : public PlainReviewServices {
 public:
  std::expected<crdt::PreparedDataRefresh, ProtectedReviewError> refresh_source_from_input(
      const core::Deck& deck, const core::AssetMap&, const SourceRefreshRequest&, core::ElementHook&) override {
    ++runs;
    if (error) return std::unexpected(*error);
    return crdt::PreparedDataRefresh{deck, std::nullopt, true};
  }
  int runs = 0;
  std::optional<ProtectedReviewError> error;
};

struct Fixture {
  EditorState state;
  std::shared_ptr<ScriptedRefresh> services = std::make_shared<ScriptedRefresh>();
};

Fixture editor_with(core::AssetMap assets) {
  Fixture fixture{open_editor(deck_of({free_slide(1, {icon(1)})}), std::move(assets))};
  fixture.state.review_services = fixture.services;
  return fixture;
}

TEST(DataOperations, readiness_and_operation_outcomes) {
  struct Case {
    const char* name;
    core::AssetMap assets;
    std::function<void(EditorState&)> change;
    std::optional<ProtectedReviewError> operation_error;
    std::optional<Kind> expected;  // none: the refresh ran and succeeded
    bool runs;
  };
  const std::string path(crdt::data_sources_asset_path);
  const std::vector<Case> cases = {
      {"no data sources, no file", {}, [](EditorState&) {}, {}, {}, true},
      {"register and file agree", {{path, empty_file}}, [](EditorState&) {}, {}, {}, true},
      {"file edited in the bundle",
       {{path, empty_file}},
       [&](EditorState& s) { s.assets[path] = R"({"bindings":[],"schema_version":2})"; },
       {},
       Kind::Stale,
       false},
      {"file added to the bundle", {}, [&](EditorState& s) { s.assets[path] = empty_file; }, {}, Kind::Stale, false},
      {"file removed from the bundle",
       {{path, empty_file}},
       [&](EditorState& s) { s.assets.erase(path); },
       {},
       Kind::Stale,
       false},
      {"text edit",
       {},
       [](EditorState& s) { s.text_edit = TextEditSession{.target_id = element_id(1), .editor = TextEditor(20.0f)}; },
       {},
       Kind::Busy,
       false},
      {"register never initialised",
       {},
       [](EditorState& s) { s.document = std::make_shared<crdt::SharedDocument>(crdt::seed_document(s.deck)); },
       {},
       Kind::Source,
       false},
      {"operation's stale source", {}, [](EditorState&) {}, review_error::StaleSource{}, Kind::Stale, true},
      {"operation busy", {}, [](EditorState&) {}, review_error::Busy{}, Kind::Busy, true},
      {"operation failed", {}, [](EditorState&) {}, review_error::Recipe{"no such column"}, Kind::Refresh, true},
  };
  for (const auto& c : cases) {
    Fixture fixture = editor_with(c.assets);
    c.change(fixture.state);
    fixture.services->error = c.operation_error;
    auto result = prepare_source_refresh(fixture.state, {"sales", "a,b\n1,2"});
    EXPECT_EQ(fixture.services->runs, c.runs ? 1 : 0) << c.name;
    if (!c.expected) {
      ASSERT_TRUE(result) << c.name << ": " << result.error().message;
      EXPECT_EQ(result->snapshot.generation, fixture.state.deck_generation) << c.name;
      continue;
    }
    ASSERT_FALSE(result) << c.name;
    EXPECT_EQ(result.error().kind, *c.expected) << c.name;
    if (c.expected == Kind::Refresh) {
      EXPECT_EQ(result.error().message, "no such column");
    }
    if (c.expected == Kind::Source) {
      EXPECT_EQ(result.error().message, "data sources must be initialized before editing");
    }
  }
}

TEST(DataOperations, snapshot_holds_the_whole_document) {
  Fixture fixture = editor_with({});
  commit_command(fixture.state, core::cmd::SetTitle{"Captured"});
  auto snapshot = capture_data_sources_snapshot(fixture.state);
  ASSERT_TRUE(snapshot);
  EXPECT_TRUE(snapshot->register_state.empty());
  ASSERT_TRUE(snapshot->update);
  EXPECT_EQ(snapshot->length, snapshot->update->size());
  crdt::SharedDocument copy;
  ASSERT_TRUE(copy.doc().apply_update_v1(*snapshot->update));
  EXPECT_EQ(compact(crdt::read_document(copy)), compact(fixture.state.deck));
}

TEST(DataOperations, copy_review_runs_on_the_editors_deck) {
  Fixture fixture = editor_with({});
  core::Deck copy = fixture.state.deck;
  copy.title = "Reworded";
  auto review = prepare_copy_review(fixture.state, {copy, {}});
  ASSERT_TRUE(review);
  EXPECT_EQ(review->result.expected.title, "Reworded");
  EXPECT_EQ(deck_to_json_text(review->result.expected), compact(copy));
}

}  // namespace
}  // namespace lumivale::editor
