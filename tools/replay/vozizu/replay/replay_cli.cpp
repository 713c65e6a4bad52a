#include "vozizu/replay/replay_cli.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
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

// Reads the recording at `path` piece by piece into `replay`, so memory does not grow with the
// recording. Each piece is a whole number of chunks (the last one aside), which keeps the slices the
// terminal sees those of a replay of the whole file at once.
Result<void> replay_file(const std::string& path, Replay& replay, std::size_t chunk) {
  errno = 0;
  std::ifstream file(path, std::ios::binary);
  if (!file) return Error{fmt::format("cannot read '{}': {}", path, system_reason())};
  constexpr std::size_t kPieceTarget = 1 << 20;
  chunk = std::max<std::size_t>(chunk, 1);
  const std::size_t piece = chunk >= kPieceTarget ? chunk : kPieceTarget / chunk * chunk;
  std::vector<char> buffer(piece);
  // `read` turns a failing read (a directory, an I/O error) into the bad state rather than an exception.
  for (;;) {
    file.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const auto length = static_cast<std::size_t>(file.gcount());
    replay.feed({reinterpret_cast<const std::uint8_t*>(buffer.data()), length});
    if (!file) break;
  }
  if (file.bad() || !file.eof()) return Error{fmt::format("cannot read '{}': {}", path, system_reason())};
  replay.finish();
  return {};
}

// Writes the file from the pieces `write_content` hands to its writer (which says whether the file
// still takes them).
template <typename WriteContent>
Result<void> write_file_in_pieces(const std::string& path, WriteContent write_content) {
  errno = 0;
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (file) {
    write_content([&file](std::string_view piece) {
      file.write(piece.data(), static_cast<std::streamsize>(piece.size()));
      return static_cast<bool>(file);
    });
  }
  if (file) file.close();
  if (!file) return Error{fmt::format("cannot write '{}': {}", path, system_reason())};
  return {};
}

Result<void> write_file(const std::string& path, std::string_view content) {
  return write_file_in_pieces(path, [content](const auto& write) { write(content); });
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
  Replay replay(*options);
  if (auto replayed = replay_file(options->recording, replay, options->chunk); !replayed) {
    return fail(err, replayed.error());
  }

  if (options->grid_file) {
    // A long history's document goes to the file a piece at a time, never whole in memory.
    const auto write_grid = [&replay](const auto& write) { write_grid_json(replay.term(), write); };
    if (auto written = write_file_in_pieces(*options->grid_file, write_grid); !written) {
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
