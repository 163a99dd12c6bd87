// The three-way deck merge: the Part's cases as a table, the value rules and
// the order merge alone, and properties over generated decks.
#include <functional>
#include <random>

#include <gtest/gtest.h>

#include "../session/editor_support.hpp"
#include "lumivale/editor/session/deck_merge.hpp"
#include "lumivale/json/writer.hpp"

namespace lumivale::editor {
namespace {

using testing::compact;
using testing::element_id;
using testing::free_slide;
using testing::icon;
using testing::slide_id;

using Edit = std::function<void(core::Deck&)>;

core::Element text(std::uint64_t n, std::string run) {
  core::Element element = icon(n);
  core::TextElement kind;
  kind.content = run;
  kind.runs.push_back(core::TextRun{.text = std::move(run)});
  element.kind = kind;
  return element;
}

// Slide 1: icons A(1), B(2), C(3); slide 2: text T(7); slide 3 bound to the cover template.
core::Deck base_deck() {
  core::Deck deck = testing::deck_with_cover();
  deck.slides.clear();
  deck.slides.push_back(free_slide(1, {icon(1), icon(2), icon(3)}));
  deck.slides.push_back(free_slide(2, {text(7, "Hi")}));
  deck.slides.push_back(testing::cover_slide(deck, 3));
  return deck;
}

core::Slide& slide(core::Deck& deck, std::uint64_t n) {
  return *std::ranges::find(deck.slides, slide_id(n), &core::Slide::id);
}

core::Element& element(core::Deck& deck, std::uint64_t s, std::uint64_t e) {
  auto& elements = slide(deck, s).elements;
  return *std::ranges::find(elements, element_id(e), &core::Element::id);
}

// Slide 1's elements in this order; ids it lacks become new icons.
Edit arrange(std::vector<std::uint64_t> ids) {
  return [ids](core::Deck& deck) {
    std::vector<core::Element> next;
    for (const std::uint64_t id : ids) {
      auto& elements = slide(deck, 1).elements;
      auto it = std::ranges::find(elements, element_id(id), &core::Element::id);
      next.push_back(it == elements.end() ? icon(id) : *it);
    }
    slide(deck, 1).elements = std::move(next);
  };
}

Edit move_x(std::uint64_t e, double x) {
  return [=](core::Deck& deck) { element(deck, 1, e).transform.x = x; };
}

Edit runs(std::string value) {
  return [value](core::Deck& deck) { element(deck, 2, 7).kind.as<core::TextElement>()->runs[0].text = value; };
}

Edit add_override(core::Override item) {
  return [item](core::Deck& deck) { slide(deck, 3).template_binding->binding()->overrides.push_back(item); };
}

core::Override prop(std::string key, std::string name, json::Value value) {
  return core::new_prop_override(std::move(key), std::move(name), std::move(value));
}

Edit both(Edit a, Edit b) {
  return [a, b](core::Deck& deck) {
    a(deck);
    b(deck);
  };
}

Edit nothing() {
  return [](core::Deck&) {};
}

std::optional<std::string> merged_text(const core::Deck& base, const core::Deck& ours, const core::Deck& theirs) {
  auto merged = merge_decks_three_way(base, ours, theirs);
  if (!merged) return std::nullopt;
  return compact(*merged);
}

TEST(MergeDecksThreeWay, cases) {
  struct Case {
    const char* name;
    Edit ours;
    Edit theirs;
    std::optional<Edit> expected;  // applied to the base; none: no deck
  };
  const Edit delete_slide_1 = [](core::Deck& deck) { std::erase(deck.slides, slide(deck, 1)); };
  const Edit front_c = arrange({3, 1, 2});
  const Edit opacity_a = [](core::Deck& deck) { element(deck, 1, 1).opacity = 0.5f; };
  const Edit theme_revision = [](core::Deck& deck) { deck.theme_revisions.push_back({"t", "r1", {}}); };
  const Edit other_revision = [](core::Deck& deck) { deck.theme_revisions.push_back({"t", "r2", {}}); };
  const Edit title = [](core::Deck& deck) { deck.title = "Ours"; };
  const core::Override size = prop("title", "font_size", json::Value(50));
  const core::Override color = prop("title", "color", json::Value("#FF0000"));
  const core::Override gone = core::DeleteOverride{"title"};
  const Case cases[] = {
      {"ours unchanged", nothing(), move_x(1, 99), move_x(1, 99)},
      {"same change on both", move_x(1, 99), move_x(1, 99), move_x(1, 99)},
      {"different fields of one element", move_x(1, 99), opacity_a, both(move_x(1, 99), opacity_a)},
      {"ours deletes an untouched slide", delete_slide_1, title, both(delete_slide_1, title)},
      {"ours deletes a slide theirs edits", delete_slide_1, move_x(2, 5), std::nullopt},
      {"inserts at the same place", arrange({1, 5, 2, 3}), arrange({1, 6, 2, 3}), arrange({1, 5, 6, 2, 3})},
      {"crossed moves form a cycle", arrange({2, 1, 3}), arrange({1, 3, 2}), std::nullopt},
      {"ours moves A past C", arrange({2, 3, 1}), arrange({2, 1, 3}), arrange({2, 3, 1})},
      {"a move and an edit", front_c, move_x(3, 42), both(front_c, move_x(3, 42))},
      {"theme revision lists", theme_revision, other_revision, std::nullopt},
      {"runs of one text", runs("Ho"), runs("Ha"), std::nullopt},
      {"overrides of different props", add_override(size), add_override(color),
       both(add_override(color), add_override(size))},
      {"one prop set to two values", add_override(size), add_override(prop("title", "font_size", json::Value(60))),
       std::nullopt},
      {"a deletion and a property", add_override(gone), add_override(size),
       both(add_override(size), add_override(gone))},
      {"an integer and a float", add_override(size), add_override(prop("title", "font_size", json::Value(50.0))),
       std::nullopt},
  };
  const core::Deck base = base_deck();
  for (const Case& c : cases) {
    core::Deck ours = base, theirs = base;
    c.ours(ours);
    c.theirs(theirs);
    std::optional<std::string> expected;
    if (c.expected) {
      core::Deck deck = base;
      (*c.expected)(deck);
      expected = compact(deck);
    }
    EXPECT_EQ(merged_text(base, ours, theirs), expected) << c.name;
    EXPECT_EQ(merged_text(base, theirs, ours), expected) << c.name << " (swapped)";
  }
}

TEST(MergeDecksThreeWay, template_store_and_language_flag) {
  const core::Deck base = base_deck();
  core::Deck theirs = base;
  theirs.templates = {};
  theirs.title = "Theirs";
  auto merged = merge_decks_three_way(base, base, theirs);
  ASSERT_TRUE(merged);
  EXPECT_EQ(*merged, theirs);

  struct Case {
    bool base, ours, theirs, merged;
  };
  const Case cases[] = {
      {false, true, false, true}, {false, false, true, true}, {true, false, true, false}, {true, true, false, false}};
  for (const Case& c : cases) {
    core::Deck b = base, o = base, t = base;
    b.language_local_only = c.base;
    o.language_local_only = c.ours;
    t.language_local_only = c.theirs;
    auto deck = merge_decks_three_way(b, o, t);
    ASSERT_TRUE(deck);
    EXPECT_EQ(deck->language_local_only, c.merged);
  }
}

TEST(DeckMergeValue, bound_slides_are_normalised) {
  core::Deck deck = base_deck();
  auto& overrides = slide(deck, 3).template_binding->binding()->overrides;
  overrides = {prop("title", "size", json::Value(1)), prop("b", "x", json::Value(1)), core::DeleteOverride{"title"},
               prop("title", "color", json::Value(1))};
  auto value = deck_merge_value(deck);
  ASSERT_TRUE(value);
  const json::Value* bound = &value->find("slides")->as_array()[2];
  std::vector<std::string> ids;
  for (const json::Value& item : bound->find("template")->find("overrides")->as_array()) {
    ids.push_back(*override_identity(item));
  }
  EXPECT_EQ(ids, (std::vector<std::string>{R"(["b","x"])", R"(["title",null])", R"(["title","color"])",
                                           R"(["title","size"])"}));
  EXPECT_TRUE(bound->find("template")->find("slots")->is_object());
  EXPECT_EQ(value->find("slides")->as_array()[0].find("template"), nullptr);
}

TEST(MergeJsonThreeWay, value_rules) {
  const auto parse = [](const char* text) -> std::optional<json::Value> {
    if (text == nullptr) return std::nullopt;
    return *json::parse(text);
  };
  struct Case {
    const char* base;
    const char* ours;
    const char* theirs;
    const char* expected;  // "conflict", "absent", or the JSON text
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, "absent"},
      {nullptr, nullptr, "1", "1"},
      {"1", nullptr, nullptr, "absent"},
      {"1", nullptr, "1", "absent"},
      {"1", nullptr, "2", "conflict"},
      {nullptr, "1", nullptr, "1"},
      {nullptr, "1", "1", "1"},
      {nullptr, "1", "2", "conflict"},
      {"1", "1", nullptr, "absent"},
      {"1", "2", nullptr, "conflict"},
      {"1", "1.0", "1", "1.0"},
      {"1", "1.0", "2", "conflict"},
      {R"({"a":1,"b":1})", R"({"a":2,"b":1})", R"({"a":1,"b":3,"c":4})", R"({"a":2,"b":3,"c":4})"},
      {R"({"a":1})", R"({"a":2})", R"({"a":3})", "conflict"},
      {"[1]", "[2]", "[3]", "conflict"},
      {R"({"slides":[{"id":"a"}]})", R"({"slides":[{"id":"a"},{"id":"b"}]})", R"({"slides":[{"id":"c"},{"id":"a"}]})",
       R"({"slides":[{"id":"c"},{"id":"a"},{"id":"b"}]})"},
      // Item-wise merging needs every item's identity, but only once all three lists differ.
      {R"({"slides":[{"id":"a"}]})", R"({"slides":[{"id":"a"},{}]})", R"({"slides":[{"id":"a"}]})",
       R"({"slides":[{"id":"a"},{}]})"},
      {R"({"slides":[{"id":"a"}]})", R"({"slides":[{"id":"a"},{}]})", R"({"slides":[]})", "conflict"},
      {R"({"slides":[{"id":"a"}]})", R"({"slides":[{"id":"b"},{"id":"b"}]})", R"({"slides":[]})", "conflict"},
  };
  for (const Case& c : cases) {
    MergePath path;
    const MergeOutcome outcome = merge_json_three_way(parse(c.base), parse(c.ours), parse(c.theirs), path);
    std::string seen = std::holds_alternative<MergeConflict>(outcome) ? "conflict"
                       : std::holds_alternative<MergeAbsent>(outcome) ? "absent"
                                                                      : json::print(std::get<json::Value>(outcome));
    EXPECT_EQ(seen, c.expected) << (c.base ? c.base : "-") << " " << (c.ours ? c.ours : "-") << " "
                                << (c.theirs ? c.theirs : "-");
    EXPECT_TRUE(path.empty());
  }
}

TEST(OverrideIdentity, escapes_as_compact_json) {
  const auto identity = [](const char* text) { return override_identity(*json::parse(text)); };
  EXPECT_EQ(identity(R"({"key":"a\"b\\c\n\u0001\u007f","prop":"é"})"), "[\"a\\\"b\\\\c\\n\\u0001\x7f\",\"é\"]");
  EXPECT_EQ(identity(R"({"key":"k","deleted":true})"), R"(["k",null])");
  EXPECT_EQ(identity(R"({"key":"k","deleted":false})"), std::nullopt);
  EXPECT_EQ(identity(R"({"prop":"p"})"), std::nullopt);
}

TEST(MergeKeyedList, order_rules) {
  using Ids = std::vector<std::string>;
  struct Case {
    Ids base, ours, theirs, merged;
    std::optional<Ids> expected;
  };
  const Case cases[] = {
      {{"A", "B"}, {"A", "X", "B"}, {"A", "Y", "B"}, {"A", "B", "X", "Y"}, Ids{"A", "X", "Y", "B"}},
      {{"A", "B", "C"}, {"B", "A", "C"}, {"A", "C", "B"}, {"A", "B", "C"}, std::nullopt},
      {{"A", "B", "C"}, {"B", "C", "A"}, {"B", "A", "C"}, {"A", "B", "C"}, Ids{"B", "C", "A"}},
      {{"A", "B"}, {"B", "A"}, {"A", "B", "Z"}, {"A", "B", "Z"}, Ids{"B", "A", "Z"}},
      {{"A", "B"}, {"B"}, {"B", "A"}, {"B"}, Ids{"B"}},
      {{"A", "B"}, {"B"}, {"B", "A"}, {"A", "B"}, std::nullopt},  // a kept item one side lacks
  };
  for (const Case& c : cases) EXPECT_EQ(merge_keyed_list(c.base, c.ours, c.theirs, c.merged), c.expected);
  EXPECT_EQ(key_positions({"A", "B", "C"}, {"C", "A"}), (std::vector<std::optional<std::size_t>>{1, std::nullopt, 0}));
}

// Random edits of a random deck of free slides.
class DeckGenerator {
 public:
  explicit DeckGenerator(unsigned seed) : random_(seed) {}

