#include "VantorApp.h"

#include <cwctype>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "contentbrowser/ContentButtonTabCtrl.h"
#include "contentbrowser/VantorContentPage.h"
#include "contentbrowser/VantorContentTabManager.h"
#include "contentbrowser/VantorControlBar.h"
#include "core/VantorConfinedFiles.h"
#include "core/VantorRegistryPaths.h"
#include "decals/VantorDecalUserData.h"
#include "objects/TarskDocumentSettings.h"
#include "objects/TarskSettings.h"
#include "objects/TarskUserData.h"
#include "objects/VantorPlantTempUserData.h"
#include "objects/VantorPlantUserData.h"
#include "objects/VantorRenderTextureUserData.h"
#include "settings/VantorObjectUserData.h"
#include "render/RadiosityState.h"
#include "core/VantorCommands.h"
#include "core/VantorHelp.h"
#include "core/VantorHelpers.h"
#include "core/VantorLocalize.h"
#include "core/VantorPlugIn.h"
#include "core/VantorProfileValues.h"
#include "lighting/VantorDefaultLightProps.h"
#include "lighting/VantorHDRITable.h"
#include "lighting/VantorLightDomeTable.h"
#include "lighting/VantorNamedEnvironment.h"
#include "lighting/VantorNamedEnvironmentTable.h"
#include "render/QnOxRender.h"
#include "render/VantorOxDoc.h"
#include "render/VantorSceneObjectTranslation.h"
#include "render/VantorToolkit.h"
#include "renderwindow/QnOxRenderFrame.h"
#include "renderwindow/VantorMdkPlugIn.h"

constinit VantorStatic<CVantorApp> theApp;

CVantorApp& VantorApp() { return *theApp; }

int CVantorApp::m_nPendingContentMask = 0;
LX_UUID CVantorApp::m_PendingBarId{};

namespace {

// The content kinds a bar can show.
constexpr int kContentKinds[] = {1, 2, 4, 8};
constexpr int kAllContentKinds = 1 | 2 | 4 | 8;

// RemovePlugIn hands the render kit's registration back once per process.
bool g_render_kit_released = false;

}  // namespace

BEGIN_MESSAGE_MAP(CVantorApp, CWinApp)
END_MESSAGE_MAP()

CVantorApp::CVantorApp()
    : m_TarskConduit(CTarskDisplayConduit::kShadedDisplayChannels),
      m_ControlBars(10),
      m_PlugIns(3),
      m_ControlBarsToSave(10) {
  CreateOwnedObjects();
  m_hThemeLibrary = ::LoadLibraryW(L"UXTHEME.DLL");
  if (m_hThemeLibrary != nullptr) {
    m_pfnOpenThemeData = reinterpret_cast<OPENTHEMEDATA>(::GetProcAddress(m_hThemeLibrary, "OpenThemeData"));
    m_pfnCloseThemeData = reinterpret_cast<CLOSETHEMEDATA>(::GetProcAddress(m_hThemeLibrary, "CloseThemeData"));
  }
}

CVantorApp::~CVantorApp() {
  DeleteOwnedObjects();
  if (m_hThemeLibrary != nullptr) ::FreeLibrary(m_hThemeLibrary);
  m_hThemeLibrary = nullptr;
  m_pfnOpenThemeData = nullptr;
  m_pfnCloseThemeData = nullptr;
  delete m_pContentTabManager;
  m_pContentTabManager = nullptr;
  delete g_pAddDecalCommand;
  g_pAddDecalCommand = nullptr;
  delete g_pEditDecalPlacementCommand;
  g_pEditDecalPlacementCommand = nullptr;
}

void CVantorApp::CreateOwnedObjects() {
  m_pNamedEnvironmentTable = new CVantorNamedEnvironmentTable();
  m_pContentTabManager = new CVantorContentTabManager();
}

// Everything the application owns except the theme library and the content
// tab manager, which the destructor releases afterwards.
void CVantorApp::DeleteOwnedObjects() {
  // A plug-in's destructor must not find itself in the list.
  while (m_PlugIns.Count() > 0) {
    CVantorPlugIn* plugin = m_PlugIns[0];
    m_PlugIns.Remove(0);
    delete plugin;
  }
  m_nCurrentIndex = -1;
  while (m_FailedPlugIns.Count() > 0) {
    CVantorPlugIn* plugin = m_FailedPlugIns[0];
    m_FailedPlugIns.Remove(0);
    delete plugin;
  }
  delete m_pToolkit;
  m_pToolkit = nullptr;
  delete m_pDefaultLight;
  m_pDefaultLight = nullptr;
  while (m_ControlBars.Count() > 0) {
    CVantorControlBar* bar = m_ControlBars[0];
    m_ControlBars.Remove(0);
    delete bar;
  }
  delete m_pNamedEnvironmentTable;
  m_pNamedEnvironmentTable = nullptr;
  delete m_pLightDomeTable;
  m_pLightDomeTable = nullptr;
  delete m_pHDRITable;
  m_pHDRITable = nullptr;
}

