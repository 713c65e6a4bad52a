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
// Nothing here allocates: parameters are read in place from the parser's store. While attribute
// records are not logged (the usual case), the attributes are applied straight to the cursor's
// template cell, the same change `Term::terminal_attribute` makes without its records; the kinds the
// terminal only logs still go through it.

#include "vozizu/terminal/escape/sgr.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "vozizu/base/log.h"
#include "vozizu/terminal/term/attribute_apply.h"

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
  return value == 38   ? AttributeKind::Foreground
         : value == 48 ? AttributeKind::Background
                       : AttributeKind::UnderlineColor;
}

constexpr ColorSlot slot_of(unsigned value) { return static_cast<ColorSlot>(value); }

// The attributes of the values below 30 that stand alone; none for the values that select nothing.
constexpr std::array<std::optional<AttributeKind>, 30> kPlainKinds = [] {
  using K = AttributeKind;
  std::array<std::optional<AttributeKind>, 30> kinds{};
  kinds[0] = K::Reset;
  kinds[1] = K::Bold;
  kinds[2] = K::Dim;
  kinds[3] = K::Italic;
  kinds[4] = K::Underline;
  kinds[5] = K::BlinkSlow;
  kinds[6] = K::BlinkFast;
  kinds[7] = K::Reverse;
  kinds[8] = K::Hidden;
  kinds[9] = K::Strike;
  kinds[21] = K::CancelBold;
  kinds[22] = K::CancelBoldDim;
  kinds[23] = K::CancelItalic;
  kinds[24] = K::CancelUnderline;
  kinds[25] = K::CancelBlink;
  kinds[27] = K::CancelReverse;
  kinds[28] = K::CancelHidden;
  kinds[29] = K::CancelStrike;
  return kinds;
}();

// A parameter without sub-parameters; 38, 48 and 58 read (and consume) the following parameters.
std::optional<CharacterAttribute> single(std::uint16_t value, const vtparse::Params& params, std::size_t& next) {
  if (value < kPlainKinds.size()) {
    const auto kind = kPlainKinds[value];
    if (!kind) return std::nullopt;
    return CharacterAttribute::of(*kind);
  }
  switch (value) {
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

// What `single` selects, applied straight to the template (the fast path, taken while attribute
// records are not logged). False, with nothing read or applied, for the kinds that must go through
// the terminal because it logs them.
bool apply_single(Cell& tmpl, std::uint16_t value, const vtparse::Params& params, std::size_t& next) {
  using K = AttributeKind;
  if (value < kPlainKinds.size()) {
    const auto kind = kPlainKinds[value];
    if (!kind) return true;
    if (is_unhandled_attribute(*kind)) return false;
    apply_attribute(tmpl, *kind, std::nullopt);
    return true;
  }
  if (value >= 30 && value <= 37) {
    tmpl.fg = slot_of(value - 30u);
  } else if (value >= 40 && value <= 47) {
    tmpl.bg = slot_of(value - 40u);
  } else if (value >= 90 && value <= 97) {
    tmpl.fg = slot_of(value - 82u);
  } else if (value >= 100 && value <= 107) {
    tmpl.bg = slot_of(value - 92u);
  } else if (value == 39) {
    tmpl.fg = ColorSlot::Foreground;
  } else if (value == 49) {
    tmpl.bg = ColorSlot::Background;
  } else if (value == 38 || value == 48 || value == 58) {
    FollowingValues following(params, next);
    const auto color = read_color(following);
    if (color) apply_attribute(tmpl, colour_kind(value), color);
  } else if (value == 59) {
    apply_attribute(tmpl, K::UnderlineColor, std::nullopt);
  }
  return true;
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
  const bool logged = log::enabled(log::Level::Trace);
  Cell& tmpl = term.cursor_template();
  std::size_t next = 0;
  while (next < params.group_count()) {
    const auto group = params.group(next++);
    if (!logged && group.size() == 1 && apply_single(tmpl, group[0], params, next)) continue;
    const auto attribute = group.size() == 1 ? single(group[0], params, next) : with_subparameters(group);
    if (attribute) term.terminal_attribute(*attribute);
  }
}

}  // namespace vozizu::terminal::escape
