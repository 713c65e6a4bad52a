/*
 * Supplies the configuration text used when no configuration file loads: a fixed TOML document
 * whose line ends are all CR LF. The text is parsed by the caller like any file, so a key it
 * leaves out keeps its default.
 */
#include "vozizu/config/files/builtin_config.h"

namespace vozizu::config {

namespace {

// Every line ends with CR LF, the last one too.
constexpr char kBuiltinConfig[] =
    "[window]\r\n"
    "dimensions = { columns = 130, lines = 35 }\r\n"
    "dynamic_title = false\r\n"
    "\r\n"
    "[font]\r\n"
    "size = 11.0\r\n"
    "\r\n"
    "[font.normal]\r\n"
    "style = \"Regular\"\r\n"
    "\r\n"
    "[scrolling]\r\n"
    "history = 50000\r\n"
    "multiplier = 4\r\n"
    "\r\n"
    "[selection]\r\n"
    "save_to_clipboard = false\r\n"
    "\r\n"
    "[cursor]\r\n"
    "style = { shape = \"Beam\", blinking = \"On\" }\r\n"
    "\r\n"
    "[mouse]\r\n"
    "hide_when_typing = true\r\n"
    "\r\n"
    "[colors.primary]\r\n"
    "background = \"#212121\"\r\n"
    "foreground = \"#F8F8F2\"\r\n"
    "\r\n"
    "[colors.cursor]\r\n"
    "text = \"#0E1415\"\r\n"
    "cursor = \"#ECEFF4\"\r\n"
    "\r\n"
    "[colors.normal]\r\n"
    "black = \"#21222C\"\r\n"
    "red = \"#FF5555\"\r\n"
    "green = \"#50FA7B\"\r\n"
    "yellow = \"#FFCB6B\"\r\n"
    "blue = \"#82AAFF\"\r\n"
    "magenta = \"#C792EA\"\r\n"
    "cyan = \"#8BE9FD\"\r\n"
    "white = \"#F8F9F2\"\r\n"
    "\r\n"
    "[colors.bright]\r\n"
    "black = \"#545454\"\r\n"
    "red = \"#FF6E6E\"\r\n"
    "green = \"#69FF94\"\r\n"
    "yellow = \"#FFCB6B\"\r\n"
    "blue = \"#D6ACFF\"\r\n"
    "magenta = \"#FF92DF\"\r\n"
    "cyan = \"#A4FFFF\"\r\n"
    "white = \"#F8F8F2\"\r\n";

}  // namespace

// sizeof counts the array's terminating NUL, so subtracting one gives the view exactly the written
// text and no trailing zero byte.
std::string_view builtin_config_text() { return {kBuiltinConfig, sizeof kBuiltinConfig - 1}; }

}  // namespace vozizu::config