BOOL CVantorApp::InitInstance() {
  m_hResourceModule = AfxGetInstanceHandle();
  COleObjectFactory::RegisterAll();
  return CWinApp::InitInstance();
}

int CVantorApp::ExitInstance() {
  InitializeVantorSDK(nullptr);
  return CWinApp::ExitInstance();
}

// ---- The plug-ins

bool CVantorApp::CreatePlugIn(int type) {
  CVantorPlugIn* plugin = LX_New<CVantorPlugIn>(type);
  if (plugin == nullptr) return false;
  m_PlugIns.Append(plugin);
  CVantorCommands::AddCommands(plugin);
  return true;
}

CVantorPlugIn* CVantorApp::GetCurrentPlugIn(bool fallBack) const {
  if (m_nCurrentIndex == -1) return fallBack && m_PlugIns.Count() > 0 ? m_PlugIns[0] : nullptr;
  return PlugInAt(m_nCurrentIndex);
}

CVantorPlugIn* CVantorApp::PlugInAt(int index) const {
  CVantorPlugIn* const* plugin = m_PlugIns.At(index);
  return plugin != nullptr ? *plugin : nullptr;
}

CVantorOxDoc* CVantorApp::GetCurrentOxDoc() const {
  CVantorPlugIn* plugin = GetCurrentPlugIn(true);
  return plugin != nullptr ? plugin->OxDoc() : nullptr;
}

CString& CVantorApp::GetProfileSection(CString& section) const {
  CVantorPlugIn* plugin = GetCurrentPlugIn(true);
  section = plugin != nullptr ? plugin->ProfileSection() : CString();
  return section;
}

CVantorPlugIn* CVantorApp::FindPlugIn(const LX_UUID& id) const {
  for (CVantorPlugIn* plugin : m_PlugIns)
    if (LX_UuidCompare(plugin->PlugInID(), id) == 0) return plugin;
  return nullptr;
}

CVantorPlugIn* CVantorApp::FindPlugInByType(int type) const {
  for (CVantorPlugIn* plugin : m_PlugIns)
    if (plugin->Type() == type) return plugin;
  return nullptr;
}

int CVantorApp::GetPlugIns(LX_SimpleArray<CVantorPlugIn*>& plugins) const {
  for (CVantorPlugIn* plugin : m_PlugIns)
    if (LX_UuidIsNotNil(plugin->PlugInID())) plugins.Append(plugin);
  return plugins.Count();
}

// The entry is found by plug-in id, the first one that matches. The current
// index keeps naming the plug-in it named: none (-1) stays none, the
// removed plug-in leaves none current, and the index of one behind it
// moves up with it. Making another plug-in current here would make it
// Vantor's current one without the host knowing.
void CVantorApp::RemovePlugIn(CVantorPlugIn* plugin) {
  if (!g_render_kit_released) {
    g_render_kit_released = true;
    GetVantorMdkPlugIn().SetRegistered(false);
  }
  if (plugin == nullptr) return;
  const LX_UUID id = plugin->PlugInID();
  int index = -1;
  for (int i = 0; i < m_PlugIns.Count(); ++i)
    if (LX_UuidCompare(m_PlugIns[i]->PlugInID(), id) == 0) {
      index = i;
      break;
    }
  if (index < 0) return;
  CVantorPlugIn* removed = m_PlugIns[index];
  m_PlugIns.Remove(index);
  if (m_nCurrentIndex == index)
    m_nCurrentIndex = -1;
  else if (m_nCurrentIndex > index)
    --m_nCurrentIndex;
  if (m_nCurrentIndex >= m_PlugIns.Count()) m_nCurrentIndex = m_PlugIns.Count() - 1;
  delete removed;
}

void CVantorApp::SetAsideFailedPlugIn(CVantorPlugIn* plugin) {
  const int index = plugin != nullptr ? m_PlugIns.Search(plugin) : -1;
  if (index < 0) return;
  m_PlugIns.Remove(index);
  if (m_nCurrentIndex == index)
    m_nCurrentIndex = -1;
  else if (m_nCurrentIndex > index)
    --m_nCurrentIndex;
  m_FailedPlugIns.Append(plugin);
}

// ---- The engine documents of the two plug-ins

void CVantorApp::SyncFromOtherPlugIn(CVantorPlugIn* plugin) {
  if (plugin == nullptr) return;
  for (CVantorPlugIn* other : m_PlugIns) {
    if (LX_UuidCompare(other->PlugInID(), plugin->PlugInID()) == 0) continue;
    if (other->OxDoc() != nullptr && plugin->OxDoc() != nullptr) *plugin->OxDoc() = *other->OxDoc();
    return;
  }
}

