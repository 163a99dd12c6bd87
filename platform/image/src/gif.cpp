// GIF through giflib, record by record: the first frame is decoded line by line
// onto the logical screen, the later frames are skipped without decoding, and
// the file must reach its trailer.
#include "codecs.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

#include <gif_lib.h>

namespace lumivale::image::detail {
namespace {

struct GifSource {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  std::size_t offset = 0;
  bool past_end = false;
};

int read_bytes(GifFileType* gif, GifByteType* out, int length) {
  auto* source = static_cast<GifSource*>(gif->UserData);
  std::size_t count = length > 0 ? static_cast<std::size_t>(length) : 0;
  if (count > source->size - source->offset) {
    source->past_end = true;
    count = source->size - source->offset;
  }
  std::memcpy(out, source->data + source->offset, count);
  source->offset += count;
  return static_cast<int>(count);
}

// The first image descriptor and what the file says before it.
struct FirstFrame {
  Size canvas;
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool interlaced = false;
  int transparent = NO_TRANSPARENT_COLOR;
};

class GifReader {
 public:
  explicit GifReader(Bytes bytes) : source_{.data = bytes.data(), .size = bytes.size()} {
    gif_ = DGifOpen(&source_, read_bytes, &open_error_);
  }
  ~GifReader() {
    int ignored = 0;
    if (gif_) DGifCloseFile(gif_, &ignored);
  }
  GifReader(const GifReader&) = delete;
  GifReader& operator=(const GifReader&) = delete;

  std::expected<FirstFrame, Error> first_frame() {
    if (!gif_) return std::unexpected(failure(open_error_));
    FirstFrame frame;
    for (;;) {
      GifRecordType type = UNDEFINED_RECORD_TYPE;
      if (DGifGetRecordType(gif_, &type) == GIF_ERROR) return std::unexpected(failure(gif_->Error));
      if (type == TERMINATE_RECORD_TYPE) return std::unexpected(damaged(Format::Gif, "the file holds no image"));
      if (type == EXTENSION_RECORD_TYPE) {
        if (auto skipped = skip_extension(&frame.transparent); !skipped) return std::unexpected(skipped.error());
        continue;
      }
      if (type != IMAGE_DESC_RECORD_TYPE) continue;
      if (DGifGetImageDesc(gif_) == GIF_ERROR) return std::unexpected(failure(gif_->Error));
      const GifImageDesc& desc = gif_->Image;
      frame.left = desc.Left;
      frame.top = desc.Top;
      frame.width = desc.Width;
      frame.height = desc.Height;
      frame.interlaced = desc.Interlace;
      // Some writers leave the logical screen empty; the frame then sets the size.
      frame.canvas = {static_cast<std::uint32_t>(std::max(gif_->SWidth, 0)),
                      static_cast<std::uint32_t>(std::max(gif_->SHeight, 0))};
      if (frame.canvas.width == 0 || frame.canvas.height == 0)
        frame.canvas = {static_cast<std::uint32_t>(std::max(desc.Left + desc.Width, 0)),
                        static_cast<std::uint32_t>(std::max(desc.Top + desc.Height, 0))};
      // The frame is read in full even where it leaves the canvas, so it is bounded too.
      if (frame.width <= 0 || frame.height <= 0) return std::unexpected(damaged(Format::Gif, "the frame is empty"));
      const Size frame_size{static_cast<std::uint32_t>(frame.width), static_cast<std::uint32_t>(frame.height)};
      if (auto checked = checked_pixel_bytes(Format::Gif, frame_size); !checked)
        return std::unexpected(std::move(checked.error()));
      return frame;
    }
  }

