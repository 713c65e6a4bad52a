// Unrecoverable errors: the thread unwinds to its wrapper before the report, only that thread ends,
// and the main thread's wrapper gives the fatal exit status.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "vozizu/base/fatal.h"

namespace vozizu {
namespace {

struct Reports {
  std::mutex mutex;
  std::vector<std::string> descriptions;
  // Whether the lock the failing body held was free when the report ran.
  std::vector<bool> lock_was_free;
};
Reports* reports = nullptr;
std::mutex* held_lock = nullptr;

void recording_handler(std::string_view description) {
  bool free = true;
  if (held_lock != nullptr) {
    free = held_lock->try_lock();
    if (free) {
      held_lock->unlock();
    }
  }
  std::lock_guard lock(reports->mutex);
  reports->descriptions.emplace_back(description);
  reports->lock_was_free.push_back(free);
}

class FatalTest : public ::testing::Test {
 protected:
  FatalTest() {
    reports = &reports_;
    set_fatal_handler(recording_handler);
  }
  ~FatalTest() override {
    set_fatal_handler(nullptr);
    reports = nullptr;
    held_lock = nullptr;
  }
  Reports reports_;
};

TEST_F(FatalTest, DescriptionIsLocationThenMessage) {
  const auto location = SourceLocation::current();
  EXPECT_EQ(location.line, static_cast<unsigned>(__LINE__ - 1));
  EXPECT_EQ(fatal_description("it broke", location), std::string(location.file) + ":" + std::to_string(location.line) +
                                                         ":" + std::to_string(location.column) + "\nit broke");
}

TEST_F(FatalTest, TheFailingThreadReleasesItsLocksBeforeTheReport) {
  std::mutex terminal_lock;
  held_lock = &terminal_lock;
  std::thread thread([&] {
    run_guarded([&] {
      std::lock_guard lock(terminal_lock);
      fatal("pty thread failed");
    });
  });
  thread.join();
  ASSERT_EQ(reports_.descriptions.size(), 1u);
  EXPECT_THAT(reports_.descriptions[0], ::testing::EndsWith("\npty thread failed"));
  EXPECT_TRUE(reports_.lock_was_free[0]);
}

TEST_F(FatalTest, OnlyTheFailingThreadEnds) {
  std::atomic<bool> other_finished{false};
  bool failing_finished = false;
  std::thread failing([&] { failing_finished = run_guarded([] { fatal("boom"); }); });
  std::thread other([&] { other_finished = run_guarded([] {}); });
  failing.join();
  other.join();
  EXPECT_FALSE(failing_finished);
  EXPECT_TRUE(other_finished);
  EXPECT_EQ(reports_.descriptions.size(), 1u);
}

TEST_F(FatalTest, OtherExceptionsAreReportedToo) {
  EXPECT_FALSE(run_guarded([] { throw std::runtime_error("bad thing"); }));
  EXPECT_FALSE(run_guarded([] { throw 42; }));
  ASSERT_EQ(reports_.descriptions.size(), 2u);
  EXPECT_EQ(reports_.descriptions[0], "uncaught exception\nbad thing");
  EXPECT_EQ(reports_.descriptions[1], "uncaught exception of an unknown type");
}

TEST_F(FatalTest, MainThreadEndsWithStatus101) {
  EXPECT_EQ(run_guarded_main([] { return 3; }), 3);
  EXPECT_EQ(run_guarded_main([]() -> int { fatal("Unable to initialize logger"); }), 101);
  ASSERT_EQ(reports_.descriptions.size(), 1u);
  EXPECT_THAT(reports_.descriptions[0], ::testing::EndsWith("\nUnable to initialize logger"));
}

// Reached through a pointer, so the compiler cannot see that the noexcept frame below throws.
void (*volatile fail_now)() = [] { fatal("failed under a noexcept frame"); };
void noexcept_frame() noexcept { fail_now(); }

struct ThrowsWhenDestroyed {
  ~ThrowsWhenDestroyed() noexcept(false) { throw std::runtime_error("thrown by a destructor"); }
};

// What no wrapper can catch goes to std::terminate: it is reported like a fatal error and the
// process ends with the fatal status (not the runtime's abort).
TEST(FatalDeathTest, TerminationIsReportedWithTheFatalStatus) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    const char* name;
    void (*body)();
    const char* report;  // a part of what stands on standard error
  } cases[] = {
      {"fatal under a noexcept frame", [] { noexcept_frame(); }, "failed under a noexcept frame"},
      {"a destructor throwing while an exception unwinds",
       [] {
         ThrowsWhenDestroyed guard;
         throw std::runtime_error("first");
       },
       "uncaught exception"},
      {"terminate without an exception", [] { std::terminate(); }, "terminate called without an active exception"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(
        {
          set_fatal_handler(nullptr);
          c.body();
        },
        ::testing::ExitedWithCode(kFatalExitStatus), c.report);
  }
}

}  // namespace
}  // namespace vozizu
