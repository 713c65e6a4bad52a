// The Windows pseudoconsole and the child process inside it.
//
// Spawning, in order: resolve the three pseudoconsole functions (from "conpty.dll" when it provides
// all of them, else from kernel32, looked up at run time because mingw declares them only for newer
// targets); create the output pipe and the input pipe; create the pseudoconsole on the console-side
// ends; build the extended start-up information with the pseudoconsole attribute and
// STARTF_USESTDHANDLES with empty standard handles (the child inherits no handle of ours); create
// the process with the mutable UTF-16 command line.
//
// Closing: ClosePseudoConsole, then the console-side pipe ends this process still holds. Only once
// every write end of the output pipe is closed does a blocked ReadFile on its read end return
// ERROR_BROKEN_PIPE, so the reader thread sees the end. ClosePseudoConsole may block while the output
// pipe is full, so the output must be read (or discarded) until it returns.
//
// After the child's exit, `finish_output` does the same on a thread of its own ("vozizu-conpty-close"),
// so that the thread reading the output can go on reading while the console host writes its last
// output and exits; `close` then only waits for that thread.

#include "vozizu/platform/console.h"

#include <optional>
#include <thread>

#include "vozizu/platform/environment_block.h"
#include "vozizu/platform/named_thread.h"

#include <windows.h>

#include "win32/child_process.h"
#include "win32/system_error.h"
#include "win32/wide_string.h"

namespace vozizu::platform {
namespace {

using HPCON_ = void*;
using CreatePseudoConsoleFn = HRESULT(WINAPI*)(COORD, HANDLE, HANDLE, DWORD, HPCON_*);
using ResizePseudoConsoleFn = HRESULT(WINAPI*)(HPCON_, COORD);
using ClosePseudoConsoleFn = void(WINAPI*)(HPCON_);

constexpr DWORD_PTR kPseudoconsoleAttribute = 0x20016;  // PROC_THREAD_ATTRIBUTE_PSEUDOCONSOLE

struct PseudoconsoleFunctions {
  CreatePseudoConsoleFn create = nullptr;
  ResizePseudoConsoleFn resize = nullptr;
  ClosePseudoConsoleFn close = nullptr;
  ConsoleBackend backend = ConsoleBackend::SystemApi;

  bool complete() const { return create != nullptr && resize != nullptr && close != nullptr; }
};

template <typename Fn>
Fn lookup(HMODULE module, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

PseudoconsoleFunctions functions_of(HMODULE module, ConsoleBackend backend) {
  PseudoconsoleFunctions functions;
  functions.create = lookup<CreatePseudoConsoleFn>(module, "CreatePseudoConsole");
  functions.resize = lookup<ResizePseudoConsoleFn>(module, "ResizePseudoConsole");
  functions.close = lookup<ClosePseudoConsoleFn>(module, "ClosePseudoConsole");
  functions.backend = backend;
  return functions;
}

// Resolved anew for every console; the library stays loaded for the life of the process. The
// library is looked for next to the program and in the system directories, never in the current
// directory, so a "conpty.dll" planted in a shell's working directory is not loaded.
PseudoconsoleFunctions resolve_functions() {
  if (HMODULE conpty = LoadLibraryExW(L"conpty.dll", nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS); conpty != nullptr) {
    PseudoconsoleFunctions functions = functions_of(conpty, ConsoleBackend::ConptyDll);
    if (functions.complete()) {
      return functions;
    }
    FreeLibrary(conpty);
  }
  return functions_of(GetModuleHandleW(L"kernel32.dll"), ConsoleBackend::SystemApi);
}

class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE handle) : handle_(handle) {}
  Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Handle& operator=(Handle&& other) noexcept {
    reset();
    handle_ = std::exchange(other.handle_, nullptr);
    return *this;
  }
  ~Handle() { reset(); }
  HANDLE get() const { return handle_; }
  HANDLE* out() { return &handle_; }
  void reset() {
    if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) {
      CloseHandle(handle_);
    }
    handle_ = nullptr;
  }

 private:
  HANDLE handle_ = nullptr;
};

class PipeSource final : public iopoll::BlockingSource {
 public:
  explicit PipeSource(Handle pipe) : pipe_(std::move(pipe)) {}

  iopoll::IoResult read(std::span<std::byte> out) override {
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(out.size(), 1u << 30));
    if (ReadFile(pipe_.get(), out.data(), want, &got, nullptr)) {
      return iopoll::IoResult::moved(got);  // 0: end of data
    }
    const DWORD error = GetLastError();
    if (error == ERROR_BROKEN_PIPE) {
      return iopoll::IoResult::end();  // every write end is closed: the console is gone
    }
    if (error == ERROR_OPERATION_ABORTED) {
      return iopoll::IoResult::interrupted();
    }
    return iopoll::IoResult::failed(system_error_text(error));
  }

 private:
  Handle pipe_;
};