  std::expected<Image, Error> decode() {
    auto frame = first_frame();
    if (!frame) return std::unexpected(std::move(frame.error()));
    const ColorMapObject* colours = gif_->Image.ColorMap ? gif_->Image.ColorMap : gif_->SColorMap;
    if (!colours || !colours->Colors) return std::unexpected(damaged(Format::Gif, "no colour table"));
    auto image = allocate_image(Format::Gif, frame->canvas);
    if (!image) return image;
    std::vector<GifPixelType> line(static_cast<std::size_t>(frame->width));
    auto put_line = [&](int y) {
      const long long canvas_y = static_cast<long long>(frame->top) + y;
      if (canvas_y < 0 || canvas_y >= image->height) return;
      for (int x = 0; x < frame->width; ++x) {
        const long long canvas_x = static_cast<long long>(frame->left) + x;
        if (canvas_x < 0 || canvas_x >= image->width) continue;
        const int index = line[static_cast<std::size_t>(x)];
        // Indices past the table show nothing, like the transparent one.
        if (index == frame->transparent || index >= colours->ColorCount) continue;
        const GifColorType& colour = colours->Colors[index];
        std::uint8_t* pixel =
            image->pixels.data() +
            (static_cast<std::size_t>(canvas_y) * image->width + static_cast<std::size_t>(canvas_x)) * 4;
        pixel[0] = colour.Red;
        pixel[1] = colour.Green;
        pixel[2] = colour.Blue;
        pixel[3] = 255;
      }
    };
    // Interlaced frames store rows 0, 8, 16, … then 4, 12, … then 2, 6, … then the odd ones.
    constexpr int starts[] = {0, 4, 2, 1};
    constexpr int steps[] = {8, 8, 4, 2};
    const int passes = frame->interlaced ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
      const int start = frame->interlaced ? starts[pass] : 0;
      const int step = frame->interlaced ? steps[pass] : 1;
      for (int y = start; y < frame->height; y += step) {
        if (DGifGetLine(gif_, line.data(), frame->width) == GIF_ERROR) return std::unexpected(failure(gif_->Error));
        put_line(y);
      }
    }
    if (auto rest = skip_to_trailer(); !rest) return std::unexpected(std::move(rest.error()));
    return image;
  }

 private:
  Error failure(int code) const {
    if (source_.past_end) return truncated(Format::Gif);
    const char* text = GifErrorString(code);
    return damaged(Format::Gif, text ? text : "");
  }

  // Reads an extension's blocks; a graphic control block names the transparent index.
  std::expected<void, Error> skip_extension(int* transparent) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif_, &code, &block) == GIF_ERROR) return std::unexpected(failure(gif_->Error));
    if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
      GraphicsControlBlock control{};
      if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) *transparent = control.TransparentColor;
    }
    while (block) {
      if (DGifGetExtensionNext(gif_, &block) == GIF_ERROR) return std::unexpected(failure(gif_->Error));
    }
    return {};
  }

  std::expected<void, Error> skip_to_trailer() {
    for (;;) {
      GifRecordType type = UNDEFINED_RECORD_TYPE;
      if (DGifGetRecordType(gif_, &type) == GIF_ERROR) return std::unexpected(failure(gif_->Error));
      if (type == TERMINATE_RECORD_TYPE) return {};
      if (type == EXTENSION_RECORD_TYPE) {
        int ignored = NO_TRANSPARENT_COLOR;
        if (auto skipped = skip_extension(&ignored); !skipped) return skipped;
      } else if (type == IMAGE_DESC_RECORD_TYPE) {
        int code_size = 0;
        GifByteType* block = nullptr;
        if (DGifGetImageDesc(gif_) == GIF_ERROR || DGifGetCode(gif_, &code_size, &block) == GIF_ERROR)
          return std::unexpected(failure(gif_->Error));
        while (block) {
          if (DGifGetCodeNext(gif_, &block) == GIF_ERROR) return std::unexpected(failure(gif_->Error));
        }
      }
    }
  }

  GifSource source_;
  GifFileType* gif_ = nullptr;
  int open_error_ = 0;
};

}  // namespace

std::expected<Size, Error> gif_size(Bytes bytes) {
  auto frame = GifReader(bytes).first_frame();
  if (!frame) return std::unexpected(std::move(frame.error()));
  return frame->canvas;
}

std::expected<Image, Error> gif_decode(Bytes bytes) { return GifReader(bytes).decode(); }

}  // namespace lumivale::image::detail
