/*
 * Finishes migrating one file. A dry run prints the new text between marker lines on `out`, unless
 * silent. Otherwise the text goes to the platform's atomic write, and a failure becomes an error
 * prefixed by the step that failed.
 */
#include "vozizu/migrate/replace_file.h"

#include "vozizu/platform/file_system.h"

namespace vozizu::migrate {

Result<void> replace_file_atomically(const cli::MigrateOptions& options, const std::filesystem::path& path,
                                     std::string_view contents, std::ostream& out, platform::ExistingFile existing) {
  if (options.dry_run) {
    if (!options.silent) {
      const std::string shown = platform::path_text(path);
      out << "\nv-----Start TOML for " << shown << "-----v\n\n"
          << contents << "\n^-----End TOML for " << shown << "-----^\n\n";
    }
    // A dry run never touches the disk, whatever `existing` says.
    return {};
  }
  const std::optional<platform::AtomicWriteError> error = platform::write_file_atomically(path, contents, existing);
  if (!error) return {};
  switch (error->step) {
    case platform::AtomicWriteError::Step::CreateTemporary:
      return Error{"could not create temporary file: " + error->message};
    case platform::AtomicWriteError::Step::Write: return Error{"filesystem error: " + error->message};
    case platform::AtomicWriteError::Step::Rename:
      return Error{"atomic replacement failed: failed to persist temporary file: " + error->message};
  }
  // Reached only for a step value outside the three named above; the system's message then stands
  // alone.
  return Error{error->message};
}

}  // namespace vozizu::migrate