void CVantorApp::UpdateFromOxDoc(CVantorPlugIn* plugin) {
  if (plugin == nullptr || plugin->OxDoc() == nullptr) return;
  if (CVantorNamedEnvironment* environment = (m_pNamedEnvironmentTable != nullptr ? m_pNamedEnvironmentTable->GetCurrent() : nullptr))
    environment->CaptureFromDocument(*plugin->OxDoc());
  for (CVantorPlugIn* other : m_PlugIns) {
    if (LX_UuidCompare(other->PlugInID(), plugin->PlugInID()) == 0) continue;
    if (other->OxDoc() != nullptr) *other->OxDoc() = *plugin->OxDoc();
  }
}

LX_SimpleArray<CVantorControlBar*> CVantorApp::ContentKindBars() const {
  LX_SimpleArray<CVantorControlBar*> bars;
  if (m_pContentTabManager == nullptr) return bars;
  for (int kind : kContentKinds) {
    CVantorControlBar* bar = m_pContentTabManager->FindTab(kind).ControlBar();
    if (bar != nullptr && bars.Search(bar) < 0) bars.Append(bar);
  }
  return bars;
}

void CVantorApp::UpdateContentPages(int a, int b) {
  if (m_pNamedEnvironmentTable != nullptr && m_pNamedEnvironmentTable->Count() == 0)
    m_pNamedEnvironmentTable->AddDefault(GetCurrentOxDoc());
  for (CVantorControlBar* bar : ContentKindBars()) bar->TabCtrl().RefreshPages(a, b);
}

void CVantorApp::AddClippingPlane(const LX_UUID& id) {
  for (const LX_UUID& listed : m_ClippingPlanes)
    if (LX_UuidCompare(listed, id) == 0) return;
  m_ClippingPlanes.Append(id);
}

void CVantorApp::RemoveClippingPlane(const LX_UUID& id) {
  for (int i = 0; i < m_ClippingPlanes.Count(); ++i)
    if (LX_UuidCompare(m_ClippingPlanes[i], id) == 0) {
      m_ClippingPlanes.Remove(i);
      return;
    }
}

CQuarnObject* CVantorApp::GetClippingPlane(CQuarnDoc* doc, int index) const {
  if (index < 0 || index >= m_ClippingPlanes.Count()) return nullptr;
  if (doc == nullptr) doc = QuarnApp().ActiveDoc();
  if (doc == nullptr) return nullptr;
  CQuarnObject* object = doc->LookupObject(m_ClippingPlanes[index]);
  if (object == nullptr || object->ObjectType() != LX::clipplane_object) return nullptr;
  return object;
}

// ---- The views that show the render area

bool CVantorApp::IsRenderAreaWindow(HWND window) const {
  return window != nullptr && m_RenderAreaViews.Search(window) >= 0;
}

bool CVantorApp::IsRenderAreaView(const CQuarnView* view) const {
  return view != nullptr && IsRenderAreaWindow(view->Window());
}

bool CVantorApp::SetRenderAreaWindow(HWND window, bool show) {
  if (window == nullptr) return false;
  const int index = m_RenderAreaViews.Search(window);
  if (show && index < 0) m_RenderAreaViews.Append(window);
  if (!show && index >= 0) m_RenderAreaViews.Remove(index);
  return true;
}

void CVantorApp::SetRenderAreaWindows(const LX_SimpleArray<HWND__*>& windows) {
  const LX_SimpleArray<HWND__*> given = windows;   // the caller may hand the list itself
  m_RenderAreaViews.Empty();
  for (HWND window : given)
    if (window != nullptr && ::IsWindow(window)) m_RenderAreaViews.Append(window);
}

// ---- The process-wide environment tables

CVantorLightDomeTable* CVantorApp::GetLightDomeTable() {
  if (m_pLightDomeTable == nullptr) m_pLightDomeTable = new (std::nothrow) CVantorLightDomeTable();
  return m_pLightDomeTable;
}

// The table is made for the first document asked for; later calls keep it.
CVantorHDRITable* CVantorApp::GetHDRITable(CVantorOxDoc* doc) {
  if (m_pHDRITable == nullptr) m_pHDRITable = new (std::nothrow) CVantorHDRITable(doc);
  return m_pHDRITable;
}

CVantorLightDome* CVantorApp::GetCurrentLightDome() const {
  CVantorNamedEnvironment* environment = (m_pNamedEnvironmentTable != nullptr ? m_pNamedEnvironmentTable->GetCurrent() : nullptr);
  return environment != nullptr ? environment->GetLightDome() : nullptr;
}

