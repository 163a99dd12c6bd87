// Images and drop shadows as PDF image XObjects, each written once per
// document and named from one counter (Im0, Im1, ...):
//
//   - pictures by asset key and filter: JPEG files that a PDF reader can
//     decode as they are embedded byte for byte, anything else as deflated
//     gray or RGB samples with a soft mask when a pixel is not opaque;
//   - shadows by size, colour and shape: the colour with the blurred rounded
//     rectangle's coverage (shadow_mask.hpp) as soft mask.
//
// The page painter's draw_image_with and fill_blurred_rounded_rect use these
// tables; an image the store cannot supply is recorded as missing once.
#pragma once

#include <compare>
#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "lumivale/core/model/style.hpp"
#include "lumivale/render/paint/shadow_mask.hpp"

namespace lumivale::render::pdf {

struct PdfDocument;
struct PdfExportError;

// An asset as drawn through one filter.
struct ImageKey {
  std::string asset;
  std::optional<core::ImageFilter> filter;
  friend bool operator==(const ImageKey&, const ImageKey&) = default;
};
// Any strict order, for the table.
bool operator<(const ImageKey& a, const ImageKey& b);

struct PdfImageEntry {
  std::string name;  // "Im" and a number
  std::int32_t object = 0;
  std::uint32_t width = 0;  // pixels
  std::uint32_t height = 0;
  friend bool operator==(const PdfImageEntry&, const PdfImageEntry&) = default;
};

// None: the store could not supply the image; it is not asked again.
using PdfImageTable = std::map<ImageKey, std::optional<PdfImageEntry>>;

// A shadow image, wherever it stands: its pixel size, colour and shape (the
// numbers compared bit for bit).
struct ShadowKey {
  MaskSize size;
  core::Color color;
  ShadowShape shape;
  friend bool operator==(const ShadowKey& a, const ShadowKey& b) { return !(a < b) && !(b < a); }
  friend bool operator<(const ShadowKey& a, const ShadowKey& b);
};

using PdfShadowTable = std::map<ShadowKey, PdfImageEntry>;

// What the frame header of a JPEG file says.
struct JpegInfo {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint8_t components = 0;  // 1 or 3
  friend bool operator==(const JpegInfo&, const JpegInfo&) = default;
};

// The size of a JPEG that PDF readers decode with DCTDecode as it is: a
// baseline, extended or progressive frame of 8-bit samples with 1 or 3
// components, found before any scan. None for anything else (lossless,
// arithmetic-coded, 12-bit, CMYK, damaged or cut files).
std::optional<JpegInfo> probe_jpeg(std::span<const std::uint8_t> bytes);

// The red, green and blue bytes of each whole RGBA pixel.
std::vector<std::uint8_t> rgb_bytes(std::span<const std::uint8_t> rgba);
// The alpha byte of each whole RGBA pixel.
std::vector<std::uint8_t> alpha_bytes(std::span<const std::uint8_t> rgba);
// The colour's red, green and blue, `count` times.
std::vector<std::uint8_t> repeat_rgb_bytes(core::Color color, std::size_t count);

// The samples of an image XObject made of RGBA pixels.
struct ImageSamples {
  std::vector<std::uint8_t> samples;               // one byte a pixel when gray, else three
  bool gray = false;                               // every pixel has equal red, green and blue
  std::optional<std::vector<std::uint8_t>> alpha;  // when a pixel is not opaque
};
ImageSamples image_samples(std::span<const std::uint8_t> rgba);

// Writes the image (deflated samples, /DeviceGray or /DeviceRGB, 8 bits) and,
// with alpha, its soft mask under the next number, first; gives the image's number.
[[nodiscard]] std::expected<std::int32_t, PdfExportError> write_image_xobject(
    PdfDocument& document, std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> samples, bool gray,
    std::optional<std::span<const std::uint8_t>> alpha);

// Writes the JPEG file unchanged with /DCTDecode; gives its number.
[[nodiscard]] std::expected<std::int32_t, PdfExportError> write_jpeg_xobject(PdfDocument& document,
                                                                             const JpegInfo& info,
                                                                             std::span<const std::uint8_t> bytes);

// The next "Im" name of the document.
std::string next_xobject_name(PdfDocument& document);

// The table's entry for the key, resolving it from the image store on first
// use: none when the store cannot supply it (also none, with the document's
// failure set, when object numbers run out).
std::optional<PdfImageEntry> image_xobject(PdfDocument& document, const ImageKey& key);

// The table's shadow image for the key, written on first use: the colour with
// the coverage of key.shape centred in a box of box_w x box_h units (the
// colour's alpha included) as soft mask. None once object numbers run out.
std::optional<PdfImageEntry> shadow_xobject(PdfDocument& document, const ShadowKey& key, double box_w, double box_h);

}  // namespace lumivale::render::pdf
