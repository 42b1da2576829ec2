/*
 * Keeps an object's decals and waves as two singly linked lists that the record owns, and stores,
 * copies and transforms them with the object. Read parses into StagedLists first and hands the
 * items over only when the whole record was good; otherwise the raw bytes stay in m_KeptBytes, and
 * Write, Transform and CopyFrom work on those. The display objects and m_DecalBox are derived from
 * the decal list, so a change of that list has to be followed by RebuildDisplayObjects:
 * AppendDecal and DeleteDecals do not call it themselves.
 */
#include "VantorDecalUserData.h"

#include <QuarnSdk.h>
#include <ox3objects.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/VantorApp.h"
#include "core/VantorPlugIn.h"
#include "decals/DecalDisplayBoundingBox.h"
#include "decals/VantorDecalDisplayConduitObject.h"
#include "decals/VantorOxDecal.h"

VANTOR_IMPLEMENT_USERDATA(CVantorDecalUserData, "6442C9F2-AD02-4748-B128-4D75B0BBB52B")

bool OlderDecalRecordRead = false;

namespace {

// The minor version Write stores and the highest one Read decodes. Fields carry no tags and are
// found by position alone, so a new field needs a higher minor here and matching minor tests in
// ReadDecal, StoredDecalSize and Apply.
constexpr int kMinor = 6;
// Transforms this close to keeping volumes leave the sizes alone.
constexpr double kVolumeTolerance = 1.490116119385e-8;

// Nil while the application object is not constructed or there is no current plug-in, so a record
// can be made that early too.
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

// The fourth float is set to 0 because the engine's colour arrays have four entries while a stored
// colour gives back three fractions.
void FractionsOf(const LX_Color& color, float rgb[4]) {
  rgb[0] = float(color.FractionRed());
  rgb[1] = float(color.FractionGreen());
  rgb[2] = float(color.FractionBlue());
  rgb[3] = 0;
}

// The chain of && fixes the order of the fields and stops at the first failed write. ReadDecal has
// to read the same types in the same order.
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

// The wavelength is narrowed to float, the type the record holds, so a value read back has float
// precision only.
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
  // Direction starts at 2 because records below minor 5 store none: Apply then sets 2 for them.
  int maskType = 0, maskFlags = 0, projection = 0, flags = 0, direction = 2;
  LX_Color mask, shading;
  float maskRange = 0, maskBlur = 0;
  LX_3dPoint origin;
  LX_3dVector up, across;
  double width = 0, height = 0, radius = 0;
  // The angles are held in stored order: azimuth start, azimuth stop, altitude start, altitude
  // stop. Apply relies on these positions.
  float angles[4] = {}, strength = 0, bump = 0, kDr = 0, kDt = 0, kt = 0, ior = 0, atten = 0, luminance = 0;
  float tileX = 0, tileY = 0, nSh = 0, kSh = 0;
};

// Stops at the first field that cannot be read and leaves s partly filled, so the caller must drop
// s when this answers false.
bool ReadDecal(LX_BinaryArchive& a, int minor, StoredDecal& s) {
  bool ok = a.ReadString(s.file) && a.ReadInt(&s.maskType) && a.ReadInt(&s.maskFlags) && a.ReadColor(s.mask) &&
            a.ReadFloat(&s.maskRange) && a.ReadFloat(&s.maskBlur) && a.ReadInt(&s.projection) &&
            a.ReadInt(&s.flags) && a.ReadPoint(s.origin) && a.ReadVector(s.up) && a.ReadVector(s.across) &&
            a.ReadDouble(&s.width) && a.ReadDouble(&s.height) && a.ReadDouble(&s.radius) &&
            a.ReadFloat(&s.angles[0]) && a.ReadFloat(&s.angles[1]) && a.ReadFloat(&s.angles[2]) &&
            a.ReadFloat(&s.angles[3]) && a.ReadFloat(&s.strength) && a.ReadFloat(&s.bump) && a.ReadFloat(&s.kDr) &&
            a.ReadFloat(&s.kDt) && a.ReadFloat(&s.kt) && a.ReadFloat(&s.ior) && a.ReadFloat(&s.atten) &&
            a.ReadFloat(&s.luminance);
  // The later fields were added in steps: a minor 4 record has the tiling and shading values but
  // no direction, a minor 2 record has neither.
  if (ok && minor >= 3)
    ok = a.ReadFloat(&s.tileX) && a.ReadFloat(&s.tileY) && a.ReadFloat(&s.nSh) && a.ReadFloat(&s.kSh) &&
         a.ReadColor(s.shading);
  if (ok && minor >= 5) ok = a.ReadInt(&s.direction);
  return ok;
}

