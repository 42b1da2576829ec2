// The report command ("VantorReport"): everything the active model refers
// to that this installation cannot find, shown in the host's text window
// "Vantor Error Report".
//
// Objects of the model and of its block definitions are checked first
// (plant, render material, decals), then every named environment, each made
// current in turn (its background pictures, ground plane material and HDR
// image). Each material, plant and bitmap is checked once per run. Missing
// image maps of the ground plane materials are printed as they are met, at
// the head of the report; then come the sections of missing files and
// definitions, then those of files the render would refuse (files named as
// pictures that are not pictures, RPC files that cannot be loaded), the
// objects whose records this build holds unread (damaged or of a newer
// version), then the missing image maps of the objects' materials.
//
// Names read from the model are printed as text ("%s"), never as formats.
// The run leaves the named-environment table's current entry, the engine
// documents' environments and the model's modified mark as it found them.
#include <QuarnSdk.h>
#include <ox3objects.h>

#include <memory>
#include <optional>
#include <vector>

#include "core/VantorApp.h"
#include "core/VantorCommandClasses.h"
#include "core/VantorHelpers.h"
#include "core/VantorLocalize.h"
#include "core/VantorPlugIn.h"
#include "core/VantorUnreadRecords.h"
#include "decals/VantorDecalUserData.h"
#include "decals/VantorOxDecal.h"
#include "libraries/LibraryFiles.h"
#include "lighting/VantorHDRI.h"
#include "lighting/VantorHDRITable.h"
#include "lighting/VantorNamedEnvironment.h"
#include "lighting/VantorNamedEnvironmentTable.h"
#include "objects/VantorPlantUserData.h"
#include "objects/VantorRpcUserData.h"
#include "render/VantorOxDoc.h"
#include "render/VantorSceneObjectTranslation.h"
#include "render/VantorToolkit.h"

namespace {

constexpr wchar_t kSeparator[] = L"-------------------------------------------------\n";
constexpr int kPathSize = 520;

bool IsEmpty(const wchar_t* text) { return text == nullptr || *text == 0; }

// The report's key: the library as stored less a final extension (without
// regard to case), a backslash, the definition's name.
LX_wString ReportKey(const wchar_t* library, const wchar_t* extension, const wchar_t* name) {
  LX_wString key(library);
  if (EndsWithNoCase(key, extension)) key = key.Left(key.Length() - LX_wString(extension).Length());
  key += L"\\";
  key += name;
  return key;
}

// The library file a reference names: the reference with the extension.
LX_wString LibraryFile(const wchar_t* library, const wchar_t* extension) {
  LX_wString file(library);
  if (!EndsWithNoCase(file, extension)) file += extension;
  return file;
}

bool Holds(const LX_ClassArray<LX_wString>& list, const wchar_t* text) {
  for (const LX_wString& entry : list)
    if (entry.EqualNoCase(text)) return true;
  return false;
}

// Adds the entry unless the list holds it (without regard to case).
void AddOnce(LX_ClassArray<LX_wString>& list, const LX_wString& entry) {
  if (!Holds(list, entry.Array())) list.Append(entry);
}

// Whether the engine toolkit finds the file (a name not found is
// remembered by the toolkit and not searched again this session).
bool ToolkitFinds(const wchar_t* name) {
  CVantorToolkit* toolkit = theApp.IsConstructed() ? theApp->Toolkit() : nullptr;
  if (toolkit == nullptr) return false;
  wchar_t found[kPathSize] = {};
  return toolkit->FindFile(name, found, kPathSize) >= 1;
}

// A definition that did not load: its key goes into the missing
// definitions when its library file is found where the render looks for it
// (through the reference the render loads from), else the library file as
// the model names it (once) into the missing libraries.
void ListNotLoaded(const wchar_t* library, const wchar_t* resolved, const wchar_t* extension, const LX_wString& key,
                   LX_ClassArray<LX_wString>& definitions, LX_ClassArray<LX_wString>& libraries) {
  if (!IsEmpty(resolved) && ToolkitFinds(LibraryFile(resolved, extension).Array()))
    definitions.Append(key);
  else
    AddOnce(libraries, LibraryFile(library, extension));
}

// The environment, sun and reflected environment of one engine document
// as they were before the run made other environments current.
struct SavedEnvironment {
  CVantorOxDoc* doc = nullptr;
  std::optional<COx3Environment> environment;
  std::optional<COx3Sun> sun;
  std::optional<COx3GlobalReflectedEnv> reflected;

