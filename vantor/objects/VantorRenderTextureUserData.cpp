/*
 * Keeps what an object's material was before a render texture replaced it, and puts it back when
 * the texture is taken off. RemoveRenderTexture drives this: it finds the record, detaches it,
 * passes it to RestoreRenderTextureMaterial and deletes it last. Attribute changes for the restore
 * go through ModifyAttributes, which edits a copy and hands that to the document. Copying a record
 * in its various ways ends in CopyRenderTextureUserData.
 */
#include "VantorRenderTextureUserData.h"

#include <QuarnSdk.h>

#include <new>

#include "core/VantorApp.h"
#include "core/VantorLocalize.h"
#include "core/VantorMaterialHelpers.h"
#include "core/VantorPlugIn.h"
#include "objects/TarskUserData.h"
#include "objects/VantorRecordHelpers.h"
#include "render/QnOxDoc.h"

VANTOR_IMPLEMENT_USERDATA(CVantorRenderTextureUserData, "D066B380-FD47-468E-8B84-2B654D3721DB")

namespace {

// Records live on host objects that the SDK hands out as const; taking one
// off changes the object's user data, not what the document holds.
CQuarnObject* Mutable(const CQuarnObject* object) { return const_cast<CQuarnObject*>(object); }

// The object's attributes with one change, handed to the document.
template <typename Change>
bool ModifyAttributes(const CQuarnObject& object, bool quiet, Change change) {
  // An object outside a document has nowhere to send the change, so it stays as it is and the
  // answer is false.
  CQuarnDoc* doc = object.Document();
  if (doc == nullptr) return false;
  CQuarnObjectAttributes attributes = object.Attributes();
  change(attributes);
  return doc->ModifyObjectAttributes(CQuarnObjRef(&object), attributes, quiet);
}

}  // namespace

CVantorRenderTextureUserData::CVantorRenderTextureUserData() {
  m_userdata_uuid = ClassUuid();
  m_application_uuid = CurrentRenderPlugInId();
}

CVantorRenderTextureUserData::CVantorRenderTextureUserData(const CVantorRenderTextureUserData& other)
    : LX_UserData() {
  CopyRenderTextureUserData(*this, other);
}

CVantorRenderTextureUserData& CVantorRenderTextureUserData::operator=(const CVantorRenderTextureUserData& other) {
  CopyRenderTextureUserData(*this, other);
  return *this;
}

CVantorRenderTextureUserData::~CVantorRenderTextureUserData() = default;

LX_Object* CVantorRenderTextureUserData::DuplicateObject() const {
  auto* copy = new (std::nothrow) CVantorRenderTextureUserData();
  // When memory runs out the answer is null, not an exception.
  if (copy != nullptr) CopyRenderTextureUserData(*copy, *this);
  return copy;
}

bool CVantorRenderTextureUserData::Write(LX_BinaryArchive& archive) const {
  // Read takes the fields in this same order, so the two must change together. The chain stops at
  // the first write that fails.
  return archive.WriteInt(kMajorVersion) && archive.WriteInt(kMinorVersion) && archive.WriteString(m_Name) &&
         archive.WriteInt(m_nPreviousMaterialSource) && archive.WriteInt(m_nPreviousMaterialIndex);
}

bool CVantorRenderTextureUserData::Read(LX_BinaryArchive& archive) {
  int major = 0, minor = 0;
  // Only the lower bounds are checked: a record of version 2.1 is read with the same field layout
  // as 1.0.
  if (!archive.ReadInt(&major) || !archive.ReadInt(&minor) || major <= 0 || minor < 0) return false;
  // Locals take the values first, so a failure halfway cannot leave a new name beside an old
  // source or index.
  LX_wString name;
  int source = 0, index = 0;
  if (!archive.ReadString(name) || !archive.ReadInt(&source) || !archive.ReadInt(&index)) return false;
  m_Name = name;
  m_nPreviousMaterialSource = source;
  m_nPreviousMaterialIndex = index;
  return true;
}

bool CVantorRenderTextureUserData::GetDescription(LX_wString& description) {
  description = LocalizeString(L"Vantor Render Texture object data", 1224);
  return true;
}

bool CVantorRenderTextureUserData::Transform(const LX_Xform&) { return true; }

void CopyRenderTextureUserData(CVantorRenderTextureUserData& target, const CVantorRenderTextureUserData& source) {
  if (&target == &source) return;
  target.LX_UserData::operator=(source);
  target.m_Name = source.m_Name;
  target.m_nPreviousMaterialSource = source.m_nPreviousMaterialSource;
  target.m_nPreviousMaterialIndex = source.m_nPreviousMaterialIndex;
}

