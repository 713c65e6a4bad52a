#pragma once
// The keyboard model that bindings are written against is the window-system layer's
// (vozizu/platform/key.h); bindings name its values under their own namespace.

#include "vozizu/platform/key.h"

namespace vozizu::bindings {

using platform::CharacterKey;
using platform::DeadKey;
using platform::Key;
using platform::key_to_string;
using platform::kNamedKeyCount;
using platform::named_key_from_name;
using platform::named_key_name;
using platform::NamedKey;
using platform::physical_key_to_string;
using platform::PhysicalKey;
using platform::UnidentifiedKey;
namespace modifiers = platform::modifiers;
using platform::modifiers_to_string;

}  // namespace vozizu::bindings
