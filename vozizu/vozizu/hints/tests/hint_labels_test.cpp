// Label sequences for small and default alphabets: no label begins another.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vozizu/hints/hint_labels.h"

namespace vozizu::hints {
namespace {

std::vector<std::string> first_labels(std::string_view alphabet, std::size_t count) {
  HintLabels labels(alphabet);
  std::vector<std::string> out;
  for (std::size_t i = 0; i < count; ++i) out.push_back(label_text(labels.next()));
  return out;
}

TEST(HintLabels, Sequences) {
  EXPECT_EQ(first_labels("ab", 5), (std::vector<std::string>{"a", "ba", "bba", "bbba", "bbbba"}));
  // Three characters: split 1, so a and b end labels and c begins the longer ones.
  EXPECT_EQ(first_labels("abc", 8), (std::vector<std::string>{"a", "b", "ca", "cb", "cca", "ccb", "ccca", "cccb"}));
  // Four: split 1; c and d begin the longer labels.
  EXPECT_EQ(first_labels("abcd", 10),
            (std::vector<std::string>{"a", "b", "ca", "cb", "da", "db", "cca", "ccb", "cda", "cdb"}));
  // Repeats are allowed and kept.
  EXPECT_EQ(first_labels("aa", 3), (std::vector<std::string>{"a", "aa", "aaa"}));
  // Characters beyond ASCII.
  EXPECT_EQ(first_labels("\xc3\xa9\xc3\xa8x", 3), (std::vector<std::string>{"\xc3\xa9", "\xc3\xa8", "x\xc3\xa9"}));
}

TEST(HintLabels, DefaultAlphabet) {
  const std::vector<std::string> labels = first_labels("jfkdls;ahgurieowpq", 9 + 81 + 2);
  EXPECT_EQ(std::vector<std::string>(labels.begin(), labels.begin() + 11),
            (std::vector<std::string>{"j", "f", "k", "d", "l", "s", ";", "a", "h", "gj", "gf"}));
  EXPECT_EQ(labels[17], "gh");
  EXPECT_EQ(labels[18], "uj");
  EXPECT_EQ(labels[89], "qh");
  EXPECT_EQ(labels[90], "ggj");
  EXPECT_EQ(labels[91], "ggf");
  for (std::size_t i = 0; i < labels.size(); ++i) {
    for (std::size_t k = 0; k < labels.size(); ++k) {
      if (i != k) {
        EXPECT_FALSE(labels[k].starts_with(labels[i])) << labels[i] << " begins " << labels[k];
      }
    }
  }
}

}  // namespace
}  // namespace vozizu::hints
