/*
 * Carries a render plug-in from load to unload, and in between gives the host its engine
 * documents, renders, dialog pages, menu and document data. Loading runs the base load first and
 * builds on its answer, while unloading detaches from the host before the application lets the
 * object go. The two plug-ins share the engine toolkit, held by the application, and one set of
 * drop targets, held here at file scope. A new engine document always replaces the old one through
 * DeleteOxDoc, which also clears the process-wide state that belonged to it. Entry points that
 * need this library's resources or MFC state switch the module state before anything else.
 */
#include "VantorPlugIn.h"

#include <afxwin.h>

#include <VantorPostProcess.h>

#include <new>

#include "contentbrowser/ContentButtonTabCtrl.h"
#include "contentbrowser/DeferredDropScript.h"
#include "contentbrowser/VantorContentListDropTarget.h"
#include "contentbrowser/VantorContentTabCOleDropTarget.h"
#include "contentbrowser/VantorControlBar.h"
#include "contentbrowser/VantorOxDropTarget.h"
#include "contentbrowser/VantorRpcDropTarget.h"
#include "core/VantorApp.h"
#include "core/VantorDocumentData.h"
#include "core/VantorHelp.h"
#include "core/VantorLocalize.h"
#include "core/VantorRegistryPaths.h"
#include "core/VantorVersion.h"
#include "decals/VantorDecalsPage.h"
#include "decals/VantorWavePage.h"
#include "libraries/VantorMaterialTable.h"
#include "lighting/VantorLightPage.h"
#include "lighting/VantorNamedEnvironmentTable.h"
#include "objects/TarskDocumentSettings.h"
#include "objects/VantorPlantPage.h"
#include "render/RadiosityState.h"
#include "render/VantorOxDoc.h"
#include "render/VantorOxRender.h"
#include "render/VantorToolkit.h"
#include "renderwindow/VantorMdkPlugIn.h"
#include "renderwindow/VantorPostProcessList.h"
#include "renderwindow/VantorShowRenderArea.h"
#include "resources/VantorResourceIds.h"
#include "settings/VantorObjProperties.h"
#include "settings/VantorOptionsPage.h"
#include "settings/VantorOptionsRenderPage.h"
#include "settings/VantorRenderPage1.h"
#include "settings/VtObjectPropPage.h"

const LX_UUID VantorRaytracePlugInId = {0x1A154F35, 0xD3D0, 0x4A7D, {0xAE, 0x5A, 0x17, 0xD7, 0x86, 0x01, 0x09, 0x9F}};
const LX_UUID VantorPhotometricPlugInId = {0xAC9610DE, 0x1A5B, 0x46AB, {0x96, 0x80, 0x4A, 0x27, 0xAB, 0x9F, 0xB5, 0xFE}};
// Host materials carry this id as their mark, so a changed value would no longer match materials
// that are already stamped.
const LX_UUID VantorMaterialPlugInId = {0x986549F4, 0xE42D, 0x11D3, {0x84, 0xC8, 0x00, 0x60, 0x97, 0x5B, 0xE1, 0x30}};

namespace {

// One set for the process, not one per plug-in object. A null member means "not made":
// MakeDropTarget tests for it and DeleteDropTargets puts it back.
CVantorPlugIn::DropTargets g_dropTargets;

// The post-process library learns the current plug-in's id through this
// library's callback from the first load on; the callback is taken back when
// this library unloads, so that no call reaches code that is gone.
struct PostProcessCallback {
  bool handed = false;
  void Hand() {
    if (handed) return;
    handed = true;
    SetCurrentVantorPlugInIDCallback(&CurrentVantorPlugInIdCallback);
  }
  // Runs when the library's static objects are destroyed. Nothing is taken back if no load ever
  // handed the callback over.
  ~PostProcessCallback() {
    if (handed) SetCurrentVantorPlugInIDCallback(nullptr);
  }
} g_postProcessCallback;

// Sets RenderInProgress for the life of a host render callback and gives it
// its previous value back.
class RenderInProgressScope {
 public:
  // Saving the old value makes nesting work: an inner scope saves true and puts true back, so the
  // flag falls only when the outermost render ends.
  RenderInProgressScope() : m_saved(RenderInProgress) { RenderInProgress = true; }
  ~RenderInProgressScope() { RenderInProgress = m_saved; }
  // A copy would write the saved value back a second time, possibly while a render is still
  // running.
  RenderInProgressScope(const RenderInProgressScope&) = delete;
  RenderInProgressScope& operator=(const RenderInProgressScope&) = delete;

