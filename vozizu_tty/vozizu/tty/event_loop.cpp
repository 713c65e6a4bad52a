#include "vozizu/tty/event_loop.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "vozizu/base/fatal.h"
#include "vozizu/base/log.h"
#include "vozizu/platform/file_system.h"
#include "vozizu/platform/named_thread.h"

namespace vozizu::tty {
namespace {

// Pipe readiness wanted by the loop: readable always, writable while there is something to write.
iopoll::Event pipe_event(bool writable) { return {kPipeEventKey, {true, writable}}; }
constexpr iopoll::Event kChildEvent{kChildEventKey, {true, false}};

std::string errno_text(int error) { return std::generic_category().message(error); }

struct CloseFile {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using Recording = std::unique_ptr<std::FILE, CloseFile>;

// Opens the ref-test recording; the thread cannot go on without it.
std::FILE* create_recording(const std::filesystem::path& path) {
  std::FILE* file = platform::create_file_for_writing(path);
  if (file == nullptr) {
    fatal(fmt::format("create vozizu recording: {}", errno_text(errno)));
  }
  return file;
}

void record(std::FILE* recording, std::span<const std::byte> bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), recording) != bytes.size() || std::fflush(recording) != 0) {
    fatal(fmt::format("write vozizu recording: {}", errno_text(errno)));
  }
}

// The wait's timeout: the time left until the deadline, rounded up so that the wait does not end
// just before it; zero once it has passed.
std::optional<std::chrono::milliseconds> timeout_until(std::optional<EscapeProcessor::TimePoint> deadline,
                                                       const escape::SyncUpdate::Now& now) {
  if (!deadline) {
    return std::nullopt;
  }
  const auto left = *deadline - now();
  if (left <= EscapeProcessor::TimePoint::duration::zero()) {
    return std::chrono::milliseconds::zero();
  }
  return std::chrono::ceil<std::chrono::milliseconds>(left);
}

}  // namespace

PtyEventLoop::PtyEventLoop(SharedTerm terminal, std::shared_ptr<EventListener> event_proxy, std::unique_ptr<Pty> pty,
                           PtyLoopOptions options)
    : PtyEventLoop(std::move(terminal), std::move(event_proxy), std::move(pty), std::move(options),
                   iopoll::make_channel<PtyMessage>()) {}

PtyEventLoop::PtyEventLoop(SharedTerm terminal, std::shared_ptr<EventListener> event_proxy, std::unique_ptr<Pty> pty,
                           PtyLoopOptions options,
                           std::pair<iopoll::Sender<PtyMessage>, iopoll::Receiver<PtyMessage>> channel)
    : options_(std::move(options)),
      terminal_(std::move(terminal)),
      poller_(std::make_shared<iopoll::Poller>()),
      event_proxy_(std::move(event_proxy)),
      sender_(std::move(channel.first)),
      receiver_(std::move(channel.second)),
      pty_(std::move(pty)) {}

void PtyEventLoop::spawn(std::unique_ptr<PtyEventLoop> loop) {
  platform::start_named_thread("PTY reader", [loop = std::move(loop)]() mutable {
    PtyLoopState state = loop->run();
    // The state, then the loop (closing the console) go away with this thread.
  }).detach();
}

