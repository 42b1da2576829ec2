/*
 * Keeps an object's render properties as user data that is saved, copied and transformed with the
 * model, and gives other code access to them. Write and ReadFields share one field order, which is
 * the stored format. Read checks the version, fills a scratch copy through ReadFields, commits it
 * and then applies the pending transform. Transform and the frame setters measure the frame angle
 * anew through MappingFrameAngle, so that it stays in step with the axes. The free functions at
 * the end find an object's record, tell a missing record from one kept as raw bytes, and carry the
 * radiosity options to and from a settings struct.
 */
#include "VantorObjectUserData.h"

#include <QuarnSdk.h>

#include <algorithm>
#include <cmath>

#include "core/VantorApp.h"
#include "core/VantorPlugIn.h"

VANTOR_IMPLEMENT_USERDATA(CVantorObjectUserData, "9D678BA2-38FE-49d5-B251-C947F86EF1B9")

namespace {

// Both numbers head every record written. Read refuses another major version, while a higher minor
// version is still read up to the fields known here, so a minor step may only append fields.
constexpr int kMajorVersion = 1;
constexpr int kMinorVersion = 8;

// Transforms this close to keeping volumes leave the mapping scale alone.
constexpr double kVolumeTolerance = 1.490116119385e-8;

// The application object is tested before it is used, because a record can be constructed while it
// does not exist yet; such a record gets the nil id.
LX_UUID ActivePlugInId() {
  if (!theApp.IsConstructed()) return LX_nil_uuid;
  const CVantorPlugIn* plugin = theApp->GetCurrentPlugIn(true);
  return plugin != nullptr ? plugin->PlugInID() : LX_nil_uuid;
}

}  // namespace

CVantorObjectUserData::CVantorObjectUserData() {
  SetDefaults();
  m_userdata_uuid = ClassUuid();
  m_application_uuid = ActivePlugInId();
}

CVantorObjectUserData::CVantorObjectUserData(const CVantorObjectUserData& src) : CVantorObjectUserData() {
  *this = src;
}

CVantorObjectUserData& CVantorObjectUserData::operator=(const CVantorObjectUserData& src) {
  if (this == &src) return *this;
  LX_UserData::operator=(src);
  // These two follow the base assignment, so that they hold whatever the source carried. A copy
  // count of 1 makes the record travel with its object, even when the source was only constructed
  // and would have stayed behind.
  m_userdata_uuid = ClassUuid();
  m_userdata_copycount = 1;
  static_cast<CVantorObjectRenderProperties&>(*this) = src;
  return *this;
}

CVantorObjectUserData::~CVantorObjectUserData() = default;

// Replaces the properties part alone; the toolkit's part of the record (ids, copy count, pending
// transform) stays as it is.
void CVantorObjectUserData::SetDefaults() {
  static_cast<CVantorObjectRenderProperties&>(*this) = CVantorObjectRenderProperties();
}

LX_Object* CVantorObjectUserData::DuplicateObject() const {
  auto* copy = LX_New<CVantorObjectUserData>();
  if (copy != nullptr) *copy = *this;
  return copy;
}

// The order of the calls is the file format and must match ReadFields item by item. The z axis
// goes out twice: once in its 1.0 place before the frame angle, and again after the x and y axes
// that 1.1 added. Dropping either copy would shift every later field.
bool CVantorObjectUserData::Write(LX_BinaryArchive& archive) const {
  return archive.WriteInt(kMajorVersion) && archive.WriteInt(kMinorVersion) &&
         archive.WriteInt(m_nTransparencyStyle) && archive.WriteInt(m_nCastShadows) &&
         archive.WriteInt(m_nUseBreakAngle) && archive.WriteDouble(m_dBreakAngle) &&
         archive.WriteColor(m_SelfLuminanceColor) && archive.WriteFloat(m_fSelfLuminance) &&
         archive.WriteInt(m_nMappingKind) && archive.WritePoint(m_MappingOrigin) &&
         archive.WriteVector(m_MappingZAxis) && archive.WriteDouble(m_dFrameAngle) &&
         archive.WriteVector(m_MappingScale) && archive.WriteVector(m_MappingXAxis) &&
         archive.WriteVector(m_MappingYAxis) && archive.WriteVector(m_MappingZAxis) &&
         archive.WriteDouble(m_dReceiverMax) && archive.WriteDouble(m_dReceiverMin) &&
         archive.WriteDouble(m_dShooterMax) && archive.WriteDouble(m_dSubdivisionThreshold) &&
         archive.WriteInt(m_nExcludeFromRadiosity) && archive.WriteInt(m_nUseMaterialUnits) &&
         archive.WriteDouble(m_dTilesAround) && archive.WriteDouble(m_dTilesHeight) &&
         archive.WriteDouble(m_dTilesVertical) && archive.WriteInt(m_nAllowInternalReflections) &&
         archive.WriteInt(m_nNonEmitter) && archive.WriteInt(m_nNonReceiver) &&
         archive.WriteInt(m_nNoRadiosityShadows);
}

