#include "vozizu/replay/replay_cli.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "vozizu/base/result.h"
#include "vozizu/replay/replay.h"
#include "vozizu/replay/replay_options.h"

namespace vozizu::replay {
namespace {

std::string system_reason() {
  return errno != 0 ? std::string(std::strerror(errno)) : std::string("input/output error");
}

Result<std::vector<std::uint8_t>> read_file(const std::string& path) {
  errno = 0;
  std::ifstream file(path, std::ios::binary);
  if (!file) return Error{fmt::format("cannot read '{}': {}", path, system_reason())};
  // Read with `read`, which turns a failing read (a directory, an I/O error) into the bad state rather
  // than an exception.
  std::vector<std::uint8_t> bytes;
  std::vector<char> buffer(65536);
  for (;;) {
    file.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    bytes.insert(bytes.end(), buffer.data(), buffer.data() + file.gcount());
    if (!file) break;
  }
  if (file.bad() || !file.eof()) return Error{fmt::format("cannot read '{}': {}", path, system_reason())};
  return bytes;
}

Result<void> write_file(const std::string& path, std::string_view content) {
  errno = 0;
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (file) file.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (file) file.close();
  if (!file) return Error{fmt::format("cannot write '{}': {}", path, system_reason())};
  return {};
}

std::string joined_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += '\n';
  }
  return text;
}

int fail(std::ostream& err, const Error& error) {
  err << "vozizu-replay: " << error.message << '\n';
  return kExitFailure;
}

}  // namespace

int run_cli(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err) {
  if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
    out << usage() << '\n';
    return 0;
  }
  const Result<ReplayOptions> options = parse_arguments(arguments);
  if (!options) return fail(err, options.error());
  const Result<std::vector<std::uint8_t>> recording = read_file(options->recording);
  if (!recording) return fail(err, recording.error());

  Replay replay(*options);
  replay.run(*recording);

  if (options->grid_file) {
    if (auto written = write_file(*options->grid_file, grid_json(replay.term())); !written) {
      return fail(err, written.error());
    }
  }
  if (options->replies_file) {
    if (auto written = write_file(*options->replies_file, replay.replies()); !written) {
      return fail(err, written.error());
    }
  }
  if (options->events_file) {
    if (auto written = write_file(*options->events_file, joined_lines(replay.events())); !written) {
      return fail(err, written.error());
    }
  }
  if (options->print_text) out << screen_text(replay.term()) << std::flush;
  return 0;
}

}  // namespace vozizu::replay
