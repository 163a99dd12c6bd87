// Decoding every format from tiny fixtures (made by fixtures/make_fixtures.py):
// sizes and known pixels, cut files, headers declaring huge pictures, and
// bytes of no known format.
#include "lumivale/image/decode.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace lumivale::image {

void PrintTo(const Error& error, std::ostream* out) { *out << error.debug(); }
void PrintTo(const ImageInfo& info, std::ostream* out) {
  *out << format_name(info.format) << " " << info.width << "x" << info.height;
}

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes fixture(const std::string& name) {
  std::ifstream in(std::string(LUMIVALE_FIXTURES) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return {std::istreambuf_iterator<char>(in), {}};
}

struct Rgba {
  int r, g, b, a;
};

struct PixelCase {
  std::string file;
  Format format;
  std::uint32_t width, height;
  std::uint32_t x, y;
  Rgba expected;
  int tolerance = 0;  // lossy formats and premultiplied storage
};

TEST(DecodeImage, fixtures_give_their_size_and_known_pixels) {
  constexpr Rgba red{255, 0, 0, 255}, blue{0, 0, 255, 255}, clear{0, 0, 0, 0};
  const PixelCase cases[] = {
      {"rgba.png", Format::Png, 3, 2, 1, 0, {0, 255, 0, 128}},
      {"rgba.png", Format::Png, 3, 2, 2, 0, {0, 0, 255, 0}},
      {"rgba.png", Format::Png, 3, 2, 1, 1, {200, 100, 50, 64}},
      {"palette.png", Format::Png, 3, 2, 1, 0, {0, 255, 0, 128}},
      {"palette.png", Format::Png, 3, 2, 0, 1, {30, 40, 50, 255}},
      {"gray.png", Format::Png, 3, 2, 1, 0, {128, 128, 128, 255}},
      {"gray1.png", Format::Png, 3, 2, 0, 0, {255, 255, 255, 255}},
      {"gray1.png", Format::Png, 3, 2, 1, 0, {0, 0, 0, 255}},
      {"gray_alpha.png", Format::Png, 3, 2, 1, 0, {100, 100, 100, 128}},
      {"rgba16.png", Format::Png, 3, 2, 0, 0, {255, 0x12, 0, 128}},
      {"rgba16.png", Format::Png, 3, 2, 1, 1, {0x40, 0x80, 0xC0, 255}},
      {"gray16.png", Format::Png, 3, 1, 0, 0, {0x12, 0x12, 0x12, 255}},
      {"interlaced.png", Format::Png, 9, 9, 5, 7, {100, 140, 100, 255}},
      {"interlaced.png", Format::Png, 9, 9, 8, 8, {160, 160, 100, 255}},
      {"rgb.jpg", Format::Jpeg, 16, 16, 2, 2, red, 8},
      {"rgb.jpg", Format::Jpeg, 16, 16, 13, 13, blue, 8},
      {"progressive.jpg", Format::Jpeg, 16, 16, 13, 2, blue, 8},
      {"gray.jpg", Format::Jpeg, 16, 8, 3, 3, {128, 128, 128, 255}, 2},
      {"cmyk.jpg", Format::Jpeg, 8, 8, 4, 4, red, 8},
      {"lossless.webp", Format::WebP, 3, 2, 1, 0, {0, 255, 0, 128}},
      {"lossless.webp", Format::WebP, 3, 2, 1, 1, {200, 100, 50, 64}},
      {"lossy.webp", Format::WebP, 16, 16, 8, 8, {0, 200, 0, 255}, 8},
      {"animated.webp", Format::WebP, 4, 4, 1, 1, red},
      {"palette.gif", Format::Gif, 3, 2, 0, 0, red},
      {"palette.gif", Format::Gif, 3, 2, 2, 0, clear},
      {"palette.gif", Format::Gif, 3, 2, 0, 1, {30, 40, 50, 255}},
      {"interlaced.gif", Format::Gif, 4, 20, 0, 5, {50, 0, 205, 255}},
      {"interlaced.gif", Format::Gif, 4, 20, 3, 19, {190, 0, 65, 255}},
      {"animated.gif", Format::Gif, 4, 4, 2, 2, red},
      {"rgb.tiff", Format::Tiff, 4, 2, 0, 0, red},
      {"rgb.tiff", Format::Tiff, 4, 2, 3, 1, blue},
      {"lzw.tiff", Format::Tiff, 4, 2, 3, 1, blue},
      {"rgba.tiff", Format::Tiff, 3, 2, 1, 0, {0, 255, 0, 128}, 1},
      {"rgba.tiff", Format::Tiff, 3, 2, 1, 1, {200, 100, 50, 64}, 2},
      {"gray_alpha.tiff", Format::Tiff, 2, 1, 0, 0, {100, 100, 100, 128}, 1},
      {"rgb24.bmp", Format::Bmp, 3, 2, 0, 0, red},
      {"rgb24.bmp", Format::Bmp, 3, 2, 0, 1, {10, 20, 30, 255}},
      {"rgba32.bmp", Format::Bmp, 3, 2, 1, 0, {0, 255, 0, 128}},
      {"rgba32.bmp", Format::Bmp, 3, 2, 1, 1, {200, 100, 50, 64}},
      {"palette8.bmp", Format::Bmp, 3, 2, 0, 1, {30, 40, 50, 255}},
  };
  for (const PixelCase& c : cases) {
    SCOPED_TRACE(c.file + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
    const Bytes bytes = fixture(c.file);
    EXPECT_EQ(sniff_format(bytes), c.format);
    EXPECT_EQ(read_image_info(bytes), (ImageInfo{c.format, c.width, c.height}));
    auto image = decode_image(bytes);
    ASSERT_TRUE(image) << image.error().debug();
    ASSERT_EQ(image->width, c.width);
    ASSERT_EQ(image->height, c.height);
    ASSERT_EQ(image->pixels.size(), std::size_t{c.width} * c.height * 4);
    const std::uint8_t* p = image->pixels.data() + (std::size_t{c.y} * c.width + c.x) * 4;
    const int got[] = {p[0], p[1], p[2], p[3]};
    const int want[] = {c.expected.r, c.expected.g, c.expected.b, c.expected.a};
    for (int i = 0; i < 4; ++i) EXPECT_LE(std::abs(got[i] - want[i]), c.tolerance) << "channel " << i;
  }
}

TEST(DecodeImage, cut_files_are_errors) {
  const char* files[] = {"rgba.png",     "palette.png",    "interlaced.png", "rgb.jpg",       "progressive.jpg",
                         "cmyk.jpg",     "lossless.webp",  "lossy.webp",     "animated.webp", "palette.gif",
                         "animated.gif", "interlaced.gif", "rgb.tiff",       "lzw.tiff",      "rgba.tiff",
                         "rgb24.bmp",    "rgba32.bmp",     "palette8.bmp"};
  for (const char* file : files) {
    const Bytes whole = fixture(file);
    // Past the signature, into the pixels, and one byte short of the end.
    for (std::size_t length : {std::size_t{12}, whole.size() / 2, whole.size() - 1}) {
      SCOPED_TRACE(std::string(file) + " cut to " + std::to_string(length));
      const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
      auto image = decode_image(cut);
      ASSERT_FALSE(image);
      EXPECT_EQ(image.error().kind, ErrorKind::Truncated) << image.error().debug();
      EXPECT_EQ(image.error().format, sniff_format(whole));
    }
  }
}

TEST(DecodeImage, huge_sizes_are_refused_from_the_header) {
  struct Case {
    std::string file;
    Format format;
    std::uint32_t width, height;
  };
  const Case cases[] = {
      {"huge.png", Format::Png, 65535, 65535},   {"huge.jpg", Format::Jpeg, 30000, 30000},
      {"huge.webp", Format::WebP, 16384, 16384}, {"huge.gif", Format::Gif, 65535, 65535},
      {"huge.tiff", Format::Tiff, 65535, 65535}, {"huge.bmp", Format::Bmp, 65535, 65535},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const Bytes bytes = fixture(c.file);
    const Error expected{.kind = ErrorKind::TooLarge, .format = c.format, .width = c.width, .height = c.height};
    EXPECT_EQ(read_image_info(bytes), std::unexpected(expected));
    EXPECT_EQ(decode_image(bytes), std::unexpected(expected));
  }
  EXPECT_EQ(decode_image(fixture("huge.png")).error().display(),
            "PNG image of 65535x65535 pixels exceeds the decoding limit of 512 MiB");
}

// A BMP header alone, with a size of our choosing.
Bytes bmp_header(std::uint32_t width, std::uint32_t height) {
  Bytes bytes(54, 0);
  auto put32 = [&](std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
  };
  bytes[0] = 'B';
  bytes[1] = 'M';
  put32(10, 54);
  put32(14, 40);
  put32(18, width);
  put32(22, height);
  bytes[26] = 1;
  bytes[28] = 32;
  return bytes;
}

TEST(DecodeImage, the_limit_is_512_mib_of_rgba_pixels) {
  struct Case {
    std::uint32_t width, height;
    bool fits;
  };
  const Case cases[] = {
      {16384, 8192, true},   // exactly 512 MiB
      {16384, 8193, false},  // one row more
      {1, 134217728, true},  // one column of 2^27 pixels
      {0xFFFFFFFF >> 1, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    auto info = read_image_info(bmp_header(c.width, c.height));
    ASSERT_EQ(info.has_value(), c.fits);
    if (!c.fits) {
      EXPECT_EQ(info.error().kind, ErrorKind::TooLarge);
    }
  }
  // The pixels of the largest allowed header are not in the file: refused as cut, not decoded.
  EXPECT_EQ(decode_image(bmp_header(16384, 8192)).error().kind, ErrorKind::Truncated);
}

TEST(DecodeImage, bytes_of_no_known_format) {
  using namespace std::string_literals;
  const std::string inputs[] = {""s, "hello"s, "\x89PNG\r\n"s, "GIF8"s, "RIFF\0\0\0\0WEBX"s, "\xFF\xD8"s, "II*"s};
  for (const std::string& input : inputs) {
    SCOPED_TRACE(input);
    const Bytes bytes(input.begin(), input.end());
    EXPECT_EQ(sniff_format(bytes), std::nullopt);
    auto image = decode_image(bytes);
    ASSERT_FALSE(image);
    EXPECT_EQ(image.error().kind, ErrorKind::UnknownFormat);
    EXPECT_EQ(image.error().display(), "unknown image format");
    EXPECT_FALSE(read_image_info(bytes));
  }
}

TEST(DecodeImage, damaged_data_names_the_reason) {
  Bytes png = fixture("rgba.png");
  png[29] ^= 0xFF;  // inside IHDR: its checksum no longer matches
  auto image = decode_image(png);
  ASSERT_FALSE(image);
  EXPECT_EQ(image.error().kind, ErrorKind::Damaged);
  EXPECT_TRUE(image.error().display().starts_with("damaged PNG data: ")) << image.error().display();
}

TEST(DecodeImage, jpeg_streams_start_ff_d8_ff) {
  EXPECT_TRUE(is_jpeg_stream(fixture("rgb.jpg")));
  EXPECT_TRUE(is_jpeg_stream(Bytes{0xFF, 0xD8, 0xFF}));
  EXPECT_FALSE(is_jpeg_stream(Bytes{0xFF, 0xD8}));
  EXPECT_FALSE(is_jpeg_stream(fixture("rgba.png")));
}

}  // namespace
}  // namespace lumivale::image
