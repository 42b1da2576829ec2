/*
 * Turns a chosen luminaire definition into a placed block instance. InsertLightFixture obtains the
 * fixture and library names, loads the definition, and has ImportLightFixtureModel find or create
 * the block. RunLightFixtureInsertion then runs the point and rotation getters to fill the
 * placement, and only after that is the instance created and given its record and material. A new
 * block is made by reading the model into the open document and gathering the objects that the
 * read added. The order matters: a cancelled placement creates no instance, but a block imported
 * before it stays in the document and is found by name next time.
 */
#include "LightFixtureInsertion.h"

#include <cstdio>
#include <cwctype>
#include <memory>
#include <vector>

#include <ox3objects.h>

#include "core/VantorApp.h"
#include "core/VantorHelpers.h"
#include "core/VantorLocalize.h"
#include "core/VantorMaterialHelpers.h"
#include "libraries/VantorModalLibBrowserDlg.h"
#include "lighting/LightFixtureInsertPoint.h"
#include "lighting/VantorLightFixtureUserData.h"
#include "render/VantorToolkit.h"

namespace {

// Buffer sizes of the definition's texts and the file search.
constexpr int kModelPathSize = 520;
constexpr int kBlockNameSize = 256;

std::unique_ptr<LightFixtureCommandSettings>& SettingsHolder() {
  // A function-local static: it is built at the first call and frees the settings when it is
  // destroyed.
  static std::unique_ptr<LightFixtureCommandSettings> settings;
  return settings;
}

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// The file name of a path without folder and extension.
LX_wString BlockNameFromModelPath(const wchar_t* modelPath) {
  const std::wstring path = modelPath != nullptr ? modelPath : L"";
  // Everything up to the last separator or colon is dropped, then the last extension:
  // "C:/lib/lamp.v2.qmd" gives "lamp.v2" and "D:lamp.qmd" gives "lamp". A bare ".qmd" gives an
  // empty name, which the import reports as invalid.
  size_t start = 0;
  for (size_t i = 0; i < path.size(); ++i)
    if (IsSeparator(path[i]) || path[i] == L':') start = i + 1;
  std::wstring name = path.substr(start);
  const size_t dot = name.rfind(L'.');
  if (dot != std::wstring::npos) name.resize(dot);
  if (name.size() > static_cast<size_t>(kBlockNameSize)) name.resize(static_cast<size_t>(kBlockNameSize));
  return LX_wString(name.c_str());
}

// CRC-32 of a file's bytes (0 when it cannot be read), the block's record
// of the file it came from.
unsigned int FileChecksum(const wchar_t* path) {
  FILE* fp = _wfopen(path, L"rb");
  if (fp == nullptr) return 0;
  // The running value is carried from one 64 KB chunk to the next, so the chunk size does not
  // affect the result. An empty file also gives 0.
  uint32_t crc = 0;
  std::vector<unsigned char> buffer(1 << 16);
  size_t got = 0;
  while ((got = std::fread(buffer.data(), 1, buffer.size(), fp)) > 0) crc = LX_CRC32(crc, got, buffer.data());
  std::fclose(fp);
  return crc;
}

LX_wString Formatted(const wchar_t* format, const wchar_t* value) {
  LX_wString text;
  text.Format(format, value);
  return text;
}

// Removes the model objects a read added and nothing took.
void DeleteObjectsRead(CQuarnDoc& doc, const LX_SimpleArray<LX_UUID>& ids) {
  for (const LX_UUID& id : ids) {
    const CQuarnObject* object = doc.LookupObject(id);
    // Ids that no longer resolve are skipped, and so are objects belonging to a block definition.
    if (object != nullptr && !object->IsInstanceDefinitionObject()) doc.DeleteObject(CQuarnObjRef(object), true, true);
  }
}

// Gives the new instance the fixture's material as its own.
void AssignFixtureMaterial(CQuarnDoc& doc, const CQuarnObject& instance, const CVantorLightFixtureUserData& record,
                           bool interactive) {
  LX_wString materialLibrary, materialName;
  // A fixture without a material, or one that fails to load, ends this step quietly; the instance
  // simply keeps the material it has.
  if (!GetLightFixtureMaterial(materialLibrary, materialName, record)) return;
  COx3Material engineMaterial;
  if (engineMaterial.Load(materialName, materialLibrary) <= 0) return;
  LX_Material material;
  OxMaterialToLxMaterial(engineMaterial, material);
  const int index = doc.MaterialTable().AddMaterial(material, !interactive);
  if (index < 0) return;
  CQuarnObjectAttributes attributes = instance.Attributes();
  // The index counts only when the material source is the object itself, so both are set on the
  // copied attributes before they are applied.
  attributes.SetMaterialSource(LX::material_from_object);
  attributes.m_material_index = index;
  doc.ModifyObjectAttributes(CQuarnObjRef(&instance), attributes, !interactive);
}

}  // namespace

