#include "lumivale/render/pdf/images.hpp"

#include <array>
#include <bit>
#include <string_view>
#include <tuple>
#include <variant>

#include "lumivale/pdf/writer.hpp"
#include "lumivale/render/paint/image_store.hpp"
#include "lumivale/render/pdf/document.hpp"

namespace lumivale::render::pdf {

using lumivale::pdf::Writer;

namespace {

// No filter first, then grayscale, then duotones by their colour bytes.
auto filter_order(const std::optional<core::ImageFilter>& filter) {
  std::array<std::uint8_t, 8> colours{};
  if (!filter) return std::tuple(0, colours);
  if (const auto* duotone = std::get_if<core::Duotone>(&*filter)) {
    const core::Color& s = duotone->shadow;
    const core::Color& h = duotone->highlight;
    colours = {s.r, s.g, s.b, s.a, h.r, h.g, h.b, h.a};
    return std::tuple(2, colours);
  }
  return std::tuple(1, colours);
}

auto shadow_order(const ShadowKey& key) {
  const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
  return std::tuple(key.size.width, key.size.height, key.color.r, key.color.g, key.color.b, key.color.a,
                    bits(key.shape.w), bits(key.shape.h), bits(key.shape.r), bits(key.shape.sigma));
}

std::string_view as_chars(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::uint32_t big_endian16(std::span<const std::uint8_t> b, std::size_t i) {
  return static_cast<std::uint32_t>(b[i] << 8 | b[i + 1]);
}

// Frames a PDF reader's DCT decoder does not take (lossless, differential and
// arithmetic-coded), and the end of the image or a scan before any frame.
bool refused_marker(std::uint8_t m) {
  return m == 0xC3 || (m >= 0xC5 && m <= 0xC7) || (m >= 0xC9 && m <= 0xCB) || (m >= 0xCD && m <= 0xCF) || m == 0xD9 ||
         m == 0xDA;
}

void write_sample_dict(Writer& pdf, std::uint32_t width, std::uint32_t height, bool gray) {
  pdf.key("Type").name("XObject").key("Subtype").name("Image");
  pdf.key("Width").integer(width).key("Height").integer(height);
  pdf.key("ColorSpace").name(gray ? "DeviceGray" : "DeviceRGB").key("BitsPerComponent").integer(8);
}

std::optional<PdfImageEntry> resolve_image(PdfDocument& document, const ImageKey& key) {
  const ImageStore& store = *document.images;
  std::optional<ImageData> image;
  if (!key.filter) {
    if (const ImageData* found = find_image(store, key.asset)) image = *found;
  } else {
    image = cached_image_pixels(store, key.asset, *key.filter);
  }
  if (!image || image->width == 0 || image->height == 0) return std::nullopt;
  const std::size_t size = std::size_t{image->width} * image->height * 4;
  // A texture-backed image or a short buffer has no pixels to write.
  if (image->pixels.size() < size) return std::nullopt;

  std::optional<std::int32_t> object;
  if (!key.filter) {
    if (const blob::Blob* source = image_source_bytes(store, key.asset)) {
      const auto jpeg = probe_jpeg(source->bytes());
      if (jpeg && jpeg->width == image->width && jpeg->height == image->height) {
        auto written = write_jpeg_xobject(document, *jpeg, source->bytes());
        if (!written) return std::nullopt;
        object = *written;
      }
    }
  }
  if (!object) {
    std::span<const std::uint8_t> rgba = image->pixels.bytes().first(size);
    std::vector<std::uint8_t> straight;
    if (image->alpha == AlphaMode::Premultiplied) {
      straight = straight_rgba(rgba);
      rgba = straight;
    }
    const ImageSamples samples = image_samples(rgba);
    auto written = write_image_xobject(
        document, image->width, image->height, samples.samples, samples.gray,
        samples.alpha ? std::optional(std::span<const std::uint8_t>(*samples.alpha)) : std::nullopt);
    if (!written) return std::nullopt;
    object = *written;
  }
  return PdfImageEntry{next_xobject_name(document), *object, image->width, image->height};
}

}  // namespace

bool operator<(const ImageKey& a, const ImageKey& b) {
  if (a.asset != b.asset) return a.asset < b.asset;
  return filter_order(a.filter) < filter_order(b.filter);
}

bool operator<(const ShadowKey& a, const ShadowKey& b) { return shadow_order(a) < shadow_order(b); }

std::optional<JpegInfo> probe_jpeg(std::span<const std::uint8_t> b) {
  if (b.size() < 2 || b[0] != 0xFF || b[1] != 0xD8) return std::nullopt;
  std::size_t i = 2;
  while (true) {
    if (i + 4 > b.size() || b[i] != 0xFF) return std::nullopt;
    const std::uint8_t m = b[i + 1];
    if (m == 0x01 || (m >= 0xD0 && m <= 0xD7)) {
      i += 2;
      continue;
    }
    if (m == 0xFF) {  // a fill byte
      i += 1;
      continue;
    }
    const std::size_t end = i + 2 + big_endian16(b, i + 2);
    if (m == 0xC0 || m == 0xC1 || m == 0xC2) {
      if (end > b.size() || big_endian16(b, i + 2) < 8) return std::nullopt;
      const std::uint8_t components = b[i + 9];
      const std::uint32_t height = big_endian16(b, i + 5);
      const std::uint32_t width = big_endian16(b, i + 7);
      if (b[i + 4] != 8 || (components != 1 && components != 3) || height == 0 || width == 0) return std::nullopt;
      return JpegInfo{width, height, components};
    }
    if (refused_marker(m)) return std::nullopt;
    i = end;
  }
}

std::vector<std::uint8_t> rgb_bytes(std::span<const std::uint8_t> rgba) {
  std::vector<std::uint8_t> out;
  out.reserve(rgba.size() / 4 * 3);
  for (std::size_t i = 0; i + 4 <= rgba.size(); i += 4) out.insert(out.end(), &rgba[i], &rgba[i] + 3);
  return out;
}

std::vector<std::uint8_t> alpha_bytes(std::span<const std::uint8_t> rgba) {
  std::vector<std::uint8_t> out;
  out.reserve(rgba.size() / 4);
  for (std::size_t i = 0; i + 4 <= rgba.size(); i += 4) out.push_back(rgba[i + 3]);
  return out;
}

std::vector<std::uint8_t> repeat_rgb_bytes(core::Color color, std::size_t count) {
  std::vector<std::uint8_t> out(count * 3);
  for (std::size_t i = 0; i < out.size(); i += 3) {
    out[i] = color.r;
    out[i + 1] = color.g;
    out[i + 2] = color.b;
  }
  return out;
}

ImageSamples image_samples(std::span<const std::uint8_t> rgba) {
  bool gray = true;
  bool opaque = true;
  for (std::size_t i = 0; i + 4 <= rgba.size(); i += 4) {
    gray = gray && rgba[i] == rgba[i + 1] && rgba[i] == rgba[i + 2];
    opaque = opaque && rgba[i + 3] == 255;
  }
  ImageSamples out;
  out.gray = gray;
  if (gray) {
    out.samples.reserve(rgba.size() / 4);
    for (std::size_t i = 0; i + 4 <= rgba.size(); i += 4) out.samples.push_back(rgba[i]);
  } else {
    out.samples = rgb_bytes(rgba);
  }
  if (!opaque) out.alpha = alpha_bytes(rgba);
  return out;
}

std::expected<std::int32_t, PdfExportError> write_image_xobject(PdfDocument& document, std::uint32_t width,
                                                                std::uint32_t height,
                                                                std::span<const std::uint8_t> samples, bool gray,
                                                                std::optional<std::span<const std::uint8_t>> alpha) {
  const auto image = alloc_object_id(document);
  if (!image) return std::unexpected(image.error());
  std::optional<std::int32_t> mask;
  if (alpha) {
    const auto taken = alloc_object_id(document);
    if (!taken) return std::unexpected(taken.error());
    mask = *taken;
  }
  Writer& pdf = *document.writer;
  if (mask) {
    pdf.begin_stream({*mask}, as_chars(*alpha), lumivale::pdf::StreamFilter::Deflate);
    write_sample_dict(pdf, width, height, true);
    pdf.key("Interpolate").boolean(true).end_stream();
  }
  pdf.begin_stream({*image}, as_chars(samples), lumivale::pdf::StreamFilter::Deflate);
  write_sample_dict(pdf, width, height, gray);
  pdf.key("Interpolate").boolean(true);
  if (mask) pdf.key("SMask").reference({*mask});
  pdf.end_stream();
  return *image;
}

std::expected<std::int32_t, PdfExportError> write_jpeg_xobject(PdfDocument& document, const JpegInfo& info,
                                                               std::span<const std::uint8_t> bytes) {
  const auto image = alloc_object_id(document);
  if (!image) return std::unexpected(image.error());
  Writer& pdf = *document.writer;
  pdf.begin_stream({*image}, as_chars(bytes), lumivale::pdf::StreamFilter::None);
  write_sample_dict(pdf, info.width, info.height, info.components == 1);
  pdf.key("Filter").name("DCTDecode").key("Interpolate").boolean(true).end_stream();
  return *image;
}

std::string next_xobject_name(PdfDocument& document) { return "Im" + std::to_string(document.xobject_names++); }

std::optional<PdfImageEntry> image_xobject(PdfDocument& document, const ImageKey& key) {
  if (const auto found = document.image_xobjects.find(key); found != document.image_xobjects.end())
    return found->second;
  std::optional<PdfImageEntry> entry = resolve_image(document, key);
  // Once numbers run out the export ends; nothing is recorded as missing.
  if (document.failure) return std::nullopt;
  document.image_xobjects.emplace(key, entry);
  return entry;
}

std::optional<PdfImageEntry> shadow_xobject(PdfDocument& document, const ShadowKey& key, double box_w, double box_h) {
  if (const auto found = document.shadow_xobjects.find(key); found != document.shadow_xobjects.end())
    return found->second;
  const ShadowMask mask = shadow_mask(key.size, box_w, box_h, key.shape, key.color.a / 255.0);
  const std::vector<std::uint8_t> samples = repeat_rgb_bytes(key.color, mask.alpha.size());
  const auto object = write_image_xobject(document, key.size.width, key.size.height, samples, false,
                                          std::span<const std::uint8_t>(mask.alpha));
  if (!object) return std::nullopt;
  PdfImageEntry entry{next_xobject_name(document), *object, key.size.width, key.size.height};
  document.shadow_xobjects.emplace(key, entry);
  return entry;
}

}  // namespace lumivale::render::pdf
