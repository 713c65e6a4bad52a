#pragma once
// The bytes of clipboard answers that one batch of a window's events makes.
//
// Every load of the child's (OSC 52) is answered with the whole clipboard in Base64, made on the UI
// thread, and the reply budget lets thousands of loads reach one batch: a child that floods loads of
// a large clipboard would have the UI thread make gigabytes of answers in one go. So once a batch has
// made `kMaxClipboardAnswerBytesPerBatch` bytes of answers, its further loads get none, with one
// DEBUG record per flood (a flood ends with a batch that drops no load). The answer that passes the
// bound is still made, so a clipboard of any size is answered once per batch. The loads that are
// answered are answered in order, each with the clipboard as the stream left it.

#include <cstddef>
#include <string_view>

namespace vozizu::window {

inline constexpr std::string_view kClipboardAnswerLogTarget = "vozizu::clipboard";
// Room for several answers of a large clipboard (the largest text an OSC 52 store can carry is 3 MiB).
inline constexpr std::size_t kMaxClipboardAnswerBytesPerBatch = std::size_t{4} << 20;

class ClipboardAnswerBudget {
 public:
  // Whether the batch may make another answer (a refusal is logged once per flood).
  bool allows_answer();
  // The batch made an answer of `bytes`.
  void spend(std::size_t bytes) { spent_ += bytes; }
  // The batch has ended: the next one has the whole budget.
  void end_batch();

 private:
  std::size_t spent_ = 0;
  bool refused_in_batch_ = false;
  bool reported_ = false;
};

}  // namespace vozizu::window
