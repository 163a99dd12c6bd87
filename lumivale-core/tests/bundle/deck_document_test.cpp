// The deck.json document: the committed fixture byte for byte, read failures
// and versions, line points, warnings and the revisions kept on writing.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "lumivale/core/bundle/deck_document.hpp"
#include "lumivale/core/model/json/deck_json.hpp"
#include "lumivale/core/model/json/values_json.hpp"

#include "fixture_files.hpp"

namespace lumivale::core {
namespace {

using fixture_files::read_fixture;

TEST(DeckDocument, round_trips_fixture_byte_for_byte) {
  std::string text = read_fixture("deck.json");
  while (!text.empty() && text.back() == '\n') text.pop_back();
  auto document = read_deck_json(text);
  ASSERT_TRUE(document) << document.error().display();
  EXPECT_EQ(deck_json_text(document->deck), text);
  EXPECT_FALSE(document->deck.language_local_only);
}

TEST(DeckDocument, read_failures_and_versions) {
  const std::string good = deck_json_text(new_deck("t"));
  auto with_version = [&](std::string_view version) {
    std::string text = good;
    auto at = text.find("\"0.35.0\"");
    return text.replace(at, 8, std::string(version));
  };
  struct Case {
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"{", "malformed bundle: deck.json: EOF while parsing an object at line 1 column 1"},
      {with_version("\"0.35\""), "unsupported format version: 0.35"},
      {with_version("\"v0.35.0\""), "unsupported format version: v0.35.0"},
      {with_version("35"), "malformed bundle: deck.json: missing format_version"},
      {with_version("\"0.35.1\""), "deck format 0.35.1 is newer than supported format 0.35.0"},
      {with_version("\"1.0.0\""), "deck format 1.0.0 is newer than supported format 0.35.0"},
      {with_version("\"0.20.3\""), ""},
      {with_version("\"+0.35.0\""), ""},
      {with_version("\"0.-1.0\""), "unsupported format version: 0.-1.0"},
      {with_version("\"" + std::string(100, '9') + "\""), "unsupported format version: " + std::string(64, '9')},
      {R"({"format_version":"0.35.0","slides":[]})", "malformed bundle: deck.json: missing field `id`"},
  };
  for (const auto& c : cases) {
    auto read = read_deck_json(c.text);
    EXPECT_EQ(read ? std::string() : read.error().display(), c.expected) << c.text.substr(0, 80);
  }
  json::Value empty_slides = *json::parse(good);
  empty_slides.as_object().find("slides")->as_array().clear();
  EXPECT_EQ(read_deck_json(json::print(empty_slides)).error().display(),
            "malformed bundle: deck.json: slides must not be empty");
  json::Value no_language = *json::parse(good);
  no_language.as_object().erase("language");
  auto local = read_deck_json(json::print(no_language));
  ASSERT_TRUE(local);
  EXPECT_TRUE(local->deck.language_local_only);
  EXPECT_EQ(local->deck.language, "fr");
}

json::Value line_deck(const Transform& transform) {
  return *json::parse(R"({"slides":[{"elements":[{"id":"01HZX3M5K8Q2W7R9T4V6B1N0CD","transform":)" +
                      json::print(json::to_value(transform)) + R"(,"kind":{"type":"shape","shape":"line"}}]}]})");
}

// Calls `at(number, key)` for every number of a tree, with the key it stands
// under (that of the enclosing member for array elements), in document order.
template <class At>
void each_number(json::Value& value, std::string_view key, At&& at) {
  if (value.is_number()) {
    at(value, key);
  } else if (value.is_array()) {
    for (auto& item : value.as_array()) each_number(item, key, at);
  } else if (value.is_object()) {
    for (auto& member : value.as_object()) each_number(member.value, member.key, at);
  }
}

std::size_t nulls(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = text.find("null"); at != std::string_view::npos; at = text.find("null", at + 1)) ++count;
  return count;
}

// A peer's deck reaches us as a value tree: a number beyond the f32 range in
// any 32-bit field refuses the deck there, and whatever reads saves without a
// null that no reader would take back.
TEST(DeckDocument, numbers_beyond_f32_refused_at_the_read) {
  json::Value fixture = *json::parse(read_fixture("deck.json"));
  lines_from_points(fixture);
  const std::size_t saved_nulls = nulls(deck_json_text(*deck_from_value(fixture)));
  std::size_t count = 0;
  each_number(fixture, "", [&](json::Value&, std::string_view) { ++count; });
  std::set<std::string> refused_keys;
  for (std::size_t i = 0; i < count; ++i) {
    json::Value tree = fixture;
    std::string key;
    std::size_t n = 0;
    each_number(tree, "", [&](json::Value& number, std::string_view k) {
      if (n++ == i) {
        number = json::Value(1e39);
        key = k;
      }
    });
    auto deck = deck_from_value(tree);
    if (!deck) {
      if (deck.error().display() == "invalid value: floating point `1e39`, expected f32") refused_keys.insert(key);
      continue;
    }
    EXPECT_EQ(nulls(deck_json_text(*deck)), saved_nulls) << "number " << i << " under " << key;
  }
  // Every 32-bit field the fixture holds; a line spacing ("points") is dropped instead.
  EXPECT_EQ(refused_keys, (std::set<std::string>{"area_opacity", "font_size", "label_size", "offset", "opacity", "size",
                                                 "tracking"}));
}

