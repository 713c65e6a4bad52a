/*
 * Starts a child in a platform console and wraps it as a `Pty`. `launch_of` turns the options and
 * window size into a launch request, and `create` spawns it. `create` then hands the console's
 * input and output streams to writer and reader pipe threads and attaches an exit monitor for the
 * child. `finish_output` sets a flag that turns every later `resize` into a no-op.
 */
#include "vozizu/tty/pseudo_console.h"

#include "vozizu/base/log.h"
#include "vozizu/platform/environment.h"
#include "vozizu/tty/child_environment.h"
#include "vozizu/tty/command_line.h"

namespace vozizu::tty {
namespace {

platform::ConsoleLaunch launch_of(const PtyOptions& options, PtyWindowSize size) {
  platform::ConsoleLaunch launch;
  launch.command_line = build_command_line(options);
  if (options.shell) {
    // With no shell given, `argv` stays empty and only the built command line describes the
    // program.
    launch.argv.push_back(options.shell->program);
    launch.argv.insert(launch.argv.end(), options.shell->args.begin(), options.shell->args.end());
  }
  launch.working_directory = options.working_directory;
  // An empty `env` table passes an empty base list, so this process's environment is read only
  // when there are variables to lay on top of it.
  launch.environment =
      build_child_environment(options.env, options.env.empty() ? EnvironmentList{} : platform::environment());
  // The platform size is columns first: a window of 24 lines and 80 columns becomes {80, 24}.
  launch.size = {size.columns, size.lines};
  return launch;
}

}  // namespace

Result<std::unique_ptr<PseudoConsole>> PseudoConsole::create(const PtyOptions& options, PtyWindowSize size) {
  auto spawned = platform::Console::spawn(launch_of(options, size));
  if (!spawned.ok()) {
    return spawned.error();
  }
  std::unique_ptr<platform::Console> console = std::move(spawned).value();
  switch (console->backend()) {
    case platform::ConsoleBackend::ConptyDll: log::info(kConptyLogTarget, "Using conpty.dll for pseudoconsole"); break;
    case platform::ConsoleBackend::SystemApi: log::info(kConptyLogTarget, "Using Windows API for pseudoconsole"); break;
    case platform::ConsoleBackend::PosixPty: break;
  }

  PipedWriter writer = spawn_console_writer(console->take_input(), kConsolePipeCapacity);
  PipedReader reader = spawn_console_reader(console->take_output(), kConsolePipeCapacity);
  // The child handle is copied out before `console` is moved into the object, because the monitor
  // needs it afterwards.
  std::shared_ptr<platform::ChildProcess> child = console->child();
  // Plain `new`, since the constructor is private and `make_unique` cannot reach it.
  std::unique_ptr<PseudoConsole> pty(new PseudoConsole(std::move(console), std::move(reader), std::move(writer)));

  auto monitor = ChildExitMonitor::create(std::move(child));
  if (!monitor.ok()) {
    return monitor.error();  // `pty` closes everything and the pipe threads end
  }
  pty->exit_monitor_ = std::move(monitor).value();
  return pty;
}

PseudoConsole::~PseudoConsole() {
  reader_.close();
  console_->close();
  writer_.close();
  exit_monitor_.reset();
}

void PseudoConsole::finish_output() {
  output_finishing_ = true;
  console_->finish_output();
}

void PseudoConsole::resize(PtyWindowSize size) {
  if (output_finishing_) {
    return;  // the console is being closed
  }
  const auto resized = console_->resize({size.columns, size.lines});
  // The flag makes repeated failures on the same console log a single warning.
  if (!resized.ok() && !resize_failure_logged_) {
    resize_failure_logged_ = true;
    log::warn(kConptyLogTarget, "Failed to resize the pseudoconsole: {}", resized.error().message);
  }
}

}  // namespace vozizu::tty