// ---- Prompts kept in the profile

bool CVantorApp::SetPromptSaveRender(bool on) { return ::SetPromptSaveRender(GetCurrentPlugIn(true), on); }

bool CVantorApp::GetPromptSaveRadiosity() {
  if (m_nPromptSaveRadiosity < 0) {
    m_nPromptSaveRadiosity = 1;
    CVantorPlugIn* plugin = GetCurrentPlugIn(true);
    if (plugin != nullptr && plugin->ProfileContext() != nullptr) {
      CString section;
      int value = 1;
      LoadVantorProfileInt(*plugin->ProfileContext(), GetProfileSection(section), L"PromptSaveRadiosity", value);
      m_nPromptSaveRadiosity = value != 0 ? 1 : 0;
    }
  }
  return m_nPromptSaveRadiosity > 0;
}

bool CVantorApp::SetPromptSaveRadiosity(bool on) {
  const bool previous = GetPromptSaveRadiosity();
  m_nPromptSaveRadiosity = on ? 1 : 0;
  CVantorPlugIn* plugin = GetCurrentPlugIn(true);
  if (plugin != nullptr && plugin->ProfileContext() != nullptr) {
    CString section;
    plugin->ProfileContext()->SaveProfileInt(GetProfileSection(section), L"PromptSaveRadiosity", on ? 1 : 0);
  }
  return previous;
}

// ---- Shared objects

CVantorDefaultLightProps* CVantorApp::GetDefaultLight() {
  if (m_pDefaultLight == nullptr) m_pDefaultLight = new (std::nothrow) CVantorDefaultLightProps();
  return m_pDefaultLight;
}

CVantorToolkit* CVantorApp::InstallToolkit(CVantorToolkit* toolkit) {
  if (m_pToolkit != nullptr) {
    if (toolkit != m_pToolkit) delete toolkit;
  } else {
    m_pToolkit = toolkit;
  }
  return m_pToolkit;
}

int CVantorApp::CColorPicker::PickColor(HWND parent, float rgb[3]) {
  LX_Color color;
  color.SetFractionalRGB(rgb[0], rgb[1], rgb[2]);
  if (!QuarnColorDialog(parent, color)) return 0;
  rgb[0] = static_cast<float>(color.FractionRed());
  rgb[1] = static_cast<float>(color.FractionGreen());
  rgb[2] = static_cast<float>(color.FractionBlue());
  return 1;
}

// ---- Content control bars

CVantorControlBar* CVantorApp::CreateControlBar(int contentMask) {
  if ((contentMask & kAllContentKinds) == 0) return nullptr;
  CQuarnApp& host = QuarnApp();
  if (host.MainFrame() == nullptr) return nullptr;
  m_nPendingContentMask = contentMask;
  RECT monitor{0, 0, 0, 0};
  host.MonitorRect(monitor);
  const POINT position{(monitor.left + monitor.right) / 2 - 300, (monitor.top + monitor.bottom) / 2 - 320};
  CVantorPlugIn* active = GetCurrentPlugIn(true);
  const LX_UUID owner = active != nullptr ? active->PlugInID() : LX_nil_uuid;
  CQuarnUiDockBar* created = host.QuarnUiDockBarManager().CreateQuarnDockBar(
      RUNTIME_CLASS(CVantorControlBar), owner, false, 0xE81F, 0xF000, position, 0x1434);
  m_nPendingContentMask = 0;
  CVantorControlBar* bar = DYNAMIC_DOWNCAST(CVantorControlBar, created);
  if (bar == nullptr) {
    delete created;
    return nullptr;
  }
  m_ControlBars.Append(bar);
  return bar;
}

