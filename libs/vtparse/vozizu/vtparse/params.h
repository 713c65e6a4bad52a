#pragma once
// The numeric parameters of a control sequence (and of a DCS header).
//
// Values are unsigned 16-bit numbers, at most 32 of them. They are grouped: ';' ends a parameter and
// ':' ends a sub-parameter, so each group is one parameter followed by its sub-parameters, and every
// value belongs to exactly one group. "1;2:3:4;5" holds the values 1 2 3 4 5 in the groups
// [1] [2 3 4] [5].

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace vozizu::vtparse {

class Params {
 public:
  static constexpr std::size_t capacity = 32;

  // Iterates the groups; each group is a span of its values (never empty).
  class GroupIterator {
   public:
    GroupIterator(const Params& params, std::size_t group) : params_(&params), group_(group) {}
    std::span<const std::uint16_t> operator*() const { return params_->group(group_); }
    GroupIterator& operator++() {
      ++group_;
      return *this;
    }
    bool operator==(const GroupIterator& other) const { return group_ == other.group_; }

   private:
    const Params* params_;
    std::size_t group_;
  };

  struct GroupRange {
    const Params& params;
    GroupIterator begin() const { return GroupIterator(params, 0); }
    GroupIterator end() const { return GroupIterator(params, params.group_count()); }
  };

  // The values of all groups in order.
  std::span<const std::uint16_t> values() const { return {values_.data(), size_}; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::uint16_t operator[](std::size_t index) const { return values_[index]; }

  std::size_t group_count() const { return group_count_; }
  // The values of group `index` (< group_count()): the parameter, then its sub-parameters.
  std::span<const std::uint16_t> group(std::size_t index) const {
    const std::size_t first = index == 0 ? 0 : group_ends_[index - 1];
    return {values_.data() + first, static_cast<std::size_t>(group_ends_[index]) - first};
  }
  GroupRange groups() const { return GroupRange{*this}; }

  void clear() {
    size_ = 0;
    group_count_ = 0;
  }

  // Appends a value to the open group and, with `ends_group`, closes that group. When all 32 values
  // are taken the value is dropped and false is returned; the open group is still closed.
  bool push(std::uint16_t value, bool ends_group) {
    if (size_ < capacity) [[likely]] {
      // A stored value always leaves the open group non-empty.
      values_[size_++] = value;
      if (ends_group) {
        group_ends_[group_count_++] = size_;
      }
      return true;
    }
    if (ends_group) {
      close_full_group();
    }
    return false;
  }

  // Reads the parameter bytes of `bytes` from `begin` on: digits build up `value` (saturating at
  // 65535), and each ':' or ';' pushes it (as `push(value, byte == ';')`) and starts a new one at 0.
  // Stops at the first other byte and returns its index; `value` is left with the number being read.
  // Sets `dropped` when a value had no room. The counts stay in registers meanwhile, which makes this
  // faster than a `push` per separator.
  //
  // With `EndAtFinal`, a final byte of a control sequence (0x40..0x7E) where it stops also ends the
  // list: `value` is pushed as the last value, closing its group, and left at 0, as `push(value, true)`
  // would do after the read.
  template <bool EndAtFinal = false>
  std::size_t read(std::span<const std::uint8_t> bytes, std::size_t begin, std::uint32_t& value, bool& dropped) {
    std::size_t size = size_;
    std::size_t group_count = group_count_;
    std::uint32_t number = value;
    std::size_t pos = begin;
    for (; pos < bytes.size(); ++pos) {
      const std::uint32_t byte = bytes[pos];
      const std::uint32_t digit = byte - '0';  // wraps for the bytes below '0'
      if (digit <= 9) {
        number = number * 10 + digit;
        if (number > 0xFFFF) [[unlikely]] {
          number = 0xFFFF;
        }
        continue;
      }
      if (digit > ';' - '0') {
        break;
      }
      if (size < capacity) [[likely]] {
        values_[size++] = static_cast<std::uint16_t>(number);
        if (byte == ';') {
          group_ends_[group_count++] = static_cast<std::uint8_t>(size);
        }
      } else {
        dropped = true;
        if (byte == ';') {
          size_ = static_cast<std::uint8_t>(size);
          group_count_ = static_cast<std::uint8_t>(group_count);
          close_full_group();
          group_count = group_count_;
        }
      }
      number = 0;
    }
    if constexpr (EndAtFinal) {
      if (pos < bytes.size() && bytes[pos] >= 0x40 && bytes[pos] <= 0x7E) {
        if (size < capacity) [[likely]] {
          values_[size++] = static_cast<std::uint16_t>(number);
          group_ends_[group_count++] = static_cast<std::uint8_t>(size);
        } else {
          dropped = true;
          size_ = static_cast<std::uint8_t>(size);
          group_count_ = static_cast<std::uint8_t>(group_count);
          close_full_group();
          group_count = group_count_;
        }
        number = 0;
      }
    }
    size_ = static_cast<std::uint8_t>(size);
    group_count_ = static_cast<std::uint8_t>(group_count);
    value = number;
    return pos;
  }

 private:
  // With every value taken, closes the open group unless it is empty (its values were all dropped).
  void close_full_group() {
    const std::size_t closed = group_count_ == 0 ? 0 : group_ends_[group_count_ - 1];
    if (size_ > closed) {
      group_ends_[group_count_++] = size_;
    }
  }

  std::array<std::uint16_t, capacity> values_{};
  // group_ends_[g] is one past the last value of group g.
  std::array<std::uint8_t, capacity> group_ends_{};
  std::uint8_t size_ = 0;
  std::uint8_t group_count_ = 0;
};

}  // namespace vozizu::vtparse
