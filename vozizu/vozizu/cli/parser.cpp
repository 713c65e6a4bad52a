/*
 * A small command-line parser driven by CommandSpec tables. Parser walks the arguments once,
 * dispatching long options, short clusters and bare words, and records every occurrence under the
 * option's id in Matches. Help and version are built in and end the parse at once with a ParseExit
 * carrying text, stream and status 0; any error ends it with status 2 on stderr. A bare word names
 * a subcommand, which runs a fresh Parser on the remaining arguments and nests its Matches.
 * `render_help` formats aligned help columns from the same tables.
 */
#include "vozizu/cli/parser.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include <fmt/format.h>

#include "vozizu/unicode/utf8.h"

namespace vozizu::cli {

namespace {

// Exit status of every error built by `parse_error`; help and version exit with 0.
constexpr int kErrorStatus = 2;

// Function-local statics give the built-in options a stable address: `builtin()` recognises them
// by pointer comparison, so an equal copy would not count as help.
const OptionSpec& help_option() {
  static const OptionSpec option{"help", "help", 'h', "", "Print help", ArgKind::Flag, {}, {}};
  return option;
}

const OptionSpec& version_option() {
  static const OptionSpec option{"version", "version", 'V', "", "Print version", ArgKind::Flag, {}, {}};
  return option;
}

// Appears only in the Commands list of `render_help`; the word "help" itself is handled in
// `Parser::word`, not matched against this spec.
const CommandSpec& help_subcommand() {
  static const CommandSpec command{"help", "Print this message or the help of the given subcommand(s)", "", {}, {}};
  return command;
}

// Examples: path "vozizu" with subcommands gives "Usage: vozizu [OPTIONS] [COMMAND]"; "vozizu
// migrate", having none, gets no [COMMAND].
std::string usage_line(const CommandSpec& command, const std::string& path) {
  std::string usage = "Usage: " + path + " [OPTIONS]";  // help is always an option
  if (!command.subcommands.empty()) {
    usage += " [COMMAND]";
  }
  return usage;
}

// Shared by the help column and `option_display`, so errors and help name options the same way.
// Counts get "..." without a value name; lists and rest repeat the value name.
std::string value_suffix(const OptionSpec& option) {
  switch (option.kind) {
    case ArgKind::Flag: return "";
    case ArgKind::Count: return "...";
    case ArgKind::Single: return " <" + option.value_name + ">";
    case ArgKind::List:
    case ArgKind::Rest: return " <" + option.value_name + ">...";
  }
  return "";
}

// The left column of the help: "-e, --command <COMMAND>...", "    --hold", "-q...".
std::string help_left_column(const OptionSpec& option) {
  std::string text;
  // Options without a short name are indented four spaces so their long names line up under "-x,
  // --name".
  if (option.short_name != '\0') {
    text += '-';
    text += option.short_name;
    if (!option.long_name.empty()) {
      text += ", ";
    }
  } else {
    text += "    ";
  }
  if (!option.long_name.empty()) {
    text += "--" + option.long_name;
  }
  return text + value_suffix(option);
}

// One parse of one command's arguments; `path` names the command in texts.
class Parser {
 public:
  // The spec is held by reference, so a Parser must not outlive it; `parse()` and `word()` use
  // each Parser only within the call.
  Parser(const CommandSpec& command, std::string path) : command_(command), path_(std::move(path)) {}

  // `index` points at the next unread argument, and option handlers advance it themselves when
  // they consume values. The size checks route exactly "--" to the second branch and a lone "-" to
  // `word()` as a bare word.
  ParseResult run(std::span<const std::string> args) {
    Matches matches;
    std::size_t index = 0;
    while (index < args.size()) {
      const std::string& arg = args[index];
      ++index;
      std::optional<ParseExit> exit;
      if (arg.size() > 2 && arg.starts_with("--")) {
        exit = long_option(arg, args, index, matches);
      } else if (arg == "--") {
        // Nothing takes positional arguments: whatever follows is unexpected.
        if (index < args.size()) {
          return error(fmt::format("unexpected argument '{}' found", args[index]));
        }
      } else if (arg.size() > 1 && arg[0] == '-') {
        exit = short_options(arg, args, index, matches);
      } else {
        // A bare word ends this loop: everything after it belongs to the subcommand, so this
        // level's conflicts are checked inside `word()` instead of below.
        return word(arg, args.subspan(index), std::move(matches));
      }
      if (exit) {
        return std::move(*exit);
      }
    }
    if (auto conflict = check_conflicts(matches)) {
      return std::move(*conflict);
    }
    return matches;
  }

