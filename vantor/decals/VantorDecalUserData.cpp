#include "VantorDecalUserData.h"

#include <QuarnSdk.h>
#include <ox3objects.h>

#include <algorithm>
#include <cmath>

#include "core/VantorApp.h"
#include "core/VantorPlugIn.h"
#include "decals/VantorOxDecal.h"

VANTOR_IMPLEMENT_USERDATA(CVantorDecalUserData, "6442C9F2-AD02-4748-B128-4D75B0BBB52B")

bool OlderDecalRecordRead = false;

namespace {

constexpr int kMinor = 6;
// Transforms this close to keeping volumes leave the sizes alone.
constexpr double kVolumeTolerance = 1.490116119385e-8;

LX_UUID CurrentPlugInId() {
  if (!theApp.IsConstructed()) return LX_nil_uuid;
  const CVantorPlugIn* plugin = theApp->GetCurrentPlugIn(true);
  return plugin != nullptr ? plugin->PlugInID() : LX_nil_uuid;
}

LX_3dPoint PointOf(const double p[3]) { return LX_3dPoint(p[0], p[1], p[2]); }
LX_3dVector VectorOf(const double v[3]) { return LX_3dVector(v[0], v[1], v[2]); }
void Put(const LX_3dPoint& p, double out[3]) { out[0] = p.x, out[1] = p.y, out[2] = p.z; }
void Put(const LX_3dVector& v, double out[3]) { out[0] = v.x, out[1] = v.y, out[2] = v.z; }

LX_Color ColorOf(const float rgb[3]) {
  LX_Color color;
  color.SetFractionalRGB(rgb[0], rgb[1], rgb[2]);
  return color;
}

void FractionsOf(const LX_Color& color, float rgb[4]) {
  rgb[0] = float(color.FractionRed());
  rgb[1] = float(color.FractionGreen());
  rgb[2] = float(color.FractionBlue());
  rgb[3] = 0;
}

bool WriteDecal(LX_BinaryArchive& a, const CVantorOxDecal& d) {
  wchar_t file[520] = {};
  d.FileName(file, 520);
  float mask[4] = {}, shading[4] = {};
  d.MaskColor(mask);
  d.ColorSh(shading);
  double origin[3], up[3], across[3];
  d.Origin(origin);
  d.UpVector(up);
  d.AcrossVector(across);
  return a.WriteString(file) && a.WriteInt(d.MaskType()) && a.WriteInt(d.MaskFlags()) && a.WriteColor(ColorOf(mask)) &&
         a.WriteFloat(d.MaskRange()) && a.WriteFloat(d.MaskBlur()) && a.WriteInt(d.Projection()) &&
         a.WriteInt(d.Flags()) && a.WritePoint(PointOf(origin)) && a.WriteVector(VectorOf(up)) &&
         a.WriteVector(VectorOf(across)) && a.WriteDouble(d.Width()) && a.WriteDouble(d.Height()) &&
         a.WriteDouble(d.Radius()) && a.WriteFloat(d.AzimuthStart()) && a.WriteFloat(d.AzimuthStop()) &&
         a.WriteFloat(d.AltitudeStart()) && a.WriteFloat(d.AltitudeStop()) && a.WriteFloat(d.Strength()) &&
         a.WriteFloat(d.Bump()) && a.WriteFloat(d.kDr()) && a.WriteFloat(d.kDt()) && a.WriteFloat(d.kt()) &&
         a.WriteFloat(d.Ior()) && a.WriteFloat(d.Atten()) && a.WriteFloat(d.Luminance()) && a.WriteFloat(d.TileX()) &&
         a.WriteFloat(d.TileY()) && a.WriteFloat(d.nSh()) && a.WriteFloat(d.kSh()) && a.WriteColor(ColorOf(shading)) &&
         a.WriteInt(d.ProjectionDirection());
}

bool WriteWave(LX_BinaryArchive& a, const COx3Wave& w) {
  wchar_t name[260] = {};
  w.Name(name, 260);
  double location[3];
  w.Location(location);
  return a.WriteString(name) && a.WritePoint(PointOf(location)) && a.WriteFloat(float(w.Wavelength())) &&
         a.WriteFloat(w.Amplitude()) && a.WriteFloat(w.Damping()) && a.WriteFloat(w.Phase());
}

// One decal's fields as stored, read before a decal is made.
struct StoredDecal {
  LX_wString file;
  int maskType = 0, maskFlags = 0, projection = 0, flags = 0, direction = 2;
  LX_Color mask, shading;
  float maskRange = 0, maskBlur = 0;
  LX_3dPoint origin;
  LX_3dVector up, across;
  double width = 0, height = 0, radius = 0;
  float angles[4] = {}, strength = 0, bump = 0, kDr = 0, kDt = 0, kt = 0, ior = 0, atten = 0, luminance = 0;
  float tileX = 0, tileY = 0, nSh = 0, kSh = 0;
};

bool ReadDecal(LX_BinaryArchive& a, int minor, StoredDecal& s) {
  bool ok = a.ReadString(s.file) && a.ReadInt(&s.maskType) && a.ReadInt(&s.maskFlags) && a.ReadColor(s.mask) &&
            a.ReadFloat(&s.maskRange) && a.ReadFloat(&s.maskBlur) && a.ReadInt(&s.projection) &&
            a.ReadInt(&s.flags) && a.ReadPoint(s.origin) && a.ReadVector(s.up) && a.ReadVector(s.across) &&
            a.ReadDouble(&s.width) && a.ReadDouble(&s.height) && a.ReadDouble(&s.radius) &&
            a.ReadFloat(&s.angles[0]) && a.ReadFloat(&s.angles[1]) && a.ReadFloat(&s.angles[2]) &&
            a.ReadFloat(&s.angles[3]) && a.ReadFloat(&s.strength) && a.ReadFloat(&s.bump) && a.ReadFloat(&s.kDr) &&
            a.ReadFloat(&s.kDt) && a.ReadFloat(&s.kt) && a.ReadFloat(&s.ior) && a.ReadFloat(&s.atten) &&
            a.ReadFloat(&s.luminance);
  if (ok && minor >= 3)
    ok = a.ReadFloat(&s.tileX) && a.ReadFloat(&s.tileY) && a.ReadFloat(&s.nSh) && a.ReadFloat(&s.kSh) &&
         a.ReadColor(s.shading);
  if (ok && minor >= 5) ok = a.ReadInt(&s.direction);
  return ok;
}

void Apply(const StoredDecal& s, int minor, CVantorOxDecal& d) {
  float rgb[4];
  double v[3];
  d.SetFileName(s.file);
  d.SetMaskType(s.maskType);
  d.SetMaskFlags(s.maskFlags);
  FractionsOf(s.mask, rgb);
  d.SetMaskColor(rgb);
  d.SetMaskRange(s.maskRange);
  d.SetMaskBlur(s.maskBlur);
  d.SetProjection(s.projection);
  d.SetFlags(s.flags);
  Put(s.origin, v);
  d.SetOrigin(v);
  Put(s.up, v);
  d.SetUpVector(v);
  Put(s.across, v);
  d.SetAcrossVector(v);
  d.SetWidth(s.width);
  d.SetHeight(s.height);
  d.SetRadius(s.radius);
  d.SetAzimuthStart(s.angles[0]);
  d.SetAzimuthStop(s.angles[1]);
  d.SetAltitudeStart(s.angles[2]);
  d.SetAltitudeStop(s.angles[3]);
  d.SetStrength(s.strength);
  d.SetBump(s.bump);
  d.SetkDr(s.kDr);
  d.SetkDt(s.kDt);
  d.Setkt(s.kt);
  d.SetIor(s.ior);
  d.SetAtten(s.atten);
  d.SetLuminance(s.luminance);
  d.SetProjectionDirection(std::clamp(s.direction, 0, 2));
  if (minor >= 3) {
    d.SetTileX(s.tileX);
    d.SetTileY(s.tileY);
    d.SetnSh(s.nSh);
    d.SetkSh(s.kSh);
    FractionsOf(s.shading, rgb);
    d.SetColorSh(rgb);
  }
}

}  // namespace