// A saved id that a bar already carries (two records of one id, or a bar
// made before) is not taken again: that bar gets a new id.
bool CVantorApp::RestoreControlBars() {
  bool restored = false;
  for (const CVantorControlBarSavePos& pos : m_ControlBarsToRestore) {
    if (pos.m_nContentMask == 1) continue;
    bool taken = false;
    for (const CVantorControlBar* bar : m_ControlBars) taken |= LX_UuidCompare(bar->BarId(), pos.m_BarId) == 0;
    if (taken)
      QuarnApp().Print(L"The saved control bar layout names the bar %s more than once; the bar is made again with a "
                       L"new id, and the place it was kept at is not used.\n",
                       LX_UuidToString(pos.m_BarId).Array());
    m_PendingBarId = taken ? LX_nil_uuid : pos.m_BarId;
    CVantorControlBar* bar = CreateControlBar(pos.m_nContentMask);
    m_PendingBarId = LX_nil_uuid;
    if (bar == nullptr) continue;
    bar->TabCtrl().ActivatePage(pos.m_nActivePage);
    restored = true;
  }
  m_ControlBarsToRestore.Empty();
  // Both plug-ins restore at their load; the second finds nothing left to
  // restore and must not throw the saved list modes away.
  if (restored) m_bControlBarsRestored = true;
  restored = m_bControlBarsRestored;

  if (m_ControlBars.Count() == 0 && CreateControlBar(0xFFFFFF) == nullptr) return false;

  int shown = 0;
  for (CVantorControlBar* bar : m_ControlBars)
    if (::IsWindow(bar->GetSafeHwnd())) shown |= bar->TabCtrl().GetPageKinds();
  const int missing = kAllContentKinds & ~shown;
  if (missing != 0) CreateControlBar(missing);

  for (int kind : kContentKinds) {
    CVantorContentTab& tab = m_pContentTabManager->GetTab(kind);
    if (m_pContentTabManager->IsDefaultTab(tab)) continue;
    CVantorControlBar* bar = tab.ControlBar();
    if (bar == nullptr || !::IsWindow(bar->GetSafeHwnd())) continue;
    CVantorContentPage* page = bar->TabCtrl().FindPage(kind);
    if (page == nullptr || !::IsWindow(page->List().GetSafeHwnd())) continue;
    const int mode = restored ? tab.m_nListMode : 0;
    if (mode >= 0 && mode <= 4) page->List().SetViewMode(mode);
  }
  return true;
}

void CVantorApp::RemoveControlBar(CVantorControlBar* bar) {
  // Its records outlive it, and another bar may be made where it was.
  for (CVantorControlBarSavePos& pos : m_ControlBarsToSave)
    if (pos.m_pBar == bar) pos.m_pBar = nullptr;
  for (int i = 0; i < m_ControlBars.Count(); ++i)
    if (m_ControlBars[i] == bar) {
      m_ControlBars.Remove(i);
      return;
    }
}

// ---- Tests

void CVantorApp::ResetForTests() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  DeleteOwnedObjects();
  delete m_pContentTabManager;
  m_pContentTabManager = nullptr;
  CreateOwnedObjects();
  m_LocalizedLibraries = CLocalizedLibraries();
  m_LibraryFolder.Empty();
  m_SupportFolder.Empty();
  m_SupportFolders.Empty();
  m_LibraryFolders.Empty();
  m_bPathsPending = true;
  m_bOptionsPage = false;
  m_bUseNewRenderPage = true;
  m_RenderCompleteSound = CVantorRenderCompleteSound();
  m_TarskConduit.Disable();
  m_RenderAreaViews.Empty();
  m_bUseLocalizedLibraries = true;
  m_nPromptSaveRadiosity = -1;
  m_ProductRegistryKey.Empty();
  m_RegistryKeyInUse.Empty();
  m_dDecalLift = 0.1;
  m_LastRenderPlugIn = LX_nil_uuid;
  m_bSaveSettings = true;
  m_bControlBarsUnsaved = true;
  m_bSettingsUnread = true;
  m_FileBeingOpened.Empty();
  m_FileBeingSaved.Empty();
  m_ControlBarsToSave.Empty();
  m_ControlBarsToRestore.Empty();
  m_nBitmapCaching = 1;
  m_PlantPreviewColor[0] = 0x36;
  m_PlantPreviewColor[1] = 0xE3;
  m_PlantPreviewColor[2] = 0xFC;
  m_bRendering = false;
  m_ClippingPlanes.Empty();
  m_bControlBarsRestored = false;
  // The document's baking settings are made when a plug-in makes its
  // engine document; a fresh process has them empty.
  if (TarskDocumentFolder.IsConstructed()) TarskDocumentFolder->Empty();
  if (TarskDocumentFilePrefix.IsConstructed()) TarskDocumentFilePrefix->Empty();
  TarskDocumentNextSequence = 0;
  TarskDocumentNextDefaultName = 0;
  LockAspectRatio = false;
  ResetPromptSaveRender();
  ResetTarskSettings();
  ResetHelpFilePath();
  m_ImageLists.Reset();
  InitializeVantorSDK(nullptr);
  ResetRadiosityState();
  RenderInProgress = false;
  m_nPendingContentMask = 0;
  m_PendingBarId = LX_nil_uuid;
  g_render_kit_released = false;
  GetVantorMdkPlugIn().SetRegistered(true);
}

// ---- Free functions

CVantorControlBarSavePos& GetControlBarSavePos(CVantorControlBarSavePos& pos, CVantorControlBar* bar) {
  pos = CVantorControlBarSavePos();
  if (bar == nullptr || !::IsWindow(bar->GetSafeHwnd())) return pos;
  pos.m_BarId = bar->BarId();
  pos.m_pBar = bar;
  pos.m_nContentMask = bar->TabCtrl().GetPageKinds();
  CVantorContentPage* active = bar->TabCtrl().ActivePage();
  pos.m_nActivePage = active != nullptr ? active->Kind() : 1;
  return pos;
}

