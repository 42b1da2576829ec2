// The plug-in's command set: the three command bases, the checks that run
// functions make before they work, and the registration.
//
// Every command object is made once per process by AddCommands, which the
// application calls for each plug-in that InitVantorDLL creates: the
// commands that do not depend on the plug-in type with the first call, the
// radiosity group with the first call made for a photometric plug-in
// (type 1). The host's command base enters each object into the host's
// command table when it is constructed; the plug-in passes no plug-in
// pointer, so the host takes the commands as the library's.
//
// Command results: success 0, cancel 1, nothing 2, failure 3.
// Everything here runs on the host's user-interface thread.
#pragma once

#include <QuarnSdk.h>

class CVantorPlugIn;

// Base of the plug-in's ordinary commands.
class CVantorCommand : public CQuarnCommand {
 public:
  CVantorCommand(int bTransparent, int bDoNotRepeat, const CQuarnPlugIn* pPlugIn, int bDynamicDraw)
      : CQuarnCommand(bTransparent, bDoNotRepeat, pPlugIn, bDynamicDraw) {}

  // The English name localised by the plug-in's rule.
  const wchar_t* LocalCommandName() const override;
  // The help topic of the help id through the active plug-in, over the
  // host's main window; nothing without plug-ins.
  void DoHelp() const override;
  // The command's page in the plug-in's HTML Help file; false without one.
  bool ContextHelpURL(LX_wString& url) const override;

  // The help topic DoHelp shows; set right after construction.
  int m_nHelpId = 0;
};

// Base of the test and diagnostic commands: no context help address.
class CVantorTestCommand : public CQuarnTestCommand {
 public:
  CVantorTestCommand(int bTransparent, int bDoNotRepeat, const CQuarnPlugIn* pPlugIn)
      : CQuarnTestCommand(bTransparent, bDoNotRepeat, pPlugIn) {}

  const wchar_t* LocalCommandName() const override;
  bool ContextHelpURL(LX_wString& url) const override { return false; }
};

// Base of the two script commands; the host answers their help address.
class CVantorScriptCommand : public CQuarnScriptCommand {
 public:
  CVantorScriptCommand(int bTransparent, int bDoNotRepeat, const CQuarnPlugIn* pPlugIn, int bDynamicDraw)
      : CQuarnScriptCommand(bTransparent, bDoNotRepeat, pPlugIn, bDynamicDraw) {}

  const wchar_t* LocalCommandName() const override;
  void DoHelp() const override;

  int m_nHelpId = 0;
};

class CVantorCommands {
 protected:
  friend class CVantorApp;

  // Makes every command object that does not exist yet (see the .cpp for
  // the order).
  static void AddCommands(CVantorPlugIn* plugin);
  // The test and diagnostic commands; called first by AddCommands.
  static void AddTestCommands(CVantorPlugIn* plugin);
};

// ---- Checks of the run functions

// The strict check: true when one of the plug-in's render plug-ins is the
// host's current renderer (the application's current index names a plug-in).
// Otherwise prints "Unable to run command, Vantor is not the current render
// plug-in" and answers false; the command then ends with cancel.
bool IsVantorRenderPlugInCurrent();

// The lenient check: the active plug-in (the current one, else the first).
// Null after printing that "Vantor" is not the current render plug-in; the
// command then ends with failure.
CVantorPlugIn* ActivePlugInOrReport();

// The check of the radiosity commands. When no Vantor plug-in is current
// the host is asked to make the photometric plug-in its current renderer.
// Answers the current plug-in, or null after a message (the command ends
// with failure): when none can be made current, or, with photometricOnly,
// when the current one is the raytrace plug-in (the "Vantor Command Error"
// box).
CVantorPlugIn* RadiosityPlugInOrReport(bool photometricOnly);

// The box that tells the user to pick the photometric plug-in.
void ShowPhotometricNotCurrentBox();

// Says on the host's command line that a command or feature of that name is
// not built yet: "<name> is not available in this build.". Answers false,
// so that whatever reaches it fails rather than passing for done.
bool ReportNotAvailable(const wchar_t* name);

// The two command objects made on the heap (adding a decal and editing a
// decal's placement); the application deletes them when it is destroyed.
extern CQuarnCommand* g_pAddDecalCommand;
extern CQuarnCommand* g_pEditDecalPlacementCommand;