LightFixtureCommandSettings* GetLightFixtureCommandSettings() {
  std::unique_ptr<LightFixtureCommandSettings>& settings = SettingsHolder();
  if (!settings) settings = std::make_unique<LightFixtureCommandSettings>();
  return settings.get();
}

void ReportLightFixtureError(const wchar_t* text, bool interactive) {
  if (text == nullptr || *text == 0) return;
  if (interactive)
    QuarnMessageBox(QuarnApp().MainWnd(), text, LocalizeString(L"Vantor Light Fixture Error", 656),
                    MB_OK | MB_ICONEXCLAMATION);
  else
    QuarnApp().Print(L"%s\n", text);
}

bool PromptForString(LX_wString& value, const wchar_t* prompt) {
  CQuarnGetString get;
  get.SetCommandPrompt(prompt);
  // Enter is accepted only together with a default, so the "nothing" case below leaves a non-empty
  // value in place.
  if (!value.IsEmpty()) {
    get.AcceptNothing(true);
    get.SetDefaultString(value);
    get.SetCommandPromptDefault(value);
  }
  switch (get.GetString()) {
    case CQuarnGet::string: value = get.String(); break;
    case CQuarnGet::nothing: break;
    default: return false;
  }
  return !value.IsEmpty();
}

CCurrentDirectoryGuard::CCurrentDirectoryGuard(const wchar_t* path) {
  if (path == nullptr || *path == 0) return;
  wchar_t current[260] = {};
  const DWORD length = GetCurrentDirectoryW(260, current);
  // A directory that does not fit cannot be restored: stay where we are.
  if (length == 0 || length >= 260) return;
  m_SavedDirectory = current;
  LX_wString folder = path;
  // Finds the last separator: for "D:/fixtures/lamp.qmd" the cut is 11 and the folder
  // "D:/fixtures". A bare file name has no cut and counts as being in the current folder.
  int cut = -1;
  for (int i = 0; i < folder.Length(); ++i)
    if (IsSeparator(folder[i])) cut = i;
  folder = cut >= 0 ? folder.Left(cut) : LX_wString();
  // Trailing separators are removed because the cut folder has none, and the two could not compare
  // equal otherwise.
  LX_wString here = m_SavedDirectory;
  while (here.Length() > 1 && IsSeparator(here[here.Length() - 1])) here = here.Left(here.Length() - 1);
  if (folder.IsEmpty() || folder.EqualNoCase(here)) {
    m_bInFolder = true;
    m_bRestore = false;
    return;
  }
  // If the change fails, both flags stay false and the destructor has nothing to undo.
  m_bInFolder = m_bRestore = SetCurrentDirectoryW(folder) != FALSE;
}

CCurrentDirectoryGuard::~CCurrentDirectoryGuard() {
  if (m_bRestore && !m_SavedDirectory.IsEmpty()) SetCurrentDirectoryW(m_SavedDirectory);
}

bool ReadModelFile(CQuarnDoc& doc, const wchar_t* path, int readOption, bool interactive) {
  // Opened before the guard changes the current directory, so a relative path still resolves
  // against the old one.
  FILE* fp = _wfopen(path, L"rb");
  if (fp == nullptr) {
    ReportLightFixtureError(Formatted(LocalizeString(L"Unable to open %s\nfor reading\n", 657), path), interactive);
    return false;
  }
  bool ok = false;
  {
    // The inner block ends the guard and then the archive before the file is closed, as the
    // archive works on this open handle.
    LX_BinaryFile archive(LX::archive_mode::read_model, fp);
    CCurrentDirectoryGuard folder(path);
    ok = doc.Read3DM(archive, path, true, false, CQuarnFileReadOptions::FromModes(static_cast<unsigned int>(readOption)),
                     1, nullptr);
  }
  std::fclose(fp);
  return ok;
}

