#include "VantorLightFixtureUserData.h"

#include <ox3objects.h>

#include "core/VantorApp.h"
#include "core/VantorLocalize.h"
#include "core/VantorPlugIn.h"

VANTOR_IMPLEMENT_USERDATA(CVantorLightFixtureUserData, "9A83C7AD-0F54-49f8-82FB-21D315D6EF1F")

namespace {

constexpr int kMajorVersion = 1;
constexpr int kMinorVersion = 1;

// The engine's buffers for a definition's library path and its names.
constexpr int kLibraryBufferSize = 262;
constexpr int kNameBufferSize = 514;

// One of the definition's texts through a getter that fills a buffer.
template <class Getter>
LX_wString DefinitionText(int size, Getter get) {
  LX_wString text;
  text.SetLength(size);
  if (text.Length() != size) return {};
  text.Array()[0] = 0;
  get(text.Array(), size);
  text.Array()[size - 1] = 0;
  return LX_wString(text.Array());
}

}  // namespace

LX_UUID LightFixtureRecordApplicationId() {
  if (!theApp.IsConstructed()) return LX_nil_uuid;
  const CVantorPlugIn* plugin = theApp->GetCurrentPlugIn(true);
  return plugin != nullptr ? plugin->PlugInID() : LX_nil_uuid;
}

// Copies of a block or an instance are the same fixture: the record goes
// with them (and with the block as it was, which a redefinition reports).
CVantorLightFixtureUserData::CVantorLightFixtureUserData() {
  m_userdata_uuid = ClassUuid();
  m_application_uuid = LightFixtureRecordApplicationId();
  m_userdata_copycount = 1;
}

CVantorLightFixtureUserData::~CVantorLightFixtureUserData() = default;

bool CVantorLightFixtureUserData::Archive() const { return true; }

bool CVantorLightFixtureUserData::GetDescription(LX_wString& description) {
  const wchar_t* on = m_bOn ? LocalizeString(L"Yes", 1875) : LocalizeString(L"No", 1876);
  description.Format(LocalizeString(L"Vantor light fixture\n\tLibrary: %s\n\tFixture: %s\n\tOn: %s\n\tDimmer: %g", 670),
                     m_Library.Array(), m_FixtureName.Array(), on, double(m_fDimmer));
  return true;
}

bool CVantorLightFixtureUserData::Write(LX_BinaryArchive& archive) const {
  if (m_KeptBytes.IsHeld()) return m_KeptBytes.Write(archive);
  if (!archive.BeginWriteChunk(LX_ANONYMOUS_CHUNK, kMajorVersion, kMinorVersion)) return false;
  bool ok = archive.WriteString(m_FixtureName) && archive.WriteString(m_Library) && archive.WriteBool(m_bOn) &&
            archive.WriteFloat(m_fDimmer);
  if (!archive.EndWriteChunk()) ok = false;
  return ok;
}

bool CVantorLightFixtureUserData::Read(LX_BinaryArchive& archive) {
  m_userdata_copycount = 1;
  const uint64_t start = archive.CurrentPosition();
  int major = -1, minor = -1;
  if (!archive.BeginReadChunk(LX_ANONYMOUS_CHUNK, &major, &minor)) return false;
  if (major != kMajorVersion || minor < 0) {
    // A form this build does not read: the fields stay as they are and the
    // record is written back as it came.
    if (!archive.EndReadChunk()) return false;
    return m_KeptBytes.ReadFrom(archive, start);
  }
  // Read aside, so that a damaged record changes nothing.
  LX_wString name, library;
  bool on = true;
  float dimmer = 1.0f;
  bool ok = archive.ReadString(name) && archive.ReadString(library);
  if (ok && minor >= 1) ok = archive.ReadBool(&on) && archive.ReadFloat(&dimmer);
  if (!archive.EndReadChunk()) ok = false;
  if (!ok) return false;
  m_FixtureName = name;
  m_Library = library;
  m_bOn = on;
  m_fDimmer = dimmer;
  m_KeptBytes.Clear();
  // Nothing here depends on where the block is: the collected transform is
  // only dropped.
  m_userdata_xform.Identity();
  return true;
}

void CVantorLightFixtureUserData::SetFromLuminaireDef(const COx3LuminaireDef& def) {
  m_Library = DefinitionText(kLibraryBufferSize, [&](wchar_t* b, int n) { def.Library(b, n); });
  m_FixtureName = DefinitionText(kNameBufferSize, [&](wchar_t* b, int n) { def.Name(b, n); });
}

bool CVantorLightFixtureUserData::LoadLuminaireDef(COx3LuminaireDef& def) const {
  if (m_FixtureName.IsEmpty() || m_Library.IsEmpty()) return false;
  return def.Load(m_FixtureName.Array(), m_Library.Array()) > 0;
}

bool GetLightFixtureMaterial(LX_wString& materialLibrary, LX_wString& materialName,
                             const CVantorLightFixtureUserData& record) {
  COx3LuminaireDef def;
  const bool loaded = record.LoadLuminaireDef(def);
  materialLibrary = DefinitionText(kLibraryBufferSize, [&](wchar_t* b, int n) { def.MaterialLibrary(b, n); });
  materialName = DefinitionText(kNameBufferSize, [&](wchar_t* b, int n) { def.Material(b, n); });
  return loaded && !materialLibrary.IsEmpty() && !materialName.IsEmpty();
}

bool AttachUserDataToGeometry(const CQuarnObject* object, LX_UserData* userdata) {
  if (object == nullptr || userdata == nullptr) return false;
  LX_Geometry* geometry = const_cast<LX_Geometry*>(object->Geometry());
  return geometry != nullptr && geometry->AttachUserData(userdata);
}

bool AttachLightFixtureUserData(CVantorLightFixtureUserData* userdata, LX_Object* object) {
  return userdata != nullptr && object != nullptr && object->AttachUserData(userdata);
}

CVantorLightFixtureUserData* GetLightFixtureUserData(const LX_Object* object) {
  if (object == nullptr) return nullptr;
  return dynamic_cast<CVantorLightFixtureUserData*>(object->GetUserData(CVantorLightFixtureUserData::ClassUuid()));
}

CVantorLightFixtureUserData* GetLightFixtureUserData(const CQuarnObject* object) {
  return object != nullptr ? GetLightFixtureUserData(object->Geometry()) : nullptr;
}
