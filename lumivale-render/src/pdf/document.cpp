#include "lumivale/render/pdf/document.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "lumivale/base/overloaded.hpp"
#include "lumivale/core/text/link.hpp"
#include "lumivale/pdf/content.hpp"
#include "lumivale/pdf/syntax.hpp"
#include "lumivale/pdf/writer.hpp"
#include "lumivale/render/paint/display_number.hpp"
#include "lumivale/render/pdf/page_painter.hpp"
#include "lumivale/render/pdf/paint_slide_pdf.hpp"

namespace lumivale::render::pdf {

using lumivale::pdf::Ref;
using lumivale::pdf::Writer;

namespace {

std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

std::optional<PdfExportError> check_page_sizes(std::span<const core::Slide> slides) {
  if (slides.empty()) return pdf_error::NoSlide{};
  for (std::size_t i = 0; i < slides.size(); ++i) {
    const double w = slides[i].size.w;
    const double h = slides[i].size.h;
    if (!std::isfinite(w) || !(w > 0.0) || !std::isfinite(h) || !(h > 0.0))
      return pdf_error::InvalidPageSize{i + 1, w, h};
    if (w > max_pdf_page_side || h > max_pdf_page_side) return pdf_error::PageTooLarge{i + 1, w, h};
  }
  return std::nullopt;
}

void write_link_annotation(Writer& pdf, const LinkAnnotation& link) {
  const auto& c = link.corners;
  float min_x = c[0], max_x = c[0], min_y = c[1], max_y = c[1];
  for (std::size_t i = 2; i < c.size(); i += 2) {
    min_x = std::min(min_x, c[i]);
    max_x = std::max(max_x, c[i]);
    min_y = std::min(min_y, c[i + 1]);
    max_y = std::max(max_y, c[i + 1]);
  }
  pdf.begin_object({link.object}).begin_dict();
  pdf.key("Type").name("Annot").key("Subtype").name("Link");
  pdf.key("Rect").begin_array().real(min_x).real(min_y).real(max_x).real(max_y).end_array();
  pdf.key("Border").begin_array().integer(0).integer(0).integer(0).end_array();
  // Only a turned area needs its own quadrilateral; readers use the Rect otherwise.
  if (c[1] != c[3]) {
    pdf.key("QuadPoints").begin_array();
    for (float v : c) pdf.real(v);
    pdf.end_array();
  }
  pdf.key("A").begin_dict().key("Type").name("Action").key("S").name("URI");
  pdf.key("URI").literal_string(link.uri).end_dict();
  pdf.end_dict().end_object();
}

}  // namespace

std::string PdfExportError::display() const {
  return std::visit(
      base::Overloaded{
          [](const pdf_error::NoSlide&) -> std::string { return "no slide to export"; },
          [](const pdf_error::PageTooLarge& e) {
            return fmt::format("slide {}: page size {}x{} pt exceeds the PDF limit of {} pt", e.slide,
                               display_number(e.w), display_number(e.h), display_number(max_pdf_page_side));
          },
          [](const pdf_error::InvalidPageSize& e) {
            return fmt::format("slide {}: page size {}x{} pt is not exportable", e.slide, display_number(e.w),
                               display_number(e.h));
          },
          [](const pdf_error::OutOfObjectNumbers&) -> std::string { return "indirect reference out of valid range"; },
      },
      static_cast<const variant&>(*this));
}

std::string PdfExportError::debug() const {
  const auto sized = [](std::string_view name, std::size_t slide, double w, double h) {
    return fmt::format("{} {{ slide: {}, w: {}, h: {} }}", name, slide, display_number(w), display_number(h));
  };
  return std::visit(
      base::Overloaded{
          [](const pdf_error::NoSlide&) -> std::string { return "NoSlide"; },
          [&](const pdf_error::PageTooLarge& e) { return sized("PageTooLarge", e.slide, e.w, e.h); },
          [&](const pdf_error::InvalidPageSize& e) { return sized("InvalidPageSize", e.slide, e.w, e.h); },
          [](const pdf_error::OutOfObjectNumbers&) -> std::string { return "OutOfObjectNumbers"; },
      },
      static_cast<const variant&>(*this));
}

std::string PdfWarning::display() const {
  return std::visit(
      base::Overloaded{
          [](const pdf_warning::FontNotEmbeddable& w) {
            return fmt::format("font \"{}\" cannot be embedded: its text is drawn as vector outlines", w.font);
          },
          [](const pdf_warning::GlyphsWithoutOutline& w) {
            return fmt::format("font \"{}\" has glyphs without a vector outline: they are missing from the PDF",
                               w.font);
          },
          [](const pdf_warning::ImageUnavailable& w) {
            return fmt::format("slide {}: image \"{}\" is missing or could not be decoded: it is missing from the PDF",
                               w.slide, w.image);
          },
      },
      static_cast<const variant&>(*this));
}

std::string PdfWarning::debug() const {
  return std::visit(base::Overloaded{
                        [](const pdf_warning::FontNotEmbeddable& w) {
                          return fmt::format("FontNotEmbeddable {{ font: {} }}", quoted(w.font));
                        },
                        [](const pdf_warning::GlyphsWithoutOutline& w) {
                          return fmt::format("GlyphsWithoutOutline {{ font: {} }}", quoted(w.font));
                        },
                        [](const pdf_warning::ImageUnavailable& w) {
                          return fmt::format("ImageUnavailable {{ slide: {}, image: {} }}", w.slide, quoted(w.image));
                        },
                    },
                    static_cast<const variant&>(*this));
}

PdfDocument::PdfDocument(const ImageStore& store, std::int32_t first_object_number)
    : writer(std::make_unique<Writer>(lumivale::pdf::ObjectNumbers(first_object_number))), images(&store) {}
PdfDocument::PdfDocument(PdfDocument&&) noexcept = default;
PdfDocument& PdfDocument::operator=(PdfDocument&&) noexcept = default;
PdfDocument::~PdfDocument() = default;

void PdfDocument::push_warning_once(PdfWarning warning) {
  if (std::find(warnings.begin(), warnings.end(), warning) == warnings.end()) warnings.push_back(std::move(warning));
}

PdfDocument new_pdf_document(const ImageStore& images) { return PdfDocument(images); }

std::expected<std::int32_t, PdfExportError> alloc_object_id(PdfDocument& document) {
  auto ref = document.writer->allocate();
  if (!ref) {
    if (!document.failure) document.failure = pdf_error::OutOfObjectNumbers{};
    return std::unexpected(*document.failure);
  }
  return ref->number;
}

std::optional<LinkQuad> link_annotation_quad(const LinkArea& link, double page_height) {
  auto uri = core::normalize_link(link.address);
  if (!uri) return std::nullopt;
  LinkQuad quad{std::move(*uri), {}};
  const core::Point corners[] = {{link.x0, link.y1}, {link.x1, link.y1}, {link.x1, link.y0}, {link.x0, link.y0}};
  for (std::size_t i = 0; i < 4; ++i) {
    const core::Point p = link.transform * corners[i];
    const auto x = lumivale::pdf::to_real(p.x);
    const auto y = lumivale::pdf::to_real(page_height - p.y);
    // A corner PDF cannot hold would leave the area undefined.
    if (!x || !y) return std::nullopt;
    quad.corners[2 * i] = *x;
    quad.corners[2 * i + 1] = *y;
  }
  return quad;
}

std::expected<std::vector<LinkAnnotation>, PdfExportError> collect_link_annotations(std::span<const LinkArea> links,
                                                                                    double page_height,
                                                                                    PdfDocument& document) {
  std::vector<LinkAnnotation> annotations;
  for (const LinkArea& link : links) {
    auto quad = link_annotation_quad(link, page_height);
    if (!quad) continue;
    auto object = alloc_object_id(document);
    if (!object) return std::unexpected(object.error());
    annotations.push_back({*object, std::move(quad->uri), quad->corners});
  }
  return annotations;
}

void write_resource_entries(Writer& pdf, const PdfResourceMap& resources) {
  for (const auto& [name, object] : resources) pdf.key(name).reference({object});
  pdf.end_dict();
}

std::expected<void, PdfExportError> write_pdf_page(PdfDocument& document, std::size_t page_number,
                                                   const core::Slide& slide, std::int32_t page_object,
                                                   std::int32_t page_tree, const PdfSlidePainting& paint) {
  document.page = page_number;
  PdfPagePainter painter(document, slide.size);
  // Slide coordinates from here on: origin at the top-left corner, y down.
  painter.content().op("cm", 1, 0, 0, -1, 0, static_cast<float>(slide.size.h));
  const std::vector<LinkArea> links = paint(slide, painter);
  // Clips the painting left open are closed, so the page's saves balance.
  while (painter.save_level() > 0) painter.pop_clip();
  if (document.failure) return std::unexpected(*document.failure);

  auto annotations = collect_link_annotations(links, slide.size.h, document);
  if (!annotations) return std::unexpected(annotations.error());
  auto content = alloc_object_id(document);
  if (!content) return std::unexpected(content.error());

  Writer& pdf = *document.writer;
  pdf.begin_object({page_object}).begin_dict();
  pdf.key("Type").name("Page").key("Parent").reference({page_tree});
  pdf.key("MediaBox").begin_array().integer(0).integer(0);
  pdf.real(static_cast<float>(slide.size.w)).real(static_cast<float>(slide.size.h)).end_array();
  pdf.key("Contents").reference({*content});
  if (!annotations->empty()) {
    pdf.key("Annots").begin_array();
    for (const auto& annotation : *annotations) pdf.reference({annotation.object});
    pdf.end_array();
  }
  pdf.key("Group").begin_dict().key("Type").name("Group").key("S").name("Transparency");
  pdf.key("CS").name("DeviceRGB").end_dict();
  const PdfPageResources& resources = painter.resources();
  pdf.key("Resources").begin_dict();
  pdf.key("Font").begin_dict();
  write_resource_entries(pdf, resources.font);
  pdf.key("XObject").begin_dict();
  write_resource_entries(pdf, resources.xobject);
  pdf.key("ExtGState").begin_dict();
  write_resource_entries(pdf, resources.ext_g_state);
  pdf.key("Shading").begin_dict();
  write_resource_entries(pdf, resources.shading);
  pdf.end_dict().end_dict().end_object();

  const std::string bytes = std::move(painter.content()).take();
  pdf.begin_stream({*content}, bytes, lumivale::pdf::StreamFilter::Deflate).end_stream();
  for (const auto& annotation : *annotations) write_link_annotation(pdf, annotation);
  return {};
}

std::expected<PdfExport, PdfExportError> finish_pdf_document(PdfDocument&& document) {
  if (auto fonts = write_pdf_fonts(document); !fonts) return std::unexpected(fonts.error());
  PdfExport result;
  result.bytes = std::move(*document.writer).finish(Ref{1}, Ref{3});
  result.warnings = std::move(document.warnings);
  return result;
}

std::expected<PdfExport, PdfExportError> write_pdf_document(const core::Deck& deck, const ImageStore& images,
                                                            std::string_view title, const PdfProgress& progress,
                                                            const PdfSlidePainting& paint) {
  if (auto refused = check_page_sizes(deck.slides)) return std::unexpected(std::move(*refused));
  PdfDocument document = new_pdf_document(images);
  const auto take = [&] { return alloc_object_id(document); };
  // A fresh document starts at 1: these cannot run out.
  const std::int32_t catalog = *take();
  const std::int32_t page_tree = *take();
  const std::int32_t info = *take();
  std::vector<std::int32_t> pages;
  pages.reserve(deck.slides.size());
  for (std::size_t i = 0; i < deck.slides.size(); ++i) {
    auto page = take();
    if (!page) return std::unexpected(page.error());
    pages.push_back(*page);
  }

  Writer& pdf = *document.writer;
  pdf.begin_object({catalog}).begin_dict().key("Type").name("Catalog").key("Pages").reference({page_tree});
  if (!deck.language.empty()) pdf.key("Lang").text_string(deck.language);
  pdf.end_dict().end_object();
  pdf.begin_object({info}).begin_dict().key("Title").text_string(title).key("Producer").text_string("Lumivale");
  pdf.end_dict().end_object();
  pdf.begin_object({page_tree}).begin_dict().key("Type").name("Pages").key("Kids").begin_array();
  for (std::int32_t page : pages) pdf.reference({page});
  pdf.end_array().key("Count").integer(pages.size()).end_dict().end_object();

  for (std::size_t i = 0; i < deck.slides.size(); ++i) {
    if (progress) progress(i + 1, deck.slides.size());
    auto written = write_pdf_page(document, i + 1, deck.slides[i], pages[i], page_tree, paint);
    if (!written) return std::unexpected(written.error());
  }
  return finish_pdf_document(std::move(document));
}

std::expected<PdfExport, PdfExportError> write_pdf_document(const core::Deck& deck, const ImageStore& images,
                                                            std::string_view title, const PdfProgress& progress) {
  return write_pdf_document(deck, images, title, progress, paint_slide_pdf);
}

}  // namespace lumivale::render::pdf
