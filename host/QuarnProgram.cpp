#include "QuarnProgram.h"

#include <QuarnSdk.h>
#include <lattix/error.h>
#include <win32/scripted_user.h>

#include <fcntl.h>
#include <htmlhelp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "HostCommands.h"
#include "InstallerDefaults.h"
#include "RenderWindowCommands.h"

namespace quarnhost {

namespace {

struct Step {
  bool is_file = false;
  std::string text;   // commands, or the script's Linux path
};

constexpr char kUsage[] = "usage: quarn [--home DIR] [--plugins DIR ...] [--lang ID] [-c \"COMMANDS\"] [SCRIPT ...]\n";

void Usage() { std::fputs(kUsage, stderr); }

// The guide to writing scripts, installed beside the program.
constexpr char kGuideName[] = "README.md";

// Names in lines of at most 78 characters, each line indented by two.
void PrintNames(std::vector<std::wstring> names) {
  std::sort(names.begin(), names.end());
  std::wstring line;
  for (const std::wstring& name : names) {
    if (!line.empty() && line.size() + 1 + name.size() > 76) {
      std::printf("  %s\n", win32::ToUtf8(line).c_str());
      line.clear();
    }
    line += (line.empty() ? L"" : L" ") + name;
  }
  if (!line.empty()) std::printf("  %s\n", win32::ToUtf8(line).c_str());
}

std::string ProgramFolder() {
  char buffer[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return ".";
  std::string path(buffer, static_cast<size_t>(n));
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// What --help prints: the command line, where a newcomer learns to write
// a script, and the commands of the host and of the plug-ins it loaded
// (the commands from `first` on are the plug-ins').
void PrintHelp(int first) {
  CQuarnApp& app = QuarnApp();
  std::vector<std::wstring> host, plugins;
  for (int i = 0; i < app.CommandCount(); ++i)
    if (const CQuarnCommand* command = app.CommandAt(i))
      (i < first ? host : plugins).push_back(command->EnglishCommandName());
  std::fputs(kUsage, stdout);
  // The guide is installed beside the programs, so that it is there
  // wherever they are copied or moved to.
  const std::string guide = ProgramFolder() + "/" + kGuideName;
  std::printf(
      "\n"
      "Runs the commands of -c and of each SCRIPT in the order given, on a new model,\n"
      "as a person at the screen would. How to write a script (commands, options,\n"
      "the scripted user's answers to dialogs, menus and drags, rendering into a\n"
      "window and saving) is told in the section \"Writing scripts\" of\n"
      "  %s\n"
      "\n"
      "Commands of the host (type them as _Name, or -_Name for the command-line\n"
      "form without dialogs):\n",
      access(guide.c_str(), R_OK) == 0
          ? guide.c_str()
          : "README.md, the guide that comes with quarn and with the Vantor sources");
  PrintNames(host);
  std::printf("Commands of the loaded plug-ins:\n");
  if (plugins.empty()) std::printf("  (none: no plug-in was loaded)\n");
  PrintNames(plugins);
  std::printf(
      "What the person at the screen does meanwhile (not commands): _Bar, _DragDrop\n"
      "and _Wait, and the answers queued with -_ScriptedUser (_MessageBox, _Dialog,\n"
      "_File, _Folder, _Menu, _Drag, _Print, _Mouse, _Key, _Log).\n");
}

// The toolkit's own diagnostics (a damaged archive's chunk sizes, an
// unregistered user-data class) are for whoever looks into a fault, not for
// the person at the command line, who gets the product's message instead:
// they go to "quarn.log" in the home folder, one line each.
void LogToolkitDiagnosticsTo(const std::string& home) {
  const std::string path = home + "/quarn.log";
  LX_SetErrorSink([path](const char*, int, const char* message) {
    if (FILE* log = std::fopen(path.c_str(), "a")) {
      std::fprintf(log, "%s\n", message);
      std::fclose(log);
    }
  });
}

// A script file without its comment lines, or false with the reason. Only
// a regular file is read (a folder or a pipe is no script), and only whole:
// after a read error, or with a NUL byte, which would end the text early,
// none of it runs rather than a part. A leading UTF-8 byte-order mark, as
// editors write it, is no part of the first command.
bool ReadScript(const std::string& path, std::string& text, std::string& why) {
  // Not blocking: opening a pipe would wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  struct stat st {};
  std::string bytes;
  bool read_all = false;
  if (::fstat(fd, &st) != 0) {
    why = std::strerror(errno);
  } else if (S_ISDIR(st.st_mode)) {
    why = "it is a folder";
  } else if (!S_ISREG(st.st_mode)) {
    why = "it is not a regular file";
  } else {
    char buffer[65536];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        why = std::strerror(errno);
        break;
      }
      if (n == 0) {
        read_all = true;
        break;
      }
      bytes.append(buffer, static_cast<size_t>(n));
    }
  }
  ::close(fd);
  if (!read_all) return false;
  if (const size_t nul = bytes.find('\0'); nul != std::string::npos) {
    const auto line = 1 + std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(nul), '\n');
    why = "line " + std::to_string(line) + " holds a NUL byte";
    return false;
  }
  static const char kByteOrderMark[] = "\xEF\xBB\xBF";
  if (bytes.compare(0, 3, kByteOrderMark) == 0) bytes.erase(0, 3);
  std::istringstream in(bytes);
  std::ostringstream out;
  std::string line;
  while (std::getline(in, line)) {
    const size_t first = line.find_first_not_of(" \t\r");
    if (first != std::string::npos && line[first] == '#') continue;
    out << line << '\n';
  }
  text = out.str();
  return true;
}

// Prints what the person at the screen saw and a script cannot see
// otherwise: each message box with the button that answered it, each modal
// dialog and each file, folder and colour dialog nobody scripted with how
// it ended, each modeless dialog as it
// appears, each text window with its title and text, and each request for
// help or to the shell; and each thing the script asked the person to do
// that could not be done, which fails the run.
void PrintShown(const headless::Shown& shown) {
  CQuarnApp& app = QuarnApp();
  const std::wstring id = shown.templateId != 0 ? L" " + std::to_wstring(shown.templateId) : std::wstring();
  switch (shown.kind) {
    case headless::ShownKind::MessageBox:
      app.Print(L"Message box \"%s\": %s\nMessage box answered: %s\n", shown.caption.c_str(), shown.text.c_str(),
                headless::ScriptedUser::ButtonName(static_cast<int>(shown.result)));
      break;
    case headless::ShownKind::Dialog: {
      if (shown.scripted) break;   // the script knows what it queued
      const wchar_t* button = headless::ScriptedUser::ButtonName(static_cast<int>(shown.result));
      const std::wstring result = std::wstring(button) != L"?" ? std::wstring(button)
                                                               : std::to_wstring(static_cast<long long>(shown.result));
      app.Print(L"Dialog%s \"%s\" was not scripted; it ended with %s.\n", id.c_str(), shown.caption.c_str(),
                result.c_str());
      break;
    }
    case headless::ShownKind::OpenFile:
    case headless::ShownKind::SaveFile:
    case headless::ShownKind::Folder:
    case headless::ShownKind::Color: {
      if (shown.scripted) break;
      const wchar_t* kind = shown.kind == headless::ShownKind::OpenFile   ? L"Open file dialog"
                            : shown.kind == headless::ShownKind::SaveFile ? L"Save file dialog"
                            : shown.kind == headless::ShownKind::Folder   ? L"Folder dialog"
                                                                          : L"Colour dialog";
      app.Print(L"%s \"%s\" was not scripted; it was cancelled.\n", kind, shown.caption.c_str());
      break;
    }
    case headless::ShownKind::Modeless:
      app.Print(L"Modeless dialog%s \"%s\" shown.\n", id.c_str(), shown.caption.c_str());
      break;
    case headless::ShownKind::Help:
      if (shown.flags == HH_HELP_CONTEXT)
        app.Print(L"Help viewer: \"%s\" topic %lld\n", shown.text.c_str(), static_cast<long long>(shown.result));
      else if (shown.flags == HH_DISPLAY_TOPIC && shown.result == 0)
        app.Print(L"Help viewer: \"%s\"\n", shown.text.c_str());
      else
        app.Print(L"Help viewer: \"%s\" command %u\n", shown.text.c_str(), static_cast<unsigned>(shown.flags));
      break;
    case headless::ShownKind::TextWindow:
      app.Print(L"Text window \"%s\":\n%s", shown.caption.c_str(), shown.text.c_str());
      if (!shown.text.empty() && shown.text.back() != L'\n') app.PrintText(L"\n");
      break;
    case headless::ShownKind::ScriptError:
      // What the script asked and the person could not do: the run fails.
      app.Print(L"Script error: %s\n", shown.text.c_str());
      app.NoteRunFailure();
      break;
    case headless::ShownKind::Shell:
      if (shown.answer.empty())
        app.Print(L"Shell: %s \"%s\"\n", shown.caption.c_str(), shown.text.c_str());
      else
        app.Print(L"Shell: %s \"%s\" with \"%s\"\n", shown.caption.c_str(), shown.text.c_str(), shown.answer.c_str());
      break;
    default:
      break;
  }
}

}  // namespace