CVantorDecalUserData::CVantorDecalUserData() {
  m_userdata_uuid = ClassUuid();
  m_application_uuid = CurrentPlugInId();
  m_userdata_copycount = 1;
}

CVantorDecalUserData::CVantorDecalUserData(const CVantorDecalUserData& source) : CVantorDecalUserData() {
  CopyFrom(source);
}

CVantorDecalUserData& CVantorDecalUserData::operator=(const CVantorDecalUserData& source) { return CopyFrom(source); }

CVantorDecalUserData::~CVantorDecalUserData() {
  DestroyDisplayObjects();
  DeleteDecals();
  DeleteWaves();
}

CVantorDecalUserData* CVantorDecalUserData::FindOnObject(const CQuarnObject* object) {
  if (object == nullptr) return nullptr;
  const LX_UUID id = ClassUuid();
  if (auto* record = dynamic_cast<CVantorDecalUserData*>(object->GetAttributeUserData(id))) return record;
  const LX_Geometry* geometry = object->Geometry();
  return geometry != nullptr ? dynamic_cast<CVantorDecalUserData*>(geometry->GetUserData(id)) : nullptr;
}

CVantorDecalUserData& CVantorDecalUserData::CopyFrom(const CVantorDecalUserData& source) {
  if (&source == this) return *this;
  LX_UserData::operator=(source);
  m_userdata_uuid = ClassUuid();
  m_KeptBytes = source.m_KeptBytes;
  DeleteDecals();
  for (const CVantorOxDecal* d = source.m_pFirstDecal; d != nullptr; d = d->NextDecal())
    AppendDecal(CloneVantorOxDecal(d, nullptr));
  RebuildDisplayObjects();
  DeleteWaves();
  for (const COx3Wave* w = source.m_pFirstWave; w != nullptr; w = w->Next()) {
    auto* copy = new COx3Wave(*w);   // the engine allocator answers null without memory
    if (copy == nullptr) continue;
    copy->SetNext(nullptr);
    AppendWave(copy);
  }
  return *this;
}

