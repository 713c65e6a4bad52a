/*
 * Implements the range-set algebra over sorted, merged ranges. Each operation that appends ranges
 * ends in normalize, which restores the sorted, disjoint, non-adjacent form. subtract and
 * symmetric_difference are built from negate, intersect and add, and depend on that form holding
 * for both operands. close_over_case follows the case-orbit table from unicode::case_orbits.
 */
#include "vozizu/regex/code_point_set.h"

#include <algorithm>

namespace vozizu::regex {

CodePointSet::CodePointSet(std::initializer_list<CodePointRange> ranges) : ranges_(ranges) { normalize(); }

CodePointSet CodePointSet::from_ranges(std::vector<CodePointRange> ranges) {
  CodePointSet set;
  set.ranges_ = std::move(ranges);
  set.normalize();
  return set;
}

void CodePointSet::add(char32_t first, char32_t last) {
  if (first > last) {
    return;
  }
  // Ranges with first > last are dropped rather than swapped. The upper end is clamped to
  // U+10FFFF.
  ranges_.push_back({first, std::min(last, kMaxCodePoint)});
  normalize();
}

void CodePointSet::add(const CodePointSet& other) {
  ranges_.insert(ranges_.end(), other.ranges_.begin(), other.ranges_.end());
  normalize();
}

void CodePointSet::normalize() {
  std::sort(ranges_.begin(), ranges_.end(),
            [](const CodePointRange& a, const CodePointRange& b) { return a.first < b.first; });
  std::vector<CodePointRange> merged;
  merged.reserve(ranges_.size());
  for (const CodePointRange& r : ranges_) {
    // Ranges that overlap or touch are merged: {0x61,0x63} and {0x64,0x66} become {0x61,0x66}
    // because 0x64 <= 0x63 + 1.
    if (!merged.empty() && r.first <= merged.back().last + 1) {
      merged.back().last = std::max(merged.back().last, r.last);
    } else {
      merged.push_back(r);
    }
  }
  ranges_ = std::move(merged);
}

// Emits the gaps between the sorted ranges. {0x41,0x5A} becomes {0,0x40} and {0x5B,0x10FFFF}, and
// an empty set becomes the whole space.
void CodePointSet::negate() {
  std::vector<CodePointRange> result;
  char32_t next = 0;
  for (const CodePointRange& r : ranges_) {
    if (r.first > next) {
      result.push_back({next, r.first - 1});
    }
    next = r.last + 1;
  }
  if (next <= kMaxCodePoint) {
    result.push_back({next, kMaxCodePoint});
  }
  ranges_ = std::move(result);
}

void CodePointSet::intersect(const CodePointSet& other) {
  std::vector<CodePointRange> result;
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < ranges_.size() && j < other.ranges_.size()) {
    const CodePointRange& a = ranges_[i];
    const CodePointRange& b = other.ranges_[j];
    const char32_t first = std::max(a.first, b.first);
    const char32_t last = std::min(a.last, b.last);
    if (first <= last) {
      result.push_back({first, last});
    }
    // The range that ends first cannot overlap any later range of the other set, so only that side
    // advances. The output stays sorted and disjoint without normalizing.
    if (a.last < b.last) {
      ++i;
    } else {
      ++j;
    }
  }
  ranges_ = std::move(result);
}

void CodePointSet::subtract(const CodePointSet& other) {
  CodePointSet complement = other;
  complement.negate();
  intersect(complement);
}

// Computed as (A ∪ B) minus (A ∩ B), with the intersection taken before this set grows.
void CodePointSet::symmetric_difference(const CodePointSet& other) {
  CodePointSet both = *this;
  both.intersect(other);
  add(other);
  subtract(both);
}

void CodePointSet::close_over_case() {
  const auto orbits = unicode::case_orbits();
  std::vector<CodePointRange> added;
  for (const CodePointRange& r : ranges_) {
    // Binary search needs the orbit table sorted by code_point. Every entry whose code point falls
    // in the range is expanded.
    auto it = std::lower_bound(orbits.begin(), orbits.end(), r.first,
                               [](const unicode::CaseOrbitEntry& e, char32_t c) { return e.code_point < c; });
    for (; it != orbits.end() && it->code_point <= r.last; ++it) {
      // Orbits are short cycles; walking the next links from a member visits all of them.
      char32_t c = it->next;
      while (c != it->code_point) {
        added.push_back({c, c});
        auto next = std::lower_bound(orbits.begin(), orbits.end(), c,
                                     [](const unicode::CaseOrbitEntry& e, char32_t v) { return e.code_point < v; });
        c = next->next;
      }
    }
  }
  // Added members are collected and merged in one pass at the end, so the ranges being walked do
  // not change during the loop.
  ranges_.insert(ranges_.end(), added.begin(), added.end());
  normalize();
}

bool CodePointSet::contains(char32_t c) const {
  auto it = std::upper_bound(ranges_.begin(), ranges_.end(), c,
                             [](char32_t v, const CodePointRange& r) { return v < r.first; });
  // upper_bound finds the first range starting after c, so only the range before it can contain c.
  return it != ranges_.begin() && c <= std::prev(it)->last;
}

bool CodePointSet::operator==(const CodePointSet& other) const {
  // Compares ranges one by one; the normalized form makes equal sets have equal range lists.
  return std::equal(
      ranges_.begin(), ranges_.end(), other.ranges_.begin(), other.ranges_.end(),
      [](const CodePointRange& a, const CodePointRange& b) { return a.first == b.first && a.last == b.last; });
}

}  // namespace vozizu::regex