LX_UUID ReadModelIntoBlockDefinition(const COx3LuminaireDef& def, int readOption, CQuarnDoc& doc,
                                     const wchar_t* foundPath, const wchar_t* blockName, bool interactive) {
  const LX_UUID none{};
  LX_wString name = blockName;
  name.TrimLeftAndRight();
  CQuarnInstanceDefinitionTable& table = doc.InstanceDefinitionTable();

  // The file is read first: a file the host refuses leaves the document as
  // it was, with no empty block behind that a later insertion would use.
  CQuarnReadingRecord reading(-1, foundPath);
  doc.PushReadingRecord(reading);
  const bool read = ReadModelFile(doc, foundPath, readOption, interactive);
  // Popped before the result is looked at, so a failed read does not leave the record in place.
  doc.PopReadingRecord();
  if (!read) {
    ReportLightFixtureError(Formatted(LocalizeString(L"Error reading file %s", 658), foundPath), interactive);
    return none;
  }

  LX_InstanceDefinition idef;
  idef.SetUuid(LX_CreateUuid());
  idef.SetName(name);
  // The objects were merged into this document, so the definition takes its units.
  idef.SetUnitSystem(doc.Properties().ModelUnitSystem());
  idef.SetSourceArchive(foundPath, FileChecksum(foundPath));
  const int index = table.AddInstanceDefinition(idef, false, true);
  CQuarnInstanceDefinition* definition = table.InstanceDefinition(index);
  if (definition == nullptr) {
    // The read has already put its objects in the document; without a definition to hold them they
    // would stay behind as loose geometry.
    DeleteObjectsRead(doc, reading.m_object_ids);
    ReportLightFixtureError(LocalizeString(L"Invalid block definition", 660), interactive);
    return none;
  }

  LX_SimpleArray<const CQuarnObject*> objects;
  for (const LX_UUID& id : reading.m_object_ids)
    if (const CQuarnObject* object = doc.LookupObject(id)) objects.Append(object);
  if (objects.Count() > 0 && table.ModifyInstanceDefinitionGeometry(index, objects, true)) {
    auto* record = new CVantorLightFixtureUserData();
    record->SetFromLuminaireDef(def);
    // Once attached, the record belongs to the definition. If attaching fails, it is still owned
    // here and must be deleted, and the new definition is removed as well.
    if (!AttachLightFixtureUserData(record, definition)) {
      delete record;
      table.DeleteInstanceDefinition(index, true, !interactive);
      return none;
    }
  }
  return definition->Uuid();
}

LX_UUID ImportLightFixtureModel(const LightFixtureCommandSettings& settings, CQuarnDoc& doc,
                                const COx3LuminaireDef& def, const wchar_t* modelPath, bool interactive) {
  const LX_UUID none{};
  if (modelPath == nullptr || *modelPath == 0) {
    ReportLightFixtureError(LocalizeString(L"No light fixture model specified", 661), interactive);
    return none;
  }
  const LX_wString blockName = BlockNameFromModelPath(modelPath);
  if (blockName.IsEmpty()) {
    ReportLightFixtureError(Formatted(LocalizeString(L"Invalid light model name: \"%s\"", 659), modelPath),
                            interactive);
    return none;
  }

  CQuarnInstanceDefinitionTable& table = doc.InstanceDefinitionTable();
  // The lookup comes before the file search, so a block that already exists can be used even when
  // its model file cannot be found.
  const int existing = table.FindInstanceDefinition(blockName, true);
  if (existing >= 0) {
    const CQuarnInstanceDefinition* definition = table.InstanceDefinition(existing);
    if (definition == nullptr) {
      ReportLightFixtureError(LocalizeString(L"Invalid block definition", 660), interactive);
      return none;
    }
    return definition->Uuid();
  }

  LX_wString fileName = modelPath;
  // "lamp" becomes "lamp.qmd", while "lamp.QMD" stays as it is because the comparison ignores
  // case.
  if (!EndsWithNoCase(fileName, L".qmd")) fileName += L".qmd";
  wchar_t found[kModelPathSize] = {};
  CVantorToolkit* toolkit = VantorApp().Toolkit();
  // Success needs both a positive count and a path in the buffer.
  if (toolkit == nullptr || toolkit->FindFile(fileName, found, kModelPathSize) < 1 || found[0] == 0) {
    ReportLightFixtureError(
        Formatted(LocalizeString(L"Unable to locate model\n\"%s\"\nassociated with light definition", 662), modelPath),
        interactive);
    return none;
  }
  return ReadModelIntoBlockDefinition(def, settings.m_ReadOption, doc, found, blockName, interactive);
}

