#include "json_text.hpp"

#include <cstddef>
#include <vector>

#include "lumivale/base/hex.hpp"

namespace lumivale::ydoc {
namespace {

class JsonScanner {
 public:
  explicit JsonScanner(std::string_view text) : text_(text) {}

  bool scan() {
    // `open_` holds the open containers, so nesting costs no stack.
    bool want_value = true;
    for (;;) {
      if (want_value) {
        skip_whitespace();
        if (at_ == text_.size()) return false;
        const char c = text_[at_];
        if (c == '[' || c == '{') {
          ++at_;
          skip_whitespace();
          if (!consume(c == '[' ? ']' : '}')) {
            open_.push_back(c);
            if (c == '{' && !member_key()) return false;
            continue;
          }
        } else if (!scalar()) {
          return false;
        }
        want_value = false;
      }
      skip_whitespace();
      if (open_.empty()) return at_ == text_.size();
      if (consume(',')) {
        if (open_.back() == '{' && !member_key()) return false;
        want_value = true;
      } else if (consume(open_.back() == '[' ? ']' : '}')) {
        open_.pop_back();
      } else {
        return false;
      }
    }
  }

 private:
  void skip_whitespace() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r')) {
      ++at_;
    }
  }

  bool consume(char c) {
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }

  bool scalar() {
    switch (text_[at_]) {
      case '"':
        return string();
      case 't':
        return literal("true");
      case 'f':
        return literal("false");
      case 'n':
        return literal("null");
      default:
        return number();
    }
  }

  bool member_key() {
    skip_whitespace();
    if (!string()) return false;
    skip_whitespace();
    return consume(':');
  }

  bool literal(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  bool digits() {
    const std::size_t start = at_;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
    return at_ > start;
  }

  bool number() {
    consume('-');
    if (consume('0')) {
      // no leading zeros
    } else if (!digits()) {
      return false;
    }
    if (consume('.') && !digits()) return false;
    if (consume('e') || consume('E')) {
      if (!consume('+')) consume('-');
      if (!digits()) return false;
    }
    return true;
  }

  bool string() {
    if (!consume('"')) return false;
    while (at_ < text_.size()) {
      const auto c = static_cast<unsigned char>(text_[at_++]);
      if (c == '"') return true;
      if (c < 0x20) return false;
      if (c != '\\') continue;
      if (at_ == text_.size()) return false;
      const char escape = text_[at_++];
      switch (escape) {
        case '"':
        case '\\':
        case '/':
        case 'b':
        case 'f':
        case 'n':
        case 'r':
        case 't':
          break;
        case 'u':
          for (int k = 0; k < 4; ++k) {
            if (at_ == text_.size() || !base::is_hex_digit(text_[at_])) return false;
            ++at_;
          }
          break;
        default:
          return false;
      }
    }
    return false;
  }

  std::string_view text_;
  std::size_t at_ = 0;
  std::vector<char> open_;
};

}  // namespace

bool is_json_text(std::string_view text) { return JsonScanner(text).scan(); }

}  // namespace lumivale::ydoc
