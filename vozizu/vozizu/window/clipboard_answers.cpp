/*
 * Counts the answer bytes a batch has made: allows_answer refuses once the sum reaches the bound,
 * logging once per flood, and end_batch resets the count for the next batch.
 */
#include "vozizu/window/clipboard_answers.h"

#include "vozizu/base/log.h"

namespace vozizu::window {

bool ClipboardAnswerBudget::allows_answer() {
  if (spent_ < kMaxClipboardAnswerBytesPerBatch) return true;
  refused_in_batch_ = true;
  if (!reported_) {
    reported_ = true;
    log::debug(kClipboardAnswerLogTarget,
               "Clipboard answers of {} bytes made in one batch; further clipboard loads are dropped", spent_);
  }
  return false;
}

void ClipboardAnswerBudget::end_batch() {
  if (!refused_in_batch_) reported_ = false;
  spent_ = 0;
  refused_in_batch_ = false;
}

}  // namespace vozizu::window
