#pragma once
// The rarely used attributes of a cell, kept out of line: combining (zero-width) characters, the
// underline colour and the hyperlink.
//
// A cell holds at most one `SharedCellExtra`, an intrusive reference-counted pointer of one machine
// word (a std::shared_ptr would take two and push the cell past 24 bytes). Copying a cell copies the
// pointer and bumps the count; a writer that changes a shared extra copies it first (copy on write, see
// `Cell::extra_mut`). The counts are atomic because the terminal is used from two threads in turn.

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "vozizu/terminal/term/color.h"

namespace vozizu::terminal {

// The zero-width characters combined with a cell's character, in arrival order, held inline. There is
// room for exactly `kCapacity`; `push` refuses more.
class ZeroWidthChars {
 public:
  static constexpr std::size_t kCapacity = 9;

  // Appends; false (and nothing stored) when full.
  bool push(char32_t c) {
    if (size_ == kCapacity) return false;
    chars_[size_++] = c;
    return true;
  }
  void clear() { size_ = 0; }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  char32_t operator[](std::size_t i) const { return chars_[i]; }
  const char32_t* begin() const { return chars_.data(); }
  const char32_t* end() const { return chars_.data() + size_; }

  friend bool operator==(const ZeroWidthChars& a, const ZeroWidthChars& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  std::array<char32_t, kCapacity> chars_{};
  std::uint8_t size_ = 0;
};

// The id and URI of a hyperlink, shared by every cell that carries it. The URI text is shared too: a
// terminal keeps one text per distinct URI for all its links (term/hyperlink_store.h).
struct CellHyperlinkData {
  std::string id;
  std::shared_ptr<const std::string> uri;
};

class HyperlinkStore;

// A hyperlink of a cell: a shared reference to its data. Two hyperlinks are the same link when they
// share one record or their ids and URIs are equal byte for byte.
class CellHyperlink {
 public:
  // A link of its own, outside any terminal's store.
  CellHyperlink(std::string id, std::string uri)
      : inner_(std::make_shared<const CellHyperlinkData>(
            CellHyperlinkData{std::move(id), std::make_shared<const std::string>(std::move(uri))})) {}

  const std::string& id() const { return inner_->id; }
  const std::string& uri() const { return *inner_->uri; }
  bool shares_data_with(const CellHyperlink& other) const { return inner_ == other.inner_; }

  friend bool operator==(const CellHyperlink& a, const CellHyperlink& b) {
    return a.inner_ == b.inner_ || (a.id() == b.id() && (a.inner_->uri == b.inner_->uri || a.uri() == b.uri()));
  }

 private:
  friend class HyperlinkStore;
  explicit CellHyperlink(std::shared_ptr<const CellHyperlinkData> inner) : inner_(std::move(inner)) {}

  std::shared_ptr<const CellHyperlinkData> inner_;
};

struct CellExtra {
  ZeroWidthChars zerowidth;
  std::optional<Color> underline_color;
  std::optional<CellHyperlink> hyperlink;

  friend bool operator==(const CellExtra&, const CellExtra&) = default;
};

// An optional, shared, immutable-while-shared `CellExtra` behind one pointer.
// Invariant: the node's count equals the number of SharedCellExtra objects pointing at it.
class SharedCellExtra {
 public:
  SharedCellExtra() = default;
  explicit SharedCellExtra(CellExtra value) : node_(new Node{std::move(value)}) {}

  SharedCellExtra(const SharedCellExtra& other) noexcept : node_(other.node_) { acquire(); }
  SharedCellExtra(SharedCellExtra&& other) noexcept : node_(std::exchange(other.node_, nullptr)) {}
  SharedCellExtra& operator=(const SharedCellExtra& other) noexcept {
    if (node_ != other.node_) {
      release();
      node_ = other.node_;
      acquire();
    }
    return *this;
  }
  SharedCellExtra& operator=(SharedCellExtra&& other) noexcept {
    if (this != &other) {
      release();
      node_ = std::exchange(other.node_, nullptr);
    }
    return *this;
  }
  ~SharedCellExtra() { release(); }

  explicit operator bool() const { return node_ != nullptr; }
  const CellExtra& operator*() const { return node_->value; }
  const CellExtra* operator->() const { return &node_->value; }
  const CellExtra* get() const { return node_ ? &node_->value : nullptr; }

  // Drops this reference (the extra is freed with its last reference).
  void reset() {
    release();
    node_ = nullptr;
  }

  // Writable access that never changes what other holders see: an extra shared with others is first
  // replaced by a private copy; none is created when absent.
  CellExtra& make_unique() {
    if (node_ == nullptr) {
      node_ = new Node{};
    } else if (use_count() != 1) {
      Node* copy = new Node{node_->value};
      release();
      node_ = copy;
    }
    return node_->value;
  }

  // The number of holders (0 when empty); exact when no other thread copies or drops meanwhile.
  std::uint32_t use_count() const { return node_ ? node_->refs.load(std::memory_order_acquire) : 0; }
  bool same_instance(const SharedCellExtra& other) const { return node_ == other.node_; }

 private:
  struct Node {
    CellExtra value;
    std::atomic<std::uint32_t> refs{1};
  };

  void acquire() {
    if (node_) node_->refs.fetch_add(1, std::memory_order_relaxed);
  }
  void release() {
    if (node_ && node_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete node_;
  }

  Node* node_ = nullptr;
};

}  // namespace vozizu::terminal
