// The plug-in's application object: one per process, built by the library's
// static set-up before anything else runs. It holds what the two render
// plug-ins share: the plug-in list and the index of the current one, the
// engine toolkit, the folder lists, the process-wide environment tables,
// the image lists, the render-complete sound, the SDK object, the Tarsk
// conduit, the automation object, the content control bars and their saved
// layout.
//
// The active plug-in is the one at the current index, or the first one when
// none is current; most code takes the engine document from it. Code that
// must know whether a Vantor plug-in really is the host's current renderer
// asks the host.
//
// Everything here runs on the host's user-interface thread.
#pragma once

#include <vector>

#include <QuarnSdk.h>
#include <afxwin.h>
#include <afxole.h>
#include <ox3objects.h>

#include "core/VantorControlBarSavePos.h"
#include "core/VantorImageListSet.h"
#include "core/VantorLocaleLib.h"
#include "core/VantorStatic.h"
#include "objects/TarskDisplayConduit.h"
#include "renderwindow/VantorRenderCompleteSound.h"
#include "scripting/VantorScript.h"
#include "scripting/VtSDK.h"

class CQnOxRender;
class CVantorContentTabManager;
class CVantorControlBar;
class CVantorDefaultLightProps;
class CVantorHDRITable;
class CVantorLightDome;
class CVantorLightDomeTable;
class CVantorNamedEnvironmentTable;
class CVantorOxDoc;
class CVantorPlugIn;
class CVantorToolkit;

class CVantorApp : public CWinApp {
 public:
  // The engine asks it for colours: the host's colour dialog.
  class CColorPicker : public COx3ColorPicker {
   public:
    // 1 with the chosen colour when the user confirms, else 0.
    int PickColor(HWND parent, float rgb[3]) override;
  };

  // The library folders per user-interface language.
  struct CLocalizedLibraries {
    CLocalizedLibraries() : m_Libraries(1) {}
    int m_nCurrent = -1;
    LX_ClassArray<CVantorLocaleLib> m_Libraries;
    bool m_bRead = false;
  };

  typedef HANDLE(WINAPI* OPENTHEMEDATA)(HWND, LPCWSTR);
  typedef HRESULT(WINAPI* CLOSETHEMEDATA)(HANDLE);

  CVantorApp();
  ~CVantorApp() override;

  BOOL InitInstance() override;
  int ExitInstance() override;

  // ---- The plug-ins
  // Makes a render plug-in of the type (stored as given) through the
  // toolkit's allocation, appends it and builds the command set; false,
  // with nothing appended, when it cannot be allocated.
  bool CreatePlugIn(int type);
  // The plug-in at the current index; with the index -1 the first plug-in
  // when fallBack is true, else null; null past the end.
  CVantorPlugIn* GetCurrentPlugIn(bool fallBack) const;
  // The engine document of the active plug-in, or null.
  CVantorOxDoc* GetCurrentOxDoc() const;
  // The profile section the active plug-in keeps; empty without plug-ins.
  CString& GetProfileSection(CString& section) const;
  CVantorPlugIn* FindPlugIn(const LX_UUID& id) const;
  CVantorPlugIn* FindPlugInByType(int type) const;
  // Appends every plug-in whose id is not nil; answers the out count.
  int GetPlugIns(LX_SimpleArray<CVantorPlugIn*>& plugins) const;
  // Takes the first plug-in with the given plug-in's id out of the list and
  // deletes it (see the .cpp for the current index).
  void RemovePlugIn(CVantorPlugIn* plugin);
  // Takes a plug-in whose load failed out of the list (the current index
  // keeps naming the plug-in it named), so that no lookup finds it; the
  // host still knows the object, so the application keeps it until it is
  // destroyed itself.
  void SetAsideFailedPlugIn(CVantorPlugIn* plugin);
  int PlugInCount() const { return m_PlugIns.Count(); }
  CVantorPlugIn* PlugInAt(int index) const;
  int CurrentIndex() const { return m_nCurrentIndex; }
  void SetCurrentIndex(int index) { m_nCurrentIndex = index; }

  // ---- The command forwarder (VantorCommandDispatcher.cpp)
  // Runs a dispatcher id on a Vantor render plug-in: type -1 any, 0 the
  // raytrace, 1 the photometric plug-in. With makeCurrent, when no Vantor
  // plug-in is the host's current renderer, the host is asked to make one
  // current first. Non-zero on success; 0 after a message when no plug-in
  // can run it (silently when there is none to make current).
  int RunPlugInCommand(int type, int commandId, const CQuarnCommandContext& context, bool makeCurrent);

