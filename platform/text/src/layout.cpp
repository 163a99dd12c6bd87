#include "lumivale/text/layout.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "layout_content.hpp"

namespace lumivale::text {

// A piece of a line of one item, style and bidi level.
struct Layout::LineRun {
  std::size_t first_cluster = 0;
  std::size_t end_cluster = 0;
  std::uint32_t item = 0;
  std::uint32_t style = 0;
  std::uint8_t level = 0;
  float offset = 0;  // from the line's start, before alignment
  float advance = 0;
};

namespace {

// Reverses, from the highest level down to the lowest odd one, every sequence
// of runs at that level or above (rule L2 of the bidi algorithm).
template <typename Run>
void reorder_visually(std::span<Run> runs) {
  if (runs.size() < 2) return;
  std::uint8_t highest = 0;
  std::uint8_t lowest = std::numeric_limits<std::uint8_t>::max();
  for (const auto& run : runs) {
    highest = std::max(highest, run.level);
    lowest = std::min(lowest, run.level);
  }
  if (lowest % 2 == 0) ++lowest;
  for (unsigned level = highest; level >= lowest && level > 0; --level) {
    for (std::size_t i = 0; i < runs.size();) {
      if (runs[i].level < level) {
        ++i;
        continue;
      }
      std::size_t end = i;
      while (end < runs.size() && runs[end].level >= level) ++end;
      std::reverse(runs.begin() + std::ptrdiff_t(i), runs.begin() + std::ptrdiff_t(end));
      i = end;
    }
  }
}

}  // namespace

const Cluster* GlyphRun::cluster_at(std::size_t byte) const {
  for (const auto& cluster : clusters) {
    if (cluster.range.start <= byte && byte < cluster.range.end) return &cluster;
  }
  return nullptr;
}

Layout::Layout() : content_(std::make_shared<const LayoutContent>()) { break_lines(0); }
Layout::Layout(std::shared_ptr<const LayoutContent> content) : content_(std::move(content)) { break_lines(0); }
Layout::Layout(const Layout&) = default;
Layout::Layout(Layout&&) noexcept = default;
Layout& Layout::operator=(const Layout&) = default;
Layout& Layout::operator=(Layout&&) noexcept = default;
Layout::~Layout() = default;

std::string_view Layout::text() const { return content_->text; }
std::span<const TextStyle> Layout::styles() const { return content_->styles; }
std::span<const Line> Layout::lines() const { return lines_; }
float Layout::width() const { return width_; }
float Layout::height() const { return height_; }

void Layout::break_lines(float width) {
  const bool limited = width > 0 && std::isfinite(width);
  const auto& clusters = content_->clusters;
  const auto& items = content_->items;
  const std::size_t count = clusters.size();
  lines_.clear();
  line_clusters_.clear();
  line_runs_.clear();
  runs_.clear();
  extra_.clear();
  width_ = 0;
  height_ = 0;

  double top = 0;
  auto add_line = [&](std::size_t first, std::size_t end, BreakReason reason) {
    Line line;
    line.break_reason = reason;
    const std::size_t text_end = content_->text.size();
    line.range = first < end ? TextRange{clusters[first].range.start, clusters[end - 1].range.end}
                             : TextRange{text_end, text_end};
    float line_height = 0;
    if (first == end) {
      line.ascent = content_->empty_line.ascent;
      line.descent = content_->empty_line.descent;
      line_height = content_->empty_line.line_height;
    }
    std::size_t trailing_start = end;
    while (trailing_start > first && clusters[trailing_start - 1].has(LayoutCluster::Whitespace)) --trailing_start;
    const auto& before = content_->advance_before;
    const std::size_t first_run = runs_.size();
    // Clusters of one segment share their metrics; whitespace ending a line
    // takes the paragraph's level (rule L1).
    for (std::size_t k = first; k < end;) {
      const LayoutCluster& cluster = clusters[k];
      std::size_t piece_end = std::min<std::size_t>(cluster.segment_end, end);
      if (k < trailing_start && trailing_start < piece_end) piece_end = trailing_start;
      line.ascent = std::max(line.ascent, cluster.ascent);
      line.descent = std::max(line.descent, cluster.descent);
      line_height = std::max(line_height, cluster.line_height);
      const LayoutItem& item = items[cluster.item];
      const std::uint8_t level = k >= trailing_start ? item.paragraph_level : item.level;
      if (runs_.size() > first_run && runs_.back().item == cluster.item && runs_.back().style == cluster.style &&
          runs_.back().level == level) {
        runs_.back().end_cluster = piece_end;
      } else {
        runs_.push_back({k, piece_end, cluster.item, cluster.style, level, 0, 0});
      }
      k = piece_end;
    }
    const double trailing = before[end] - before[trailing_start];
    reorder_visually(std::span<LineRun>(runs_).subspan(first_run));
    line.trailing_whitespace = float(trailing);
    line.height = line_height;
    line.leading = line_height - (line.ascent + line.descent);
    line.baseline = float(top + line.leading / 2 + line.ascent);
    top += line_height;
    lines_.push_back(line);
    line_clusters_.push_back({first, end});
    line_runs_.push_back({first_run, runs_.size()});
    place_runs(lines_.size() - 1);
    width_ = std::max(width_, lines_.back().advance - line.trailing_whitespace);
  };

  for (std::size_t i = 0; i < count;) {
    std::size_t end = count;
    BreakReason reason = BreakReason::None;
    std::optional<std::size_t> opportunity;
    double x = 0;
    for (std::size_t j = i; j < count; ++j) {
      const LayoutCluster& cluster = clusters[j];
      if (j > i && cluster.has(LayoutCluster::BreakBefore)) opportunity = j;
      // Whitespace hangs past the width.
      if (limited && j > i && !cluster.has(LayoutCluster::Whitespace) && x + cluster.advance > double(width)) {
        if (opportunity) {
          end = *opportunity;
          reason = BreakReason::Regular;
          break;
        }
        std::size_t grapheme = j;
        while (grapheme > i && !clusters[grapheme].has(LayoutCluster::GraphemeStart)) --grapheme;
        if (grapheme > i) {
          end = grapheme;
          reason = BreakReason::Emergency;
          break;
        }
      }
      x += cluster.advance;
      if (cluster.has(LayoutCluster::LineFeed)) {
        end = j + 1;
        reason = BreakReason::Explicit;
        break;
      }
    }
    add_line(i, end, reason);
    i = end;
  }
  // A text that is empty or ends with a line feed ends with an empty line.
  if (count == 0 || clusters.back().has(LayoutCluster::LineFeed)) add_line(count, count, BreakReason::None);

  height_ = float(top);
  for (Line& line : lines_) line.alignment_width = limited ? width : width_;
}

void Layout::place_runs(std::size_t line) {
  const auto& before = content_->advance_before;
  double x = 0;
  for (std::size_t r = line_runs_[line].start; r < line_runs_[line].end; ++r) {
    LineRun& run = runs_[r];
    double advance = before[run.end_cluster] - before[run.first_cluster];
    if (!extra_.empty()) {
      for (std::size_t k = run.first_cluster; k < run.end_cluster; ++k) advance += extra_[k];
    }
    run.offset = float(x);
    run.advance = float(advance);
    x += advance;
  }
  lines_[line].advance = float(x);
}

void Layout::set_alignment_width(std::size_t line, float width) {
  if (line < lines_.size()) lines_[line].alignment_width = width;
}

void Layout::align(Alignment alignment) {
  const auto& clusters = content_->clusters;
  const auto& items = content_->items;
  extra_.clear();
  for (std::size_t i = 0; i < lines_.size(); ++i) place_runs(i);
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    Line& line = lines_[i];
    const auto [first, end] = line_clusters_[i];
    float free = line.alignment_width - (line.advance - line.trailing_whitespace);
    if (!(free > 0) || !std::isfinite(free)) free = 0;
    const bool rtl_paragraph = first < end && items[clusters[first].item].paragraph_level % 2 == 1;
    const float start_side = rtl_paragraph ? free : 0;
    switch (alignment) {
      case Alignment::Left:
        line.alignment_offset = 0;
        break;
      case Alignment::Right:
        line.alignment_offset = free;
        break;
      case Alignment::Center:
        line.alignment_offset = free / 2;
        break;
      case Alignment::Justify: {
        line.alignment_offset = start_side;
        if (line.break_reason != BreakReason::Regular && line.break_reason != BreakReason::Emergency) break;
        std::size_t content_end = end;
        while (content_end > first && clusters[content_end - 1].has(LayoutCluster::Whitespace)) --content_end;
        std::size_t separators = 0;
        for (std::size_t k = first; k < content_end; ++k) separators += clusters[k].has(LayoutCluster::Separator);
        if (separators == 0 || free == 0) break;
        if (extra_.empty()) extra_.assign(clusters.size(), 0.0f);
        const float each = free / float(separators);
        for (std::size_t k = first; k < content_end; ++k) {
          if (clusters[k].has(LayoutCluster::Separator)) extra_[k] = each;
        }
        line.alignment_offset = 0;
        place_runs(i);
        break;
      }
    }
  }
}

