#include "lumivale/editor/text_edit/session.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "lumivale/core/model/text_style.hpp"
#include "lumivale/editor/session/boxed.hpp"

namespace lumivale::editor {

// The state holds its session through `Boxed`; compiled here, where the session is whole.
template class Boxed<TextEditSession>;

namespace {

std::optional<float> editor_width(double width) {
  return width > 0.0 ? std::optional<float>(float(width)) : std::nullopt;
}

double vertical_offset(const TextEditSession& session, double layout_height) {
  if (!session.frame) return 0.0;
  switch (session.working.valign) {
    case core::VAlign::Center:
      return std::max((session.frame->height - layout_height) * 0.5, 0.0);
    case core::VAlign::Bottom:
      return std::max(session.frame->height - layout_height, 0.0);
    default:
      return 0.0;
  }
}

// The focus with the affinity the session remembered for it.
Cursor session_focus(const TextEditSession& session) {
  const Cursor focus = session.editor.focus();
  const auto& memory = session.selection_memory;
  if (memory && memory->focus.index == focus.index) return {focus.index, memory->focus.affinity};
  return focus;
}

std::optional<CaretRect> layout_geometry(const TextEditLayout& laid, Cursor cursor, float width) {
  return text_cursor_geometry(laid.layout, laid.text.size(), cursor, width);
}

// The size of the text at the cursor: of the glyph run drawing the cluster beside it.
std::optional<float> size_at(const render::TextLayout& layout, Cursor cursor) {
  const auto* paragraph = paragraph_for_cursor(layout.paragraphs, cursor);
  if (!paragraph || cursor.index < paragraph->start) return std::nullopt;
  std::size_t offset = cursor.index - paragraph->start;
  if (cursor.affinity == Affinity::Upstream && offset > 0) --offset;
  auto cluster = paragraph->layout.cluster_at_byte(offset);
  if (!cluster && offset > 0) cluster = paragraph->layout.cluster_at_byte(offset - 1);
  if (!cluster) return std::nullopt;
  for (const auto& run : paragraph->layout.glyph_runs(cluster->line)) {
    if (run.range.start <= cluster->cluster.range.start && cluster->cluster.range.start < run.range.end) {
      return run.size;
    }
  }
  return std::nullopt;
}

}  // namespace

// `working` with the pending composition change and then any remaining
// difference carried into its runs.
core::TextElement text_edit_element_for(const TextEditSession& session, std::string_view text,
                                        std::vector<TextEditRecord>* records) {
  core::TextElement element = session.working;
  auto apply = [&](std::string_view old_text, std::optional<text::TextRange> hint) {
    auto record = apply_text_change(element, old_text, text, hint, EditMode::Insert);
    if (record && records) records->push_back(std::move(*record));
  };
  if (session.composition) apply(session.composition->text, session.composition->selection);
  const std::string plain = core::text_plain_text(element);
  if (plain != text) apply(plain, std::nullopt);
  return element;
}

bool starts_character(std::string_view text, std::size_t offset) {
  return offset <= text.size() && core::utf8_floor_boundary(text, offset) == offset;
}

TextEditSession new_text_edit_session(render::TextContext& context, core::ElementId target_id,
                                      const core::TextElement& element, double wrap_width) {
  (void)context;  // positions come from the layout built on first use
  TextEditSession session{.frame = std::nullopt,
                          .cached_layout = std::nullopt,
                          .initial = element,
                          .working = element,
                          .target_id = target_id,
                          .editor = TextEditor(element.font_size),
                          .edits = {},
                          .composition = std::nullopt,
                          .selection_memory = std::nullopt,
                          .wrap_width = wrap_width,
                          .display_color = element.color};
  auto& editor = session.editor;
  editor.set_text(core::text_plain_text(element));
  editor.set_width(editor_width(wrap_width));
  editor.set_alignment(render::text_alignment(element));
  editor.set_default_style(
      text::FontFamilies{{render::font_family_name(element.font_family), text::GenericFamily::SansSerif}});
  editor.set_default_style(text::FontWeight{float(core::font_weight_value(element.weight))});
  if (element.italic) editor.set_default_style(text::FontStyle::Italic);
  if (element.line_height) {
    editor.set_default_style(text::LineHeight{text::LineHeight::Kind::FontSizeRelative, *element.line_height});
  }
  if (element.tracking) editor.set_default_style(text::LetterSpacing{*element.tracking});
  editor.refresh_layout();
  editor.select_byte_range(editor.text().size(), editor.text().size());
  return session;
}

std::string text_edit_text(const TextEditSession& session) { return session.editor.text_without_composition(); }

const TextEditLayout& text_edit_layout(TextEditSession& session, render::TextContext& context) {
  const std::string_view text = session.editor.text();
  const auto composition = session.editor.composition();
  if (auto& cached = session.cached_layout; cached && cached->text == text && cached->composition == composition &&
                                            cached->display_color == session.display_color) {
    return *cached;
  }
  core::TextElement element = text_edit_element_for(session, text, nullptr);
  if (element.color == session.initial.color) element.color = session.display_color;
  TextEditLayout laid{composition, std::string(text), render::layout_text_element(element, session.wrap_width, context),
                      0.0, session.display_color};
  laid.vertical_offset = vertical_offset(session, double(laid.layout.height));
  session.editor.refresh_layout();
  return session.cached_layout.emplace(std::move(laid));
}

double text_edit_layout_height(TextEditSession& session, render::TextContext& context) {
  return double(text_edit_layout(session, context).layout.height);
}

void text_edit_set_width(TextEditSession& session, double width) {
  session.wrap_width = width;
  session.editor.set_width(editor_width(width));
  session.cached_layout.reset();
  session.selection_memory.reset();
}

const render::ParagraphLayout* paragraph_for_cursor(std::span<const render::ParagraphLayout> paragraphs,
                                                    Cursor cursor) {
  if (paragraphs.empty()) return nullptr;
  auto last_starting_at = [&](std::size_t offset) {
    const render::ParagraphLayout* found = &paragraphs.front();
    for (const auto& paragraph : paragraphs) {
      if (paragraph.start <= offset) found = &paragraph;
    }
    return found;
  };
  const std::size_t i = cursor.index;
  const std::size_t j = cursor.affinity == Affinity::Upstream && i > 0 ? i - 1 : i;
  const auto* paragraph = last_starting_at(j);
  // A caret right after a break ending the paragraph shows on the next one.
  if (i > paragraph->start && i - paragraph->start <= paragraph->layout.text().size()) {
    const std::size_t offset = i - paragraph->start;
    const auto text = paragraph->layout.text();
    if (!paragraph->layout.cluster_at_byte(offset) &&
        hard_break_at(text, core::utf8_floor_boundary(text, offset - 1))) {
      return last_starting_at(i);
    }
  }
  return paragraph;
}

std::optional<CaretRect> text_cursor_geometry(const render::TextLayout& layout, std::size_t text_length, Cursor cursor,
                                              float caret_width) {
  const auto* paragraph = paragraph_for_cursor(layout.paragraphs, cursor);
  if (!paragraph) return std::nullopt;
  const std::size_t offset = cursor.index > paragraph->start ? cursor.index - paragraph->start : 0;
  Cursor used{paragraph->layout.text().size(), Affinity::Upstream};
  if (const auto cluster = cluster_at_offset(*paragraph, offset)) {
    const std::size_t start = cluster->cluster.range.start;
    used = {start, start == 0 ? Affinity::Downstream : cursor.affinity};
  }
  auto rect = cursor_geometry(*paragraph, used, caret_width);
  if (rect && cursor.index == text_length && !layout.boxes.empty()) {
    // The empty paragraph after a final line break.
    const auto& last = layout.boxes.back();
    if (last.start >= last.end) {
      rect->y0 = last.top;
      rect->y1 = last.top + last.height;
    }
  }
  return rect;
}

core::Rect text_edit_caret_rect(TextEditSession& session, render::TextContext& context) {
  const auto& laid = text_edit_layout(session, context);
  const auto rect = layout_geometry(laid, session_focus(session), 1.0f).value_or(CaretRect{});
  return {rect.x0, rect.y0 + laid.vertical_offset, rect.x1 - rect.x0, rect.y1 - rect.y0};
}

core::Rect text_edit_ime_area(TextEditSession& session, render::TextContext& context) {
  const auto& laid = text_edit_layout(session, context);
  const auto composition = session.editor.composition();
  const text::TextRange range = composition ? *composition : session.editor.selection_range();
  const Cursor focus = composition ? Cursor{composition->end, Affinity::Upstream} : session_focus(session);

  struct Box {
    double left, top, right, bottom;
  };
  std::optional<Box> box;
  auto unite = [&](Box b) {
    if (!box) {
      box = b;
      return;
    }
    box = Box{std::min(box->left, b.left), std::min(box->top, b.top), std::max(box->right, b.right),
              std::max(box->bottom, b.bottom)};
  };
  const auto caret = layout_geometry(laid, focus, 0.0f);
  if (caret && !composition) unite({caret->x0, caret->y0, caret->x1, caret->y1});

  bool found_cluster = false;
  for (const auto& paragraph : laid.layout.paragraphs) {
    const auto lines = paragraph.layout.lines();
    for (std::size_t i = 0; i < paragraph.visible_lines && i < lines.size(); ++i) {
      const auto& line = lines[i];
      const std::size_t line_start = paragraph.start + line.range.start;
      const std::size_t line_end = paragraph.start + line.range.end;
      const double top = line_top(paragraph, i);
      if (line_end <= range.start || line_start >= range.end) continue;
      for (const auto& c : paragraph.layout.visual_clusters(i)) {
        const std::size_t start = paragraph.start + c.cluster.range.start;
        const std::size_t end = paragraph.start + c.cluster.range.end;
        if (end <= range.start || start >= range.end) continue;
        double width = c.advance;
        if (hard_break_at(paragraph.layout.text(), c.cluster.range.start) && end == line_end) {
          width = (double(line.ascent) + double(line.descent)) / 4;
        }
        unite({c.x, top, c.x + width, top + double(line.height)});
        found_cluster = true;
      }
    }
  }
  if (!found_cluster && composition && caret) unite({caret->x0, caret->y0, caret->x1, caret->y1});
  if (!box) box = Box{0, 0, 0, 0};

  const double margin = 1.7999999999999998 * double(size_at(laid.layout, focus).value_or(session.initial.font_size));
  const double x = std::max(box->left - margin, 0.0);
  const double limit = session.wrap_width > 0.0 ? session.wrap_width : std::numeric_limits<double>::infinity();
  const double right = std::min(box->right + margin, limit);
  return {x, box->top + laid.vertical_offset, right - x, box->bottom - box->top};
}

std::pair<double, double> text_edit_layout_point(const TextEditLayout& layout, double x, double y) {
  // The text is drawn at (0, offset) in the element's own frame, and that
  // frame rotates as a whole: whatever the rotation, a point of the unrotated
  // frame only moves up by the offset.
  return {x, y - layout.vertical_offset};
}

std::optional<Cursor> text_edit_hit_test(const TextEditLayout& layout, double x, double y) {
  const auto& paragraphs = layout.layout.paragraphs;
  if (paragraphs.empty()) return std::nullopt;
  const auto [lx, ly] = text_edit_layout_point(layout, x, y);
  const render::ParagraphLayout* chosen = &paragraphs.back();
  for (const auto& paragraph : paragraphs) {
    const auto lines = paragraph.layout.lines();
    const std::size_t visible = std::min(paragraph.visible_lines, lines.size());
    if (visible == 0) continue;
    if (line_top(paragraph, visible - 1) + double(lines[visible - 1].height) > ly) {
      chosen = &paragraph;
      break;
    }
  }
  const Cursor hit = cursor_from_x(*chosen, line_at_y(*chosen, ly), lx);
  return Cursor{chosen->start + hit.index, hit.affinity};
}

bool text_edit_contains_point(TextEditSession& session, render::TextContext& context, double x, double y) {
  const auto& laid = text_edit_layout(session, context);
  const auto [lx, ly] = text_edit_layout_point(laid, x, y);
  return lx >= 0.0 && lx <= session.wrap_width && ly >= 0.0 && ly <= double(laid.layout.height);
}

std::uint32_t register_click(ClickCounter& counter, double x, double y, std::chrono::steady_clock::time_point time,
                             double max_distance) {
  std::uint32_t count = 1;
  if (counter.last_press) {
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(time - *counter.last_press).count();
    const double distance = std::hypot(x - counter.x, y - counter.y);
    // A press stamped before the last one is no repeat of it.
    if (elapsed >= 0 && elapsed <= 400 && distance <= max_distance) count = counter.count + 1;
  }
  counter.last_press = time;
  counter.x = x;
  counter.y = y;
  counter.count = count;
  return count;
}

std::optional<TextEditRecord> apply_text_change(core::TextElement& element, std::string_view old_text,
                                                std::string_view new_text, std::optional<text::TextRange> hint,
                                                EditMode mode) {
  if (old_text == new_text) return std::nullopt;
  std::optional<TextEditRecord> record;
  if (hint && hint->start <= hint->end) {
    std::optional<text::TextRange> removed;
    if (hint->start < hint->end) {
      removed = *hint;
    } else {
      const std::size_t s = hint->start;
      const std::size_t c = old_text.size() > new_text.size() ? old_text.size() - new_text.size() : 0;
      switch (mode) {
        case EditMode::Insert:
          removed = text::TextRange{s, s};
          break;
        case EditMode::Forward:
          removed = text::TextRange{s, s + c};
          break;
        case EditMode::Backward:
          if (s >= c) removed = text::TextRange{s - c, s};
          break;
      }
    }
    if (removed && removed->end <= old_text.size()) {
      const auto [r0, r1] = *removed;
      const std::size_t kept = old_text.size() - r1;
      if (new_text.size() >= r0 + kept && old_text.substr(0, r0) == new_text.substr(0, r0) &&
          old_text.substr(r1) == new_text.substr(new_text.size() - kept) && starts_character(old_text, r0) &&
          starts_character(old_text, r1) && starts_character(new_text, r0) &&
          starts_character(new_text, new_text.size() - kept)) {
        record = TextEditRecord{r0, r1, std::string(new_text.substr(r0, new_text.size() - kept - r0))};
      }
    }
  }
  if (!record) {
    const core::TextChange change = core::text_edit_between(old_text, new_text);
    record = TextEditRecord{change.start, change.old_end, std::string(change.inserted)};
  }
  core::text_replace_range(element, record->start, record->old_end, record->inserted);
  return record;
}

}  // namespace lumivale::editor