  // ---- Registry paths and profile settings (VantorAppSettings.cpp)
  // The product's registry key "Software\Ostrel\Vantor\2.0" (made on the
  // first call); true when it is not empty.
  bool GetRegistryKey(LX_wString& key);
  // The library folder of each user-interface language: every sub-key of
  // the product key in HKEY_LOCAL_MACHINE named by a positive number, with
  // its "Libraries" value. Read until it has been read with an entry; true
  // when the table holds one.
  bool ReadLocaleLibraries(const wchar_t* pathsKey);
  // Writes the library folders (library true) or the extra support folders
  // as "Library-00", ... and "Library count" (or "Support-00", ... and
  // "Support count") into the active plug-in's Paths key of the machine,
  // else of the user. On success the application takes the list, the
  // toolkit forgets the files it did not find, every plug-in rebuilds its
  // scene and the document's library materials are reloaded from the
  // libraries now found (the update-materials command's body, run for the
  // active plug-in). False, with nothing changed here, when neither hive
  // takes it.
  bool SavePathList(bool library, const LX_ClassArray<LX_wString>& folders);
  // The application's profile values, read once per process.
  void LoadSettings(const wchar_t* section, CQuarnProfileContext& pc);
  // Writes them; the control-bar layout only on the first call: the bars
  // recorded when their windows went and every bar still there, each once.
  void SaveSettings(CQuarnProfileContext& pc, const wchar_t* section);
  // Sets the switch and saves it in the active plug-in's section; answers
  // the previous value.
  bool SetUseLocalizedLibraries(bool use);
  // The render window's "PromptSaveRender" setting through the active
  // plug-in (see GetPromptSaveRender); answers the previous value.
  bool SetPromptSaveRender(bool on);
  // Whether a radiosity solution asks to be saved: the profile value
  // "PromptSaveRadiosity" of the active plug-in's section (on by default),
  // read on the first call and kept.
  bool GetPromptSaveRadiosity();
  // Keeps and writes the value; answers the previous one.
  bool SetPromptSaveRadiosity(bool on);

  // ---- The engine documents of the two plug-ins
  // Copies the engine document of the first other plug-in into the
  // plug-in's, when both have one.
  void SyncFromOtherPlugIn(CVantorPlugIn* plugin);
  // The plug-in's engine document into the current named environment and
  // into every other plug-in's engine document.
  void UpdateFromOxDoc(CVantorPlugIn* plugin);
  // After a document opened or started: the named-environment table gets
  // its first environment when it has none, and the content bars' pages are
  // refreshed (see CContentButtonTabCtrl::RefreshPages).
  void UpdateContentPages(int a, int b);
  // The content bars showing the kinds 1, 2, 4 and 8, in that order, each
  // once.
  LX_SimpleArray<CVantorControlBar*> ContentKindBars() const;

  // ---- The document's clipping planes (object ids), kept by the watcher
  // Appends the id unless it is listed.
  void AddClippingPlane(const LX_UUID& id);
  // Removes the first entry with the id.
  void RemoveClippingPlane(const LX_UUID& id);
  // The clipping-plane object whose id stands at the index, looked up in
  // the document (null: the active one); null for an index outside the
  // list, no document, an id the document does not hold, or an object that
  // is not a clipping plane.
  CQuarnObject* GetClippingPlane(CQuarnDoc* doc, int index) const;

  // ---- The views that show the render area (window handles)
  // False for a null handle.
  bool IsRenderAreaWindow(HWND window) const;
  // False for a null view or one without a window.
  bool IsRenderAreaView(const CQuarnView* view) const;
  // Lists (show true) or unlists the window; false only for a null handle.
  bool SetRenderAreaWindow(HWND window, bool show);
  // The list becomes the given windows that are not null and still exist.
  void SetRenderAreaWindows(const LX_SimpleArray<HWND__*>& windows);
  const LX_SimpleArray<HWND__*>& RenderAreaWindows() const { return m_RenderAreaViews; }

  // ---- The process-wide environment tables
  // Made on the first call; null only when it cannot be allocated.
  CVantorLightDomeTable* GetLightDomeTable();
  CVantorHDRITable* GetHDRITable(CVantorOxDoc* doc);
  // The light dome of the current named environment (index clamped into
  // the table); null without one.
  CVantorLightDome* GetCurrentLightDome() const;

