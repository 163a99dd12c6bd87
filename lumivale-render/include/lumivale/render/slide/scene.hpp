// Whole slides through any painter: the background, then every element back
// to front by its kind (text, shapes with shadows and end markers, images,
// icons, charts, tables, decorative motifs), anything unknown as a grey
// dashed box. The canvas, thumbnails, recordings, headless frames and PDF
// pages all receive the same calls in the same order.
//
//   paint_slide_elements(slide, std::nullopt, context, painter);   // any Painter
//   paint_slide(scene, images, 2.0, slide);                        // into a vector scene
//   std::vector<LinkArea> links = paint_slide_pdf(slide, page);   // a PDF page
//
// Each thread has one text context for slide painting, made on first use and
// borrowed for each paint. Borrowing it again on the same thread while it is
// borrowed (painting from inside painting), or using it while the thread's
// storage is torn down, stops the program with a message.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lumivale/core/bundle/asset_map.hpp"
#include "lumivale/core/model/deck.hpp"
#include "lumivale/render/paint/image_store.hpp"
#include "lumivale/render/paint/link_area.hpp"
#include "lumivale/render/paint/painter.hpp"
#include "lumivale/render/paint/vector_scene.hpp"
#include "lumivale/render/text/text_context.hpp"

namespace lumivale::render {

// The placeholder's colour before the element's opacity fades it.
inline constexpr core::Color placeholder_grey{138, 139, 144, 255};
inline constexpr double placeholder_stroke_width = 2.0;

// Paints the slide; `leave_out` names an element the caller paints by other
// means. Every clip pushed is popped before the next element.
void paint_slide_elements(const core::Slide& slide, const std::optional<core::ElementId>& leave_out,
                          TextContext& context, Painter& painter);

// The canvas's and the presentation's name for the same painting, and its
// recording twin (thumbnails and galleries prepared off screen replay it).
inline void paint_slide_content(const core::Slide& slide, const std::optional<core::ElementId>& leave_out,
                                TextContext& context, Painter& painter) {
  paint_slide_elements(slide, leave_out, context, painter);
}
class RecordingPainter;
void record_slide_content(const core::Slide& slide, const std::optional<core::ElementId>& leave_out,
                          TextContext& context, RecordingPainter& painter);

// Into the scene in slide units through a fresh ScenePainter with the thread's
// scene text context; `scale` is the output's pixels per slide unit, which
// sizes prepared images. The caller maps the scene to its output (for one,
// VectorScene::append with a matrix).
void paint_slide(VectorScene& scene, const ImageStore& images, double scale, const core::Slide& slide);

// Paints the whole slide with the thread's scene text context and returns its
// link areas, as collect_link_areas gives them.
std::vector<LinkArea> paint_slide_pdf(const core::Slide& slide, Painter& painter);

// Gives the thread's scene text context the deck's fonts (an empty map removes them).
void load_scene_text_fonts(const core::AssetMap& assets);

// How an image element is drawn: its box, crop, fit, corners and mask. The
// key borrows the element's asset name.
ImageDraw image_draw_of(const core::Element& element, const core::ImageElement& image);

// The grey dashed outline of the box, faded by the opacity.
void paint_element_placeholder(const core::Transform& transform, float opacity, Painter& painter);

// The distinct family names of the deck's font files, in byte order.
std::vector<std::string> deck_font_family_names(const core::AssetMap& assets);

// In slide order: for a text, shape or image element with a valid link, its
// box turned with it; then for a text, one area per line piece of each run
// with a valid link, placed as painting places the text. Invalid links are
// skipped.
std::vector<LinkArea> collect_link_areas(const core::Slide& slide, TextContext& context);

// The thread's scene text context, held for the borrow's life.
class SceneTextBorrow {
 public:
  SceneTextBorrow();
  ~SceneTextBorrow();
  SceneTextBorrow(const SceneTextBorrow&) = delete;
  SceneTextBorrow& operator=(const SceneTextBorrow&) = delete;

  TextContext& context() const { return context_; }

 private:
  TextContext& context_;
};

}  // namespace lumivale::render