  explicit SavedEnvironment(CVantorOxDoc& from) : doc(&from) {
    if (const COx3Environment* e = from.Environment()) environment.emplace(*e);
    if (const COx3Sun* s = from.Sun()) sun.emplace(*s);
    if (const COx3GlobalReflectedEnv* r = from.ReflectedEnvironment()) reflected.emplace(*r);
  }
  void Restore() const {
    if (COx3Environment* e = doc->Environment(); e != nullptr && environment) *e = *environment;
    if (COx3Sun* s = doc->Sun(); s != nullptr && sun) *s = *sun;
    if (COx3GlobalReflectedEnv* r = doc->ReflectedEnvironment(); r != nullptr && reflected) *r = *reflected;
  }
};

// Loads record index into the plug-in's engine document and makes it
// current through the table's one loader; false (nothing changed) when the
// record, the plug-in or its engine document is missing.
bool LoadEnvironment(CVantorNamedEnvironmentTable& table, int index) {
  CVantorPlugIn* plugin = theApp->GetCurrentPlugIn(true);
  return plugin != nullptr && table.Load(index, *plugin);
}

}  // namespace

void CCommandVantorReport::EmptyLists() {
  for (LX_ClassArray<LX_wString>* list :
       {&m_CheckedMaterials, &m_CheckedPlants, &m_CheckedBitmaps, &m_MissingMaterialLibraries,
        &m_MissingMaterialDefinitions, &m_MissingPlantLibraries, &m_MissingPlantDefinitions, &m_MissingDecalBitmaps,
        &m_MissingBitmaps, &m_MissingPlantDecals, &m_MissingHDRFiles})
    list->Empty();
  m_ImageMapText.Empty();
  for (LX_ClassArray<LX_wString>* list :
       {&m_CheckedTextures, &m_CheckedRpcFiles, &m_NotPictures, &m_UnreadableRpcFiles})
    list->Empty();
}

CQuarnCommand::result CCommandVantorReport::RunCommand(const CQuarnCommandContext& context) {
  EmptyLists();
  CQuarnDoc* doc = context.Document() != nullptr ? context.Document() : QuarnApp().ActiveDoc();
  CQuarnTextDump dump;
  LX_TextLog& log = dump.TextLog();

  bool reported = false;
  if (doc != nullptr) {
    // The model's objects (normal, locked, hidden), then those inside block
    // definitions.
    for (const int states : {int(CQuarnObjectIterator::undeleted_objects), int(CQuarnObjectIterator::idef_objects)}) {
      CQuarnObjectIterator objects(*doc, states, CQuarnObjectIterator::active_objects);
      for (const CQuarnObject* object = objects.First(); object != nullptr; object = objects.Next())
        reported |= CheckObject(object);
    }
  }
  // Missing image maps of a ground plane material are printed here, ahead
  // of the sections: they count as reported.
  reported |= CheckEnvironments(doc, log);

  const struct {
    const wchar_t* english;
    int textId;
    const LX_ClassArray<LX_wString>& list;
  } sections[] = {
      {L"Missing material library files", 1256, m_MissingMaterialLibraries},
      {L"Definitions missing from material libraries", 1257, m_MissingMaterialDefinitions},
      {L"Missing plant library files", 1258, m_MissingPlantLibraries},
      {L"Definitions missing from plant libraries", 1259, m_MissingPlantDefinitions},
      {L"Missing decal bitmaps", 1260, m_MissingDecalBitmaps},
      {L"Missing plant decals", 1261, m_MissingPlantDecals},
      {L"Missing bitmaps", 1262, m_MissingBitmaps},
      {L"Missing High Dynamic Range Image files", 1263, m_MissingHDRFiles},
  };
  for (const auto& section : sections)
    reported |= PrintSection(LocalizeString(section.english, section.textId), log, section.list);
  reported |= PrintUnreadableFiles(log);
  reported |= CheckUnreadRecords(doc, log);

  if (!m_ImageMapText.IsEmpty()) {
    log.Print(L"%s", LocalizeString(L"Materials missing image maps\n", 1264));
    log.Print(L"%s", m_ImageMapText.Array());
  } else if (!reported) {
    log.Print(L"%s", LocalizeString(L"No errors to report", 1265));
  }
  EmptyLists();
  return CQuarnTextOut::DisplayText(dump, context.IsInteractive(), LocalizeString(L"Vantor Error Report", 1266));
}

