// Patches: reading them leniently, applying them all or nothing to a copy,
// computing them from two decks, and the protected-block hand-off.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "lumivale/core/commands/json/patch_json_calls.hpp"

#include "command_fixture.hpp"
#include "command_printers.hpp"

namespace lumivale::core {
namespace {

using namespace command_fixture;

std::vector<Command> commands_of(const Patch& patch) {
  std::vector<Command> out;
  for (const CommandEntry& entry : patch.commands) {
    EXPECT_TRUE(entry.command());
    if (entry.command()) out.push_back(*entry.command());
  }
  return out;
}

Slide plain_slide(std::uint64_t id) {
  Slide slide = new_slide(1920, 1080);
  slide.id = SlideId{Ulid{0, id}};
  return slide;
}

Element plain_element(std::uint64_t id, std::optional<std::string> template_key = std::nullopt) {
  Element element;
  element.id = ElementId{Ulid{0, id}};
  element.transform = {double(id), 0, 100, 100, 0};
  element.template_key = std::move(template_key);
  element.kind = IconElement{"star", Color{}, 2.0};
  return element;
}

SlideId id_of(std::uint64_t id) { return SlideId{Ulid{0, id}}; }

// ---- Reading ------------------------------------------------------------------

TEST(PatchForms, reading) {
  struct Case {
    std::string_view input;
    std::string_view expected;  // the patch written back, or the error
  };
  const Case cases[] = {
      {R"({"commands":[]})", R"({"version":1,"commands":[]})"},
      {R"({"version":2,"commands":[]})", R"({"version":2,"commands":[]})"},
      {R"([1,[{"op":"set_title","title":"A"}]])", R"({"version":1,"commands":[{"op":"set_title","title":"A"}]})"},
      {R"({"commands":[],"note":{"x":[1]}})", R"({"version":1,"commands":[]})"},
      {R"({"version":null,"commands":[]})", "error: invalid type: null, expected u32 at line 1 column 15"},
      {R"({"version":1})", "error: missing field `commands` at line 1 column 13"},
      {R"({"version":-1,"commands":[]})", "error: invalid value: integer `-1`, expected u32 at line 1 column 13"},
      {R"({"version":4294967296,"commands":[]})",
       "error: invalid value: integer `4294967296`, expected u32 at line 1 column 21"},
      {R"({"commands":[],"commands":[]})", "error: duplicate field `commands` at line 1 column 25"},
      {R"({"commands":5})", "error: invalid type: integer `5`, expected a sequence at line 1 column 13"},
      {R"("patch")", "error: invalid type: string \"patch\", expected struct Patch at line 1 column 7"},
      {R"([1])", "error: invalid length 1, expected struct Patch with 2 elements at line 1 column 3"},
      // Entries that are no commands are kept as they were read.
      {R"({"commands":[{"op":"set_title","title":"A"},{"op":"frobnicate","n":1.50},{"op":"set_title"},7,null,["delete_slide"]]})",
       R"({"version":1,"commands":[{"op":"set_title","title":"A"},{"n":1.5,"op":"frobnicate"},{"op":"set_title"},7,null,["delete_slide"]]})"},
      // A broken text is still an error of the patch as a whole.
      {R"({"commands":[{"op":"set_title","title":"A"])", "error: expected `,` or `}` at line 1 column 43"},
  };
  for (const Case& c : cases) {
    auto patch = patch_from_text(c.input);
    EXPECT_EQ(patch ? patch_to_text(*patch) : "error: " + patch.error().display(), c.expected) << c.input;
  }

  auto patch =
      patch_from_text(R"({"commands":[{"op":"set_title","title":"A"},{"op":"nope"},{"op":"set_title","title":"B"}]})");
  ASSERT_TRUE(patch);
  ASSERT_EQ(patch->commands.size(), 3u);
  EXPECT_EQ(patch->commands[0], CommandEntry(Command(cmd::SetTitle{"A"})));
  ASSERT_TRUE(patch->commands[1].unknown());
  EXPECT_EQ(*patch->commands[1].unknown(), *json::parse(R"({"op":"nope"})"));
}

// ---- Applying -------------------------------------------------------------------

TEST(PatchApply, refusals_name_the_version_the_entry_or_the_command) {
  const Deck deck = fixture_deck();
  const Deck original = deck;
  struct Case {
    std::string_view patch;
    std::string expected;
  };
  const Case cases[] = {
      {R"({"version":2,"commands":[]})", "unsupported patch version: 2"},
      {R"({"version":0,"commands":[{"op":"nope"}]})", "unsupported patch version: 0"},
      {R"({"commands":[{"op":"set_title","title":"A"},{"op":"set_titles","title":"B"},{"op":"set_title","title":"C"}]})",
       "unknown patch operation at index 1"},
      {R"({"commands":[{"op":"set_title"}]})", "unknown patch operation at index 0"},
      // Every entry is checked first, whatever stands before the unknown one.
      {R"({"commands":[{"op":"delete_slide","slide":"01J0000000000000000000000X"},{"op":"set_title","title":7}]})",
       "unknown patch operation at index 1"},
      {R"({"commands":[{"op":"set_title","title":"A"},{"op":"delete_slide","slide":"01J0000000000000000000000X"}]})",
       "slide not found: " + debug(SlideId{ulid_of("01J0000000000000000000000X")})},
      {R"({"commands":[{"op":"delete_slide","slide":"01J000000000000000000000S1"},{"op":"set_notes","slide":"01J000000000000000000000S1","notes":"x"}]})",
       "slide not found: " + debug(s1)},
      {R"({"commands":[{"op":"set_theme","theme":{"id":"t","name":"T","colors":{"background":{"r":0,"g":0,"b":0,"a":255},"surface":{"r":0,"g":0,"b":0,"a":255},"text":{"r":0,"g":0,"b":0,"a":255},"accent":{"r":0,"g":0,"b":0,"a":255}},"fonts":{"display":" ","body":"B","mono":"C"}}}]})",
       "invalid theme: font of role \"display\" is empty"},
  };
  for (const Case& c : cases) {
    auto patch = patch_from_text(c.patch);
    ASSERT_TRUE(patch) << patch.error().display();
    auto applied = apply_patch_to_deck(*patch, deck);
    ASSERT_FALSE(applied) << c.patch;
    EXPECT_EQ(applied.error().display(), c.expected);
    EXPECT_EQ(deck, original);
  }
  auto unknown = apply_patch_to_deck(*patch_from_text(R"({"commands":[7]})"), deck);
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error(), PatchError(patch_error::UnknownOperation{0}));
  EXPECT_EQ(unknown.error().debug(), "UnknownOperation(0)");
}

TEST(PatchApply, applies_to_a_copy_and_reports_the_commands) {
  const Deck deck = fixture_deck();
  const Deck original = deck;
  std::vector<Command> commands = {cmd::SetTitle{"New"}, cmd::MoveSlide{s3, 0}, cmd::DeleteElement{s1, e1}};
  Patch patch = patch_from_commands(commands);
  EXPECT_EQ(patch.version, 1u);
  auto applied = apply_patch_to_deck(patch, deck);
  ASSERT_TRUE(applied) << applied.error().display();
  EXPECT_EQ(deck, original);
  EXPECT_EQ(applied->commands, commands);
  EXPECT_EQ(applied->deck.title, "New");
  EXPECT_EQ(applied->deck.slides[0].id, s3);

  Patch none = diff_decks(deck, deck);
  EXPECT_EQ(none.version, 1u);
  EXPECT_TRUE(none.commands.empty());
  auto unchanged = apply_patch_to_deck(none, deck);
  ASSERT_TRUE(unchanged);
  EXPECT_EQ(unchanged->deck, deck);
}

// A stand-in for the protection subsystem's check.
struct RecordingCheck final : ProtectedBlockCheck<std::vector<std::string>, std::string> {
  bool refuse = false;
  std::string seen_title;
  std::expected<std::vector<std::string>, std::string> check_protected_blocks(const Deck& source,
                                                                              const AppliedPatch& applied) override {
    seen_title = source.title + " -> " + applied.deck.title;
    if (refuse) return std::unexpected("protected block changed");
    return std::vector<std::string>{"block kept"};
  }
  std::string patch_failed(std::string message) override { return "patch failed: " + message; }
};

TEST(PatchApply, protected_check_sees_the_source_and_the_result) {
  const Deck deck = fixture_deck();
  NoElementHook hook;
  RecordingCheck check;
  auto accepted = apply_patch_protected(patch_from_commands({cmd::SetTitle{"T"}}), deck, check, hook);
  ASSERT_TRUE(accepted);
  EXPECT_EQ(check.seen_title, "Quarterly review -> T");
  EXPECT_EQ(accepted->findings, std::vector<std::string>{"block kept"});
  EXPECT_EQ(accepted->applied.deck.title, "T");

  check.refuse = true;
  auto refused = apply_patch_protected(patch_from_commands({cmd::SetTitle{"T"}}), deck, check, hook);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "protected block changed");

