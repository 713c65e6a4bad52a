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
// records are logged, each parameter becomes a `CharacterAttribute` handed to
// `Term::terminal_attribute`, which records and applies it. Otherwise (the usual case, and coloured
// output is mostly SGR) a quick walk applies the same changes straight to the cursor's template cell:
// a parameter standing alone is looked up by its value in a table of what it does (set and clear
// flags, a named colour, a reset, a colour read from the following parameters), with no attribute
// built per parameter; the kinds the terminal only logs, and the rare parameters with
// sub-parameters, still go through the terminal.

#include "vozizu/terminal/escape/sgr.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "vozizu/base/log.h"
#include "vozizu/terminal/term/cell.h"
#include "vozizu/terminal/term/cell_flags.h"
#include "vozizu/terminal/term/color.h"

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

// The attribute walk of the terminal, one `CharacterAttribute` per parameter: taken while attribute
// records are logged, since each one is. (Out of line, as is `walk_from`, so that the common walk
// keeps to a few registers.)
[[gnu::noinline]] void select_graphic_rendition_logged(Term& term, const vtparse::Params& params) {
  std::size_t next = 0;
  while (next < params.group_count()) {
    const auto group = params.group(next++);
    const auto attribute = group.size() == 1 ? single(group[0], params, next) : with_subparameters(group);
    if (attribute) term.terminal_attribute(*attribute);
  }
}

// The quick walk: what a parameter standing alone does to the template, looked up by its value.
enum class QuickAction : std::uint8_t {
  Nothing,
  Flags,       // clears `clear`, then sets `set`
  Foreground,  // the named colour `slot`
  Background,
  Reset,
  Color,             // 38, 48, 58: a colour read from the following parameters, for `kind`
  NoUnderlineColor,  // 59
  Logged,            // the blinking kinds: nothing but the terminal's record of `kind`
};

struct QuickStep {
  QuickAction action = QuickAction::Nothing;
  AttributeKind kind = AttributeKind::Reset;
  CellFlags clear = CellFlags::None;
  CellFlags set = CellFlags::None;
  ColorSlot slot = ColorSlot::Foreground;
};

constexpr std::array<QuickStep, 108> kQuickSteps = [] {
  using A = QuickAction;
  using F = CellFlags;
  std::array<QuickStep, 108> steps{};
  const auto flags = [](F clear, F set) { return QuickStep{A::Flags, AttributeKind::Reset, clear, set}; };
  const auto colour = [](A action, unsigned slot) {
    return QuickStep{action, AttributeKind::Reset, F::None, F::None, static_cast<ColorSlot>(slot)};
  };
  steps[0] = QuickStep{A::Reset};
  steps[1] = flags(F::None, F::BOLD);
  steps[2] = flags(F::None, F::DIM);
  steps[3] = flags(F::None, F::ITALIC);
  steps[4] = flags(F::ALL_UNDERLINES, F::UNDERLINE);
  steps[5] = QuickStep{A::Logged, AttributeKind::BlinkSlow};
  steps[6] = QuickStep{A::Logged, AttributeKind::BlinkFast};
  steps[7] = flags(F::None, F::INVERSE);
  steps[8] = flags(F::None, F::HIDDEN);
  steps[9] = flags(F::None, F::STRIKEOUT);
  steps[21] = flags(F::BOLD, F::None);
  steps[22] = flags(F::BOLD | F::DIM, F::None);
  steps[23] = flags(F::ITALIC, F::None);
  steps[24] = flags(F::ALL_UNDERLINES, F::None);
  steps[25] = QuickStep{A::Logged, AttributeKind::CancelBlink};
  steps[27] = flags(F::INVERSE, F::None);
  steps[28] = flags(F::HIDDEN, F::None);
  steps[29] = flags(F::STRIKEOUT, F::None);
  for (unsigned i = 0; i < 8; ++i) {
    steps[30 + i] = colour(A::Foreground, i);
    steps[40 + i] = colour(A::Background, i);
    steps[90 + i] = colour(A::Foreground, 8 + i);
    steps[100 + i] = colour(A::Background, 8 + i);
  }
  steps[38] = QuickStep{A::Color, AttributeKind::Foreground};
  steps[39] = colour(A::Foreground, static_cast<unsigned>(ColorSlot::Foreground));
  steps[48] = QuickStep{A::Color, AttributeKind::Background};
  steps[49] = colour(A::Background, static_cast<unsigned>(ColorSlot::Background));
  steps[58] = QuickStep{A::Color, AttributeKind::UnderlineColor};
  steps[59] = QuickStep{A::NoUnderlineColor};
  return steps;
}();

