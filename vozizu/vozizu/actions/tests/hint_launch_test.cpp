#include "vozizu/actions/hint_launch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <cstdlib>
#endif

#include "actions/tests/fake_launcher.h"
#include "launch_child/launch_report.h"
#include "vozizu/base/log_capture.h"
#include "vozizu/base/quoted.h"
#include "vozizu/base/temp_folder.h"
#include "vozizu/config/sections/hints.h"

namespace vozizu::actions {
namespace {

using config::Program;
using fakes::FakeLauncher;
using Kind = FakeLauncher::Kind;

// A hostile or harmless match text and what must reach the launcher (nothing: not launched, with a
// warning).
struct LaunchCase {
  std::string text;
  std::optional<FakeLauncher::Call> expected;
};

void check(const Program& program, const std::vector<LaunchCase>& cases,
           HintTextSource source = HintTextSource::Screen) {
  for (const LaunchCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    FakeLauncher launcher;
    log::ScopedCapture capture;
    launch_hint_text(launcher, program, c.text, source);
    if (c.expected) {
      EXPECT_THAT(launcher.calls, testing::ElementsAre(*c.expected));
      EXPECT_TRUE(capture.sink().records_at(log::Level::Warn).empty());
    } else {
      EXPECT_TRUE(launcher.calls.empty());
      EXPECT_EQ(capture.sink().records_at(log::Level::Warn).size(), 1U);
    }
  }
}

FakeLauncher::Call url(std::string text) { return {Kind::OpenUrl, std::move(text), {}, {}}; }

std::vector<std::string> warnings_of(log::ScopedCapture& capture) {
  std::vector<std::string> warnings;
  for (const auto& record : capture.sink().records_at(log::Level::Warn)) warnings.push_back(record.text);
  return warnings;
}

constexpr HintTextSource kSources[] = {HintTextSource::Screen, HintTextSource::HyperlinkTarget};

// The same for a match on the screen and for a hyperlink's target.
TEST(HintLaunch, DefaultUrlHintOpensOnlyKnownUrlsWithTheSystemHandler) {
  const config::HintPtr hint = config::default_url_hint();
  const auto& action = std::get<Program>(hint->action);
  for (const HintTextSource source : kSources) {
    SCOPED_TRACE(source == HintTextSource::Screen ? "on the screen" : "a hyperlink's target");
    check(action,
          {
              {"https://a.example/?x=1&calc", url("https://a.example/?x=1&calc")},
              {"http://a.example/%PATH%^|<>()", url("http://a.example/%PATH%^|<>()")},
              {"HTTPS://A.EXAMPLE/", url("HTTPS://A.EXAMPLE/")},
              {"mailto:someone@a.example", url("mailto:someone@a.example")},
              // Opening a file URL runs the program it names.
              {"file:///C:/x y.txt", std::nullopt},
              {"file:///C:/x/tool.exe", std::nullopt},
              {"file:C:\\x\\a.bat", std::nullopt},
              {"FILE://server/share/run.cmd", std::nullopt},
              {"ftp://a.example/file:x", url("ftp://a.example/file:x")},
              {"https://a.example/\"&calc", url("https://a.example/\"&calc")},
              {"javascript:alert(1)", std::nullopt},
              {"calc", std::nullopt},
              {"C:\\Windows\\System32\\calc.exe", std::nullopt},
              {"\\\\server\\share\\run.exe", std::nullopt},
              {"& calc", std::nullopt},
              {"https://", std::nullopt},
              {"https://a.example/\x07", std::nullopt},
              {"https://a.example/\r\ncalc", std::nullopt},
              {"https://a.example/\x1b[0m", std::nullopt},
              {"https://a.example/\x7f", std::nullopt},
              {"https://a.example/\xc2\x9b"
               "0m",
               std::nullopt},  // C1 CSI
          },
          source);
  }
}

TEST(HintLaunch, OtherProgramsGetTheTextThroughTheCheckedLaunch) {
  // Whether the program could act on the text (cmd.exe, batch files) is the platform's to judge: the
  // text and the configured arguments reach it unchanged, whatever they hold.
  for (const std::string program_name : {"cmd", "C:\\Windows\\System32\\cmd.exe", "C:\\tools\\open.bat"}) {
    SCOPED_TRACE(program_name);
    const Program program = Program::with_args(program_name, {"/c", "my tool"});
    check(program,
          {
              {"a&b", FakeLauncher::Call{Kind::SpawnWithText, program_name, {"/c", "my tool"}, "a&b"}},
              {"a\" & calc & \"%PATH%!x!\n",
               FakeLauncher::Call{Kind::SpawnWithText, program_name, {"/c", "my tool"}, "a\" & calc & \"%PATH%!x!\n"}},
          });
  }
  // `cmd /c start ""` with other casing is still the URL opener: never the interpreter.
  check(Program::with_args("Cmd.exe", {"/C", "START", ""}),
        {{"https://x/&calc", url("https://x/&calc")}, {"notepad", std::nullopt}});
  // `cmd` with other arguments than the opener's is a program like any other.
  check(Program::with_args("cmd", {"/c", "start", "", "extra"}),
        {{"x&y", FakeLauncher::Call{Kind::SpawnWithText, "cmd", {"/c", "start", "", "extra"}, "x&y"}}});
}

// The programs that open what they are given, and one that only shows it. None gets a file URL, in any
// of the forms an opener still reads as one, whether it is on the screen or a hyperlink's target; none
// gets a hyperlink's target that does not start with a URL scheme, which an opener would run as a path.
// Other texts reach each as before: plain paths on the screen, and URLs from either.
TEST(HintLaunch, FileUrlsAndHyperlinkPathsAreRefusedWhateverTheProgram) {
  const config::HintPtr hint = config::default_url_hint();
  const Program& default_opener = std::get<Program>(hint->action);  // cmd /c start ""
  const std::vector<Program> programs = {
      default_opener,
      Program::with_args("cmd", {"/d", "/c", "start", ""}),
      Program::with_args("cmd", {"/c", "start", "", "/b"}),
      Program::just("explorer"),
      Program::with_args("rundll32", {"url.dll,FileProtocolHandler"}),
      Program::just("start"),
      Program::just("xdg-open"),
      Program::with_args("C:\\tools\\viewer.exe", {"--open"}),
  };
  const std::vector<std::string> file_urls = {
      "file:///C:/x/tool.exe",
      "FILE:C:\\x\\a.bat",
      "FiLe://server/share/run.cmd",
      "file:",
      " file:///C:/x/tool.exe",
      "\t\r\n\x0b\x0c file:///C:/x/tool.exe",
      "\"file:///C:/x/tool.exe\"",
      "\x1b\x7f\xc2\x9b"
      "file:///C:/x/tool.exe",  // C0, DEL, C1
      "\xc2\xa0\xe2\x80\x83\xe3\x80\x80"
      "file:///C:/x/tool.exe",  // no-break, em and ideographic space
      "fi\tle:///C:/x/tool.exe",
      "f\r\nILE\t:C:\\x\\a.bat",
  };
  // Not URLs: a hyperlink's target must start with a scheme of two or more characters, at once.
  const std::vector<std::string> not_urls = {
      "C:\\x\\tool.exe",             // a drive path
      "c:/x/tool.exe",               // ... with slashes
      "C:tool.exe",                  // ... in the drive's current folder
      "\\\\server\\share\\run.exe",  // a share
      "//server/share/run.exe",      // ... with slashes
      "\\\\?\\C:\\x\\tool.exe",      // a long path
      "/usr/local/bin/tool",         // absolute
      "x\\tool.exe",                 // relative
      "./tool.sh",                   // ...
      "..\\tool.bat",                // ...
      "tool.exe",                    // a name the search path finds
      " C:\\x\\tool.exe",            // what an opener skips before a path or a scheme is not skipped
      "\t\r\nC:\\x\\tool.exe",       // ...
      "\"C:\\x\\tool.exe\"",         // ...
      "\xc2\xa0"
      "C:\\x\\tool.exe",                   // ... a no-break space
      " https://a.example/",               // ...
      "\"https://a.example/\"",            // ...
      "h\tttps://a.example/",              // URL parsers drop tabs and line breaks: here they end the scheme
      "ht\r\ntps://a.example/",            // ...
      "C\t\t:\\x\\tool.exe",               // ...
      "1ab:x",                             // a scheme starts with a letter
      "+ab:x",                             // ...
      "a b:x",                             // and holds no space
      "fi le:///C:/x/tool.exe",            // ...
      "file",                              // no ':'
      "https",                             // ...
      "\xef\xbd\x86ile:///C:/x/tool.exe",  // a full-width f
      "\xef\xbd\x88ttps://a.example/",     // a full-width h
  };
  const std::vector<std::string> urls = {
      "https://a.example/?next=file:///C:/x/tool.exe",
      "HTTPS://A.EXAMPLE/",
      "mailto:someone@a.example",
      "files:///C:/x/tool.exe",
      "xfile:///C:/x/tool.exe",
      "foo+bar:x",
      "x-1.y+z:x",
      "ab:",
  };
  for (const Program& program : programs) {
    const std::vector<std::string> args(program.args().begin(), program.args().end());
    SCOPED_TRACE(program.program() + " " + testing::PrintToString(args));
    const auto refused = [&](const std::string& text, HintTextSource source) {
      SCOPED_TRACE(testing::PrintToString(text));
      FakeLauncher launcher;
      log::ScopedCapture capture;
      launch_hint_text(launcher, program, text, source);
      EXPECT_TRUE(launcher.calls.empty());
      return warnings_of(capture);
    };
    for (const std::string& text : file_urls) {
      for (const HintTextSource source : kSources) {
        EXPECT_THAT(refused(text, source),
                    testing::ElementsAre("Not opening " + vozizu::quoted(text) +
                                         ": a file URL can name a program, which opening would run"));
      }
    }
    for (const std::string& text : not_urls) {
      EXPECT_THAT(refused(text, HintTextSource::HyperlinkTarget),
                  testing::ElementsAre("Not opening " + vozizu::quoted(text) +
                                       ": a hyperlink's target is opened only as a URL with a scheme"));
    }
    if (program == default_opener) continue;  // it opens URLs of known schemes only
    std::vector<LaunchCase> reached;
    for (const std::string& text : urls) {
      reached.push_back({text, FakeLauncher::Call{Kind::SpawnWithText, program.program(), args, text}});
    }
    check(program, reached, HintTextSource::HyperlinkTarget);
    for (const std::string& text : not_urls) {
      reached.push_back({text, FakeLauncher::Call{Kind::SpawnWithText, program.program(), args, text}});
    }
    check(program, reached, HintTextSource::Screen);
  }
  // The default opener still opens a URL that merely mentions a file URL.
  for (const HintTextSource source : kSources) check(default_opener, {{urls[0], url(urls[0])}}, source);
}

TEST(HintLaunch, RefusedTextIsAWarningWithTheReason) {
  FakeLauncher launcher;
  launcher.refusal = "it holds a percent sign, which the command interpreter expands";
  log::ScopedCapture capture;
  launch_hint_text(launcher, Program::with_args("cmd", {"/c", "t"}), "%PATH%", HintTextSource::Screen);
  const auto warnings = capture.sink().records_at(log::Level::Warn);
  ASSERT_EQ(warnings.size(), 1U);
  EXPECT_EQ(warnings[0].text,
            "Not launching cmd with \"%PATH%\": it holds a percent sign, which the command interpreter expands");
}

TEST(HintLaunch, OtherProgramsGetTheTextAsTheirLastArgument) {
  // No interpreter reads the command line: the C runtime's quoting keeps every text one argument.
  const Program program = Program::with_args("C:\\tools\\viewer.exe", {"--open"});
  check(program,
        {{"a\" & calc & \"%PATH%\n",
          FakeLauncher::Call{Kind::SpawnWithText, "C:\\tools\\viewer.exe", {"--open"}, "a\" & calc & \"%PATH%\n"}}});
  check(Program::just("cmdtool"), {{"x&y", FakeLauncher::Call{Kind::SpawnWithText, "cmdtool", {}, "x&y"}}});
}

#ifdef _WIN32
// The launch test child as the handler of a URL scheme for as long as it lives, when the system lets a
// test register one and the scheme has no handler of its own (`registered` says whether it did).
class SchemeHandler {
 public:
  SchemeHandler(const std::wstring& scheme, const std::wstring& command) : scheme_(scheme) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, scheme.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
      RegCloseKey(key);
      return;
    }
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, scheme.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS) {
      return;
    }
    registered_ = true;
    set_string(key, L"URL Protocol", L"");
    RegCloseKey(key);
    const std::wstring command_key = scheme + L"\\shell\\open\\command";
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, command_key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) ==
        ERROR_SUCCESS) {
      set_string(key, nullptr, command);
      RegCloseKey(key);
    }
  }
  ~SchemeHandler() {
    if (registered_) RegDeleteTreeW(HKEY_CLASSES_ROOT, scheme_.c_str());
  }
  SchemeHandler(const SchemeHandler&) = delete;
  SchemeHandler& operator=(const SchemeHandler&) = delete;

  bool registered() const { return registered_; }

 private:
  static void set_string(HKEY key, const wchar_t* name, const std::wstring& value) {
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  }

  std::wstring scheme_;
  bool registered_ = false;
};
#endif

