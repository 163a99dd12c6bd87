#include "lumivale/editor/crop/crop.hpp"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "../editor/editor_support.hpp"
#include "lumivale/core/model/json/values_json.hpp"
#include "lumivale/editor/crop/image_assets.hpp"
#include "lumivale/editor/editor/state.hpp"
#include "lumivale/editor/editor/undo.hpp"
#include "lumivale/editor/text_edit/session.hpp"

namespace lumivale::editor {
namespace {

using testing::element_id;
using testing::png_of;

void expect_rect(const Rect& got, const Rect& want) {
  EXPECT_NEAR(got.x, want.x, 1e-9);
  EXPECT_NEAR(got.y, want.y, 1e-9);
  EXPECT_NEAR(got.w, want.w, 1e-9);
  EXPECT_NEAR(got.h, want.h, 1e-9);
}

core::Element picture(core::ImageElement image, core::Transform frame = {100, 100, 200, 100, 0}) {
  core::Element element;
  element.id = element_id(1);
  element.transform = frame;
  element.kind = std::move(image);
  return element;
}

core::ImageElement photo() { return core::ImageElement{.asset = "assets/photo.png"}; }

TEST(CropSession, starts_table) {
  struct Case {
    std::string name;
    core::Element element;
    double pw, ph;
    std::optional<Rect> image, window;
    Point min_size;
  };
  core::ImageElement cropped = photo();
  cropped.crop = core::Rect{0.25, 0, 0.5, 1};
  core::ImageElement contain = photo();
  contain.fit = core::ImageFit::Contain;
  core::ImageElement cover = photo();
  cover.fit = core::ImageFit::Cover;
  core::ImageElement ellipse = photo();
  ellipse.mask = core::ImageMask::Circle;
  core::ImageElement outside = photo();
  outside.crop = core::Rect{0.5, 0, 0.6, 1};
  core::ImageElement empty_crop = photo();
  empty_crop.crop = core::Rect{0.5, 0, 0, 1};
  core::Element icon = testing::icon(1);
  const Case cases[] = {
      {"fill: the image is the frame", picture(photo()), 400, 200, Rect{100, 100, 200, 100}, Rect{100, 100, 200, 100},
       {8, 8}},
      {"a crop lays the whole image around the frame", picture(cropped), 400, 200, Rect{0, 100, 400, 100},
       Rect{100, 100, 200, 100}, {8, 8}},
      {"fit contain starts with the whole image", picture(contain), 100, 100, Rect{150, 100, 100, 100},
       Rect{150, 100, 100, 100}, {8, 8}},
      {"fit cover overflows the frame", picture(cover), 100, 100, Rect{100, 50, 200, 200}, Rect{100, 100, 200, 100},
       {8, 8}},
      {"one pixel larger than 8 units", picture(photo()), 10, 5, Rect{100, 100, 200, 100}, Rect{100, 100, 200, 100},
       {20, 20}},
      {"the least size never passes the image", picture(photo(), {0, 0, 6, 4, 0}), 3, 2, Rect{0, 0, 6, 4},
       Rect{0, 0, 6, 4}, {6, 4}},
      {"an ellipse gives no session", picture(ellipse), 400, 200, std::nullopt, std::nullopt, {}},
      {"a crop leaving the image gives no session", picture(outside), 400, 200, std::nullopt, std::nullopt, {}},
      {"an empty crop gives no session", picture(empty_crop), 400, 200, std::nullopt, std::nullopt, {}},
      {"a frame that is not finite", picture(photo(), {NAN, 0, 10, 10, 0}), 400, 200, std::nullopt, std::nullopt, {}},
      {"a rotation that is not finite", picture(photo(), {0, 0, 10, 10, INFINITY}), 400, 200, std::nullopt,
       std::nullopt, {}},
      {"no pixels", picture(photo()), 0, 200, std::nullopt, std::nullopt, {}},
      {"not a picture", icon, 400, 200, std::nullopt, std::nullopt, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto session = new_crop_session(c.element, c.pw, c.ph);
    ASSERT_EQ(session.has_value(), c.image.has_value());
    if (!session) continue;
    expect_rect(session->image_rect, *c.image);
    expect_rect(session->crop_rect, *c.window);
    EXPECT_EQ(session->initial_image_rect, session->image_rect);
    EXPECT_EQ(session->initial_crop_rect, session->crop_rect);
    EXPECT_EQ(session->min_crop_size, c.min_size);
    EXPECT_EQ(session->mode, GestureMode::CropOpen);
    EXPECT_EQ(session->element, c.element.id);
    EXPECT_EQ(session->pivot, (Point{c.element.transform.x + c.element.transform.w / 2,
                                     c.element.transform.y + c.element.transform.h / 2}));
  }
}

CropSession session_of(Rect image, Rect window, double rotation = 0, Point pivot = {200, 100}) {
  CropSession s;
  s.image_rect = image;
  s.crop_rect = window;
  s.initial_image_rect = image;
  s.initial_crop_rect = window;
  s.pivot = pivot;
  s.rotation = rotation;
  s.min_crop_size = {8, 8};
  s.mode = GestureMode::CropOpen;
  return s;
}

TEST(CropSession, fractions_and_shown_transforms) {
  struct Case {
    std::string name;
    Rect image, window;
    std::optional<core::Rect> fractions;
  };
  const Case cases[] = {
      {"the whole image clears the crop", {0, 100, 400, 100}, {0, 100, 400, 100}, std::nullopt},
      {"within 1e-9 of the whole image", {0, 100, 400, 100}, {1e-8, 100, 400 - 2e-8, 100}, std::nullopt},
      {"the middle half", {0, 100, 400, 100}, {100, 100, 200, 100}, core::Rect{0.25, 0, 0.5, 1}},
      {"a window past the image is held to it", {0, 0, 100, 100}, {-10, 50, 200, 80}, core::Rect{0, 0.5, 1, 0.5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto got = crop_to_fractions(session_of(c.image, c.window));
    ASSERT_EQ(got.has_value(), c.fractions.has_value());
    if (got) expect_rect(*got, *c.fractions);
  }
  // A quarter turn about the pivot carries the centres round it.
  const CropSession turned = session_of({0, 50, 400, 100}, {100, 100, 100, 100}, 90, {200, 150});
  const core::Transform window = crop_rect_transform(turned);
  expect_rect({window.x, window.y, window.w, window.h}, {150, 50, 100, 100});
  EXPECT_EQ(window.rotation, 90);
  const core::Transform image = crop_image_transform(turned);
  expect_rect({image.x, image.y, image.w, image.h}, {50, 100, 400, 100});
}

struct Press {
  std::string name;
  Point pointer;
  bool taken;
  int mode;
};

TEST(CropPointer, press_table) {
  const Press cases[] = {
      {"the top-left handle", {100, 50}, true, 0},
      {"near the top handle", {200, 54}, true, 1},
      {"the bottom-left handle", {96, 154}, true, 6},
      {"the rotation handle's place is no grab", {200, 26}, true, 12},
      {"inside the window", {200, 100}, true, 11},
      {"on the image outside the window", {20, 20}, true, 12},
      {"exactly on the image's edge", {0, 0}, true, 12},
      {"off the image", {500, 100}, false, 12},
      {"not finite", {NAN, 100}, false, 12},
  };
  for (const Press& c : cases) {
    SCOPED_TRACE(c.name);
    CropSession session = session_of({0, 0, 400, 200}, {100, 50, 200, 100});
    EXPECT_EQ(crop_press(session, c.pointer, {}, 1), c.taken);
    EXPECT_EQ(static_cast<int>(session.mode), c.mode);
    if (c.taken) {
      EXPECT_EQ(session.press_point, c.pointer);
    }
  }
  CropSession session = session_of({0, 0, 400, 200}, {100, 50, 200, 100});
  EXPECT_FALSE(crop_press(session, {200, 100}, {0, 0, 0}, 1));    // no view scale
  EXPECT_FALSE(crop_press(session, {200, 100}, {}, 0));           // no UI scale
  EXPECT_TRUE(crop_press(session, {210, 120}, {10, 20, 2}, 1));  // the view maps (100, 50) there
  EXPECT_EQ(static_cast<int>(session.mode), 0);
  EXPECT_EQ(session.press_point, (Point{100, 50}));
  // A turned element: its top-left handle lies at (250, 0) on the page.
  CropSession turned = session_of({0, 0, 400, 200}, {100, 50, 200, 100}, 90, {200, 100});
  EXPECT_TRUE(crop_press(turned, {250, 0}, {}, 1));
  EXPECT_EQ(static_cast<int>(turned.mode), 0);
}

TEST(CropPointer, drag_table) {
  struct Case {
    std::string name;
    Rect image, window;
    Point press, to;
    bool shift;
    Rect expected_image, expected_window;
  };
  const Rect image{0, 0, 400, 200};
  const Rect window{100, 50, 200, 100};
  const Case cases[] = {
      {"top-left past the bottom-right stops at the least size", image, window, {100, 50}, {400, 200}, false, image,
       {292, 142, 8, 8}},
      {"a corner stops at the image", image, window, {300, 150}, {900, 900}, false, image, {100, 50, 300, 150}},
      {"the left edge", image, window, {100, 100}, {60, 130}, false, image, {60, 50, 240, 100}},
      {"the bottom edge", image, window, {200, 150}, {260, 180}, false, image, {100, 50, 200, 130}},
      {"Shift keeps a corner's ratio", image, window, {300, 150}, {350, 200}, true, image, {100, 50, 250, 125}},
      {"Shift with the room running out", image, window, {300, 150}, {900, 900}, true, image, {100, 50, 300, 150}},
      {"Shift on the top-left corner", image, window, {100, 50}, {50, 40}, true, image, {80, 40, 220, 110}},
      {"Shift on an edge ignores the ratio", image, window, {300, 100}, {350, 100}, true, image, {100, 50, 250, 100}},
      {"sliding the image", image, window, {200, 100}, {150, 80}, false, {-50, -20, 400, 200}, window},
      {"the image keeps covering the window", image, window, {200, 100}, {-1000, 1000}, false, {-100, 50, 400, 200},
       window},
      {"a narrower image is pinned to the window's left", {100, 0, 150, 200}, window, {200, 100}, {150, 100}, false,
       {100, 0, 150, 200}, window},
      {"a window under the least size can grow", image, {100, 50, 4, 4}, {108, 58}, {118, 68}, false, image,
       {100, 50, 14, 14}},
      {"but not shrink", image, {100, 50, 4, 4}, {108, 58}, {98, 48}, false, image, {100, 50, 4, 4}},
      {"a press beside the window moves nothing", image, window, {20, 20}, {60, 60}, false, image, window},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CropSession session = session_of(c.image, c.window);
    ASSERT_TRUE(crop_press(session, c.press, {}, 1));
    crop_drag(session, c.to, {}, c.shift);
    expect_rect(session.image_rect, c.expected_image);
    expect_rect(session.crop_rect, c.expected_window);
  }
  // A turned element: moving down the page moves its left edge to the right.
  CropSession turned = session_of(image, window, 90, {200, 100});
  ASSERT_TRUE(crop_press(turned, {250, 0}, {}, 1));
  crop_drag(turned, {250, 10}, {}, false);
  expect_rect(turned.crop_rect, {110, 50, 190, 100});
  // Non-finite moves change nothing.
  crop_drag(turned, {NAN, 10}, {}, false);
  expect_rect(turned.crop_rect, {110, 50, 190, 100});
}

// A slide with the 400 × 200 photo in a 200 × 100 frame and an icon.
class CropEditorTest : public ::testing::Test {
 protected:
  CropEditorTest()
      : state(open_editor(testing::deck_of({testing::free_slide(1, {picture(photo()), testing::icon(2, 600)})}),
                          core::AssetMap{{"assets/photo.png", png_of(400, 200)}})) {}

  const core::Element& photo_element() const { return *testing::find(state.deck.slides[0], element_id(1)); }

  EditorState state;
};

TEST_F(CropEditorTest, begin_is_refused_table) {
  struct Case {
    std::string name;
    void (*prepare)(EditorState&);
  };
  const Case cases[] = {
      {"nothing selected", [](EditorState& s) { s.selected_ids.clear(); }},
      {"two selected", [](EditorState& s) { s.selected_ids.push_back(element_id(2)); }},
      {"the icon", [](EditorState& s) { s.selected_ids = {element_id(2)}; }},
      {"a locked picture", [](EditorState& s) { s.deck.slides[0].elements[0].locked = true; }},
      {"an unreadable asset", [](EditorState& s) { s.assets["assets/photo.png"] = "broken"; }},
      {"during a text edit", [](EditorState& s) { s.text_edit = TextEditSession{.target_id = element_id(2), .editor = render::TextEditor(20.0f)}; }},
      {"during a pointer interaction", [](EditorState& s) { s.pointer_interaction = pointer::AreaSelect{}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorState copy = open_editor(state.deck, state.assets);
    copy.selected_ids = {element_id(1)};
    c.prepare(copy);
    EXPECT_FALSE(begin_crop_session(copy));
    EXPECT_TRUE(copy.gesture.idle());
  }
  state.selected_ids = {element_id(1)};
  ASSERT_TRUE(begin_crop_session(state));
  EXPECT_EQ(state.gesture.mode, GestureMode::CropOpen);
  EXPECT_FALSE(begin_crop_session(state));  // one gesture at a time
}

TEST_F(CropEditorTest, starts_at_the_point_and_commits_one_step) {
  const PanZoom view{10, 10, 0.5};
  EXPECT_FALSE(crop_image_at_point(state, {10 + 0.5 * 610, 10 + 0.5 * 30}, view));  // the icon
  EXPECT_FALSE(crop_image_at_point(state, {5, 5}, view));                           // nothing
  ASSERT_TRUE(crop_image_at_point(state, {10 + 0.5 * 150, 10 + 0.5 * 150}, view));
  EXPECT_EQ(state.selected_ids, std::vector{element_id(1)});
  EXPECT_FALSE(crop_image_at_point(state, {10 + 0.5 * 150, 10 + 0.5 * 150}, view));  // already cropping

  struct SetCase {
    std::string name;
    Rect rect;
    bool accepted;
  };
  const SetCase sets[] = {
      {"narrower than 8 units", {120, 110, 7.9, 50}, false},
      {"leaves the image", {250, 110, 60, 50}, false},
      {"not finite", {120, NAN, 60, 50}, false},
      {"inside", {120, 110, 60, 50}, true},
  };
  for (const SetCase& c : sets) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(set_crop_rect(state, c.rect.x, c.rect.y, c.rect.w, c.rect.h), c.accepted);
  }
  expect_rect(state.gesture.crop_rect, {120, 110, 60, 50});

  const std::uint64_t generation = state.deck_generation;
  finish_gesture(state);
  EXPECT_TRUE(state.gesture.idle());
  EXPECT_FALSE(set_crop_rect(state, 120, 110, 60, 50));  // no session any more
  const auto* image = photo_element().kind.as<core::ImageElement>();
  ASSERT_TRUE(image && image->crop);
  expect_rect(*image->crop, {0.1, 0.1, 0.3, 0.5});
  EXPECT_EQ(photo_element().transform, (core::Transform{120, 110, 60, 50, 0}));
  EXPECT_GT(state.deck_generation, generation);

  // Cropping back out to the whole image clears the crop.
  ASSERT_TRUE(begin_crop_session(state));
  expect_rect(state.gesture.image_rect, {100, 100, 200, 100});
  ASSERT_TRUE(set_crop_rect(state, 100, 100, 200, 100));
  finish_gesture(state);
  EXPECT_EQ(photo_element().kind.as<core::ImageElement>()->crop, std::nullopt);
  EXPECT_EQ(photo_element().transform, (core::Transform{100, 100, 200, 100, 0}));

  // Each crop is one undo step.
  undo(state);
  expect_rect(*photo_element().kind.as<core::ImageElement>()->crop, {0.1, 0.1, 0.3, 0.5});
  undo(state);
  EXPECT_EQ(photo_element(), picture(photo()));
}

TEST_F(CropEditorTest, finishing_without_a_change_commits_nothing) {
  const std::uint64_t generation = state.deck_generation;
  finish_gesture(state);  // no gesture
  EXPECT_EQ(state.deck_generation, generation);
  state.selected_ids = {element_id(1)};
  ASSERT_TRUE(begin_crop_session(state));
  finish_gesture(state);
  EXPECT_TRUE(state.gesture.idle());
  EXPECT_EQ(state.deck_generation, generation);
  EXPECT_EQ(photo_element(), picture(photo()));
}

TEST_F(CropEditorTest, finish_tells_whether_it_committed) {
  int updates = 0;
  auto subscription = *state.document->doc().observe_update_v1([&](auto, const ydoc::Origin&) { ++updates; });
  EXPECT_FALSE(finish_gesture(state));  // no gesture
  state.selected_ids = {element_id(1)};
  state.guides = {SnapGuide{.position = 3}};
  state.slide_focus = true;
  ASSERT_TRUE(begin_crop_session(state));
  EXPECT_TRUE(state.guides.empty());
  EXPECT_FALSE(state.slide_focus);
  EXPECT_FALSE(finish_gesture(state));  // nothing dragged

  ASSERT_TRUE(begin_crop_session(state));
  ASSERT_TRUE(crop_pointer_down(state, {300, 200}, {}, 1));
  crop_pointer_drag(state, {250, 160}, {}, false);
  crop_pointer_drag(state, {300, 200}, {}, false);  // back exactly
  EXPECT_FALSE(finish_gesture(state));
  EXPECT_TRUE(state.gesture.idle());
  EXPECT_EQ(updates, 0);

  // A free picture: its frame and its kind in one batch, one update, one step.
  ASSERT_TRUE(begin_crop_session(state));
  ASSERT_TRUE(set_crop_rect(state, 120, 110, 60, 50));
  EXPECT_TRUE(finish_gesture(state));
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(history_depth(state), 1u);
}

TEST_F(CropEditorTest, pointer_in_the_editor) {
  EXPECT_FALSE(crop_pointer_down(state, {150, 150}, {}, 1));  // no gesture
  crop_pointer_drag(state, {160, 160}, {}, false);
  EXPECT_TRUE(state.gesture.idle());
  state.selected_ids = {element_id(1)};
  ASSERT_TRUE(begin_crop_session(state));
  ASSERT_TRUE(crop_pointer_down(state, {300, 200}, {}, 1));  // the bottom-right handle
  crop_pointer_drag(state, {250, 160}, {}, false);
  expect_rect(state.gesture.crop_rect, {100, 100, 150, 60});
  EXPECT_FALSE(crop_pointer_down(state, {900, 900}, {}, 1));  // a miss: the caller finishes
  finish_gesture(state);
  EXPECT_EQ(photo_element().transform, (core::Transform{100, 100, 150, 60, 0}));
}


// A slide bound to a template whose one element is the photo.
core::Deck deck_with_template_photo(std::vector<core::Override> overrides = {}) {
  auto parsed = core::parse_template_json(
      R"({"format_version":"0.19.0","id":"pics","name":"Pictures","size":{"w":1920,"h":1080},"slots":{},)"
      R"("elements":[{"key":"photo","transform":[100,100,200,100],"kind":{"type":"image","asset":"assets/photo.png"}}]})");
  EXPECT_TRUE(parsed);
  core::Deck deck = testing::deck_of({});
  core::template_store_insert(deck.templates, "standard", parsed ? *parsed : core::Template{});
  core::Slide slide = testing::free_slide(1);
  slide.template_binding =
      core::SlideTemplate(core::TemplateBinding{.pack = "standard", .id = "pics", .overrides = std::move(overrides)});
  auto made = core::instantiate_template_without_hook(slide, *parsed, deck.theme);
  EXPECT_TRUE(made);
  if (made) deck.slides.push_back(std::move(*made));
  return deck;
}

TEST(CropTemplateElement, a_template_picture_keeps_its_crop_as_overrides) {
  EditorState state =
      open_editor(deck_with_template_photo(), core::AssetMap{{"assets/photo.png", png_of(400, 200)}});
  ASSERT_EQ(state.deck.slides[0].elements.size(), 1u);
  const core::ElementId id = state.deck.slides[0].elements[0].id;
  state.selected_ids = {id};
  ASSERT_TRUE(begin_crop_session(state));
  ASSERT_TRUE(set_crop_rect(state, 120, 110, 60, 50));
  finish_gesture(state);

  const core::Slide& slide = state.deck.slides[0];
  const auto& overrides = slide.template_binding->binding()->overrides;
  std::vector<std::string> props;
  for (const core::Override& o : overrides) {
    if (const auto* p = std::get_if<core::PropOverride>(&o)) props.push_back(p->key + "." + p->prop);
  }
  EXPECT_EQ(props, (std::vector<std::string>{"photo.crop", "photo.transform"}));
  ASSERT_EQ(slide.elements.size(), 1u);
  const auto* image = slide.elements[0].kind.as<core::ImageElement>();
  ASSERT_TRUE(image && image->crop);
  expect_rect(*image->crop, {0.1, 0.1, 0.3, 0.5});
  EXPECT_EQ(slide.elements[0].transform, (core::Transform{120, 110, 60, 50, 0}));

  undo(state);  // one step
  EXPECT_TRUE(state.deck.slides[0].template_binding->binding()->overrides.empty());
  EXPECT_EQ(state.deck.slides[0].elements[0].kind.as<core::ImageElement>()->crop, std::nullopt);
}

TEST(CropTemplateElement, an_earlier_crop_override_is_replaced_in_place) {
  const std::vector<core::Override> earlier = {
      core::PropOverride{"photo", "crop", json::to_value(core::Rect{0, 0, 0.5, 1})},
      core::PropOverride{"photo", "opacity", json::Value(0.5)}};
  EditorState state =
      open_editor(deck_with_template_photo(earlier), core::AssetMap{{"assets/photo.png", png_of(400, 200)}});
  int updates = 0;
  auto subscription = *state.document->doc().observe_update_v1([&](auto, const ydoc::Origin&) { ++updates; });
  state.selected_ids = {state.deck.slides[0].elements[0].id};
  ASSERT_TRUE(begin_crop_session(state));
  expect_rect(state.gesture.image_rect, {100, 100, 400, 100});
  ASSERT_TRUE(set_crop_rect(state, 100, 100, 400, 100));  // the whole image
  EXPECT_TRUE(finish_gesture(state));
  EXPECT_EQ(updates, 1);
  const auto& overrides = state.deck.slides[0].template_binding->binding()->overrides;
  ASSERT_EQ(overrides.size(), 3u);
  EXPECT_EQ(overrides[0], core::Override(core::PropOverride{"photo", "crop", json::Value()}));
  EXPECT_EQ(std::get<core::PropOverride>(overrides[1]).prop, "opacity");
  EXPECT_EQ(std::get<core::PropOverride>(overrides[2]).prop, "transform");
  const core::Element& photo = state.deck.slides[0].elements[0];
  EXPECT_EQ(photo.kind.as<core::ImageElement>()->crop, std::nullopt);
  EXPECT_EQ(photo.transform, (core::Transform{100, 100, 400, 100, 0}));
}

}  // namespace
}  // namespace lumivale::editor
