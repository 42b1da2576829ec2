// One of the product's two render plug-ins: type 0 "Vantor Raytrace 2.0",
// type 1 "Vantor Photometric 2.0" (any other type stands for photometric
// wherever the type picks a name or an id). Only InitVantorDLL makes them;
// the application owns them.
//
// Loading reads the installation paths, takes over (or makes and
// initialises) the engine toolkit that both plug-ins share and registers the
// event watcher; the first successful load also makes the process-wide drop
// targets. While a plug-in is the host's current renderer its menu is in the
// host's menu bar and it is the application's current plug-in.
//
// Everything here runs on the host's user-interface thread.
#pragma once

#include "render/QnRenderPlugIn.h"

class CVantorOxDoc;
class CVantorToolkit;
class CVtObjectPropPage;
class CVantorDecalsPage;
class CVantorWavePage;
class CVantorLightPage;
class CVantorPlantPage;
class CVantorObjProperties;
class CVantorRpcDropTarget;
class CVantorContentTabCOleDropTarget;
class CVantorContentListDropTarget;
class CVantorOxDropTarget;

// The render plug-in ids, and the id stamped on host materials that stand
// for library materials.
extern const LX_UUID VantorRaytracePlugInId;      // 1A154F35-D3D0-4A7D-AE5A-17D78601099F
extern const LX_UUID VantorPhotometricPlugInId;   // AC9610DE-1A5B-46AB-9680-4A27AB9FB5FE
extern const LX_UUID VantorMaterialPlugInId;      // 986549F4-E42D-11D3-84C8-0060975BE130

class CVantorPlugIn : public CQnRenderPlugIn {
 public:
  // The drop targets that every plug-in of the process shares: made by the
  // first successful load, each switched on for the host's windows, and
  // deleted by the destructor of whichever plug-in goes first.
  struct DropTargets {
    CVantorRpcDropTarget* rpc = nullptr;
    CVantorContentTabCOleDropTarget* contentTab = nullptr;
    CVantorContentListDropTarget* contentList = nullptr;         // takes the content list's records
    CVantorContentListDropTarget* libraryControlList = nullptr;  // takes the library controls' records
    CVantorOxDropTarget* ox = nullptr;
  };

  // The type is stored as given.
  explicit CVantorPlugIn(int type);
  // Leaves the shared toolkit alone, deletes the pages and the drop targets
  // that still exist.
  ~CVantorPlugIn() override;

  int Type() const { return m_nType; }
  bool IsPhotometric() const override { return m_nType != 0; }
  bool UsesHostRegistryKey() const { return m_bUseHostRegistryKey; }

  // ---- Host plug-in interface
  GUID PlugInID() const override;
  const wchar_t* PlugInName() const override;
  const wchar_t* LocalPlugInName() const override;
  // The build's date and time in the host's language (US English where the
  // language has no format), made on the first call.
  const wchar_t* PlugInVersion() const override;
  // The load steps; the answer is the base load's. The loading line is
  // printed and the other plug-in's engine settings are copied whatever the
  // base load answered.
  bool OnLoadPlugIn() override;
  // Unregisters the event watcher and removes this plug-in from the
  // application, which deletes it.
  void OnUnloadPlugIn() override;
  void OnRegisterPlugIn(bool installed) override;
  // The profile calls take the host's section rewritten (see
  // RewriteProfileSection) and do nothing when it is not usable. Loading
  // keeps the section and the context and reads the application's settings
  // (once per process); saving writes the host's values and, while the
  // application saves settings, the application's.
  void LoadProfile(const wchar_t* section, CQuarnProfileContext& pc) override;
  void SaveProfile(const wchar_t* section, CQuarnProfileContext& pc) override;
  // The host's key when the plug-in was registered by the host, else the
  // product's key.
  bool GetPlugInRegistryKey(LX_wString& key) const override;
  bool AddToPlugInHelpMenu() const override { return true; }
  int OnDisplayPlugInHelp(HWND parent) const override;
  // The object-properties pages, made on the first call (the photometric
  // plug-in adds its radiosity page).
  void AddPagesToObjectPropertiesDialog(LX_SimpleArray<CQuarnObjectPropertiesDialogPage*>& pages) override;
  // The options page, only from the plug-in that is the host's default
  // renderer (so the dialog shows one Vantor page).
  void AddPagesToOptionsDialog(HWND parent, LX_SimpleArray<CQuarnOptionsDialogPage*>& pages) override;
  // The plug-in's document data (see VantorDocumentData.h). The host asks
  // for it, also for files of an older host version, while the plug-in has
  // an engine document.
  bool CallWriteDocument(const CQuarnFileWriteOptions& options) override;
  bool SaveAsV3(const CQuarnFileWriteOptions& options) override;
  // Brings the engine scale up to date, makes the engine document the
  // toolkit's current one and writes the current form, or the older form
  // for a file of an older host version (write modes 6 and 7).
  bool WriteDocument(CQuarnDoc& doc, LX_BinaryArchive& archive, const CQuarnFileWriteOptions& options) override;
  // Reads a block of either form; false without an engine document, for a
  // version it does not know and for a damaged block.
  bool ReadDocument(CQuarnDoc& doc, LX_BinaryArchive& archive, const CQuarnFileReadOptions& options) override;