  core::Deck deck() {
    std::vector<core::Slide> slides;
    const int count = pick(1, 4);
    for (int s = 0; s < count; ++s) {
      std::vector<core::Element> elements;
      for (int e = pick(0, 4); e > 0; --e) elements.push_back(icon(next_id_++, pick(0, 3)));
      slides.push_back(free_slide(next_id_++, std::move(elements)));
    }
    return testing::deck_of(std::move(slides));
  }

  void edit(core::Deck& deck) {
    for (int n = pick(1, 3); n > 0; --n) {
      core::Slide& slide = deck.slides[index(deck.slides.size() - 1)];
      auto& elements = slide.elements;
      const std::size_t at = index(elements.size());
      switch (pick(0, 5)) {
        case 0:
          elements.insert(elements.begin() + static_cast<std::ptrdiff_t>(at), icon(next_id_++, pick(0, 3)));
          break;
        case 1:
          if (!elements.empty())
            elements.erase(elements.begin() + static_cast<std::ptrdiff_t>(index(elements.size() - 1)));
          break;
        case 2:
          if (!elements.empty()) {
            std::ranges::rotate(elements, elements.begin() + static_cast<std::ptrdiff_t>(at % elements.size()));
          }
          break;
        case 3:
          if (!elements.empty()) elements[at % elements.size()].transform.x = pick(0, 3);
          break;
        case 4:
          deck.slides.push_back(free_slide(next_id_++));
          break;
        default:
          if (deck.slides.size() > 1) deck.slides.erase(deck.slides.begin());
          break;
      }
    }
  }