bool FindVantorFile(const wchar_t* fileName, LX_wString& fullPath) {
  if (fileName == nullptr || *fileName == 0) return false;
  if (CVantorToolkit* toolkit = VantorApp().Toolkit()) {
    wchar_t buffer[520] = {};
    if (toolkit->FindFile(fileName, buffer, 520) != 0) {
      fullPath = buffer;
      return true;
    }
  }
  return CQuarnFileUtilities::FindFile(fileName, fullPath);
}

namespace {

// Moves one record of the object's geometry to its attributes. A record
// the attributes cannot take (they hold one of its class already, written
// by another program or version) stays on the geometry: deleting it would
// lose stored data, and the file keeps both as they were.
void MoveUserDataToAttributes(CQuarnObject& object, const LX_UUID& id) {
  LX_Geometry* geometry = object.Geometry();
  LX_UserData* record = geometry != nullptr ? geometry->GetUserData(id) : nullptr;
  if (record == nullptr || object.GetAttributeUserData(id) != nullptr) return;
  if (!geometry->DetachUserData(record)) return;
  if (!object.AttachAttributeUserData(record) && !geometry->AttachUserData(record)) delete record;
}

}  // namespace

namespace {

// The folder a model's baked textures belong in: the document's baking
// folder (the model's document data set it, else it is the model's
// folder), else the folder of the file being opened, else the user's
// documents folder.
LX_wString BakingFolderForOpen(const wchar_t* fileName) {
  LX_wString folder = TarskDocumentFolder.IsConstructed() ? *TarskDocumentFolder : LX_wString();
  if (folder.IsEmpty() && fileName != nullptr) {
    folder = fileName;
    const int slash = folder.ReverseFind(L'\\');
    folder = slash > 0 ? folder.Left(slash) : LX_wString();
  }
  if (folder.IsEmpty()) CQuarnFileUtilities::GetMyDocumentsFolder(folder);
  return folder;
}

// The most texels the display may bake for a model's records without the
// person asking (their marks from the model, and merged records whose
// image did not come with them): as many as one texture of the largest
// size. Each texel is a surface evaluation and the baking runs while a
// view draws, so a few hundred marked records would otherwise hold the
// program for an hour and fill the disk.
constexpr long long kUnaskedBakeTexels = static_cast<long long>(CTarskUserData::kMaxSize) * CTarskUserData::kMaxSize;
// And at most this many bakes, whatever their size: each hands the scene
// over and writes a file.
constexpr int kUnaskedBakes = 32;

struct ReadRecord {
  const CQuarnObject* object;
  CTarskUserData* record;
  // The model itself marks the texture for baking again (else the opening
  // may mark it, when its texture takes a new name).
  bool markedByModel;
};

// How a line names an object whose texture is left marked: by its name
// (or its id) and its texture file, which tells apart objects of one name.
LX_wString MarkedObjectName(const ReadRecord& read) {
  LX_wString path, text;
  read.record->TextureFilePath(path);
  const int slash = path.ReverseFind(L'\\');
  text.Format(LocalizeString(L"%s (%s)", 2733), LeftOutObjectName(*read.object, nullptr).Array(),
              path.Mid(slash + 1).Array());
  return text;
}

// Leaves marked, without baking them unasked, the records read that ask
// for more than the bound, in the order of the objects; one line says
// which, and who marked them: the model, or this opening for textures it
// gave new names.
void BoundUnaskedBakes(const std::vector<ReadRecord>& read, const wchar_t* fileName) {
  long long texels = 0;
  int bakes = 0, byModel = 0, byOpening = 0;
  std::vector<LX_wString> left;
  for (const ReadRecord& r : read) {
    CTarskUserData& record = *r.record;
    if (!record.m_bNeedsRebake || !record.m_bRebakeFromFile || record.m_bRebakeFromFileTried) continue;
    ++(r.markedByModel ? byModel : byOpening);
    const long long size = static_cast<long long>(record.m_nWidth) * record.m_nHeight;
    if (bakes < kUnaskedBakes && texels + size <= kUnaskedBakeTexels) {
      texels += size;
      ++bakes;
      continue;
    }
    record.m_bRebakeFromFileTried = true;
    left.push_back(MarkedObjectName(r));
  }
  if (left.empty()) return;
  // The first few objects; the count says the rest.
  constexpr size_t kNamed = 3;
  LX_wString names;
  for (size_t i = 0; i < left.size() && i < kNamed; ++i) names += (i > 0 ? L", " : L"") + left[i];
  if (left.size() > kNamed) {
    LX_wString more;
    more.Format(LocalizeString(L" and %d more", 2792), static_cast<int>(left.size() - kNamed));
    names += more;
  }
  LX_wString who;
  if (byModel > 0) who.Format(LocalizeString(L"the model marks %d", 2845), byModel);
  if (byOpening > 0) {
    LX_wString opening;
    opening.Format(LocalizeString(L"%d had their files named anew when it was opened", 2846), byOpening);
    who += (who.IsEmpty() ? L"" : LocalizeString(L" and ", 2847)) + opening;
  }
  QuarnApp().Print(LocalizeString(L"\"%s\" has %d baked textures to bake again (%s); %d of them (on %s) are left "
                                  L"marked and are baked only when asked for (VantorRenderTexture "
                                  L"RegenerateTextures).\n",
                                  2848),
                   WithBackslashes(fileName).Array(), byModel + byOpening, who.Array(),
                   static_cast<int>(left.size()), names.Array());
}

// Keeps the texture files named by the baked-texture records just read
// inside the baking folder (ConfineReceivedTextureFile), saying so for
// each record it moves, bounds what the display bakes of them unasked, and
// tells, naming the object, of each record refused for its size. Before
// the first record, the notice is told (when there is one). Answers
// whether the document holds baked-texture records (read or not).
bool ConfineOpenedTextureFiles(CQuarnDoc& doc, CVantorApp& app, const wchar_t* fileName, bool merged,
                               const LX_wString& notice) {
  const LX_UUID id = CTarskUserData::ClassUuid();
  TarskReceivedFolders folders;
  folders.target = BakingFolderForOpen(fileName);
  folders.merged = merged;
  folders.named = app.m_ReadBakingFolderNamed;
  // Where the model keeps its textures: for a model opened, the folder
  // they go to now; for one merged, its own.
  folders.source = app.m_ReadBakingFolder.IsEmpty() ? FolderOfPath(fileName) : app.m_ReadBakingFolder;
  if (!merged) folders.source = folders.target;

  bool found = false;
  std::vector<ReadRecord> read;
  std::set<std::wstring> claimed;
  // Texture files compare as the system compares names: without regard
  // to case.
  const auto fold = [](const wchar_t* path) {
    std::wstring folded(WithBackslashes(path).Array());
    for (wchar_t& c : folded) c = static_cast<wchar_t>(std::towupper(c));
    return folded;
  };
  const auto key = [&fold](const CTarskUserData& record) {
    LX_wString path;
    record.TextureFilePath(path);
    return fold(path);
  };
  const int states = CQuarnObjectIterator::undeleted_objects | CQuarnObjectIterator::idef_objects |
                     CQuarnObjectIterator::deleted_objects;
  CQuarnObjectIterator it(doc, states, CQuarnObjectIterator::active_and_reference_objects);
  it.IncludeLights(true);
  for (CQuarnObject* object = it.First(); object != nullptr; object = it.Next()) {
    const LX_Geometry* geometry = object->Geometry();
    for (LX_UserData* stored : {object->GetAttributeUserData(id), geometry ? geometry->GetUserData(id) : nullptr}) {
      if (stored == nullptr) continue;
      // A record that could not be read counts too: the model has baked
      // textures.
      if (!found) {
        found = true;
        if (!notice.IsEmpty()) QuarnApp().Print(L"%s", notice.Array());
      }
      int width = 0, height = 0;
      if (CTarskUserData::RefusedSizeOf(*stored, width, height) && app.TellRefusedBakeOnce(object->ModelObjectId())) {
        QuarnApp().Print(LocalizeString(L"A baked texture of %d x %d pixels on \"%s\" in \"%s\" is kept unread: a "
                                        L"texture is 1 to %d pixels wide and high.\n",
                                        2736),
                         width, height, object->Name(), WithBackslashes(fileName).Array(), CTarskUserData::kMaxSize);
      }
      auto* record = dynamic_cast<CTarskUserData*>(stored);
      if (record == nullptr) continue;
      if (record->m_bFromFile)
        read.push_back({object, record, record->m_bNeedsRebake});
      else
        claimed.insert(key(*record));
    }
  }
  // The model's own textures keep their names first; then every other is
  // given one that nothing else has.
  const auto claims = [&](const LX_wString& path) { return claimed.count(fold(path)) > 0; };
  for (const bool ownPass : {true, false}) {
    for (const ReadRecord& r : read) {
      CTarskUserData& record = *r.record;
      if (!record.m_bFromFile || (ownPass && (merged || !IsOwnTexture(record, folders)))) continue;
      claimed.erase(key(record));
      LX_wString message;
      ConfineReceivedTextureFile(record, folders, claims, r.object->Name(), message);
      record.m_bFromFile = false;
      claimed.insert(key(record));
      if (!message.IsEmpty()) QuarnApp().Print(L"%s\n", message.Array());
    }
  }
  BoundUnaskedBakes(read, fileName);
  return found;
}

}  // namespace

