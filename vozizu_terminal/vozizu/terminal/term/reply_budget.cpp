#include "vozizu/terminal/term/reply_budget.h"

#include <variant>

#include "vozizu/base/log.h"
#include "vozizu/base/mutex.h"
#include "vozizu/base/thread_annotations.h"

namespace vozizu::terminal {

struct ReplyBudget::Slots {
  Mutex mutex;
  std::size_t taken VOZIZU_GUARDED_BY(mutex) = 0;
  // Replies are being dropped: reported once until every admitted reply has been answered.
  bool dropping VOZIZU_GUARDED_BY(mutex) = false;

  bool take() {
    MutexLock lock(mutex);
    if (taken < kMaxRepliesInFlight) {
      ++taken;
      return true;
    }
    if (!dropping) {
      dropping = true;
      log::debug(kReplyBudgetLogTarget, "{} replies wait for the UI thread; further replies are dropped", taken);
    }
    return false;
  }

  void give_back() {
    MutexLock lock(mutex);
    if (--taken == 0) {
      dropping = false;
    }
  }
};

namespace {

// The ticket field of a reply event, none for other events.
struct TicketOf {
  ReplyTicket* operator()(events::PtyWrite& e) const { return &e.ticket; }
  ReplyTicket* operator()(events::ColorRequest& e) const { return &e.ticket; }
  ReplyTicket* operator()(events::TextAreaSizeRequest& e) const { return &e.ticket; }
  ReplyTicket* operator()(events::ClipboardLoad& e) const { return &e.ticket; }
  template <typename Other>
  ReplyTicket* operator()(Other&) const {
    return nullptr;
  }
};

}  // namespace

ReplyBudget::ReplyBudget() : slots_(std::make_shared<Slots>()) {}

bool ReplyBudget::admit(TermEvent& event) {
  ReplyTicket* ticket = std::visit(TicketOf{}, event);
  if (ticket == nullptr) {
    return true;
  }
  if (!slots_->take()) {
    return false;
  }
  // The slot itself is the ticket's pointer; its deleter, not the pointer, owns the slots.
  *ticket =
      ReplyTicket(std::shared_ptr<const void>(slots_.get(), [slots = slots_](const void*) { slots->give_back(); }));
  return true;
}

std::size_t ReplyBudget::in_flight() const {
  MutexLock lock(slots_->mutex);
  return slots_->taken;
}

}  // namespace vozizu::terminal
