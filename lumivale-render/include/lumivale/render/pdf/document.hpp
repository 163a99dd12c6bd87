// A deck as a PDF 1.7 file: every slide one page exactly its size (one slide
// unit is one point), painted through a `PdfPagePainter`, its links turned
// into link annotations, with the document title and language; what cannot be
// carried into the file is reported beside the bytes.
//
//   auto exported = write_pdf_document(deck, images, deck.title);
//   if (!exported) return fail(exported.error().display());   // a page PDF cannot hold
//   write_whole_file(path, exported->bytes);
//   for (const PdfWarning& warning : exported->warnings) report(warning.display());
//
// Objects are numbered 1 the catalog, 2 the page tree, 3 the document
// information, 4 to 3 + n the pages; then, page after page, what the page's
// painting creates (shadings, and graphics states, images and shadow images
// first met there), one number per link annotation and the page's content
// stream; after the last page, the fonts. Graphics states, images, shadow
// images and fonts are written once per document and shared by every page.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "lumivale/core/model/deck.hpp"
#include "lumivale/render/paint/image_store.hpp"
#include "lumivale/render/paint/link_area.hpp"
#include "lumivale/render/pdf/fonts.hpp"
#include "lumivale/render/pdf/images.hpp"

namespace lumivale::pdf {
class Writer;
}  // namespace lumivale::pdf

namespace lumivale::render::pdf {

class PdfPagePainter;

// The largest page side PDF readers accept, in points.
inline constexpr double max_pdf_page_side = 14400.0;

namespace pdf_error {
// The deck has no slide.
struct NoSlide {
  friend bool operator==(const NoSlide&, const NoSlide&) = default;
};
// A side of the slide is above 14400 (checked after InvalidPageSize).
struct PageTooLarge {
  std::size_t slide = 0;  // from 1
  double w = 0.0;
  double h = 0.0;
  friend bool operator==(const PageTooLarge&, const PageTooLarge&) = default;
};
// A side of the slide is not a number above 0.
struct InvalidPageSize {
  std::size_t slide = 0;  // from 1
  double w = 0.0;
  double h = 0.0;
  friend bool operator==(const InvalidPageSize&, const InvalidPageSize&) = default;
};
// Every positive 32-bit object number is taken.
struct OutOfObjectNumbers {
  friend bool operator==(const OutOfObjectNumbers&, const OutOfObjectNumbers&) = default;
};
}  // namespace pdf_error

// Why no file was produced.
struct PdfExportError : std::variant<pdf_error::NoSlide, pdf_error::PageTooLarge, pdf_error::InvalidPageSize,
                                     pdf_error::OutOfObjectNumbers> {
  using variant::variant;
  // "no slide to export"; "slide 2: page size 20000x1080 pt exceeds the PDF
  // limit of 14400 pt"; "slide 1: page size 0x1080 pt is not exportable";
  // "indirect reference out of valid range".
  std::string display() const;
  // The variant with its fields: "PageTooLarge { slide: 2, w: 20000, h: 1080 }".
  std::string debug() const;
};

namespace pdf_warning {
// The font may not be embedded; its text is written as outlines.
struct FontNotEmbeddable {
  std::string font;  // family name
  friend bool operator==(const FontNotEmbeddable&, const FontNotEmbeddable&) = default;
};
// Some glyphs of the font have no vector outline and are left out.
struct GlyphsWithoutOutline {
  std::string font;
  friend bool operator==(const GlyphsWithoutOutline&, const GlyphsWithoutOutline&) = default;
};
// An image of the slide is missing or did not decode and is left out.
struct ImageUnavailable {
  std::size_t slide = 0;  // the page being written, from 1
  std::string image;      // asset key
  friend bool operator==(const ImageUnavailable&, const ImageUnavailable&) = default;
};
}  // namespace pdf_warning

// What the export could not carry into the file; it is written without it.
struct PdfWarning
    : std::variant<pdf_warning::FontNotEmbeddable, pdf_warning::GlyphsWithoutOutline, pdf_warning::ImageUnavailable> {
  using variant::variant;
  // font "Inter" cannot be embedded: its text is drawn as vector outlines
  std::string display() const;
  // "ImageUnavailable { slide: 2, image: \"assets/a.png\" }"
  std::string debug() const;
};

struct PdfExport {
  std::string bytes;                 // the whole file
  std::vector<PdfWarning> warnings;  // in order of first occurrence, each once
};

// A resource's name on the page and its object.
struct PdfResource {
  std::string name;
  std::int32_t object = 0;
  friend bool operator==(const PdfResource&, const PdfResource&) = default;
};

// Resource name to object number, in byte order of the names.
using PdfResourceMap = std::map<std::string, std::int32_t>;

// The state of one export, lent to each page in turn.
struct PdfDocument {
  // Object numbers start at `first_object_number`: 1 for an export; a
  // counter already spent (below 1) serves tests of running out.
  explicit PdfDocument(const ImageStore& images, std::int32_t first_object_number = 1);
  PdfDocument(PdfDocument&&) noexcept;
  PdfDocument& operator=(PdfDocument&&) noexcept;
  ~PdfDocument();