  check.seen_title.clear();
  auto failed = apply_patch_protected(Patch{2, {}}, deck, check, hook);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "patch failed: unsupported patch version: 2");
  EXPECT_TRUE(check.seen_title.empty());
}

// ---- Computing ----------------------------------------------------------------------

TEST(PatchDiff, slide_order_insertions_and_deletions) {
  Deck base = fixture_deck();
  auto deck_of = [&](std::initializer_list<std::uint64_t> ids) {
    Deck deck = base;
    deck.slides.clear();
    for (std::uint64_t id : ids) deck.slides.push_back(plain_slide(id));
    return deck;
  };
  const std::uint64_t A = 1, B = 2, C = 3, X = 9;
  struct Case {
    Deck from, to;
    std::vector<Command> expected;
  };
  const Case cases[] = {
      {deck_of({A, B, C}), deck_of({C, A, B}), {cmd::MoveSlide{id_of(C), 0}}},
      {deck_of({A, B, C}), deck_of({B, C, A}), {cmd::MoveSlide{id_of(B), 0}, cmd::MoveSlide{id_of(C), 1}}},
      {deck_of({A, B}), deck_of({B, X}), {cmd::DeleteSlide{id_of(A)}, cmd::InsertSlide{plain_slide(X), 1}}},
      {deck_of({A, B, C}),
       deck_of({}),
       {cmd::DeleteSlide{id_of(A)}, cmd::DeleteSlide{id_of(B)}, cmd::DeleteSlide{id_of(C)}}},
      {deck_of({}), deck_of({X, A}), {cmd::InsertSlide{plain_slide(X), 0}, cmd::InsertSlide{plain_slide(A), 1}}},
  };
  for (const Case& c : cases) {
    Patch patch = diff_decks(c.from, c.to);
    EXPECT_EQ(commands_of(patch), c.expected) << patch_to_text(patch);
    auto applied = apply_patch_to_deck(patch, c.from);
    ASSERT_TRUE(applied);
    EXPECT_EQ(applied->deck, c.to);
  }
}