bool CCommandVantorReport::CheckObject(const CQuarnObject* object) {
  if (object == nullptr) return false;
  LX_TextLog log(m_ImageMapText);
  log.PushIndent();
  bool reported = CheckPlant(object, log);
  // The object's render material is checked whatever its plug-in id: a
  // material that names a library and a definition is a library material.
  const LX_Material& material = object->ObjectMaterial();
  if (!material.MaterialName().IsEmpty() && !material.Library().IsEmpty())
    reported |= CheckMaterial(material.Library().Array(), material.MaterialName().Array(), log);
  reported |= CheckMaterialTextures(object);
  reported |= CheckDecals(object);
  reported |= CheckRpc(object);
  return reported;
}

bool CCommandVantorReport::CheckMaterial(const wchar_t* library, const wchar_t* name, LX_TextLog& log) {
  if (IsEmpty(library) || IsEmpty(name)) return false;
  const LX_wString key = ReportKey(library, L".mlib", name);
  if (Holds(m_CheckedMaterials, key.Array())) return false;
  m_CheckedMaterials.Append(key);

  // Judged as the render loads it: a model's reference may name a file the
  // render never reads, or one it finds elsewhere.
  COx3Material material;
  material.SetDontCacheBitmaps(0);
  LX_wString itemName, reference;
  if (!ResolveModelMaterial(name, library, itemName, reference) || material.Load(itemName, reference) <= 0) {
    ListNotLoaded(library, reference, L".mlib", key, m_MissingMaterialDefinitions, m_MissingMaterialLibraries);
    return true;
  }

  bool childReported = false;
  for (int index = 0; index < 2; ++index) {
    COx3Material* child = material.ChildMaterial(index);
    if (child == nullptr) continue;
    wchar_t childName[512] = {}, childLibrary[260] = {};
    child->Name(childName, 512);
    child->Library(childLibrary, 260);
    if (!IsEmpty(childName) && !IsEmpty(childLibrary) && CheckMaterial(childLibrary, childName, log))
      childReported = true;
  }

  bool printed = false;
  for (const COx3ImageMap* map = material.ImageMapList(); map != nullptr; map = map->NextImageMap()) {
    wchar_t file[kPathSize] = {};
    map->FileName(file, kPathSize);
    // A file found that is not a picture is listed with the others.
    if (IsEmpty(file) || CheckPictureFile(file) != ModelPicture::missing) continue;
    if (!printed) {
      log.Print(LocalizeString(L"Material name: %s\n", 1254), key.Array());
      log.PushIndent();
      log.Print(L"%s", LocalizeString(L"Missing image map file names:\n", 1255));
      log.PushIndent();
      printed = true;
    }
    log.Print(L"%s\n", file);
  }
  if (!printed) return childReported;
  log.PopIndent();
  log.PopIndent();
  log.Print(L"%s", kSeparator);
  return true;
}

bool CCommandVantorReport::CheckPlant(const CQuarnObject* object, LX_TextLog& log) {
  const CVantorPlantUserData* data = GetPlantUserData(object);
  if (data == nullptr) return false;
  wchar_t name[512] = {}, library[260] = {};
  data->Plant.Name(name, 512);
  data->Plant.Library(library, 260);
  if (IsEmpty(name) || IsEmpty(library)) return false;
  const LX_wString key = ReportKey(library, L".plib", name);
  if (Holds(m_CheckedPlants, key.Array())) return false;
  m_CheckedPlants.Append(key);

  // Judged as the render loads it: a model saved on another installation
  // names a library the render finds here by its file name.
  COx3PlantDef definition;
  LX_wString itemName, reference, file;
  if (!ResolveModelPlant(name, library, itemName, reference, &file) || definition.Load(itemName, reference) <= 0) {
    if (file.IsNotEmpty())
      m_MissingPlantDefinitions.Append(key);
    else
      AddOnce(m_MissingPlantLibraries, LibraryFile(library, L".plib"));
    return true;
  }

  bool reported = false;
  COx3MapListNode* materials = definition.PlantMaterialList();
  for (const COx3MapListNode* node = materials; node != nullptr; node = node->next) {
    LX_wString materialLibrary, materialName;
    if (SplitPlantMaterialEntry(node->fileName, materialLibrary, materialName))
      reported |= CheckMaterial(materialLibrary, materialName, log);
  }
  COx3PlantDef::ReleasePlantMaterialList(materials);
  COx3MapListNode* maps = definition.PlantMapList();
  for (const COx3MapListNode* node = maps; node != nullptr; node = node->next)
    CheckBitmap(node->fileName, m_MissingPlantDecals);
  COx3PlantDef::ReleasePlantMapList(maps);
  return reported;
}