  // Every byte written so far; it numbers the objects too.
  std::unique_ptr<lumivale::pdf::Writer> writer;
  const ImageStore* images = nullptr;
  // The page being written, from 1; 0 before the first.
  std::size_t page = 0;
  // Graphics states by (alpha byte, blend mode name: "Normal", "Multiply", "Screen").
  std::map<std::pair<std::uint8_t, std::string>, PdfResource> graphics_states;
  // Counters the names of image XObjects and shadings are made from.
  std::uint64_t xobject_names = 0;
  std::uint64_t shading_names = 0;
  PdfFontRegistry fonts;
  // Image XObjects by asset and filter (none: missing), shadow images by size, colour and shape.
  PdfImageTable image_xobjects;
  PdfShadowTable shadow_xobjects;
  std::vector<PdfWarning> warnings;
  // The error that ends the export once object numbers run out.
  std::optional<PdfExportError> failure;

  // Appends the warning unless an equal one is listed already.
  void push_warning_once(PdfWarning warning);
};

// The writer holding the file header, object numbers from 1, empty tables.
PdfDocument new_pdf_document(const ImageStore& images);

// The next object number; OutOfObjectNumbers (also kept as the document's
// failure) once 2147483647 has been given.
[[nodiscard]] std::expected<std::int32_t, PdfExportError> alloc_object_id(PdfDocument& document);

// Paints one slide onto its page and gives the slide's links in painting order.
using PdfSlidePainting = std::function<std::vector<LinkArea>(const core::Slide& slide, PdfPagePainter& page)>;
// Told the page number (from 1) and the page count before each page.
using PdfProgress = std::function<void(std::size_t page, std::size_t count)>;

// The whole file. The page sizes are checked first and nothing is written
// when one is refused.
[[nodiscard]] std::expected<PdfExport, PdfExportError> write_pdf_document(const core::Deck& deck,
                                                                          const ImageStore& images,
                                                                          std::string_view title,
                                                                          const PdfProgress& progress,
                                                                          const PdfSlidePainting& paint);
// The same with the slide painting of the export (`paint_slide_pdf`).
[[nodiscard]] std::expected<PdfExport, PdfExportError> write_pdf_document(const core::Deck& deck,
                                                                          const ImageStore& images,
                                                                          std::string_view title,
                                                                          const PdfProgress& progress = {});

// One page: its painting, its link annotations, the page object and its
// compressed content stream.
[[nodiscard]] std::expected<void, PdfExportError> write_pdf_page(PdfDocument& document, std::size_t page_number,
                                                                 const core::Slide& slide, std::int32_t page_object,
                                                                 std::int32_t page_tree, const PdfSlidePainting& paint);

// A link's URI and its corners in page space (y up), as 32-bit reals:
// x1 y1 x2 y2 x3 y3 x4 y4, from the rectangle's corners (x0, y1), (x1, y1),
// (x1, y0), (x0, y0) mapped by the link's transform and flipped.
struct LinkQuad {
  std::string uri;
  std::array<float, 8> corners{};
  friend bool operator==(const LinkQuad&, const LinkQuad&) = default;
};

struct LinkAnnotation {
  std::int32_t object = 0;
  std::string uri;
  std::array<float, 8> corners{};
  friend bool operator==(const LinkAnnotation&, const LinkAnnotation&) = default;
};

// None when the address is refused or a corner is not finite as a 32-bit real.
std::optional<LinkQuad> link_annotation_quad(const LinkArea& link, double page_height);

// The kept links in order, each with the next object number.
[[nodiscard]] std::expected<std::vector<LinkAnnotation>, PdfExportError> collect_link_annotations(
    std::span<const LinkArea> links, double page_height, PdfDocument& document);

// Writes the map's name-to-reference pairs into the resource sub-dictionary
// just opened, in byte order of the names, and closes it.
void write_resource_entries(lumivale::pdf::Writer& writer, const PdfResourceMap& resources);

// The fonts, the cross-reference table and trailer; the file and the warnings.
[[nodiscard]] std::expected<PdfExport, PdfExportError> finish_pdf_document(PdfDocument&& document);

}  // namespace lumivale::render::pdf