TEST(DeckDocument, line_points) {
  struct Case {
    Transform stored;
    LinePoints points;
    Transform read_back;
  };
  const Case cases[] = {
      {{100, 200, 300, 10, 0}, {100, 205, 400, 205}, {100, 200, 300, 10, 0}},
      {{100, 200, 300, 4, 0}, {100, 202, 400, 202}, {100, 198, 300, 8, 0}},
  };
  for (const auto& c : cases) {
    LinePoints points = line_end_points(c.stored);
    EXPECT_EQ(points.from_x, c.points.from_x);
    EXPECT_EQ(points.from_y, c.points.from_y);
    EXPECT_EQ(points.to_x, c.points.to_x);
    EXPECT_EQ(points.to_y, c.points.to_y);
    json::Value deck = line_deck(c.stored);
    lines_to_points(deck);
    lines_from_points(deck);
    auto element = deck.find("slides")->as_array()[0].find("elements")->as_array()[0];
    EXPECT_EQ(*json::from_value<Transform>(*element.find("transform")), c.read_back);
    EXPECT_EQ(element.find("kind")->find("from"), nullptr);
  }
  for (double rotation : {90.0, 30.0, 180.0}) {
    Transform stored{0, 0, 100, 10, rotation};
    json::Value deck = line_deck(stored);
    lines_to_points(deck);
    lines_from_points(deck);
    auto element = deck.find("slides")->as_array()[0].find("elements")->as_array()[0];
    EXPECT_EQ(*json::from_value<Transform>(*element.find("transform")), stored) << rotation;
  }
  {
    json::Value deck = line_deck({0, 0, 100, 10, 450});
    lines_to_points(deck);
    lines_from_points(deck);
    auto read = *json::from_value<Transform>(
        *deck.find("slides")->as_array()[0].find("elements")->as_array()[0].find("transform"));
    EXPECT_NEAR(read.rotation, 90, 1e-9);
    EXPECT_NEAR(read.w, 100, 1e-9);
  }
  {
    auto points = line_end_points({0, 0, 100, 10, 90});
    EXPECT_NEAR(points.from_x, 50, 1e-9);
    EXPECT_NEAR(points.from_y, -45, 1e-9);
    EXPECT_NEAR(points.to_y, 55, 1e-9);
  }
}

TEST(DeckDocument, warnings) {
  auto deck = *json::parse(R"({"slides":[
    {"elements":[{"id":"01HZX3M5K8Q2W7R9T4V6B1N0CD","transform":{"w":-5,"h":-0.0}}]},
    {"elements":[]},
    {"elements":[{"id":"01HZX3M5K8Q2W7R9T4V6B1N0CE"},{"id":"01HZX3M5K8Q2W7R9T4V6B1N0CD"},{"id":"bad"},
                 {"id":"01HZX3M5K8Q2W7R9T4V6B1N0CE","transform":{"h":-1.5}},{"id":"01HZX3M5K8Q2W7R9T4V6B1N0CE"}]}]})");
  auto warnings = deck_json_warnings(deck);
  ASSERT_EQ(warnings.size(), 4u);
  EXPECT_EQ(std::get<NegativeDimension>(warnings[0]),
            (NegativeDimension{-5.0, "width", "/slides/0/elements/0/transform/w"}));
  EXPECT_EQ(std::get<NegativeDimension>(warnings[1]),
            (NegativeDimension{-1.5, "height", "/slides/2/elements/3/transform/h"}));
  auto id = ElementId{*ulid::from_text("01HZX3M5K8Q2W7R9T4V6B1N0CE")};
  EXPECT_EQ(std::get<DuplicateElementId>(warnings[2]),
            (DuplicateElementId{"/slides/2/elements/3/id", "/slides/2/elements/0/id", id}));
  EXPECT_EQ(std::get<DuplicateElementId>(warnings[3]),
            (DuplicateElementId{"/slides/2/elements/4/id", "/slides/2/elements/0/id", id}));
}

TEST(DeckDocument, prune_keeps_referenced_revisions) {
  Deck deck = new_deck("t");
  Theme other = default_theme();
  other.id = "other";
  deck.theme_revisions.push_back({"other", "r1", other});
  deck.theme_revisions.push_back({"other", "r2", other});
  deck.theme_revisions.push_back({"third", "r1", other});
  deck.theme_revisions.push_back({"unused", "x", other});
  deck.slides[0].template_binding = SlideTemplate(TemplateBinding{.pack = "p", .id = "i", .theme_id = "other"});
  Slide second = new_slide(1920, 1080);
  second.template_binding = SlideTemplate(TemplateBinding{.pack = "p", .id = "i", .theme_revision_id = "r1"});
  deck.slides.push_back(second);
  prune_theme_revisions(deck);
  std::vector<std::string> kept;
  for (const auto& snapshot : deck.theme_revisions) kept.push_back(snapshot.theme_id + "/" + snapshot.revision_id);
  EXPECT_EQ(kept, (std::vector<std::string>{"default/01KZ513V000DEFA7THEME00000", "other/r1", "other/r2", "third/r1"}));
}

}  // namespace
}  // namespace lumivale::core
