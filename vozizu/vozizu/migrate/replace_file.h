#pragma once
// The last step of migrating one file: its new text printed (dry run) or written in place.

#include <filesystem>
#include <ostream>
#include <string_view>

#include "vozizu/base/result.h"
#include "vozizu/cli/migrate_options.h"
#include "vozizu/platform/atomic_write.h"

namespace vozizu::migrate {

// With `dry_run` the text goes to `out` between a start and an end line naming the path (nothing
// with `silent` too), and nothing is written. Otherwise the file is replaced atomically (a link's
// target is replaced); the error says which step failed: "could not create temporary file: ",
// "filesystem error: " or "atomic replacement failed: failed to persist temporary file: ", then the
// system's message. With `ExistingFile::Keep` a file already at the path is never replaced.
Result<void> replace_file_atomically(const cli::MigrateOptions& options, const std::filesystem::path& path,
                                     std::string_view contents, std::ostream& out,
                                     platform::ExistingFile existing = platform::ExistingFile::Replace);

}  // namespace vozizu::migrate
