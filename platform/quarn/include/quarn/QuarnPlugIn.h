// Plug-ins and render plug-ins.
//
// Plug-in files. The host loads every file named "*.qpi" in its plug-in
// folder, in the order of their file names (compared without regard to
// case), with LoadLibraryW, and calls the file's exported entry point
//     extern "C" int QuarnPlugInEntry(void)
// once (declare it with QUARN_PLUGIN_ENTRY). It answers non-zero when the
// file started. Every CQuarnPlugIn constructed during that call belongs to
// the file.
//
// Registration. Constructing a CQuarnPlugIn enters it into the host's
// plug-in table; destroying it removes it (at any time, also from its own
// OnUnloadPlugIn), so the host never calls a plug-in object that is gone.
// A plug-in's file (GetPlugInFileName) is the library that holds the code
// of its most-derived class.
//
// Load. After the entry point returns, the host takes each new plug-in in
// the order they were constructed and calls
//     OnRegisterPlugIn(true)      (it was installed with its own registry entries)
//     GetPlugInRegistryKey(key)
//     LoadProfile(key, profile)   the section is the registry key
//     OnLoadPlugIn()              false: the host reports it and never uses it again
// Then every command gets LoadProfile("Commands\<English name>", profile).
//
// Unload (host exit). Commands get SaveProfile; every loaded plug-in, in
// reverse load order, gets SaveProfile(key, profile); the document closes
// (OnCloseDocument: its objects may carry the plug-ins' user data); then
// every plug-in, in reverse load order, gets OnUnloadPlugIn(); last the
// plug-in files are unloaded (FreeLibrary) in reverse order. The profile
// is saved before the unload because a plug-in may delete itself in
// OnUnloadPlugIn. The current renderer is forgotten without calls.
//
// The current renderer. CQuarnApp::SetDefaultRenderApp calls
// OnSetCurrentRenderPlugIn(false) on the render plug-in that was current,
// then OnSetCurrentRenderPlugIn(true) on the new one.
#pragma once

#include <windows.h>

#include <lattix.h>

#include "quarn/QuarnCommand.h"
#include "quarn/QuarnFileOptions.h"

class CQuarnDoc;
class CQuarnProfileContext;
class CQuarnView;
class CQuarnObjectPropertiesDialogPage;
class CQuarnOptionsDialogPage;
struct IUnknown;

#define QUARN_PLUGIN_ENTRY_NAME "QuarnPlugInEntry"
#define QUARN_PLUGIN_ENTRY extern "C" __attribute__((visibility("default"))) int QuarnPlugInEntry(void)
typedef int (*QUARN_PLUGIN_ENTRY_PROC)(void);

class CQuarnPlugIn : public LX_Object {
 public:
  enum plugin_type {
    general_plugin = 0,
    render_plugin = 1,
    file_import_plugin = 2,
    file_export_plugin = 3,
  };
  enum plugin_load_time {
    load_plugin_disabled = 0,
    load_plugin_when_needed = 1,
    load_plugin_at_startup = 2,
  };

  CQuarnPlugIn();
  ~CQuarnPlugIn() override;
  CQuarnPlugIn(const CQuarnPlugIn&) = delete;
  CQuarnPlugIn& operator=(const CQuarnPlugIn&) = delete;

  virtual plugin_type PlugInType() const { return general_plugin; }
  virtual GUID PlugInID() const = 0;
  virtual const wchar_t* PlugInName() const = 0;
  virtual const wchar_t* LocalPlugInName() const { return PlugInName(); }
  virtual const wchar_t* PlugInVersion() const = 0;

  virtual bool OnLoadPlugIn() { return true; }
  virtual void OnUnloadPlugIn() {}
  virtual void LoadProfile(const wchar_t* section, CQuarnProfileContext& pc) {}
  // The host's default writes the plug-in's "Name" and "Version" into the section.
  virtual void SaveProfile(const wchar_t* section, CQuarnProfileContext& pc);
  // The host's key for the plug-in: "Software\Quarnel\Quarn\4.0\Plug-Ins\<id>".
  virtual bool GetPlugInRegistryKey(LX_wString& key) const;
  // installed: the plug-in was installed with registry entries of its own.
  virtual void OnRegisterPlugIn(bool installed) {}
  // When the host may load the plug-in (this host loads every plug-in at
  // start-up unless it answers load_plugin_disabled).
  virtual int PlugInLoadTime() { return load_plugin_when_needed; }

  // Help
  virtual bool AddToPlugInHelpMenu() const { return false; }
  virtual int OnDisplayPlugInHelp(HWND parent) const { return 0; }

