#pragma once
// Readers of TOML's scalar spellings: the four kinds of strings, integers, floats, booleans and the
// four kinds of dates and times. Each starts at the cursor, consumes the whole spelling and checks
// it fully (escapes, digit separators, ranges, calendar dates); on a fault it records it in the
// cursor and returns false.

#include <string>

#include "vozizu/tomledit/internal/cursor.h"
#include "vozizu/tomledit/value.h"

namespace vozizu::tomledit::internal {

// Any string at the cursor ('"', "'", '"""' or "'''"); single-line ones only when `allow_multiline`
// is false (keys). `decoded` gets the string's value.
bool read_string(Cursor& cursor, bool allow_multiline, std::string& decoded);

// An integer, float, boolean, date or time at the cursor; `kind` says which.
bool read_scalar(Cursor& cursor, ValueKind& kind);

}  // namespace vozizu::tomledit::internal