// The colour after a 38, 48 or 58 standing alone: the main values of the following parameters, each
// one read consumed (as `read_color` reads them).
std::optional<Color> color_from_following(const vtparse::Params& params, std::size_t& next) {
  const std::size_t groups = params.group_count();
  if (next >= groups) return std::nullopt;
  const std::uint16_t selector = params.group(next++)[0];
  if (selector == 5) {
    if (next >= groups) return std::nullopt;
    const std::uint16_t index = params.group(next++)[0];
    if (index > 255) return std::nullopt;
    return Color::indexed(static_cast<std::uint8_t>(index));
  }
  if (selector != 2) return std::nullopt;
  std::uint8_t channels[3];
  for (std::uint8_t& channel : channels) {
    if (next >= groups) return std::nullopt;
    const std::uint16_t value = params.group(next++)[0];
    if (value > 255) return std::nullopt;
    channel = static_cast<std::uint8_t>(value);
  }
  return Color(Rgb{channels[0], channels[1], channels[2]});
}

void set_color(Cell& tmpl, AttributeKind kind, Color color) {
  if (kind == AttributeKind::Foreground) {
    tmpl.fg = color;
  } else if (kind == AttributeKind::Background) {
    tmpl.bg = color;
  } else {
    tmpl.set_underline_color(color);
  }
}

// The common part of the quick walk, with no calls: flags, named colours, a reset of a template
// without extras, and foreground and background colours read from the following parameters. Returns
// the index of the first parameter it leaves to `walk_from` (the parameter count when none).
inline std::size_t walk_common(Cell& tmpl, const vtparse::Params& params) {
  const std::size_t groups = params.group_count();
  std::size_t next = 0;
  while (next < groups) {
    const auto group = params.group(next);
    if (group.size() != 1) return next;
    const std::uint16_t value = group[0];
    if (value >= kQuickSteps.size()) {
      ++next;
      continue;
    }
    const QuickStep step = kQuickSteps[value];
    switch (step.action) {
      case QuickAction::Nothing: break;
      case QuickAction::Flags: tmpl.flags = (tmpl.flags & ~step.clear) | step.set; break;
      case QuickAction::Foreground: tmpl.fg = step.slot; break;
      case QuickAction::Background: tmpl.bg = step.slot; break;
      case QuickAction::Reset:
        if (tmpl.extra) return next;
        tmpl.fg = ColorSlot::Foreground;
        tmpl.bg = ColorSlot::Background;
        tmpl.flags = CellFlags::None;
        break;
      case QuickAction::Color: {
        if (step.kind == AttributeKind::UnderlineColor) return next;
        ++next;
        const auto color = color_from_following(params, next);
        if (color) {
          if (step.kind == AttributeKind::Foreground) {
            tmpl.fg = *color;
          } else {
            tmpl.bg = *color;
          }
        }
        continue;
      }
      case QuickAction::NoUnderlineColor:
      case QuickAction::Logged: return next;
    }
    ++next;
  }
  return next;
}

// The quick walk from parameter `next` on, every kind.
[[gnu::noinline]] void walk_from(Term& term, Cell& tmpl, const vtparse::Params& params, std::size_t next) {
  const std::size_t groups = params.group_count();
  while (next < groups) {
    const auto group = params.group(next++);
    if (group.size() != 1) {
      if (const auto attribute = with_subparameters(group)) term.terminal_attribute(*attribute);
      continue;
    }
    const std::uint16_t value = group[0];
    if (value >= kQuickSteps.size()) continue;
    const QuickStep step = kQuickSteps[value];
    switch (step.action) {
      case QuickAction::Nothing: break;
      case QuickAction::Flags: tmpl.flags = (tmpl.flags & ~step.clear) | step.set; break;
      case QuickAction::Foreground: tmpl.fg = step.slot; break;
      case QuickAction::Background: tmpl.bg = step.slot; break;
      case QuickAction::Reset:
        tmpl.fg = ColorSlot::Foreground;
        tmpl.bg = ColorSlot::Background;
        tmpl.flags = CellFlags::None;
        if (tmpl.extra) tmpl.set_underline_color(std::nullopt);
        break;
      case QuickAction::Color: {
        const auto color = color_from_following(params, next);
        if (color) set_color(tmpl, step.kind, *color);
        break;
      }
      case QuickAction::NoUnderlineColor: tmpl.set_underline_color(std::nullopt); break;
      case QuickAction::Logged: term.terminal_attribute(CharacterAttribute::of(step.kind)); break;
    }
  }
}

}  // namespace

void select_graphic_rendition(Term& term, const vtparse::Params& params) {
  if (log::enabled(log::Level::Trace)) {
    select_graphic_rendition_logged(term, params);
    return;
  }
  Cell& tmpl = term.cursor_template();
  const std::size_t next = walk_common(tmpl, params);
  if (next < params.group_count()) walk_from(term, tmpl, params, next);
}

}  // namespace vozizu::terminal::escape