TEST(PatchDiff, what_is_and_is_not_expressed) {
  const Deck from = fixture_deck();
  auto diff_after = [&](auto edit) {
    Deck to = from;
    edit(to);
    return commands_of(diff_decks(from, to));
  };
  Slide& (*slide)(Deck&, std::size_t) = [](Deck& deck, std::size_t i) -> Slide& { return deck.slides[i]; };

  // Not expressed: element opacity, lock, group, clip, bleed and order; the
  // language, sizes and theme revisions; edits inside a bound slide.
  EXPECT_TRUE(diff_after([&](Deck& d) { slide(d, 0).elements[0].opacity = 0.5f; }).empty());
  EXPECT_TRUE(diff_after([&](Deck& d) { std::swap(slide(d, 0).elements[0], slide(d, 0).elements[1]); }).empty());
  EXPECT_TRUE(diff_after([&](Deck& d) { slide(d, 0).elements[1].clip.reset(); }).empty());
  EXPECT_TRUE(diff_after([&](Deck& d) {
                d.language = "de";
                d.theme_revisions.clear();
                d.size = {10, 10};
              }).empty());
  EXPECT_TRUE(diff_after([&](Deck& d) { slide(d, 1).elements[0].transform.x = 1; }).empty());
  // An element with a template key is left to the template.
  EXPECT_TRUE(diff_after([&](Deck& d) { slide(d, 0).elements[2].transform.x = 1; }).empty());
  EXPECT_TRUE(diff_after([&](Deck& d) { slide(d, 0).elements.pop_back(); }).empty());

  // A new element above a template element counts it in its index.
  EXPECT_EQ(diff_after([&](Deck& d) { slide(d, 0).elements.push_back(plain_element(50)); }),
            (std::vector<Command>{cmd::InsertElement{s1, 3, plain_element(50)}}));
  // The other edits of an unbound slide, in their order.
  Element changed_kind = from.slides[0].elements[0];
  changed_kind.kind = IconElement{"heart", Color{}, 2.0};
  changed_kind.transform.y = 7;
  EXPECT_EQ(diff_after([&](Deck& d) {
              slide(d, 0).elements[0] = changed_kind;
              slide(d, 0).elements.erase(slide(d, 0).elements.begin() + 1);
              slide(d, 0).background_image->opacity = 0.25f;
              slide(d, 0).notes.reset();
              slide(d, 0).background = Background(Color{1, 1, 1, 255});
              d.title = "T";
            }),
            (std::vector<Command>{
                cmd::SetTitle{"T"},
                cmd::SetBackground{s1, Background(Color{1, 1, 1, 255})},
                cmd::SetBackgroundImage{s1, BackgroundImage{"assets/paper.png", ImageFit::Cover, 0.25f, std::nullopt}},
                cmd::SetNotes{s1, std::nullopt},
                cmd::DeleteElement{s1, from.slides[0].elements[1].id},
                cmd::SetTransform{s1, e1, changed_kind.transform},
                cmd::SetElementKind{s1, e1, changed_kind.kind},
            }));

  // A bound slide: slot values in key order (a removed one has no value), then overrides.
  auto bound = [](Deck& d) -> TemplateBinding& { return *d.slides[1].template_binding->binding(); };
  EXPECT_EQ(diff_after([&](Deck& d) {
              bound(d).slots.erase("title");
              bound(d).slots["body"] = SlotValue(std::vector<std::string>{"a", "b"});
              bound(d).overrides.push_back(DeleteOverride{"title"});
              bound(d).theme_id = "other";
              bound(d).chart_labels.theme_palette = true;
            }),
            (std::vector<Command>{
                cmd::SetSlotValue{s2, "body", SlotValue(std::vector<std::string>{"a", "b"})},
                cmd::SetSlotValue{s2, "title", std::nullopt},
                cmd::SetOverrides{s2, {DeleteOverride{"title"}}},
            }));
  // Another template, or a binding gained or lost: nothing for that slide.
  EXPECT_TRUE(diff_after([&](Deck& d) {
                bound(d).id = "agenda";
                bound(d).slots.clear();
              }).empty());
  EXPECT_TRUE(diff_after([&](Deck& d) { d.slides[1].template_binding.reset(); }).empty());
  EXPECT_TRUE(diff_after([&](Deck& d) { d.slides[1].template_binding = SlideTemplate(json::Value("raw")); }).empty());

  // Any change of the theme: one set_theme with the whole new theme.
  Theme recoloured = from.theme;
  recoloured.colors.accent = Color{200, 0, 0, 255};
  EXPECT_EQ(diff_after([&](Deck& d) { d.theme = recoloured; }), (std::vector<Command>{cmd::SetTheme{recoloured}}));
}

}  // namespace
}  // namespace lumivale::core