class PipeSink final : public iopoll::BlockingSink {
 public:
  explicit PipeSink(Handle pipe) : pipe_(std::move(pipe)) {}

  iopoll::IoResult write(std::span<const std::byte> in) override {
    DWORD written = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(in.size(), 1u << 30));
    if (WriteFile(pipe_.get(), in.data(), want, &written, nullptr)) {
      return iopoll::IoResult::moved(written);
    }
    const DWORD error = GetLastError();
    if (error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE) {
      return iopoll::IoResult::end();  // the console no longer reads
    }
    if (error == ERROR_OPERATION_ABORTED) {
      return iopoll::IoResult::interrupted();
    }
    return iopoll::IoResult::failed(system_error_text(error));
  }

 private:
  Handle pipe_;
};

struct AttributeList {
  std::vector<std::byte> storage;
  LPPROC_THREAD_ATTRIBUTE_LIST get() { return reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage.data()); }
  ~AttributeList() {
    if (!storage.empty()) {
      DeleteProcThreadAttributeList(get());
    }
  }
};

std::wstring environment_block(const std::vector<std::pair<std::string, std::string>>& environment) {
  std::wstring block;
  for (const auto& [name, value] : environment) {
    block += to_wide(name);
    block += L'=';
    block += to_wide(value);
    block += L'\0';
  }
  block += L'\0';
  if (environment.empty()) {
    block += L'\0';  // an empty block is still two NULs
  }
  return block;
}

// Creating a pseudoconsole starts a console host process. On a loaded machine that start can fail
// for a moment (under Wine, where every console host goes through the one shared wineserver, it
// failed now and then with ERROR_INVALID_FUNCTION), so a failure is tried again a few times, with a
// growing pause, before it counts. An invalid argument is not tried again: it would fail the same way.
HRESULT create_pseudoconsole(const PseudoconsoleFunctions& functions, COORD size, HANDLE input, HANDLE output,
                             HPCON_* console) {
  constexpr int kAttempts = 5;
  HRESULT created = E_FAIL;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (attempt > 0) {
      Sleep(static_cast<DWORD>(50 << attempt));  // 100, 200, 400, 800 ms
    }
    *console = nullptr;
    created = functions.create(size, input, output, 0, console);
    if (SUCCEEDED(created) || created == E_INVALIDARG) {
      break;
    }
  }
  return created;
}

}  // namespace

struct Console::Impl {
  PseudoconsoleFunctions functions;
  HPCON_ console = nullptr;
  // The ends this process reads and writes, until the pipe threads take them.
  Handle output_read;
  Handle input_write;
  // The console-side ends, kept until the console is closed.
  Handle input_read;
  Handle output_write;
  std::shared_ptr<ChildProcess> child;
  // Closes the pseudoconsole once `finish_output` was called; joined by `close`.
  std::thread closer;
};

