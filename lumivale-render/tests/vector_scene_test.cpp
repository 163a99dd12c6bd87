#include "lumivale/render/paint/vector_scene.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace lumivale::render {
namespace {

constexpr core::Color red{255, 0, 0, 255};

ImageData image(std::uint32_t w, std::uint32_t h) {
  return ImageData::rgba(blob::Blob::from_bytes(std::vector<std::uint8_t>(std::size_t{w} * h * 4)), w, h);
}

TEST(VectorScene, records_only_what_the_renderer_can_encode) {
  const double nan = std::nan("");
  const double inf = INFINITY;
  Path lone_move;
  lone_move.move_to(1, 1);
  Path bad;
  bad.move_to(0, 0);
  bad.line_to(inf, 1);
  struct Case {
    const char* name;
    Shape shape;
    bool recorded;
  };
  const std::vector<Case> cases = {
      {"rect", RectShape{0, 0, 1, 1}, true},
      {"rect without area", RectShape{0, 0, 0, 0}, true},
      {"nan rect", RectShape{0, nan, 1, 1}, false},
      {"nan radius", RoundedRectShape{0, 0, 1, 1, nan}, false},
      {"infinite ellipse", EllipseShape{0, 0, inf, 1}, false},
      {"nan segment", CircleSegmentShape{0, 0, 1, 0, 0, nan}, false},
      {"empty path", Path{}, false},
      {"a move alone", lone_move, false},
      {"infinite point", bad, false},
  };
  for (const auto& c : cases) {
    VectorScene scene;
    scene.fill(Affine::identity(), c.shape, red);
    scene.stroke(StrokeStyle{}, Affine::identity(), c.shape, red);
    EXPECT_EQ(scene.commands().size(), c.recorded ? 2u : 0u) << c.name;
    EXPECT_EQ(encodable(c.shape), c.recorded) << c.name;

    VectorScene layered;
    layered.push_layer(Mix::Clip, Compose::SourceOver, 1.0f, Affine::identity(), c.shape);
    const auto& clip = std::get<PushLayerCommand>(layered.commands().at(0)).clip;
    EXPECT_EQ(clip, c.recorded ? c.shape : Shape{Path{}}) << c.name;
  }
  VectorScene hairline;
  StrokeStyle none;
  none.width = 0;
  hairline.stroke(none, Affine::identity(), RectShape{0, 0, 1, 1}, red);
  EXPECT_TRUE(hairline.empty());
}

TEST(VectorScene, append_folds_the_matrix_into_every_command) {
  const text::FontData font{blob::Blob::from_bytes({1}), 0};
  const ImageData picture = image(2, 1);
  VectorScene inner;
  inner.fill(Affine::translate(1, 0), RectShape{0, 0, 1, 1}, ImageBrush{picture, 0.5f}, Affine::scale(2));
  inner.stroke(StrokeStyle{}, Affine::identity(), EllipseShape{0, 0, 1, 1}, red);
  inner.push_layer(Mix::Multiply, Compose::SourceOver, 0.5f, Affine::identity(), RectShape{0, 0, 4, 4});
  inner.pop_layer();
  inner.draw_blurred_rounded_rect(Affine::identity(), {0, 0, 2, 2}, red, 1, 2);
  inner.draw_glyphs({font, 10, Affine::translate(0, 5), std::nullopt, {}, red, {{1, 0, 0}}});

  VectorScene outer;
  outer.fill(Affine::identity(), RectShape{0, 0, 9, 9}, red);
  outer.append(inner, Affine::scale(10));
  const std::string id = std::to_string(picture.id);
  const std::string fid = std::to_string(font.blob.id());
  EXPECT_EQ(dump(outer),
            "fill [1 0 0 1 0 0] rect(0 0 9 9) solid(255 0 0 255)\n"
            "fill [10 0 0 10 10 0] rect(0 0 1 1) image(#" +
                id +
                " 2x1 alpha=0.5) brush_transform=[2 0 0 2 0 0]\n"
                "stroke width=1 join=round miter=4 caps=round/round dash=[] offset=0 [10 0 0 10 0 0] ellipse(0 0 1 1) "
                "solid(255 0 0 255)\n"
                "push_layer mix=multiply compose=source_over alpha=0.5 [10 0 0 10 0 0] clip=rect(0 0 4 4)\n"
                "pop_layer\n"
                "blurred_rounded_rect [10 0 0 10 0 0] rect(0 0 2 2) r=1 std_dev=2 color(255 0 0 255)\n"
                "glyph_run font=#" +
                fid + "/0 size=10 [10 0 0 10 0 50] coords=[] solid(255 0 0 255) glyphs=[1@0,0]\n");

  VectorScene plain;
  plain.append(inner);
  EXPECT_EQ(plain, inner);
  plain.append(inner, Affine::identity());
  EXPECT_EQ(plain.commands().size(), 2 * inner.commands().size());
}

TEST(VectorScene, lists_its_images_in_order_and_compares_by_identity) {
  const ImageData a = image(2, 2);
  ImageData texture;
  texture.id = blob::next_blob_id();
  texture.width = 30;
  texture.height = 20;
  texture.texture_backed = true;
  texture.alpha = AlphaMode::Premultiplied;
  VectorScene scene;
  scene.fill(Affine::identity(), RectShape{0, 0, 1, 1}, ImageBrush{a, 1});
  scene.fill(Affine::identity(), RectShape{0, 0, 1, 1}, red);
  scene.stroke(StrokeStyle{}, Affine::identity(), RectShape{0, 0, 1, 1}, ImageBrush{texture, 1});
  scene.fill(Affine::identity(), RectShape{0, 0, 1, 1}, ImageBrush{a, 1});
  EXPECT_EQ(scene.images(),
            (std::vector<SceneImage>{{a.id, 2, 2, false}, {texture.id, 30, 20, true}, {a.id, 2, 2, false}}));

  VectorScene same;
  same.fill(Affine::identity(), RectShape{0, 0, 1, 1}, ImageBrush{a, 1});
  VectorScene other_pixels;
  other_pixels.fill(Affine::identity(), RectShape{0, 0, 1, 1}, ImageBrush{image(2, 2), 1});
  VectorScene first;
  first.fill(Affine::identity(), RectShape{0, 0, 1, 1}, ImageBrush{a, 1});
  EXPECT_EQ(first, same);
  EXPECT_NE(first, other_pixels);  // equal bytes, another buffer
  first.reset();
  EXPECT_TRUE(first.empty());
  EXPECT_TRUE(first.images().empty());
}

}  // namespace
}  // namespace lumivale::render
