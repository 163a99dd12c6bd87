// Design checks: what a careful designer would fix in a deck (theme
// references that do not resolve, dashes in visible text, elements leaving the
// slide, empty or too small text, text too near the edges, low contrast).
// The checks only read the deck.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lumivale/core/geometry/color_math.hpp"

namespace lumivale::core {

struct Deck;
struct Slide;

struct DesignIssueKind {
  enum class Kind {
    ActiveThemeRevision,
    TemplateThemeRevision,
    Dash,
    OffCanvas,
    EmptyText,
    TextTooSmall,
    BreathingMargin,
    LowContrast,
  };
  Kind kind = Kind::ActiveThemeRevision;
  float size = 0.0f;     // TextTooSmall: the smallest font size of the text
  float minimum = 0.0f;  // TextTooSmall: the smallest size allowed on the slide
  double ratio = 0.0;    // LowContrast: the contrast measured
  friend bool operator==(const DesignIssueKind&, const DesignIssueKind&) = default;
};

struct DesignIssue {
  std::string path;         // JSON pointer into the deck's JSON form
  std::uint64_t slide = 0;  // 0 for the deck-level issue
  DesignIssueKind kind;
  friend bool operator==(const DesignIssue&, const DesignIssue&) = default;
};

// Deck-level issue first, then per slide: template, dashes, off-canvas,
// empty text, small text, margins, contrast, each in element order.
std::vector<DesignIssue> check_deck_design(const Deck& deck, ImageProbe& probe);

// The margin of a text element on its worse axis (never below 0) and the
// margin required there; none when it is not a text or lies off the slide.
std::optional<std::pair<double, double>> text_breathing_margin(const Slide& slide, std::size_t index);

}  // namespace lumivale::core