 private:
  bool m_saved;
};

// Fills an empty slot and leaves a filled one alone, so the second plug-in's load reuses the first
// one's targets. If the allocation fails the slot stays null, and a later load tries again.
template <class Target, class... Args>
void MakeDropTarget(Target*& target, Args... args) {
  if (target != nullptr) return;
  target = new (std::nothrow) Target(args...);
  if (target != nullptr) target->EnableQuarnDropTarget(true);
}

// Makes the page on the first call and hands it to the host on every call
// (the host asks each time its dialog opens); a page that cannot be made
// stays null.
template <class Page>
void AddPage(Page*& page, CVantorPlugIn* plugin, LX_SimpleArray<CQuarnObjectPropertiesDialogPage*>& pages) {
  if (page == nullptr) page = new (std::nothrow) Page(plugin);
  if (page != nullptr) pages.Append(page);
}

}  // namespace

CVantorPlugIn::CVantorPlugIn(int type) : m_nType(type) {}

CVantorPlugIn::~CVantorPlugIn() {
  // The toolkit is the application's, shared by both plug-ins.
  m_pOxToolkit = nullptr;
  // Pages the host never asked for are still null, which delete accepts.
  delete m_pObjectPropPage;
  delete m_pDecalsPage;
  delete m_pWavePage;
  delete m_pLightPage;
  delete m_pPlantPage;
  delete m_pObjProperties;
  // The slots are null afterwards, so the other plug-in's destructor can make the same call and
  // finds nothing left to delete.
  DeleteDropTargets();
}

// ---- Identity

GUID CVantorPlugIn::PlugInID() const { return GetRenderPlugInUuid(m_nType); }

const wchar_t* CVantorPlugIn::PlugInName() const {
  return m_nType == 0 ? L"Vantor Raytrace 2.0" : L"Vantor Photometric 2.0";
}

const wchar_t* CVantorPlugIn::LocalPlugInName() const { return LocalizeString(PlugInName(), m_nType == 0 ? 926 : 927); }

const wchar_t* CVantorPlugIn::PlugInVersion() const {
  // Static because the caller gets a bare pointer into this text, which has to outlive the call.
  // Both plug-in objects share it, and the language is read just once, on the first call.
  static const LX_wString version = MakeVersionText(VantorUiLanguageId(), VantorBuildDateText(), VantorBuildTimeText());
  return version;
}

bool CVantorPlugIn::LocalizeTexts() const { return !VantorKeepsEnglishTexts(); }

unsigned int CVantorPlugIn::RenderFrameResourceId() const { return IDR_RENDERFRAME; }

// The flag is the reverse of the argument: installed true selects the product's key, false the
// host's. Before the host makes this call the flag is false, so the product's key applies.
void CVantorPlugIn::OnRegisterPlugIn(bool installed) { m_bUseHostRegistryKey = !installed; }

bool CVantorPlugIn::GetPlugInRegistryKey(LX_wString& key) const {
  // The base call fills the key before it is tested, and an empty key counts as failure even when
  // the base call answers true.
  if (m_bUseHostRegistryKey) return CQuarnPlugIn::GetPlugInRegistryKey(key) && !key.IsEmpty();
  return VantorApp().GetRegistryKey(key);
}

int CVantorPlugIn::OnDisplayPlugInHelp(HWND) const {
  // DisplayHelp is not const, hence the cast. The window passed in is not used: the host's main
  // window is the parent, and the answer is 1 whatever DisplayHelp returns.
  const_cast<CVantorPlugIn*>(this)->DisplayHelp(QuarnApp().MainWnd(), 79);
  return 1;
}

// ---- Load and unload

