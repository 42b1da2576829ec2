#include "QuarnProgram.h"

#include <QuarnSdk.h>
#include <win32/scripted_user.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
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

void Usage() {
  std::fprintf(stderr,
               "usage: quarn [--home DIR] [--plugins DIR] [--lang ID] [-c \"COMMANDS\"] [SCRIPT ...]\n");
}

std::string ProgramFolder() {
  char buffer[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return ".";
  std::string path(buffer, static_cast<size_t>(n));
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// A script file without its comment lines.
bool ReadScript(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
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

// Prints a message box as the person at the screen saw it: its caption,
// its text and the button that answered it.
void PrintMessageBox(const headless::Shown& box) {
  QuarnApp().Print(L"Message box \"%s\": %s\nMessage box answered: %s\n", box.caption.c_str(), box.text.c_str(),
                   headless::ScriptedUser::ButtonName(static_cast<int>(box.result)));
}

}  // namespace

int RunQuarnProgram(int argc, char** argv) {
  std::string home, plugins;
  int language = 1033;
  std::vector<Step> steps;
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
      if (!value(plugins)) return Usage(), 2;
    } else if (arg == "--lang") {
      char* end = nullptr;
      if (!value(v) || (language = static_cast<int>(std::strtol(v.c_str(), &end, 10)), *end != 0) || language <= 0)
        return Usage(), 2;
    } else if (arg == "-c") {
      if (!value(v)) return Usage(), 2;
      steps.push_back({false, v});
    } else if (arg == "-h" || arg == "--help") {
      Usage();
      return 0;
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
  if (plugins.empty()) plugins = ProgramFolder();

  CQuarnApp& app = QuarnApp();
  app.SetEcho(stdout);
  headless::ScriptedUser::SetMessageBoxWatcher(PrintMessageBox);
  win32::MakeLinuxFolders(home);
  app.SetHomeFolder(home);
  const bool fresh_home = access((home + "/registry.txt").c_str(), F_OK) != 0;
  app.LoadSettings();
  // A home without a registry is a first start: the plug-ins' installer
  // defaults give the machine values their installers would have written.
  if (fresh_home) ImportInstallerDefaults(plugins);
  app.SetLanguageId(language);
  app.CreateMainWindow();
  AddHostCommands();
  app.LoadPlugInFolder(win32::ToWindowsPath(plugins).c_str());
  LX_UUID renderer{};
  if (app.ProfileContext().LoadProfileUuid(L"Options", L"Current Renderer", &renderer))
    app.SetDefaultRenderApp(renderer);
  app.NewDocument();

  bool ok = true;
  for (const Step& step : steps) {
    if (app.ExitRequested()) break;
    std::string text = step.text;
    if (step.is_file && !ReadScript(step.text, text)) {
      app.Print(L"Unable to read the script \"%hs\".\n", step.text.c_str());
      ok = false;
      continue;
    }
    if (!app.RunScript(win32::FromUtf8(text).c_str())) ok = false;
  }

  // The render windows close as their Close command would, while the
  // plug-ins that made them are still there.
  CloseRenderWindows();
  const LX_UUID current = app.GetDefaultRenderApp();
  if (LX_UuidIsNotNil(current)) app.ProfileContext().SaveProfileUuid(L"Options", L"Current Renderer", current);
  app.UnloadPlugIns();
  app.SaveSettings();
  headless::ScriptedUser::SetMessageBoxWatcher(nullptr);
  app.FlushCommandLine();
  std::fflush(stdout);
  if (app.ExitRequested() && app.ExitCode() != 0) return app.ExitCode();
  return ok ? 0 : 1;
}

}  // namespace quarnhost
