#include "lumivale/render/text/text_segments.hpp"

#include <unicode/brkiter.h>
#include <unicode/rbbi.h>
#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include <algorithm>
#include <memory>

namespace lumivale::render {
namespace {

struct IteratorClose {
  void operator()(UBreakIterator* iterator) const { ubrk_close(iterator); }
};
using Iterator = std::unique_ptr<UBreakIterator, IteratorClose>;

Iterator open(UBreakIteratorType type) {
  UErrorCode status = U_ZERO_ERROR;
  Iterator iterator{ubrk_open(type, "", nullptr, 0, &status)};
  return U_SUCCESS(status) ? std::move(iterator) : Iterator{};
}

// ICU's root word rules take the colon out of MidLetter (a CLDR tailoring),
// so "a:b" would split where UAX #29 keeps the word whole. The
// rules are ICU's own with that one set restored; any other ICU falls back to
// its standard rules.
Iterator open_words() {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> standard(icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
  const auto* rules = dynamic_cast<const icu::RuleBasedBreakIterator*>(standard.get());
  if (U_FAILURE(status) || !rules) return open(UBRK_WORD);
  icu::UnicodeString text = rules->getRules();
  const icu::UnicodeString tailored(u"$MidLetter=[\\p{Word_Break=MidLetter}-[\\:\\uFE55\\uFF1A]];");
  if (text.indexOf(tailored) < 0) return open(UBRK_WORD);
  text.findAndReplace(tailored, icu::UnicodeString(u"$MidLetter=[\\p{Word_Break=MidLetter}];"));
  UParseError error;
  Iterator iterator{ubrk_openRules(text.getBuffer(), text.length(), nullptr, 0, &error, &status)};
  return U_SUCCESS(status) ? std::move(iterator) : open(UBRK_WORD);
}

// Opening an iterator loads its rules, so each thread keeps one of each kind.
UBreakIterator* iterator_for(Segmentation kind) {
  thread_local Iterator graphemes = open(UBRK_CHARACTER);
  thread_local Iterator words = open_words();
  return kind == Segmentation::Grapheme ? graphemes.get() : words.get();
}

// The iterator over the text, read in place as UTF-8; null when ICU fails.
class Segmenter {
 public:
  Segmenter(std::string_view text, Segmentation kind) : iterator_(iterator_for(kind)) {
    UErrorCode status = U_ZERO_ERROR;
    text_ = utext_openUTF8(nullptr, text.data(), std::int64_t(text.size()), &status);
    if (U_SUCCESS(status) && iterator_) ubrk_setUText(iterator_, text_, &status);
    if (U_FAILURE(status)) iterator_ = nullptr;
  }
  Segmenter(const Segmenter&) = delete;
  Segmenter& operator=(const Segmenter&) = delete;
  ~Segmenter() {
    if (text_) utext_close(text_);
  }
  UBreakIterator* get() const { return iterator_; }

 private:
  UText* text_ = nullptr;
  UBreakIterator* iterator_ = nullptr;
};

}  // namespace

std::vector<std::size_t> segment_boundaries(std::string_view text, Segmentation kind) {
  std::vector<std::size_t> boundaries{0};
  Segmenter segmenter(text, kind);
  if (segmenter.get()) {
    for (std::int32_t at = ubrk_next(segmenter.get()); at != UBRK_DONE; at = ubrk_next(segmenter.get())) {
      boundaries.push_back(std::size_t(at));
    }
  }
  if (boundaries.back() != text.size()) boundaries.push_back(text.size());
  return boundaries;
}

std::size_t next_boundary(std::string_view text, std::size_t offset, Segmentation kind) {
  if (offset >= text.size()) return text.size();
  Segmenter segmenter(text, kind);
  if (!segmenter.get()) return text.size();
  const std::int32_t at = ubrk_following(segmenter.get(), std::int32_t(offset));
  return at == UBRK_DONE ? text.size() : std::min(std::size_t(at), text.size());
}

std::size_t previous_boundary(std::string_view text, std::size_t offset, Segmentation kind) {
  if (offset == 0) return 0;
  offset = std::min(offset, text.size());
  Segmenter segmenter(text, kind);
  if (!segmenter.get()) return 0;
  const std::int32_t at = ubrk_preceding(segmenter.get(), std::int32_t(offset));
  return at == UBRK_DONE ? 0 : std::size_t(at);
}

bool is_boundary(std::string_view text, std::size_t offset, Segmentation kind) {
  if (offset == 0 || offset == text.size()) return true;
  if (offset > text.size()) return false;
  Segmenter segmenter(text, kind);
  return segmenter.get() && ubrk_isBoundary(segmenter.get(), std::int32_t(offset)) != 0;
}

}  // namespace lumivale::render
