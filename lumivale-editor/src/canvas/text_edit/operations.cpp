#include "lumivale/editor/text_edit/operations.hpp"

#include <algorithm>
#include <tuple>

#include "lumivale/base/utf8.hpp"
#include "lumivale/core/model/text_style.hpp"

namespace lumivale::editor {
namespace {

bool tracks_runs(const TextEditSession& session) {
  return session.tracks_runs || !session.initial.runs.empty() || !session.initial.paragraphs.empty();
}

// The one path of every text change, so that `working` follows the editor.
template <typename Change>
void change_text(TextEditSession& session, EditMode mode, Change&& change) {
  session.cached_layout.reset();
  if (!tracks_runs(session)) {
    session.selection_memory.reset();
    change(session.editor);
    return;
  }
  text_edit_flush_composition(session);
  const std::string old_text = session.editor.text_without_composition();
  std::optional<text::TextRange> hint;
  if (!session.editor.composition()) hint = session.editor.selection_range();
  session.selection_memory.reset();
  change(session.editor);
  const std::string new_text = session.editor.text_without_composition();
  if (auto record = apply_text_change(session.working, old_text, new_text, hint, mode)) {
    session.edits.push_back(std::move(*record));
  }
}

void select(TextEditSession& session, Cursor anchor, Cursor focus, std::optional<float> remembered_x,
            std::optional<std::pair<Cursor, Cursor>> word_anchor) {
  session.selection_memory.reset();
  session.editor.set_selection(anchor, focus);
  session.selection_memory = SelectionMemory{remembered_x, anchor, focus, word_anchor};
}

struct Current {
  Cursor anchor;
  Cursor focus;
  std::optional<float> remembered_x;
  std::optional<std::pair<Cursor, Cursor>> word_anchor;
};

Current current_selection(const TextEditSession& session) {
  const auto& memory = session.selection_memory;
  if (memory && memory->focus.index == session.editor.focus().index) {
    return {memory->anchor, memory->focus, memory->remembered_x, memory->word_anchor};
  }
  return {session.editor.anchor(), session.editor.focus(), std::nullopt, std::nullopt};
}

// The paragraph layout holding a layout-space y: the first whose last
// visible line reaches below it, else the last.
const render::ParagraphLayout* paragraph_at_y(const TextEditLayout& laid, double y) {
  const auto& paragraphs = laid.layout.paragraphs;
  if (paragraphs.empty()) return nullptr;
  for (const auto& paragraph : paragraphs) {
    const auto lines = paragraph.layout.lines();
    const std::size_t visible = std::min(paragraph.visible_lines, lines.size());
    if (visible == 0) continue;
    if (line_top(paragraph, visible - 1) + double(lines[visible - 1].height) > y) return &paragraph;
  }
  return &paragraphs.back();
}

// The word under a point, absolute offsets; an empty word at the paragraph's
// end past its clusters.
std::optional<std::pair<Cursor, Cursor>> word_at(const TextEditLayout& laid, float x, float y) {
  const auto [lx, ly] = text_edit_layout_point(laid, x, y);
  const auto* paragraph = paragraph_at_y(laid, ly);
  if (!paragraph) return std::nullopt;
  const std::size_t line = line_at_y(*paragraph, ly);
  std::size_t offset = cursor_from_x(*paragraph, line, lx).index;
  if (const auto cluster = paragraph->layout.cluster_at_x(line, float(lx));
      cluster && lx >= double(cluster->x) && lx <= double(cluster->x + cluster->advance)) {
    offset = cluster->cluster.range.start;
  }
  const text::TextRange word = word_around(*paragraph, offset);
  return std::pair{Cursor{paragraph->start + word.start, Affinity::Downstream},
                   Cursor{paragraph->start + word.end, Affinity::Upstream}};
}

// The last paragraph starting at or before the cursor (one byte earlier upstream).
std::size_t paragraph_index_of(const render::TextLayout& layout, Cursor cursor) {
  const std::size_t at = cursor.affinity == Affinity::Upstream && cursor.index > 0 ? cursor.index - 1 : cursor.index;
  std::size_t found = 0;
  for (std::size_t i = 0; i < layout.paragraphs.size(); ++i) {
    if (layout.paragraphs[i].start <= at) found = i;
  }
  return found;
}

Cursor visual_step(const render::TextLayout& layout, Cursor focus, bool right) {
  if (layout.paragraphs.empty()) return focus;
  const std::size_t index = paragraph_index_of(layout, focus);
  const auto& paragraph = layout.paragraphs[index];
  const Cursor local{focus.index - std::min(focus.index, paragraph.start), focus.affinity};
  const Cursor moved = right ? next_visual_cursor(paragraph, local) : previous_visual_cursor(paragraph, local);
  if (moved != local) return {paragraph.start + moved.index, moved.affinity};
  // Each paragraph layout ends with its break, so the caret crosses into the neighbour.
  if (!right && index > 0) {
    const auto& previous = layout.paragraphs[index - 1];
    const std::size_t lines = std::min(previous.visible_lines, previous.layout.lines().size());
    if (lines == 0) return {previous.start, Affinity::Downstream};
    const auto clusters = previous.layout.visual_clusters(lines - 1);
    if (clusters.empty())
      return {previous.start + previous.layout.lines()[lines - 1].range.start, Affinity::Downstream};
    return {previous.start + clusters.back().cluster.range.start, Affinity::Downstream};
  }
  if (right && index + 1 < layout.paragraphs.size()) {
    const auto& next = layout.paragraphs[index + 1];
    if (next.visible_lines == 0 || next.layout.lines().empty()) return {next.start, Affinity::Downstream};
    const auto clusters = next.layout.visual_clusters(0);
    if (clusters.empty()) return {next.start, Affinity::Downstream};
    return {next.start + clusters.front().cluster.range.end, Affinity::Upstream};
  }
  return focus;
}

struct LineRef {
  const render::ParagraphLayout* paragraph;
  std::size_t line;
  double top;
  double bottom;
};

std::vector<LineRef> lines_of(const render::ParagraphLayout& paragraph) {
  std::vector<LineRef> out;
  const auto lines = paragraph.layout.lines();
  for (std::size_t i = 0; i < std::min(paragraph.visible_lines, lines.size()); ++i) {
    const double top = line_top(paragraph, i);
    out.push_back({&paragraph, i, top, top + double(lines[i].height)});
  }
  return out;
}

std::optional<CaretRect> caret_of(const TextEditLayout& laid, Cursor cursor) {
  return text_cursor_geometry(laid.layout, laid.text.size(), cursor, 0.0f);
}

Cursor line_start_of(const LineRef& line) {
  return {line.paragraph->start + line.paragraph->layout.lines()[line.line].range.start, Affinity::Downstream};
}

Cursor line_end_of(const LineRef& line) {
  const auto text = line.paragraph->layout.text();
  const std::size_t end = line.paragraph->layout.lines()[line.line].range.end;
  const std::size_t start = line.paragraph->layout.lines()[line.line].range.start;
  if (end > start) {
    const std::size_t last = core::utf8_floor_boundary(text, end - 1);
    if (hard_break_at(text, last)) return {line.paragraph->start + last, Affinity::Downstream};
  }
  return {line.paragraph->start + end, Affinity::Upstream};
}

// Up or down one line, keeping the x of the first step of a series.
std::pair<Cursor, std::optional<float>> vertical_step(const TextEditLayout& laid, Cursor focus,
                                                      std::optional<float> remembered_x, bool down) {
  const auto caret = caret_of(laid, focus);
  std::vector<LineRef> lines;
  for (const auto& paragraph : laid.layout.paragraphs) {
    for (const auto& line : lines_of(paragraph)) lines.push_back(line);
  }
  if (!caret || lines.empty()) return {focus, remembered_x};
  const double middle = (caret->y0 + caret->y1) / 2;
  std::size_t current = lines.size() - 1;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].bottom > middle) {
      current = i;
      break;
    }
  }
  if (!down && current == 0) return {line_start_of(lines.front()), std::nullopt};
  if (down && current + 1 == lines.size()) {
    const auto& last = lines.back();
    return {{last.paragraph->start + last.paragraph->layout.lines()[last.line].range.end, Affinity::Upstream},
            std::nullopt};
  }
  const auto& target = lines[down ? current + 1 : current - 1];
  const float x = remembered_x.value_or(float(caret->x0));
  const Cursor hit = cursor_from_x(*target.paragraph, target.line, double(x));
  return {{target.paragraph->start + hit.index, hit.affinity}, x};
}

