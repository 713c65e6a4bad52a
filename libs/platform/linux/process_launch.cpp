/*
 * Starts programs detached from this process, and reads this process's own executable path and
 * arguments from /proc. spawn_detached forks twice. The intermediate child starts a new session
 * and exits at once, so init adopts the grandchild that runs the program, and the parent reaps
 * only the intermediate child. A close-on-exec pipe carries an errno back when the second fork or
 * the exec fails, and stays empty when exec succeeds. spawn_detached_with_text and open_url each
 * add one argument and call spawn_detached.
 */
#include "vozizu/platform/process_launch.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>

#include "linux/errno_text.h"

namespace vozizu::platform {

namespace {

// The exec failure of the grandchild, reported back through a close-on-exec pipe: the pipe closes
// without data when the program started.
void run_grandchild(const char* program, char* const* argv, int report) {
  // The program's standard streams go to /dev/null; if opening it fails, the inherited streams
  // stay.
  const int null_device = open("/dev/null", O_RDWR);
  if (null_device >= 0) {
    dup2(null_device, STDIN_FILENO);
    dup2(null_device, STDOUT_FILENO);
    dup2(null_device, STDERR_FILENO);
    // The descriptor is closed only when it is not one of the three it was just copied onto.
    if (null_device > STDERR_FILENO) {
      close(null_device);
    }
  }
  execvp(program, argv);
  // Reached only when exec failed; errno is saved before write can change it.
  const int err = errno;
  [[maybe_unused]] const ssize_t written = write(report, &err, sizeof(err));
  _exit(127);
}

}  // namespace

Result<void> spawn_detached(std::string_view program, std::span<const std::string> args) {
  // Everything the children need is prepared before forking: only async-signal-safe calls follow.
  const std::string program_text(program);
  // argv[0] is the program name, followed by args; argv points into storage and ends with the null
  // that execvp needs.
  std::vector<std::string> storage;
  storage.reserve(args.size() + 1);
  storage.push_back(program_text);
  storage.insert(storage.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& argument : storage) {
    argv.push_back(argument.data());
  }
  argv.push_back(nullptr);

  int report[2];
  // O_CLOEXEC makes a successful exec close the write end, so the parent's read then sees end of
  // file.
  if (pipe2(report, O_CLOEXEC) != 0) {
    return make_error(errno_text(errno));
  }
  const pid_t child = fork();
  if (child < 0) {
    const int err = errno;
    close(report[0]);
    close(report[1]);
    return make_error(errno_text(err));
  }
  if (child == 0) {
    // The intermediate child: a new session, then the grandchild runs the program and is adopted
    // by init when this one exits at once.
    close(report[0]);
    setsid();
    const pid_t grandchild = fork();
    if (grandchild == 0) {
      run_grandchild(program_text.c_str(), argv.data(), report[1]);
    }
    if (grandchild < 0) {
      const int err = errno;
      [[maybe_unused]] const ssize_t written = write(report[1], &err, sizeof(err));
    }
    // _exit lets the parent's waitpid return at once without running exit handlers copied by fork.
    _exit(0);
  }
  // The parent drops its write end, so the read below ends once the grandchild execs or exits.
  close(report[1]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
  int err = 0;
  ssize_t got = 0;
  // A full errno means failure; zero bytes mean the program started.
  do {
    got = read(report[0], &err, sizeof(err));
  } while (got < 0 && errno == EINTR);
  close(report[0]);
  if (got == static_cast<ssize_t>(sizeof(err))) {
    return make_error(errno_text(err));
  }
  return {};
}

Result<void, LaunchError> spawn_detached_with_text(std::string_view program, std::span<const std::string> args,
                                                   std::string_view text) {
  std::vector<std::string> all(args.begin(), args.end());
  all.emplace_back(text);
  if (Result<void> launched = spawn_detached(program, all); !launched) {
    return LaunchError{false, launched.error().message};
  }
  return {};
}

Result<void> open_url(std::string_view url) {
  const std::string argument(url);
  return spawn_detached("xdg-open", std::span<const std::string>(&argument, 1));
}

std::string own_executable() {
  // readlink adds no terminating null, so the buffer is cut to the returned length; a failure
  // gives an empty string.
  std::string path(4096, '\0');
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0) {
    return {};
  }
  path.resize(static_cast<std::size_t>(length));
  return path;
}

std::vector<std::string> own_arguments() {
  // The file holds each argument followed by a null byte; splitting on nulls and dropping the
  // first entry, the program name, leaves the arguments, e.g. app, -v, x gives -v and x.
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  const std::string contents{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  std::vector<std::string> arguments;
  std::size_t start = 0;
  while (start < contents.size()) {
    std::size_t end = contents.find('\0', start);
    if (end == std::string::npos) {
      end = contents.size();
    }
    arguments.emplace_back(contents.substr(start, end - start));
    start = end + 1;
  }
  if (!arguments.empty()) {
    arguments.erase(arguments.begin());
  }
  return arguments;
}

}  // namespace vozizu::platform
