/*
 * Holds at most one COM reference. Copying calls AddRef, moving hands the reference over without
 * counting, and reset or the destructor calls Release.
 */
#pragma once
// A COM interface pointer that owns one reference.

#include <utility>

namespace vozizu::platform {

// Owns one COM reference.
template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  ~ComPtr() { reset(); }
  ComPtr(const ComPtr& other) : pointer_(other.pointer_) {
    if (pointer_ != nullptr) pointer_->AddRef();
  }
  ComPtr& operator=(const ComPtr& other) {
    // Without this check, self-assignment would release the only reference before taking it again.
    if (this != &other) {
      reset();
      pointer_ = other.pointer_;
      if (pointer_ != nullptr) pointer_->AddRef();
    }
    return *this;
  }
  ComPtr(ComPtr&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
  ComPtr& operator=(ComPtr&& other) noexcept {
    if (this != &other) {
      reset();
      pointer_ = std::exchange(other.pointer_, nullptr);
    }
    return *this;
  }

  T* get() const { return pointer_; }
  T* operator->() const { return pointer_; }
  // Releases the reference it holds first, so a call that fills in the pointer does not leak it.
  T** out() {
    reset();
    return &pointer_;
  }
  explicit operator bool() const { return pointer_ != nullptr; }
  void reset() {
    if (pointer_ != nullptr) std::exchange(pointer_, nullptr)->Release();
  }

 private:
  T* pointer_ = nullptr;
};

}  // namespace vozizu::platform