Cursor line_edge(const TextEditLayout& laid, Cursor focus, bool end) {
  const auto caret = caret_of(laid, focus);
  const auto* paragraph = paragraph_for_cursor(laid.layout.paragraphs, focus);
  if (!caret || !paragraph) return focus;
  const double middle = (caret->y0 + caret->y1) / 2;
  for (const auto& line : lines_of(*paragraph)) {
    if (line.bottom > middle) return end ? line_end_of(line) : line_start_of(line);
  }
  return focus;
}

// The earlier of two carets on the page: the higher, or on one row the further left.
bool earlier(const TextEditLayout& laid, Cursor a, Cursor b) {
  const auto ra = caret_of(laid, a);
  const auto rb = caret_of(laid, b);
  if (!ra || !rb) return a.index < b.index;
  if (ra->y0 != rb->y0) return ra->y0 < rb->y0;
  return ra->x0 < rb->x0;
}

}  // namespace

void text_edit_insert(TextEditSession& session, render::TextContext&, std::string_view text) {
  change_text(session, EditMode::Insert, [&](TextEditor& editor) { editor.insert_or_replace_selection(text); });
}

void text_edit_insert_newline(TextEditSession& session, render::TextContext& context) {
  text_edit_insert(session, context, "\n");
}

void text_edit_commit_input(TextEditSession& session, render::TextContext& context, std::string_view text) {
  session.cached_layout.reset();
  if (session.editor.composition()) {
    session.selection_memory.reset();
    session.editor.clear_composition();
  }
  if (!session.composition) {
    text_edit_insert(session, context, text);
    return;
  }
  session.selection_memory.reset();
  session.editor.insert_or_replace_selection(text);
  text_edit_flush_composition(session);
}