 private:
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  // From 0 to `high`.
  std::size_t index(std::size_t high) { return std::uniform_int_distribution<std::size_t>(0, high)(random_); }
  std::mt19937 random_;
  std::uint64_t next_id_ = 1;
};

TEST(MergeDecksThreeWay, properties_over_generated_decks) {
  int merged_count = 0;
  for (unsigned seed = 0; seed < 300; ++seed) {
    DeckGenerator generator(seed);
    const core::Deck base = generator.deck();
    core::Deck ours = base, theirs = base;
    generator.edit(ours);
    generator.edit(theirs);
    core::template_store_insert(theirs.templates, "standard", testing::cover_template());

    const auto only_theirs = merge_decks_three_way(base, base, theirs);
    ASSERT_TRUE(only_theirs) << seed;
    EXPECT_EQ(*only_theirs, theirs) << seed;
    EXPECT_EQ(merged_text(base, ours, base), compact(ours)) << seed;
    EXPECT_EQ(merged_text(base, ours, ours), compact(ours)) << seed;
    const auto merged = merged_text(base, ours, theirs);
    EXPECT_EQ(merged, merged_text(base, theirs, ours)) << seed;
    merged_count += merged.has_value();
  }
  // Both outcomes are exercised.
  EXPECT_GT(merged_count, 30);
  EXPECT_LT(merged_count, 270);
}

}  // namespace
}  // namespace lumivale::editor
