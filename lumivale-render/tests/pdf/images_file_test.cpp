// Images and shadows of whole documents as poppler's pdfimages and qpdf read
// them: one object per asset and filter however many pages show it, JPEG
// files byte for byte, soft masks only where a pixel is not opaque.
#include <gtest/gtest.h>
#include <jpeglib.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "lumivale/pdf/testing/pdf_file.hpp"
#include "lumivale/render/pdf/document.hpp"
#include "lumivale/render/pdf/page_painter.hpp"

namespace lumivale::render::pdf {
namespace {

using Bytes = std::vector<std::uint8_t>;
using lumivale::pdf::testing::PdfFile;

// A JPEG of one flat colour made by libjpeg: 1 (gray), 3 (RGB) or 4 (CMYK) components.
Bytes encode_jpeg(std::uint32_t width, std::uint32_t height, int components, std::uint8_t value) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = width;
  info.image_height = height;
  info.input_components = components;
  info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
  jpeg_set_defaults(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPLE> row(std::size_t{width} * static_cast<std::size_t>(components), value);
  while (info.next_scanline < info.image_height) {
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  Bytes out(buffer, buffer + size);
  std::free(buffer);
  jpeg_destroy_compress(&info);
  return out;
}

Bytes flat(std::uint32_t width, std::uint32_t height, core::Color c) {
  Bytes out;
  for (std::uint32_t i = 0; i < width * height; ++i) out.insert(out.end(), {c.r, c.g, c.b, c.a});
  return out;
}

// One line of `pdfimages -list`.
struct Listed {
  int page = 0;
  std::string type;  // image, smask
  int width = 0;
  int height = 0;
  std::string color;  // gray, rgb
  int components = 0;
  std::string encoding;  // jpeg, image (deflated samples)
  int object = 0;        // of a soft mask too: its image's (poppler's way); the mask is written under the next number
};

std::vector<Listed> list_images(const PdfFile& file) {
  const auto run = file.run("pdfimages -list");
  EXPECT_EQ(run.status, 0) << run.output;
  std::vector<Listed> out;
  std::istringstream lines(run.output);
  std::string line;
  std::getline(lines, line);  // titles
  std::getline(lines, line);  // dashes
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    Listed l;
    int number = 0, bits = 0;
    std::string interpolate;
    fields >> l.page >> number >> l.type >> l.width >> l.height >> l.color >> l.components >> bits >> l.encoding >>
        interpolate >> l.object;
    if (fields) out.push_back(l);
  }
  return out;
}

// The objects listed with that size, and on how many pages.
struct Seen {
  std::set<int> objects;
  std::set<std::string> types, colors, encodings;
  std::set<int> components;
  int rows = 0;
};

Seen seen(const std::vector<Listed>& listed, int width, int height, const std::string& type = "image") {
  Seen s;
  for (const Listed& l : listed) {
    if (l.width != width || l.height != height || l.type != type) continue;
    s.objects.insert(l.object);
    s.colors.insert(l.color);
    s.encodings.insert(l.encoding);
    s.components.insert(l.components);
    ++s.rows;
  }
  return s;
}

struct Fixture {
  ImageStore images;
  Bytes photo = encode_jpeg(16, 8, 3, 200);

