#pragma once
// The system's keyboard layout, asked through ToUnicodeEx.
//
// The window's key messages are not passed to TranslateMessage (see the event loop), so the
// thread's dead-key state belongs to this class alone: every query that leaves a dead key pending
// is followed by a flush, and a query never changes what the next one sees.

#include <windows.h>

#include "vozizu/platform/internal/keyboard_layout.h"

namespace vozizu::platform {

class SystemKeyboardLayout final : public KeyboardLayout {
 public:
  // The layout of the calling thread.
  SystemKeyboardLayout() : layout_(GetKeyboardLayout(0)) {}
  explicit SystemKeyboardLayout(HKL layout) : layout_(layout) {}

  LayoutCharacters characters(const KeyStroke& key) const override;
  std::u32string after_dead_key(const KeyStroke& dead, const KeyStroke& key) const override;

 private:
  // ToUnicodeEx for one stroke: the UTF-16 result, negative for a dead key.
  int to_unicode(const KeyStroke& key, wchar_t* out, int size) const;
  void flush_dead_key() const;

  HKL layout_;
};

}  // namespace vozizu::platform
