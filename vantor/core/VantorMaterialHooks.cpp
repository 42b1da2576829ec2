#include "VantorMaterialHooks.h"

#include <ox3objects.h>

#include <cwctype>
#include <memory>
#include <string>

#include "contentbrowser/VantorContentTabManager.h"
#include "core/VantorApp.h"
#include "core/VantorCommandDispatcher.h"
#include "core/VantorHelpers.h"
#include "core/VantorLocalize.h"
#include "core/VantorMaterialHelpers.h"
#include "core/VantorPlugIn.h"
#include "libraries/LibraryCtrlHelper.h"
#include "libraries/LibraryEditOperations.h"
#include "libraries/LibraryFiles.h"
#include "libraries/LibraryNameDialog.h"
#include "libraries/OverwriteLibraryObjectWarningDlg.h"
#include "objects/TarskUserData.h"
#include "render/VantorOxDoc.h"

namespace {

// The content tab manager's kind of the materials page.
constexpr int kMaterialsKind = 1;

// The host callbacks work on the plug-in's engine document.
void MakeOxDocCurrent(const CVantorPlugIn& plugin) {
  CVantorOxDoc* doc = plugin.OxDoc();
  if (doc == nullptr) return;
  if (COx3Toolkit* toolkit = plugin.OxToolkit()) toolkit->SetCurrentDocument(doc);
}

// The engine material's name and library, each trimmed at its terminator.
void NameAndLibrary(const COx3Material& material, LX_wString& name, LX_wString& library) {
  wchar_t nameBuffer[512] = {};
  wchar_t libraryBuffer[260] = {};
  material.Name(nameBuffer, 512);
  material.Library(libraryBuffer, 260);
  nameBuffer[511] = 0;
  libraryBuffer[259] = 0;
  name = nameBuffer;
  library = libraryBuffer;
}

// ".mlib" at the end of the name, in any letter case, is cut off.
void CutLibraryExtension(LX_wString& name) {
  const std::wstring text = name.Array();
  if (text.size() < 5) return;
  std::wstring tail = text.substr(text.size() - 5);
  for (wchar_t& c : tail) c = static_cast<wchar_t>(std::towlower(c));
  if (tail == L".mlib") name = text.substr(0, text.size() - 5).c_str();
}

}  // namespace

bool IsVantorOwnMaterial(const LX_Material& material) {
  if (IsVantorPlugInUuid(material.MaterialPlugInUuid())) return true;
  if (!LX_UuidIsNil(material.MaterialPlugInUuid())) return false;
  COx3Material library;
  if (!LoadLibraryMaterialOf(material, library)) return false;
  LX_Material made;
  OxMaterialToLxMaterial(library, made);
  return CompareMaterials(made, material) == 0;
}

int MarkTarskTexturesDirtyForMaterial(int materialIndex) {
  if (materialIndex < 0) return 0;
  CQuarnDoc* doc = QuarnApp().ActiveDoc();
  if (doc == nullptr) return 0;
  int marked = 0;
  // Deleted and hidden objects are not drawn; they are marked when they
  // change again.
  CQuarnObjectIterator it(*doc, CQuarnObjectIterator::normal_objects | CQuarnObjectIterator::locked_objects,
                          CQuarnObjectIterator::active_objects);
  for (const CQuarnObject* object = it.First(); object != nullptr; object = it.Next()) {
    if (object->ObjectMaterial().MaterialIndex() != materialIndex) continue;
    if (CTarskUserData* baked = GetTarskUserData(*object)) {
      baked->MarkForRebake();
      ++marked;
    }
  }
  if (marked > 0) RefreshViewDisplayEngines(nullptr);
  return marked;
}

// ---- The render plug-in's material hooks

bool CVantorPlugIn::IsOwnMaterial(const LX_Material& material) const { return IsVantorOwnMaterial(material); }

bool CVantorPlugIn::ChooseLibraryMaterial(CVantorPlugIn* plugin, HWND parent, LX_wString& name, LX_wString& library) {
  CVantorOxDoc* doc = plugin != nullptr ? plugin->OxDoc() : nullptr;
  if (doc == nullptr) return false;
  wchar_t nameBuffer[512] = {};
  wchar_t libraryBuffer[260] = {};
  CopyWideString(nameBuffer, name);
  CopyWideString(libraryBuffer, library);
  doc->UpdateScale();
  if (COx3Toolkit* toolkit = plugin->OxToolkit()) toolkit->SetCurrentDocument(doc);
  if (doc->UIMaterialLibrary(parent, nameBuffer, libraryBuffer) == 0) return false;
  nameBuffer[511] = 0;
  libraryBuffer[259] = 0;
  if (nameBuffer[0] == 0 || libraryBuffer[0] == 0) return false;
  name = nameBuffer;
  library = libraryBuffer;
  return true;
}