// Files keep these records on the objects' geometry; the plug-in reads them
// from the attributes. A render texture left by the earlier way of making
// them is taken off again, giving the object back its previous material.
void FinishDocumentOpen(CQuarnDoc& doc, CVantorApp& app, const wchar_t* fileName, bool merged, bool reference) {
  if (!reference) {
    const LX_UUID moved[] = {CVantorObjectUserData::ClassUuid(), CVantorDecalUserData::ClassUuid(),
                             CVantorPlantUserData::ClassUuid(), CVantorPlantTempUserData::ClassUuid(),
                             CVantorRenderTextureUserData::ClassUuid()};
    for (int states : {int(CQuarnObjectIterator::undeleted_objects), int(CQuarnObjectIterator::deleted_objects)}) {
      CQuarnObjectIterator it(doc, states, CQuarnObjectIterator::active_objects);
      it.IncludeLights(true);
      for (CQuarnObject* object = it.First(); object != nullptr; object = it.Next()) {
        if (object->Geometry() == nullptr) continue;
        for (const LX_UUID& id : moved) MoveUserDataToAttributes(*object, id);
        RemoveRenderTexture(object, false, true);
        MoveUserDataToAttributes(*object, CTarskUserData::ClassUuid());
      }
    }
  }
  // The baking folder the model named matters only to a model with baked
  // textures: the notice is told with them.
  const LX_wString notice = app.m_BakingFolderNotice;
  app.m_BakingFolderNotice.Empty();
  // Reading a record switched the display of baked textures on; closing
  // the previous model, after the file was read, switched it off again.
  // A reference model's records come into this document as merged ones do.
  if (ConfineOpenedTextureFiles(doc, app, fileName, merged || reference, notice)) app.TarskConduit().Enable();
  app.m_ReadBakingFolder.Empty();
  app.m_ReadBakingFolderNamed.Empty();
  const bool named = !merged && !reference && fileName != nullptr && *fileName != 0 &&
                     (doc.GetPathName() == nullptr || *doc.GetPathName() == 0);
  if (named) doc.SetPathName(fileName);
  app.UpdateContentPages(merged ? 1 : 0, reference ? 1 : 0);
  if (named) doc.SetPathName(L"");
}