void text_edit_set_preedit(TextEditSession& session, render::TextContext&, std::string_view text,
                           std::optional<text::TextRange> cursor) {
  session.cached_layout.reset();
  if (text.empty()) {
    if (session.editor.composition()) {
      session.selection_memory.reset();
      session.editor.clear_composition();
    }
    return;
  }
  if (!session.editor.composition() && tracks_runs(session)) {
    text_edit_flush_composition(session);
    session.composition =
        CompositionSnapshot{session.editor.text_without_composition(), session.editor.selection_range()};
  }
  session.selection_memory.reset();
  session.editor.set_composition(text, cursor);
}

void text_edit_flush_composition(TextEditSession& session) {
  if (!session.composition) return;
  const CompositionSnapshot snapshot = std::move(*session.composition);
  session.composition.reset();
  if (auto record = apply_text_change(session.working, snapshot.text, session.editor.text_without_composition(),
                                      snapshot.selection, EditMode::Insert)) {
    session.edits.push_back(std::move(*record));
  }
}

void text_edit_delete_forward(TextEditSession& session, render::TextContext&) {
  change_text(session, EditMode::Forward, [](TextEditor& editor) { editor.delete_forward(); });
}

void text_edit_backspace(TextEditSession& session, render::TextContext&) {
  change_text(session, EditMode::Backward, [](TextEditor& editor) { editor.delete_backward(); });
}

std::optional<std::string> text_edit_cut_selection(TextEditSession& session, render::TextContext&) {
  auto selected = text_edit_selected_text(session);
  if (!selected) return std::nullopt;
  change_text(session, EditMode::Insert, [](TextEditor& editor) { editor.insert_or_replace_selection(""); });
  return selected;
}

std::string sanitize_pasted_text(std::string_view text, bool single_line) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const base::Utf8Char decoded = base::decode_utf8(text, i);
    const std::string_view character = text.substr(i, decoded.length);
    const char32_t c = decoded.code_point;
    i += decoded.length;
    // Broken bytes would leave the buffer off character boundaries.
    if (!decoded.valid) {
      out += base::replacement_character_utf8;
      continue;
    }
    if (c == U'\r') {
      if (i < text.size() && text[i] == '\n') ++i;
      out += single_line ? ' ' : '\n';
    } else if (c == U'\n') {
      out += single_line ? ' ' : '\n';
    } else if (c == U'\t') {
      out += ' ';
    } else if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
      continue;
    } else {
      out += character;
    }
  }
  return out;
}

void text_edit_paste_text(TextEditSession& session, render::TextContext& context, std::string_view text) {
  text_edit_insert(session, context, sanitize_pasted_text(text, false));
}

void text_edit_paste_single_line(TextEditSession& session, render::TextContext& context, std::string_view text) {
  text_edit_insert(session, context, sanitize_pasted_text(text, true));
}