  // ---- Shared objects
  // The default light settings, made on the first call; null only when they
  // cannot be allocated.
  CVantorDefaultLightProps* GetDefaultLight();
  CVantorToolkit* Toolkit() const { return m_pToolkit; }
  // Makes the toolkit the application's (it takes ownership). When the
  // application has one already, the new one is deleted. Answers the
  // application's toolkit.
  CVantorToolkit* InstallToolkit(CVantorToolkit* toolkit);
  CColorPicker& ColorPicker() { return m_ColorPicker; }
  CVantorNamedEnvironmentTable* NamedEnvironmentTable() const { return m_pNamedEnvironmentTable; }
  CVantorContentTabManager* ContentTabManager() const { return m_pContentTabManager; }
  CVtSDK& SDK() { return m_SDK; }
  CVantorScript& Script() { return m_Script; }
  CTarskDisplayConduit& TarskConduit() { return m_TarskConduit; }
  CVantorImageListSet& ImageLists() { return m_ImageLists; }
  CVantorRenderCompleteSound& RenderCompleteSound() { return m_RenderCompleteSound; }
  HMODULE ResourceModule() const { return m_hResourceModule; }
  HMODULE ThemeLibrary() const { return m_hThemeLibrary; }
  OPENTHEMEDATA OpenThemeDataProc() const { return m_pfnOpenThemeData; }
  CLOSETHEMEDATA CloseThemeDataProc() const { return m_pfnCloseThemeData; }
  // Whether visual styles are on: the theme library is loaded and the
  // host's main window opens the theme data of class "WINDOW".
  bool VisualStylesActive() const;

  // ---- Content control bars
  // A new floating bar for the kinds of the mask (1, 2, 4, 8); null when
  // the mask holds none of them, the host has no main frame yet, or the
  // host's dock-bar manager cannot make the bar.
  CVantorControlBar* CreateControlBar(int contentMask);
  // Recreates the saved bars and makes sure every kind has a bar; false
  // only when no bar exists and the catch-all bar cannot be made. A saved
  // id that a bar carries already is not taken again: that bar gets a new
  // one.
  bool RestoreControlBars();
  // Takes the bar out of the list (a bar not in it is ignored) and out of
  // the records of bars to save, which keep its saved state.
  void RemoveControlBar(CVantorControlBar* bar);
  const LX_SimpleArray<CVantorControlBar*>& ControlBars() const { return m_ControlBars; }

  // Back to the state right after construction, for test fixtures: deletes
  // the plug-ins, the control bars, the toolkit, the default light and the
  // tables, and resets every member and the process-wide creation
  // parameters of control bars. The static registrations stay.
  void ResetForTests();

  // ---- Process-wide creation parameters of control bars: set around one
  // bar's creation, read by the bar while it builds itself.
  static int m_nPendingContentMask;
  static LX_UUID m_PendingBarId;

