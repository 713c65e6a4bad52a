// The SGR walk. Parameters are taken front to back; each yields at most one attribute, applied before
// the next parameter is read, and one that yields nothing is skipped silently.
//
// Colours come in two spellings. Standing alone, 38, 48 and 58 read their colour from the parameters
// that follow (5;index or 2;r;g;b), and every parameter read that way is consumed; a red, green or
// blue value that is missing or above 255 ends the colour with nothing, and what follows it is read
// as attributes again (38;2;300;1;4 gives Bold and Underline). With sub-parameters (38:2:r:g:b,
// 38:2::r:g:b, 38:2:cs:r:g:b, 38:5:index) the colour lies within the one parameter; of more than four
// values after the 38 the second, a colour-space id, is dropped.
//
// Nothing here allocates: parameters are read in place from the parser's store.

#include "escape/sgr.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace vozizu::terminal::escape {
namespace {

// Reads the main values of the parameters after the current one, consuming each one it reads.
class FollowingValues {
 public:
  FollowingValues(const vtparse::Params& params, std::size_t& next) : params_(params), next_(next) {}
  std::optional<std::uint16_t> next() {
    if (next_ >= params_.group_count()) return std::nullopt;
    return params_.group(next_++)[0];
  }

 private:
  const vtparse::Params& params_;
  std::size_t& next_;
};

// Reads the values of one list in order.
class ListValues {
 public:
  explicit ListValues(std::span<const std::uint16_t> values) : values_(values) {}
  std::optional<std::uint16_t> next() {
    if (next_ >= values_.size()) return std::nullopt;
    return values_[next_++];
  }

 private:
  std::span<const std::uint16_t> values_;
  std::size_t next_ = 0;
};

// A selector (5 or 2) and the colour after it; none as soon as a value is missing or out of range.
template <typename Values>
std::optional<Color> read_color(Values& values) {
  const auto byte = [&values]() -> std::optional<std::uint8_t> {
    const auto value = values.next();
    if (!value || *value > 255) return std::nullopt;
    return static_cast<std::uint8_t>(*value);
  };
  const auto selector = values.next();
  if (!selector) return std::nullopt;
  if (*selector == 5) {
    const auto index = byte();
    if (!index) return std::nullopt;
    return Color::indexed(*index);
  }
  if (*selector == 2) {
    const auto r = byte();
    if (!r) return std::nullopt;
    const auto g = byte();
    if (!g) return std::nullopt;
    const auto b = byte();
    if (!b) return std::nullopt;
    return Color(Rgb{*r, *g, *b});
  }
  return std::nullopt;
}

// The colour of 38:..., 48:... or 58:...; `values` are the sub-parameters after the 38, 48 or 58.
std::optional<Color> color_from_subparameters(std::span<const std::uint16_t> values) {
  std::array<std::uint16_t, vtparse::Params::capacity> kept{};
  std::size_t count = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (values.size() > 4 && i == 1) continue;  // the colour-space id
    kept[count++] = values[i];
  }
  ListValues list(std::span<const std::uint16_t>(kept.data(), count));
  return read_color(list);
}

std::optional<CharacterAttribute> with_color(AttributeKind kind, std::optional<Color> color) {
  if (!color) return std::nullopt;
  return CharacterAttribute{kind, color};
}

AttributeKind colour_kind(std::uint16_t value) {
  return value == 38 ? AttributeKind::Foreground
                     : value == 48 ? AttributeKind::Background : AttributeKind::UnderlineColor;
}

constexpr ColorSlot slot_of(unsigned value) { return static_cast<ColorSlot>(value); }

// A parameter without sub-parameters; 38, 48 and 58 read (and consume) the following parameters.
std::optional<CharacterAttribute> single(std::uint16_t value, const vtparse::Params& params, std::size_t& next) {
  using K = AttributeKind;
  switch (value) {
    case 0: return CharacterAttribute::of(K::Reset);
    case 1: return CharacterAttribute::of(K::Bold);
    case 2: return CharacterAttribute::of(K::Dim);
    case 3: return CharacterAttribute::of(K::Italic);
    case 4: return CharacterAttribute::of(K::Underline);
    case 5: return CharacterAttribute::of(K::BlinkSlow);
    case 6: return CharacterAttribute::of(K::BlinkFast);
    case 7: return CharacterAttribute::of(K::Reverse);
    case 8: return CharacterAttribute::of(K::Hidden);
    case 9: return CharacterAttribute::of(K::Strike);
    case 21: return CharacterAttribute::of(K::CancelBold);
    case 22: return CharacterAttribute::of(K::CancelBoldDim);
    case 23: return CharacterAttribute::of(K::CancelItalic);
    case 24: return CharacterAttribute::of(K::CancelUnderline);
    case 25: return CharacterAttribute::of(K::CancelBlink);
    case 27: return CharacterAttribute::of(K::CancelReverse);
    case 28: return CharacterAttribute::of(K::CancelHidden);
    case 29: return CharacterAttribute::of(K::CancelStrike);
    case 38:
    case 48:
    case 58: {
      FollowingValues following(params, next);
      return with_color(colour_kind(value), read_color(following));
    }
    case 39: return CharacterAttribute::foreground(ColorSlot::Foreground);
    case 49: return CharacterAttribute::background(ColorSlot::Background);
    case 59: return CharacterAttribute::underline_color(std::nullopt);
    default: break;
  }
  if (value >= 30 && value <= 37) return CharacterAttribute::foreground(slot_of(value - 30u));
  if (value >= 40 && value <= 47) return CharacterAttribute::background(slot_of(value - 40u));
  if (value >= 90 && value <= 97) return CharacterAttribute::foreground(slot_of(value - 82u));
  if (value >= 100 && value <= 107) return CharacterAttribute::background(slot_of(value - 92u));
  return std::nullopt;
}

// A parameter with sub-parameters (written with ':').
std::optional<CharacterAttribute> with_subparameters(std::span<const std::uint16_t> group) {
  using K = AttributeKind;
  const std::uint16_t value = group[0];
  const auto subparameters = group.subspan(1);
  if (value == 4) {
    if (subparameters.size() != 1) return CharacterAttribute::of(K::Underline);
    switch (subparameters[0]) {
      case 0: return CharacterAttribute::of(K::CancelUnderline);
      case 1: return CharacterAttribute::of(K::Underline);
      case 2: return CharacterAttribute::of(K::DoubleUnderline);
      case 3: return CharacterAttribute::of(K::Undercurl);
      case 4: return CharacterAttribute::of(K::DottedUnderline);
      case 5: return CharacterAttribute::of(K::DashedUnderline);
      default: return CharacterAttribute::of(K::Underline);
    }
  }
  if (value == 38 || value == 48 || value == 58) {
    return with_color(colour_kind(value), color_from_subparameters(subparameters));
  }
  return std::nullopt;
}

}  // namespace

void select_graphic_rendition(Term& term, const vtparse::Params& params) {
  std::size_t next = 0;
  while (next < params.group_count()) {
    const auto group = params.group(next++);
    const auto attribute = group.size() == 1 ? single(group[0], params, next) : with_subparameters(group);
    if (attribute) term.terminal_attribute(*attribute);
  }
}

}  // namespace vozizu::terminal::escape
