// JPEG through libjpeg-turbo. libjpeg reports errors through `error_exit`,
// which must not return: ours longjmps back into the small function that made
// the failing call. Those functions hold only trivially destructible locals;
// the C++ objects live in their callers.
#include "codecs.hpp"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace lumivale::image::detail {
namespace {

// Progressive streams may repeat scans without end; real files use a few dozen.
constexpr int max_scans = 500;

struct JpegContext {
  jpeg_error_mgr error{};
  jpeg_source_mgr source{};
  jpeg_progress_mgr progress{};
  std::jmp_buf jump{};
  bool past_end = false;
  char message[JMSG_LENGTH_MAX] = {};
};

JpegContext& context_of(j_common_ptr cinfo) { return *static_cast<JpegContext*>(cinfo->client_data); }

[[noreturn]] void fail_with(JpegContext& context, const char* message) {
  std::strncpy(context.message, message, sizeof context.message - 1);
  std::longjmp(context.jump, 1);
}

[[noreturn]] void on_error_exit(j_common_ptr cinfo) {
  JpegContext& context = context_of(cinfo);
  (*cinfo->err->format_message)(cinfo, context.message);
  std::longjmp(context.jump, 1);
}

// Warnings (extraneous bytes, premature markers) leave a usable picture.
void on_message(j_common_ptr, int) {}

void on_progress(j_common_ptr cinfo) {
  auto* decompress = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (decompress->input_scan_number > max_scans) fail_with(context_of(cinfo), "too many scans");
}

void init_source(j_decompress_ptr) {}
void term_source(j_decompress_ptr) {}

// The whole stream is in the buffer from the start: asking for more means it
// was cut short.
boolean fill_input_buffer(j_decompress_ptr cinfo) {
  JpegContext& context = context_of(reinterpret_cast<j_common_ptr>(cinfo));
  context.past_end = true;
  fail_with(context, "unexpected end of data");
}

void skip_input_data(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  jpeg_source_mgr& source = *cinfo->src;
  if (static_cast<unsigned long>(count) > source.bytes_in_buffer) {
    JpegContext& context = context_of(reinterpret_cast<j_common_ptr>(cinfo));
    context.past_end = true;
    fail_with(context, "unexpected end of data");
  }
  source.next_input_byte += count;
  source.bytes_in_buffer -= static_cast<std::size_t>(count);
}

bool create(jpeg_decompress_struct* cinfo, JpegContext* context) {
  if (setjmp(context->jump)) return false;
  jpeg_create_decompress(cinfo);
  return true;
}

bool read_header(jpeg_decompress_struct* cinfo, JpegContext* context) {
  if (setjmp(context->jump)) return false;
  jpeg_read_header(cinfo, TRUE);
  return true;
}

bool read_pixels(jpeg_decompress_struct* cinfo, JpegContext* context, std::uint8_t* pixels) {
  if (setjmp(context->jump)) return false;
  jpeg_start_decompress(cinfo);
  // Both output spaces used here give four bytes a pixel.
  if (cinfo->output_components != 4) fail_with(*context, "unexpected output layout");
  while (cinfo->output_scanline < cinfo->output_height) {
    JSAMPROW row = pixels + std::size_t{cinfo->output_scanline} * cinfo->output_width * 4;
    jpeg_read_scanlines(cinfo, &row, 1);
  }
  jpeg_finish_decompress(cinfo);
  return true;
}

// Print-oriented files store ink amounts; Adobe's writers store them inverted.
void cmyk_to_rgba(std::span<std::uint8_t> pixels, bool inverted) {
  for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
    const unsigned k = inverted ? pixels[i + 3] : 255u - pixels[i + 3];
    for (std::size_t c = 0; c < 3; ++c) {
      const unsigned ink = inverted ? pixels[i + c] : 255u - pixels[i + c];
      pixels[i + c] = static_cast<std::uint8_t>((ink * k + 127) / 255);
    }
    pixels[i + 3] = 255;
  }
}

class JpegReader {
 public:
  explicit JpegReader(Bytes bytes) {
    cinfo_.err = jpeg_std_error(&context_.error);
    context_.error.error_exit = on_error_exit;
    context_.error.emit_message = on_message;
    cinfo_.client_data = &context_;
    created_ = create(&cinfo_, &context_);
    if (!created_) return;
    // libjpeg's large buffers (whole-image coefficients of progressive files)
    // stay within the decoding limit; with no backing store, more is an error.
    cinfo_.mem->max_memory_to_use = static_cast<long>(max_decoded_bytes);
    context_.progress.progress_monitor = on_progress;
    cinfo_.progress = &context_.progress;
    context_.source.next_input_byte = bytes.data();
    context_.source.bytes_in_buffer = bytes.size();
    context_.source.init_source = init_source;
    context_.source.fill_input_buffer = fill_input_buffer;
    context_.source.skip_input_data = skip_input_data;
    context_.source.resync_to_restart = jpeg_resync_to_restart;
    context_.source.term_source = term_source;
    cinfo_.src = &context_.source;
  }
  ~JpegReader() {
    if (created_) jpeg_destroy_decompress(&cinfo_);
  }
  JpegReader(const JpegReader&) = delete;
  JpegReader& operator=(const JpegReader&) = delete;

  std::expected<Size, Error> size() {
    if (!created_ || !read_header(&cinfo_, &context_)) return std::unexpected(failure());
    return Size{cinfo_.image_width, cinfo_.image_height};
  }

  std::expected<Image, Error> decode() {
    auto declared = size();
    if (!declared) return std::unexpected(std::move(declared.error()));
    auto image = allocate_image(Format::Jpeg, *declared);
    if (!image) return image;
    const bool cmyk = cinfo_.jpeg_color_space == JCS_CMYK || cinfo_.jpeg_color_space == JCS_YCCK;
    cinfo_.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    if (!read_pixels(&cinfo_, &context_, image->pixels.data())) return std::unexpected(failure());
    if (cinfo_.output_width != image->width || cinfo_.output_height != image->height)
      return std::unexpected(damaged(Format::Jpeg, "unexpected output size"));
    if (cmyk) cmyk_to_rgba(image->pixels, cinfo_.saw_Adobe_marker);
    return image;
  }

 private:
  Error failure() const {
    return context_.past_end ? truncated(Format::Jpeg) : damaged(Format::Jpeg, context_.message);
  }

  JpegContext context_;
  jpeg_decompress_struct cinfo_{};
  bool created_ = false;
};

}  // namespace

std::expected<Size, Error> jpeg_size(Bytes bytes) { return JpegReader(bytes).size(); }

std::expected<Image, Error> jpeg_decode(Bytes bytes) { return JpegReader(bytes).decode(); }

}  // namespace lumivale::image::detail