  // ---- Host render plug-in interface
  // Records this plug-in as the last one to render, then the base render
  // with RenderInProgress set.
  CQuarnCommand::result Render(const CQuarnCommandContext& context, bool preview) override;
  CQuarnCommand::result RenderWindow(const CQuarnCommandContext& context, bool preview, CQuarnView* view,
                                     const RECT& rect, bool inWindow) override;
  // The host's material buttons (VantorMaterialHooks.cpp). Each makes the
  // engine document the toolkit's current one first. Assign chooses a
  // library material in the library browser; Edit runs the engine's editor
  // on the host material's library material and saves it back (asking
  // before it replaces the library's copy); New edits a new material and
  // saves it under a name the user gives in the "User" library. On true the
  // host material stands for the library material.
  bool OnAssignMaterial(HWND parent, LX_Material& material) override;
  bool EnableAssignMaterialButton() const override { return true; }
  bool OnEditMaterial(HWND parent, LX_Material& material) override;
  // Whether the host material's library material loads.
  bool EnableEditMaterialButton(const LX_Material& material) const override;
  // The same, with the library it loads from; when it does not load, where
  // the library search looked and what it holds instead
  // (TellMissingLibraryMaterial).
  bool FindLibraryMaterial(const LX_Material& material, LX_wString& library, LX_wString& why) const override;
  bool OnCreateMaterial(HWND parent, LX_Material& material) override;
  bool EnableCreateMaterialButton() const override { return true; }
  // Becoming current: the engine ambient into the host's render settings,
  // the six scene switches on, the menu popup into the host's menu bar and
  // this plug-in the application's current one. Stopping: the popup comes
  // out and no plug-in is current.
  void OnSetCurrentRenderPlugIn(bool current) override;
  // The render settings page (the host owns it), or null.
  CQuarnOptionsDialogPage* RenderDialogPage(CQuarnDoc& doc, HWND parent) override;
  // The menu popup (VantorPlugInMenu.cpp). All three act on the
  // application's current plug-in, or the first when none is current,
  // whichever plug-in object the host calls.
  bool OnInitPlugInMenuPopups(HMENU popup, int index) override;
  void GetMenuMessageString(HMENU menu, UINT commandId, LX_wString& message) const override;
  // Answers true (handled) for every id.
  bool OnPlugInMenuCommand(UINT commandId) override;

  // The application's automation root for IUnknown, IDispatch or the
  // root's own interface id, with one reference added; null for any other
  // id. Both plug-ins answer the same object.
  IUnknown* GetPlugInObjectInterface(const GUID& iid) override;