bool CVantorPlugIn::OnLoadPlugIn() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  g_postProcessCallback.Hand();
  CVantorApp& app = VantorApp();
  // The other plug-in may have made the toolkit already; it is initialised
  // once. A toolkit whose initialisation failed is initialised again.
  CVantorToolkit* shared = app.Toolkit();
  m_pOxToolkit = shared;
  // True only for an existing toolkit that reports a value above 0. With no shared toolkit yet the
  // test stops at the null check and gives false.
  m_bToolkitInitialized = shared != nullptr && shared->IsInitialized() > 0;

  // The answer is kept rather than acted on at once, because the steps below include some that run
  // after a failed load too.
  const bool loaded = CQnRenderPlugIn::OnLoadPlugIn();

  QuarnApp().Print(LocalizeString(L"Loading %s version %s\n", 923), LocalPlugInName(), PlugInVersion());
  if (!app.ImageLists().IsLoaded()) app.ImageLists().Load();
  if (loaded) {
    // `shared` was read before the base load, so null here together with a toolkit now means that
    // this load made it. The help file name is therefore set by the plug-in that brought the
    // toolkit in, not again by the second one.
    if (shared == nullptr && OxToolkit() != nullptr) {
      LX_wString help;
      OxToolkit()->SetHelpFileName(GetHelpFilePath(*this, help));
    }
    CreateDropTargets();
  }
  app.SyncFromOtherPlugIn(this);
  if (loaded) {
    app.RestoreControlBars();
    InitializeVantorSDK(&app.SDK());
  } else {
    // No command, page or lookup may take a plug-in that did not load.
    app.SetAsideFailedPlugIn(this);
  }
  return loaded;
}

void CVantorPlugIn::OnUnloadPlugIn() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // No host notification may reach the plug-in once it is gone.
  CQnRenderPlugIn::OnUnloadPlugIn();
  // The application deletes this object here, so nothing below may touch a member; the rest uses
  // only VantorApp() and free functions. The count tested next no longer includes this plug-in.
  VantorApp().RemovePlugIn(this);
  // The render-area conduit is the plug-in's code: it goes with the last
  // plug-in, before the host could draw with it again.
  if (VantorApp().PlugInCount() == 0) {
    ReleaseShowRenderArea();
    // A drop's script still waiting would call back into a library that is
    // about to go.
    CancelDeferredScript();
  }
}

void CVantorPlugIn::CreateDropTargets() {
  MakeDropTarget(g_dropTargets.rpc);
  MakeDropTarget(g_dropTargets.contentTab);
  // The content list and the library controls use the same target class; only this flag tells the
  // two objects apart.
  MakeDropTarget(g_dropTargets.contentList, true);
  MakeDropTarget(g_dropTargets.libraryControlList, false);
  MakeDropTarget(g_dropTargets.ox);
}

void CVantorPlugIn::DeleteDropTargets() {
  delete g_dropTargets.rpc;
  g_dropTargets.rpc = nullptr;
  // The cursor has to be released while the target still exists. Unlike delete, a method call
  // needs the null check.
  if (g_dropTargets.contentTab != nullptr) g_dropTargets.contentTab->ReleaseDragCursor();
  delete g_dropTargets.contentTab;
  g_dropTargets.contentTab = nullptr;
  delete g_dropTargets.contentList;
  g_dropTargets.contentList = nullptr;
  delete g_dropTargets.libraryControlList;
  g_dropTargets.libraryControlList = nullptr;
  delete g_dropTargets.ox;
  g_dropTargets.ox = nullptr;
}

const CVantorPlugIn::DropTargets& CVantorPlugIn::ProcessDropTargets() { return g_dropTargets; }

// ---- The shared toolkit

COx3Toolkit* CVantorPlugIn::NewOxToolkit() {
  CVantorApp& app = VantorApp();
  if (app.Toolkit() != nullptr) return app.Toolkit();
  CVantorToolkit* toolkit = new CVantorToolkit();   // the engine's allocator: null when it fails
  // The settings below go only to a toolkit that the application really took. The function then
  // answers with the application's toolkit, not with the local pointer.
  if (toolkit != nullptr && app.InstallToolkit(toolkit) == toolkit) {
    // Stays 1.0 when there is no plug-in to ask or it has no profile context yet.
    double gamma = 1.0;
    CVantorPlugIn* current = app.GetCurrentPlugIn(true);
    if (current != nullptr && current->ProfileContext() != nullptr) {
      CString section;
      current->ProfileContext()->LoadProfileDouble(app.GetProfileSection(section), L"GammaCorrectionForSimpleRaytracing",
                                                   &gamma);
    }
    toolkit->SetGammaCorrectionForSimpleRaytracing(gamma);
    toolkit->SetBitmapCachingOn(app.m_nBitmapCaching);
    toolkit->SetPlantPreviewSkyColor(app.m_PlantPreviewColor[0], app.m_PlantPreviewColor[1],
                                     app.m_PlantPreviewColor[2]);
    toolkit->InstallColorPicker(&app.ColorPicker());
  }
  return app.Toolkit();
}

// ---- Engine documents

CQnOxDoc* CVantorPlugIn::NewOxDoc(CQuarnDoc& doc) {
  thePostProcessList->Empty();
  ResetTarskDocumentSettings();
  GetVantorMaterialTable().Clear();
  return new CVantorOxDoc(&doc, this);   // the engine's allocator: null when it fails
}

