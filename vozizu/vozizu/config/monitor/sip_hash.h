#pragma once
// SipHash with a 128-bit key and a 64-bit result, fed in pieces: the hash of the configuration
// watcher's path list. `Compression` and `Finalization` are the round counts (SipHash-1-3 is what the
// watcher uses; SipHash-2-4 is the variant the published test vectors are for).
//
// The message is taken eight bytes at a time, little-endian; `tail` keeps the 0-7 bytes not yet taken,
// so pieces of any size hash the same as the whole message at once.

#include <cstddef>
#include <cstdint>
#include <span>

namespace vozizu::config {

template <int Compression, int Finalization>
class SipHasher {
 public:
  SipHasher(std::uint64_t key0, std::uint64_t key1)
      : v0_(key0 ^ 0x736f6d6570736575ULL),
        v1_(key1 ^ 0x646f72616e646f6dULL),
        v2_(key0 ^ 0x6c7967656e657261ULL),
        v3_(key1 ^ 0x7465646279746573ULL) {}

  void write(std::span<const std::byte> bytes) {
    for (std::byte b : bytes) {
      tail_ |= static_cast<std::uint64_t>(b) << (8 * (length_ % 8));
      ++length_;
      if (length_ % 8 == 0) {
        take(tail_);
        tail_ = 0;
      }
    }
  }

  std::uint64_t finish() const {
    SipHasher state = *this;
    state.take(state.tail_ | (static_cast<std::uint64_t>(length_ & 0xff) << 56));
    state.v2_ ^= 0xff;
    for (int i = 0; i < Finalization; ++i) state.round();
    return state.v0_ ^ state.v1_ ^ state.v2_ ^ state.v3_;
  }

 private:
  static std::uint64_t rotl(std::uint64_t x, int bits) { return (x << bits) | (x >> (64 - bits)); }

  void take(std::uint64_t word) {
    v3_ ^= word;
    for (int i = 0; i < Compression; ++i) round();
    v0_ ^= word;
  }

  void round() {
    v0_ += v1_;
    v1_ = rotl(v1_, 13);
    v1_ ^= v0_;
    v0_ = rotl(v0_, 32);
    v2_ += v3_;
    v3_ = rotl(v3_, 16);
    v3_ ^= v2_;
    v0_ += v3_;
    v3_ = rotl(v3_, 21);
    v3_ ^= v0_;
    v2_ += v1_;
    v1_ = rotl(v1_, 17);
    v1_ ^= v2_;
    v2_ = rotl(v2_, 32);
  }

  std::uint64_t v0_, v1_, v2_, v3_;
  std::uint64_t tail_ = 0;
  std::uint64_t length_ = 0;
};

using SipHasher13 = SipHasher<1, 3>;
using SipHasher24 = SipHasher<2, 4>;

}  // namespace vozizu::config
