// Printing an unedited document gives back its text byte for byte.

#include <gtest/gtest.h>

#include "corpus.h"
#include "vozizu/tomledit/document.h"

namespace vozizu::tomledit {
namespace {

TEST(RoundTrip, CorpusFilesPrintBackExactly) {
  ASSERT_GE(corpus_files().size(), 7u);
  for (const CorpusFile& file : corpus_files()) {
    SCOPED_TRACE(std::string(file.name));
    Result<Document> document = Document::parse(file.text);
    ASSERT_TRUE(document.ok()) << document.error().message;
    EXPECT_EQ(document->print(), file.text);
  }
}

TEST(RoundTrip, CorpusFilesSurviveEveryCutAtALineEnd) {
  // Each prefix that ends after a line break is itself a document; many of them end in the middle
  // of a multi-line construct and must fail cleanly instead.
  for (const CorpusFile& file : corpus_files()) {
    for (std::size_t end = file.text.find('\n'); end != std::string_view::npos; end = file.text.find('\n', end + 1)) {
      const std::string_view prefix = file.text.substr(0, end + 1);
      Result<Document> document = Document::parse(prefix);
      if (document.ok()) {
        EXPECT_EQ(document->print(), prefix) << file.name;
      }
    }
  }
}

TEST(RoundTrip, LineBreakStyleIsDetected) {
  for (const CorpusFile& file : corpus_files()) {
    Result<Document> document = Document::parse(file.text);
    ASSERT_TRUE(document.ok()) << file.name;
    const bool crlf = file.text.find("\r\n") != std::string_view::npos;
    EXPECT_EQ(document->newline(), crlf ? "\r\n" : "\n") << file.name;
  }
}

TEST(RoundTrip, SmallDocuments) {
  const char* const documents[] = {
      "",
      "\n",
      "# only a comment",
      "# only a comment\n\n\n",
      "a = 1",
      "a = 1   ",
      "a = 1 # no line break after the comment",
      "\r\n\r\na = 1\r\n",
      "[t]",
      "[t]\n",
      "  [  t  ]  \n  x = 1\n",
      "[[a]]\n[[a]]\n[a.b]\nc = 1\n",
      "a = [\n]\n",
      "a = []",
      "a = {}",
      "s = \"\"\"\n\"\"\"",
      "s = ''''''",
      "k=1\nj =2\nl= 3",
  };
  for (const char* text : documents) {
    Result<Document> document = Document::parse(text);
    ASSERT_TRUE(document.ok()) << text << ": " << document.error().message;
    EXPECT_EQ(document->print(), text);
  }
}

}  // namespace
}  // namespace vozizu::tomledit
