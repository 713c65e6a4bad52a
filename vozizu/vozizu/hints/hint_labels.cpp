#include "vozizu/hints/hint_labels.h"

#include "vozizu/unicode/utf8.h"

namespace vozizu::hints {

HintLabels::HintLabels(std::string_view alphabet) : alphabet_(unicode::utf32_lossy(alphabet)), indices_{0} {
  // The configuration never gives fewer than two characters; shorter alphabets repeat their character.
  if (alphabet_.empty()) alphabet_.push_back(U'\uFFFD');
  if (alphabet_.size() == 1) alphabet_.push_back(alphabet_[0]);
  // trunc((n - 1) * 0.5) in f32, as an exact integer division for every alphabet that fits in memory.
  split_ = (alphabet_.size() - 1) / 2;
}

std::vector<char32_t> HintLabels::next() {
  std::vector<char32_t> label;
  label.reserve(indices_.size());
  for (auto index = indices_.rbegin(); index != indices_.rend(); ++index) label.push_back(alphabet_[*index]);

  const std::size_t n = alphabet_.size();
  if (indices_[0] < split_) {
    ++indices_[0];
    return label;
  }
  indices_[0] = 0;
  for (std::size_t i = 1; i < indices_.size(); ++i) {
    if (indices_[i] + 1 < n) {
      ++indices_[i];
      return label;
    }
    indices_[i] = split_ + 1;
  }
  indices_.push_back(split_ + 1);
  return label;
}

std::string label_text(const std::vector<char32_t>& label) {
  std::string text;
  for (const char32_t c : label) unicode::append_utf8(text, c);
  return text;
}

}  // namespace vozizu::hints
