#include "lumivale/editor/insert/image_assets.hpp"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "../session/editor_support.hpp"
#include "lumivale/editor/session/state.hpp"
#include "lumivale/image/encode.hpp"

namespace lumivale::editor {
namespace {

TEST(ImageAssetName, table) {
  struct Case {
    std::string file;
    std::vector<std::string> taken;
    std::string expected;
  };
  const Case cases[] = {
      {"Photo 1.JPG", {}, "assets/Photo-1.JPG"},
      {"Photo 1.JPG", {"assets/Photo-1.JPG"}, "assets/Photo-1-2.JPG"},
      {"Photo 1.JPG", {"assets/Photo-1.JPG", "assets/Photo-1-2.JPG"}, "assets/Photo-1-3.JPG"},
      {"photo 1.JPG", {"assets/Photo-1.JPG"}, "assets/photo-1.JPG"},  // names compare case-sensitively
      {".png", {}, "assets/png"},
      {"archive.", {}, "assets/archive"},
      {"été.png", {}, "assets/t-.png"},
      {"...", {}, "assets/image"},
      {"..png", {}, "assets/image.png"},
      {"", {}, "assets/image"},
      {"-.-chart_v2.tar.gz", {}, "assets/chart_v2.tar.gz"},
      {"scan.p g", {}, "assets/scan.p-g"},
      {"notes.--", {}, "assets/notes"},
      {"logo-.svg", {}, "assets/logo-.svg"},
      {"logo-.", {"assets/logo"}, "assets/logo-2"},
      {"日本.jpg", {}, "assets/image.jpg"},
      {"a\\b/c.png", {}, "assets/a-b-c.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    core::AssetMap assets;
    for (const std::string& name : c.taken) assets[name] = "x";
    EXPECT_EQ(image_asset_name(assets, c.file), c.expected);
  }
}

TEST(ImageAssetName, names_of_one_batch_differ) {
  const core::AssetMap assets{{"assets/b.png", "x"}};
  const std::vector<std::string> files{"a.png", "a.png", "b.png", "a.png"};
  EXPECT_EQ(unique_image_asset_names(assets, files),
            (std::vector<std::string>{"assets/a.png", "assets/a-2.png", "assets/b-2.png", "assets/a-3.png"}));
}

TEST(ImportFragmentAssets, table) {
  struct Case {
    const char* name;
    core::AssetMap fragment;
    AssetImport expected;
  };
  const Case cases[] = {
      {"same bytes, same path", {{"assets/a.png", "A"}}, {}},
      {"same bytes elsewhere: reused", {{"assets/z.png", "A"}}, {{{"assets/z.png", "assets/a.png"}}, {}}},
      {"a free safe path is kept", {{"assets/pics/c.png", "C"}}, {{}, {"assets/pics/c.png"}}},
      {"a taken path", {{"assets/b.png", "other"}}, {{{"assets/b.png", "assets/b-2.png"}}, {"assets/b-2.png"}}},
      {"a dot-dot segment", {{"assets/../c.png", "C"}}, {{{"assets/../c.png", "assets/c.png"}}, {"assets/c.png"}}},
      {"a dot segment", {{"assets/./c.png", "C"}}, {{{"assets/./c.png", "assets/c.png"}}, {"assets/c.png"}}},
      {"an empty segment", {{"assets//c.png", "C"}}, {{{"assets//c.png", "assets/c.png"}}, {"assets/c.png"}}},
      {"a backslash", {{"assets/x\\c.png", "C"}}, {{{"assets/x\\c.png", "assets/x-c.png"}}, {"assets/x-c.png"}}},
      {"assets/ itself", {{"assets/", "C"}}, {{{"assets/", "assets/image"}}, {"assets/image"}}},
      {"outside assets", {{"c.png", "C"}}, {{{"c.png", "assets/c.png"}}, {"assets/c.png"}}},
      {"the program's own files",
       {{"assets/.lumivale/outline.json", "{}"}},
       {{{"assets/.lumivale/outline.json", "assets/outline.json"}}, {"assets/outline.json"}}},
      {"a dot-dot segment inside",
       {{"assets/a/../b.png", "C"}},
       {{{"assets/a/../b.png", "assets/b-2.png"}}, {"assets/b-2.png"}}},
      {"an empty segment before a taken name",
       {{"assets//b.png", "C"}},
       {{{"assets//b.png", "assets/b-2.png"}}, {"assets/b-2.png"}}},
      {"a backslash and no slash",
       {{"assets\\b.png", "C"}},
       {{{"assets\\b.png", "assets/assets-b.png"}}, {"assets/assets-b.png"}}},
      {"another folder", {{"other/b.png", "C"}}, {{{"other/b.png", "assets/b-2.png"}}, {"assets/b-2.png"}}},
      {"equal bytes twice: the second follows the first",
       {{"assets/d.png", "D"}, {"assets/e.png", "D"}},
       {{{"assets/e.png", "assets/d.png"}}, {"assets/d.png"}}},
  };
  for (const Case& c : cases) {
    EditorState state =
        open_editor(testing::deck_of({testing::free_slide(1)}), {{"assets/a.png", "A"}, {"assets/b.png", "B"}});
    EXPECT_EQ(import_fragment_assets(state, c.fragment), c.expected) << c.name;
    for (const std::string& path : c.expected.added) EXPECT_TRUE(state.assets.contains(path)) << c.name;
    EXPECT_EQ(state.assets.size(), 2 + c.expected.added.size()) << c.name;
  }
}

TEST(NewImageElement, placement_table) {
  struct Case {
    std::string name;
    double pw, ph;
    std::optional<core::Point> drop;
    core::Transform expected;
  };
  const Case cases[] = {
      {"a large picture fits the slide, centred", 4000, 3000, std::nullopt, {240, 0, 1440, 1080, 0}},
      {"a small picture keeps its size", 100, 50, std::nullopt, {910, 515, 100, 50, 0}},
      {"centred on the drop point", 100, 50, core::Point{300, 200}, {250, 175, 100, 50, 0}},
      {"a drop at the right edge is pulled back", 100, 50, core::Point{1920, 540}, {1820, 515, 100, 50, 0}},
      {"a drop past the top left is pushed in", 100, 50, core::Point{-50, -50}, {0, 0, 100, 50, 0}},
      {"a size of zero counts as one pixel", 0, 0, std::nullopt, {959.5, 539.5, 1, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const core::Element element = new_image_element("assets/a.png", c.pw, c.ph, 1920, 1080, c.drop);
    EXPECT_EQ(element.transform, c.expected);
    const auto* image = element.kind.as<core::ImageElement>();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->asset, "assets/a.png");
    EXPECT_EQ(image->crop, std::nullopt);
    EXPECT_EQ(image->fit, core::ImageFit::Fill);
    EXPECT_EQ(element.opacity, 1.0f);
    EXPECT_FALSE(element.locked || element.template_key || element.group || element.clip);
  }
  EXPECT_NE(new_image_element("a", 1, 1, 10, 10, {}).id, new_image_element("a", 1, 1, 10, 10, {}).id);
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// What identify says of the first frame, or "" when it cannot run.
std::string identify(const std::string& path) {
  const std::string command = "identify -format '%w %h' '" + path + "[0]' 2>/dev/null";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  if (!pipe) return {};
  std::string out;
  char buffer[64];
  while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get())) out.append(buffer, n);
  return out;
}

TEST(ImagePixelSize, equals_identify_on_every_format) {
  const std::string folder = std::string(LUMIVALE_FIXTURES) + "/images/";
  const char* files[] = {"rgb.png",       "baseline.jpg",  "progressive.jpg", "lossy.webp",
                         "lossless.webp", "extended.webp", "palette.gif",     "little.tiff",
                         "big.tiff",      "bottom-up.bmp", "top-down.bmp"};
  for (const char* file : files) {
    SCOPED_TRACE(file);
    const std::string expected = identify(folder + file);
    ASSERT_FALSE(expected.empty()) << "identify (ImageMagick, scripts/install-deps.sh) must be installed";
    const auto size = image_pixel_size(read_file(folder + file));
    ASSERT_TRUE(size);
    EXPECT_EQ(std::to_string(size->width) + " " + std::to_string(size->height), expected);
  }
}

TEST(ImagePixelSize, cut_headers_and_other_bytes_give_none) {
  const std::string folder = std::string(LUMIVALE_FIXTURES) + "/images/";
  // Cut inside the part of the header that holds the size.
  struct Case {
    const char* file;
    std::size_t keep;
  };
  const Case cases[] = {{"rgb.png", 20},       {"baseline.jpg", 4},   {"lossy.webp", 24},
                        {"lossless.webp", 22}, {"extended.webp", 26}, {"palette.gif", 8},
                        {"little.tiff", 8},    {"big.tiff", 8},       {"bottom-up.bmp", 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(image_pixel_size(read_file(folder + c.file).substr(0, c.keep)), std::nullopt);
  }
  EXPECT_EQ(image_pixel_size(""), std::nullopt);
  EXPECT_EQ(image_pixel_size("<svg xmlns='http://www.w3.org/2000/svg'/>"), std::nullopt);
}

std::string png_of(std::uint32_t width, std::uint32_t height) {
  const auto bytes = image::encode_png(std::vector<std::uint8_t>(std::size_t{width} * height * 4, 200), width, height);
  EXPECT_TRUE(bytes);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

core::Element picture(std::uint64_t n, std::string asset, core::Transform frame) {
  core::Element element;
  element.id = testing::element_id(n);
  element.transform = frame;
  element.kind = core::ImageElement{.asset = std::move(asset)};
  return element;
}

TEST(SelectedImageAsset, table) {
  const core::Transform frame{100, 100, 200, 100, 0};
  const core::AssetMap assets{{"assets/p.png", png_of(40, 20)}, {"assets/bad.png", "not a picture"}};
  struct Case {
    std::string name;
    std::vector<core::Element> elements;
    std::vector<core::ElementId> selected;
    bool found;
  };
  const auto id = testing::element_id;
  const Case cases[] = {
      {"one selected picture", {picture(1, "assets/p.png", frame)}, {id(1)}, true},
      {"nothing selected", {picture(1, "assets/p.png", frame)}, {}, false},
      {"two selected", {picture(1, "assets/p.png", frame), picture(2, "assets/p.png", frame)}, {id(1), id(2)}, false},
      {"not on the current slide", {picture(1, "assets/p.png", frame)}, {id(9)}, false},
      {"not a picture", {testing::icon(1)}, {id(1)}, false},
      {"a frame without width", {picture(1, "assets/p.png", {0, 0, 0, 10, 0})}, {id(1)}, false},
      {"an asset missing from the bundle", {picture(1, "assets/q.png", frame)}, {id(1)}, false},
      {"unreadable bytes", {picture(1, "assets/bad.png", frame)}, {id(1)}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorState state = open_editor(testing::deck_of({testing::free_slide(1, c.elements)}), assets);
    state.selected_ids = c.selected;
    const auto found = selected_image_asset(state);
    ASSERT_EQ(found.has_value(), c.found);
    if (!found) continue;
    EXPECT_EQ(found->asset, "assets/p.png");
    EXPECT_EQ(found->bytes, assets.at("assets/p.png"));
    EXPECT_EQ(found->size, (PixelSize{40, 20}));
    EXPECT_DOUBLE_EQ(found->aspect, 2.0);
  }
}

}  // namespace
}  // namespace lumivale::editor