namespace {

// Stamps the document's material at the index with the material plug-in
// id, unless it carries a Vantor id already.
void TieToLibraryMaterial(CQuarnDoc& doc, int index) {
  CQuarnMaterialTable& table = doc.MaterialTable();
  if (index < 0 || index >= table.MaterialCount()) return;
  const CQuarnMaterial& stored = table[index];
  if (stored.IsDeleted() || stored.IsReference() || IsVantorPlugInUuid(stored.MaterialPlugInUuid())) return;
  LX_Material tied(stored);
  tied.SetMaterialPlugInUuid(VantorMaterialPlugInId);
  table.ModifyMaterial(tied, index, true);
}

// Saves a material the user named into a library: over a material of that
// name only where the user agreed to replace it. A save that does not
// happen is told and fails the run.
bool SaveLibraryMaterial(COx3Material& material, const LX_wString& name, const LX_wString& library, bool replace) {
  const int saved = replace ? material.Save(name, library, nullptr) : material.SaveNew(name, library);
  if (saved > 0) return true;
  LX_wString line;
  if (saved < 0) {
    line.Format(L"Unable to save \"%s\": another material of that name was saved there meanwhile; it was kept.",
                name.Array());
  } else {
    line.Format(L"Unable to save \"%s\" into \"%s\".", name.Array(), library.Array());
  }
  TellLibraryChangeFailed(line);
  return false;
}

}  // namespace

bool CVantorPlugIn::OnAssignMaterial(HWND parent, LX_Material& material) {
  MakeOxDocCurrent(*this);
  LX_wString name = material.MaterialName(), library = material.Library();
  if (!ChooseLibraryMaterial(this, parent, name, library)) return false;
  COx3Material chosen;
  if (chosen.Load(name, library) <= 0) return false;
  OxMaterialToLxMaterial(chosen, material);
  MarkTarskTexturesDirtyForMaterial(material.MaterialIndex());
  return true;
}

bool CVantorPlugIn::OnEditMaterial(HWND parent, LX_Material& material) {
  MakeOxDocCurrent(*this);
  COx3Material edited;
  if (!LoadLibraryMaterialOf(material, edited)) {
    QuarnMessageBox(parent, LocalizeString(L"Unable to load Vantor material", 946),
                    LocalizeString(L"Vantor Material Edit Error", 947), MB_OK);
    return false;
  }
  if (edited.Edit(parent, 0) == 0) return false;
  LX_wString name, library;
  NameAndLibrary(edited, name, library);
  if (name.IsEmpty() || library.IsEmpty()) return false;

  LX_wString libraryFile;   // where a Save As put it; the save finds it by name
  const int answer = ShowOverwriteLibraryObjectWarning(library, 0, libraryFile, name);
  if (answer != 1 && answer != 6) return false;
  CutLibraryExtension(name);
  // A Save As under a free name never replaces what another program saved
  // there since.
  if (!SaveLibraryMaterial(edited, name, library, answer == 6)) return false;

  if (CVantorContentTabManager* tabs = VantorApp().ContentTabManager())
    tabs->ShowLibraryFolder(nullptr, kMaterialsKind, 0, library, L"");

  COx3Material reloaded;
  if (reloaded.Load(name, library) <= 0) return false;
  if (CQuarnDoc* doc = QuarnApp().ActiveDoc()) {
    // The material edited is tied to its library material from now on, as
    // an assigned one is, wherever its library lies: the update reloads it
    // with the others rather than leaving its objects as they were.
    TieToLibraryMaterial(*doc, material.MaterialIndex());
    CVantorLibraryMaterialUpdate update;
    UpdateLibraryMaterials(update, CQuarnCommandContext(doc, CQuarnCommandContext::script_ui));
  }
  OxMaterialToLxMaterial(reloaded, material);
  return true;
}

bool CVantorPlugIn::EnableEditMaterialButton(const LX_Material& material) const {
  MakeOxDocCurrent(*this);
  COx3Material probe;
  return LoadLibraryMaterialOf(material, probe);
}

bool CVantorPlugIn::FindLibraryMaterial(const LX_Material& material, LX_wString& library, LX_wString& why) const {
  MakeOxDocCurrent(*this);
  library.Empty();
  why.Empty();
  // Loaded as the render loads it: the library is the one the render uses.
  COx3Material probe;
  if (LoadLibraryMaterialOf(material, probe)) {
    LX_wString name;
    NameAndLibrary(probe, name, library);
    return true;
  }
  why = TellMissingLibraryMaterial(material.MaterialName(), material.Library());
  return false;
}

bool CVantorPlugIn::OnCreateMaterial(HWND parent, LX_Material& material) {
  MakeOxDocCurrent(*this);
  COx3Material made;
  if (made.Edit(parent, 0) <= 0) return false;

  LX_wString libraryPath, library = LocalizeString(L"User", 949), name = LocalizeString(L"New Material", 948);
  CLibraryCtrlHelper helper(0);
  CLibraryCtrlHelper::ProposeNewUserDefinition(libraryPath, library, helper, name);
  bool replace = false;
  if (!AskMaterialSaveName(library, name, parent, &replace)) return false;
  if (!SaveLibraryMaterial(made, name, library, replace)) return false;

  if (CVantorContentTabManager* tabs = VantorApp().ContentTabManager())
    tabs->ShowLibraryItem(nullptr, kMaterialsKind, 1, library, name);
  OxMaterialToLxMaterial(made, material);
  return true;
}