CVantorRenderTextureUserData* GetRenderTextureUserData(const CQuarnObject* object) {
  if (object == nullptr) return nullptr;
  const LX_UUID id = CVantorRenderTextureUserData::ClassUuid();
  // The cast gives null for a record under this id that is of another class, and the search then
  // goes on to the geometry.
  if (auto* record = dynamic_cast<CVantorRenderTextureUserData*>(object->GetAttributeUserData(id))) return record;
  const LX_Geometry* geometry = object->Geometry();
  return geometry != nullptr ? dynamic_cast<CVantorRenderTextureUserData*>(geometry->GetUserData(id)) : nullptr;
}

void RestoreRenderTextureMaterial(const CVantorRenderTextureUserData& record, const CQuarnObject* object) {
  if (object == nullptr) return;
  // The engines showed the render texture: every object is translated
  // again.
  CVantorApp& app = VantorApp();
  for (int i = 0; i < app.PlugInCount(); ++i) {
    CVantorPlugIn* plugin = app.PlugInAt(i);
    if (plugin == nullptr) continue;
    plugin->SetAllDirty(true);
    if (CQnOxDoc* oxdoc = plugin->OxDoc()) {
      oxdoc->DeleteGeometry();
      oxdoc->DeletePlants();
    }
  }

  // A recorded source other than the object itself is put back alone, without touching the
  // material index. With the object as source, a recorded index of -1 clears the object's index,
  // while an index of 3 leaves it and only puts the bitmap file back.
  if (record.m_nPreviousMaterialSource != LX::material_from_object) {
    ModifyAttributes(*object, true, [&](CQuarnObjectAttributes& attributes) {
      attributes.SetMaterialSource(static_cast<LX::object_material_source>(record.m_nPreviousMaterialSource));
    });
  } else if (record.m_nPreviousMaterialIndex < 0) {
    ModifyAttributes(*object, true, [](CQuarnObjectAttributes& attributes) { attributes.m_material_index = -1; });
  } else if (CQuarnDoc* doc = object->Document()) {
    // The edit is made on a local material and reaches the table only if the file name could be
    // set. It goes to the index the object has now; the recorded index only chose this branch.
    LX_Material material = object->ObjectMaterial();
    if (SetBitmapTextureFileName(material, record.m_Name))
      doc->MaterialTable().ModifyMaterial(material, object->Attributes().m_material_index, true);
  }
}

bool RemoveRenderTexture(const CQuarnObject* object, bool removeTarsk, bool quiet) {
  if (object == nullptr) return true;   // nothing to take off
  CQuarnObject* target = Mutable(object);
  // One failure does not end the work: the baked texture record is still tried when the render
  // texture record could not be detached.
  bool result = true;

  if (CVantorRenderTextureUserData* record = GetRenderTextureUserData(object)) {
    LX_Geometry* geometry = target->Geometry();
    // The order matches the lookup in GetRenderTextureUserData, which may have found the record in
    // either place. Once detached, the record belongs to this function and must be deleted here;
    // if neither place lets go of it, the object still owns it and it must stay alive.
    const bool detached =
        target->DetachAttributeUserData(record) || (geometry != nullptr && geometry->DetachUserData(record));
    if (detached) {
      // The restore reads the record's fields, so the delete has to come after it.
      RestoreRenderTextureMaterial(*record, object);
      delete record;
    } else {
      result = false;
    }
  }

  if (removeTarsk) {
    const LX_UUID id = CTarskUserData::ClassUuid();
    if (GetTarskUserData(*object) != nullptr) {
      // Through the document, so that the change is heard (and undone) as
      // any attribute change; outside a document the record just goes.
      if (object->Document() != nullptr) {
        // The record is removed from a copy of the attributes, and the object itself changes only
        // when the document accepts that copy.
        CQuarnObjectAttributes attributes = object->Attributes();
        LX_UserData* copy = attributes.GetUserData(id);
        if (copy != nullptr && attributes.DetachUserData(copy)) delete copy;
        if (!object->Document()->ModifyObjectAttributes(CQuarnObjRef(object), attributes, quiet)) result = false;
      } else if (LX_UserData* own = target->GetAttributeUserData(id); own != nullptr &&
                                                                     target->DetachAttributeUserData(own)) {
        delete own;
      } else {
        result = false;
      }
    } else if (LX_Geometry* geometry = target->Geometry()) {
      // Reached only when GetTarskUserData found nothing: the geometry is then asked for a record
      // under the same id, and finding none is no failure.
      if (LX_UserData* stored = geometry->GetUserData(id); stored != nullptr && geometry->DetachUserData(stored))
        delete stored;
    }
  }
  return result;
}