template <typename Visit>
void Layout::visit_clusters(std::size_t line, Visit&& visit) const {
  const auto& clusters = content_->clusters;
  double x = lines_[line].start + lines_[line].alignment_offset;
  for (std::size_t r = line_runs_[line].start; r < line_runs_[line].end; ++r) {
    const LineRun& run = runs_[r];
    const bool reversed = run.level % 2 == 1;
    for (std::size_t n = run.first_cluster; n < run.end_cluster; ++n) {
      const std::size_t k = reversed ? run.end_cluster - 1 - (n - run.first_cluster) : n;
      const double advance = double(clusters[k].advance) + (extra_.empty() ? 0.0 : extra_[k]);
      if (visit(k, x, advance)) return;
      x += advance;
    }
  }
}

std::vector<GlyphRun> Layout::glyph_runs(std::size_t line_index) const {
  std::vector<GlyphRun> result;
  if (line_index >= lines_.size()) return result;
  const Line& line = lines_[line_index];
  const auto& clusters = content_->clusters;
  for (std::size_t r = line_runs_[line_index].start; r < line_runs_[line_index].end; ++r) {
    const LineRun& run = runs_[r];
    const LayoutItem& item = content_->items[run.item];
    if (item.face == no_face || !item.shaped) continue;
    const LayoutFace& face = content_->faces[item.face];
    const TextStyle& style = content_->styles[run.style];
    const float size = style.size;
    GlyphRun out;
    out.font = face.font;
    out.size = size;
    out.coords = face.coords;
    out.synthetic_oblique = face.synthetic_oblique;
    out.style = run.style;
    out.range = {clusters[run.first_cluster].range.start, clusters[run.end_cluster - 1].range.end};
    out.rtl = run.level % 2 == 1;
    out.offset = line.start + line.alignment_offset + run.offset;
    out.advance = run.advance;
    out.baseline = line.baseline;
    out.metrics = {float(face.em.ascent * size), float(face.em.descent * size), float(face.em.line_gap * size),
                   float(face.em.underline_position * size), float(face.em.underline_thickness * size)};
    const auto& glyphs = item.shaped->glyphs;
    double x = out.offset;
    for (std::size_t n = run.first_cluster; n < run.end_cluster; ++n) {
      const std::size_t k = out.rtl ? run.end_cluster - 1 - (n - run.first_cluster) : n;
      const LayoutCluster& cluster = clusters[k];
      double pen = x;
      for (std::uint32_t g = cluster.glyph_start; g < cluster.glyph_start + cluster.glyph_count; ++g) {
        const ShapedGlyph& glyph = glyphs[g];
        out.glyphs.push_back({glyph.id, float(pen + double(glyph.x_offset) * size),
                              float(double(line.baseline) - double(glyph.y_offset) * size)});
        pen += double(glyph.advance) * size;
      }
      x += double(cluster.advance) + (extra_.empty() ? 0.0 : extra_[k]);
    }
    for (std::size_t k = run.first_cluster; k < run.end_cluster; ++k) {
      out.clusters.push_back({clusters[k].range, clusters[k].glyph_count, item.level % 2 == 1});
    }
    result.push_back(std::move(out));
  }
  return result;
}