  // ---- Members, in this order
  CVantorNamedEnvironmentTable* m_pNamedEnvironmentTable = nullptr;
  CVantorLightDomeTable* m_pLightDomeTable = nullptr;
  CVantorHDRITable* m_pHDRITable = nullptr;
  CVantorToolkit* m_pToolkit = nullptr;
  CColorPicker m_ColorPicker;
  CLocalizedLibraries m_LocalizedLibraries;
  LX_wString m_LibraryFolder;
  LX_wString m_SupportFolder;
  LX_ClassArray<LX_wString> m_SupportFolders;
  LX_ClassArray<LX_wString> m_LibraryFolders;
  bool m_bPathsPending = true;
  bool m_bOptionsPage = false;
  bool m_bUseNewRenderPage = true;
  CVantorImageListSet m_ImageLists;
  CVantorRenderCompleteSound m_RenderCompleteSound;
  CVtSDK m_SDK;
  CTarskDisplayConduit m_TarskConduit;
  CVantorScript m_Script;
  LX_SimpleArray<HWND__*> m_RenderAreaViews;
  bool m_bUseLocalizedLibraries = true;
  LX_SimpleArray<CVantorControlBar*> m_ControlBars;
  LX_SimpleArray<CVantorPlugIn*> m_PlugIns;
  int m_nCurrentIndex = -1;
  int m_nPromptSaveRadiosity = -1;
  LX_wString m_ProductRegistryKey;
  LX_wString m_RegistryKeyInUse;
  double m_dDecalLift = 0.1;
  LX_UUID m_LastRenderPlugIn{};
  CVantorDefaultLightProps* m_pDefaultLight = nullptr;
  HMODULE m_hResourceModule = nullptr;
  bool m_bSaveSettings = true;
  bool m_bControlBarsUnsaved = true;
  bool m_bSettingsUnread = true;
  LX_wString m_FileBeingOpened;
  // Set when the file being read names a baking folder that is not taken
  // (TakeStoredTarskDocumentSettings); told when the opening ends (when
  // the model holds baked textures), and emptied.
  LX_wString m_BakingFolderNotice;
  // The baking folder an opened model names but that was not taken, and the
  // folder taken in its place: while that stays the document's folder, the
  // model is saved with what it named (TarskDocumentFolderToSave).
  // Emptied for each new document.
  LX_wString m_StoredBakingFolder;
  LX_wString m_BakingFolderInItsPlace;
  // Where the model being read keeps its baked textures, as its settings
  // name it and found inside its folder (ResolveStoredBakingFolder), and
  // what it named (the text, full or relative to the model): the records
  // in that folder are the model's own. Both empty when the model names
  // none that is inside (its own folder then holds them). Set while the
  // file is read, used and emptied when its opening ends.
  LX_wString m_ReadBakingFolder;
  LX_wString m_ReadBakingFolderNamed;
  // The objects whose baked-texture record, refused for its size, was told
  // of (since the model was opened): an import tells only of its own.
  std::vector<LX_UUID> m_ToldRefusedBakes;
  // True the first time it is asked for the object (which is then noted).
  bool TellRefusedBakeOnce(const LX_UUID& object);
  LX_wString m_FileBeingSaved;
  CVantorContentTabManager* m_pContentTabManager = nullptr;
  LX_ClassArray<CVantorControlBarSavePos> m_ControlBarsToSave;
  LX_ClassArray<CVantorControlBarSavePos> m_ControlBarsToRestore;
  HMODULE m_hThemeLibrary = nullptr;
  OPENTHEMEDATA m_pfnOpenThemeData = nullptr;
  CLOSETHEMEDATA m_pfnCloseThemeData = nullptr;
  int m_nBitmapCaching = 1;
  unsigned char m_PlantPreviewColor[3] = {0x36, 0xE3, 0xFC};   // red, green, blue
  bool m_bRendering = false;
  LX_SimpleArray<LX_UUID> m_ClippingPlanes;
  // A saved bar was restored in this process.
  bool m_bControlBarsRestored = false;
  // The plug-ins whose load failed, out of the plug-in list.
  LX_SimpleArray<CVantorPlugIn*> m_FailedPlugIns;

 private:
  // The parts of construction after the members, and of destruction before.
  void CreateOwnedObjects();
  void DeleteOwnedObjects();

  DECLARE_MESSAGE_MAP()
};

// The one application object.
CVantorApp& VantorApp();

// The saved state of a bar: nil when the bar is null or its window is
// gone; else its id, the OR of its pages' kinds and the kind of its active
// page (1 when there is none). Answers the record.
CVantorControlBarSavePos& GetControlBarSavePos(CVantorControlBarSavePos& pos, CVantorControlBar* bar);

// A file by name: the shared toolkit's file search first, then the host's.
// False for an empty name (nothing is searched) and when neither finds it.
bool FindVantorFile(const wchar_t* fileName, LX_wString& fullPath);

// The work after the host opened or imported a file: object data that the
// file kept on the objects' geometry moves to their attributes (not for a
// reference file; a record whose class the attributes hold already stays
// on the geometry, nothing is deleted), then the content pages are
// refreshed, with the document named after the file while they are when it
// has no name yet.
void FinishDocumentOpen(CQuarnDoc& doc, CVantorApp& app, const wchar_t* fileName, bool merged, bool reference);

// The two render plug-in ids and the material plug-in id.
bool IsVantorPlugInUuid(const LX_UUID& uuid);
// The raytrace plug-in id for type 0, the photometric one for any other.
LX_UUID GetRenderPlugInUuid(int type);

// After a render ran out of memory: closes its render window, empties the
// engine document of its plug-in and marks its geometry and lighting dirty
// (the next render rebuilds the scene), deletes the job (the pointer
// becomes null) and tells the user in the "Vantor Out Of Memory" box.
void OnRenderOutOfMemory(CQnOxRender*& render);

// The storage of the one application object, built and destroyed by the
// library's static set-up (VantorStaticSetUp.h).
extern constinit VantorStatic<CVantorApp> theApp;