bool RunLightFixtureInsertion(LightFixtureInsertion& insertion) {
  if (insertion.m_pDefinition == nullptr) return false;
  CGetLightFixtureInsertPoint getPoint(*insertion.m_pDefinition);
  if (getPoint.GetInsertPoint() != CQuarnGet::point) return false;
  // Kept as the result when no rotation is asked for, and as the starting transform when one is.
  insertion.m_Placement = getPoint.Placement();

  if (insertion.m_LuminaireDef.LuminaireAimedOnInsertion() != 0) {
    CGetLightFixtureRotation getRotation(*insertion.m_pDefinition, insertion.m_Placement, getPoint.InsertionPlane(),
                                         getPoint.HasTarget());
    const CQuarnGet::result turned = getRotation.GetRotation();
    // Giving up the rotation gives up the whole insertion, even though the point was already
    // picked.
    if (turned != CQuarnGet::point && turned != CQuarnGet::number) return false;
    // Multiplied on the left, the turn acts after the placement and about the insertion point, so
    // the block stays where it was put. This is the same product the rotation preview shows.
    insertion.m_Placement = getRotation.Rotation() * insertion.m_Placement;
  }
  return true;
}

bool InsertLightFixture(LightFixtureCommandSettings* settings, const CQuarnCommandContext& context) {
  CQuarnDoc* doc = context.Document();
  if (settings == nullptr || doc == nullptr) return false;
  const bool interactive = context.IsInteractive();

  if (interactive) {
    // The browser works on copies, so cancelling it leaves the remembered names as they were.
    LX_wString library = settings->m_LibraryPath, fixture = settings->m_FixtureName;
    if (!ShowModalLibBrowser(QuarnApp().MainWnd(), library, 2, true, fixture)) return false;
    settings->m_LibraryPath = library;
    settings->m_FixtureName = fixture;
  } else {
    // The prompts write straight to the settings: a library typed here is remembered even if the
    // fixture prompt is then cancelled.
    if (!PromptForString(settings->m_LibraryPath, LocalizeString(L"Light library", 663))) return false;
    if (!PromptForString(settings->m_FixtureName, LocalizeString(L"Light fixture", 664))) return false;
  }
  // Needed for the browser's answer; the prompts already refuse an empty value.
  if (settings->m_FixtureName.IsEmpty() || settings->m_LibraryPath.IsEmpty()) return false;

  LightFixtureInsertion insertion;
  insertion.m_pDoc = doc;
  if (insertion.m_LuminaireDef.Load(settings->m_FixtureName, settings->m_LibraryPath) <= 0) {
    ReportLightFixtureError(LocalizeString(L"Error loading light definition", 665), interactive);
    return false;
  }
  wchar_t modelPath[kModelPathSize] = {};
  if (insertion.m_LuminaireDef.Model(modelPath, kModelPathSize) <= 0) {
    ReportLightFixtureError(LocalizeString(L"Error loading light definition", 666), interactive);
    return false;
  }
  // A definition that loads but names no model is told apart from one whose model path could not
  // be read.
  if (modelPath[0] == 0) {
    ReportLightFixtureError(LocalizeString(L"No light fixture model specified", 667), interactive);
    return false;
  }

  const LX_UUID id = ImportLightFixtureModel(*settings, *doc, insertion.m_LuminaireDef, modelPath, interactive);
  if (LX_UuidIsNil(id)) return false;
  CQuarnInstanceDefinitionTable& table = doc->InstanceDefinitionTable();
  // The index is needed again to create the instance, so the definition is looked up by id rather
  // than kept from the import.
  const int index = table.FindInstanceDefinition(id, true);
  insertion.m_pDefinition = table.InstanceDefinition(index);
  if (insertion.m_pDefinition == nullptr) {
    ReportLightFixtureError(LocalizeString(L"Invalid block definition", 660), interactive);
    return false;
  }

  if (!RunLightFixtureInsertion(insertion)) {
    // Redraws the view after an abandoned placement, when the preview is no longer wanted.
    doc->Redraw();
    return false;
  }

  std::unique_ptr<CVantorLightFixtureUserData> record(new CVantorLightFixtureUserData());
  record->SetFromLuminaireDef(insertion.m_LuminaireDef);
  CQuarnInstanceObject* instance =
      table.CreateInstanceObject(index, insertion.m_Placement, nullptr, nullptr, false, false, true);
  if (instance == nullptr) return false;
  // Taken before the release below, after which the smart pointer is null. The reference stays
  // usable either way: a successful attach leaves the record with the instance, a failed one
  // leaves it with the smart pointer until the function returns.
  const CVantorLightFixtureUserData& fixture = *record;
  // Released only on success; otherwise the record would have two owners and be deleted twice.
  if (AttachUserDataToGeometry(instance, record.get())) record.release();
  AssignFixtureMaterial(*doc, *instance, fixture, interactive);

  doc->Redraw();
  return true;
}
