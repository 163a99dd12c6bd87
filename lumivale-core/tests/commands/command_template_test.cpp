// The commands that rebuild bound slides, change the deck's language or its
// themes: each applied then inverted gives the deck back, a refused or failed
// command leaves it untouched, and the inverses carry what the user had.
#include <gtest/gtest.h>

#include "lumivale/core/commands/command.hpp"
#include "lumivale/core/templates/template_instantiate.hpp"

#include "command_fixture.hpp"
#include "command_printers.hpp"
#include "templates/template_test_support.hpp"

namespace lumivale::core {
namespace {

using template_testing::item;
using template_testing::template_of;
using template_testing::text_item;

using namespace command_fixture;

const ElementId free_icon{Ulid{0, 77}};
const ElementId free_chart{Ulid{0, 78}};
const std::string active_revision = "01KZ513V000DEFA7THEME00000";

Template cover_template() {
  return template_of(
      R"("title":{"type":"text","required":true},"subtitle":{"type":"text"})",
      text_item("title", "$slots.title", "", "[100,100,1000,200]") + "," +
          text_item("subtitle", "$slots.subtitle", "", "[100,400,1000,100]") + "," +
          item("band", R"({"type":"shape","shape":"rectangle","fill":"$colors.accent"})", "[0,1000,1920,80]"),
      R"({"w":1920,"h":1080})", "cover");
}

// Valid, but portrait: it cannot be laid out on the deck's landscape slides.
Template portrait_template() {
  return template_of("", text_item("note", "Note"), R"({"w":595.28,"h":841.89})", "portrait");
}

Element chart_element(ElementId id, std::string separator) {
  ChartElement chart;
  chart.categories = {"a"};
  chart.series = {Serie{}};
  chart.decimal_separator = std::move(separator);
  Element element;
  element.id = id;
  element.transform = {0, 0, 400, 300, 0};
  element.kind = std::move(chart);
  return element;
}

// The command fixture deck with its templates in the store, a free icon on the
// bound slide s2, a free chart on s1, and s2 already regenerated, so that a
// further regeneration with the same binding changes nothing.
Deck base_deck() {
  Deck deck = fixture_deck();
  template_store_insert(deck.templates, "standard", cover_template());
  template_store_insert(deck.templates, "standard", portrait_template());
  Slide& bound = deck.slides[1];
  Element icon;
  icon.id = free_icon;
  icon.transform = {10, 10, 50, 50, 0};
  icon.kind = IconElement{"star", Color{1, 2, 3, 255}, 2.0};
  bound.elements.push_back(icon);
  auto rebuilt = instantiate_template_without_hook(bound, cover_template(), deck.theme);
  EXPECT_TRUE(rebuilt) << (rebuilt ? "" : rebuilt.error().display());
  if (rebuilt) bound = *rebuilt;
  deck.slides[0].elements.push_back(chart_element(free_chart, ""));
  ThemeSnapshot other{"default", "r2", deck.theme};
  other.style.name = "Other";
  deck.theme_revisions.push_back(other);
  return deck;
}

TemplateBinding& binding_of(Deck& deck, std::size_t slide) { return *deck.slides[slide].template_binding->binding(); }

const Element* element_with_key(const Slide& slide, std::string_view key) {
  for (const Element& e : slide.elements) {
    if (e.template_key && *e.template_key == key) return &e;
  }
  return nullptr;
}

std::string content_of(const Element* element) {
  if (!element) return "<none>";
  const auto* text = element->kind.as<TextElement>();
  return text ? text->content : "<not text>";
}

class CountingHook final : public ElementHook {
 public:
  void on_template_element(std::string_view pack, double, double, Element&) override {
    ++calls;
    last_pack = pack;
  }
  int calls = 0;
  std::string last_pack;
};

TEST(TemplateCommands, applied_then_inverted_give_the_deck_back) {
  Theme renamed = base_deck().theme;
  renamed.name = "Renamed";
  ThemeSnapshot fresh{"fresh", "r1", renamed};
  ThemeSnapshot replaced_active{"default", active_revision, renamed};
  const Command commands[] = {
      cmd::SetSlotValue{s2, "title", SlotValue("Bonjour")},
      cmd::SetSlotValue{s2, "subtitle", SlotValue("New slot")},
      cmd::SetOverride{s2, new_prop_override("title", "opacity", json::Value(0.5))},
      cmd::SetOverride{s2, DeleteOverride{"band"}},
      cmd::SetOverrides{s2, {DeleteOverride{"band"}, new_prop_override("title", "locked", json::Value(true))}},
      cmd::DetachTemplate{s2},
      cmd::ApplyTemplate{s3,
                         TemplateBinding{"standard", "cover", std::nullopt, std::nullopt, {{"title", SlotValue("T")}}}},
      cmd::ApplyTemplate{s2, TemplateBinding{"standard", "cover", "default", "r2", {{"title", SlotValue("Other")}}}},
      cmd::RestoreTemplateState{s1, std::nullopt, {}},
      cmd::SetLanguage{"fr-CA"},
      cmd::SetLanguage{"de"},
      cmd::RestoreLanguage{"en-GB", true},
      cmd::SetTheme{renamed},
      cmd::UpsertThemeRevision{fresh},
      cmd::UpsertThemeRevision{replaced_active},
      cmd::RemoveThemeRevision{"default", "r2"},
      cmd::SetActiveTheme{"default", "r2"},
  };
  for (const Command& command : commands) {
    SCOPED_TRACE(std::string(command_op(command)));
    const Deck original = base_deck();
    Deck deck = original;
    auto inverse = apply_command_plain(deck, command);
    ASSERT_TRUE(inverse) << inverse.error().display();
    EXPECT_NE(deck, original);
    auto again = apply_command_plain(deck, *inverse);
    ASSERT_TRUE(again) << again.error().display();
    EXPECT_EQ(deck, original);
  }
}

TEST(TemplateCommands, refused_or_failed_commands_leave_the_deck_untouched) {
  Deck unbound_missing = base_deck();
  unbound_missing.slides[2].template_binding = SlideTemplate(TemplateBinding{"standard", "gone"});
  Deck portrait_bound = base_deck();
  portrait_bound.slides[2].template_binding =
      SlideTemplate(TemplateBinding{"standard", "portrait", "default", active_revision});
  Deck portrait_labels = portrait_bound;
  binding_of(portrait_labels, 2).chart_labels.decimal_separator = ".";
  Deck no_active = base_deck();
  no_active.active_theme_id.reset();
  no_active.active_theme_revision_id.reset();
  Deck no_active_revision = base_deck();
  no_active_revision.active_theme_revision_id.reset();
  Deck raw_bound = base_deck();
  raw_bound.slides[2].template_binding = SlideTemplate(json::Value("legacy"));
  Theme nameless = base_deck().theme;
  nameless.name = "  ";
  const std::string mismatch = "template regeneration failed: template \"portrait\" is portrait but slide is landscape";

  struct Case {
    const char* name;
    Deck deck;
    Command command;
    std::string display;
  };
  const Case cases[] = {
      {"slot on a free slide", base_deck(), cmd::SetSlotValue{s1, "x", SlotValue("y")},
       "slide " + debug(s1) + " has no interpretable template binding"},
      {"slot on a missing template", unbound_missing, cmd::SetSlotValue{s3, "unknown", std::nullopt},
       "template not found in the deck store: standard/gone"},
      {"slot on an unknown slide", base_deck(), cmd::SetSlotValue{SlideId{Ulid{0, 42}}, "x", std::nullopt},
       "slide not found: SlideId(Ulid(42))"},
      {"slot regeneration fails", portrait_bound, cmd::SetSlotValue{s3, "x", SlotValue("y")}, mismatch},
      {"override regeneration fails", portrait_bound, cmd::SetOverride{s3, DeleteOverride{"note"}}, mismatch},
      {"clear on a free element", base_deck(), cmd::ClearOverrides{s2, free_icon},
       "element " + debug(free_icon) + " is not bound to a template"},
      {"clear on an unknown element", base_deck(), cmd::ClearOverrides{s2, e1}, "element not found: " + debug(e1)},
      {"detach a raw template", raw_bound, cmd::DetachTemplate{s3},
       "slide " + debug(s3) + " has no interpretable template binding"},
      {"apply a missing template to a missing slide", base_deck(),
       cmd::ApplyTemplate{SlideId{Ulid{0, 42}}, TemplateBinding{"standard", "gone"}},
       "template not found in the deck store: standard/gone"},
      {"apply without an active revision", no_active, cmd::ApplyTemplate{s3, TemplateBinding{"standard", "cover"}},
       "theme revision not found: <missing>/<missing>"},
      {"apply with half a theme reference", base_deck(),
       cmd::ApplyTemplate{s3, TemplateBinding{"standard", "cover", "default", std::nullopt}},
       "theme revision not found: default/<missing>"},
      {"apply fails to regenerate", base_deck(), cmd::ApplyTemplate{s3, TemplateBinding{"standard", "portrait"}},
       mismatch},
      {"restore duplicate elements", base_deck(),
       cmd::RestoreTemplateState{s1, std::nullopt, {chart_element(free_chart, ""), chart_element(free_chart, ",")}},
       "element already exists on the slide: " + debug(free_chart)},
      {"language not a tag", base_deck(), cmd::SetLanguage{"en--US"}, "invalid language tag: en--US"},
      {"restored language not a tag", base_deck(), cmd::RestoreLanguage{"not a tag", false},
       "invalid language tag: not a tag"},
      {"language change fails to regenerate", portrait_labels, cmd::SetLanguage{"fr"}, mismatch},
      {"theme without an active theme", no_active, cmd::SetTheme{base_deck().theme},
       "theme revision not found: <missing>/<missing>"},
      {"theme without an active revision", no_active_revision, cmd::SetTheme{base_deck().theme},
       "theme revision not found: default/<missing>"},
      {"theme that fails its check", base_deck(), cmd::SetTheme{nameless}, "invalid theme: theme name is empty"},
      {"theme fails to regenerate", portrait_bound, cmd::SetTheme{base_deck().theme}, mismatch},
      {"remove the active revision", base_deck(), cmd::RemoveThemeRevision{"default", active_revision},
       "theme revision is active or referenced: default/" + active_revision},
      {"remove a referenced revision", portrait_bound, cmd::RemoveThemeRevision{"default", active_revision},
       "theme revision is active or referenced: default/" + active_revision},
      {"remove an unknown revision", base_deck(), cmd::RemoveThemeRevision{"default", "nope"},
       "theme revision not found: default/nope"},
      {"activate an unknown revision", base_deck(), cmd::SetActiveTheme{"x", "y"}, "theme revision not found: x/y"},
      {"activate without an active theme", no_active, cmd::SetActiveTheme{"default", "r2"},
       "theme revision not found: <missing>/<missing>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Deck deck = c.deck;
    auto result = apply_command_plain(deck, c.command);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().display(), c.display);
    EXPECT_EQ(deck, c.deck);
    // Inside a batch, after a change that must be rolled back too.
    auto batch = apply_command_plain(deck, cmd::Batch{{cmd::SetTitle{"x"}, c.command}});
    ASSERT_FALSE(batch);
    EXPECT_EQ(deck, c.deck);
  }
}

TEST(TemplateCommands, slot_values_and_overrides_rebuild_the_slide) {
  Deck deck = base_deck();
  CountingHook hook;
  auto inverse = apply_command(deck, cmd::SetSlotValue{s2, "title", SlotValue("Bonjour")}, hook);
  ASSERT_TRUE(inverse);
  EXPECT_EQ(*inverse, Command(cmd::SetSlotValue{s2, "title", SlotValue("Hello")}));
  EXPECT_EQ(content_of(element_with_key(deck.slides[1], "title")), "Bonjour");
  EXPECT_EQ(element_with_key(deck.slides[1], "title")->id, e4);  // the id survives regeneration
  EXPECT_EQ(hook.calls, 2);                                      // title and band; the empty subtitle makes nothing
  EXPECT_EQ(hook.last_pack, "standard");

  // An element that disappears and comes back takes the id derived from the
  // slide and its key.
  ASSERT_TRUE(apply_command_plain(deck, cmd::SetSlotValue{s2, "title", std::nullopt}));
  EXPECT_EQ(element_with_key(deck.slides[1], "title"), nullptr);
  ASSERT_TRUE(apply_command_plain(deck, cmd::SetSlotValue{s2, "title", SlotValue("Back")}));
  EXPECT_EQ(element_with_key(deck.slides[1], "title")->id, template_element_id(s2, "title"));

  // A second override of the same target replaces the first in place.
  ASSERT_TRUE(apply_command_plain(deck, cmd::SetOverride{s2, new_prop_override("title", "opacity", json::Value(0.5))}));
  ASSERT_TRUE(apply_command_plain(deck, cmd::SetOverride{s2, DeleteOverride{"band"}}));
  auto replaced =
      apply_command_plain(deck, cmd::SetOverride{s2, new_prop_override("title", "opacity", json::Value(0.25))});
  ASSERT_TRUE(replaced);
  const std::vector<Override> expected = {new_prop_override("title", "opacity", json::Value(0.25)),
                                          DeleteOverride{"band"}};
  EXPECT_EQ(binding_of(deck, 1).overrides, expected);
  EXPECT_EQ(element_with_key(deck.slides[1], "title")->opacity, 0.25f);
  EXPECT_EQ(element_with_key(deck.slides[1], "band"), nullptr);

  // Clearing drops every override of the element's key, of either kind.
  const ElementId title_id = element_with_key(deck.slides[1], "title")->id;
  ASSERT_TRUE(apply_command_plain(
      deck, cmd::SetOverrides{s2,
                              {new_prop_override("title", "opacity", json::Value(0.25)), DeleteOverride{"band"},
                               new_prop_override("title", "locked", json::Value(true))}}));
  auto clear = apply_command_plain(deck, cmd::ClearOverrides{s2, title_id});
  ASSERT_TRUE(clear);
  EXPECT_EQ(binding_of(deck, 1).overrides, std::vector<Override>{DeleteOverride{"band"}});
  EXPECT_EQ(element_with_key(deck.slides[1], "title")->opacity, 1.0f);
  EXPECT_FALSE(element_with_key(deck.slides[1], "title")->locked);
  binding_of(deck, 1).overrides.clear();
  // With nothing to clear it still rebuilds and returns the unchanged list.
  auto nothing = apply_command_plain(deck, cmd::ClearOverrides{s2, title_id});
  ASSERT_TRUE(nothing);
  EXPECT_EQ(*nothing, Command(cmd::SetOverrides{s2, {}}));
}

TEST(TemplateCommands, detach_and_apply_keep_what_undo_needs) {
  Deck deck = base_deck();
  const Slide bound = deck.slides[1];
  auto detached = apply_command_plain(deck, cmd::DetachTemplate{s2});
  ASSERT_TRUE(detached);
  EXPECT_EQ(*detached, Command(cmd::RestoreTemplateState{s2, bound.template_binding, bound.elements}));
  EXPECT_FALSE(deck.slides[1].template_binding);
  for (const Element& e : deck.slides[1].elements) EXPECT_FALSE(e.template_key);
  EXPECT_EQ(deck.slides[1].elements.size(), bound.elements.size());

  // A binding naming no theme is pinned to the active revision.
  auto applied = apply_command_plain(deck, cmd::ApplyTemplate{s3, TemplateBinding{"standard", "cover"}});
  ASSERT_TRUE(applied);
  EXPECT_EQ(binding_of(deck, 2).theme_id, "default");
  EXPECT_EQ(binding_of(deck, 2).theme_revision_id, active_revision);
  EXPECT_EQ(*applied, Command(cmd::RestoreTemplateState{s3, std::nullopt, {}}));
  EXPECT_NE(element_with_key(deck.slides[2], "band"), nullptr);
}

TEST(TemplateCommands, language_changes_follow_the_decimal_separator) {
  struct Case {
    const char* name;
    std::string from;
    std::string to;
    std::string free_chart_separator;
    std::size_t restored_slides;  // restore_template_state commands after restore_language
    std::string free_chart_after;
  };
  const Case cases[] = {
      {"same family", "en", "de", ",", 0, ","},
      {"French to English", "fr", "en-GB", ",", 1, ""},
      {"English to French", "en", "fr-CA", "", 1, ","},
      {"other separators stay", "fr", "en", ";", 0, ";"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Deck deck = base_deck();
    deck.language = c.from;
    deck.language_local_only = true;
    deck.slides[0].elements.back() = chart_element(free_chart, c.free_chart_separator);
    const Deck original = deck;
    auto inverse = apply_command_plain(deck, cmd::SetLanguage{c.to});
    ASSERT_TRUE(inverse) << inverse.error().display();
    EXPECT_EQ(deck.language, c.to);
    EXPECT_FALSE(deck.language_local_only);
    EXPECT_EQ(deck.slides[0].elements.back().kind.as<ChartElement>()->decimal_separator, c.free_chart_after);
    const cmd::RestoreLanguage plain{c.from, true};
    if (c.restored_slides == 0) {
      EXPECT_EQ(*inverse, Command(plain));
    } else {
      const auto* batch = std::get_if<cmd::Batch>(&*inverse);
      ASSERT_NE(batch, nullptr);
      ASSERT_EQ(batch->commands.size(), c.restored_slides + 1);
      EXPECT_EQ(batch->commands[0], Command(plain));
      EXPECT_EQ(std::get<cmd::RestoreTemplateState>(batch->commands[1]).slide, s1);
    }
    ASSERT_TRUE(apply_command_plain(deck, *inverse));
    EXPECT_EQ(deck, original);
  }

  // Bound chart labels change with the language, and the slide is rebuilt.
  Deck deck = base_deck();
  binding_of(deck, 1).chart_labels.decimal_separator = ".";
  auto inverse = apply_command_plain(deck, cmd::SetLanguage{"fr"});
  ASSERT_TRUE(inverse);
  EXPECT_EQ(binding_of(deck, 1).chart_labels.decimal_separator, ",");
  const auto& batch = std::get<cmd::Batch>(*inverse);
  ASSERT_EQ(batch.commands.size(), 3u);
  EXPECT_EQ(std::get<cmd::RestoreTemplateState>(batch.commands[2]).slide, s2);
}

TEST(TemplateCommands, theme_commands_keep_theme_and_revisions_consistent) {
  Deck deck = base_deck();
  // One bound slide names a template the store lacks: it is skipped, the
  // others are rebuilt with the new theme.
  deck.slides[2].template_binding = SlideTemplate(TemplateBinding{"standard", "gone"});
  Theme recoloured = deck.theme;
  recoloured.colors.accent = Color{9, 8, 7, 255};
  auto inverse = apply_command_plain(deck, cmd::SetTheme{recoloured});
  ASSERT_TRUE(inverse) << inverse.error().display();
  EXPECT_EQ(deck.theme, recoloured);
  EXPECT_EQ(deck.theme_revisions[0].style, recoloured);
  const auto* band = element_with_key(deck.slides[1], "band")->kind.as<ShapeElement>();
  ASSERT_NE(band, nullptr);
  EXPECT_EQ(band->fill, (Color{9, 8, 7, 255}));

  // Undoing a removal appends the revision at the end.
  deck = base_deck();
  ThemeSnapshot extra{"extra", "r1", deck.theme};
  deck.theme_revisions.insert(deck.theme_revisions.begin() + 1, extra);
  auto removed = apply_command_plain(deck, cmd::RemoveThemeRevision{"extra", "r1"});
  ASSERT_TRUE(removed);
  EXPECT_EQ(*removed, Command(cmd::UpsertThemeRevision{extra}));
  ASSERT_TRUE(apply_command_plain(deck, *removed));
  EXPECT_EQ(deck.theme_revisions.back(), extra);

  // A new pair of ids is removed by the inverse; the active pair also
  // replaces the deck's theme.
  deck = base_deck();
  auto added = apply_command_plain(deck, cmd::UpsertThemeRevision{ThemeSnapshot{"n", "1", recoloured}});
  ASSERT_TRUE(added);
  EXPECT_EQ(*added, Command(cmd::RemoveThemeRevision{"n", "1"}));
  EXPECT_NE(deck.theme, recoloured);
  ASSERT_TRUE(
      apply_command_plain(deck, cmd::UpsertThemeRevision{ThemeSnapshot{"default", active_revision, recoloured}}));
  EXPECT_EQ(deck.theme, recoloured);

  // Activating a revision copies its style and returns the old ids.
  deck = base_deck();
  auto activated = apply_command_plain(deck, cmd::SetActiveTheme{"default", "r2"});
  ASSERT_TRUE(activated);
  EXPECT_EQ(*activated, Command(cmd::SetActiveTheme{"default", active_revision}));
  EXPECT_EQ(deck.theme.name, "Other");
  EXPECT_EQ(deck.active_theme_revision_id, "r2");
}

}  // namespace
}  // namespace lumivale::core
