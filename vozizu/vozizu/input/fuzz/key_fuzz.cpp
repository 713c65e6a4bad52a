// Key messages from arbitrary bytes through the key translation (German layout: dead keys, AltGr)
// and every key event through the encoder in the mode and modifiers the next bytes pick.

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

#include "vozizu/input/key_encoder.h"
#include "vozizu/input/key_input.h"
#include "vozizu/platform/internal/key_translation.h"
#include "vozizu/platform/internal/keyboard_layout_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vozizu;
  // One translator serves every group of bytes, so any state it keeps between messages, such as
  // the modifiers read below, carries into later messages.
  platform::KeyTranslator translator;
  // The low bit of the first byte picks the layout. The rest is read in groups of four, and a
  // trailing group shorter than four is ignored.
  const platform::KeyboardLayout& layout =
      size > 0 && (data[0] & 1) != 0 ? platform::german_keyboard_layout() : platform::us_keyboard_layout();
  static constexpr std::uint32_t kMessages[] = {platform::win32_messages::kKeyDown, platform::win32_messages::kKeyUp,
                                                platform::win32_messages::kSysKeyDown,
                                                platform::win32_messages::kSysKeyUp};
  for (std::size_t i = 1; i + 4 <= size; i += 4) {
    // The low two bits of the group's first byte pick one of the four messages. The third byte
    // fills bits 16 to 23 of the last field, and the fourth, masked with 0xC1, fills bits 24, 30
    // and 31.
    const platform::KeyMessage message{
        kMessages[data[i] & 3], data[i + 1],
        (std::uint32_t{data[i + 2]} << 16) | ((std::uint32_t{data[i + 3]} & 0xC1u) << 24)};
    for (const platform::WindowEvent& event : translator.translate(message, layout)) {
      const auto* input = std::get_if<platform::window_events::KeyboardInput>(&event);
      if (input == nullptr) {
        continue;
      }
      // The byte that fed bits 16 to 23 also selects the keyboard mode bits, so the mode varies
      // with the input.
      const auto mode = terminal::keyboard_mode_bits(data[i + 2]);
      const std::string text = input->event.text.value_or("");
      // Results are discarded; only the calls themselves are exercised.
      const std::uint32_t mods = input::encoding_modifiers(translator.modifiers(), input->event.logical_key, text);
      (void)input::should_build_sequence(input->event, text.size(), mode, mods);
      (void)input::build_sequence(input->event, mods, mode);
    }
  }
  return 0;
}