// Through the program's own launcher and the system's URL handler: file URLs, printed or as an OSC 8
// link's URI, never reach the handler, whose "open" would run the program they name; a URL of a scheme
// that is opened reaches it unchanged. The handler is the launch test child (registered for a scheme
// on Windows, the opener on the search path on the stand-in), which records the URL it was given.
TEST(HintLaunch, FileUrlsNeverReachTheSystemHandler) {
  const TempFolder folder;
  const std::filesystem::path report = folder.path() / "report.txt";
  const std::string child = platform::launch_test::child_program();
  // Each file URL names a probe of its own, which would write ran<n>.txt.
#ifdef _WIN32
  // Batch files, the ones in the folder with a space as .CMD.
  const auto write_probe = [&](bool spaced, std::size_t n) {
    const std::string name =
        spaced ? "my tools/Probe" + std::to_string(n) + ".CMD" : "probe" + std::to_string(n) + ".bat";
    return folder.write(name,
                        "@echo ran> \"" + (folder.path() / ("ran" + std::to_string(n) + ".txt")).string() + "\"\r\n");
  };
  const std::string opened_url = "gemini://a.example/?a=1&b=(2)^|<3>";
  const SchemeHandler handler(
      L"gemini", L"\"" + std::filesystem::path(child).wstring() + L"\" \"" + report.wstring() + L"\" \"%1\"");
  if (!handler.registered()) GTEST_SKIP() << "no gemini: handler can be registered for the test";
#else
  const auto write_probe = [&](bool spaced, std::size_t n) {
    const std::filesystem::path probe = folder.write(
        (spaced ? "my tools/probe" : "probe") + std::to_string(n) + ".sh",
        "#!/bin/sh\necho ran > '" + (folder.path() / ("ran" + std::to_string(n) + ".txt")).string() + "'\n");
    std::filesystem::permissions(probe, std::filesystem::perms::owner_all);
    return probe;
  };
  const std::string opened_url = "https://a.example/?a=1&b=$(id);c='d'\"&calc";
  const std::filesystem::path opener =
      folder.write("bin/xdg-open", "#!/bin/sh\nexec '" + child + "' '" + report.string() + "' \"$@\"\n");
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  const std::string old_path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  setenv("PATH", (opener.parent_path().string() + ":" + old_path).c_str(), 1);
#endif
  const auto url_path = [](const std::filesystem::path& file) {
    std::string path = file.generic_string();
    if (!path.starts_with("/")) path.insert(0, "/");
    return path;
  };
  const auto escaped_spaces = [](std::string path) {
    for (std::size_t at = path.find(' '); at != std::string::npos; at = path.find(' ', at)) path.replace(at, 1, "%20");
    return path;
  };
  // How each URL names its probe.
  const struct {
    bool spaced;  // the probe's folder has a space
    std::function<std::string(const std::filesystem::path&)> url;
  } forms[] = {
      {false, [&](const auto& p) { return "file://" + url_path(p); }},                 // file:///C:/x/tool.bat
      {false, [&](const auto& p) { return "file:" + p.string(); }},                    // file:C:\x\a.bat
      {false, [&](const auto& p) { return "FILE://localhost" + url_path(p); }},        // an OSC 8 URI names its host
      {true, [&](const auto& p) { return "FiLe:" + url_path(p); }},                    // any case
      {true, [&](const auto& p) { return "file://" + escaped_spaces(url_path(p)); }},  // OSC 8 escapes spaces
      {true, [&](const auto& p) { return "file:" + p.string(); }},                     // printed, with the space
  };
  std::vector<std::string> urls;
  for (const auto& form : forms) {
    urls.push_back(form.url(write_probe(form.spaced, urls.size())));
  }

  SystemLauncher launcher;
  log::ScopedCapture capture;
  const config::HintPtr hint = config::default_url_hint();
  std::vector<std::string> expected;
  for (const std::string& url : urls) {
    for (const HintTextSource source : kSources) {
      launch_hint_text(launcher, std::get<Program>(hint->action), url, source);
      expected.push_back("Not opening " + vozizu::quoted(url) +
                         ": a file URL can name a program, which opening would run");
    }
  }
  // The last one goes through: once the handler has recorded it, the launches before it are done.
  launch_hint_text(launcher, std::get<Program>(hint->action), opened_url, HintTextSource::HyperlinkTarget);
  const std::string recorded = platform::launch_test::wait_for_report(report);
#ifndef _WIN32
  setenv("PATH", old_path.c_str(), 1);
#endif
  EXPECT_THAT(recorded, testing::StartsWith("arg=" + opened_url + "\n"));
  EXPECT_EQ(warnings_of(capture), expected);
  for (std::size_t n = 0; n < urls.size(); ++n) {
    EXPECT_FALSE(std::filesystem::exists(folder.path() / ("ran" + std::to_string(n) + ".txt"))) << urls[n] << " ran";
  }
}