PtyLoopState PtyEventLoop::run() {
  PtyLoopState state(options_.now);
  std::vector<std::byte> buffer(kReadBufferSize);

  pty_->writer().register_with(poller_, pipe_event(false), iopoll::PollMode::Level);
  pty_->reader().register_with(poller_, pipe_event(false), iopoll::PollMode::Level);
  pty_->exit_monitor().register_with(poller_, kChildEvent);
  bool writable_interest = false;

  std::vector<iopoll::Event> events;
  events.reserve(kMaxEventsPerWait);

  const Recording recording(options_.ref_test ? create_recording(options_.recording_path) : nullptr);

  for (;;) {
    // Bytes left by a pass that reached its hold time: look for news without waiting, then parse on.
    const bool backlog = state.unparsed > 0;
    const auto timeout =
        backlog ? std::chrono::milliseconds::zero() : timeout_until(state.processor.sync_deadline(), options_.now);
    if (poller_->wait(events, timeout, kMaxEventsPerWait) == iopoll::WaitStatus::Interrupted) {
      continue;
    }

    if (backlog && events.empty() && !message_waiting()) {
      read_and_parse(state, buffer, recording.get());
      continue;
    }
    if (events.empty() && !message_waiting()) {
      // The synchronized update is over: its deadline has passed, or the wake-up that ended the
      // wait belonged to a message that was already handled.
      {
        auto term = terminal_->lock();
        state.processor.end_sync_update(*term);
      }
      event_proxy_->send_event(events::Wakeup{});
      continue;
    }

    if (!drain_messages(state)) {
      break;
    }
    // Input goes out before the next read pass: under a flood of output the passes follow each
    // other back to back, and a key must not wait for one of them.
    write_queued(state);
    if (!handle_events(state, events, buffer, recording.get())) {
      break;
    }

    const bool needs_write = state.current_write.has_value() || !state.write_queue.empty();
    if (needs_write != writable_interest) {
      register_pipes(needs_write);
      writable_interest = needs_write;
    }
  }

  pty_->writer().deregister();
  pty_->reader().deregister();
  pty_->exit_monitor().deregister();
  return state;  // the recording is closed on the way out
}

bool PtyEventLoop::handle_events(PtyLoopState& state, std::span<const iopoll::Event> events,
                                 std::span<std::byte> buffer, std::FILE* recording) {
  for (const iopoll::Event& event : events) {
    if (event.key == kChildEventKey) {
      iopoll::Received<ChildExitEvent> received = pty_->exit_monitor().try_recv();
      if (received.status == iopoll::RecvStatus::Empty) {
        continue;
      }
      // A channel whose sending side is gone without an event counts as an exit without a code.
      report_exit(state, received.status == iopoll::RecvStatus::Value ? received.value->exit_code : std::nullopt,
                  buffer, recording);
      return false;
    }
    if (event.key == kPipeEventKey) {
      // Reads of the in-process pipe only report bytes, nothing now, or the end: a pass cannot fail.
      if (event.interest.readable) {
        read_and_parse(state, buffer, recording);
      }
      if (event.interest.writable) {
        write_queued(state);
      }
    }
  }
  return true;
}

std::size_t PtyEventLoop::read_and_parse(PtyLoopState& state, std::span<std::byte> buffer, std::FILE* recording) {
  const auto turn = terminal_->take_turn();
  // Read until there is something to parse and the terminal is ours. While the UI thread holds the
  // terminal, keep buffering output instead of waiting for it; only a full buffer waits.
  std::size_t unparsed = std::exchange(state.unparsed, 0);
  for (;;) {
    const std::size_t got = pty_->reader().read(buffer.subspan(unparsed));
    if (got == 0 && unparsed == 0) {
      return 0;  // nothing to parse: no data lock and no Wakeup
    }
    unparsed += got;
    if (auto term = terminal_->try_lock_data(turn)) {
      return parse_locked(state, **term, buffer, unparsed, recording);
    }
    if (message_waiting()) {
      // Input must not wait until the UI thread lets go of the terminal: the bytes read so far wait
      // for the next pass, the loop writes the input first.
      state.unparsed = unparsed;
      return 0;
    }
    if (unparsed == buffer.size()) {
      auto term = terminal_->lock_data(turn);
      return parse_locked(state, *term, buffer, unparsed, recording);
    }
    if (got == 0) {
      std::this_thread::yield();
    }
  }
  // The data lock is released by the guards above, then the turn lock by `turn`.
}