// Reads the fields in the order in which the minor versions added them. Fields that the version
// lacks keep the value f came with, so the caller decides what they default to. For example, minor
// 3 stops after the radiosity exclusion and leaves the tiling untouched.
bool CVantorObjectUserData::ReadFields(LX_BinaryArchive& archive, int minor, CVantorObjectRenderProperties& f) {
  if (!archive.ReadInt(f.m_nTransparencyStyle) || !archive.ReadInt(f.m_nCastShadows) ||
      !archive.ReadInt(f.m_nUseBreakAngle) || !archive.ReadDouble(f.m_dBreakAngle) ||
      !archive.ReadColor(f.m_SelfLuminanceColor) || !archive.ReadFloat(f.m_fSelfLuminance) ||
      !archive.ReadInt(f.m_nMappingKind) || !archive.ReadPoint(f.m_MappingOrigin) ||
      !archive.ReadVector(f.m_MappingZAxis) || !archive.ReadDouble(f.m_dFrameAngle) ||
      !archive.ReadVector(f.m_MappingScale))
    return false;
  // The frame's own axes came with 1.1; their z axis replaces the first copy.
  if (minor >= 1 && (!archive.ReadVector(f.m_MappingXAxis) || !archive.ReadVector(f.m_MappingYAxis) ||
                     !archive.ReadVector(f.m_MappingZAxis)))
    return false;
  if (minor >= 2 && (!archive.ReadDouble(f.m_dReceiverMax) || !archive.ReadDouble(f.m_dReceiverMin) ||
                     !archive.ReadDouble(f.m_dShooterMax) || !archive.ReadDouble(f.m_dSubdivisionThreshold)))
    return false;
  if (minor >= 3 && !archive.ReadInt(f.m_nExcludeFromRadiosity)) return false;
  // The tiling depends on the exact version: 4 has two integers, 6 and later have three doubles,
  // and a 1.5 record is read as holding no tiling at all, going straight on to the internal
  // reflections.
  if (minor == 4) {
    // 1.4 kept the tiling as whole numbers and had no vertical tiling.
    int around = 0, height = 0;
    if (!archive.ReadInt(f.m_nUseMaterialUnits) || !archive.ReadInt(around) || !archive.ReadInt(height))
      return false;
    f.m_dTilesAround = around;
    f.m_dTilesHeight = height;
  } else if (minor >= 6) {
    if (!archive.ReadInt(f.m_nUseMaterialUnits) || !archive.ReadDouble(f.m_dTilesAround) ||
        !archive.ReadDouble(f.m_dTilesHeight) || !archive.ReadDouble(f.m_dTilesVertical))
      return false;
  }
  if (minor >= 5 && !archive.ReadInt(f.m_nAllowInternalReflections)) return false;
  if (minor >= 7 && (!archive.ReadInt(f.m_nNonEmitter) || !archive.ReadInt(f.m_nNonReceiver) ||
                     !archive.ReadInt(f.m_nNoRadiosityShadows)))
    return false;
  return true;
}

bool CVantorObjectUserData::Read(LX_BinaryArchive& archive) {
  // Set before anything can fail, so it holds after a refused read too.
  m_userdata_copycount = 1;
  int major = 0, minor = 0;
  if (!archive.ReadInt(major) || !archive.ReadInt(minor)) {
    LX_ERROR("CVantorObjectUserData: the record has no version");
    return false;
  }
  // A version this code does not know is refused, so that the toolkit keeps
  // the stored bytes: read as defaults, the next save would overwrite a
  // newer record.
  if (major != kMajorVersion || minor < 0) {
    LX_ERROR("CVantorObjectUserData: the record's version %d.%d is not known here; it is kept as stored", major,
             minor);
    return false;
  }

  // Read into a copy, so that a damaged record changes nothing.
  CVantorObjectRenderProperties fields = *this;
  if (!ReadFields(archive, minor, fields)) {
    LX_ERROR("CVantorObjectUserData: damaged record of version %d.%d", major, minor);
    return false;
  }
  static_cast<CVantorObjectRenderProperties&>(*this) = fields;

  // The pending transform belongs to the stored frame, so it is applied after the fields are
  // committed. Resetting it to the identity keeps a second pass from moving the frame twice.
  if (!m_userdata_xform.IsIdentity(0.0)) Transform(m_userdata_xform);
  m_userdata_xform.Identity();
  return true;
}

