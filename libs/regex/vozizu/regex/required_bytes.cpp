#include "vozizu/regex/required_bytes.h"

#include <cstring>
#include <string_view>
#include <vector>

namespace vozizu::regex {

namespace {

// A rough count of how often a byte turns up in terminal text (prose, logs, paths, code): higher is
// more common. Only the order matters.
int frequency(std::uint8_t byte) {
  static constexpr std::string_view kLetters = "etaoinsrhldcumfpgwybvkxjqz";  // most common first
  if (byte == ' ') return 1000;
  if (byte >= 'a' && byte <= 'z') return 400 - 12 * static_cast<int>(kLetters.find(static_cast<char>(byte)));
  if (byte >= 'A' && byte <= 'Z') return (400 - 12 * static_cast<int>(kLetters.find(static_cast<char>(byte + 32)))) / 4;
  if (byte >= '0' && byte <= '9') return 120;
  if (std::string_view(".,-/:_=()'\"").find(static_cast<char>(byte)) != std::string_view::npos) return 80;
  if (byte < 0x20 || byte == 0x7F) return 1;
  return 20;
}

// Whether a Match is reachable from `start` along paths that never consume a byte of `excluded`.
bool reachable_without(const Nfa& nfa, InstId start, const std::array<bool, 256>& excluded, std::vector<bool>& seen,
                       std::vector<InstId>& stack) {
  seen.assign(nfa.insts().size(), false);
  stack.assign(1, start);
  while (!stack.empty()) {
    const InstId id = stack.back();
    stack.pop_back();
    if (seen[id]) continue;
    seen[id] = true;
    const Inst& inst = nfa.inst(id);
    switch (inst.kind) {
      case Inst::Kind::Match: return true;
      case Inst::Kind::Fail: break;
      case Inst::Kind::Look: stack.push_back(inst.next); break;
      case Inst::Kind::LoopBack:
        stack.push_back(inst.next);
        stack.push_back(inst.first);
        break;
      case Inst::Kind::Union:
        for (InstId alternative : nfa.alternatives(inst)) stack.push_back(alternative);
        break;
      case Inst::Kind::Sparse:
        for (const Transition& t : nfa.transitions(inst)) {
          // The excluded sets hold at most two bytes: a wider range always has a byte outside.
          bool passes = t.last - t.first >= 2;
          for (unsigned b = t.first; !passes && b <= t.last; ++b) passes = !excluded[b];
          if (passes) stack.push_back(t.next);
        }
        break;
    }
  }
  return false;
}

}  // namespace

bool RequiredBytes::found_in(const std::uint8_t* bytes, std::size_t size) const {
  if (count_ == 0) return true;
  if (size == 0) return false;
  if (count_ == 1) return std::memchr(bytes, bytes_[0], size) != nullptr;
  // Blocks without a branch per byte, so that the compiler can do several bytes at once.
  const std::uint8_t first = bytes_[0];
  const std::uint8_t second = bytes_[1];
  std::size_t at = 0;
  for (; at + 64 <= size; at += 64) {
    bool hit = false;
    for (std::size_t i = 0; i < 64; ++i) hit |= (bytes[at + i] == first) | (bytes[at + i] == second);
    if (hit) return true;
  }
  bool hit = false;
  for (; at < size; ++at) hit |= (bytes[at] == first) | (bytes[at] == second);
  return hit;
}

RequiredBytes RequiredBytes::of(const Nfa& nfa) {
  RequiredBytes best;
  if (nfa.can_match_empty()) return best;
  // A path avoids a set unless it must take a transition that consumes only bytes of the set, so
  // only bytes that some transition consumes alone are worth a look (a long run of [a-z] has none).
  std::array<bool, 256> consumed{};
  std::array<bool, 256> alone{};
  for (const Inst& inst : nfa.insts()) {
    if (inst.kind != Inst::Kind::Sparse) continue;
    for (const Transition& t : nfa.transitions(inst)) {
      for (unsigned b = t.first; b <= t.last; ++b) consumed[b] = true;
      if (t.first == t.last) alone[t.first] = true;
    }
  }
  std::vector<bool> seen;
  std::vector<InstId> stack;
  int best_frequency = 0;
  for (unsigned b = 0; b < kNonAscii; ++b) {
    const bool lower = b >= 'a' && b <= 'z';
    if (!alone[b] && !(lower && alone[b - 32])) continue;
    std::array<bool, 256> excluded{};
    excluded[b] = true;
    std::size_t count = 1;
    int candidate_frequency = frequency(static_cast<std::uint8_t>(b));
    for (int round = 0; round < 2; ++round) {
      if (round == 1) {
        // The byte alone is not required: with its other case it may be.
        if (!lower || !consumed[b - 32]) break;
        excluded[b - 32] = true;
        count = 2;
        candidate_frequency += frequency(static_cast<std::uint8_t>(b - 32));
      }
      if (best.count_ > 0 && candidate_frequency >= best_frequency) break;
      if (reachable_without(nfa, nfa.start_anchored(), excluded, seen, stack)) continue;
      best = RequiredBytes();
      best.count_ = count;
      best.bytes_[0] = static_cast<std::uint8_t>(b);
      best.table_[b] = true;
      if (count == 2) {
        best.bytes_[1] = static_cast<std::uint8_t>(b - 32);
        best.table_[b - 32] = true;
      }
      best_frequency = candidate_frequency;
      break;
    }
  }
  return best;
}

}  // namespace vozizu::regex