Console::Console(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Console::~Console() { close(); }

namespace {

// Starting the child inside a new console host can fail for a moment as well: under Wine on a loaded
// machine, CreateProcessW now and then returns ERROR_INTERNAL_ERROR while the host is still coming
// up. The whole console is then made again, since the host itself may be the part that failed.
bool transient_start_failure(DWORD error) { return error == ERROR_INTERNAL_ERROR; }

// One try at the console and the child in it; `transient` tells whether trying again may succeed.
Result<std::unique_ptr<Console>> spawn_once(const ConsoleLaunch& launch,
                                            const std::optional<EnvironmentPairs>& ordered_environment,
                                            bool& transient) {
  auto impl = std::make_unique<Console::Impl>();
  impl->functions = resolve_functions();
  if (!impl->functions.complete()) {
    return make_error(system_error_text(ERROR_PROC_NOT_FOUND));
  }

  if (!CreatePipe(impl->output_read.out(), impl->output_write.out(), nullptr, 0)) {
    return make_error(last_error_text());
  }
  if (!CreatePipe(impl->input_read.out(), impl->input_write.out(), nullptr, 0)) {
    return make_error(last_error_text());
  }

  const COORD size{static_cast<SHORT>(launch.size.columns), static_cast<SHORT>(launch.size.lines)};
  const HRESULT created =
      create_pseudoconsole(impl->functions, size, impl->input_read.get(), impl->output_write.get(), &impl->console);
  if (FAILED(created)) {
    impl->console = nullptr;
    return make_error("cannot create the pseudoconsole: " + system_error_text(static_cast<std::uint32_t>(created)));
  }
  // From here on the destructor closes the pseudoconsole if a later step fails.
  Console::Impl& state = *impl;
  auto console = std::make_unique<Console>(std::move(impl));

  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof(STARTUPINFOEXW);
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  SIZE_T list_size = 0;
  if (InitializeProcThreadAttributeList(nullptr, 1, 0, &list_size)) {
    return make_error(last_error_text());  // asking for the size must fail
  }
  AttributeList attributes;
  attributes.storage.resize(list_size);
  if (!InitializeProcThreadAttributeList(attributes.get(), 1, 0, &list_size)) {
    attributes.storage.clear();
    return make_error(last_error_text());
  }
  if (!UpdateProcThreadAttribute(attributes.get(), 0, kPseudoconsoleAttribute, state.console, sizeof(HPCON_), nullptr,
                                 nullptr)) {
    return make_error(last_error_text());
  }
  startup.lpAttributeList = attributes.get();

  std::wstring command_line = to_wide(launch.command_line);
  command_line.push_back(L'\0');  // CreateProcessW may write into the buffer
  std::wstring directory;
  if (launch.working_directory) {
    directory = to_wide(*launch.working_directory);
  }
  std::wstring block;
  DWORD flags = EXTENDED_STARTUPINFO_PRESENT;
  if (launch.environment) {
    block = environment_block(*ordered_environment);
    flags |= CREATE_UNICODE_ENVIRONMENT;
  }

  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, FALSE, flags,
                      launch.environment ? block.data() : nullptr,
                      launch.working_directory ? directory.c_str() : nullptr, &startup.StartupInfo, &process)) {
    const DWORD error = GetLastError();
    transient = transient_start_failure(error);
    return make_error(system_error_text(error));
  }
  CloseHandle(process.hThread);
  state.child = std::make_shared<ChildProcess>(process.hProcess);
  return console;
}

}  // namespace

Result<std::unique_ptr<Console>> Console::spawn(const ConsoleLaunch& launch) {
  std::optional<EnvironmentPairs> ordered_environment;
  if (launch.environment) {
    Result<EnvironmentPairs> ordered = windows_environment_order(*launch.environment);
    if (!ordered.ok()) {
      return make_error(ordered.error().message);
    }
    ordered_environment = std::move(ordered).value();
  }

  constexpr int kAttempts = 4;
  for (int attempt = 1;; ++attempt) {
    bool transient = false;
    Result<std::unique_ptr<Console>> spawned = spawn_once(launch, ordered_environment, transient);
    if (spawned.ok() || !transient || attempt == kAttempts) {
      return spawned;
    }
    Sleep(static_cast<DWORD>(100 << attempt));  // 200, 400, 800 ms
  }
}

std::unique_ptr<iopoll::BlockingSource> Console::take_output() {
  if (impl_->output_read.get() == nullptr) {
    return nullptr;
  }
  return std::make_unique<PipeSource>(std::move(impl_->output_read));
}

std::unique_ptr<iopoll::BlockingSink> Console::take_input() {
  if (impl_->input_write.get() == nullptr) {
    return nullptr;
  }
  return std::make_unique<PipeSink>(std::move(impl_->input_write));
}

const std::shared_ptr<ChildProcess>& Console::child() const { return impl_->child; }

ConsoleBackend Console::backend() const { return impl_->functions.backend; }

Result<void> Console::resize(ConsoleSize size) {
  if (impl_->console == nullptr) {
    return make_error("the pseudoconsole is closed");
  }
  const COORD coord{static_cast<SHORT>(size.columns), static_cast<SHORT>(size.lines)};
  const HRESULT result = impl_->functions.resize(impl_->console, coord);
  if (FAILED(result)) {
    return make_error(system_error_text(static_cast<std::uint32_t>(result)));
  }
  return {};
}

void Console::finish_output() {
  if (!impl_ || impl_->console == nullptr) {
    return;
  }
  impl_->closer = start_named_thread(
      "vozizu-conpty-close",
      [close = impl_->functions.close, console = std::exchange(impl_->console, nullptr),
       input_read = std::move(impl_->input_read), output_write = std::move(impl_->output_write)]() mutable {
        close(console);
        input_read.reset();
        output_write.reset();  // the last write end of the output pipe: the reader sees the end
      });
}

void Console::close() {
  if (!impl_) {
    return;
  }
  if (impl_->closer.joinable()) {
    impl_->closer.join();
  }
  if (impl_->console != nullptr) {
    impl_->functions.close(impl_->console);
    impl_->console = nullptr;
  }
  impl_->input_read.reset();
  impl_->output_write.reset();
  impl_->output_read.reset();
  impl_->input_write.reset();
}

}  // namespace vozizu::platform
