/*
 * Brings the host up once per process, aborting through Broken if plug-ins or document are
 * lacking, and empties its histories between inputs.
 */
#include <QuarnSdk.h>
#include <win32/paths.h>
#include <win32/scripted_user.h>

#include "FuzzSupport.h"
#include "HostCommands.h"
#include "InstallerDefaults.h"

namespace fuzz {

void StartHostAsQuarn() {
  static bool started = false;
  if (started) return;
  started = true;
  // The toolkit's reports of refused records are expected here and would
  // only fill the log.
  LX_SetErrorSink([](const char*, int, const char*) {});
  // The first ScratchFolder call also redirects TMPDIR, so it precedes the host's own start.
  const std::string home = ScratchFolder() + "/home";
  const std::string plugins = ProgramFolder();
  win32::MakeLinuxFolders(home);
  CQuarnApp& app = QuarnApp();
  app.SetHomeFolder(home);
  app.LoadSettings();
  quarnhost::ImportInstallerDefaults(plugins);
  app.CreateMainWindow();
  quarnhost::AddHostCommands();
  // Seeds name plug-ins by index: with only one loaded, first byte 1 would import into plug-in 0
  // instead of opening with plug-in 1.
  if (app.LoadPlugInFolder(win32::ToWindowsPath(plugins).c_str()) < 2)
    Broken("both plug-ins load from the program folder", __FILE__, __LINE__);
  if (app.NewDocument() == nullptr) Broken("a new document opens", __FILE__, __LINE__);
}

void ForgetHostHistory() {
  QuarnApp().ClearCommandHistory();
  headless::ScriptedUser::ClearLog();
}

}  // namespace fuzz
