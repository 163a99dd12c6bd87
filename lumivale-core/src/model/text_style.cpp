#include "lumivale/core/model/text_style.hpp"

#include <algorithm>
#include <utility>

#include "lumivale/base/utf8.hpp"

namespace lumivale::core {
namespace {

std::size_t count_line_feeds(std::string_view text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

bool run_sets_style(const TextRun& run) {
  return run.italic || run.weight || run.color || run.size || run.tracking || run.link || run.underline ||
         run.highlight.state != RunHighlight::State::Inherit;
}

std::optional<Color> resolved_highlight(const TextRun& run, const TextElement& text) {
  switch (run.highlight.state) {
    case RunHighlight::State::Color:
      return run.highlight.color;
    case RunHighlight::State::None:
      return std::nullopt;
    case RunHighlight::State::Inherit:
      break;
  }
  return text.highlight;
}

// The value of one styled attribute, current or requested; only the field
// of the change's kind is meaningful.
struct AttributeValue {
  FontWeight weight = FontWeight::Regular;
  bool on = false;
  std::optional<Color> color;
  friend bool operator==(const AttributeValue&, const AttributeValue&) = default;
};

AttributeValue current_value(const TextRun& run, const TextElement& text, RunStyleChange::Kind kind) {
  AttributeValue value;
  switch (kind) {
    case RunStyleChange::Kind::Bold:
      value.weight = run.weight.value_or(text.weight);
      break;
    case RunStyleChange::Kind::Italic:
      value.on = run.italic.value_or(text.italic);
      break;
    case RunStyleChange::Kind::Underline:
      value.on = run.underline.value_or(text.underline);
      break;
    case RunStyleChange::Kind::Color:
      value.color = run.color.value_or(text.color);
      break;
    case RunStyleChange::Kind::Highlight:
      value.color = resolved_highlight(run, text);
      break;
  }
  return value;
}

AttributeValue requested_value(const AttributeValue& current, const TextElement& text, const RunStyleChange& change) {
  AttributeValue value;
  switch (change.kind) {
    case RunStyleChange::Kind::Bold:
      if (change.on) {
        value.weight = FontWeight::Bold;
      } else if (current.weight == FontWeight::Bold) {
        value.weight = text.weight == FontWeight::Bold ? FontWeight::Regular : text.weight;
      } else {
        value.weight = current.weight;
      }
      break;
    case RunStyleChange::Kind::Italic:
    case RunStyleChange::Kind::Underline:
      value.on = change.on;
      break;
    case RunStyleChange::Kind::Color:
      value.color = change.color;
      break;
    case RunStyleChange::Kind::Highlight:
      value.color = change.highlight;
      break;
  }
  return value;
}

void set_element_attribute(TextElement& text, RunStyleChange::Kind kind, const AttributeValue& value) {
  switch (kind) {
    case RunStyleChange::Kind::Bold:
      text.weight = value.weight;
      break;
    case RunStyleChange::Kind::Italic:
      text.italic = value.on;
      break;
    case RunStyleChange::Kind::Underline:
      text.underline = value.on;
      break;
    case RunStyleChange::Kind::Color:
      text.color = *value.color;
      break;
    case RunStyleChange::Kind::Highlight:
      text.highlight = value.color;
      break;
  }
}

// Overrides are written relative to the element as it now stands, so that a
// run equal to the element carries no override.
void rewrite_run(TextRun& run, const TextElement& text, RunStyleChange::Kind kind, const AttributeValue& value) {
  switch (kind) {
    case RunStyleChange::Kind::Bold:
      run.weight = value.weight == text.weight ? std::nullopt : std::optional(value.weight);
      break;
    case RunStyleChange::Kind::Italic:
      run.italic = value.on == text.italic ? std::nullopt : std::optional(value.on);
      break;
    case RunStyleChange::Kind::Underline:
      run.underline = value.on == text.underline ? std::nullopt : std::optional(value.on);
      break;
    case RunStyleChange::Kind::Color:
      run.color = *value.color == text.color ? std::nullopt : value.color;
      break;
    case RunStyleChange::Kind::Highlight:
      if (!value.color) {
        run.highlight = text.highlight ? RunHighlight::none() : RunHighlight::inherit();
      } else {
        run.highlight = text.highlight == value.color ? RunHighlight::inherit() : RunHighlight::of(*value.color);
      }
      break;
  }
}

}  // namespace

bool run_style_is_empty(const RunStyle& style) {
  return !style.bold && !style.italic && !style.underline && !style.color && !style.highlight;
}

std::vector<RunStyleChange> run_style_changes(const RunStyle& style) {
  std::vector<RunStyleChange> changes;
  if (style.bold) changes.push_back(RunStyleChange::bold(*style.bold));
  if (style.italic) changes.push_back(RunStyleChange::italic(*style.italic));
  if (style.underline) changes.push_back(RunStyleChange::underline(*style.underline));
  if (style.color) changes.push_back(RunStyleChange::text_color(*style.color));
  if (style.highlight) changes.push_back(RunStyleChange::text_highlight(*style.highlight));
  return changes;
}

std::size_t utf8_floor_boundary(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  while (offset > 0 && offset < text.size() && base::is_utf8_continuation(text[offset])) --offset;
  return offset;
}

std::string text_plain_text(const TextElement& text) {
  if (text.runs.empty()) return text.content;
  std::string plain;
  for (const auto& run : text.runs) plain += run.text;
  return plain;
}

void text_replace_range(TextElement& text, std::size_t start, std::size_t end, std::string_view inserted) {
  const std::string plain = text_plain_text(text);
  const std::size_t n = plain.size();
  end = utf8_floor_boundary(plain, end);
  start = utf8_floor_boundary(plain, start);
  const std::size_t s = std::min(start, end);

  adjust_paragraphs_for_edit(text.paragraphs, plain, s, end, inserted);

  std::string next;
  next.reserve(n - (end - s) + inserted.size());
  next.append(plain, 0, s).append(inserted).append(plain, end, std::string::npos);

  if (!text.runs.empty()) {
    auto& runs = text.runs;
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    ranges.reserve(runs.size());
    std::size_t at = 0;
    for (const auto& run : runs) {
      ranges.emplace_back(at, at + run.text.size());
      at += run.text.size();
    }
    // An insertion joins the run before the caret, so typed text takes the
    // style of the text it follows.
    std::optional<std::size_t> receiver;
    for (std::size_t i = 0; i < runs.size() && !receiver; ++i) {
      const auto [a, b] = ranges[i];
      if (s < end ? (a <= s && s < b) : (a < s && s <= b)) receiver = i;
    }
    if (!receiver) {
      receiver = 0;
      for (std::size_t i = 0; i < runs.size(); ++i) {
        if (!runs[i].text.empty()) {
          receiver = i;
          break;
        }
      }
    }
    for (std::size_t i = 0; i < runs.size(); ++i) {
      const auto [a, b] = ranges[i];
      std::string rebuilt;
      if (a < s) rebuilt.append(plain, a, std::min(s, b) - a);
      if (i == *receiver) rebuilt.append(inserted);
      if (end < b) {
        const std::size_t from = std::max(a, end);
        rebuilt.append(plain, from, b - from);
      }
      runs[i].text = std::move(rebuilt);
    }
    normalize_runs(runs);
  }
  text.content = std::move(next);
}

TextChange text_edit_between(std::string_view old_text, std::string_view new_text) {
  const std::size_t shorter = std::min(old_text.size(), new_text.size());
  std::size_t p = 0;
  while (p < shorter && old_text[p] == new_text[p]) ++p;
  // Back to the start of a character that differs in its later bytes.
  while (p > 0 && ((p < old_text.size() && base::is_utf8_continuation(old_text[p])) ||
                   (p < new_text.size() && base::is_utf8_continuation(new_text[p])))) {
    --p;
  }
  const std::size_t room = shorter - p;
  std::size_t q = 0;
  while (q < room && old_text[old_text.size() - 1 - q] == new_text[new_text.size() - 1 - q]) ++q;
  // A suffix starting in the middle of a character loses that character.
  while (q > 0 && base::is_utf8_continuation(old_text[old_text.size() - q])) --q;
  return TextChange{p, old_text.size() - q, new_text.substr(p, new_text.size() - q - p)};
}

bool apply_run_style_change(TextElement& text, std::size_t start, std::size_t end, const RunStyleChange& change) {
  const std::string plain = text_plain_text(text);
  const std::size_t n = plain.size();
  const std::size_t lo = utf8_floor_boundary(plain, std::min(start, end));
  const std::size_t hi = utf8_floor_boundary(plain, std::max(start, end));
  if (lo >= hi) return false;

  std::vector<TextRun> runs = text.runs;
  if (runs.empty()) runs.push_back(TextRun{.text = plain});
  split_run_at(runs, lo);
  split_run_at(runs, hi);

  struct Target {
    std::size_t index;
    AttributeValue current;
    AttributeValue requested;
  };
  std::vector<Target> targets;
  std::size_t at = 0;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const std::size_t a = at;
    at += runs[i].text.size();
    if (runs[i].text.empty() || a < lo || at > hi) continue;
    const AttributeValue current = current_value(runs[i], text, change.kind);
    targets.push_back({i, current, requested_value(current, text, change)});
  }
  const bool changes =
      std::any_of(targets.begin(), targets.end(), [](const Target& t) { return !(t.current == t.requested); });
  if (!changes) return false;

