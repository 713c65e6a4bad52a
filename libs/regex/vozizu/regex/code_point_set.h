#pragma once
// A set of Unicode scalar values as sorted, disjoint, non-adjacent ranges, with the set operations
// that character classes need and the closure under simple case folding.

#include <cstddef>
#include <initializer_list>
#include <vector>

#include "vozizu/unicode/properties.h"

namespace vozizu::regex {

using CodePointRange = unicode::CodePointRange;

inline constexpr char32_t kMaxCodePoint = 0x10FFFF;

class CodePointSet {
 public:
  CodePointSet() = default;
  CodePointSet(std::initializer_list<CodePointRange> ranges);

  // Any ranges, in any order; sorted and merged once.
  static CodePointSet from_ranges(std::vector<CodePointRange> ranges);
  static CodePointSet single(char32_t c) { return CodePointSet{{c, c}}; }
  static CodePointSet all() { return CodePointSet{{0, kMaxCodePoint}}; }

  void add(char32_t first, char32_t last);
  void add(const CodePointSet& other);
  void negate();
  void intersect(const CodePointSet& other);
  void subtract(const CodePointSet& other);
  void symmetric_difference(const CodePointSet& other);
  // Adds every code point that simple case folding makes equivalent to a member.
  void close_over_case();

  bool contains(char32_t c) const;
  bool empty() const { return ranges_.empty(); }
  const std::vector<CodePointRange>& ranges() const { return ranges_; }

  bool operator==(const CodePointSet& other) const;

 private:
  void normalize();

  std::vector<CodePointRange> ranges_;
};

}  // namespace vozizu::regex