#ifdef _WIN32
// Through the program's own launcher and the real openers: each runs a batch file named by a plain
// path on the screen, as before, and would run one named by a file URL or by a hyperlink's target that
// is a plain path, which are refused with the warning instead. A text longer than cmd runs is refused
// with the reason, where cmd would run nothing unseen.
TEST(HintLaunch, OpenersRunPlainPathsFromTheScreenOnly) {
  const TempFolder folder;
  const std::vector<Program> openers = {
      Program::with_args("cmd", {"/d", "/c", "start", ""}),
      Program::with_args("cmd", {"/c", "start", "", "/b"}),
      Program::just("explorer"),
      Program::with_args("rundll32", {"url.dll,FileProtocolHandler"}),
      Program::just("start"),
  };
  // A batch file that writes <name>.txt beside it.
  const auto probe = [&](const std::string& name) {
    return folder.write(name + ".bat", "@echo ran> \"" + (folder.path() / (name + ".txt")).string() + "\"\r\n");
  };
  // How a hyperlink's target names a probe as a plain path.
  const std::function<std::string(const std::filesystem::path&)> link_paths[] = {
      [](const auto& p) { return p.string(); },              // Z:\x\probe.bat
      [](const auto& p) { return p.generic_string(); },      // Z:/x/probe.bat
      [](const auto& p) { return " " + p.string(); },        // after a space
      [](const auto& p) { return "\\\\?\\" + p.string(); },  // \\?\Z:\x\probe.bat
  };
  SystemLauncher launcher;
  log::ScopedCapture capture;
  std::vector<std::string> expected_warnings;
  std::vector<std::string> refused;
  for (std::size_t n = 0; n < openers.size(); ++n) {
    const std::string name = "url" + std::to_string(n);
    const std::filesystem::path first = probe(name + "a");
    const std::filesystem::path second = probe(name + "b");
    for (const std::string& url : {"file:///" + first.generic_string(), "FiLe:" + second.string()}) {
      launch_hint_text(launcher, openers[n], url, HintTextSource::Screen);
      expected_warnings.push_back("Not opening " + vozizu::quoted(url) +
                                  ": a file URL can name a program, which opening would run");
    }
    refused.insert(refused.end(), {name + "a", name + "b"});
    for (std::size_t form = 0; form < std::size(link_paths); ++form) {
      const std::string link = "link" + std::to_string(n) + "_" + std::to_string(form);
      const std::string target = link_paths[form](probe(link));
      launch_hint_text(launcher, openers[n], target, HintTextSource::HyperlinkTarget);
      expected_warnings.push_back("Not opening " + vozizu::quoted(target) +
                                  ": a hyperlink's target is opened only as a URL with a scheme");
      refused.push_back(link);
    }
  }
  const std::string long_text = "https://a.example/" + std::string(8200, 'a');
  launch_hint_text(launcher, openers[0], long_text, HintTextSource::HyperlinkTarget);
  expected_warnings.push_back("Not launching cmd with " + vozizu::quoted(long_text) +
                              ": the command line would be longer than the 8191 characters the command "
                              "interpreter reads");
  for (std::size_t n = 0; n < openers.size(); ++n) {
    launch_hint_text(launcher, openers[n], probe("plain" + std::to_string(n)).string(), HintTextSource::Screen);
  }

  // Once the plain paths have run, the launches before them are done.
  for (std::size_t n = 0; n < openers.size(); ++n) {
    EXPECT_FALSE(platform::launch_test::wait_for_report(folder.path() / ("plain" + std::to_string(n) + ".txt")).empty())
        << openers[n].program() << " did not run a plain path";
  }
  EXPECT_EQ(warnings_of(capture), expected_warnings);
  for (const std::string& name : refused) {
    EXPECT_FALSE(std::filesystem::exists(folder.path() / (name + ".txt"))) << name << " ran";
  }
}
#endif

TEST(HintLaunch, LaunchFailuresAreWarnings) {
  FakeLauncher launcher;
  launcher.failure = "no handler (os error 1155)";
  log::ScopedCapture capture;
  const config::HintPtr hint = config::default_url_hint();
  launch_hint_text(launcher, std::get<Program>(hint->action), "https://a.example/", HintTextSource::HyperlinkTarget);
  launch_hint_text(launcher, Program::with_args("cmd", {"/c", "t"}), "x&y", HintTextSource::Screen);
  const auto warnings = capture.sink().records_at(log::Level::Warn);
  ASSERT_EQ(warnings.size(), 2U);
  EXPECT_EQ(warnings[0].text, "Unable to open \"https://a.example/\": no handler (os error 1155)");
  EXPECT_EQ(warnings[1].text, "Unable to launch cmd with args [\"/c\", \"t\", \"x&y\"]: no handler (os error 1155)");
}

}  // namespace
}  // namespace vozizu::actions