  const bool uniform = std::all_of(targets.begin(), targets.end(),
                                   [&](const Target& t) { return t.requested == targets.front().requested; });
  const bool whole = lo == 0 && hi == n && uniform;
  if (whole) set_element_attribute(text, change.kind, targets.front().requested);
  for (const auto& target : targets) {
    if (whole || !(target.current == target.requested)) {
      rewrite_run(runs[target.index], text, change.kind, target.requested);
    }
  }
  normalize_runs(runs);
  text.runs = std::move(runs);
  text.content = plain;
  return true;
}

void split_run_at(std::vector<TextRun>& runs, std::size_t offset) {
  std::size_t at = 0;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const std::size_t a = at;
    at += runs[i].text.size();
    if (a < offset && offset < at) {
      TextRun tail = runs[i];
      tail.text = runs[i].text.substr(offset - a);
      runs[i].text.resize(offset - a);
      runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(tail));
      return;
    }
  }
}

void normalize_runs(std::vector<TextRun>& runs) {
  std::vector<TextRun> kept;
  kept.reserve(runs.size());
  for (auto& run : runs) {
    if (run.text.empty()) continue;
    if (!kept.empty() && same_run_style(kept.back(), run)) {
      kept.back().text += run.text;
    } else {
      kept.push_back(std::move(run));
    }
  }
  if (std::none_of(kept.begin(), kept.end(), run_sets_style)) kept.clear();
  runs = std::move(kept);
}

void adjust_paragraphs_for_edit(std::vector<TextParagraph>& paragraphs, std::string_view old_text, std::size_t start,
                                std::size_t end, std::string_view inserted) {
  start = std::min(start, old_text.size());
  end = std::clamp(end, start, old_text.size());
  const std::size_t first = count_line_feeds(old_text.substr(0, start));
  const std::size_t removed = count_line_feeds(old_text.substr(start, end - start));
  const std::size_t added = count_line_feeds(inserted);
  if (first >= paragraphs.size() || (removed == 0 && added == 0)) return;
  const TextParagraph record = paragraphs[first];
  const std::size_t last = std::min(first + removed + 1, paragraphs.size());
  paragraphs.erase(paragraphs.begin() + static_cast<std::ptrdiff_t>(first),
                   paragraphs.begin() + static_cast<std::ptrdiff_t>(last));
  paragraphs.insert(paragraphs.begin() + static_cast<std::ptrdiff_t>(first), added + 1, record);
}

}  // namespace lumivale::core