int CVantorDecalUserData::DecalCount() const {
  int count = 0;
  for (const CVantorOxDecal* d = m_pFirstDecal; d != nullptr; d = d->NextDecal()) ++count;
  return count;
}

int CVantorDecalUserData::WaveCount() const {
  int count = 0;
  for (const COx3Wave* w = m_pFirstWave; w != nullptr; w = w->Next()) ++count;
  return count;
}

void CVantorDecalUserData::AppendDecal(CVantorOxDecal* decal) {
  if (decal == nullptr) return;
  decal->SetNext(nullptr);
  if (m_pFirstDecal == nullptr) {
    m_pFirstDecal = decal;
    return;
  }
  CVantorOxDecal* last = m_pFirstDecal;
  while (last->NextDecal() != nullptr) last = last->NextDecal();
  last->SetNext(decal);
}

void CVantorDecalUserData::AppendWave(COx3Wave* wave) {
  if (wave == nullptr) return;
  wave->SetNext(nullptr);
  if (m_pFirstWave == nullptr) {
    m_pFirstWave = wave;
    return;
  }
  COx3Wave* last = m_pFirstWave;
  while (last->Next() != nullptr) last = last->Next();
  last->SetNext(wave);
}

void CVantorDecalUserData::DeleteDecals() {
  while (m_pFirstDecal != nullptr) {
    CVantorOxDecal* next = m_pFirstDecal->NextDecal();
    delete m_pFirstDecal;
    m_pFirstDecal = next;
  }
}

void CVantorDecalUserData::DeleteWaves() {
  while (m_pFirstWave != nullptr) {
    COx3Wave* next = m_pFirstWave->Next();
    delete m_pFirstWave;
    m_pFirstWave = next;
  }
}

void CVantorDecalUserData::DestroyDisplayObjects() { m_DecalBox.Destroy(); }

void CVantorDecalUserData::RebuildDisplayObjects() { DestroyDisplayObjects(); }

bool CVantorDecalUserData::GetDescription(LX_wString& description) {
  description = L"Vantor decal list";
  return true;
}

bool CVantorDecalUserData::Write(LX_BinaryArchive& archive) const {
  if (m_KeptBytes.IsHeld()) return m_KeptBytes.Write(archive);
  if (!archive.WriteInt(1) || !archive.WriteInt(kMinor) || !archive.WriteInt(DecalCount())) return false;
  for (const CVantorOxDecal* d = m_pFirstDecal; d != nullptr; d = d->NextDecal())
    if (!WriteDecal(archive, *d)) return false;
  if (!archive.WriteInt(WaveCount())) return false;
  for (const COx3Wave* w = m_pFirstWave; w != nullptr; w = w->Next())
    if (!WriteWave(archive, *w)) return false;
  return true;
}

