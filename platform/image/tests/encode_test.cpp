// PNG bytes and image files from RGBA pixels: round trips through the decoder
// and pngcheck, stable bytes, refused extensions and short pixel buffers.
#include "lumivale/image/encode.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "lumivale/image/decode.hpp"

namespace lumivale::image {
namespace {

namespace stdfs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

struct Picture {
  std::string label;
  std::uint32_t width, height;
  Bytes pixels;
};

// Every byte value shows up in some channel, alpha included.
Picture pattern(std::uint32_t width, std::uint32_t height) {
  Bytes pixels(std::size_t{width} * height * 4);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 7 + i / 5);
  return {std::to_string(width) + "x" + std::to_string(height), width, height, std::move(pixels)};
}

std::vector<Picture> pictures() {
  return {
      {"one transparent pixel", 1, 1, {0, 0, 0, 0}},
      {"half-transparent colours", 3, 2, {255, 0,  0,  255, 0,   255, 0,  128, 0,   0,   255, 0,
                                          10,  20, 30, 255, 200, 100, 50, 64,  255, 255, 255, 255}},
      pattern(17, 5),
      pattern(1, 300),
      pattern(300, 1),
  };
}

// A fresh folder of its own for each test, removed with what it holds.
class TempFolder : public ::testing::Test {
 protected:
  TempFolder() {
    std::string name = (stdfs::temp_directory_path() / "lumivale-image-XXXXXX").string();
    if (mkdtemp(name.data())) root_ = name;
  }
  ~TempFolder() override {
    std::error_code ignored;
    if (!root_.empty()) stdfs::remove_all(root_, ignored);
  }
  void SetUp() override { ASSERT_FALSE(root_.empty()) << "no temporary folder"; }

  const stdfs::path& root() const { return root_; }
  std::set<std::string> names() const {
    std::set<std::string> found;
    for (const auto& entry : stdfs::directory_iterator(root_)) found.insert(entry.path().filename().string());
    return found;
  }

 private:
  stdfs::path root_;
};

Bytes contents(const stdfs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void put(const stdfs::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

using EncodePng = TempFolder;

TEST_F(EncodePng, round_trips_passes_pngcheck_and_is_stable) {
  for (const Picture& picture : pictures()) {
    SCOPED_TRACE(picture.label);
    auto png = encode_png(picture.pixels, picture.width, picture.height);
    ASSERT_TRUE(png) << png.error().debug();
    EXPECT_EQ(encode_png(picture.pixels, picture.width, picture.height), png);
    EXPECT_EQ(sniff_format(*png), Format::Png);
    auto decoded = decode_image(*png);
    ASSERT_TRUE(decoded) << decoded.error().debug();
    EXPECT_EQ(*decoded, (Image{picture.width, picture.height, picture.pixels}));
    const stdfs::path file = root() / "check.png";
    put(file, *png);
    const std::string command = "pngcheck -q '" + file.string() + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << "pngcheck refused the file (or is missing: scripts/install-deps.sh)";
  }
}

TEST(EncodePngErrors, pixel_buffers_and_sizes) {
  struct Case {
    std::string label;
    std::size_t bytes;
    std::uint32_t width, height;
    std::string error;  // empty: encoded
  };
  const Case cases[] = {
      {"exact", 24, 3, 2, ""},
      {"longer: the rest is ignored", 30, 3, 2, ""},
      {"one byte short", 23, 3, 2, "pixel buffer did not match dimensions"},
      {"size overflowing 64 bits of bytes", 16, 0xFFFFFFFF, 0xFFFFFFFF, "pixel buffer did not match dimensions"},
      {"no columns", 0, 0, 5, "cannot encode PNG: empty image of 0x5 pixels"},
      {"no rows", 16, 4, 0, "cannot encode PNG: empty image of 4x0 pixels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Bytes pixels(c.bytes, 0x80);
    auto png = encode_png(pixels, c.width, c.height);
    if (c.error.empty()) {
      ASSERT_TRUE(png) << png.error().debug();
      auto decoded = decode_image(*png);
      ASSERT_TRUE(decoded);
      EXPECT_EQ(decoded->pixels, Bytes(std::size_t{c.width} * c.height * 4, 0x80));
    } else {
      ASSERT_FALSE(png);
      EXPECT_EQ(png.error().display(), c.error);
    }
  }
}

using WriteImageFile = TempFolder;

TEST_F(WriteImageFile, png_names_in_any_case_are_written_whole) {
  const Picture picture = pattern(4, 3);
  for (const std::string name : {"slide.png", "SLIDE.PNG", "slide.Png", "a.b.png"}) {
    SCOPED_TRACE(name);
    const stdfs::path target = root() / name;
    put(target, Bytes{'o', 'l', 'd'});
    ASSERT_TRUE(write_image_file(target, picture.pixels, picture.width, picture.height));
    EXPECT_EQ(contents(target), encode_png(picture.pixels, picture.width, picture.height).value());
    EXPECT_EQ(names(), std::set<std::string>{name});
    stdfs::remove(target);
  }
}

TEST_F(WriteImageFile, refusals_leave_the_folder_as_it_was) {
  const Picture picture = pattern(2, 2);
  struct Case {
    std::string name;
    std::string error;
  };
  const Case cases[] = {
      {"slide.bmp", "no writable image format for extension \"bmp\""},
      {"slide.JPG", "no writable image format for extension \"JPG\""},
      {"slide.png.webp", "no writable image format for extension \"webp\""},
      {"slide", "no writable image format for extension \"\""},
      {".png", "no writable image format for extension \"\""},
  };
  const Bytes old{'o', 'l', 'd'};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool existing : {false, true}) {
      const stdfs::path target = root() / c.name;
      if (existing) put(target, old);
      auto written = write_image_file(target, picture.pixels, picture.width, picture.height);
      ASSERT_FALSE(written);
      EXPECT_EQ(written.error().kind, ErrorKind::NoWritableFormat);
      EXPECT_EQ(written.error().display(), c.error);
      EXPECT_EQ(names(), existing ? std::set<std::string>{c.name} : std::set<std::string>{});
      if (existing) {
        EXPECT_EQ(contents(target), old);
      }
      stdfs::remove(target);
    }
  }
}

TEST_F(WriteImageFile, failures_keep_an_earlier_file) {
  const Picture picture = pattern(2, 2);
  const stdfs::path target = root() / "slide.png";
  const Bytes old{'o', 'l', 'd'};
  put(target, old);

  auto short_pixels = write_image_file(target, std::span(picture.pixels).first(15), 2, 2);
  ASSERT_FALSE(short_pixels);
  EXPECT_EQ(short_pixels.error().display(), "pixel buffer did not match dimensions");

  auto missing_folder = write_image_file(root() / "missing" / "slide.png", picture.pixels, 2, 2);
  ASSERT_FALSE(missing_folder);
  EXPECT_EQ(missing_folder.error().kind, ErrorKind::Write);
  EXPECT_EQ(missing_folder.error().display(),
            "cannot write " + (root() / "missing" / "slide.png").string() + ": No such file or directory");

  EXPECT_EQ(contents(target), old);
  EXPECT_EQ(names(), std::set<std::string>{"slide.png"});
}

}  // namespace
}  // namespace lumivale::image
