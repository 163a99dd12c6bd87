#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "../session/model_support.hpp"
#include "crop_support.hpp"
#include "lumivale/editor/crop/crop.hpp"

namespace lumivale::editor {
namespace {

using testing::element_id;
using testing::expect_rect;
using testing::photo;
using testing::picture;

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
      {"fill: the image is the frame",
       picture(photo()),
       400,
       200,
       Rect{100, 100, 200, 100},
       Rect{100, 100, 200, 100},
       {8, 8}},
      {"a crop lays the whole image around the frame",
       picture(cropped),
       400,
       200,
       Rect{0, 100, 400, 100},
       Rect{100, 100, 200, 100},
       {8, 8}},
      {"fit contain starts with the whole image",
       picture(contain),
       100,
       100,
       Rect{150, 100, 100, 100},
       Rect{150, 100, 100, 100},
       {8, 8}},
      {"fit cover overflows the frame",
       picture(cover),
       100,
       100,
       Rect{100, 50, 200, 200},
       Rect{100, 100, 200, 100},
       {8, 8}},
      {"one pixel larger than 8 units",
       picture(photo()),
       10,
       5,
       Rect{100, 100, 200, 100},
       Rect{100, 100, 200, 100},
       {20, 20}},
      {"the least size never passes the image",
       picture(photo(), {0, 0, 6, 4, 0}),
       3,
       2,
       Rect{0, 0, 6, 4},
       Rect{0, 0, 6, 4},
       {6, 4}},
      {"an ellipse gives no session", picture(ellipse), 400, 200, std::nullopt, std::nullopt, {}},
      {"a crop leaving the image gives no session", picture(outside), 400, 200, std::nullopt, std::nullopt, {}},
      {"an empty crop gives no session", picture(empty_crop), 400, 200, std::nullopt, std::nullopt, {}},
      {"a frame that is not finite", picture(photo(), {NAN, 0, 10, 10, 0}), 400, 200, std::nullopt, std::nullopt, {}},
      {"a rotation that is not finite",
       picture(photo(), {0, 0, 10, 10, INFINITY}),
       400,
       200,
       std::nullopt,
       std::nullopt,
       {}},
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
  EXPECT_FALSE(crop_press(session, {200, 100}, {0, 0, 0}, 1));   // no view scale
  EXPECT_FALSE(crop_press(session, {200, 100}, {}, 0));          // no UI scale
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
      {"top-left past the bottom-right stops at the least size",
       image,
       window,
       {100, 50},
       {400, 200},
       false,
       image,
       {292, 142, 8, 8}},
      {"a corner stops at the image", image, window, {300, 150}, {900, 900}, false, image, {100, 50, 300, 150}},
      {"the left edge", image, window, {100, 100}, {60, 130}, false, image, {60, 50, 240, 100}},
      {"the bottom edge", image, window, {200, 150}, {260, 180}, false, image, {100, 50, 200, 130}},
      {"Shift keeps a corner's ratio", image, window, {300, 150}, {350, 200}, true, image, {100, 50, 250, 125}},
      {"Shift with the room running out", image, window, {300, 150}, {900, 900}, true, image, {100, 50, 300, 150}},
      {"Shift on the top-left corner", image, window, {100, 50}, {50, 40}, true, image, {80, 40, 220, 110}},
      {"Shift on an edge ignores the ratio", image, window, {300, 100}, {350, 100}, true, image, {100, 50, 250, 100}},
      {"sliding the image", image, window, {200, 100}, {150, 80}, false, {-50, -20, 400, 200}, window},
      {"the image keeps covering the window",
       image,
       window,
       {200, 100},
       {-1000, 1000},
       false,
       {-100, 50, 400, 200},
       window},
      {"a narrower image is pinned to the window's left",
       {100, 0, 150, 200},
       window,
       {200, 100},
       {150, 100},
       false,
       {100, 0, 150, 200},
       window},
      {"a window under the least size can grow",
       image,
       {100, 50, 4, 4},
       {108, 58},
       {118, 68},
       false,
       image,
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

}  // namespace
}  // namespace lumivale::editor