bool CCommandVantorReport::SplitPlantMaterialEntry(const wchar_t* entry, LX_wString& library, LX_wString& name) {
  const LX_wString text(entry);
  const int slash = text.Find(L'\\');
  if (slash < 0) return false;
  library = text.Left(slash);
  // Past the backslash and the separator; nothing is read beyond the end.
  name = slash + 2 < text.Length() ? text.Mid(slash + 2) : LX_wString();
  return true;
}

bool CCommandVantorReport::CheckDecals(const CQuarnObject* object) {
  const CVantorDecalUserData* data = CVantorDecalUserData::FindOnObject(object);
  if (data == nullptr) return false;
  bool reported = false;
  for (const COx3Decal* decal = data->FirstDecal(); decal != nullptr; decal = decal->Next()) {
    wchar_t file[kPathSize] = {};
    decal->FileName(file, kPathSize);
    if (!IsEmpty(file)) reported |= CheckBitmap(file, m_MissingDecalBitmaps);
  }
  return reported;
}

bool CCommandVantorReport::CheckBitmap(const wchar_t* name, LX_ClassArray<LX_wString>& missing) {
  if (IsEmpty(name) || Holds(m_CheckedBitmaps, name)) return false;
  m_CheckedBitmaps.Append(LX_wString(name));
  switch (CheckPictureFile(name)) {
    case ModelPicture::picture: return false;
    case ModelPicture::notPicture: return true;
    case ModelPicture::missing: break;
  }
  missing.Append(LX_wString(name));
  return true;
}

ModelPicture CCommandVantorReport::CheckPictureFile(const wchar_t* name) {
  LX_wString found, reason;
  const ModelPicture picture = FindModelPicture(name, found, reason);
  if (picture == ModelPicture::notPicture) {
    LX_wString entry;
    entry.Format(L"%s: %s", found.Array(), reason.Array());
    AddOnce(m_NotPictures, entry);
  }
  return picture;
}

bool CCommandVantorReport::CheckMaterialTextures(const CQuarnObject* object) {
  // The textures a host material carries itself (a library material's
  // image maps are checked with it): a missing one is not listed here, one
  // that is not a picture is.
  const LX_Material& material = object->ObjectMaterial();
  bool reported = false;
  for (const LX_Texture::TYPE type : {LX_Texture::bitmap_texture, LX_Texture::bump_texture}) {
    const int texture = material.FindTexture(nullptr, type, -1);
    if (texture < 0) continue;
    const LX_wString& file = material.m_textures[texture].m_filename;
    if (file.IsEmpty() || Holds(m_CheckedTextures, file.Array())) continue;
    m_CheckedTextures.Append(file);
    reported |= CheckPictureFile(file) == ModelPicture::notPicture;
  }
  return reported;
}

bool CCommandVantorReport::CheckRpc(const CQuarnObject* object) {
  const CVantorRpcUserData* rpc = GetRpcUserData(object);
  // A record kept unread names no file that could be looked at.
  if (rpc == nullptr || rpc->m_KeptBytes.IsHeld() || Holds(m_CheckedRpcFiles, rpc->m_FileName.Array())) return false;
  m_CheckedRpcFiles.Append(rpc->m_FileName);
  // Loaded as the render loads it.
  CVantorPlugIn* plugin = theApp.IsConstructed() ? theApp->GetCurrentPlugIn(true) : nullptr;
  COx3Rpc content(plugin != nullptr ? plugin->OxDoc() : nullptr);
  if (ResolveRpcFile(content, *rpc)) return false;
  LX_wString entry;
  entry.Format(L"%s: %s", LeftOutObjectName(*object, nullptr).Array(), RpcLeftOutReason(*rpc).Array());
  m_UnreadableRpcFiles.Append(entry);
  return true;
}

bool CCommandVantorReport::PrintUnreadableFiles(LX_TextLog& log) {
  bool reported = PrintSection(LocalizeString(L"Texture files that are not pictures", 2842), log, m_NotPictures);
  reported |= PrintSection(LocalizeString(L"RPC files that cannot be read", 2843), log, m_UnreadableRpcFiles);
  return reported;
}