std::size_t PtyEventLoop::parse_locked(PtyLoopState& state, Term& term, std::span<std::byte> buffer,
                                       std::size_t unparsed, std::FILE* recording) {
  const EscapeProcessor::TimePoint stop_at = options_.now() + options_.max_hold;
  std::size_t parsed = 0;
  while (unparsed > 0) {
    const auto bytes = buffer.first(unparsed);
    const std::size_t taken = state.processor.advance(
        term, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), stop_at);
    if (recording != nullptr) {
      record(recording, bytes.first(taken));
    }
    parsed += taken;
    if (taken < unparsed) {
      // Out of time: the rest waits at the front of the buffer for the next pass.
      std::memmove(buffer.data(), buffer.data() + taken, unparsed - taken);
      state.unparsed = unparsed - taken;
      break;
    }
    // Never start another read once the mark or the hold time is reached, or once the UI thread
    // waits for the terminal, so the UI thread gets its turn; nor while a message waits, so input
    // goes out between two reads.
    if (parsed >= kMaxParsedPerPass || options_.now() >= stop_at || terminal_->locker_waiting() || message_waiting()) {
      break;
    }
    unparsed = pty_->reader().read(buffer);
  }

  // Posted with both locks held. Nothing for a pass whose bytes all went into a pending update.
  if (state.processor.sync_buffered_len() < parsed) {
    event_proxy_->send_event(events::Wakeup{});
  }
  return parsed;
}

bool PtyEventLoop::message_waiting() {
  if (early_message_) {
    return true;
  }
  iopoll::Received<PtyMessage> received = receiver_.try_recv();
  if (received.status != iopoll::RecvStatus::Value) {
    return false;
  }
  early_message_ = std::move(received.value);
  return true;
}

std::optional<PtyMessage> PtyEventLoop::next_message() {
  if (early_message_) {
    return std::exchange(early_message_, std::nullopt);
  }
  iopoll::Received<PtyMessage> received = receiver_.try_recv();
  if (received.status != iopoll::RecvStatus::Value) {
    return std::nullopt;
  }
  return std::move(received.value);
}

bool PtyEventLoop::drain_messages(PtyLoopState& state) {
  for (;;) {
    std::optional<PtyMessage> message = next_message();
    if (!message) {
      return true;
    }
    if (auto* write = std::get_if<PtyMessage::Write>(&message->value)) {
      if (!input_still_open(state) || (write->reply && !room_for_reply(state, write->bytes.view().size()))) {
        continue;
      }
      if (write->reply) {
        ++state.waiting_replies;
        state.waiting_reply_bytes += reply_bytes_weight(write->bytes.view().size());
      }
      state.write_queue.push_back({std::move(write->bytes), write->reply});
    } else if (const auto* resize = std::get_if<PtyMessage::Resize>(&message->value)) {
      pty_->resize(resize->size);
    } else {
      return false;  // a shutdown; messages behind it stay unread
    }
  }
}

void PtyEventLoop::write_queued(PtyLoopState& state) {
  for (;;) {
    if (!state.current_write) {
      if (state.write_queue.empty()) {
        return;
      }
      state.current_write.emplace(PtyLoopState::CurrentWrite{std::move(state.write_queue.front()), 0});
      state.write_queue.pop_front();
    }
    const bool reply = state.current_write->chunk.reply;
    const std::string_view rest = state.current_write->chunk.bytes.view().substr(state.current_write->written);
    if (rest.empty()) {
      state.current_write.reset();  // an empty chunk would otherwise block the queue forever
      reply_written(state, reply);
      continue;
    }
    const std::size_t taken = pty_->writer().write(std::as_bytes(std::span(rest.data(), rest.size())));
    if (taken == 0) {
      // Full (the writer reports room later), or the console input has ended: then nothing queued
      // will ever be taken.
      if (!input_still_open(state)) {
        state.current_write.reset();
        state.write_queue.clear();
        state.waiting_replies = 0;
        state.waiting_reply_bytes = 0;
      }
      return;
    }
    state.current_write->written += taken;
    if (reply) {
      state.waiting_reply_bytes -= reply_bytes_weight(rest.size()) - reply_bytes_weight(rest.size() - taken);
    }
    if (taken == rest.size()) {
      state.current_write.reset();
      reply_written(state, reply);
    }
  }
}

bool PtyEventLoop::input_still_open(PtyLoopState& state) {
  if (state.input_ended) {
    return false;
  }
  if (!pty_->writer().input_ended()) {
    return true;
  }
  state.input_ended = true;
  log::debug(kEventLoopLogTarget, "The console input has ended; further input is dropped");
  return false;
}