bool CVantorDecalUserData::Read(LX_BinaryArchive& archive) {
  m_userdata_copycount = 1;
  const uint64_t start = archive.CurrentPosition();
  int major = 0, minor = 0;
  if (!archive.ReadInt(&major) || !archive.ReadInt(&minor)) return false;
  if (major != 1 || minor < 0 || minor > kMinor) return m_KeptBytes.ReadFrom(archive, start);
  m_KeptBytes.Clear();
  if (minor < kMinor) OlderDecalRecordRead = true;
  // A record without its count is cut short: it fails rather than read as
  // a record without decals.
  int count = 0;
  if (!archive.ReadInt(&count) || count < 0) return false;
  for (int i = 0; i < count; ++i) {
    StoredDecal stored;
    if (!ReadDecal(archive, minor, stored)) return false;
    CVantorOxDecal* decal = CreateVantorOxDecal(stored.projection);
    if (decal == nullptr) return false;
    Apply(stored, minor, *decal);
    AppendDecal(decal);
  }
  RebuildDisplayObjects();
  if (minor >= 2) {
    int waves = 0;
    if (!archive.ReadInt(&waves) || waves < 0) return false;
    for (int i = 0; i < waves; ++i) {
      LX_wString name;
      LX_3dPoint location;
      float wavelength = 0, amplitude = 0, damping = 0, phase = 0;
      if (!archive.ReadString(name) || !archive.ReadPoint(location) || !archive.ReadFloat(&wavelength) ||
          !archive.ReadFloat(&amplitude) || !archive.ReadFloat(&damping) || !archive.ReadFloat(&phase))
        return false;
      auto* wave = new COx3Wave();
      if (wave == nullptr) return false;
      double p[3];
      Put(location, p);
      wave->SetName(name);
      wave->SetLocation(p);
      wave->SetWavelength(wavelength);
      wave->SetAmplitude(amplitude);
      wave->SetDamping(damping);
      wave->SetPhase(phase);
      AppendWave(wave);
    }
  }
  if (!m_userdata_xform.IsIdentity()) Transform(m_userdata_xform);
  m_userdata_xform.Identity();
  return true;
}

bool CVantorDecalUserData::Transform(const LX_Xform& xform) {
  const double det = xform.Determinant();
  for (CVantorOxDecal* d = m_pFirstDecal; d != nullptr; d = d->NextDecal()) {
    double o[3], a[3], u[3];
    d->Origin(o);
    d->AcrossVector(a);
    d->UpVector(u);
    const LX_3dPoint origin = xform * PointOf(o);
    LX_3dVector across = xform * VectorOf(a);
    const LX_3dVector up = xform * VectorOf(u);
    if (std::fabs(1.0 - det) > kVolumeTolerance) {
      LX_3dVector unitAcross = VectorOf(a), unitUp = VectorOf(u);
      if (unitAcross.Unitize()) {
        const double factor = (xform * unitAcross).Length();
        d->SetWidth(d->Width() * factor);
        d->SetRadius(d->Radius() * factor);
      }
      if (unitUp.Unitize()) d->SetHeight(d->Height() * (xform * unitUp).Length());
    }
    if (det < 0) {
      if (d->Projection() == 1) {
        if (d->ProjectionDirection() == 0)
          d->SetProjectionDirection(1);
        else if (d->ProjectionDirection() == 1)
          d->SetProjectionDirection(0);
      } else {
        const float sweep = std::fabs(d->AzimuthStop() - d->AzimuthStart());
        LX_Xform turn;
        turn.Rotation(-double(sweep), up, LX_3dPoint(0, 0, 0));
        across = turn * across;
        d->SetFlags(d->Flags() ^ 4);
      }
    }
    Put(origin, o);
    Put(up, u);
    Put(across, a);
    d->SetOrigin(o);
    d->SetUpVector(u);
    d->SetAcrossVector(a);
  }
  RebuildDisplayObjects();
  for (COx3Wave* w = m_pFirstWave; w != nullptr; w = w->Next()) {
    double p[3];
    w->Location(p);
    Put(xform * PointOf(p), p);
    w->SetLocation(p);
  }
  return true;
}