std::optional<std::string> text_edit_selected_text(const TextEditSession& session) {
  const auto& editor = session.editor;
  if (editor.composition() || editor.anchor().index == editor.focus().index) return std::nullopt;
  const auto range = editor.selection_range();
  const std::string_view text = editor.text();
  if (!starts_character(text, range.start) || !starts_character(text, range.end)) return std::nullopt;
  return std::string(text.substr(range.start, range.end - range.start));
}

void text_edit_select_all(TextEditSession& session, render::TextContext&) {
  session.selection_memory.reset();
  session.editor.select_all();
}

bool text_edit_select_byte_range(TextEditSession& session, render::TextContext&, std::size_t start, std::size_t end) {
  const std::string text = session.editor.text_without_composition();
  if (start > end || !starts_character(text, start) || !starts_character(text, end) || session.editor.composition()) {
    return false;
  }
  session.selection_memory.reset();
  return session.editor.select_byte_range(start, end);
}

void text_edit_move_caret(TextEditSession& session, render::TextContext& context, CaretDirection direction,
                          bool extend) {
  const auto& laid = text_edit_layout(session, context);
  const Current now = current_selection(session);
  Cursor focus = now.focus;
  std::optional<float> remembered_x;
  switch (direction) {
    case CaretDirection::Left:
    case CaretDirection::Right: {
      const bool right = direction == CaretDirection::Right;
      if (now.anchor.index == now.focus.index || extend) {
        focus = visual_step(laid.layout, now.focus, right);
      } else {
        const bool anchor_first = earlier(laid, now.anchor, now.focus);
        focus = (anchor_first != right) ? now.anchor : now.focus;
      }
      break;
    }
    case CaretDirection::Up:
    case CaretDirection::Down:
      std::tie(focus, remembered_x) =
          vertical_step(laid, now.focus, now.remembered_x, direction == CaretDirection::Down);
      break;
    case CaretDirection::LineStart:
    case CaretDirection::LineEnd:
      focus = line_edge(laid, now.focus, direction == CaretDirection::LineEnd);
      break;
  }
  select(session, extend ? now.anchor : focus, focus, remembered_x, std::nullopt);
}

void text_edit_click_at(TextEditSession& session, render::TextContext& context, float x, float y) {
  const auto hit = text_edit_hit_test(text_edit_layout(session, context), x, y);
  if (!hit) return;
  select(session, *hit, *hit, std::nullopt, std::nullopt);
}

void text_edit_select_word_at(TextEditSession& session, render::TextContext& context, float x, float y) {
  const auto word = word_at(text_edit_layout(session, context), x, y);
  if (!word) return;
  select(session, word->first, word->second, std::nullopt, word);
}

void text_edit_drag_to(TextEditSession& session, render::TextContext& context, float x, float y) {
  const auto& laid = text_edit_layout(session, context);
  const Current now = current_selection(session);
  if (!now.word_anchor) {
    const auto hit = text_edit_hit_test(laid, x, y);
    if (!hit) return;
    select(session, now.anchor, *hit, std::nullopt, std::nullopt);
    return;
  }
  const auto word = word_at(laid, x, y);
  if (!word) return;
  const auto [a0, a1] = *now.word_anchor;
  const auto [w0, w1] = *word;
  const Cursor start = w0.index < a0.index ? w0 : a0;
  const Cursor end = w1.index > a1.index ? w1 : a1;
  if (w0.index < a0.index) {
    select(session, end, start, std::nullopt, now.word_anchor);
  } else {
    select(session, start, end, std::nullopt, now.word_anchor);
  }
}

std::optional<text::TextRange> text_edit_begin_run_tracking(TextEditSession& session) {
  if (session.editor.composition()) return std::nullopt;
  text_edit_flush_composition(session);
  if (!tracks_runs(session)) {
    auto [element, records] = text_edit_current_element(session);
    session.working = std::move(element);
    session.edits = std::move(records);
  }
  session.tracks_runs = true;
  return session.editor.selection_range();
}

std::pair<core::TextElement, std::vector<TextEditRecord>> text_edit_current_element(const TextEditSession& session) {
  std::vector<TextEditRecord> records = session.edits;
  core::TextElement element = text_edit_element_for(session, session.editor.text_without_composition(), &records);
  return {std::move(element), std::move(records)};
}

std::vector<TextEditRecord> text_edit_edit_records(const TextEditSession& session) {
  return text_edit_current_element(session).second;
}

}  // namespace lumivale::editor