// Copies the stored values into a decal that was already made for the same projection.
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
  // A stored direction outside 0 to 2 is pulled to the nearer end: 7 becomes 2 and -1 becomes 0.
  d.SetProjectionDirection(std::clamp(s.direction, 0, 2));
  // For older records the zeros in s are placeholders, not data. Skipping the setters leaves the
  // decal the values it was created with.
  if (minor >= 3) {
    d.SetTileX(s.tileX);
    d.SetTileY(s.tileY);
    d.SetnSh(s.nSh);
    d.SetkSh(s.kSh);
    FractionsOf(s.shading, rgb);
    d.SetColorSh(rgb);
  }
}

// The fewest bytes one stored decal or wave takes (empty names), so that a
// count is checked against the bytes that are left before anything is read.
int StoredDecalSize(int minor) {
  // name, 2 ints, colour, 2 floats, 2 ints, point and 2 vectors, 3 doubles,
  // 4 angles, 8 floats
  int size = 4 + 8 + 4 + 8 + 8 + 72 + 24 + 16 + 32;
  // The base adds up to 176 bytes; tiling, shading floats and the shading colour make it 196.
  if (minor >= 3) size += 16 + 4;
  // The direction brings a decal of minor 5 or 6 to 200 bytes.
  if (minor >= 5) size += 4;
  return size;
}
// The length of an empty name, a point of three doubles and four floats: 44 bytes.
constexpr int kStoredWaveSize = 4 + 24 + 16;

// The bytes left to read in the record's chunk (or stream); false when the
// archive cannot tell.
bool BytesLeft(const LX_BinaryArchive& archive, uint64_t* left) {
  // Within a chunk the chunk's end is the limit, not the stream's, since the bytes after it belong
  // to other data.
  if (archive.ChunkDepth() > 0) {
    *left = archive.CurrentChunkRemaining();
    return true;
  }
  uint64_t end = 0;
  if (!archive.GetEndPosition(&end)) return false;
  // A position at or past the end gives 0; the plain unsigned difference would wrap round to a
  // huge number.
  const uint64_t at = archive.CurrentPosition();
  *left = end > at ? end - at : 0;
  return true;
}

// Whether count items of at least itemSize bytes, and then trailing bytes,
// can be in what is left.
bool CountFits(const LX_BinaryArchive& archive, int count, int itemSize, int trailing) {
  // Checked before the cast below, which would turn a negative count into a very large one.
  if (count < 0) return false;
  uint64_t left = 0;
  // With an unknown length the count is accepted, and a count that is too large then shows as a
  // failed read in ReadLists.
  if (!BytesLeft(archive, &left)) return true;
  // The product is taken in 64 bits, so a large count cannot overflow it. Three decals of minor 6
  // and the wave count need 3 * 200 + 4 = 604 bytes.
  return uint64_t(count) * uint64_t(itemSize) + uint64_t(trailing) <= left;
}

// Decals and waves read but not yet handed to the record.
struct StagedLists {
  // Both lists own their items until Read has appended them to the record and cleared the vectors.
  std::vector<CVantorOxDecal*> decals;
  std::vector<COx3Wave*> waves;
  StagedLists() = default;
  StagedLists(const StagedLists&) = delete;
  StagedLists& operator=(const StagedLists&) = delete;
  // Frees whatever a failed read had made up to that point, so the early returns in ReadLists need
  // no cleanup of their own.
  ~StagedLists() {
    for (CVantorOxDecal* d : decals) delete d;
    for (COx3Wave* w : waves) delete w;
  }
};