std::optional<ClusterPosition> Layout::cluster_at_byte(std::size_t byte) const {
  if (byte >= content_->text.size()) return std::nullopt;
  // The last line starting at or before the byte.
  auto after = std::upper_bound(lines_.begin(), lines_.end(), byte,
                                [](std::size_t offset, const Line& line) { return offset < line.range.start; });
  if (after == lines_.begin()) return std::nullopt;
  const std::size_t line = std::size_t(after - lines_.begin()) - 1;
  std::optional<ClusterPosition> found;
  visit_clusters(line, [&](std::size_t k, double x, double advance) {
    const LayoutCluster& cluster = content_->clusters[k];
    if (byte < cluster.range.start || byte >= cluster.range.end) return false;
    found = position(line, k, x, advance);
    return true;
  });
  return found;
}

std::optional<ClusterPosition> Layout::cluster_at_x(std::size_t line, float x) const {
  if (line >= lines_.size()) return std::nullopt;
  std::optional<ClusterPosition> found;
  visit_clusters(line, [&](std::size_t k, double left, double advance) {
    // The first cluster takes everything before it; each later one what lies
    // past its left edge.
    if (found && double(x) < left) return true;
    found = position(line, k, left, advance);
    found->left_half = double(x) < left + advance / 2;
    return false;
  });
  return found;
}

std::vector<ClusterPosition> Layout::visual_clusters(std::size_t line) const {
  std::vector<ClusterPosition> result;
  if (line >= lines_.size()) return result;
  visit_clusters(line, [&](std::size_t k, double x, double advance) {
    result.push_back(position(line, k, x, advance));
    return false;
  });
  return result;
}

ClusterPosition Layout::position(std::size_t line, std::size_t k, double x, double advance) const {
  const LayoutCluster& cluster = content_->clusters[k];
  const bool rtl = content_->items[cluster.item].level % 2 == 1;
  return ClusterPosition{line,           Cluster{cluster.range, cluster.glyph_count, rtl}, float(x),
                         float(advance), cluster.has(LayoutCluster::Whitespace),           false};
}

}  // namespace lumivale::text
