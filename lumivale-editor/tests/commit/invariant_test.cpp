// Every editing road ends as at most one undo step, after which the deck
// equals the document, and the update collaborators get gives the real yjs
// the same document as ours.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "../linked/linked_support.hpp"
#include "lumivale/crdt/reader.hpp"
#include "lumivale/editor/commit/commit.hpp"
#include "lumivale/editor/commit/override_values.hpp"
#include "lumivale/editor/linked/template_aware.hpp"
#include "lumivale/ulid/ulid.hpp"

namespace lumivale::editor {
namespace {

using testing::element_id;
using testing::keyed;
using testing::slide_id;

void write_file(const std::filesystem::path& path, const ydoc::Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

ydoc::Bytes full_state(crdt::SharedDocument& document) { return document.doc().read()->encode_state_as_update_v1(); }

// What yjs says of the updates over the prior state; none when node or yjs is
// missing (a failure under CI).
std::optional<std::string> yjs_roots(const ydoc::Bytes& prior, const ydoc::Bytes& ours,
                                     const std::vector<ydoc::Bytes>& updates) {
  if (!std::filesystem::exists(std::string(LUMIVALE_YJS_PACKAGES) + "/node_modules/yjs/package.json")) {
    if (std::getenv("CI") != nullptr) ADD_FAILURE() << "yjs is not installed: run scripts/install-deps.sh";
    return std::nullopt;
  }
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("editor-commit-" + ulid::to_text(ulid::generate()));
  std::filesystem::create_directories(folder);
  write_file(folder / "prior", prior);
  write_file(folder / "ours", ours);
  std::string command = "node '" + std::string(LUMIVALE_EDITOR_NODE) + "/roots_equal.mjs' '" +
                        (folder / "prior").string() + "' '" + (folder / "ours").string() + "'";
  for (std::size_t i = 0; i < updates.size(); ++i) {
    write_file(folder / std::to_string(i), updates[i]);
    command += " '" + (folder / std::to_string(i)).string() + "'";
  }
  command += " 2>&1";
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    if (pclose(pipe) != 0) ADD_FAILURE() << output;
  }
  std::filesystem::remove_all(folder);
  return output;
}

const char* const all_roots_same =
    "meta same\ntheme same\ntheme_revisions same\ntemplates same\nslides same\nstory_outline same\n"
    "data_sources same\norder same\ndata_source_order same\n";

const core::Color red{255, 0, 0, 255};
const core::Transform moved{300.0, 200.0, 500.0, 80.0, 0.0};

core::Command text_change(const EditorState& state, const char* key, std::function<void(core::TextElement&)> f) {
  return testing::kind_change<core::TextElement>(state.deck.slides[0], key, f);
}

TEST(CommitInvariant, every_road_is_one_step_collaborators_see_alike) {
  struct Case {
    const char* name;
    std::function<void(EditorState&)> edit;
    std::size_t steps;
  };
  const Case cases[] = {
      {"setter on a free element",
       [](EditorState& s) {
         core::IconElement icon = *testing::find(s.deck.slides[0], element_id(90))->kind.as<core::IconElement>();
         icon.color = red;
         commit_element_change(s, element_id(90), "color", color_to_json_value_or_null(red), icon);
       },
       1},
      {"setter on a template element",
       [](EditorState& s) {
         const core::Element& note = *keyed(s.deck.slides[0], "note");
         core::TextElement text = *note.kind.as<core::TextElement>();
         text.font_size = 60.0f;
         commit_element_change(s, note.id, "font_size", f32_to_json_value_or_null(60.0f), text);
       },
       1},
      {"a free and a template element moved together",
       [](EditorState& s) {
         EXPECT_TRUE(
             set_element_transforms(s, {{element_id(90), moved}, {keyed(s.deck.slides[0], "title")->id, moved}}));
       },
       1},
      {"a gesture with a failing command",
       [](EditorState& s) {
         open_command_batch(s);
         commit_command(s, core::cmd::SetTransform{slide_id(1), element_id(90), {300.0, 20.0, 30.0, 40.0, 0.0}});
         commit_command(s, core::cmd::SetTransform{slide_id(1), element_id(77), moved});
         commit_command(s, core::cmd::SetTransform{slide_id(1), element_id(90), moved});
         commit_gesture_transforms(s, {element_id(90)});
       },
       1},
      {"a gesture with a number the document refuses",
       [](EditorState& s) {
         open_command_batch(s);
         const double nan = std::numeric_limits<double>::quiet_NaN();
         commit_command(s, core::cmd::SetTransform{slide_id(1), element_id(90), {nan, 20.0, 30.0, 40.0, 0.0}});
         close_command_batch(s);
       },
       0},
      {"a gesture over a template element",
       [](EditorState& s) {
         const core::ElementId title = keyed(s.deck.slides[0], "title")->id;
         open_command_batch(s);
         commit_command(s, core::cmd::SetTransform{slide_id(1), title, moved});
         commit_gesture_transforms(s, {title});
       },
       1},
      {"a linked text edit",
       [](EditorState& s) {
         commit_command(s, template_aware_command(s, text_change(s, "echo", [](auto& t) { t.content = "New"; })));
       },
       1},
      {"a literal text edit",
       [](EditorState& s) {
         commit_command(s, template_aware_command(s, text_change(s, "note", [](auto& t) { t.content = "Mine"; })));
       },
       1},
      {"a style text edit",
       [](EditorState& s) {
         commit_command(s, template_aware_command(s, text_change(s, "lead", [](auto& t) { t.color = red; })));
       },
       1},
      {"a linked run edit",
       [](EditorState& s) {
         commit_command(s, template_aware_command(s, text_change(s, "lead", [](auto& t) {
                                                    t.runs[0].text = "Leader";
                                                    t.content = "Leader (read on)";
                                                  })));
       },
       1},
      {"no change",
       [](EditorState& s) { commit_command(s, template_aware_command(s, text_change(s, "title", [](auto&) {}))); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorState state = open_editor(testing::story_deck(), {});
    const ydoc::Bytes prior = full_state(*state.document);
    std::vector<ydoc::Bytes> updates;
    auto subscription =
        *state.document->doc().observe_update_v1([&](std::span<const std::uint8_t> update, const ydoc::Origin&) {
          updates.emplace_back(update.begin(), update.end());
        });
    const HistoryDepth before = history_depth(state);

    c.edit(state);

    EXPECT_EQ(testing::compact(state.deck), testing::compact(crdt::read_document(*state.document)));
    EXPECT_EQ(history_depth(state), before + c.steps);
    EXPECT_LE(updates.size(), c.steps);
    EXPECT_FALSE(state.pending_batch);
    if (c.steps == 0) continue;
    if (const auto seen = yjs_roots(prior, full_state(*state.document), updates)) {
      EXPECT_EQ(*seen, all_roots_same);
    }
  }
}

}  // namespace
}  // namespace lumivale::editor
