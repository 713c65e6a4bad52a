#pragma once
// The named character classes of the pattern syntax: Unicode properties (\p{..}), the Perl classes
// \d \s \w (Unicode-aware) and the POSIX bracket classes [[:alpha:]] (ASCII, as is usual).

#include <optional>
#include <string_view>

#include "vozizu/regex/code_point_set.h"

namespace vozizu::regex {

// The class named by the text of a \p escape: "L", "Greek", "gc=Lu", "Script:Latin", "sc!=Greek",
// "White_Space", "Any", "ASCII", "Assigned". Names are matched loosely (case, spaces, '_' and '-'
// are ignored). Nothing when the name is unknown.
std::optional<CodePointSet> unicode_property_class(std::string_view spec);

// 'd' (decimal numbers), 's' (White_Space) or 'w' (word characters).
CodePointSet perl_class(char kind);

// "alnum", "alpha", "ascii", "blank", "cntrl", "digit", "graph", "lower", "print", "punct",
// "space", "upper", "word", "xdigit"; nothing for any other name.
std::optional<CodePointSet> posix_class(std::string_view name);

}  // namespace vozizu::regex