  // ---- Render plug-in base
  bool CreateOxDoc(CQuarnDoc& doc) override;
  void DeleteOxDoc() override;
  bool UsesHostRenderSettings() const override { return false; }
  bool UsesOwnMaterials() const override { return true; }
  // See IsVantorOwnMaterial.
  bool IsOwnMaterial(const LX_Material& material) const override;
  int DefaultRenderMethod(bool forNewDocument) override;
  CQnOxRender* NewOxRender(CQuarnDoc& doc) override;
  bool LocalizeTexts() const override;
  // Resets the document state kept process-wide (post-process list, Tarsk
  // settings, live material table) and makes a CVantorOxDoc, or null.
  CQnOxDoc* NewOxDoc(CQuarnDoc& doc) override;
  // The application's shared toolkit, made and set up on the first call.
  COx3Toolkit* NewOxToolkit() override;
  // The installation paths of the registry: "Support", "Bin" and "UNI"
  // (each checked), "HDRImages", the library folders and, on the first load
  // in the process, the folder lists. False after one load error.
  bool ReadToolkitPaths(const wchar_t* registryPath) override;
  unsigned int RenderFrameResourceId() const override;
  // The help file (found on the first call of the process) at the topic,
  // or at its start page for a topic of 0 or less, in the HTML Help viewer:
  // answers the viewer's window. Without a help file the "Vantor Help
  // Error" box, and its answer.
  int DisplayHelp(HWND parent, int topic) override;

  // ---- Own operations
  // changed with geometry true: the seven geometry flags; with geometry
  // false: the three lighting flags. changed true also empties the engine
  // document's geometry and plants (or its lights) and marks the
  // photometric plug-in's radiosity solution out of date.
  void SetSceneChanged(bool changed, bool geometry);
  // Writes the application's support folder as "SUPPORT" and its extra
  // support folders (CVantorApp::SavePathList) into the Paths key of the
  // machine, else of the user.
  bool SaveSupportFolders();
  // The profile section the plug-in keeps for a section of the host: the
  // name up to and including the first "Ostrel\" (any case) becomes
  // "Plug-ins\"; a name without it gets "Plug-ins\" in front. False, with
  // rewritten empty, for an empty name or one that ends with "Ostrel\".
  static bool RewriteProfileSection(const wchar_t* section, CString& rewritten);
  CVantorOxDoc* OxDoc() const;
  // The library browser over the parent, starting at the name (item path)
  // and library; true, with both written back, when it chose a material
  // whose name and library are both set. False without an engine document.
  static bool ChooseLibraryMaterial(CVantorPlugIn* plugin, HWND parent, LX_wString& name, LX_wString& library);
  static const DropTargets& ProcessDropTargets();

  // ---- The dispatcher by id (VantorCommandDispatcher.cpp)
  // Runs one dispatcher id (2 to 27) for the plug-in; true on success. The
  // radiosity ids 18 to 21 need the photometric plug-in; any other id
  // prints "Unknown Vantor command ID( <id>)" and answers false.
  static int RunCommandById(const CQuarnCommandContext& context, CVantorPlugIn* plugin, int commandId);
  // The photometric plug-in with an engine document that computes
  // radiosity (render method 1).
  static bool IsRadiosityMode(const CVantorPlugIn* plugin);
  // Switches the photometric plug-in's engine document to radiosity
  // (render method 1) or to photometric ray tracing (0); a change marks
  // every dirty flag, empties the engine scene and forgets the radiosity
  // solution. False for the raytrace plug-in or without an engine document.
  static bool SetRadiosityMode(CVantorPlugIn* plugin, bool on);

  bool m_bTransportSaveRequest = false;
  bool m_bTransportReadResult = false;

 private:
  void CreateDropTargets();
  static void DeleteDropTargets();

  int m_nType = 0;
  bool m_bUseHostRegistryKey = false;
  CVtObjectPropPage* m_pObjectPropPage = nullptr;       // owned
  CVantorDecalsPage* m_pDecalsPage = nullptr;           // owned
  CVantorWavePage* m_pWavePage = nullptr;               // owned
  CVantorLightPage* m_pLightPage = nullptr;             // owned
  CVantorPlantPage* m_pPlantPage = nullptr;             // owned
  CVantorObjProperties* m_pObjProperties = nullptr;     // owned; photometric only
};
