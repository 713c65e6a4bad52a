// The Linux stand-in of the pseudo terminal: a pty pair and fork(), with the master side shared by the output
// source, the input sink and the console.
//
// The master is non-blocking; the streams' blocking reads and writes try the call first and, when it
// would block, wait in poll() on the master and on an eventfd that `Console::close` signals. So a
// pipe thread waiting for the child ends as soon as the console is closed (a plain read() on the
// master would block until the child writes again), and a streaming child costs one system call per
// chunk. The master is closed when its last user is gone, which hangs up the child's session.
//
// The child reports a failed chdir() or exec() through a close-on-exec pipe, so `Console::spawn`
// fails with the reason instead of leaving a window whose child is already gone.
//
// The child gets its terminal and nothing else: every descriptor of ours is opened close-on-exec
// from the start (so a child that another thread starts meanwhile cannot inherit it either), and the
// child marks every descriptor from 3 up close-on-exec before exec(), for those opened elsewhere
// without the flag.

#include "vozizu/platform/console.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <pwd.h>
#include <stdlib.h>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "linux/child_process.h"
#include "linux/errno_text.h"

namespace vozizu::platform {
namespace {

// The master side and the close signal, shared by the console and its two streams.
struct PtyMaster {
  int fd = -1;
  int closed_event = -1;  // eventfd, readable once the console is closed
  std::atomic<bool> closed{false};

  ~PtyMaster() {
    if (fd >= 0) {
      ::close(fd);
    }
    if (closed_event >= 0) {
      ::close(closed_event);
    }
  }

  // Waits until `events` are ready on the master; false when the console has been closed first.
  bool wait_for(short events) const {
    pollfd fds[2] = {{fd, events, 0}, {closed_event, POLLIN, 0}};
    for (;;) {
      const int n = ::poll(fds, 2, -1);
      if (n < 0 && errno == EINTR) {
        continue;
      }
      if (n < 0 || (fds[1].revents & POLLIN) != 0) {
        return false;
      }
      return true;
    }
  }
};

class MasterSource final : public iopoll::BlockingSource {
 public:
  explicit MasterSource(std::shared_ptr<PtyMaster> master) : master_(std::move(master)) {}

  iopoll::IoResult read(std::span<std::byte> out) override {
    for (;;) {
      if (master_->closed.load(std::memory_order_acquire)) {
        return iopoll::IoResult::end();
      }
      const ssize_t n = ::read(master_->fd, out.data(), out.size());
      if (n > 0) {
        return iopoll::IoResult::moved(static_cast<std::size_t>(n));
      }
      if (n == 0 || errno == EIO) {
        return iopoll::IoResult::end();  // every slave side is closed: the child's output has ended
      }
      if (errno == EAGAIN) {
        if (!master_->wait_for(POLLIN)) {
          return iopoll::IoResult::end();
        }
        continue;
      }
      if (errno == EINTR) {
        return iopoll::IoResult::interrupted();
      }
      return iopoll::IoResult::failed(errno_text(errno));
    }
  }

 private:
  std::shared_ptr<PtyMaster> master_;
};

class MasterSink final : public iopoll::BlockingSink {
 public:
  explicit MasterSink(std::shared_ptr<PtyMaster> master) : master_(std::move(master)) {}

  iopoll::IoResult write(std::span<const std::byte> in) override {
    for (;;) {
      if (master_->closed.load(std::memory_order_acquire)) {
        return iopoll::IoResult::end();
      }
      const ssize_t n = ::write(master_->fd, in.data(), in.size());
      if (n >= 0) {
        return iopoll::IoResult::moved(static_cast<std::size_t>(n));
      }
      if (errno == EIO) {
        return iopoll::IoResult::end();
      }
      if (errno == EAGAIN) {
        if (!master_->wait_for(POLLOUT)) {
          return iopoll::IoResult::end();
        }
        continue;
      }
      if (errno == EINTR) {
        return iopoll::IoResult::interrupted();
      }
      return iopoll::IoResult::failed(errno_text(errno));
    }
  }

 private:
  std::shared_ptr<PtyMaster> master_;
};

std::string user_shell() {
  if (const char* shell = std::getenv("SHELL"); shell != nullptr && *shell != '\0') {
    return shell;
  }
  passwd entry{};
  passwd* found = nullptr;
  std::string buffer(16384, '\0');
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_shell != nullptr && *found->pw_shell != '\0') {
    return found->pw_shell;
  }
  return "/bin/sh";
}

// What the child reports through the error pipe when it cannot start.
struct ChildFailure {
  int stage;  // 0: chdir, 1: exec
  int error;
};

// A pseudo terminal pair, both ends close-on-exec; the size is set on it.
struct PtyPair {
  int master = -1;
  int slave = -1;
};

Result<PtyPair> open_pty(const winsize& size) {
  PtyPair pair;
  pair.master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (pair.master < 0) {
    return make_error(errno_text(errno));
  }
  char name[128];
  if (::grantpt(pair.master) != 0 || ::unlockpt(pair.master) != 0 || ::ptsname_r(pair.master, name, sizeof name) != 0 ||
      (pair.slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC)) < 0 || ::ioctl(pair.master, TIOCSWINSZ, &size) != 0) {
    const int error = errno;
    ::close(pair.master);
    if (pair.slave >= 0) {
      ::close(pair.slave);
    }
    return make_error(errno_text(error));
  }
  return pair;
}

// In the child: every descriptor from 3 up closes at exec(); the error pipe stays usable until then.
void close_other_descriptors_on_exec(int max_fd) {
  if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0) {
    return;
  }
  for (int fd = 3; fd < max_fd; ++fd) {  // kernels before 5.11
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
}