  // Menus inserted with InsertPlugInMenuToQuarnMenu
  virtual bool OnInitPlugInMenuPopups(HMENU popup, int index) { return false; }
  virtual void GetMenuMessageString(HMENU menu, UINT commandId, LX_wString& message) const {}
  virtual bool OnPlugInMenuCommand(UINT commandId) { return false; }

  // Document data. While writing a model the host asks CallWriteDocument
  // (SaveAsV3 for files of an older version) and, when the answer is true,
  // calls WriteDocument with an archive of the plug-in's own; the data read
  // back goes to ReadDocument with an archive over exactly those bytes.
  virtual bool CallWriteDocument(const CQuarnFileWriteOptions& options) { return false; }
  virtual bool SaveAsV3(const CQuarnFileWriteOptions& options) { return false; }
  virtual bool WriteDocument(CQuarnDoc& doc, LX_BinaryArchive& archive, const CQuarnFileWriteOptions& options) {
    return true;
  }
  virtual bool ReadDocument(CQuarnDoc& doc, LX_BinaryArchive& archive, const CQuarnFileReadOptions& options) {
    return true;
  }

  // Pages of the host's dialogs
  virtual void AddPagesToObjectPropertiesDialog(LX_SimpleArray<CQuarnObjectPropertiesDialogPage*>& pages) {}
  virtual void AddPagesToDocumentPropertiesDialog(CQuarnDoc& doc, HWND parent,
                                                  LX_SimpleArray<CQuarnOptionsDialogPage*>& pages) {}
  virtual void AddPagesToOptionsDialog(HWND parent, LX_SimpleArray<CQuarnOptionsDialogPage*>& pages) {}
  // The plug-in's automation object for an interface id (one reference
  // added), or null.
  virtual IUnknown* GetPlugInObjectInterface(const GUID& iid) { return nullptr; }

  // The plug-in's file, and its folder with a trailing "\".
  bool GetPlugInFileName(LX_wString& fileName) const;
  bool GetPlugInFolder(LX_wString& folder) const;

  // Puts pop-up `index` of the menu into the host's menu bar (before its
  // Help menu) under the pop-up's own title, and takes it out again. The
  // host routes the pop-up's commands, its prompts and its initialisation
  // to this plug-in.
  bool InsertPlugInMenuToQuarnMenu(HMENU menu, int index);
  bool RemovePlugInMenuFromQuarn(HMENU menu, int index);
};

class CQuarnRenderPlugIn : public CQuarnPlugIn {
 public:
  plugin_type PlugInType() const override { return render_plugin; }

  // The host's Render and RenderPreview commands (preview true).
  virtual CQuarnCommand::result Render(const CQuarnCommandContext& context, bool preview) {
    return CQuarnCommand::nothing;
  }
  // A region of a view, in a render window (inWindow) or into the view.
  virtual CQuarnCommand::result RenderWindow(const CQuarnCommandContext& context, bool preview, CQuarnView* view,
                                             const RECT& rect, bool inWindow) {
    return CQuarnCommand::nothing;
  }

  // The host's material dialog hands these to the current renderer.
  virtual bool OnAssignMaterial(HWND parent, LX_Material& material) { return false; }
  virtual bool EnableAssignMaterialButton() const { return false; }
  virtual bool OnEditMaterial(HWND parent, LX_Material& material) { return false; }
  virtual bool EnableEditMaterialButton(const LX_Material& material) const { return false; }
  virtual bool OnCreateMaterial(HWND parent, LX_Material& material) { return false; }
  virtual bool EnableCreateMaterialButton() const { return false; }
  // Whether the renderer's libraries hold the library material a host
  // material names (its material name and library); `library` then names
  // the library the renderer loads it from, in the form a host material
  // holds it (where the installation has it now, for a model saved on
  // another one). When they do not, `why` tells where the renderer looked
  // and what it found there, as a clause for one line of the command line.
  // A renderer without libraries answers false and leaves both empty.
  virtual bool FindLibraryMaterial(const LX_Material& material, LX_wString& library, LX_wString& why) const {
    return false;
  }
  virtual bool SaveRenderedImage(LX_wString fileName) { return false; }
  virtual bool CloseRenderWindow() { return false; }

  // The renderer became (true) or stopped being (false) the current one.
  virtual void OnSetCurrentRenderPlugIn(bool current) {}
  // The page of the host's render settings dialog; the host owns it.
  virtual CQuarnOptionsDialogPage* RenderDialogPage(CQuarnDoc& doc, HWND parent) { return nullptr; }
};

// Renderers built on a render system of their own.
class CQuarnRenderSystemPlugIn : public CQuarnRenderPlugIn {};