bool CVantorObjectUserData::GetDescription(LX_wString& description) {
  description = L"Vantor object propterties data";
  return true;
}

// Works in a fixed order: old axes saved, frame moved, handedness restored, axes unitised, angle
// measured, and the scale last, since it needs the saved axes.
bool CVantorObjectUserData::Transform(const LX_Xform& xform) {
  // The scale is measured along the frame's axes as they were.
  const LX_3dVector oldAxes[3] = {m_MappingXAxis, m_MappingYAxis, m_MappingZAxis};
  m_MappingOrigin = xform * m_MappingOrigin;
  m_MappingXAxis = xform * m_MappingXAxis;
  m_MappingYAxis = xform * m_MappingYAxis;
  m_MappingZAxis = xform * m_MappingZAxis;
  const double determinant = xform.Determinant();
  // A mirror turns the frame left-handed; z stays x cross y.
  if (determinant < 0) m_MappingZAxis = -m_MappingZAxis;
  m_MappingXAxis.Unitize();
  m_MappingYAxis.Unitize();
  m_MappingZAxis.Unitize();
  m_dFrameAngle = MappingFrameAngle(m_MappingXAxis, m_MappingZAxis);

  // The determinant is the factor by which volumes grow: a rotation gives 1 and ends here, a
  // uniform doubling gives 8 and goes on to the scale.
  if (std::fabs(1.0 - determinant) <= kVolumeTolerance) return true;
  if (m_MappingScale == LX_3dVector(1, 1, 1)) return true;
  // A component other than 1 becomes the stretch of its unit axis.
  for (int i = 0; i < 3; ++i) {
    if (m_MappingScale[i] == 1.0) continue;
    LX_3dVector axis = oldAxes[i];
    // With unit length going in, the length coming out is the stretch itself: (1,0,0) under a
    // doubling gives 2.
    axis.Unitize();
    m_MappingScale[i] = (xform * axis).Length();
  }
  return true;
}

// The two directions must be non-zero and not parallel, since z comes from their cross product.
// They need not be perpendicular, and y is not corrected to be so.
int CVantorObjectUserData::SetMappingFrame(const LX_3dPoint& origin, const LX_3dVector& xVector,
                                           const LX_3dVector& yVector) {
  m_MappingXAxis = xVector;
  m_MappingYAxis = yVector;
  m_MappingXAxis.Unitize();
  m_MappingYAxis.Unitize();
  m_MappingZAxis = LX_CrossProduct(m_MappingXAxis, m_MappingYAxis);
  // The cross product of two unit vectors is as long as the sine of their angle, about 0.707 at 45
  // degrees, so z has to be unitised as well.
  m_MappingZAxis.Unitize();
  m_MappingOrigin = origin;
  m_dFrameAngle = MappingFrameAngle(m_MappingXAxis, m_MappingZAxis);
  return 1;
}

// The points are absolute positions, and subtracting the origin makes them directions. The three
// points must not lie on one line.
int CVantorObjectUserData::SetMappingFrameFromPoints(const LX_3dPoint& origin, const LX_3dPoint& onX,
                                                     const LX_3dPoint& onY) {
  return SetMappingFrame(origin, onX - origin, onY - origin);
}

// The tile setting matters for kinds 3 and 4 alone. Planar and cube swap their numbers on the way
// to the engine, so the stored kind must not be passed on directly.
int CVantorObjectUserData::EngineMappingType() const {
  switch (m_nMappingKind) {
    case 1:
      return 2;
    case 2:
      return 1;
    case 3:
      return m_nUseMaterialUnits != 0 ? 4 : 6;
    case 4:
      return m_nUseMaterialUnits != 0 ? 5 : 7;
    default:
      return 0;
  }
}

// The reference is perpendicular to z in both forms. The first is the world Z axis crossed with z,
// which shrinks to nothing as z nears vertical, hence the second form below 1e-5. Example: z
// (0,0,1) gives the reference (1,0,0), so x (1,0,0) measures 0 and x (0,1,0) measures pi/2. The
// angle has no sign: x (0,-1,0) measures pi/2 too.
double MappingFrameAngle(const LX_3dVector& xAxis, const LX_3dVector& zAxis) {
  LX_3dVector reference = std::fabs(zAxis.x) >= 1e-5 || std::fabs(zAxis.y) >= 1e-5
                              ? LX_3dVector(-zAxis.y, zAxis.x, 0)
                              : LX_3dVector(zAxis.z, 0, -zAxis.x);
  LX_3dVector x = xAxis;
  reference.Unitize();
  x.Unitize();
  // Rounding can push the product of two unit vectors just past 1, where acos would give NaN.
  const double d = std::clamp(x * reference, -1.0, 1.0);
  return std::fabs(std::acos(d));
}

