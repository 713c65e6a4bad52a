#pragma once
// The text of a COM result code as the font errors report it: "HRESULT 0x8007000E".

#include <windows.h>

#include <cstdint>
#include <string>

#include <fmt/format.h>

namespace vozizu::platform {

inline std::string hresult_text(HRESULT result) {
  return fmt::format("HRESULT 0x{:08X}", static_cast<std::uint32_t>(result));
}

}  // namespace vozizu::platform