bool CCommandVantorReport::CheckEnvironments(CQuarnDoc* doc, LX_TextLog& log) {
  if (!theApp.IsConstructed()) return false;
  CVantorPlugIn* plugin = theApp->GetCurrentPlugIn(true);
  CVantorNamedEnvironmentTable* table = theApp->NamedEnvironmentTable();
  if (plugin == nullptr || plugin->OxDoc() == nullptr || table == nullptr) return false;

  // Making environments current changes the engine documents, not the
  // model: the modified mark stays as it was.
  const bool wasModified = doc != nullptr && doc->IsModified();
  const int previous = table->m_nCurrent;
  const bool previousValid = previous >= 0 && previous < table->Count() && table->GetAt(previous) != nullptr;
  // Without a valid current entry nothing is made current at the end: the
  // engine documents take back what they held.
  std::vector<SavedEnvironment> saved;
  if (!previousValid) {
    LX_SimpleArray<CVantorPlugIn*> plugins;
    theApp->GetPlugIns(plugins);
    for (CVantorPlugIn* each : plugins)
      if (each != nullptr && each->OxDoc() != nullptr) saved.emplace_back(*each->OxDoc());
  }

  bool reported = false;
  for (int index = 0; index < table->Count(); ++index) {
    if (index != table->m_nCurrent && !LoadEnvironment(*table, index)) continue;
    CVantorNamedEnvironment* record = table->GetAt(index);
    CVantorPlugIn* current = theApp->GetCurrentPlugIn(true);
    if (record == nullptr || current == nullptr || current->OxDoc() == nullptr) continue;
    CVantorOxDoc& oxDoc = *current->OxDoc();
    wchar_t file[kPathSize] = {};
    if (const COx3Environment* environment = oxDoc.Environment()) {
      environment->BackgroundImageMap()->FileName(file, kPathSize);
      reported |= CheckBitmap(file, m_MissingBitmaps);
    }
    if (const COx3GlobalReflectedEnv* reflected = oxDoc.ReflectedEnvironment()) {
      file[0] = 0;
      reflected->BackgroundImageMap()->FileName(file, kPathSize);
      reported |= CheckBitmap(file, m_MissingBitmaps);
    }
    if (const COx3Environment* environment = oxDoc.Environment()) {
      wchar_t name[512] = {}, library[260] = {};
      environment->GroundPlaneMaterial(name, library);
      reported |= CheckMaterial(library, name, log);
    }
    // An HDR image is listed for every environment that uses it.
    CVantorHDRITable* images = theApp->GetHDRITable(record->m_pOxDoc);
    const CVantorHDRI* image = images != nullptr ? images->At(record->m_nHDRIIndex) : nullptr;
    if (image != nullptr && !image->m_FileName.IsEmpty() && !CQuarnFileUtilities::FileExists(image->m_FileName)) {
      LX_wString found;
      if (!FindVantorFile(image->m_FileName, found) || found.IsEmpty()) {
        m_MissingHDRFiles.Append(image->m_FileName);
        reported = true;
      }
    }
  }

  if (previousValid) {
    if (previous != table->m_nCurrent) LoadEnvironment(*table, previous);
  } else {
    for (const SavedEnvironment& each : saved) each.Restore();
    table->m_nCurrent = previous;
  }
  if (doc != nullptr) doc->SetModifiedFlag(wasModified);
  return reported;
}

bool CCommandVantorReport::CheckUnreadRecords(const CQuarnDoc* doc, LX_TextLog& log) {
  if (doc == nullptr) return false;
  LX_ClassArray<LX_wString> objects;
  CQuarnObjectIterator it(*doc, CQuarnObjectIterator::undeleted_objects | CQuarnObjectIterator::idef_objects,
                          CQuarnObjectIterator::active_objects);
  it.IncludeLights(true);
  for (const CQuarnObject* object = it.First(); object != nullptr; object = it.Next()) {
    const LX_wString reason = UnreadRecordsReason(UnreadRecordKinds(*object, false));
    if (reason.IsEmpty()) continue;
    LX_wString entry;
    entry.Format(LocalizeString(L"%s (%s)", 2733), LeftOutObjectName(*object, nullptr).Array(), reason.Array());
    objects.Append(entry);
  }
  return PrintSection(LocalizeString(L"Records that could not be read", 2889), log, objects);
}

bool CCommandVantorReport::PrintSection(const wchar_t* heading, LX_TextLog& log,
                                        const LX_ClassArray<LX_wString>& list) {
  if (list.Count() == 0) return false;
  if (!IsEmpty(heading)) log.Print(L"%s\n", heading);
  log.PushIndent();
  for (const LX_wString& entry : list) log.Print(L"%s\n", entry.Array());
  log.PopIndent();
  log.Print(L"%s", kSeparator);
  return true;
}
