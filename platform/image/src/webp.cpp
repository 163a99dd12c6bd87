// WebP through libwebp; animations through its demuxer, which composes the
// first frame on the canvas.
#include "codecs.hpp"

#include <cstring>
#include <memory>

#include <webp/decode.h>
#include <webp/demux.h>

namespace lumivale::image::detail {
namespace {

Error status_error(VP8StatusCode status) {
  switch (status) {
    case VP8_STATUS_NOT_ENOUGH_DATA:
      return truncated(Format::WebP);
    case VP8_STATUS_OUT_OF_MEMORY:
      return damaged(Format::WebP, "out of memory");
    case VP8_STATUS_UNSUPPORTED_FEATURE:
      return damaged(Format::WebP, "unsupported feature");
    case VP8_STATUS_BITSTREAM_ERROR:
      return damaged(Format::WebP, "bitstream error");
    default:
      return damaged(Format::WebP, "");
  }
}

std::expected<WebPBitstreamFeatures, Error> features_of(Bytes bytes) {
  WebPBitstreamFeatures features{};
  const VP8StatusCode status = WebPGetFeatures(bytes.data(), bytes.size(), &features);
  if (status != VP8_STATUS_OK) return std::unexpected(status_error(status));
  if (features.width <= 0 || features.height <= 0)
    return std::unexpected(damaged(Format::WebP, "the picture is empty"));
  return features;
}

std::expected<void, Error> decode_still(Bytes bytes, Image& image) {
  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) return std::unexpected(damaged(Format::WebP, "library version mismatch"));
  config.output.colorspace = MODE_RGBA;
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = image.pixels.data();
  config.output.u.RGBA.stride = static_cast<int>(image.width * 4);
  config.output.u.RGBA.size = image.pixels.size();
  const VP8StatusCode status = WebPDecode(bytes.data(), bytes.size(), &config);
  WebPFreeDecBuffer(&config.output);
  if (status != VP8_STATUS_OK) return std::unexpected(status_error(status));
  return {};
}

struct AnimDecoderDelete {
  void operator()(WebPAnimDecoder* decoder) const { WebPAnimDecoderDelete(decoder); }
};

std::expected<void, Error> decode_first_frame(Bytes bytes, Image& image) {
  const WebPData data{bytes.data(), bytes.size()};
  // The full demuxer refuses a cut file without saying why; the partial one tells.
  WebPDemuxState state = WEBP_DEMUX_PARSE_ERROR;
  WebPDemuxDelete(WebPDemuxPartial(&data, &state));
  if (state == WEBP_DEMUX_PARSING_HEADER || state == WEBP_DEMUX_PARSED_HEADER)
    return std::unexpected(truncated(Format::WebP));
  WebPAnimDecoderOptions options;
  if (!WebPAnimDecoderOptionsInit(&options)) return std::unexpected(damaged(Format::WebP, "library version mismatch"));
  options.color_mode = MODE_RGBA;
  options.use_threads = 0;
  std::unique_ptr<WebPAnimDecoder, AnimDecoderDelete> decoder(WebPAnimDecoderNew(&data, &options));
  if (!decoder) return std::unexpected(damaged(Format::WebP, "unreadable animation"));
  WebPAnimInfo info{};
  if (!WebPAnimDecoderGetInfo(decoder.get(), &info) || info.canvas_width != image.width ||
      info.canvas_height != image.height)
    return std::unexpected(damaged(Format::WebP, "inconsistent canvas size"));
  std::uint8_t* frame = nullptr;
  int timestamp = 0;
  if (!WebPAnimDecoderGetNext(decoder.get(), &frame, &timestamp))
    return std::unexpected(damaged(Format::WebP, "unreadable first frame"));
  std::memcpy(image.pixels.data(), frame, image.pixels.size());
  return {};
}

}  // namespace

std::expected<Size, Error> webp_size(Bytes bytes) {
  auto features = features_of(bytes);
  if (!features) return std::unexpected(std::move(features.error()));
  return Size{static_cast<std::uint32_t>(features->width), static_cast<std::uint32_t>(features->height)};
}

std::expected<Image, Error> webp_decode(Bytes bytes) {
  auto features = features_of(bytes);
  if (!features) return std::unexpected(std::move(features.error()));
  auto image = allocate_image(
      Format::WebP, {static_cast<std::uint32_t>(features->width), static_cast<std::uint32_t>(features->height)});
  if (!image) return image;
  auto decoded = features->has_animation ? decode_first_frame(bytes, *image) : decode_still(bytes, *image);
  if (!decoded) return std::unexpected(std::move(decoded.error()));
  return image;
}

}  // namespace lumivale::image::detail
