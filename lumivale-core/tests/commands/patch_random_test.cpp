// Patches computed from two decks and applied to the first, over random edits
// of the shared fixture deck: the result expresses the second deck.
#include <gtest/gtest.h>

#include <random>

#include "lumivale/core/commands/json/patch_json_calls.hpp"
#include "lumivale/core/model/json/deck_json_calls.hpp"
#include "lumivale/core/model/json/element_json_calls.hpp"
#include "lumivale/core/model/json/template_binding_json_calls.hpp"
#include "lumivale/core/model/json/values_json.hpp"

#include "command_fixture.hpp"
#include "command_printers.hpp"

namespace lumivale::core {
namespace {

using namespace command_fixture;

class RandomEditor {
 public:
  explicit RandomEditor(std::uint32_t seed) : random_(seed) {}

  void edit(Deck& deck, int count) {
    for (int i = 0; i < count; ++i) edit_once(deck);
  }

 private:
  std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }
  bool coin() { return pick(2) == 0; }
  double number() { return double(std::uniform_int_distribution<int>(-50, 2000)(random_)) / 4; }
  Color color() { return Color{std::uint8_t(pick(256)), std::uint8_t(pick(256)), std::uint8_t(pick(256)), 255}; }

  ElementKind kind() {
    switch (pick(3)) {
      case 0:
        return IconElement{coin() ? "star" : "heart", color(), 2.0};
      case 1: {
        ShapeElement shape;
        shape.shape = ShapeKind::of(coin() ? ShapeKind::Known::Rectangle : ShapeKind::Known::Ellipse);
        if (coin()) shape.fill = color();
        return shape;
      }
      default: {
        TextElement text;
        text.content = std::string(pick(5), 'x');
        text.font_family = "Inter";
        text.font_size = float(12 + pick(40));
        return text;
      }
    }
  }

  Element element() {
    Element e;
    e.id = ElementId{Ulid{7, next_id_++}};
    e.transform = {number(), number(), number(), number(), coin() ? 0.0 : number()};
    e.kind = kind();
    if (pick(5) == 0) e.template_key = "key" + std::to_string(pick(3));
    return e;
  }

  Slide slide() {
    Slide s = new_slide(1920, 1080);
    s.id = SlideId{Ulid{7, next_id_++}};
    for (std::size_t i = pick(4); i > 0; --i) s.elements.push_back(element());
    if (pick(4) == 0) s.template_binding = SlideTemplate(TemplateBinding{"standard", "cover"});
    return s;
  }

  void edit_once(Deck& deck) {
    auto& slides = deck.slides;
    if (slides.empty()) {
      slides.push_back(slide());
      return;
    }
    Slide& s = slides[pick(slides.size())];
    auto& elements = s.elements;
    switch (pick(14)) {
      case 0:
        deck.title = "Title " + std::to_string(pick(1000));
        break;
      case 1:
        slides.erase(slides.begin() + std::ptrdiff_t(pick(slides.size())));
        break;
      case 2:
        slides.insert(slides.begin() + std::ptrdiff_t(pick(slides.size() + 1)), slide());
        break;
      case 3: {
        Slide moved = std::move(s);
        slides.erase(slides.begin() + (&s - slides.data()));
        slides.insert(slides.begin() + std::ptrdiff_t(pick(slides.size() + 1)), std::move(moved));
        break;
      }
      case 4:
        s.background = Background(color());
        break;
      case 5:
        if (coin()) {
          s.background_image.reset();
        } else {
          s.background_image = BackgroundImage{"assets/" + std::to_string(pick(3)) + ".png", ImageFit::Cover,
                                               float(pick(5)) / 4, std::nullopt};
        }
        break;
      case 6:
        s.notes = coin() ? std::nullopt : std::optional<std::string>("note " + std::to_string(pick(3)));
        break;
      case 7:
        elements.insert(elements.begin() + std::ptrdiff_t(pick(elements.size() + 1)), element());
        break;
      case 8:
        if (!elements.empty()) elements.erase(elements.begin() + std::ptrdiff_t(pick(elements.size())));
        break;
      case 9:
        if (!elements.empty()) elements[pick(elements.size())].transform.x = number();
        break;
      case 10:
        if (!elements.empty()) elements[pick(elements.size())].kind = kind();
        break;
      case 11:  // not expressed
        if (!elements.empty()) elements[pick(elements.size())].opacity = float(pick(4)) / 4;
        break;
      case 12:  // not expressed
        if (elements.size() > 1) std::swap(elements[pick(elements.size())], elements[pick(elements.size())]);
        break;
      default:
        deck.language = coin() ? "de" : "en";
        break;  // not expressed
    }
  }

  std::mt19937 random_;
  std::uint64_t next_id_ = 1;
};

// What the diff speaks of, as one value: title, slide order, each slide's
// background, image, notes and template, and the elements without a template
// key of unbound slides (by id: their order is not expressed).
json::Value expressed(const Deck& deck) {
  json::Value::Array slides;
  for (const Slide& slide : deck.slides) {
    json::Object entry;
    entry.insert("id", json::to_value(slide.id));
    entry.insert("background", background_to_value(slide.background));
    entry.insert("background_image",
                 slide.background_image ? background_image_to_value(*slide.background_image) : json::Value());
    entry.insert("notes", json::to_value(slide.notes));
    entry.insert("template", slide.template_binding ? slide_template_to_value(*slide.template_binding) : json::Value());
    if (!(slide.template_binding && slide.template_binding->binding())) {
      json::Object elements;
      for (const Element& element : slide.elements) {
        if (element.template_key) continue;
        json::Object shown;
        shown.insert("transform", json::to_value(element.transform));
        shown.insert("kind", element_kind_to_value(element.kind));
        elements.insert(ulid::to_text(element.id.value), json::Value(std::move(shown)));
      }
      entry.insert("elements", json::Value(std::move(elements)));
    }
    slides.push_back(json::Value(std::move(entry)));
  }
  json::Object out;
  out.insert("title", json::Value(deck.title));
  out.insert("slides", json::Value(std::move(slides)));
  return json::Value(std::move(out));
}

TEST(PatchDiff, applying_the_diff_brings_a_deck_to_the_other_over_random_edits) {
  const Deck fixture = fixture_deck();
  for (std::uint32_t seed = 1; seed <= 400; ++seed) {
    SCOPED_TRACE(seed);
    RandomEditor editor(seed);
    Deck a = fixture;
    editor.edit(a, int(seed % 4));
    Deck b = a;
    editor.edit(b, 1 + int(seed % 9));
    const Deck a_before = a;

    Patch patch = diff_decks(a, b);
    auto applied = apply_patch_to_deck(patch, a);
    ASSERT_TRUE(applied) << applied.error().display() << "\n" << patch_to_text(patch);
    EXPECT_EQ(a, a_before);
    EXPECT_EQ(expressed(applied->deck), expressed(b)) << patch_to_text(patch);
    // Nothing left to express.
    EXPECT_TRUE(diff_decks(applied->deck, b).commands.empty()) << patch_to_text(diff_decks(applied->deck, b));
    // The patch travels as JSON unchanged.
    auto reread = patch_from_text(patch_to_text(patch));
    ASSERT_TRUE(reread);
    EXPECT_EQ(*reread, patch);
  }
}

}  // namespace
}  // namespace lumivale::core