CVantorObjectUserData* GetVantorObjectUserData(const CQuarnObject* object) {
  if (object == nullptr) return nullptr;
  const LX_UUID id = CVantorObjectUserData::ClassUuid();
  // The cast fails for a record that the toolkit kept as raw bytes under the same id; the search
  // then goes on to the geometry.
  if (auto* record = dynamic_cast<CVantorObjectUserData*>(object->GetAttributeUserData(id))) return record;
  const LX_Geometry* geometry = object->Geometry();
  if (geometry == nullptr) return nullptr;
  return dynamic_cast<CVantorObjectUserData*>(geometry->GetUserData(id));
}

VantorObjectRecordState GetVantorObjectRecordState(const CQuarnObject* object) {
  if (object == nullptr) return VantorObjectRecordState::none;
  const LX_UUID id = CVantorObjectUserData::ClassUuid();
  const LX_UserData* record = object->GetAttributeUserData(id);
  // The geometry is asked only when the attributes hold nothing under the id. Unlike in
  // GetVantorObjectUserData, a kept record on the attributes therefore decides the answer, even if
  // the geometry has a readable one.
  if (record == nullptr && object->Geometry() != nullptr) record = object->Geometry()->GetUserData(id);
  if (record == nullptr) return VantorObjectRecordState::none;
  if (dynamic_cast<const CVantorObjectUserData*>(record) != nullptr) return VantorObjectRecordState::readable;
  // Kept as stored: its own first int is its major version.
  const auto* kept = dynamic_cast<const LX_UnknownUserData*>(record);
  // Four bytes are the least that can hold the major version. A record of major version 1 that was
  // kept counts as unreadable, not as newer.
  if (kept != nullptr && kept->m_bytes.size() >= 4) {
    LX_MemoryArchive bytes(kept->m_bytes.data(), kept->m_bytes.size());
    int major = 0;
    if (bytes.ReadInt(major) && major > kMajorVersion) return VantorObjectRecordState::newer_version;
  }
  return VantorObjectRecordState::unreadable;
}

// True means that the message was printed and the caller should leave the record alone. An object
// without a record gives false, as there is nothing to protect.
bool ReportKeptVantorObjectRecord(const CQuarnObject* object) {
  const VantorObjectRecordState state = GetVantorObjectRecordState(object);
  if (state != VantorObjectRecordState::newer_version && state != VantorObjectRecordState::unreadable) return false;
  QuarnApp().Print(state == VantorObjectRecordState::newer_version
                       ? L"The Vantor properties of \"%s\" are of a newer version; they were kept and not changed.\n"
                       : L"The Vantor properties of \"%s\" cannot be read; they were kept and not changed.\n",
                   object->Name().Array());
  return true;
}

void GetObjectRadiositySettings(const CVantorObjectUserData* record, CVantorObjectRadiositySettings& settings) {
  // Resetting first gives a null record the defaults and clears whatever the caller's struct held.
  settings = CVantorObjectRadiositySettings();
  if (record == nullptr) return;
  settings.m_dReceiverMax = record->m_dReceiverMax;
  settings.m_dReceiverMin = record->m_dReceiverMin;
  settings.m_dShooterMax = record->m_dShooterMax;
  settings.m_dSubdivisionThreshold = record->m_dSubdivisionThreshold;
  // The record stores the negative of what the page shows, so 0 there becomes 1 here.
  // SetObjectRadiositySettings turns it back, and the two must change together.
  settings.m_nCastRadiosityShadows = record->m_nNoRadiosityShadows == 0 ? 1 : 0;
  settings.m_nExclude = record->m_nExcludeFromRadiosity;
  settings.m_nNonEmitter = record->m_nNonEmitter;
  settings.m_nNonReceiver = record->m_nNonReceiver;
}

// Writes just the radiosity fields of the record. The shadow flag is reduced to 0 or 1, while the
// other values pass through unchanged.
void SetObjectRadiositySettings(CVantorObjectUserData& record, const CVantorObjectRadiositySettings& settings) {
  record.m_dReceiverMax = settings.m_dReceiverMax;
  record.m_dReceiverMin = settings.m_dReceiverMin;
  record.m_dShooterMax = settings.m_dShooterMax;
  record.m_dSubdivisionThreshold = settings.m_dSubdivisionThreshold;
  record.m_nNoRadiosityShadows = settings.m_nCastRadiosityShadows == 0 ? 1 : 0;
  record.m_nExcludeFromRadiosity = settings.m_nExclude;
  record.m_nNonEmitter = settings.m_nNonEmitter;
  record.m_nNonReceiver = settings.m_nNonReceiver;
}