[[noreturn]] void fail_in_child(int report_fd, int stage) {
  const ChildFailure failure{stage, errno};
  [[maybe_unused]] const ssize_t ignored = ::write(report_fd, &failure, sizeof failure);
  ::_exit(127);
}

}  // namespace

struct Console::Impl {
  std::shared_ptr<PtyMaster> master;
  std::shared_ptr<ChildProcess> child;
  bool output_taken = false;
  bool input_taken = false;
  bool closed = false;
};

Console::Console(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Console::~Console() { close(); }

Result<std::unique_ptr<Console>> Console::spawn(const ConsoleLaunch& launch) {
  // Everything the child needs is prepared before fork(): only async-signal-safe calls after it.
  std::vector<std::string> args = launch.argv;
  if (args.empty()) {
    args.push_back(user_shell());
  }
  std::vector<char*> argv;
  for (auto& arg : args) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);
  std::vector<std::string> env_entries;
  std::vector<char*> envp;
  if (launch.environment) {
    for (const auto& [name, value] : *launch.environment) {
      env_entries.push_back(name + "=" + value);
    }
    for (auto& entry : env_entries) {
      envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
  }
  const char* directory = launch.working_directory ? launch.working_directory->c_str() : nullptr;

  auto master = std::make_shared<PtyMaster>();
  master->closed_event = ::eventfd(0, EFD_CLOEXEC);
  if (master->closed_event < 0) {
    return make_error(errno_text(errno));
  }
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    return make_error(errno_text(errno));
  }
  winsize size{};
  size.ws_col = launch.size.columns;
  size.ws_row = launch.size.lines;
  Result<PtyPair> opened = open_pty(size);
  if (!opened.ok()) {
    ::close(report[0]);
    ::close(report[1]);
    return make_error(opened.error().message);
  }
  const PtyPair pty = opened.value();
  const long open_max = ::sysconf(_SC_OPEN_MAX);
  const int max_fd = open_max > 0 && open_max < 65536 ? static_cast<int>(open_max) : 65536;
  const pid_t pid = ::fork();
  if (pid < 0) {
    const int err = errno;
    ::close(report[0]);
    ::close(report[1]);
    ::close(pty.master);
    ::close(pty.slave);
    return make_error(errno_text(err));
  }
  if (pid == 0) {
    // A session of its own with the slave as its controlling terminal and standard streams.
    ::setsid();
    ::ioctl(pty.slave, TIOCSCTTY, 0);
    for (int fd = 0; fd < 3; ++fd) {
      ::dup2(pty.slave, fd);  // the copies are inherited; the originals close at exec()
    }
    close_other_descriptors_on_exec(max_fd);
    // The parent may have blocked or ignored signals on its threads; the shell starts clean.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int sig : {SIGCHLD, SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGALRM, SIGPIPE}) {
      signal(sig, SIG_DFL);
    }
    if (directory != nullptr && ::chdir(directory) != 0) {
      fail_in_child(report[1], 0);
    }
    if (launch.environment) {
      ::execvpe(argv[0], argv.data(), envp.data());
    } else {
      ::execvp(argv[0], argv.data());
    }
    fail_in_child(report[1], 1);
  }
  ::close(report[1]);
  ::close(pty.slave);
  master->fd = pty.master;
  ::fcntl(pty.master, F_SETFL, ::fcntl(pty.master, F_GETFL) | O_NONBLOCK);

  ChildFailure failure{};
  ssize_t got;
  do {
    got = ::read(report[0], &failure, sizeof failure);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);
  if (got == static_cast<ssize_t>(sizeof failure)) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    const char* what = failure.stage == 0 ? "cannot change to the working directory: " : "cannot start the program: ";
    return make_error(what + errno_text(failure.error));
  }

  auto impl = std::make_unique<Impl>();
  impl->master = std::move(master);
  impl->child = std::make_shared<ChildProcess>(pid);
  return std::make_unique<Console>(std::move(impl));
}

std::unique_ptr<iopoll::BlockingSource> Console::take_output() {
  if (impl_->output_taken || !impl_->master) {
    return nullptr;
  }
  impl_->output_taken = true;
  return std::make_unique<MasterSource>(impl_->master);
}

std::unique_ptr<iopoll::BlockingSink> Console::take_input() {
  if (impl_->input_taken || !impl_->master) {
    return nullptr;
  }
  impl_->input_taken = true;
  return std::make_unique<MasterSink>(impl_->master);
}

const std::shared_ptr<ChildProcess>& Console::child() const { return impl_->child; }

ConsoleBackend Console::backend() const { return ConsoleBackend::PosixPty; }

Result<void> Console::resize(ConsoleSize size) {
  if (!impl_->master) {
    return make_error("the console is closed");
  }
  winsize ws{};
  ws.ws_col = size.columns;
  ws.ws_row = size.lines;
  if (::ioctl(impl_->master->fd, TIOCSWINSZ, &ws) != 0) {
    return make_error(errno_text(errno));
  }
  return {};
}

// The master reports the end (EIO) by itself once every slave side is closed and its bytes were read.
void Console::finish_output() {}

void Console::close() {
  if (!impl_ || impl_->closed) {
    return;
  }
  impl_->closed = true;
  impl_->master->closed.store(true, std::memory_order_release);
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t ignored = ::write(impl_->master->closed_event, &one, sizeof one);
  impl_->master.reset();  // the streams keep it until their threads end
}

}  // namespace vozizu::platform
