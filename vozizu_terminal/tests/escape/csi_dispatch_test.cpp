// The CSI table's ignore flag: a sequence the parser cut short reaches no row. The rows themselves
// (defaults, refused values, intermediates, unhandled records) are cases in cases/csi_dispatch.case.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "escape/escape_fixture.h"
#include "vozizu/base/log_capture.h"
#include "vozizu/terminal/term/escape_target.h"

namespace vozizu::terminal {
namespace {

using testing::at;
using testing::EscapeFixture;

using testing::texts_at;

TEST(CsiDispatch, IgnoreFlagMakesEveryRowUnhandled) {
  for (const char* bytes :
       {"\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20;21;22;23;24;25;26;27;28;29;30;31;32;33H",
        "\x1b[1:2:3:4:5:6:7:8:9:10:11:12:13:14:15:16:17:18:19:20:21:22:23:24:25:26:27:28:29:30:31:32:33m",
        "\x1b[ !\"H"}) {
    EscapeFixture f;
    log::ScopedCapture capture;
    f.feed("\n");
    f.feed(bytes);
    EXPECT_EQ(f.cursor(), at(1, 0)) << bytes;
    const auto texts = texts_at(capture, kEscapeLogTarget);
    ASSERT_EQ(texts.size(), 1u) << bytes;
    EXPECT_EQ(texts[0].rfind("[Unhandled CSI] action=", 0), 0u) << texts[0];
  }
}

}  // namespace
}  // namespace vozizu::terminal
