// Applying commands to a deck: every command and its inverse, refusals that
// leave the deck as it was, and batches that are all or nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "lumivale/core/commands/command.hpp"
#include "lumivale/core/model/json/deck_json_calls.hpp"

#include "command_fixture.hpp"
#include "command_printers.hpp"

namespace lumivale::core {
namespace {

using namespace command_fixture;

const Ulid g1 = ulid_of("01J000000000000000000000G1");
const Ulid g2 = ulid_of("01J000000000000000000000G2");
// Identifiers no slide or element of the fixture has, with short diagnostic forms.
const SlideId unknown_slide{Ulid{0, 42}};
const ElementId unknown_element{Ulid{0, 42}};

std::string value_form(const Deck& deck) { return json::print(deck_to_value(deck)); }

Element new_element(std::uint64_t id) {
  Element element;
  element.id = ElementId{Ulid{0, id}};
  element.transform = {10, 20, 300, 40, 0};
  element.kind = IconElement{"star", Color{1, 2, 3, 255}, 2.0};
  return element;
}

Slide new_slide_with(std::uint64_t id) {
  Slide slide = new_slide(1920, 1080);
  slide.id = SlideId{Ulid{0, id}};
  slide.notes = "new";
  slide.elements.push_back(new_element(id + 1));
  return slide;
}

std::vector<ElementId> element_ids(const Deck& deck, const SlideId& slide) {
  std::vector<ElementId> ids;
  for (const Slide& s : deck.slides) {
    if (s.id == slide) {
      for (const Element& e : s.elements) ids.push_back(e.id);
    }
  }
  return ids;
}

std::vector<SlideId> slide_ids(const Deck& deck) {
  std::vector<SlideId> ids;
  for (const Slide& s : deck.slides) ids.push_back(s.id);
  return ids;
}

const Element& element_of(const Deck& deck, const SlideId& slide, const ElementId& element) {
  for (const Slide& s : deck.slides) {
    if (s.id != slide) continue;
    for (const Element& e : s.elements) {
      if (e.id == element) return e;
    }
  }
  static const Element none;
  ADD_FAILURE() << "no element " << debug(element);
  return none;
}

TEST(CommandApply, every_command_then_its_inverse_gives_back_the_deck) {
  const Deck original = fixture_deck();
  ASSERT_EQ(original.slides.size(), 3u);
  const std::string before = value_form(original);

  BackgroundImage image{"assets/dots.png", ImageFit::Contain, 0.25f, Color{0, 0, 0, 64}};
  PathData clip{{MoveTo{0, 0}, LineTo{1, 0}, LineTo{0, 1}, Close{}}};
  Element inserted = new_element(100);
  struct Case {
    std::string_view name;
    Command command;
  };
  const Case cases[] = {
      {"insert_element at 1", cmd::InsertElement{s1, 1, inserted}},
      {"insert_element at the end", cmd::InsertElement{s3, std::nullopt, inserted}},
      {"delete_element in the middle", cmd::DeleteElement{s1, e2}},
      {"move_element", cmd::MoveElement{s1, e1, 10, -5}},
      {"move_element of a locked element", cmd::MoveElement{s1, e3, -0.1, 0.3}},
      {"set_transform", cmd::SetTransform{s1, e2, Transform{1, 2, 3, 4, 90}}},
      {"set_element_kind", cmd::SetElementKind{s1, e1, ElementKind(IconElement{"heart", Color{}, 1.0})}},
      {"set_z_index to the front", cmd::SetZIndex{s1, e1, 99}},
      {"set_z_index to the back", cmd::SetZIndex{s1, e3, 0}},
      {"set_group", cmd::SetGroup{s1, {{e1, g2}, {e3, g2}}}},
      {"set_group naming one element twice", cmd::SetGroup{s1, {{e1, std::nullopt}, {e1, g2}}}},
      {"set_group naming two elements twice",
       cmd::SetGroup{s1, {{e2, g2}, {e1, std::nullopt}, {e2, std::nullopt}, {e1, g1}}}},
      {"set_clip", cmd::SetClip{s1, e1, clip}},
      {"set_clip removing", cmd::SetClip{s1, e2, std::nullopt}},
      {"set_background", cmd::SetBackground{s3, Background(Color{9, 9, 9, 255})}},
      {"set_background_image removing", cmd::SetBackgroundImage{s1, std::nullopt}},
      {"set_background_image", cmd::SetBackgroundImage{s3, image}},
      {"insert_slide at 1", cmd::InsertSlide{new_slide_with(200), 1}},
      {"insert_slide past the end", cmd::InsertSlide{new_slide_with(200), 99}},
      {"delete_slide first", cmd::DeleteSlide{s1}},
      {"delete_slide last", cmd::DeleteSlide{s3}},
      {"move_slide to the start", cmd::MoveSlide{s3, 0}},
      {"move_slide past the end", cmd::MoveSlide{s1, 99}},
      {"set_notes removing", cmd::SetNotes{s1, std::nullopt}},
      {"set_notes", cmd::SetNotes{s3, "Close on the outlook."}},
      {"set_title", cmd::SetTitle{"Annual review"}},
      {"batch",
       cmd::Batch{{cmd::SetTitle{"A"}, cmd::DeleteElement{s1, e1}, cmd::MoveSlide{s3, 0},
                   cmd::Batch{{cmd::SetNotes{s2, "n"}, cmd::InsertElement{s3, 0, inserted}}}, cmd::SetTitle{"B"}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Deck deck = original;
    auto inverse = apply_command_plain(deck, c.command);
    ASSERT_TRUE(inverse) << inverse.error().display();
    const std::string changed = value_form(deck);
    EXPECT_NE(changed, before);
    auto redo = apply_command_plain(deck, *inverse);
    ASSERT_TRUE(redo) << redo.error().display();
    EXPECT_EQ(value_form(deck), before);
    EXPECT_EQ(deck, original);
    // The inverse of the inverse does the change again.
    ASSERT_TRUE(apply_command_plain(deck, *redo));
    EXPECT_EQ(value_form(deck), changed);
  }
}

TEST(CommandApply, element_positions) {
  const Deck original = fixture_deck();
  const ElementId added{Ulid{0, 100}};
  struct Case {
    std::optional<std::uint64_t> index;
    std::vector<ElementId> expected;
  };
  const Case cases[] = {
      {0, {added, e1, e2, e3}},  // the back of the slide
      {1, {e1, added, e2, e3}},
      {3, {e1, e2, e3, added}},  // the count itself: the front
      {4, {e1, e2, e3, added}},
      {std::numeric_limits<std::uint64_t>::max(), {e1, e2, e3, added}},
      {std::nullopt, {e1, e2, e3, added}},
  };
  for (const Case& c : cases) {
    Deck deck = original;
    auto inverse = apply_command_plain(deck, cmd::InsertElement{s1, c.index, new_element(100)});
    ASSERT_TRUE(inverse);
    EXPECT_EQ(element_ids(deck, s1), c.expected) << (c.index ? *c.index : 0);
    EXPECT_EQ(*inverse, Command(cmd::DeleteElement{s1, added}));
  }

  Deck deck = original;
  auto undo_delete = apply_command_plain(deck, cmd::DeleteElement{s1, e2});
  ASSERT_TRUE(undo_delete);
  EXPECT_EQ(*undo_delete, Command(cmd::InsertElement{s1, 1, original.slides[0].elements[1]}));

  deck = original;
  auto undo_z = apply_command_plain(deck, cmd::SetZIndex{s1, e1, 99});
  ASSERT_TRUE(undo_z);
  EXPECT_EQ(element_ids(deck, s1), (std::vector<ElementId>{e2, e3, e1}));
  EXPECT_EQ(*undo_z, Command(cmd::SetZIndex{s1, e1, 0}));
  deck = original;
  ASSERT_TRUE(apply_command_plain(deck, cmd::SetZIndex{s1, e3, 1}));
  EXPECT_EQ(element_ids(deck, s1), (std::vector<ElementId>{e1, e3, e2}));
}

TEST(CommandApply, slide_positions) {
  const Deck original = fixture_deck();
  const SlideId added{Ulid{0, 200}};
  Deck deck = original;
  auto undo_insert = apply_command_plain(deck, cmd::InsertSlide{new_slide_with(200), 0});
  ASSERT_TRUE(undo_insert);
  EXPECT_EQ(slide_ids(deck), (std::vector<SlideId>{added, s1, s2, s3}));
  EXPECT_EQ(*undo_insert, Command(cmd::DeleteSlide{added}));

  deck = original;
  auto undo_delete = apply_command_plain(deck, cmd::DeleteSlide{s2});
  ASSERT_TRUE(undo_delete);
  EXPECT_EQ(*undo_delete, Command(cmd::InsertSlide{original.slides[1], 1}));

  deck = original;
  auto undo_move = apply_command_plain(deck, cmd::MoveSlide{s1, 1});
  ASSERT_TRUE(undo_move);
  EXPECT_EQ(slide_ids(deck), (std::vector<SlideId>{s2, s1, s3}));
  EXPECT_EQ(*undo_move, Command(cmd::MoveSlide{s1, 0}));

  // Deleting every slide is not refused here.
  deck = original;
  for (const SlideId& id : {s1, s2, s3}) ASSERT_TRUE(apply_command_plain(deck, cmd::DeleteSlide{id}));
  EXPECT_TRUE(deck.slides.empty());
}

TEST(CommandApply, inverses_carry_the_old_values) {
  Deck deck = fixture_deck();
  auto undo_move = apply_command_plain(deck, cmd::MoveElement{s1, e1, 10, -5});
  ASSERT_TRUE(undo_move);
  EXPECT_EQ(*undo_move, Command(cmd::MoveElement{s1, e1, -10, 5}));
  EXPECT_EQ(element_of(deck, s1, e1).transform, (Transform{130, 75, 800, 140, 0}));

  auto undo_notes = apply_command_plain(deck, cmd::SetNotes{s1, std::nullopt});
  ASSERT_TRUE(undo_notes);
  EXPECT_EQ(*undo_notes, Command(cmd::SetNotes{s1, "Open with the headline number."}));
  auto undo_image = apply_command_plain(deck, cmd::SetBackgroundImage{s3, std::nullopt});
  ASSERT_TRUE(undo_image);
  EXPECT_EQ(*undo_image, Command(cmd::SetBackgroundImage{s3, std::nullopt}));
  auto undo_title = apply_command_plain(deck, cmd::SetTitle{""});
  ASSERT_TRUE(undo_title);
  EXPECT_EQ(*undo_title, Command(cmd::SetTitle{"Quarterly review"}));
}

// An element named twice ends with its last group; undoing must give it back
// the group it had before the command, not the one between the two assignments.
TEST(CommandApply, set_group_undo_of_an_element_named_twice) {
  Deck deck = fixture_deck();
  const Deck original = deck;
  auto inverse = apply_command_plain(deck, cmd::SetGroup{s1, {{e1, g2}, {e2, std::nullopt}, {e1, std::nullopt}}});
  ASSERT_TRUE(inverse);
  EXPECT_EQ(element_of(deck, s1, e1).group, std::nullopt);
  EXPECT_EQ(element_of(deck, s1, e2).group, std::nullopt);
  // Last assignment undone first.
  EXPECT_EQ(*inverse, Command(cmd::SetGroup{s1, {{e1, g2}, {e2, g1}, {e1, g1}}}));
  ASSERT_TRUE(apply_command_plain(deck, *inverse));
  EXPECT_EQ(element_of(deck, s1, e1).group, g1);
  EXPECT_EQ(deck, original);

  auto empty = apply_command_plain(deck, cmd::SetGroup{s3, {}});
  ASSERT_TRUE(empty);
  EXPECT_EQ(*empty, Command(cmd::SetGroup{s3, {}}));
  EXPECT_EQ(deck, original);
}

// The inverse of an insertion deletes the first item with the id: inserting a
// second item with an id already there would have that undo remove the user's
// own item, so such an insertion is refused.
TEST(CommandApply, duplicate_insertions_are_refused_and_keep_the_existing_item) {
  const Deck original = fixture_deck();
  Deck deck = original;
  Element copy = original.slides[0].elements[1];
  copy.transform.x = 999;
  auto element = apply_command_plain(deck, cmd::InsertElement{s1, 0, copy});
  ASSERT_FALSE(element);
  EXPECT_EQ(element.error(), CommandError(command_error::DuplicateElement{e2}));
  EXPECT_EQ(deck, original);

  Slide slide = original.slides[2];
  slide.notes = "a copy";
  auto inserted_slide = apply_command_plain(deck, cmd::InsertSlide{slide, 0});
  ASSERT_FALSE(inserted_slide);
  EXPECT_EQ(inserted_slide.error(), CommandError(command_error::DuplicateSlide{s3}));
  EXPECT_EQ(deck, original);

  // The same element id on another slide is a different slide's business.
  auto elsewhere = apply_command_plain(deck, cmd::InsertElement{s3, 0, copy});
  ASSERT_TRUE(elsewhere);
  ASSERT_TRUE(apply_command_plain(deck, *elsewhere));
  EXPECT_EQ(deck, original);
}

TEST(CommandApply, refusals_leave_the_deck_byte_identical) {
  const Deck original = fixture_deck();
  const std::string before = deck_to_text(original);
  auto image = [](std::string asset, float opacity) {
    return BackgroundImage{std::move(asset), ImageFit::Cover, opacity, std::nullopt};
  };
  struct Case {
    Command command;
    std::string message;
  };
  const Case cases[] = {
      {cmd::DeleteElement{unknown_slide, e1}, "slide not found: SlideId(Ulid(42))"},
      {cmd::DeleteElement{s1, unknown_element}, "element not found: ElementId(Ulid(42))"},
      {cmd::InsertElement{unknown_slide, 0, new_element(100)}, "slide not found: SlideId(Ulid(42))"},
      {cmd::MoveElement{s2, e1, 1, 1}, "element not found: " + debug(e1)},
      {cmd::SetTransform{s1, unknown_element, {}}, "element not found: ElementId(Ulid(42))"},
      {cmd::SetElementKind{unknown_slide, e1, {}}, "slide not found: SlideId(Ulid(42))"},
      {cmd::SetZIndex{s1, unknown_element, 0}, "element not found: ElementId(Ulid(42))"},
      {cmd::SetClip{s1, unknown_element, std::nullopt}, "element not found: ElementId(Ulid(42))"},
      {cmd::SetGroup{s1, {{e1, g2}, {unknown_element, std::nullopt}}}, "element not found: ElementId(Ulid(42))"},
      {cmd::SetGroup{s3, {{e1, g2}}}, "element not found: " + debug(e1)},
      {cmd::SetGroup{unknown_slide, {}}, "slide not found: SlideId(Ulid(42))"},
      {cmd::SetBackground{unknown_slide, Background(Color{})}, "slide not found: SlideId(Ulid(42))"},
      {cmd::SetBackgroundImage{s1, image("assets/a.png", 1.5f)}, "background image opacity 1.5 is outside 0..1"},
      {cmd::SetBackgroundImage{s1, image("assets/a.png", 2.0f)}, "background image opacity 2 is outside 0..1"},
      {cmd::SetBackgroundImage{s1, image("assets/a.png", -0.25f)}, "background image opacity -0.25 is outside 0..1"},
      {cmd::SetBackgroundImage{s1, image("assets/a.png", 1e20f)},
       "background image opacity 100000000000000000000 is outside 0..1"},
      {cmd::SetBackgroundImage{s1, image("assets/a.png", std::nanf(""))},
       "background image opacity NaN is outside 0..1"},
      {cmd::SetBackgroundImage{s1, image("assets/a.png", 1.0000001f)},
       "background image opacity 1.0000001 is outside 0..1"},
      {cmd::SetBackgroundImage{s1, image("assets/a.png", -1e-7f)},
       "background image opacity -0.0000001 is outside 0..1"},
      {cmd::SetBackgroundImage{s1, image("images/a.png", 0.5f)},
       "background image asset \"images/a.png\" must be a path under assets/"},
      {cmd::SetBackgroundImage{s1, image("assets/../deck.json", 0.5f)},
       "background image asset \"assets/../deck.json\" must be a path under assets/"},
      {cmd::SetBackgroundImage{s1, image("assets/", 0.5f)},
       "background image asset \"assets/\" must be a path under assets/"},
      {cmd::SetBackgroundImage{unknown_slide, image("a.png", 7.0f)},
       "background image asset \"a.png\" must be a path under assets/"},
      {cmd::SetBackgroundImage{unknown_slide, image("assets/a.png", 1.0f)}, "slide not found: SlideId(Ulid(42))"},
      {cmd::DeleteSlide{unknown_slide}, "slide not found: SlideId(Ulid(42))"},
      {cmd::MoveSlide{unknown_slide, 0}, "slide not found: SlideId(Ulid(42))"},
      {cmd::SetNotes{unknown_slide, "x"}, "slide not found: SlideId(Ulid(42))"},
      {cmd::Batch{{cmd::SetTitle{"changed"}, cmd::DeleteSlide{unknown_slide}, cmd::SetNotes{s1, "changed"}}},
       "slide not found: SlideId(Ulid(42))"},
      {cmd::Batch{{cmd::DeleteSlide{s1}, cmd::Batch{{cmd::SetTitle{"x"}, cmd::MoveSlide{s2, 2}}},
                   cmd::Batch{{cmd::SetNotes{s2, "y"}, cmd::DeleteElement{s2, e1}}}}},
       "element not found: " + debug(e1)},
  };
  for (const Case& c : cases) {
    Deck deck = original;
    auto result = apply_command_plain(deck, c.command);
    ASSERT_FALSE(result) << c.message;
    EXPECT_EQ(result.error().display(), c.message);
    EXPECT_EQ(deck_to_text(deck), before) << c.message;
    EXPECT_EQ(deck, original) << c.message;
  }
}

TEST(CommandApply, batch_inverse_undoes_last_first_and_redoes) {
  const Deck original = fixture_deck();
  Deck deck = original;
  const Command batch = cmd::Batch{{cmd::MoveSlide{s3, 0}, cmd::DeleteSlide{s3}, cmd::SetTitle{"T"}}};
  auto inverse = apply_command_plain(deck, batch);
  ASSERT_TRUE(inverse);
  const Deck changed = deck;
  EXPECT_EQ(slide_ids(deck), (std::vector<SlideId>{s1, s2}));
  EXPECT_EQ(*inverse, Command(cmd::Batch{{cmd::SetTitle{"Quarterly review"}, cmd::InsertSlide{original.slides[2], 0},
                                          cmd::MoveSlide{s3, 2}}}));
  auto again = apply_command_plain(deck, *inverse);
  ASSERT_TRUE(again);
  EXPECT_EQ(deck, original);
  // The inverse of the inverse has the batch's effect.
  ASSERT_TRUE(apply_command_plain(deck, *again));
  EXPECT_EQ(deck, changed);

  deck = original;
  auto empty = apply_command_plain(deck, cmd::Batch{});
  ASSERT_TRUE(empty);
  EXPECT_EQ(*empty, Command(cmd::Batch{}));
  EXPECT_EQ(deck, original);
}

TEST(CommandError, display_texts) {
  struct Case {
    CommandError error;
    std::string_view display;
    std::string_view debug;
  };
  const Case cases[] = {
      {command_error::SlideNotFound{SlideId{Ulid{0, 42}}}, "slide not found: SlideId(Ulid(42))",
       "SlideNotFound(slide not found: SlideId(Ulid(42)))"},
      {command_error::ElementNotFound{ElementId{Ulid{1, 0}}},
       "element not found: ElementId(Ulid(18446744073709551616))",
       "ElementNotFound(element not found: ElementId(Ulid(18446744073709551616)))"},
      {command_error::TemplateNotBound{SlideId{Ulid{0, 7}}},
       "slide SlideId(Ulid(7)) has no interpretable template binding",
       "TemplateNotBound(slide SlideId(Ulid(7)) has no interpretable template binding)"},
      {command_error::TemplateNotFound{"standard", "cover"}, "template not found in the deck store: standard/cover",
       "TemplateNotFound(template not found in the deck store: standard/cover)"},
      {command_error::ElementNotBound{ElementId{Ulid{0, 42}}}, "element ElementId(Ulid(42)) is not bound to a template",
       "ElementNotBound(element ElementId(Ulid(42)) is not bound to a template)"},
      {command_error::Regenerate{NoTemplateBinding{}},
       "template regeneration failed: the slide has no interpretable template binding",
       "Regenerate(template regeneration failed: the slide has no interpretable template binding)"},
      {command_error::Regenerate{TemplateError(template_error::OrientationMismatch{"a4", false, true})},
       R"(template regeneration failed: template "a4" is portrait but slide is landscape)",
       R"(Regenerate(template regeneration failed: template "a4" is portrait but slide is landscape))"},
      {command_error::ThemeRevisionNotFound{"<missing>", "<missing>"}, "theme revision not found: <missing>/<missing>",
       "ThemeRevisionNotFound(theme revision not found: <missing>/<missing>)"},
      {command_error::ThemeRevisionInUse{"default", "r1"}, "theme revision is active or referenced: default/r1",
       "ThemeRevisionInUse(theme revision is active or referenced: default/r1)"},
      {command_error::InvalidLanguage{"xx-!"}, "invalid language tag: xx-!",
       "InvalidLanguage(invalid language tag: xx-!)"},
      {command_error::InvalidBackgroundImage{
           {BackgroundImageError::Kind::OpacityOutOfRange, BackgroundImage{"assets/a.png", ImageFit::Cover, 2.0f}}},
       "background image opacity 2 is outside 0..1",
       "InvalidBackgroundImage(background image opacity 2 is outside 0..1)"},
      {command_error::DuplicateSlide{SlideId{Ulid{0, 3}}}, "slide already exists: SlideId(Ulid(3))",
       "DuplicateSlide(slide already exists: SlideId(Ulid(3)))"},
      {command_error::DuplicateElement{ElementId{Ulid{0, 3}}},
       "element already exists on the slide: ElementId(Ulid(3))",
       "DuplicateElement(element already exists on the slide: ElementId(Ulid(3)))"},
      {command_error::InvalidTheme{theme_error::EmptyName{}}, "invalid theme: theme name is empty",
       "InvalidTheme(invalid theme: theme name is empty)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.error.display(), c.display);
    EXPECT_EQ(c.error.debug(), c.debug);
  }
}

}  // namespace
}  // namespace lumivale::core
