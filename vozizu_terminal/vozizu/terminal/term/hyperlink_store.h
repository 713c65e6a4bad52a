#pragma once
// The hyperlinks of one terminal: their records and URI texts, shared where they are equal and held
// under a byte budget.
//
// A peer may start a new link before every character it prints, and every link the terminal keeps
// lives as long as a cell, a cursor template or a copy made for the display (renderable content, a
// hint highlight) refers to it. So that such output cannot hold more than a bounded amount of memory,
// the store keeps:
// - one text per distinct URI, shared by every record with that URI: links without an id each get
//   an id of their own (`new_hyperlink_id`), but repeat the same URI;
// - one record per distinct id and URI among the links the peer named: equal links are the same link,
//   so a peer switching between two ids gets two records, not one per switch;
// - the bytes of the live records and texts (`kHyperlinkEntryBytes` each plus their id or URI), taken
//   when one is made and given back when its last holder drops it. A link that would take them past
//   the budget is not kept: the caller prints the text without a link, as for an over-long URI. The
//   first refusal of a flood writes one DEBUG record; the flood ends once the bytes held fall to half
//   the budget.
//
// Thread-safe: links are made on the PTY thread, but their last copy may go on the UI thread. The
// bookkeeping outlives the store while links made by it exist.

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

#include "vozizu/terminal/term/cell_extra.h"
#include "vozizu/terminal/term/hyperlink_id.h"

namespace vozizu::terminal {

inline constexpr std::string_view kHyperlinkStoreLogTarget = "vozizu_terminal::hyperlinks";

// The link data one terminal keeps at most: some 48,000 links with URIs of their own of 300 bytes,
// or 160,000 links without an id that share one URI.
inline constexpr std::size_t kHyperlinkBudgetBytes = std::size_t{32} << 20;

// What one record or URI text costs beside its id or URI bytes: the object, its shared count and its
// table entry, with the allocator's rounding.
inline constexpr std::size_t kHyperlinkEntryBytes = 192;

class HyperlinkStore {
 public:
  explicit HyperlinkStore(std::size_t budget_bytes = kHyperlinkBudgetBytes);

  // The link for `request`: the live record of an equal named link, or a new record (a generated id
  // when the request has none) sharing the URI's text when a live link has the same URI. None when a
  // new record or text would take the bytes held past the budget.
  std::optional<CellHyperlink> make(HyperlinkRequest request);

  // The bytes of the live records and URI texts.
  std::size_t held_bytes() const;
  std::size_t budget_bytes() const;

 private:
  struct Tables;
  struct StoredText;
  struct StoredLink;

  std::shared_ptr<Tables> tables_;
};

}  // namespace vozizu::terminal