bool IsVantorPlugInUuid(const LX_UUID& uuid) {
  return LX_UuidCompare(uuid, VantorMaterialPlugInId) == 0 || LX_UuidCompare(uuid, VantorRaytracePlugInId) == 0 ||
         LX_UuidCompare(uuid, VantorPhotometricPlugInId) == 0;
}

LX_UUID GetRenderPlugInUuid(int type) { return type == 0 ? VantorRaytracePlugInId : VantorPhotometricPlugInId; }

void OnRenderOutOfMemory(CQnOxRender*& render) {
  if (render != nullptr) {
    if (CQnOxRenderFrame* frame = render->RenderFrame(); frame != nullptr && ::IsWindow(frame->GetSafeHwnd())) {
      frame->StopRendering();
      frame->PostMessage(WM_CLOSE);
    }
    if (CQnRenderPlugIn* plugin = render->RenderPlugIn()) {
      if (CQnOxDoc* doc = plugin->OxDoc()) {
        doc->DeleteGeometry();
        doc->DeletePlants();
        doc->DeleteLights();
      }
      // The job may have cleared the flags already (StartRendering does):
      // the next render must translate the whole scene again.
      plugin->EventWatcher().SetAllDirty();
    }
    delete render;
    render = nullptr;
  }
  QuarnMessageBox(QuarnApp().MainWnd(),
                  LocalizeString(L"Vantor has run into a low-memory situation that\nmay cause Quarn to become "
                                 L"unstable.\nIt is a good idea to save your file now\nand restart Quarn.",
                                 1917),
                  LocalizeString(L"Vantor Out Of Memory", 1918), MB_OK | MB_ICONERROR);
}

bool CVantorApp::VisualStylesActive() const {
  if (m_hThemeLibrary == nullptr || OpenThemeDataProc() == nullptr || CloseThemeDataProc() == nullptr) return false;
  HANDLE theme = OpenThemeDataProc()(QuarnApp().MainWnd(), L"WINDOW");
  if (theme == nullptr) return false;
  CloseThemeDataProc()(theme);
  return true;
}

bool CVantorApp::TellRefusedBakeOnce(const LX_UUID& object) {
  for (const LX_UUID& told : m_ToldRefusedBakes)
    if (LX_UuidCompare(told, object) == 0) return false;
  m_ToldRefusedBakes.push_back(object);
  return true;
}
