#include "lumivale/editor/find/find.hpp"

#include <unicode/ucasemap.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

#include "lumivale/base/utf8.hpp"
#include "lumivale/core/model/text_style.hpp"

namespace lumivale::editor {

namespace {

constexpr std::uint64_t high_bits = 0x8080808080808080ull;

// Lowers the ASCII from `at` on into `to`, eight bytes at a time while it
// lasts; returns where the first other byte (or the end) is.
std::size_t lower_ascii(std::string_view text, std::size_t at, char* to) {
  const std::size_t from = at;
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + at, 8);
    if (word & high_bits) break;
    // Bytes under 0x80 cannot carry into their neighbours: 'A'..'Z' get the high bit here.
    const std::uint64_t upper = (word + 0x3F3F3F3F3F3F3F3Full) & ~(word + 0x2525252525252525ull) & high_bits;
    word |= upper >> 2;
    std::memcpy(to + (at - from), &word, 8);
  }
  for (; at < text.size() && static_cast<unsigned char>(text[at]) < 0x80; ++at) {
    const char c = text[at];
    to[at - from] = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
  }
  return at;
}

// Lowers text one character at a time, each alone (no context), with ICU's
// full mapping. ASCII is lowered inline; other characters go through ICU once
// and are remembered, since texts repeat few distinct ones.
class Lowering {
 public:
  Lowering() {
    UErrorCode status = U_ZERO_ERROR;
    // The root locale: no Turkic or Lithuanian rules, whatever the user's.
    map_.reset(ucasemap_open("", 0, &status));
    if (U_FAILURE(status)) map_.reset();
  }

  // `starts` receives, for every lowered byte, where its character starts in
  // `text`, unless every character kept its length (returns false then:
  // lowered and unlowered characters share their offsets).
  bool lower(std::string_view text, std::string& out, std::vector<std::uint32_t>* starts) {
    // Room for the rest of the text at its own length; widened when a character lengthens.
    out.resize(text.size());
    std::size_t n = 0;
    bool mapped = false;
    if (starts) starts->clear();
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t run_start = at;
      at = lower_ascii(text, at, out.data() + n);
      if (mapped) {
        for (std::size_t k = run_start; k < at; ++k) starts->push_back(static_cast<std::uint32_t>(k));
      }
      n += at - run_start;
      if (at == text.size()) break;
      const base::Utf8Char c = base::decode_utf8(text, at);
      const std::string_view lowered =
          c.valid ? lower_one(c.code_point, text.substr(at, c.length)) : text.substr(at, c.length);
      // Ill-formed bytes keep their place, but their boundaries are the
      // decoder's, not the lead-byte scan's: they take the explicit map.
      if (starts && !mapped && (lowered.size() != c.length || !c.valid)) {
        mapped = true;
        starts->reserve(text.size() + 8);
        std::uint32_t start = 0;
        for (std::size_t k = 0; k < n; ++k) {
          if (!base::is_utf8_continuation(text[k])) start = static_cast<std::uint32_t>(k);
          starts->push_back(start);
        }
      }
      const std::size_t rest = text.size() - at - c.length;
      if (n + lowered.size() + rest > out.size()) out.resize(n + lowered.size() + rest);
      std::ranges::copy(lowered, out.begin() + static_cast<std::ptrdiff_t>(n));
      n += lowered.size();
      if (mapped) starts->insert(starts->end(), lowered.size(), static_cast<std::uint32_t>(at));
      at += c.length;
    }
    out.resize(n);
    return mapped;
  }

 private:
  struct Remembered {
    char32_t code_point = 0;  // 0: empty (U+0000 is ASCII, never asked)
    std::uint8_t length = 0;
    std::array<char, 15> bytes{};
  };

  std::string_view lower_one(char32_t code_point, std::string_view utf8) {
    Remembered& slot = remembered_[code_point % remembered_.size()];
    if (slot.code_point != code_point) {
      UErrorCode status = U_ZERO_ERROR;
      std::int32_t length = 0;
      if (map_) {
        length = ucasemap_utf8ToLower(map_.get(), slot.bytes.data(), static_cast<std::int32_t>(slot.bytes.size()),
                                      utf8.data(), static_cast<std::int32_t>(utf8.size()), &status);
      }
      if (!map_ || U_FAILURE(status) || length < 0 || static_cast<std::size_t>(length) > slot.bytes.size()) {
        // No case map: the character stands for itself.
        std::ranges::copy(utf8, slot.bytes.begin());
        length = static_cast<std::int32_t>(utf8.size());
      }
      slot.code_point = code_point;
      slot.length = static_cast<std::uint8_t>(length);
    }
    return {slot.bytes.data(), slot.length};
  }

  struct CloseMap {
    void operator()(UCaseMap* map) const noexcept { ucasemap_close(map); }
  };
  std::unique_ptr<UCaseMap, CloseMap> map_;
  std::array<Remembered, 256> remembered_{};
};

std::size_t char_start(std::string_view text, std::size_t at) {
  while (at > 0 && base::is_utf8_continuation(text[at])) --at;
  return at;
}

void find_exact(std::string_view text, std::string_view query, std::vector<ByteRange>& out) {
  for (std::size_t at = text.find(query); at != std::string_view::npos; at = text.find(query, at + query.size())) {
    out.emplace_back(at, at + query.size());
  }
}