bool PtyEventLoop::room_for_reply(PtyLoopState& state, std::size_t size) {
  const std::size_t weight = state.waiting_reply_weight();
  if (weight + reply_bytes_weight(size) + sizeof(PtyLoopState::QueuedWrite) <= kMaxWaitingReplyBytes) {
    return true;
  }
  if (!state.dropping_replies) {
    state.dropping_replies = true;
    const bool one = state.waiting_replies == 1;
    log::debug(kEventLoopLogTarget,
               "{} {} waiting for the child {} {} of the {} bytes that waiting replies may weigh; a reply of {} "
               "bytes and further replies that do not fit are dropped",
               state.waiting_replies, one ? "reply" : "replies", one ? "weighs" : "weigh", weight,
               kMaxWaitingReplyBytes, size);
  }
  return false;
}

void PtyEventLoop::reply_written(PtyLoopState& state, bool reply) {
  if (reply && --state.waiting_replies == 0) {
    state.dropping_replies = false;  // the flood is over
  }
}

void PtyEventLoop::report_exit(PtyLoopState& state, std::optional<std::uint32_t> exit_code, std::span<std::byte> buffer,
                               std::FILE* recording) {
  if (exit_code) {
    event_proxy_->send_event(events::ChildExit{*exit_code});
  }
  if (options_.drain_on_exit) {
    drain_output(state, buffer, recording);
  }
  {
    auto term = terminal_->lock();
    term->exit();  // posts Exit
  }
  event_proxy_->send_event(events::Wakeup{});
}

// The exit watch and the reader thread race: the exit can be reported while the child's last output
// is still on its way into the pipe, so one pass over what the pipe holds now could miss it. So the
// drain reads until the reader has seen the end of the console's output and every byte is parsed;
// the console is asked first to end its output once it has written the last of it.
//
// The drain gives up only when nothing arrives for `drain_stall_limit` while the output stays open
// (a process the child left behind may hold the terminal without writing). The limit counts from the
// last pass that parsed something and is checked only after a pass that found nothing, so output that
// is slow to parse, or waits while the thread is held up, is never cut off. A shutdown
// (the window was closed) ends the drain too; other messages are dropped.
//
// Between passes the thread waits on the poller, which the reader's registration wakes when bytes
// arrive or the output ends (and again while bytes remain after a pass stopped at its mark), and
// which every message wakes.
void PtyEventLoop::drain_output(PtyLoopState& state, std::span<std::byte> buffer, std::FILE* recording) {
  pty_->finish_output();
  EscapeProcessor::TimePoint stalled_at = options_.now() + options_.drain_stall_limit;
  std::vector<iopoll::Event> events;  // once per loop, at its end
  for (;;) {
    const bool progress = read_and_parse(state, buffer, recording) > 0;
    if (progress) {
      stalled_at = options_.now() + options_.drain_stall_limit;
    }
    if (pty_->reader().at_end() && state.unparsed == 0) {
      return;
    }
    if (shutdown_during_drain()) {
      return;
    }
    if (progress || state.unparsed > 0) {
      // Parse on at once: the stall is judged only after a pass that found the pipe empty, so a
      // thread held up between two passes never mistakes bytes already waiting for a stall.
      continue;
    }
    const auto left = stalled_at - options_.now();
    if (left <= EscapeProcessor::TimePoint::duration::zero()) {
      log::debug(kEventLoopLogTarget, "The console output did not end after the child's exit; reading it stops");
      return;
    }
    // An interrupted wait only means another look.
    poller_->wait(events, std::chrono::ceil<std::chrono::milliseconds>(left), kMaxEventsPerWait);
  }
}

bool PtyEventLoop::shutdown_during_drain() {
  for (;;) {
    const std::optional<PtyMessage> message = next_message();
    if (!message) {
      return false;
    }
    if (std::holds_alternative<PtyMessage::Shutdown>(message->value)) {
      return true;
    }
  }
}

void PtyEventLoop::register_pipes(bool writable) {
  pty_->writer().register_with(poller_, pipe_event(writable), iopoll::PollMode::Level);
  pty_->reader().register_with(poller_, pipe_event(writable), iopoll::PollMode::Level);
  pty_->exit_monitor().register_with(poller_, kChildEvent);
}

}  // namespace vozizu::tty
