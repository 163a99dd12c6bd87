#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lumivale/render/cairo/gpu_renderer.hpp"
#include "lumivale/render/cairo/texture.hpp"
#include "render_test_support.hpp"

namespace lumivale::render {
namespace {

using namespace testing;

constexpr core::Color red{255, 0, 0, 255};

// An atlas image of any size: the budget looks only at sizes; without pixels
// the renderer draws nothing of it.
ImageData sized_image(std::uint32_t width, std::uint32_t height) {
  ImageData image;
  image.id = blob::next_blob_id();
  image.width = width;
  image.height = height;
  return image;
}

void draw(VectorScene& scene, const ImageData& image, double x = 0) {
  scene.fill(Affine::translate(x, 0), RectShape{0, 0, 1, 1}, ImageBrush{image, 1.0f});
}

struct Frame {
  GpuRenderer renderer = create_gpu_renderer(RenderDevice{}, Antialiasing::Area);
  Texture target = *Texture::create(4, 4);
  std::vector<std::string> warnings;

  Frame() {
    renderer.warn = [this](std::string_view line) { warnings.emplace_back(line); };
  }
  void render(const VectorScene& scene) {
    ASSERT_TRUE(render_with_cached_images(renderer, scene, target, 4, 4, transparent));
  }
};

TEST(TextureCache, two_images_of_one_identity_make_one_texture_and_count_once) {
  ImageData pixels = solid_image(2, 2, red);
  CachedImage cached = new_texture_image(pixels);
  Frame f;
  VectorScene scene;
  draw(scene, cached.image);
  draw(scene, cached.image, 2);
  // 6000 x 3000 drawn twice stays within 2^25 pixels when counted once.
  const ImageData big = sized_image(6000, 3000);
  draw(scene, big);
  draw(scene, big);
  f.render(scene);
  EXPECT_EQ(f.renderer.texture_cache.size(), 1u);
  EXPECT_EQ(f.renderer.pixel_uploads, 1u);
  EXPECT_TRUE(f.warnings.empty());
  EXPECT_EQ(f.target.pixel(0, 0), red);
  EXPECT_EQ(f.target.pixel(2, 0), red);
}

TEST(TextureCache, atlas_flushes_only_when_a_frame_brings_a_new_atlas_image) {
  const ImageData a = sized_image(2, 2), b = sized_image(2, 2);
  struct Step {
    std::vector<const ImageData*> images;
    std::uint64_t flushes;
  };
  const std::vector<Step> steps = {
      {{&a}, 0},                            // the first frame never flushes
      {{&a}, 0},                            // the same images
      {{}, 0},                              // fewer
      {{&a, &b}, 1},                        // b is new to the previous frame
      {{&b, &a}, 1}, {{&a}, 1}, {{&b}, 2},  // b was not in the previous frame
  };
  Frame f;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    VectorScene scene;
    for (const ImageData* image : steps[i].images) draw(scene, *image);
    f.render(scene);
    EXPECT_EQ(f.renderer.atlas_flushes, steps[i].flushes) << "frame " << i + 1;
  }
  EXPECT_TRUE(f.renderer.flush_target.has_value());
}

TEST(TextureCache, the_budget_warning_prints_once_per_excess_and_again_for_a_new_atlas_image) {
  const ImageData huge = sized_image(8192, 4097);  // just above 2^25 pixels
  const ImageData small = sized_image(2, 2), other = sized_image(2, 2);
  struct Step {
    std::vector<const ImageData*> images;
    std::size_t warnings;
  };
  const std::vector<Step> steps = {
      {{&huge}, 1},         {{&huge}, 1},   // still over: silent
      {{&huge, &small}, 2},                 // a new atlas image
      {{&huge, &small}, 2}, {{&small}, 2},  // within the budget
      {{&huge}, 3},                         // a new excess
      {{&huge}, 3},         {{&huge, &other}, 4},
  };
  Frame f;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    VectorScene scene;
    for (const ImageData* image : steps[i].images) draw(scene, *image);
    f.render(scene);
    EXPECT_EQ(f.warnings.size(), steps[i].warnings) << "frame " << i + 1;
  }
  EXPECT_EQ(f.warnings.front(),
            "lumivale: warning: images may not be painted (the scene exceeds the GPU image atlas budget)");
}

