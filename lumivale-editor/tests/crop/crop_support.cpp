#include "crop_support.hpp"

#include <utility>

#include <gtest/gtest.h>

#include "../session/model_support.hpp"

namespace lumivale::editor::testing {

void expect_rect(const Rect& got, const Rect& want) {
  EXPECT_NEAR(got.x, want.x, 1e-9);
  EXPECT_NEAR(got.y, want.y, 1e-9);
  EXPECT_NEAR(got.w, want.w, 1e-9);
  EXPECT_NEAR(got.h, want.h, 1e-9);
}

core::Element picture(core::ImageElement image, core::Transform frame) {
  core::Element element;
  element.id = element_id(1);
  element.transform = frame;
  element.kind = std::move(image);
  return element;
}

core::ImageElement photo() { return core::ImageElement{.asset = "assets/photo.png"}; }

}  // namespace lumivale::editor::testing
