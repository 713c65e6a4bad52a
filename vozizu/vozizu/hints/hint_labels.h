#pragma once
// Labels for hint matches, from an alphabet of n characters a[0] .. a[n-1].
//
// The alphabet is split at s = trunc((n - 1) / 2): one-character labels use a[0] .. a[s]; longer
// labels start with characters from a[s + 1] .. a[n - 1] and end with one of a[0] .. a[s]. So no label
// is the beginning of another, and typing a label's characters picks exactly one match.
//
// The generator counts like an odometer over a list of indices whose first index is the label's last
// character: that index runs 0 .. s, then wraps to 0 and carries into the next index, which runs
// s + 1 .. n - 1 and wraps back to s + 1; a carry past the last index adds a new one at s + 1. With
// "jfkdls;ahgurieowpq" (s = 8): j f k d l s ; a h, gj gf .. gh, uj .. qh, ggj ...; with "ab" (s = 0):
// a, ba, bba, bbba ...

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vozizu::hints {

class HintLabels {
 public:
  // `alphabet` must hold at least two characters (the configuration checks it); one character gives
  // labels of repeats of it, which a longer label then starts with.
  explicit HintLabels(std::string_view alphabet);

  // The next label, its characters in typing order.
  std::vector<char32_t> next();

 private:
  std::u32string alphabet_;
  std::size_t split_ = 0;
  std::vector<std::size_t> indices_;  // indices_[0] gives the label's last character
};

// The label text of `label` (UTF-8).
std::string label_text(const std::vector<char32_t>& label);

}  // namespace vozizu::hints
