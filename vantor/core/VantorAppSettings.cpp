// The application's registry paths and profile settings: the product key,
// the library folder of each user-interface language, the folder lists
// written back to the registry, and the values kept in the host profile.
#include "VantorApp.h"

#include <QuarnSdk.h>

#include "contentbrowser/VantorContentTabManager.h"
#include "core/VantorCommandDispatcher.h"
#include "core/VantorPlugIn.h"
#include "core/VantorProfileValues.h"
#include "core/VantorRegistryPaths.h"
#include "objects/TarskSettings.h"
#include "render/VantorOxDoc.h"
#include "render/VantorToolkit.h"

namespace {

constexpr int kContentKinds[] = {1, 2, 4, 8};

// More saved bars than any layout has: a larger count is damaged.
constexpr int kMaxSavedControlBars = 64;

LX_wString ControlBarsKey(const wchar_t* section) { return LX_wString(section) + L"\\Vantor ControlBars"; }

LX_wString ControlBarKey(const LX_wString& barsKey, int index) {
  LX_wString key;
  key.Format(L"%s\\Vantor ControlBar_%2.2d", barsKey.Array(), index);
  return key;
}

LX_wString ContentTabKey(const LX_wString& barsKey, int kind) {
  LX_wString key;
  key.Format(L"%s\\Vantor tab_%3.3d", barsKey.Array(), kind);
  return key;
}

// A sub-key name that is a user-interface language id: a positive decimal
// number without sign or leading zeros.
bool LanguageIdName(const wchar_t* name, int& id) {
  if (name == nullptr || *name < L'1' || *name > L'9') return false;
  long long value = 0;
  for (const wchar_t* p = name; *p != 0; ++p) {
    if (*p < L'0' || *p > L'9') return false;
    value = value * 10 + (*p - L'0');
    if (value > 0x7FFFFFFF) return false;
  }
  id = static_cast<int>(value);
  return true;
}

bool WriteString(HKEY key, const wchar_t* name, const LX_wString& text) {
  return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.Array()),
                        static_cast<DWORD>((text.Length() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

// A list of only empty folders is saved as the empty list it amounts to.
bool HasFolder(const LX_ClassArray<LX_wString>& list) {
  for (const LX_wString& entry : list) {
    LX_wString folder = entry;
    DropTrailingBackslash(folder);
    if (!folder.IsEmpty()) return true;
  }
  return false;
}

// The layout's bars: those recorded when their windows went, then every bar
// that is still there (the host saves the profiles before it destroys its
// windows, so at exit most bars are alive), each bar once. Records of
// different bars are all kept, even when the bars share an id.
LX_ClassArray<CVantorControlBarSavePos> ControlBarsToSave(const CVantorApp& app) {
  LX_ClassArray<CVantorControlBarSavePos> bars;
  auto add = [&bars](const CVantorControlBarSavePos& pos) {
    if (pos.IsNil()) return;
    if (pos.m_pBar != nullptr)
      for (const CVantorControlBarSavePos& listed : bars)
        if (listed.m_pBar == pos.m_pBar) return;
    bars.Append(pos);
  };
  for (const CVantorControlBarSavePos& pos : app.m_ControlBarsToSave) add(pos);
  for (CVantorControlBar* bar : app.ControlBars()) {
    CVantorControlBarSavePos pos;
    add(GetControlBarSavePos(pos, bar));
  }
  return bars;
}

bool WriteCount(HKEY key, const wchar_t* name, DWORD count) {
  return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof count) ==
         ERROR_SUCCESS;
}

}  // namespace

// ---- The registry

bool CVantorApp::GetRegistryKey(LX_wString& key) {
  if (m_ProductRegistryKey.IsEmpty()) {
    m_ProductRegistryKey = L"Software\\Ostrel\\Vantor\\2.0";
    m_RegistryKeyInUse = m_ProductRegistryKey;
  }
  key = m_RegistryKeyInUse;
  return !key.IsEmpty();
}

bool CVantorApp::ReadLocaleLibraries(const wchar_t* pathsKey) {
  if (m_LocalizedLibraries.m_bRead) return true;
  const LX_wString productKey = ParentRegistryKey(pathsKey);
  HKEY key = nullptr;
  if (!productKey.IsEmpty() && RegOpenKeyExW(HKEY_LOCAL_MACHINE, productKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
    m_LocalizedLibraries.m_nCurrent = -1;
    m_LocalizedLibraries.m_Libraries.Empty();
    for (DWORD index = 0;; ++index) {
      wchar_t name[256] = {};
      DWORD length = 256;
      const LSTATUS status = RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
      if (status == ERROR_MORE_DATA) continue;   // too long a name to be a language id
      if (status != ERROR_SUCCESS) break;
      int id = 0;
      if (!LanguageIdName(name, id)) continue;
      const LX_wString languageKey = productKey + L"\\" + name;
      HKEY language = nullptr;
      if (RegOpenKeyExW(key, name, 0, KEY_READ, &language) != ERROR_SUCCESS) continue;
      CVantorLocaleLib entry;
      if (ReadRegistryString(HKEY_LOCAL_MACHINE, language, languageKey, L"Libraries", entry.m_LibraryFolder)) {
        DropTrailingBackslash(entry.m_LibraryFolder);
        entry.m_nLanguageId = id;
        m_LocalizedLibraries.m_Libraries.Append(entry);
      }
      RegCloseKey(language);
    }
    RegCloseKey(key);
  }
  m_LocalizedLibraries.m_bRead = m_LocalizedLibraries.m_Libraries.Count() > 0;
  return m_LocalizedLibraries.m_bRead;
}

// Written to the machine's Paths key, else to the user's: the folders
// without their trailing "\", empty ones skipped, numbered without gaps,
// then their count. A hive counts as written when the count went in and it
// holds at least one folder (or the list was empty).
bool CVantorApp::SavePathList(bool library, const LX_ClassArray<LX_wString>& folders) {
  const LX_ClassArray<LX_wString> list = folders;   // the caller may hand a list of this object
  CVantorPlugIn* plugin = GetCurrentPlugIn(true);
  LX_wString path;
  if (plugin == nullptr || !plugin->GetPlugInRegistryKey(path) || path.IsEmpty()) return false;
  if (path[path.Length() - 1] != L'\\') path += L"\\";
  path += L"Paths";
  const wchar_t* prefix = library ? L"Library" : L"Support";
  const wchar_t* countName = library ? L"Library count" : L"Support count";

  HKEY writtenHive = nullptr;
  for (HKEY hive : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    HKEY key = nullptr;
    wchar_t keyClass[] = L"REG_NONE";
    if (RegCreateKeyExW(hive, path, 0, keyClass, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
      continue;
    DWORD written = 0;
    for (const LX_wString& entry : list) {
      LX_wString folder = entry;
      DropTrailingBackslash(folder);
      if (folder.IsEmpty()) continue;
      LX_wString name;
      name.Format(L"%s-%2.2d", prefix, static_cast<int>(written));
      if (WriteString(key, name, folder)) ++written;
    }
    const bool counted = WriteCount(key, countName, written);
    RegCloseKey(key);
    if (counted && (written >= 1 || !HasFolder(list))) {
      writtenHive = hive;
      break;
    }
  }
  if (writtenHive == nullptr) return false;

  if (m_pToolkit != nullptr) m_pToolkit->EmptyCachedLists();
  (library ? m_LibraryFolders : m_SupportFolders) = list;
  for (CVantorPlugIn* each : m_PlugIns) {
    each->SetAllDirty(true);
    if (CVantorOxDoc* doc = each->OxDoc()) {
      doc->DeleteGeometry();
      doc->DeletePlants();
    }
  }
  // The user's list is read first: it must not hide the machine's.
  if (writtenHive == HKEY_LOCAL_MACHINE) {
    HKEY user = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_SET_VALUE, &user) == ERROR_SUCCESS) {
      WriteCount(user, countName, 0);
      RegCloseKey(user);
    }
  }
  // Library materials now come from the libraries the new folders hold.
  if (GetCurrentPlugIn(true) != nullptr) {
    CVantorLibraryMaterialUpdate update;
    UpdateLibraryMaterials(update, CQuarnCommandContext(QuarnApp().ActiveDoc(), CQuarnCommandContext::script_ui),
                           true);
  }
  return true;
}

// ---- The profile

void CVantorApp::LoadSettings(const wchar_t* section, CQuarnProfileContext& pc) {
  if (!m_bSettingsUnread) return;
  m_bSettingsUnread = false;
  LoadVantorProfileBool(pc, L"Options", L"Use new render page", m_bUseNewRenderPage);
  m_RenderCompleteSound.LoadProfile(section, pc);
  LoadVantorProfileInt(pc, L"Options", L"BitmapCachingOn", m_nBitmapCaching);

  const LX_wString barsKey = ControlBarsKey(section);
  int major = 0, minor = 0, count = 0;
  LoadVantorProfileInt(pc, barsKey, L"Major version", major);
  LoadVantorProfileInt(pc, barsKey, L"Minor version", minor);
  LoadVantorProfileInt(pc, barsKey, L"Vantor ControlBar count", count);
  if (count > kMaxSavedControlBars) {
    LX_wString reason;
    reason.Format(L"counts %d control bars; only the first %d are read", count, kMaxSavedControlBars);
    ReportDamagedProfileValue(barsKey, L"Vantor ControlBar count", reason);
    count = kMaxSavedControlBars;
  }
  if (count > 0 && major >= 1) {
    for (int i = 0; i < count; ++i) {
      CVantorControlBarSavePos pos;
      const LX_wString barKey = ControlBarKey(barsKey, i);
      LoadVantorProfileUuid(pc, barKey, L"UUID", pos.m_BarId);
      LoadVantorProfileInt(pc, barKey, L"IncludeTabs", pos.m_nContentMask);
      LoadVantorProfileInt(pc, barKey, L"Active page", pos.m_nActivePage);
      m_ControlBarsToRestore.Append(pos);
    }
  }
  if (major < 1) {
    // No layout of the plug-in's own yet: the host's toolbars as installed.
    LX_wString productKey, layout;
    if (GetRegistryKey(productKey)) {
      bool found = false;
      for (HKEY hive : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(hive, productKey, 0, KEY_READ, &key) != ERROR_SUCCESS) continue;
        found = ReadRegistryString(hive, key, productKey, L"Default Toolbar Layout", layout, MAX_PATH);
        RegCloseKey(key);
        if (found) break;
      }
      if (found) QuarnApp().QuarnUiToolBarManager().ReadFile(layout, true, false, true);
    }
  }
  if (m_pContentTabManager != nullptr) {
    for (int kind : kContentKinds) {
      CVantorContentTab& tab = m_pContentTabManager->GetTab(kind);
      if (m_pContentTabManager->IsDefaultTab(tab)) continue;
      int mode = -1;
      LoadVantorProfileInt(pc, ContentTabKey(barsKey, kind), L"list display mode", mode);
      if (mode >= 0 && mode <= 4) tab.m_nListMode = mode;
    }
  }

  COLORREF color = RGB(m_PlantPreviewColor[0], m_PlantPreviewColor[1], m_PlantPreviewColor[2]);
  if (LoadVantorProfileColor(pc, section, L"Plant preview background color", color)) {
    m_PlantPreviewColor[0] = GetRValue(color);
    m_PlantPreviewColor[1] = GetGValue(color);
    m_PlantPreviewColor[2] = GetBValue(color);
    if (m_pToolkit != nullptr)
      m_pToolkit->SetPlantPreviewSkyColor(m_PlantPreviewColor[0], m_PlantPreviewColor[1], m_PlantPreviewColor[2]);
  }
  double gamma = TarskGamma;
  if (LoadVantorProfileDouble(pc, section, L"Tarsk Gamma Correction", gamma)) {
    if (gamma >= kTarskGammaMin && gamma <= kTarskGammaMax) {
      TarskGamma = gamma;
    } else {
      LX_wString reason;
      reason.Format(L"is outside %g to %g", kTarskGammaMin, kTarskGammaMax);
      ReportDamagedProfileValue(section, L"Tarsk Gamma Correction", reason);
    }
  }
  LoadVantorProfileBool(pc, section, L"Tarsk Auto Update", TarskAutoUpdate);
}

void CVantorApp::SaveSettings(CQuarnProfileContext& pc, const wchar_t* section) {
  pc.SaveProfileBool(L"Options", L"Use new render page", m_bUseNewRenderPage);
  m_RenderCompleteSound.SaveProfile(section, pc);
  pc.SaveProfileInt(L"Options", L"BitmapCachingOn", m_pToolkit != nullptr ? m_pToolkit->BitmapCachingOn() : m_nBitmapCaching);

  if (m_bControlBarsUnsaved) {
    m_bControlBarsUnsaved = false;
    const LX_wString barsKey = ControlBarsKey(section);
    pc.SaveProfileString(barsKey, nullptr, nullptr);   // the layout saved before goes as a whole
    pc.SaveProfileInt(barsKey, L"Major version", 1);
    pc.SaveProfileInt(barsKey, L"Minor version", 0);
    if (m_pContentTabManager != nullptr) {
      for (int kind : kContentKinds) {
        CVantorContentTab& tab = m_pContentTabManager->GetTab(kind);
        if (!m_pContentTabManager->IsDefaultTab(tab))
          pc.SaveProfileInt(ContentTabKey(barsKey, kind), L"list display mode", tab.m_nListMode);
      }
    }
    const LX_ClassArray<CVantorControlBarSavePos> bars = ControlBarsToSave(*this);
    pc.SaveProfileInt(barsKey, L"Vantor ControlBar count", bars.Count());
    for (int i = 0; i < bars.Count(); ++i) {
      const CVantorControlBarSavePos& pos = bars[i];
      const LX_wString barKey = ControlBarKey(barsKey, i);
      pc.SaveProfileUuid(barKey, L"UUID", pos.m_BarId);
      pc.SaveProfileInt(barKey, L"IncludeTabs", pos.m_nContentMask);
      pc.SaveProfileInt(barKey, L"Active page", pos.m_nActivePage);
    }
    m_ControlBarsToSave.Empty();
  }

  const unsigned char* rgb = m_pToolkit != nullptr ? m_pToolkit->PlantPreviewSky() : m_PlantPreviewColor;
  pc.SaveProfileColor(section, L"Plant preview background color", LX_Color(rgb[0], rgb[1], rgb[2]));
  pc.SaveProfileDouble(section, L"Tarsk Gamma Correction", TarskGamma);
  pc.SaveProfileBool(section, L"Tarsk Auto Update", TarskAutoUpdate);
}

bool CVantorApp::SetUseLocalizedLibraries(bool use) {
  const bool previous = m_bUseLocalizedLibraries;
  m_bUseLocalizedLibraries = use;
  CVantorPlugIn* plugin = GetCurrentPlugIn(true);
  if (plugin != nullptr && plugin->ProfileContext() != nullptr) {
    CString section;
    plugin->ProfileContext()->SaveProfileBool(GetProfileSection(section), L"Use Localized Libraries", use);
  }
  return previous;
}