 private:
  // Spec options are searched before the built-ins, so a spec option with the long name "help"
  // would shadow the built-in. --version exists only when the command has a version text.
  const OptionSpec* find_long(std::string_view name) const {
    for (const auto& option : command_.options) {
      if (option.long_name == name) {
        return &option;
      }
    }
    if (name == "help") {
      return &help_option();
    }
    if (name == "version" && !command_.version.empty()) {
      return &version_option();
    }
    return nullptr;
  }

  // Same lookup order as `find_long`; -V likewise needs a version text.
  const OptionSpec* find_short(char name) const {
    for (const auto& option : command_.options) {
      if (option.short_name == name) {
        return &option;
      }
    }
    if (name == 'h') {
      return &help_option();
    }
    if (name == 'V' && !command_.version.empty()) {
      return &version_option();
    }
    return nullptr;
  }

  ParseExit error(const std::string& message) const { return parse_error(command_, path_, message); }

  // Help and version stop the parse as soon as they are seen, without looking at later arguments;
  // errors in earlier arguments still win because they return first.
  std::optional<ParseExit> builtin(const OptionSpec& option) const {
    if (&option == &help_option()) {
      return ParseExit{0, OutputStream::Stdout, render_help(command_, path_)};
    }
    if (&option == &version_option()) {
      return ParseExit{0, OutputStream::Stdout, fmt::format("{} {}\n", command_.name, command_.version)};
    }
    return std::nullopt;
  }

  // Splits at the first '=': "--option=a=b" gives name "option" and value "a=b". "--title="
  // attaches an empty value, which still counts as given. Without '=', the handler may take the
  // next argument instead.
  std::optional<ParseExit> long_option(const std::string& arg, std::span<const std::string> args, std::size_t& index,
                                       Matches& matches) const {
    const std::size_t eq = arg.find('=');
    const std::string name = arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
    const OptionSpec* option = find_long(name);
    if (option == nullptr) {
      return error(fmt::format("unexpected argument '--{}' found", name));
    }
    std::optional<std::string> attached;
    if (eq != std::string::npos) {
      attached = arg.substr(eq + 1);
    }
    return occurrence(*option, attached, args, index, matches);
  }

  // Flags and counts in a cluster apply one letter at a time, so "-vv" counts verbose twice. The
  // first letter that takes a value consumes the rest: "-Tfoo" and "-T=foo" both give "foo". In
  // "-vT", T takes the next argument.
  std::optional<ParseExit> short_options(const std::string& arg, std::span<const std::string> args, std::size_t& index,
                                         Matches& matches) const {
    for (std::size_t position = 1; position < arg.size(); ++position) {
      const char name = arg[position];
      const OptionSpec* option = find_short(name);
      if (option == nullptr) {
        // A non-ASCII byte starts a character of several bytes: show the whole rest of the argument.
        const std::string shown = static_cast<unsigned char>(name) < 0x80 ? std::string(1, name) : arg.substr(position);
        return error(fmt::format("unexpected argument '-{}' found", shown));
      }
      if (option->kind == ArgKind::Flag || option->kind == ArgKind::Count) {
        if (auto exit = occurrence(*option, std::nullopt, args, index, matches)) {
          return exit;
        }
        continue;
      }
      // An option with values takes the rest of the cluster as its first value, if there is any.
      std::optional<std::string> attached;
      if (position + 1 < arg.size()) {
        std::string_view rest = std::string_view(arg).substr(position + 1);
        if (rest.starts_with('=')) {
          rest.remove_prefix(1);
        }
        attached.emplace(rest);
      }
      return occurrence(*option, attached, args, index, matches);
    }
    return std::nullopt;
  }

  // Only options with a check function are validated, and only Single values reach here. An
  // invalid UTF-8 value is reported without being echoed into the message.
  std::optional<ParseExit> checked(const OptionSpec& option, const std::string& value) const {
    if (!option.check) {
      return std::nullopt;
    }
    if (!unicode::is_valid_utf8(value)) {
      return error(fmt::format("invalid UTF-8 was detected for '{}'", option_display(option)));
    }
    if (auto message = option.check(value)) {
      return error(fmt::format("invalid value '{}' for '{}': {}", value, option_display(option), *message));
    }
    return std::nullopt;
  }