// Fills staged with the decals and, from minor 2 on, the waves. On false the staged items are
// incomplete and the record must not take them.
bool ReadLists(LX_BinaryArchive& archive, int minor, StagedLists& staged) {
  int count = 0;
  // The trailing 4 bytes are the wave count that follows the decals from minor 2 on.
  if (!archive.ReadInt(&count) || !CountFits(archive, count, StoredDecalSize(minor), minor >= 2 ? 4 : 0))
    return false;
  for (int i = 0; i < count; ++i) {
    StoredDecal stored;
    if (!ReadDecal(archive, minor, stored)) return false;
    // The projection decides which decal is made, which is why the fields are read before the
    // decal exists. A projection that yields no decal fails the whole record.
    CVantorOxDecal* decal = CreateVantorOxDecal(stored.projection);
    if (decal == nullptr) return false;
    // Staged before it is filled, so that the decal has an owner from here on.
    staged.decals.push_back(decal);
    Apply(stored, minor, *decal);
  }
  // Records of minor 0 and 1 end after the decals.
  if (minor < 2) return true;
  int waves = 0;
  if (!archive.ReadInt(&waves) || !CountFits(archive, waves, kStoredWaveSize, 0)) return false;
  for (int i = 0; i < waves; ++i) {
    LX_wString name;
    LX_3dPoint location;
    float wavelength = 0, amplitude = 0, damping = 0, phase = 0;
    if (!archive.ReadString(name) || !archive.ReadPoint(location) || !archive.ReadFloat(&wavelength) ||
        !archive.ReadFloat(&amplitude) || !archive.ReadFloat(&damping) || !archive.ReadFloat(&phase))
      return false;
    auto* wave = new COx3Wave();   // the engine allocator answers null without memory
    if (wave == nullptr) return false;
    staged.waves.push_back(wave);
    double p[3];
    Put(location, p);
    wave->SetName(name);
    wave->SetLocation(p);
    wave->SetWavelength(wavelength);
    wave->SetAmplitude(amplitude);
    wave->SetDamping(damping);
    wave->SetPhase(phase);
  }
  return true;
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

// The lists are linked through raw pointers, so nothing but these calls frees their items.
CVantorDecalUserData::~CVantorDecalUserData() {
  DestroyDisplayObjects();
  DeleteDecals();
  DeleteWaves();
}

// Answers false for an object without a record as well as for one whose record was read, so
// callers can use the result as their reason to stop.
bool CVantorDecalUserData::TellWhenKept(const CQuarnObject* object) {
  const CVantorDecalUserData* record = FindOnObject(object);
  if (record == nullptr || !record->IsKept()) return false;
  QuarnApp().Print(L"The decals and waves of \"%ls\" could not be read (damaged or of a newer version); they were "
                   L"kept and not changed.\n",
                   object->Name().Array());
  return true;
}

CVantorDecalUserData* CVantorDecalUserData::FindOnObject(const CQuarnObject* object) {
  if (object == nullptr) return nullptr;
  const LX_UUID id = ClassUuid();
  // The cast turns down data that is stored under this id but is of another class; the search then
  // goes on to the geometry.
  if (auto* record = dynamic_cast<CVantorDecalUserData*>(object->GetAttributeUserData(id))) return record;
  const LX_Geometry* geometry = object->Geometry();
  return geometry != nullptr ? dynamic_cast<CVantorDecalUserData*>(geometry->GetUserData(id)) : nullptr;
}

CVantorDecalUserData& CVantorDecalUserData::CopyFrom(const CVantorDecalUserData& source) {
  // Without this test a self-assignment would delete the very list it is about to clone.
  if (&source == this) return *this;
  LX_UserData::operator=(source);
  m_userdata_uuid = ClassUuid();
  // A copy of a kept record carries the same bytes and so saves the same record, while its lists
  // stay empty like the source's.
  m_KeptBytes = source.m_KeptBytes;
  DeleteDecals();
  for (const CVantorOxDecal* d = source.m_pFirstDecal; d != nullptr; d = d->NextDecal())
    AppendDecal(CloneVantorOxDecal(d, nullptr));
  // The old display objects can outlast the deleted decals up to here because they hold their own
  // brep and materials. Waves have no part in the display, so they can follow later.
  RebuildDisplayObjects();
  DeleteWaves();
  for (const COx3Wave* w = source.m_pFirstWave; w != nullptr; w = w->Next()) {
    auto* copy = new COx3Wave(*w);   // the engine allocator answers null without memory
    if (copy == nullptr) continue;
    // The copied wave may still point at the source's next wave. It is cut loose so that the two
    // lists do not share items.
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
  // Any old link is cleared first: a decal taken from another list would otherwise bring that
  // list's tail along, and both owners would delete it.
  decal->SetNext(nullptr);
  if (m_pFirstDecal == nullptr) {
    m_pFirstDecal = decal;
    return;
  }
  // There is no tail pointer, so each append walks the whole list. Order matters, as it is the
  // order in which decals are saved and listed.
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
    // The next link is read before the delete, since it lives in the decal itself.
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

void CVantorDecalUserData::DestroyDisplayObjects() {
  m_DecalBox.Destroy();
  m_DisplayObjects.clear();
}

// Builds the cache anew from the decal list and can be called at any time, with an empty list too,
// which leaves no objects and an invalid box.
void CVantorDecalUserData::RebuildDisplayObjects() {
  DestroyDisplayObjects();
  for (const CVantorOxDecal* d = m_pFirstDecal; d != nullptr; d = d->NextDecal()) {
    std::unique_ptr<CVantorDecalDisplayConduitObject> object = CVantorDecalDisplayConduitObject::Build(*d);
    // A decal without a display gets no entry, so an index here is not a position in the decal
    // list: planar, UV, spherical gives objects 0 and 1 for the first and third decal.
    if (object == nullptr) continue;
    m_DecalBox.Union(object->BoundingBox());
    m_DisplayObjects.push_back(std::move(object));
  }
  if (!m_DecalBox.IsValid() || !DecalDisplayBoundingBox.IsConstructed()) return;
  // The shared box is only enlarged here. Removing a decal shrinks the record's own box but not
  // this one.
  DecalDisplayBoundingBox->Union(m_DecalBox);
}

const CVantorDecalDisplayConduitObject* CVantorDecalUserData::DisplayObject(int index) const {
  if (index < 0 || index >= DisplayObjectCount()) return nullptr;
  return m_DisplayObjects[size_t(index)].get();
}

bool CVantorDecalUserData::GetDescription(LX_wString& description) {
  description = L"Vantor decal list";
  return true;
}

bool CVantorDecalUserData::Write(LX_BinaryArchive& archive) const {
  // The kept bytes begin with their own version numbers, so nothing may be written ahead of them.
  if (m_KeptBytes.IsHeld()) return m_KeptBytes.Write(archive);
  if (!archive.WriteInt(1) || !archive.WriteInt(kMinor) || !archive.WriteInt(DecalCount())) return false;
  for (const CVantorOxDecal* d = m_pFirstDecal; d != nullptr; d = d->NextDecal())
    if (!WriteDecal(archive, *d)) return false;
  if (!archive.WriteInt(WaveCount())) return false;
  for (const COx3Wave* w = m_pFirstWave; w != nullptr; w = w->Next())
    if (!WriteWave(archive, *w)) return false;
  return true;
}

// Decodes a record of major 1 and minor 0 to 6, or keeps the bytes of one it cannot decode. The
// result for a kept record is that of ReadFrom.
bool CVantorDecalUserData::Read(LX_BinaryArchive& archive) {
  // A record kept as stored keeps its stored copy count (and its pending
  // transform) too.
  const unsigned int storedCopyCount = m_userdata_copycount;
  m_userdata_copycount = 1;
  // Taken before the version is read, so that the kept bytes include it and can be written back as
  // a complete record.
  const uint64_t start = archive.CurrentPosition();
  const auto keep = [&] {
    m_userdata_copycount = storedCopyCount;
    return m_KeptBytes.ReadFrom(archive, start);
  };
  int major = 0, minor = 0;
  // Fewer bytes than a version: kept the same way, so that the object
  // still carries this record and its pages say why they leave it alone.
  if (!archive.ReadInt(&major) || !archive.ReadInt(&minor)) return keep();
  if (major != 1 || minor < 0 || minor > kMinor) return keep();

  // Everything is read into these lists first: a record that cannot be
  // read whole changes nothing here and is kept as its bytes, so that
  // saving writes it back as it was. Read answers true for it, as for a
  // newer version: the model keeps the record as this class, which
  // knows it holds bytes it did not read (IsKept), not as data of an
  // unknown class that the pages could not tell from no record.
  StagedLists staged;
  if (!ReadLists(archive, minor, staged)) return keep();
  // This has to come before the Transform call below, which only hands the matrix to the base
  // class while bytes are held.
  m_KeptBytes.Clear();
  // Set only after the whole record was read, so a kept record does not raise it.
  if (minor < kMinor) OlderDecalRecordRead = true;
  for (CVantorOxDecal* d : staged.decals) AppendDecal(d);
  for (COx3Wave* w : staged.waves) AppendWave(w);
  // The record owns the items now; the staged lists must forget them or their destructor would
  // delete them a second time.
  staged.decals.clear();
  staged.waves.clear();
  // Transform rebuilds the display objects itself.
  if (!m_userdata_xform.IsIdentity())
    Transform(m_userdata_xform);
  else
    RebuildDisplayObjects();
  // The pending transform is now part of the placements. Left in place, it could be applied again.
  m_userdata_xform.Identity();
  return true;
}

bool CVantorDecalUserData::Transform(const LX_Xform& xform) {
  // A kept record's decals are not known: the transform waits with it.
  if (m_KeptBytes.IsHeld()) return LX_UserData::Transform(xform);
  // The determinant is the signed volume factor: 8 for a uniform scale by 2, 1 for a pure move or
  // turn, negative for a mirror.
  const double det = xform.Determinant();
  for (CVantorOxDecal* d = m_pFirstDecal; d != nullptr; d = d->NextDecal()) {
    double o[3], a[3], u[3];
    d->Origin(o);
    d->AcrossVector(a);
    d->UpVector(u);
    const LX_3dPoint origin = xform * PointOf(o);
    LX_3dVector across = xform * VectorOf(a);
    const LX_3dVector up = xform * VectorOf(u);
    // Each size is multiplied by the stretch of a unit vector along its axis: scaling by 2 doubles
    // width, height and radius. A plain mirror has determinant -1 and gets here too, but its
    // factors are 1, so the sizes stay.
    if (std::fabs(1.0 - det) > kVolumeTolerance) {
      LX_3dVector unitAcross = VectorOf(a), unitUp = VectorOf(u);
      // A zero vector cannot be made unit length and has no direction to measure along, so the
      // sizes tied to it are left as they are.
      if (unitAcross.Unitize()) {
        const double factor = (xform * unitAcross).Length();
        d->SetWidth(d->Width() * factor);
        d->SetRadius(d->Radius() * factor);
      }
      if (unitUp.Unitize()) d->SetHeight(d->Height() * (xform * unitUp).Length());
    }
    // Planar decals exchange directions 0 and 1, while 2 stays. The others turn across back by the
    // azimuth sweep about the already transformed up vector and toggle the flag bit 4, so that a
    // second mirror restores the bit.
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
  // Of a wave only the location follows the transform; wavelength, amplitude, damping and phase
  // stay.
  for (COx3Wave* w = m_pFirstWave; w != nullptr; w = w->Next()) {
    double p[3];
    w->Location(p);
    Put(xform * PointOf(p), p);
    w->SetLocation(p);
  }
  return true;
}
