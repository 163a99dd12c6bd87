#include "lumivale/core/text/language.hpp"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "lumivale/base/ascii.hpp"

namespace lumivale::core {
namespace {

// The irregular and regular grandfathered tags of RFC 5646.
constexpr std::array<std::string_view, 26> grandfathered = {
    "en-gb-oed",   "i-ami",  "i-bnn",  "i-default", "i-enochian", "i-hak",     "i-klingon",  "i-lux",     "i-mingo",
    "i-navajo",    "i-pwn",  "i-tao",  "i-tay",     "i-tsu",      "sgn-be-fr", "sgn-be-nl",  "sgn-ch-de", "art-lojban",
    "cel-gaulish", "no-bok", "no-nyn", "zh-guoyu",  "zh-hakka",   "zh-min",    "zh-min-nan", "zh-xiang",
};

bool all_of(std::string_view s, bool (*pred)(char)) {
  for (char c : s) {
    if (!pred(c)) return false;
  }
  return true;
}

}  // namespace

bool is_valid_language_tag(std::string_view tag) {
  const std::string folded = base::ascii_lowercase(tag);
  for (auto name : grandfathered) {
    if (folded == name) return true;
  }

  std::vector<std::string_view> subtags;
  for (std::size_t start = 0;;) {
    auto dash = folded.find('-', start);
    std::string_view subtag = std::string_view(folded).substr(start, dash == std::string::npos ? dash : dash - start);
    if (subtag.empty() || subtag.size() > 8 || !all_of(subtag, base::is_ascii_alnum)) {
      return false;
    }
    subtags.push_back(subtag);
    if (dash == std::string::npos) break;
    start = dash + 1;
  }

  std::size_t i = 0;
  const std::size_t n = subtags.size();
  auto private_use = [&] { return subtags[i] == "x" && i + 1 < n; };

  if (subtags[0].size() == 1) return private_use();
  const auto language = subtags[0];
  if (language.size() < 2 || !all_of(language, base::is_ascii_alpha)) return false;
  ++i;
  if (language.size() <= 3) {
    for (int extlang = 0; extlang < 3 && i < n && subtags[i].size() == 3 && all_of(subtags[i], base::is_ascii_alpha);
         ++extlang) {
      ++i;
    }
  }
  if (i < n && subtags[i].size() == 4 && all_of(subtags[i], base::is_ascii_alpha)) ++i;
  if (i < n && ((subtags[i].size() == 2 && all_of(subtags[i], base::is_ascii_alpha)) ||
                (subtags[i].size() == 3 && all_of(subtags[i], base::is_ascii_digit)))) {
    ++i;
  }
  std::vector<std::string_view> variants;
  while (i < n && (subtags[i].size() >= 5 || (subtags[i].size() == 4 && base::is_ascii_digit(subtags[i][0])))) {
    for (auto seen : variants) {
      if (seen == subtags[i]) return false;
    }
    variants.push_back(subtags[i++]);
  }
  std::string singletons;
  while (i < n && subtags[i].size() == 1 && subtags[i] != "x") {
    char singleton = subtags[i][0];
    if (singletons.find(singleton) != std::string::npos) return false;
    singletons.push_back(singleton);
    ++i;
    std::size_t content = 0;
    while (i < n && subtags[i].size() >= 2) {
      ++i;
      ++content;
    }
    if (content == 0) return false;
  }
  if (i < n && subtags[i] == "x") return private_use();
  return i == n;
}

}  // namespace lumivale::core