  // Every occurrence appends under `option.id`; flags and counts append an empty string, so
  // `count()` gives occurrences and `has()` works the same for every kind.
  std::optional<ParseExit> occurrence(const OptionSpec& option, const std::optional<std::string>& attached,
                                      std::span<const std::string> args, std::size_t& index, Matches& matches) const {
    if (auto exit = builtin(option)) {
      return exit;
    }
    std::vector<std::string>& values = matches.values[option.id];
    const bool repeated = !values.empty();
    switch (option.kind) {
      case ArgKind::Flag:
      case ArgKind::Count:
        if (attached) {
          return error(fmt::format("unexpected value '{}' for '{}' found; no more were expected", *attached,
                                   option_display(option)));
        }
        if (option.kind == ArgKind::Flag && repeated) {
          return error(fmt::format("the argument '{}' cannot be used multiple times", option_display(option)));
        }
        values.emplace_back();
        return std::nullopt;
      case ArgKind::Single: {
        // A separate value is taken even if it begins with '-', so "-T -x" sets the title to "-x".
        if (repeated) {
          return error(fmt::format("the argument '{}' cannot be used multiple times", option_display(option)));
        }
        std::string value;
        if (attached) {
          value = *attached;
        } else if (index < args.size()) {
          value = args[index++];
        } else {
          return missing_value(option);
        }
        if (auto exit = checked(option, value)) {
          return exit;
        }
        values.push_back(std::move(value));
        return std::nullopt;
      }
      // Values run until the next argument starting with '-': "-o a b -v" gives two values, and a
      // subcommand name right after them is read as another value. Repeated -o occurrences
      // accumulate. Each occurrence must yield at least one value.
      case ArgKind::List: {
        const std::size_t before = values.size();
        if (attached) {
          values.push_back(*attached);
        }
        while (index < args.size() && !args[index].starts_with('-')) {
          values.push_back(args[index++]);
        }
        if (values.size() == before) {
          return missing_value(option);
        }
        return std::nullopt;
      }
      // Takes every remaining argument, even ones that look like options or subcommands, so
      // nothing after it is parsed; with nothing left it is an error.
      case ArgKind::Rest: {
        const std::size_t before = values.size();
        if (attached) {
          values.push_back(*attached);
        }
        while (index < args.size()) {
          values.push_back(args[index++]);
        }
        if (values.size() == before) {
          return missing_value(option);
        }
        return std::nullopt;
      }
    }
    return std::nullopt;
  }

  ParseExit missing_value(const OptionSpec& option) const {
    return error(fmt::format("a value is required for '{}' but none was supplied", option_display(option)));
  }

  // A word that is not an option: a subcommand and the arguments that follow it.
  ParseResult word(const std::string& arg, std::span<const std::string> rest, Matches matches) const {
    // Options given before the subcommand are checked here, because `run()` returns from its loop
    // without reaching its own check.
    if (auto conflict = check_conflicts(matches)) {
      return std::move(*conflict);
    }
    if (command_.subcommands.empty()) {
      return error(fmt::format("unexpected argument '{}' found", arg));
    }
    // "help" is handled before the subcommand list is searched, so a subcommand of that name could
    // never be reached.
    if (arg == "help") {
      return help_for(rest);
    }
    for (const auto& subcommand : command_.subcommands) {
      if (subcommand.name == arg) {
        // The subcommand parses with its own spec, so its options are separate from the parent's:
        // "-c" is unknown before "migrate" but accepted after it.
        ParseResult sub = Parser(subcommand, path_ + " " + subcommand.name).run(rest);
        if (auto* exit = std::get_if<ParseExit>(&sub)) {
          return std::move(*exit);
        }
        matches.subcommand = subcommand.name;
        matches.subcommand_matches = std::make_shared<Matches>(std::move(std::get<Matches>(sub)));
        return matches;
      }
    }
    return error(fmt::format("unrecognized subcommand '{}'", arg));
  }