// Reuses its buffers from one text to the next.
class Searcher {
 public:
  Searcher(std::string_view query, bool match_case) : match_case_(match_case) {
    if (match_case_) {
      query_ = query;
    } else {
      lowering_.lower(query, lowered_query_, nullptr);
      query_ = lowered_query_;
    }
  }

  void find(std::string_view text, std::vector<ByteRange>& out) {
    if (text.empty() || query_.empty()) return;
    if (match_case_) return find_exact(text, query_, out);
    const bool mapped = lowering_.lower(text, lowered_, &starts_);
    const std::string_view lowered = lowered_;
    const auto start_of = [&](std::size_t k) { return mapped ? std::size_t{starts_[k]} : char_start(text, k); };
    const auto end_of = [&](std::size_t k) {
      const std::size_t start = start_of(k);
      return start + base::decode_utf8(text, start).length;
    };
    for (std::size_t p = 0; p < lowered.size();) {
      const std::size_t s = lowered.find(query_, p);
      if (s == std::string_view::npos) break;
      const std::size_t e = s + query_.size();
      const ByteRange match{start_of(s), end_of(e - 1)};
      out.push_back(match);
      // The rest of a character whose lowered form the match ended inside is passed over.
      p = e;
      if (mapped) {
        while (p < lowered.size() && starts_[p] < match.second) ++p;
      } else {
        p = std::max(p, match.second);
      }
    }
  }

 private:
  bool match_case_;
  Lowering lowering_;
  std::string lowered_query_;
  std::string_view query_;
  std::string lowered_;
  std::vector<std::uint32_t> starts_;
};

}  // namespace

std::vector<ByteRange> find_in_text(std::string_view text, std::string_view query, bool match_case) {
  std::vector<ByteRange> out;
  if (text.empty() || query.empty()) return out;
  Searcher(query, match_case).find(text, out);
  return out;
}

std::vector<FindMatch> find_matches(const core::Deck& deck, std::string_view query, bool match_case) {
  std::vector<FindMatch> matches;
  if (query.empty()) return matches;
  // A guess of a few matches a slide spares a large deck's result list most
  // of its regrowth, each step of which copies into freshly mapped pages.
  matches.reserve(deck.slides.size() * 8);
  Searcher searcher(query, match_case);
  std::vector<ByteRange> ranges;
  std::string joined;
  for (std::size_t index = 0; index < deck.slides.size(); ++index) {
    const core::Slide& slide = deck.slides[index];
    const auto search = [&](std::string_view text, const MatchLocation& location) {
      ranges.clear();
      searcher.find(text, ranges);
      for (const auto& [start, end] : ranges) matches.push_back({index, slide.id, location, start, end});
    };
    for (const core::Element& element : slide.elements) {
      if (const auto* text = element.kind.as<core::TextElement>()) {
        std::string_view searched = text->content;
        if (!text->runs.empty()) {
          joined.clear();
          for (const auto& run : text->runs) joined += run.text;
          searched = joined;
        }
        search(searched, match_location::Text{element.id});
      } else if (const auto* table = element.kind.as<core::TableElement>()) {
        for (std::size_t row = 0; row < table->rows.size(); ++row) {
          for (std::size_t column = 0; column < table->rows[row].size(); ++column) {
            const core::Cell& cell = table->rows[row][column];
            if (!cell.covered) search(cell.text, match_location::TableCell{element.id, row, column});
          }
        }
      }
    }
    if (slide.notes) search(*slide.notes, match_location::Notes{});
  }
  return matches;
}

std::string splice_text(std::string_view text, std::size_t start, std::size_t end, std::string_view replacement) {
  // Offsets from another state of the text still cut it on characters.
  end = core::utf8_floor_boundary(text, end);
  start = core::utf8_floor_boundary(text, std::min(start, end));
  std::string out;
  out.reserve(text.size() - (end - start) + replacement.size());
  out.append(text.substr(0, start)).append(replacement).append(text.substr(end));
  return out;
}

std::vector<core::TextRun> replace_range_in_runs(const std::vector<core::TextRun>& runs, std::size_t start,
                                                 std::size_t end, std::string_view replacement) {
  std::vector<core::TextRun> out;
  bool replaced = false;
  std::size_t a = 0;
  for (const core::TextRun& run : runs) {
    const std::size_t b = a + run.text.size();
    if (!(start < b && a < end)) {
      out.push_back(run);
      a = b;
      continue;
    }
    std::string text;
    if (a < start) text.append(run.text, 0, start - a);
    if (!replaced) text.append(replacement);
    replaced = true;
    if (end < b) text.append(run.text, end - a);
    if (!text.empty()) {
      out.push_back(run);
      out.back().text = std::move(text);
    }
    a = b;
  }
  if (out.empty() && !runs.empty()) {
    const auto styled = std::ranges::find_if(runs, [](const core::TextRun& run) { return !run.text.empty(); });
    out.push_back(styled == runs.end() ? runs.front() : *styled);
    out.back().text.clear();
  }
  return out;
}

void replace_range_in_pieces(std::vector<std::string>& pieces, std::size_t start, std::size_t end,
                             std::string_view replacement) {
  bool replaced = false;
  std::size_t a = 0;
  for (std::string& piece : pieces) {
    const std::size_t b = a + piece.size();
    if (start < b && a < end) {
      std::string text;
      if (a < start) text.append(piece, 0, start - a);
      if (!replaced) text.append(replacement);
      replaced = true;
      if (end < b) text.append(piece, end - a);
      piece = std::move(text);
    }
    a = b;
  }
}

}  // namespace lumivale::editor
