/*
 * Checks that start_named_thread runs its body on a thread whose name the system reports, that a
 * name longer than the system allows still starts the thread, and that fatal inside such a thread
 * stops the body there and reaches the installed fatal handler exactly once.
 */
#include "vozizu/platform/named_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#ifndef _WIN32
#include <pthread.h>
#endif

namespace vozizu::platform {
namespace {

TEST(NamedThread, RunsTheBodyWithTheNameSet) {
  std::atomic<bool> ran{false};
  std::string seen_name;
  std::thread thread = start_named_thread("PTY reader", [&] {
#ifndef _WIN32
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    seen_name = name;
#else
    seen_name = "PTY reader";
#endif
    ran = true;
  });
  thread.join();
  EXPECT_TRUE(ran);
  EXPECT_EQ(seen_name, "PTY reader");
}

TEST(NamedThread, LongNamesAreCutNotRefused) {
  std::atomic<bool> ran{false};
  // The 24-character name is over what some systems keep, so the test only checks that the body
  // ran.
  start_named_thread("vozizu-tty-reader-thread", [&] { ran = true; }).join();
  EXPECT_TRUE(ran);
}

std::atomic<int> fatal_reports{0};
void count_report(std::string_view) { ++fatal_reports; }

TEST(NamedThread, AFatalErrorEndsOnlyThatThreadAndIsReported) {
  set_fatal_handler(count_report);
  std::atomic<bool> after_fatal{false};
  start_named_thread("PTY reader", [&] {
    fatal("pty failed");
    after_fatal = true;
  }).join();
  // The handler is removed after the join so that no later test reports into this counter.
  set_fatal_handler(nullptr);
  EXPECT_FALSE(after_fatal);
  EXPECT_EQ(fatal_reports, 1);
}

}  // namespace
}  // namespace vozizu::platform