  // "help", "help migrate": the help of the command named by the words after it.
  ParseResult help_for(std::span<const std::string> words) const {
    // Each word descends one level: "help migrate" renders migrate's help under the path "vozizu
    // migrate". With no words it renders this command's help. Words starting with '-' are taken as
    // names too and fail as unrecognized subcommands.
    const CommandSpec* command = &command_;
    std::string path = path_;
    for (const auto& name : words) {
      const CommandSpec* found = nullptr;
      for (const auto& subcommand : command->subcommands) {
        // No break here: if two subcommands share a name, the last one wins.
        if (subcommand.name == name) {
          found = &subcommand;
        }
      }
      if (found == nullptr) {
        return parse_error(*command, path, fmt::format("unrecognized subcommand '{}'", name));
      }
      command = found;
      path += " " + found->name;
    }
    return ParseExit{0, OutputStream::Stdout, render_help(*command, path)};
  }

  // A pair is reported from the first present option in spec order, e.g. "the argument '-q...'
  // cannot be used with '-v...'". A conflict id with no matching spec option never produces an
  // error.
  std::optional<ParseExit> check_conflicts(const Matches& matches) const {
    for (const auto& option : command_.options) {
      if (!matches.has(option.id)) {
        continue;
      }
      for (const auto& other_id : option.conflicts) {
        if (!matches.has(other_id)) {
          continue;
        }
        for (const auto& other : command_.options) {
          if (other.id == other_id) {
            return error(fmt::format("the argument '{}' cannot be used with '{}'", option_display(option),
                                     option_display(other)));
          }
        }
      }
    }
    return std::nullopt;
  }

  const CommandSpec& command_;
  std::string path_;
};

}  // namespace

// Occurrences for flags and counts, values for the other kinds; 0 when the id was never seen.
std::size_t Matches::count(const std::string& id) const {
  const auto found = values.find(id);
  return found == values.end() ? 0 : found->second.size();
}

// A present flag yields an empty string, not nullopt.
std::optional<std::string> Matches::value(const std::string& id) const {
  const auto found = values.find(id);
  if (found == values.end() || found->second.empty()) {
    return std::nullopt;
  }
  return found->second.back();
}

// Returns a copy; an absent id gives an empty vector.
std::vector<std::string> Matches::all(const std::string& id) const {
  const auto found = values.find(id);
  return found == values.end() ? std::vector<std::string>{} : found->second;
}

// Prefers the long name: "--title <TITLE>", and "-q..." for an option with only a short name.
std::string option_display(const OptionSpec& option) {
  std::string name = option.long_name.empty() ? std::string("-") + option.short_name : "--" + option.long_name;
  return name + value_suffix(option);
}

ParseExit parse_error(const CommandSpec& command, const std::string& path, const std::string& message) {
  return ParseExit{
      kErrorStatus, OutputStream::Stderr,
      fmt::format("error: {}\n\n{}\n\nFor more information, try '--help'.\n", message, usage_line(command, path))};
}

// Commands and options are each padded to the widest entry of their own list, plus two spaces. The
// built-in help subcommand is listed only when real subcommands exist, and --version only with a
// version text.
std::string render_help(const CommandSpec& command, const std::string& path) {
  std::string text;
  if (!command.about.empty()) {
    text += command.about + "\n\n";
  }
  text += usage_line(command, path) + "\n";

  if (!command.subcommands.empty()) {
    std::vector<const CommandSpec*> listed;
    for (const auto& subcommand : command.subcommands) {
      listed.push_back(&subcommand);
    }
    listed.push_back(&help_subcommand());
    std::size_t width = 0;
    for (const auto* subcommand : listed) {
      width = std::max(width, subcommand->name.size());
    }
    text += "\nCommands:\n";
    for (const auto* subcommand : listed) {
      text += fmt::format("  {:<{}}  {}\n", subcommand->name, width, subcommand->about);
    }
  }

  std::vector<const OptionSpec*> listed;
  for (const auto& option : command.options) {
    listed.push_back(&option);
  }
  listed.push_back(&help_option());
  if (!command.version.empty()) {
    listed.push_back(&version_option());
  }
  std::size_t width = 0;
  for (const auto* option : listed) {
    width = std::max(width, help_left_column(*option).size());
  }
  text += "\nOptions:\n";
  for (const auto* option : listed) {
    text += fmt::format("  {:<{}}  {}\n", help_left_column(*option), width, option->help);
  }
  return text;
}

// The top-level path is the command's name, so errors and help read "Usage: vozizu …".
ParseResult parse(const CommandSpec& command, std::span<const std::string> args) {
  return Parser(command, command.name).run(args);
}

}  // namespace vozizu::cli
