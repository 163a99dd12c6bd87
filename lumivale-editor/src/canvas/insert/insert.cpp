#include "lumivale/editor/insert/insert.hpp"

#include <cmath>
#include <utility>

#include "lumivale/core/text/text_util.hpp"
#include "lumivale/editor/commit/commit.hpp"
#include "lumivale/editor/selection/selection.hpp"
#include "lumivale/editor/table/table.hpp"
#include "lumivale/render/slide/quality.hpp"

namespace lumivale::editor {
namespace {

// The slide to insert on, or null when the editor is busy or has no slide.
const core::Slide* target_slide(const EditorState& state) {
  return interaction_busy(state) ? nullptr : current_slide(state);
}

void insert_centred(EditorState& state, const core::Slide& slide, core::KnownElementKind kind, double w, double h) {
  core::Element element;
  element.id = core::new_element_id();
  element.transform = {(slide.size.w - w) / 2.0, (slide.size.h - h) / 2.0, w, h, 0.0};
  element.kind = std::move(kind);
  insert_element_and_select(state, std::move(element));
}

std::string_view without_outer_line_feeds(std::string_view text) {
  const std::size_t first = text.find_first_not_of('\n');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of('\n') - first + 1);
}

}  // namespace

void insert_icon(EditorState& state, std::string name) {
  const core::Slide* slide = target_slide(state);
  if (slide == nullptr) return;
  insert_centred(
      state, *slide,
      core::IconElement{.name = std::move(name), .color = state.deck.theme.colors.accent, .stroke_width = 6.0}, 96.0,
      96.0);
}

void insert_text_box(EditorState& state) {
  const core::Slide* slide = target_slide(state);
  if (slide == nullptr) return;
  insert_element_and_select(state, default_text_element(state.deck.theme, slide->size.w, slide->size.h));
}

void insert_shape(EditorState& state, core::ShapeKind shape) {
  const core::Slide* slide = target_slide(state);
  if (slide == nullptr) return;
  const core::ThemeColors& colors = state.deck.theme.colors;
  if (shape.is(core::ShapeKind::Known::Line)) {
    insert_centred(state, *slide,
                   core::ShapeElement{.shape = std::move(shape), .stroke = core::Stroke{colors.text, 3.0}}, 480.0,
                   24.0);
  } else {
    insert_centred(state, *slide, core::ShapeElement{.shape = std::move(shape), .fill = colors.surface}, 480.0, 270.0);
  }
}

void insert_table(EditorState& state) {
  const core::Slide* slide = target_slide(state);
  if (slide == nullptr) return;
  insert_element_and_select(state, new_table_element(state.deck.theme, slide->size.w, slide->size.h));
}

void insert_decor(EditorState& state) {
  const core::Slide* slide = target_slide(state);
  if (slide == nullptr) return;
  insert_centred(
      state, *slide,
      core::DecorElement{
          .motif = core::DecorMotif::Topo, .color = state.deck.theme.colors.accent, .stroke_width = 1.5, .density = 12},
      slide->size.w / 2.0, slide->size.h / 2.0);
}

bool paste_text_as_element(EditorState& state, std::string_view text, render::TextContext& context) {
  const core::Slide* slide = target_slide(state);
  if (slide == nullptr) return false;
  const std::string cleaned = sanitize_pasted_text(text, false);
  const std::string_view body = without_outer_line_feeds(cleaned);
  if (core::trim_unicode_whitespace(body).empty()) return false;
  const core::Theme& theme = state.deck.theme;
  const double w = slide->size.w;
  const double h = slide->size.h;
  const core::Element provisional = default_text_box(theme, w, h, std::string(body), 0.0);
  const auto measured = render::measure_text_element(provisional, context);
  const double height = measured && std::isfinite(measured->layout_height) ? measured->layout_height : 0.0;
  insert_element_and_select(state, default_text_box(theme, w, h, std::string(body), height));
  state.guides.clear();
  state.slide_focus = false;
  return true;
}

void insert_text_at_caret(EditorState& state, render::TextContext& context, std::string_view text) {
  if (state.text_edit) text_edit_insert(*state.text_edit, context, text);
}

void insert_line_break_at_caret(EditorState& state, render::TextContext& context) {
  if (state.text_edit) text_edit_insert(*state.text_edit, context, "\n");
}

void move_text_caret(EditorState& state, render::TextContext& context, CaretDirection direction, bool extend) {
  if (state.text_edit) text_edit_move_caret(*state.text_edit, context, direction, extend);
}

}  // namespace lumivale::editor
