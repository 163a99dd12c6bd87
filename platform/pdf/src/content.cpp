#include "lumivale/pdf/content.hpp"

namespace lumivale::pdf {

void Content::save() {
  out_.append("q\n");
  ++save_level_;
}

void Content::restore() {
  out_.append("Q\n");
  if (save_level_ > 0) --save_level_;
}

void Content::rewind(Mark mark) {
  if (mark.size < out_.size()) out_.resize(mark.size);
  save_level_ = mark.save_level;
}

std::string Content::take() && {
  if (!out_.empty() && out_.back() == '\n') out_.pop_back();
  return std::move(out_);
}

void Content::append_real_array(std::span<const float> values) {
  out_.push_back('[');
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out_.push_back(' ');
    append_real(out_, values[i]);
  }
  out_.push_back(']');
}

}  // namespace lumivale::pdf
