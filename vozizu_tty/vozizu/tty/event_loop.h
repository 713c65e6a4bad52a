#pragma once
// The PTY thread of one window ("PTY reader"): parses the child's output into the terminal, writes
// the UI thread's input to the child, resizes the console and reports the child's exit.
//
// One poller wakes the thread for three things: the console pipes (one key, `kPipeEventKey`, for
// reading and writing), the exit monitor (`kChildEventKey`), and messages from the UI thread (each
// message is followed by a coalescing wake-up, which ends a wait without an event).
//
// A cycle:
//   1. wait, with the time left until the synchronized update's deadline as the timeout (none
//      while no update is pending);
//   2. a wait that returned neither an event nor a waiting message ends the synchronized update
//      (deadline reached, or a wake-up whose message was already handled) and posts Wakeup;
//   3. handle every waiting message: writes are queued, resizes applied at once, a shutdown ends
//      the loop (the events of this cycle are not handled then); then write what is queued, as
//      much as the console input takes, before any read pass;
//   4. handle the events in order: the child's exit reports it and ends the loop (with
//      `drain_on_exit`, after reading the child's output to its end, see `drain_output`); a pipe event
//      runs a read pass when it reports readable and writes queued input when it reports writable;
//   5. register the pipes again when writing became needed or no longer is.
//
// A read pass holds the terminal's turn lock for its whole length and the data lock from the first
// time it gets it; while the UI thread holds the terminal it keeps reading into its 1 MiB buffer
// instead of waiting, and waits only once the buffer is full. It ends once 65,535 bytes have been
// parsed, once it has held the terminal for `max_hold`, or (after its current read) once the UI
// thread waits for the terminal, so the UI thread gets the terminal between passes even under
// continuous output, and soon; the console-output reader reports readable again while bytes remain
// (level mode), so bulk output keeps flowing. A pass also ends when a message waits (after its current
// read, or at once while it is still buffering for the terminal), so that typing is never held up
// by output: the input is written before the next pass. A pass stopped by its hold time, or while
// buffering, leaves the rest of its bytes at the front of the buffer (`PtyLoopState::unparsed`), and
// the loop runs the next pass without waiting. A pass posts Wakeup when it parsed more bytes than the synchronized update now
// holds back.
//
// Once the console input has ended (the child closed it), input is dropped instead of queued, with
// one DEBUG record: nothing would ever take it.
//
// A reply (the terminal's answer to the child) is dropped when, with it, the replies waiting for the
// child would weigh more than `kMaxWaitingReplyBytes`, with one DEBUG record until no reply waits any
// more. Only replies weigh: the user's input ahead of a reply (a paste, typed keys) never does, and the
// bound holds a whole batch of clipboard answers, so a child that takes its input gets its answers
// whatever waits ahead of them. A reply weighs its bytes not yet written, but at most `kMaxReplyWeight`,
// which is more than half the bound: an answer of any size (the system clipboard's contents, which any
// program can make as large as it likes) still leaves room for the reports asked behind it, and no two
// such answers wait at once. What the bound stops is a child that asks faster than it reads, or never
// reads: its replies would otherwise pile up without end. The user's own input is always queued.
//
// The loop never ends because the output has ended: it learns the exit from the exit monitor. With
// `drain_on_exit` it then asks the console to finish its output (`Pty::finish_output`) and reads
// until the end of the output, which the platform reports as an event (the pty master's hang-up on
// the Linux stand-in, the broken output pipe once the pseudoconsole is closed on Windows). No quiet
// time decides that the output is over: a loaded machine can delay the last bytes arbitrarily, and
// output that takes long to parse keeps the drain busy for as long as it takes.
// Nothing is allocated per cycle or per read: the read buffer, the event list and the synchronized
// update's buffer are made once when the thread starts.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "vozizu/iopoll/channel.h"
#include "vozizu/iopoll/poller.h"
#include "vozizu/terminal/escape/processor.h"
#include "vozizu/terminal/sync/fair_lock.h"
#include "vozizu/terminal/term/event.h"
#include "vozizu/terminal/term/term.h"
#include "vozizu/tty/notifier.h"
#include "vozizu/tty/pty.h"
#include "vozizu/tty/pty_message.h"

