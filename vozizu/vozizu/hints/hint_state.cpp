/*
 * Keeps hint selection in step with the screen and the keyboard. `update_matches` rebuilds the
 * match list and calls `relabel`, which derives each match's remaining label from the fixed label
 * sequence and the typed keys. `keyboard_input` edits the keys, refreshes the matches, then looks
 * for the label the character continues.
 */
#include "vozizu/hints/hint_state.h"

#include <algorithm>

#include "vozizu/hints/hint_labels.h"
#include "vozizu/terminal/search/hyperlinks.h"
#include "vozizu/terminal/term/term.h"

namespace vozizu::hints {

void HintState::stop() {
  hint_.reset();
  matches_.clear();
  labels_.clear();
  keys_.clear();
}

void HintState::update_alphabet(std::string alphabet) {
  alphabet_ = std::move(alphabet);
  keys_.clear();
}

void HintState::update_matches(const terminal::Term& term) {
  if (!hint_) return;
  // The hint stays alive for the update even if selection stops.
  const config::HintPtr hint = hint_;
  matches_.clear();
  if (hint->content.hyperlinks) terminal::visible_hyperlinks(term, matches_);
  if (hint->content.regex) visible_hint_matches(term, *hint, matches_);
  if (matches_.empty()) {
    stop();
    return;
  }

  std::stable_sort(matches_.begin(), matches_.end(), [](const terminal::Match& a, const terminal::Match& b) {
    if (a.start != b.start) return a.start < b.start;
    return a.end > b.end;
  });
  // After the sort, equal starts sit together with the longest first, so `unique` keeps the
  // longest: of (0,0)-(0,4) and (0,0)-(0,1) only the first stays.
  matches_.erase(std::unique(matches_.begin(), matches_.end(),
                             [](const terminal::Match& a, const terminal::Match& b) { return a.start == b.start; }),
                 matches_.end());

  relabel();
}

void HintState::relabel() {
  labels_.assign(matches_.size(), {});
  HintLabels generator(alphabet_);
  for (std::size_t i = matches_.size(); i-- > 0;) {
    std::vector<char32_t> label = generator.next();
    // The size test keeps `std::equal` within the label. With keys "g", "gj" leaves "j", while "j"
    // and "uj" leave an empty label.
    if (label.size() >= keys_.size() && std::equal(keys_.begin(), keys_.end(), label.begin())) {
      labels_[i].assign(label.begin() + static_cast<std::ptrdiff_t>(keys_.size()), label.end());
    }
  }
}

std::optional<HintMatch> HintState::keyboard_input(const terminal::Term& term, char32_t c) {
  switch (c) {
    case U'\x08':
    case U'\x1f':
      if (!keys_.empty()) keys_.pop_back();
      break;
    case U'\x1b':
    case U'\x03': stop(); break;
    default: break;
  }
  update_matches(term);
  if (!hint_) return std::nullopt;

  for (std::size_t i = labels_.size(); i-- > 0;) {
    const std::vector<char32_t>& label = labels_[i];
    if (label.empty() || label.front() != c) continue;
    if (label.size() > 1) {
      keys_.push_back(c);
      // The labels show the keys typed at once, without waiting for the next update.
      relabel();
      return std::nullopt;
    }
    // Full labels are prefix-free, so a one-character remaining label equal to `c` is the only
    // remaining label starting with `c`, and it picks exactly one match.
    const terminal::Match bounds = matches_[i];
    HintMatch chosen{std::nullopt, hint_, bounds};
    const terminal::Cell& cell = term.grid()[bounds.start];
    if (cell.extra && cell.extra->hyperlink) chosen.hyperlink = cell.extra->hyperlink;
    if (hint_->persist) {
      keys_.clear();
    } else {
      stop();
    }
    return chosen;
  }
  return std::nullopt;
}

}  // namespace vozizu::hints