// The cast relies on NewOxDoc, which makes a CVantorOxDoc; an override that made another class
// would break each caller of this method.
CVantorOxDoc* CVantorPlugIn::OxDoc() const { return static_cast<CVantorOxDoc*>(CQnRenderPlugIn::OxDoc()); }

bool CVantorPlugIn::CreateOxDoc(CQuarnDoc& doc) {
  // Must come first: it empties the environment table and resets the radiosity state. Run later,
  // it would wipe the default environment added below along with the new document.
  DeleteOxDoc();
  m_pOxDoc = NewOxDoc(doc);
  m_EventWatcher.SetModelUnits(doc.Properties().ModelUnitSystem());
  // The cast gives null for a missing toolkit or one of another class, and the cached lists are
  // then left alone.
  if (auto* toolkit = dynamic_cast<CVantorToolkit*>(OxToolkit())) toolkit->EmptyCachedLists();
  if (CVantorNamedEnvironmentTable* table = VantorApp().NamedEnvironmentTable()) table->AddDefault(OxDoc());
  return m_pOxDoc != nullptr;
}

void CVantorPlugIn::DeleteOxDoc() {
  CQnRenderPlugIn::DeleteOxDoc();
  ResetRadiosityState();
  CVantorApp& app = VantorApp();
  if (CVantorNamedEnvironmentTable* table = app.NamedEnvironmentTable()) table->Empty();
  for (CVantorControlBar* bar : app.ContentKindBars()) bar->TabCtrl().ClearEnvironmentTrees();
}

// Raytrace always answers 2. Photometric answers 1 only when asked about an existing document that
// already uses method 1. An existing document with method 2 gives 0, and so does a new document,
// whatever the present one uses.
int CVantorPlugIn::DefaultRenderMethod(bool forNewDocument) {
  if (m_nType == 0) return 2;
  return !forNewDocument && OxDoc() != nullptr && OxDoc()->RenderMethod() == 1 ? 1 : 0;
}

CQnOxRender* CVantorPlugIn::NewOxRender(CQuarnDoc& doc) { return new (std::nothrow) CVantorOxRender(&doc, this); }

// With `changed` false only the watcher's flags are cleared and the engine document keeps its
// contents. With true, the stale part is also emptied: geometry and plants, or just the lights.
// The watcher is told even when there is no engine document.
void CVantorPlugIn::SetSceneChanged(bool changed, bool geometry) {
  CVantorOxDoc* oxdoc = OxDoc();
  if (geometry) {
    m_EventWatcher.SetGeometryDirty(changed);
    if (changed && oxdoc != nullptr) {
      oxdoc->DeleteGeometry();
      oxdoc->DeletePlants();
    }
  } else {
    m_EventWatcher.SetLightingDirty(changed);
    if (changed && oxdoc != nullptr) oxdoc->DeleteLights();
  }
}

// ---- Renders

CQuarnCommand::result CVantorPlugIn::Render(const CQuarnCommandContext& context, bool preview) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // Only this method records the plug-in; RenderWindow leaves the record as it was.
  VantorApp().m_LastRenderPlugIn = PlugInID();
  // Lives until RunRender has returned, so the flag is restored on every way out, including an
  // exception.
  RenderInProgressScope inProgress;
  return RunRender(context, preview, nullptr);
}

CQuarnCommand::result CVantorPlugIn::RenderWindow(const CQuarnCommandContext& context, bool preview, CQuarnView* view,
                                                  const RECT& rect, bool inWindow) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  RenderInProgressScope inProgress;
  return RunRenderWindow(context, preview, view, rect, inWindow);
}

// ---- Current renderer

