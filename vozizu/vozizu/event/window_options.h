#pragma once
// The options a request to open a window carries: how its shell starts, its title and class, and its
// configuration overrides. A plain record; the command line fills the first window's.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vozizu::event {

struct TerminalOptions {
  std::optional<std::filesystem::path> working_directory;
  bool hold = false;
  // The program and its arguments; empty for the configured shell.
  std::vector<std::string> command;

  friend bool operator==(const TerminalOptions&, const TerminalOptions&) = default;
};

struct WindowClass {
  std::string general;
  std::string instance;

  friend bool operator==(const WindowClass&, const WindowClass&) = default;
};

struct WindowIdentity {
  std::optional<std::string> title;
  std::optional<WindowClass> window_class;

  friend bool operator==(const WindowIdentity&, const WindowIdentity&) = default;
};

struct WindowOptions {
  TerminalOptions terminal_options;
  WindowIdentity window_identity;
  // The configuration overrides in TOML form ("cursor.style=\"Beam\""), in the order given.
  std::vector<std::string> option;

  friend bool operator==(const WindowOptions&, const WindowOptions&) = default;
};

// The record form with every text the user typed shown as its length ("12 bytes"), since commands,
// titles and overrides may hold anything: "WindowOptions { terminal_options: TerminalOptions {
// working_directory: None, hold: false, command: [] }, window_identity: WindowIdentity { title: None,
// class: None }, option: [] }".
std::string to_string(const WindowOptions& options);

}  // namespace vozizu::event