TEST(TextureCache, scene_regions_share_a_pass_unless_they_overlap) {
  struct Case {
    const char* name;
    std::vector<SceneRegion> regions;
    std::vector<std::vector<std::size_t>> groups;
  };
  const std::vector<Case> cases = {
      {"overlapping", {{0, 0, 100, 100}, {50, 50, 100, 100}}, {{0}, {1}}},
      {"touching edges", {{0, 0, 100, 100}, {100, 0, 100, 100}}, {{0, 1}}},
      {"first group that fits", {{0, 0, 10, 10}, {5, 5, 10, 10}, {20, 0, 10, 10}, {6, 6, 2, 2}}, {{0, 2}, {1}, {3}}},
      {"none", {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(group_scene_regions(c.regions), c.groups) << c.name;
}

TEST(TextureCache, scene_images_are_drawn_from_their_region_once) {
  // A red square at (10, 10)-(20, 20) and a blue one right of it.
  VectorScene content;
  content.fill(Affine::identity(), RectShape{10, 10, 20, 20}, red);
  content.fill(Affine::identity(), RectShape{20, 10, 30, 20}, core::Color{0, 0, 255, 255});
  CachedImage left = new_scene_image(content, 10, 10, 10, 10);
  CachedImage overlapping = new_scene_image(content, 15, 10, 10, 10);
  EXPECT_EQ(left.image.quality, ImageQuality::Low);
  EXPECT_EQ(new_scene_image(content, 0, 0, 0, 5).image.width, 1u);

  Frame f;
  f.target = *Texture::create(20, 10);
  VectorScene scene;
  scene.fill(Affine::identity(), RectShape{0, 0, 10, 10}, ImageBrush{left.image, 1.0f});
  scene.fill(Affine::translate(10, 0), RectShape{0, 0, 10, 10}, ImageBrush{overlapping.image, 1.0f});
  for (int frame = 0; frame < 2; ++frame) {
    ASSERT_TRUE(render_with_cached_images(f.renderer, scene, f.target, 20, 10, transparent));
  }
  EXPECT_EQ(f.renderer.scene_region_renders, 2u);
  EXPECT_EQ(f.target.pixel(5, 5), red);
  EXPECT_EQ(f.target.pixel(12, 5), red);
  EXPECT_EQ(f.target.pixel(17, 5), (core::Color{0, 0, 255, 255}));
}

TEST(TextureCache, a_released_texture_goes_with_the_first_frame_without_it) {
  Frame f;
  auto cached = std::make_unique<CachedImage>(new_texture_image(solid_image(1, 1, red)));
  const std::uint64_t id = cached->image.id;
  VectorScene with;
  draw(with, cached->image);
  f.render(with);
  cached.reset();
  f.render(with);  // the scene still holds the image
  EXPECT_TRUE(f.renderer.texture_cache.contains(id));
  f.render(VectorScene{});
  EXPECT_FALSE(f.renderer.texture_cache.contains(id));
  EXPECT_EQ(f.renderer.pixel_uploads, 1u);
}

TEST(TextureCache, an_image_without_a_source_draws_transparent) {
  ImageData stray = sized_image(1, 1);
  stray.texture_backed = true;  // never registered
  Frame f;
  VectorScene scene;
  draw(scene, stray);
  f.render(scene);
  EXPECT_EQ(f.target.pixel(0, 0), transparent);
  EXPECT_TRUE(f.renderer.texture_cache.at(stray.id).token.expired());
  f.render(VectorScene{});
  EXPECT_TRUE(f.renderer.texture_cache.empty());
}

TEST(TextureCache, beyond_32_mib_the_oldest_unused_textures_go_first) {
  // Forty 1 MiB textures over four frames, the last frame using ten of them.
  std::vector<CachedImage> images;
  for (int i = 0; i < 40; ++i) images.push_back(new_texture_image(solid_image(512, 512, red)));
  Frame f;
  for (std::size_t frame = 0; frame < 4; ++frame) {
    VectorScene scene;
    for (std::size_t i = 0; i < 10; ++i) draw(scene, images[frame * 10 + i].image);
    f.render(scene);
  }
  EXPECT_EQ(f.renderer.texture_cache.size(), 32u);
  for (std::size_t i = 0; i < 40; ++i) {
    EXPECT_EQ(f.renderer.texture_cache.contains(images[i].image.id), i >= 8) << i;
  }
  // An evicted texture whose handle lives is filled again when used.
  VectorScene again;
  draw(again, images[0].image);
  f.render(again);
  EXPECT_EQ(f.renderer.pixel_uploads, 41u);
  EXPECT_EQ(f.target.pixel(0, 0), red);
}

TEST(TextureCache, textures_used_by_the_frame_stay_above_the_budget) {
  std::vector<CachedImage> images;
  for (int i = 0; i < 3; ++i) images.push_back(new_texture_image(solid_image(512, 512, red)));
  Frame f;
  f.renderer.texture_budget = 1;
  VectorScene scene;
  for (const CachedImage& image : images) draw(scene, image.image);
  f.render(scene);
  EXPECT_EQ(f.renderer.texture_cache.size(), 3u);
  f.render(VectorScene{});
  EXPECT_TRUE(f.renderer.texture_cache.empty());
}

TEST(TextureCache, scenes_without_resources_get_the_invisible_rectangle) {
  VectorScene empty;
  VectorScene copy;
  const VectorScene& drawn = ensure_scene_resources(empty, copy);
  EXPECT_EQ(dump(drawn), "fill [1 0 0 1 0 0] rect(-2 -2 -1 -1) linear((-2 -2) -> (-1 -2) 0:0 0 0 0 1:0 0 0 0)\n");

  VectorScene gradient;
  gradient.fill(Affine::identity(), RectShape{0, 0, 1, 1}, SceneGradient{LinearGradientLine{{0, 0}, {1, 0}}, {}});
  EXPECT_EQ(&ensure_scene_resources(gradient, copy), &gradient);

  VectorScene solid;
  solid.fill(Affine::identity(), RectShape{0, 0, 1, 1}, red);
  EXPECT_EQ(ensure_scene_resources(solid, copy).commands().size(), 2u);
}

TEST(TextureCache, the_registry_forgets_sources_no_image_holds) {
  ImageData kept;
  std::size_t registered = 0;
  {
    CachedImage a = new_texture_image(solid_image(1, 1, red));
    CachedImage b = new_texture_image(solid_image(1, 1, red));
    kept = b.image;
    registered = registered_image_count();
  }
  EXPECT_TRUE(find_registered_image(kept.id).source) << "the image value holds its source";
  EXPECT_TRUE(find_registered_image(kept.id).token.expired());
  CachedImage c = new_texture_image(solid_image(1, 1, red));
  EXPECT_EQ(registered_image_count(), registered) << "a's entry went, c's came";
}

TEST(Gpu, devices_open_through_one_shared_instance) {
  GpuContext first = shared_gpu_context();
  GpuContext second = shared_gpu_context();
  EXPECT_EQ(first.instance, second.instance);
  EXPECT_EQ(create_render_device(first, true), 0u);
  EXPECT_EQ(create_render_device(first, false), 1u);
  EXPECT_TRUE(second.devices.empty());
  auto held = lock_gpu_if(true);
  EXPECT_TRUE(held.has_value());
  EXPECT_FALSE(lock_gpu_if(false).has_value());
}

}  // namespace
}  // namespace lumivale::render
