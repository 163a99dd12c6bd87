// Commands written into the shared document: the same deck as lumivale-core's
// in-memory application for every variant, one update per command, the cases
// that write nothing, and what two peers editing at once end with.
#include "lumivale/crdt/adapter.hpp"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include <gtest/gtest.h>

#include "lumivale/core/model/json/deck_json_calls.hpp"
#include "lumivale/crdt/element_order.hpp"
#include "lumivale/crdt/reader.hpp"
#include "lumivale/crdt/tree_writer.hpp"
#include "command_support.hpp"

namespace lumivale::crdt {
namespace {

using namespace testing;
namespace cmd = core::cmd;

core::Slide new_slide(core::SlideId id) {
  core::Slide slide = core::new_deck("").slides[0];
  slide.id = id;
  slide.elements = {text_element(core::ElementId{core::Ulid{0, 900}}, "fresh")};
  return slide;
}

// One valid command of every variant for `command_deck()`.
std::vector<core::Command> every_variant() {
  const core::ElementId added{core::Ulid{0, 500}};
  const core::Ulid group{0, 600};
  core::Theme renamed = command_deck().theme;
  renamed.name = "Renamed";
  core::PathData clip;
  clip.commands = {core::MoveTo{0, 0}, core::LineTo{10, 0}, core::LineTo{0, 10}, core::Close{}};
  return {
      cmd::InsertElement{s1, 1, text_element(added, "inserted")},
      cmd::DeleteElement{s1, e2},
      cmd::MoveElement{s1, e1, 5.5, -3.0},
      cmd::SetTransform{s1, e2, {1, 2, 3, 4, 45}},
      cmd::SetElementKind{s1, e2, core::IconElement{.name = "star", .color = {}, .stroke_width = 2.0}},
      cmd::SetZIndex{s1, e1, 2},
      cmd::SetGroup{s1, {{e1, group}, {e2, group}}},
      cmd::SetClip{s1, e1, clip},
      cmd::SetBackground{s3, core::Background(core::Color{9, 8, 7, 255})},
      cmd::SetBackgroundImage{s1, core::BackgroundImage{"assets/back.png", core::ImageFit::Cover, 0.5f, {}}},
      cmd::InsertSlide{new_slide(core::SlideId{core::Ulid{0, 700}}), 1},
      cmd::DeleteSlide{s3},
      cmd::MoveSlide{s1, 2},
      cmd::SetNotes{s1, "Speaker notes"},
      cmd::SetTitle{"A new title"},
      cmd::SetLanguage{"fr"},
      cmd::RestoreLanguage{"en-GB", false},
      cmd::SetSlotValue{s2, "title", core::SlotValue("Bonjour")},
      cmd::SetOverride{s2, core::new_prop_override("title", "opacity", json::Value(0.5))},
      cmd::SetOverrides{s2, {core::DeleteOverride{"band"}, core::new_prop_override("title", "locked", json::Value(true))}},
      cmd::ClearOverrides{s2, core::ElementId{command_deck().slides[1].elements[0].id}},
      cmd::DetachTemplate{s2},
      cmd::ApplyTemplate{s3, core::TemplateBinding{"standard", "cover", std::nullopt, std::nullopt,
                                                  {{"title", core::SlotValue("T")}}}},
      cmd::RestoreTemplateState{s1, std::nullopt, {text_element(e1, "restored")}},
      cmd::SetTheme{renamed},
      cmd::UpsertThemeRevision{core::ThemeSnapshot{"fresh", "r1", renamed}},
      cmd::RemoveThemeRevision{"default", "r2"},
      cmd::SetActiveTheme{"default", "r2"},
      cmd::Batch{{cmd::InsertElement{s1, std::nullopt, text_element(added, "x")},
                  cmd::Batch{{cmd::MoveElement{s1, added, 1, 1}}}}},
  };
}

void write_file(const std::filesystem::path& path, const ydoc::Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The yjs replay of the differential run; none when node or yjs is missing
// (a failure under CI).
std::optional<std::string> replay_in_yjs(const std::filesystem::path& folder, std::size_t count) {
  if (!std::filesystem::exists(std::string(LUMIVALE_YJS_PACKAGES) + "/node_modules/yjs/package.json")) {
    if (std::getenv("CI") != nullptr) ADD_FAILURE() << "yjs is not installed";
    return std::nullopt;
  }
  std::string command = "node '" + std::string(LUMIVALE_CRDT_NODE) + "/command_interop.mjs' '" +
                        (folder / "state").string() + "'";
  for (std::size_t i = 0; i < count; ++i) command += " '" + (folder / std::to_string(i)).string() + "'";
  command += " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string output;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  if (pclose(pipe) != 0) {
    ADD_FAILURE() << output;
    return std::nullopt;
  }
  return output;
}

TEST(CommandDifferential, EveryVariantReadsBackAsTheModelAppliesIt) {
  const core::Deck start = command_deck();
  SharedDocument seeded = seed_document(start);
  const ydoc::Bytes state = read(seeded).encode_state_as_update_v1();
  ASSERT_EQ(core::deck_to_text(read_document(seeded)), core::deck_to_text(start));

  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("crdt-commands-" + ulid::to_text(ulid::generate()));
  std::filesystem::create_directories(folder);
  write_file(folder / "state", state);
  std::string ours;
  const std::vector<core::Command> commands = every_variant();
  ASSERT_EQ(commands.size(), 29u);
  std::set<std::size_t> variants;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    const core::Command& command = commands[i];
    SCOPED_TRACE(std::string(core::command_op(command)));
    variants.insert(command.index());
    core::Deck expected = start;
    auto inverse = core::apply_command_plain(expected, command);
    ASSERT_TRUE(inverse) << inverse.error().display();

    SharedDocument document;
    ASSERT_TRUE(document.doc().apply_update_v1(state).has_value());
    UpdateLog log(document);
    ASSERT_TRUE(apply_command_to_document_plain(document, command).has_value());
    EXPECT_EQ(core::deck_to_text(read_document(document)), core::deck_to_text(expected));
    ASSERT_EQ(log.updates.size(), 1u);
    EXPECT_EQ(log.origins[0], "local");
    write_file(folder / std::to_string(i), log.updates[0]);
    ours += dump_document(document) + "--\n";
  }
  EXPECT_EQ(variants.size(), 29u);
  if (std::optional<std::string> theirs = replay_in_yjs(folder, commands.size())) {
    EXPECT_EQ(*theirs, ours);
  }
  std::filesystem::remove_all(folder);
}

TEST(CommandDifferential, AMissingTargetWritesNothing) {
  const core::SlideId gone{core::Ulid{0, 999}};
  const core::ElementId absent{core::Ulid{0, 998}};
  const core::Command commands[] = {
      cmd::InsertElement{gone, 0, text_element(absent, "x")},
      cmd::DeleteElement{s1, absent},
      cmd::MoveElement{gone, e1, 1, 1},
      cmd::SetTransform{s1, absent, {}},
      cmd::SetElementKind{s1, absent, core::IconElement{}},
      cmd::SetZIndex{gone, e1, 0},
      cmd::SetGroup{s1, {{e1, core::Ulid{0, 1}}, {absent, core::Ulid{0, 1}}}},
      cmd::SetClip{s1, absent, std::nullopt},
      cmd::SetBackground{gone, core::Background(core::Color{})},
      cmd::SetBackgroundImage{gone, std::nullopt},
      cmd::DeleteSlide{gone},
      cmd::MoveSlide{gone, 0},
      cmd::SetNotes{gone, "x"},
      cmd::SetSlotValue{s1, "title", core::SlotValue("x")},
      cmd::SetOverride{gone, core::DeleteOverride{"x"}},
      cmd::SetOverrides{s1, {}},
      cmd::ClearOverrides{s2, absent},
      cmd::DetachTemplate{s1},
      cmd::ApplyTemplate{gone, core::TemplateBinding{"standard", "cover"}},
      cmd::RestoreTemplateState{gone, std::nullopt, {}},
      cmd::RemoveThemeRevision{"nope", "r0"},
      cmd::SetActiveTheme{"nope", "r0"},
      cmd::Batch{},
  };
  SharedDocument document = seed_document(command_deck());
  // Seeding writes the order keys of touched slides once; after that a
  // missing target leaves no trace.
  for (const core::Slide& slide : command_deck().slides) {
    ASSERT_TRUE(apply_command_to_document_plain(document, cmd::SetZIndex{slide.id, e1, 0}).has_value());
  }
  for (const core::Command& command : commands) {
    SCOPED_TRACE(std::string(core::command_op(command)));
    const ydoc::StateVector before = read(document).state_vector();
    UpdateLog log(document);
    ASSERT_TRUE(apply_command_to_document_plain(document, command).has_value());
    EXPECT_EQ(log.updates.size(), 0u);
    EXPECT_EQ(read(document).state_vector(), before);
  }
}

TEST(CommandTransactions, OneUpdatePerCommandAndRootsWithoutOrigin) {
  SharedDocument empty;
  {
    UpdateLog log(empty);
    ASSERT_TRUE(apply_command_to_document_plain(empty, cmd::Batch{}).has_value());
    EXPECT_TRUE(log.updates.empty());  // roots come without any update; the batch writes nothing
  }
  {
    ydoc::ReadTxn txn = read(empty);
    for (std::string_view root : {"meta", "theme", "theme_revisions", "order", "slides"}) {
      EXPECT_TRUE(txn.has_root(root)) << root;
    }
    EXPECT_FALSE(txn.has_root("templates"));
  }

  SharedDocument document = seed_document(command_deck());
  UpdateLog log(document);
  const core::ElementId added{core::Ulid{0, 501}};
  ASSERT_TRUE(apply_command_to_document_plain(
                  document, cmd::Batch{{cmd::SetTitle{"One"},
                                        cmd::Batch{{cmd::InsertElement{s1, 0, text_element(added, "a")},
                                                    cmd::SetZIndex{s1, added, 3}}},
                                        cmd::SetNotes{s3, "n"}}})
                  .has_value());
  EXPECT_EQ(log.origins, std::vector<std::string>{"local"});
  const core::Deck deck = read_document(document);
  EXPECT_EQ(deck.title, "One");
  EXPECT_EQ(deck.slides[0].elements[3].id, added);
}

TEST(CommandRefusal, NumbersThatAreNotFiniteWriteNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  core::Element wide = text_element(core::ElementId{core::Ulid{0, 502}}, "x");
  wide.transform.w = inf;
  core::Element faint = text_element(core::ElementId{core::Ulid{0, 503}}, "x");
  faint.opacity = std::numeric_limits<float>::quiet_NaN();
  core::Element huge = text_element(core::ElementId{core::Ulid{0, 504}}, "x");
  huge.kind.as<core::TextElement>()->font_size = std::numeric_limits<float>::infinity();
  core::Slide slide = new_slide(core::SlideId{core::Ulid{0, 701}});
  slide.size.w = nan;
  core::Theme theme = command_deck().theme;
  theme.name = "nan";
  core::Element chart = chart_element(core::ElementId{core::Ulid{0, 505}}, "");
  chart.kind.as<core::ChartElement>()->series[0].values = {1.0, -inf};
  const std::pair<core::Command, std::string> cases[] = {
      {cmd::InsertElement{s1, 0, wide}, "insert_element element"},
      {cmd::InsertElement{s1, 0, faint}, "insert_element element"},
      {cmd::SetElementKind{s1, e1, huge.kind}, "set_element_kind kind"},
      {cmd::MoveElement{s1, e1, nan, 0}, "move_element dx"},
      {cmd::SetTransform{s1, e1, {0, inf, 1, 1, 0}}, "set_transform transform"},
      {cmd::InsertSlide{slide, 0}, "insert_slide slide"},
      {cmd::RestoreTemplateState{s1, std::nullopt, {chart}}, "restore_template_state elements"},
      {cmd::Batch{{cmd::SetTitle{"ok"}, cmd::Batch{{cmd::MoveElement{s1, e1, 0, -inf}}}}}, "move_element dy"},
  };
  SharedDocument document = seed_document(command_deck());
  for (const auto& [command, place] : cases) {
    SCOPED_TRACE(place);
    const ydoc::StateVector before = read(document).state_vector();
    auto applied = apply_command_to_document_plain(document, command);
    ASSERT_FALSE(applied.has_value());
    EXPECT_EQ(applied.error().display(), "command holds a number that is not finite: " + place);
    EXPECT_EQ(read(document).state_vector(), before);
  }
  EXPECT_EQ(find_non_finite_number(cmd::SetTheme{theme}), std::nullopt);
}

}  // namespace
}  // namespace lumivale::crdt