  Fixture() {
    image_store_insert_decoded(images, "assets/photo.jpg", {16, 8, flat(16, 8, {200, 200, 200, 255})}, photo);
    image_store_insert_decoded(images, "assets/cmyk.jpg", {8, 4, flat(8, 4, {255, 0, 0, 255})},
                               encode_jpeg(8, 4, 4, 0));
    // A JPEG whose header disagrees with its decoded size is written from the pixels.
    image_store_insert_decoded(images, "assets/resized.jpg", {9, 4, flat(9, 4, {0, 255, 0, 255})},
                               encode_jpeg(8, 4, 3, 0));
    Bytes translucent = flat(3, 2, {10, 20, 30, 255});
    translucent[7] = 254;
    image_store_insert_rgba(images, "assets/translucent.png", 3, 2, translucent);
    image_store_insert_rgba(images, "assets/opaque.png", 4, 2, flat(4, 2, {10, 20, 30, 255}));
    image_store_insert_rgba(images, "assets/gray.png", 5, 2, flat(5, 2, {90, 90, 90, 255}));
    image_store_insert_rgba(images, "assets/big.png", 40, 40, flat(40, 40, {1, 2, 3, 255}));
  }
};

void draw(PdfPagePainter& page, std::string_view key, std::optional<core::ImageFilter> filter = std::nullopt,
          std::optional<core::Rect> crop = std::nullopt) {
  ImageDraw d;
  d.key = key;
  d.rect = {10, 10, 50, 50};
  d.transform = {10, 10, 50, 50, 0};
  d.filter = filter;
  d.crop = crop;
  page.draw_image_with(d);
}

TEST(PdfImageFile, each_image_is_one_object_jpegs_pass_through_and_masks_only_where_needed) {
  Fixture fixture;
  core::Deck deck;
  for (int i = 0; i < 10; ++i) deck.slides.push_back(core::new_slide(200, 100));
  const auto painting = [](const core::Slide&, PdfPagePainter& page) {
    draw(page, "assets/photo.jpg");
    if (page.document().page == 1) {
      draw(page, "assets/photo.jpg", core::Grayscale{});
      draw(page, "assets/photo.jpg", core::Duotone{{0, 0, 0, 255}, {255, 0, 0, 255}});
      draw(page, "assets/photo.jpg", core::Duotone{{0, 0, 0, 255}, {0, 0, 255, 255}});
      for (const char* key : {"assets/cmyk.jpg", "assets/resized.jpg", "assets/translucent.png", "assets/opaque.png",
                              "assets/gray.png"}) {
        draw(page, key);
      }
      draw(page, "assets/big.png", std::nullopt, core::Rect{0.25, 0.25, 0.5, 0.5});
    }
    // Equal shadows on slides 1 and 2.
    if (page.document().page <= 2) page.fill_blurred_rounded_rect({10, 10, 100, 50}, 8, {0, 0, 0, 128}, 10);
    return std::vector<LinkArea>{};
  };
  const auto exported = write_pdf_document(deck, fixture.images, "Images", {}, painting);
  ASSERT_TRUE(exported);
  EXPECT_TRUE(exported->warnings.empty());
  const PdfFile file(exported->bytes);
  lumivale::pdf::testing::expect_qpdf_clean(file);
  const std::vector<Listed> listed = list_images(file);

  const Seen photo = seen(listed, 16, 8);
  EXPECT_EQ(photo.rows, 13) << "ten pages, and three filtered copies on the first";
  EXPECT_EQ(photo.objects.size(), 4u) << "the photo, grayscale and two duotones";
  EXPECT_EQ(photo.encodings, (std::set<std::string>{"jpeg", "image"}));
  int jpeg_object = 0;
  int jpeg_rows = 0;
  for (const Listed& l : listed) {
    if (l.encoding != "jpeg") continue;
    jpeg_object = l.object;
    ++jpeg_rows;
    EXPECT_EQ(l.color, "rgb");
    EXPECT_EQ(l.components, 3);
  }
  EXPECT_EQ(jpeg_rows, 10);
  const auto raw = file.run("qpdf --show-object=" + std::to_string(jpeg_object) + " --raw-stream-data");
  EXPECT_EQ(raw.output, std::string(fixture.photo.begin(), fixture.photo.end())) << "the file's bytes unchanged";
  EXPECT_EQ(seen(listed, 16, 8, "smask").rows, 0);

  const struct {
    const char* name;
    int width, height;
    std::string color;
    int components;
    bool masked;
  } images[] = {
      {"a CMYK JPEG as deflated samples", 8, 4, "rgb", 3, false},
      {"a JPEG of another size as deflated samples", 9, 4, "rgb", 3, false},
      {"one translucent pixel: a soft mask", 3, 2, "rgb", 3, true},
      {"an opaque RGBA image: no soft mask", 4, 2, "rgb", 3, false},
      {"a gray image: one component", 5, 2, "gray", 1, false},
      {"a cropped image: every pixel", 40, 40, "rgb", 3, false},
      {"a shadow: the colour and its coverage", 300, 200, "rgb", 3, true},
  };
  for (const auto& image : images) {
    const Seen s = seen(listed, image.width, image.height);
    EXPECT_EQ(s.objects.size(), 1u) << image.name;
    EXPECT_EQ(s.encodings, (std::set<std::string>{"image"})) << image.name;
    EXPECT_EQ(s.colors, (std::set<std::string>{image.color})) << image.name;
    EXPECT_EQ(s.components, (std::set<int>{image.components})) << image.name;
    EXPECT_EQ(seen(listed, image.width, image.height, "smask").objects.size(), image.masked ? 1u : 0u) << image.name;
  }
  EXPECT_EQ(seen(listed, 300, 200).rows, 2) << "one shadow image on two pages";
}

TEST(PdfImageFile, the_shadow_mask_is_symmetric_opaque_inside_and_clear_at_its_corners) {
  core::Deck deck;
  deck.slides.push_back(core::new_slide(400, 300));
  const auto painting = [](const core::Slide&, PdfPagePainter& page) {
    page.fill_blurred_rounded_rect({50, 50, 200, 100}, 10, {0, 0, 0, 128}, 4);
    return std::vector<LinkArea>{};
  };
  ImageStore images;
  const auto exported = write_pdf_document(deck, images, "Shadow", {}, painting);
  ASSERT_TRUE(exported);
  const PdfFile file(exported->bytes);
  lumivale::pdf::testing::expect_qpdf_clean(file);
  int mask_object = 0;
  int width = 0, height = 0;
  for (const Listed& l : list_images(file)) {
    if (l.type != "smask") continue;
    mask_object = l.object + 1;
    width = l.width;
    height = l.height;
  }
  ASSERT_EQ(width, 440);  // 220 x 120 units at 2 pixels a unit
  ASSERT_EQ(height, 240);
  const auto run = file.run("qpdf --show-object=" + std::to_string(mask_object) + " --filtered-stream-data");
  const std::string& mask = run.output;
  ASSERT_EQ(mask.size(), static_cast<std::size_t>(width * height));
  const auto at = [&](int x, int y) {
    return static_cast<std::uint8_t>(mask[static_cast<std::size_t>(y * width + x)]);
  };
  for (int y = 0; y < height; y += 7) {
    for (int x = 0; x < width; x += 5) {
      ASSERT_EQ(at(x, y), at(width - 1 - x, y)) << x << ", " << y;
      ASSERT_EQ(at(x, y), at(x, height - 1 - y)) << x << ", " << y;
    }
  }
  EXPECT_NEAR(at(width / 2, height / 2), 128, 1);
  EXPECT_LE(at(0, 0), 1);
  EXPECT_LE(at(width - 1, height - 1), 1);
}

TEST(PdfImageFile, premultiplied_pixels_are_written_straight) {
  ImageStore images;
  ImageData image = ImageData::rgba(blob::Blob::from_bytes(flat(7, 1, {64, 0, 32, 128})), 7, 1);
  image.alpha = AlphaMode::Premultiplied;
  images.images.emplace("assets/rendered.png", image);
  core::Deck deck;
  deck.slides.push_back(core::new_slide(100, 100));
  const auto painting = [](const core::Slide&, PdfPagePainter& page) {
    draw(page, "assets/rendered.png");
    return std::vector<LinkArea>{};
  };
  const auto exported = write_pdf_document(deck, images, "Straight", {}, painting);
  ASSERT_TRUE(exported);
  const PdfFile file(exported->bytes);
  std::map<std::string, int> objects;
  for (const Listed& l : list_images(file)) objects[l.type] = l.object;
  ASSERT_EQ(objects.size(), 2u);
  const auto samples = file.run("qpdf --show-object=" + std::to_string(objects["image"]) + " --filtered-stream-data");
  const auto alpha = file.run("qpdf --show-object=" + std::to_string(objects["smask"] + 1) + " --filtered-stream-data");
  std::string straight;
  for (int i = 0; i < 7; ++i) straight += std::string{'\x80', '\x00', '\x40'};
  EXPECT_EQ(samples.output, straight);
  EXPECT_EQ(alpha.output, std::string(7, '\x80'));
}

TEST(PdfImageFile, a_missing_image_is_warned_once_a_slide) {
  core::Deck deck;
  for (int i = 0; i < 5; ++i) deck.slides.push_back(core::new_slide(100, 100));
  const auto painting = [](const core::Slide&, PdfPagePainter& page) {
    const std::size_t n = page.document().page;
    if (n == 2) draw(page, "assets/gone.png");
    if (n == 2 || n == 5) draw(page, "assets/gone.png");
    return std::vector<LinkArea>{};
  };
  ImageStore images;
  const auto exported = write_pdf_document(deck, images, "Missing", {}, painting);
  ASSERT_TRUE(exported);
  ASSERT_EQ(exported->warnings.size(), 2u);
  EXPECT_EQ(exported->warnings[0].display(),
            "slide 2: image \"assets/gone.png\" is missing or could not be decoded: it is missing from the PDF");
  EXPECT_EQ(exported->warnings[1], PdfWarning(pdf_warning::ImageUnavailable{5, "assets/gone.png"}));
  lumivale::pdf::testing::expect_qpdf_clean(PdfFile(exported->bytes));
}

}  // namespace
}  // namespace lumivale::render::pdf