namespace vozizu::tty {

// The terminal core's parts the PTY thread drives.
using terminal::EscapeProcessor;
using terminal::EventListener;
using terminal::FairLock;
using terminal::Term;
namespace escape = terminal::escape;
namespace events = terminal::events;

inline constexpr std::string_view kEventLoopLogTarget = "vozizu_terminal::event_loop";

inline constexpr std::uint64_t kChildEventKey = 1;
inline constexpr std::uint64_t kPipeEventKey = 2;

// Size of the read buffer: also the most a pass buffers while the UI thread holds the terminal.
inline constexpr std::size_t kReadBufferSize = std::size_t{1} << 20;
// A read pass ends once it has parsed this many bytes ...
inline constexpr std::size_t kMaxParsedPerPass = 65'535;
// ... or once it has held the terminal this long (give or take one control sequence): a few
// sequences can keep the terminal busy for seconds, and the UI thread must get its turn.
inline constexpr std::chrono::milliseconds kMaxHoldPerPass{4};
inline constexpr std::size_t kMaxEventsPerWait = 1024;

inline constexpr std::string_view kRecordingPath = "./vozizu.recording";

// A reply to the peer (`PtyMessage::Write` with `reply`) is dropped when, with it, the replies waiting for
// the child would weigh more than this (`PtyLoopState::waiting_reply_weight`). Room for a whole batch
// of the UI thread's clipboard answers (4 MiB, and the answer that passes that bound: at most 4 MiB for
// the largest text a child can store) with the replies behind it and what is left of an earlier batch,
// so that a child that reads is not refused an answer it waits for; no more, because a key typed behind
// the replies waits until the child has read them.
inline constexpr std::size_t kMaxWaitingReplyBytes = std::size_t{12} << 20;
// The most of its bytes that one waiting reply weighs, however large it is. More than half the bound, so
// that two answers this large never wait at once; the rest of the bound is room for the replies behind one.
inline constexpr std::size_t kMaxReplyWeight = std::size_t{8} << 20;
static_assert(2 * kMaxReplyWeight > kMaxWaitingReplyBytes);

// After the child's exit, with `drain_on_exit`, the output is read to its end. Only a console whose
// output neither ends nor brings a byte for this long is given up on (a process the child left behind
// may keep the terminal open without writing): long enough that no load ever reaches it. Under Wine
// on a machine with fifty runnable threads per eight cores, the console host took more than 10 s
// to end its output after the close.
inline constexpr std::chrono::milliseconds kDrainStallLimit{60'000};

using SharedTerm = std::shared_ptr<FairLock<Term>>;

struct PtyLoopOptions {
  // After the child's exit, parse all of its output before reporting the exit: until the output
  // ends, a shutdown arrives, or no byte has come for `drain_stall_limit` (on the clock `now`).
  bool drain_on_exit = false;
  std::chrono::milliseconds drain_stall_limit = kDrainStallLimit;
  // Record every byte read, in the order parsed, into `recording_path`.
  bool ref_test = false;
  std::filesystem::path recording_path{kRecordingPath};
  // How long one read pass may hold the terminal.
  std::chrono::nanoseconds max_hold = kMaxHoldPerPass;
  // The monotonic clock of the synchronized update's deadline, of the passes' hold and of the drain's
  // stall limit; tests inject their own.
  escape::SyncUpdate::Now now = &escape::SyncUpdate::Clock::now;
};

// The loop's working state on the PTY thread; returned when the loop ends.
struct PtyLoopState {
  // A chunk of input for the child: the user's, or a reply.
  struct QueuedWrite {
    PtyBytes bytes;
    bool reply = false;
  };
  // A chunk being written and how many of its bytes the console input has taken.
  struct CurrentWrite {
    QueuedWrite chunk;
    std::size_t written = 0;
  };

  explicit PtyLoopState(escape::SyncUpdate::Now now) : processor(std::move(now)) {}

  EscapeProcessor processor;
  std::deque<QueuedWrite> write_queue;
  std::optional<CurrentWrite> current_write;
  // Bytes at the front of the read buffer that a pass read but did not parse, because it reached its
  // hold time first; the next pass parses them before reading more.
  std::size_t unparsed = 0;
  // The console input has ended: later input is dropped (and was reported once).
  bool input_ended = false;
  // The replies in `write_queue` and `current_write`, and the bytes they weigh (`reply_bytes_weight`).
  std::size_t waiting_replies = 0;
  std::size_t waiting_reply_bytes = 0;
  // Replies are being dropped (reported once until no reply waits).
  bool dropping_replies = false;

  // What the waiting replies weigh against the bound: their bytes' weight and their places in the queue
  // (a flood of short replies holds more in places than in bytes).
  std::size_t waiting_reply_weight() const { return waiting_reply_bytes + waiting_replies * sizeof(QueuedWrite); }
};

// What the bytes of a reply with `unwritten` bytes still to write weigh against the bound.
constexpr std::size_t reply_bytes_weight(std::size_t unwritten) {
  return unwritten < kMaxReplyWeight ? unwritten : kMaxReplyWeight;
}

class PtyEventLoop {
 public:
  PtyEventLoop(SharedTerm terminal, std::shared_ptr<EventListener> event_proxy, std::unique_ptr<Pty> pty,
               PtyLoopOptions options);
  PtyEventLoop(const PtyEventLoop&) = delete;
  PtyEventLoop& operator=(const PtyEventLoop&) = delete;

  // The UI thread's sending end; messages sent before the loop runs wait for it.
  PtyNotifier notifier() const { return PtyNotifier(sender_, poller_); }

  // Starts the thread "PTY reader" running the loop. Nobody joins it: when the loop ends, the
  // thread drops the loop, which closes the console.
  static void spawn(std::unique_ptr<PtyEventLoop> loop);

  // The thread's body: runs until a shutdown message, the child's exit, or a failure of the wait.
  PtyLoopState run();

  // The poller the loop waits on (tests wake it without a message).
  const std::shared_ptr<iopoll::Poller>& poller() const { return poller_; }

 private:
  PtyEventLoop(SharedTerm terminal, std::shared_ptr<EventListener> event_proxy, std::unique_ptr<Pty> pty,
               PtyLoopOptions options, std::pair<iopoll::Sender<PtyMessage>, iopoll::Receiver<PtyMessage>> channel);

  // One read pass into `buffer` (see the top of this file); the number of bytes parsed.
  std::size_t read_and_parse(PtyLoopState& state, std::span<std::byte> buffer, std::FILE* recording);
  // The rest of a pass once the data lock is held: parses the first `unparsed` bytes of `buffer`,
  // then reads and parses until nothing is there or the mark is reached; the number parsed.
  std::size_t parse_locked(PtyLoopState& state, Term& term, std::span<std::byte> buffer, std::size_t unparsed,
                           std::FILE* recording);
  // The message taken early by `message_waiting`, else the next one of the channel, else none.
  std::optional<PtyMessage> next_message();
  // Handles every waiting message; false once a shutdown was received.
  bool drain_messages(PtyLoopState& state);
  // Writes queued chunks until the console input takes no more or nothing is left.
  void write_queued(PtyLoopState& state);
  // False once the console input has ended (logged the first time).
  bool input_still_open(PtyLoopState& state);
  // False when a reply of `size` bytes does not fit beside the waiting replies (logged once per flood).
  bool room_for_reply(PtyLoopState& state, std::size_t size);
  // A chunk has been written whole: one reply fewer waits when it was one.
  void reply_written(PtyLoopState& state, bool reply);
  // Whether a message is waiting; one taken out to see is kept for `drain_messages`.
  bool message_waiting();
  // Reports the child's exit; `exit_code` is none when it could not be read.
  void report_exit(PtyLoopState& state, std::optional<std::uint32_t> exit_code, std::span<std::byte> buffer,
                   std::FILE* recording);
  // After the child's exit: asks the console to finish its output, then runs read passes until the
  // output has ended and every byte is parsed, a shutdown arrives, or the output stalls for
  // `drain_stall_limit`.
  void drain_output(PtyLoopState& state, std::span<std::byte> buffer, std::FILE* recording);
  // While draining: takes every waiting message; true once a shutdown was among them. Input and
  // resizes are dropped: the child has gone.
  bool shutdown_during_drain();
  void register_pipes(bool writable);
  // Handles the events of one wait in order; false once the child's exit was reported.
  bool handle_events(PtyLoopState& state, std::span<const iopoll::Event> events, std::span<std::byte> buffer,
                     std::FILE* recording);

  PtyLoopOptions options_;
  SharedTerm terminal_;
  std::shared_ptr<iopoll::Poller> poller_;
  std::shared_ptr<EventListener> event_proxy_;
  iopoll::Sender<PtyMessage> sender_;
  iopoll::Receiver<PtyMessage> receiver_;
  std::optional<PtyMessage> early_message_;
  // Declared last, so destroyed first: the console is closed before the loop lets go of the
  // terminal, so a released terminal means a closed console.
  std::unique_ptr<Pty> pty_;
};

}  // namespace vozizu::tty