void CVantorPlugIn::OnSetCurrentRenderPlugIn(bool current) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CVantorApp& app = VantorApp();
  if (!current) {
    RemovePlugInMenuFromQuarn(m_hMenu, VANTOR_MENU_POPUP);
    app.SetCurrentIndex(-1);
    return;
  }
  if (CVantorOxDoc* oxdoc = OxDoc()) oxdoc->WriteAmbientToHostSettings(this);
  if (CQuarnDoc* doc = QuarnApp().ActiveDoc()) {
    LX_ModelRenderSettings settings = doc->Properties().RenderSettings();
    // Written back only when some switch is off, so a document that already has them all on is not
    // modified.
    if (!settings.AllSceneSwitchesOn()) {
      settings.SetSceneSwitches(true);
      doc->Properties().SetRenderSettings(settings);
    }
  }
  // Loaded and translated once, then kept in m_hMenu, so that becoming current again inserts the
  // same menu and the later removal has the same handle to work with.
  if (m_hMenu == nullptr) {
    m_hMenu = ::LoadMenuW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDR_VANTOR_MENU));
    if (m_hMenu != nullptr) LocalizeMenu(m_hMenu);
  }
  if (m_hMenu != nullptr) InsertPlugInMenuToQuarnMenu(m_hMenu, VANTOR_MENU_POPUP);
  // The index is found by object identity. If the application's list does not hold this object,
  // the current index stays as it was.
  for (int i = 0; i < app.PlugInCount(); ++i)
    if (app.PlugInAt(i) == this) app.SetCurrentIndex(i);
}

// ---- Pages

void CVantorPlugIn::AddPagesToObjectPropertiesDialog(LX_SimpleArray<CQuarnObjectPropertiesDialogPage*>& pages) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  AddPage(m_pObjectPropPage, this, pages);
  AddPage(m_pDecalsPage, this, pages);
  AddPage(m_pWavePage, this, pages);
  AddPage(m_pLightPage, this, pages);
  AddPage(m_pPlantPage, this, pages);
  if (IsPhotometric()) AddPage(m_pObjProperties, this, pages);
}

void CVantorPlugIn::AddPagesToOptionsDialog(HWND parent, LX_SimpleArray<CQuarnOptionsDialogPage*>& pages) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (LX_UuidCompare(QuarnApp().GetDefaultRenderApp(), PlugInID()) != 0) return;
  // No member keeps this page: each call makes a new one, unlike the object-properties pages,
  // which are made once and reused.
  if (auto* page = new (std::nothrow) CVantorOptionsPage(this, parent)) pages.Append(page);
}

CQuarnOptionsDialogPage* CVantorPlugIn::RenderDialogPage(CQuarnDoc& doc, HWND parent) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (VantorApp().m_bUseNewRenderPage) return new (std::nothrow) CVantorOptionsRenderPage(this, doc, parent);
  return new (std::nothrow) CVantorRenderPage1(this, doc, parent);
}

// ---- Automation

IUnknown* CVantorPlugIn::GetPlugInObjectInterface(const GUID& iid) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  LPVOID object = nullptr;
  // Any answer but S_OK becomes null. On success the caller takes over the added reference and has
  // to release it.
  if (VantorApp().Script().ExternalQueryInterface(&iid, &object) != S_OK) return nullptr;
  return static_cast<IUnknown*>(object);
}

// ---- Document data

bool CVantorPlugIn::CallWriteDocument(const CQuarnFileWriteOptions&) { return OxDoc() != nullptr; }

bool CVantorPlugIn::SaveAsV3(const CQuarnFileWriteOptions&) { return OxDoc() != nullptr; }

bool CVantorPlugIn::WriteDocument(CQuarnDoc& doc, LX_BinaryArchive& archive, const CQuarnFileWriteOptions& options) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CVantorOxDoc* oxdoc = OxDoc();
  if (oxdoc == nullptr) return false;
  // The scale and the toolkit's current document are set before the form is chosen, so both
  // writers start from the same state.
  oxdoc->UpdateScale();
  if (OxToolkit() != nullptr) OxToolkit()->SetCurrentDocument(oxdoc);
  if (options.Mode(7) || options.Mode(6)) return WriteDocumentDataV1(*this, *oxdoc, doc, archive, options);
  return WriteDocumentDataV2(*this, *oxdoc, doc, archive, options);
}

bool CVantorPlugIn::ReadDocument(CQuarnDoc& doc, LX_BinaryArchive& archive, const CQuarnFileReadOptions& options) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CVantorOxDoc* oxdoc = OxDoc();
  if (oxdoc == nullptr) return false;
  int major = 0, minor = 0;
  // The version pair is consumed here, so both readers start just behind it. Version 1.3 goes to
  // the first reader with minor 3; 2.3 goes to the second, which is not told the minor; 3.0
  // answers false. WriteDocument writes no version numbers itself, so that is left to the two form
  // writers.
  if (!archive.ReadInt(&major) || !archive.ReadInt(&minor)) return false;
  if (major == 1) return ReadDocumentDataV1(*this, *oxdoc, doc, archive, options, minor);
  if (major == 2) return ReadDocumentDataV2(*this, *oxdoc, doc, archive, options);
  return false;
}