int RunQuarnProgram(int argc, char** argv) {
  std::string home, plugin_folder;
  std::vector<std::string> plugins;
  int language = 1033;
  std::vector<Step> steps;
  bool help = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (arg == "--home") {
      if (!value(home)) return Usage(), 2;
    } else if (arg == "--plugins") {
      if (!value(plugin_folder)) return Usage(), 2;
      plugins.push_back(plugin_folder);
    } else if (arg == "--lang") {
      char* end = nullptr;
      if (!value(v) || (language = static_cast<int>(std::strtol(v.c_str(), &end, 10)), *end != 0) || language <= 0)
        return Usage(), 2;
    } else if (arg == "-c") {
      if (!value(v)) return Usage(), 2;
      steps.push_back({false, v});
    } else if (arg == "-h" || arg == "--help") {
      help = true;
    } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
      std::fprintf(stderr, "quarn: unknown option %s\n", arg.c_str());
      Usage();
      return 2;
    } else {
      steps.push_back({true, arg});
    }
  }
  if (home.empty()) {
    const char* user_home = std::getenv("HOME");
    home = std::string(user_home != nullptr ? user_home : ".") + "/.quarn";
  }
  if (plugins.empty()) plugins.push_back(ProgramFolder());

  CQuarnApp& app = QuarnApp();
  app.SetEcho(stdout);
  headless::ScriptedUser::SetWatcher(PrintShown);
  win32::MakeLinuxFolders(home);
  app.SetHomeFolder(home);
  LogToolkitDiagnosticsTo(home);
  const bool fresh_home = access((home + "/registry.txt").c_str(), F_OK) != 0;
  app.LoadSettings();
  // A home without a registry is a first start: the plug-ins' installer
  // defaults give the machine values their installers would have written
  // (those beside the first plug-in folder, where the product lives).
  if (fresh_home) ImportInstallerDefaults(plugins.front());
  app.SetLanguageId(language);
  app.CreateMainWindow();
  AddHostCommands();
  const int hostCommands = app.CommandCount();
  for (const std::string& folder : plugins) app.LoadPlugInFolder(win32::ToWindowsPath(folder).c_str());
  if (help) {
    // Nothing runs and nothing of the home changes.
    app.FlushCommandLine();
    std::fflush(stdout);
    PrintHelp(hostCommands);
    headless::ScriptedUser::SetWatcher(nullptr);
    app.UnloadPlugIns();
    return 0;
  }
  LX_UUID renderer{};
  if (app.ProfileContext().LoadProfileUuid(L"Options", L"Current Renderer", &renderer))
    app.SetDefaultRenderApp(renderer);
  app.NewDocument();

  bool ok = true;
  for (const Step& step : steps) {
    if (app.ExitRequested()) break;
    std::string text = step.text, why;
    if (step.is_file && !ReadScript(step.text, text, why)) {
      app.Print(L"Unable to read the script \"%hs\": %hs; nothing of it was run.\n", step.text.c_str(), why.c_str());
      ok = false;
      continue;
    }
    if (!app.RunScript(win32::FromUtf8(text).c_str())) ok = false;
  }

  // The render windows close as their Close command would, while the
  // plug-ins that made them are still there.
  CloseRenderWindows();
  // The main window closes: the dock bars' windows go with it, before the
  // plug-ins save their profiles.
  app.QuarnUiDockBarManager().DestroyDockBars();
  const LX_UUID current = app.GetDefaultRenderApp();
  if (LX_UuidIsNotNil(current)) app.ProfileContext().SaveProfileUuid(L"Options", L"Current Renderer", current);
  app.UnloadPlugIns();
  // The settings of the run are lost when the home cannot take them.
  if (!app.SaveSettings()) ok = false;
  // What the script asked the person to do and nothing came to ask for
  // was not done: each is a script error.
  ReportUnpressedStageKeys();
  for (const std::wstring& answer : headless::ScriptedUser::PendingAnswers())
    headless::ScriptedUser::ReportError(L"the " + answer + L" was queued and never used");
  headless::ScriptedUser::SetWatcher(nullptr);
  app.FlushCommandLine();
  std::fflush(stdout);
  if (app.ExitRequested() && app.ExitCode() != 0) return app.ExitCode();
  // Failures of scripts that menus, drops, timers, plug-ins and page
  // buttons started count as the top-level script's do.
  return ok && !app.RunFailed() ? 0 : 1;
}

}  // namespace quarnhost
