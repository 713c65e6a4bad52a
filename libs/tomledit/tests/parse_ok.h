#pragma once
// Parses a document that a test expects to be valid, reporting the parser's error otherwise.

#include <string_view>
#include <utility>

#include <gtest/gtest.h>

#include "vozizu/tomledit/document.h"

namespace vozizu::tomledit::testing {

inline Document parse_ok(std::string_view text) {
  Result<Document> document = Document::parse(text);
  EXPECT_TRUE(document.ok()) << text << "\n-> " << (document.ok() ? "" : document.error().message);
  return document.ok() ? std::move(document).value() : Document{};
}

}  // namespace vozizu::tomledit::testing
