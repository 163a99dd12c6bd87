#include "lumivale/render/slide/quality.hpp"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "lumivale/base/hex.hpp"
#include "lumivale/core/model/json/deck_json_calls.hpp"
#include "lumivale/crypto/sha256.hpp"
#include "lumivale/text/font_assets.hpp"

namespace lumivale::render {
namespace {

void update_u64(crypto::Sha256& hash, std::uint64_t value) {
  std::uint8_t bytes[8];
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
  hash.update(std::span<const std::uint8_t>(bytes));
}

void update_sized(crypto::Sha256& hash, std::string_view bytes) {
  update_u64(hash, bytes.size());
  hash.update(bytes);
}

// Saturating, as a size in whole points.
std::uint32_t whole_points(float size) {
  if (!(size > 0.0f)) return 0;
  if (size >= 4294967295.0f) return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(size);
}

}  // namespace

std::string typographic_fit_fingerprint(const core::Deck& deck, const core::AssetMap& assets) {
  crypto::Sha256 hash;
  hash.update(typographic_fit_tag);
  hash.update(std::string_view("\0", 1));
  for (double parameter : fit_parameters) update_u64(hash, std::bit_cast<std::uint64_t>(parameter));
  update_sized(hash, core::deck_to_text(deck));
  for (const auto& [path, bytes] : assets) {
    if (!text::is_deck_font_asset(path)) continue;
    update_sized(hash, path);
    update_sized(hash, bytes);
  }
  return base::to_hex(hash.finish());
}

VisualQualityReport visual_quality_report(std::span<const core::Slide> slides, TextContext& context,
                                          const QualityScope& scope, std::string fingerprint) {
  VisualQualityReport report;
  report.scope = scope;
  report.fingerprint = std::move(fingerprint);
  for (const auto& slide : slides) {
    if (scope.slide && slide.id != *scope.slide) continue;
    for (const auto& element : slide.elements) {
      const auto m = measure_text_element(element, context);
      if (!m) continue;
      ++report.measured;
      if (m->masked) {
        ++report.masked;
        continue;
      }
      if (m->status != MeasurementStatus::Measured) {
        report.complete = false;
        report.unavailable_issues.push_back(
            {slide.id, element.id, std::string(measurement_unavailable_check), m->status, report.fingerprint});
      }
      const auto [horizontal, vertical] = evaluate_line_fit(*m, slide.size.w, slide.size.h);
      std::vector<AxisFit> overflowing;
      for (const auto& fit : {horizontal, vertical}) {
        if (axis_overflows(*m, fit)) overflowing.push_back(fit);
      }
      if (overflowing.empty()) continue;
      const auto fitted = fit_font_size(element, context, slide.size.w, slide.size.h, false, 0);
      for (const auto& fit : overflowing) {
        TextOverflowIssue issue{slide.id,         element.id, std::string(text_overflow_check),
                                fit.axis,         fit.extent, fit.extent + fit.ink_overflow,
                                fit.ink_overflow, {},         report.fingerprint};
        if (fitted) {
          issue.suggestion = whole_points(*fitted);
        } else {
          issue.suggestion = fitted.error();
        }
        report.overflow_issues.push_back(std::move(issue));
      }
    }
  }
  return report;
}

VisualQualityReport check_visual_quality(const core::Deck& deck, const core::AssetMap& assets, TextContext& context,
                                         const QualityScope& scope) {
  return visual_quality_report(deck.slides, context, scope, typographic_fit_fingerprint(deck, assets));
}

const VisualQualityReport& cached_visual_quality(VisualQualityCache& cache, const core::Deck& deck,
                                                 const core::AssetMap& assets, TextContext& context,
                                                 const QualityScope& scope) {
  std::string fingerprint = typographic_fit_fingerprint(deck, assets);
  if (cache && cache->fingerprint == fingerprint && cache->scope == scope) return *cache;
  cache = visual_quality_report(deck.slides, context, scope, std::move(fingerprint));
  return *cache;
}

}  // namespace lumivale::render
