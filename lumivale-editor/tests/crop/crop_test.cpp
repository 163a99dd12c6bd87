#include "lumivale/editor/crop/crop.hpp"
#include "lumivale/editor/commit/commit.hpp"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "../session/editor_support.hpp"
#include "crop_support.hpp"
#include "lumivale/core/model/json/values_json.hpp"
#include "lumivale/editor/insert/image_assets.hpp"
#include "lumivale/editor/session/state.hpp"
#include "lumivale/editor/session/undo.hpp"
#include "lumivale/editor/text_edit/session.hpp"

namespace lumivale::editor {
namespace {

using testing::element_id;
using testing::expect_rect;
using testing::photo;
using testing::picture;
using testing::png_of;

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
      {"during a text edit",
       [](EditorState& s) { s.text_edit = TextEditSession{.target_id = element_id(2), .editor = TextEditor(20.0f)}; }},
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
  close_gestures(state);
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
  close_gestures(state);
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
  close_gestures(state);  // no gesture
  EXPECT_EQ(state.deck_generation, generation);
  state.selected_ids = {element_id(1)};
  ASSERT_TRUE(begin_crop_session(state));
  close_gestures(state);
  EXPECT_TRUE(state.gesture.idle());
  EXPECT_EQ(state.deck_generation, generation);
  EXPECT_EQ(photo_element(), picture(photo()));
}

TEST_F(CropEditorTest, finish_tells_whether_it_committed) {
  int updates = 0;
  auto subscription = *state.document->doc().observe_update_v1([&](auto, const ydoc::Origin&) { ++updates; });
  EXPECT_FALSE(close_gestures(state));  // no gesture
  state.selected_ids = {element_id(1)};
  state.guides = {SnapGuide{.position = 3}};
  state.slide_focus = true;
  ASSERT_TRUE(begin_crop_session(state));
  EXPECT_TRUE(state.guides.empty());
  EXPECT_FALSE(state.slide_focus);
  EXPECT_FALSE(close_gestures(state));  // nothing dragged

  ASSERT_TRUE(begin_crop_session(state));
  ASSERT_TRUE(crop_pointer_down(state, {300, 200}, {}, 1));
  crop_pointer_drag(state, {250, 160}, {}, false);
  crop_pointer_drag(state, {300, 200}, {}, false);  // back exactly
  EXPECT_FALSE(close_gestures(state));
  EXPECT_TRUE(state.gesture.idle());
  EXPECT_EQ(updates, 0);

  // A free picture: its frame and its kind in one batch, one update, one step.
  ASSERT_TRUE(begin_crop_session(state));
  ASSERT_TRUE(set_crop_rect(state, 120, 110, 60, 50));
  EXPECT_TRUE(close_gestures(state));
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
  close_gestures(state);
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
  EditorState state = open_editor(deck_with_template_photo(), core::AssetMap{{"assets/photo.png", png_of(400, 200)}});
  ASSERT_EQ(state.deck.slides[0].elements.size(), 1u);
  const core::ElementId id = state.deck.slides[0].elements[0].id;
  state.selected_ids = {id};
  ASSERT_TRUE(begin_crop_session(state));
  ASSERT_TRUE(set_crop_rect(state, 120, 110, 60, 50));
  close_gestures(state);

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
  EXPECT_TRUE(close_gestures(state));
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
