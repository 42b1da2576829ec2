// Decal and wave records: the stored form through every version, damaged
// and hostile records, copies, transforms (sizes, mirrors, waves), and the
// product's engine decals with their planar mapping.
#include <QuarnSdk.h>
#include <ox3objects.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

#include "VantorTest.h"
#include "decals/VantorDecalUserData.h"
#include "decals/VantorOxDecal.h"

namespace {

using Bytes = std::vector<unsigned char>;
constexpr double kPi = 3.141592653589793;

// Builds a decal with fixed, distinct values in its fields; projection must be one
// CreateVantorOxDecal accepts (0 and 6 give null), since the result is used unchecked. The across
// vector is as long as the width (4) and the up vector as long as the height (3). The caller owns
// the decal until it hands it to a record with AppendDecal.
CVantorOxDecal* MakeDecal(int projection, const wchar_t* file, double x) {
  CVantorOxDecal* d = CreateVantorOxDecal(projection);
  d->SetFileName(file);
  const double origin[3] = {x, 1, 2}, up[3] = {0, 0, 3}, across[3] = {4, 0, 0};
  d->SetOrigin(origin);
  d->SetUpVector(up);
  d->SetAcrossVector(across);
  d->SetWidth(4);
  d->SetHeight(3);
  d->SetRadius(1.5);
  d->SetAzimuthStart(0.0f);
  // A quarter-turn sweep, stored as a float. The cylindrical mirror case in
  // TransformsMoveScaleAndMirror derives its expected across vector from this angle, so changing
  // it changes that case too.
  d->SetAzimuthStop(float(kPi / 2));
  d->SetAltitudeStart(-0.25f);
  d->SetAltitudeStop(0.5f);
  d->SetFlags(2);
  d->SetStrength(0.75f);
  d->SetTileX(2.0f);
  const float mask[3] = {1.0f, 0.0f, 0.0f}, shading[3] = {0.0f, 1.0f, 0.0f};
  d->SetMaskColor(mask);
  d->SetColorSh(shading);
  d->SetMaskType(1);
  // A planar decal starts with direction 0 so that a mirror has something to flip (0 becomes 1);
  // the other kinds start with 2.
  d->SetProjectionDirection(projection == 1 ? 0 : 2);
  return d;
}

// The wave values are powers of two, which a float holds exactly, so they can be compared with
// EXPECT_EQ after a round trip. The caller owns the wave until AppendWave takes it.
COx3Wave* MakeWave(const wchar_t* name, double x) {
  auto* w = new COx3Wave();
  w->SetName(name);
  const double p[3] = {x, 2, 0};
  w->SetLocation(p);
  w->SetWavelength(0.5f);
  w->SetAmplitude(0.25f);
  w->SetDamping(0.125f);
  w->SetPhase(1.0f);
  return w;
}

// Three decals and two waves.
void Fill(CVantorDecalUserData& r) {
  // The planar decal goes first because the round-trip test reads its direction through
  // FirstDecal. The x origins 0, 1, 2 and the wave positions 1 and -1 make a changed order show up
  // as a difference.
  r.AppendDecal(MakeDecal(1, L"C:\\maps\\a.png", 0));
  r.AppendDecal(MakeDecal(2, L"C:\\maps\\b.png", 1));
  r.AppendDecal(MakeDecal(3, L"C:\\maps\\c.png", 2));
  r.AppendWave(MakeWave(L"one", 1));
  r.AppendWave(MakeWave(L"two", -1));
}

// The bytes the record itself writes, without a chunk around them. The offsets used below count
// from here: major version at 0, minor version at 4, decal count at 8, first decal at 12.
Bytes Content(const LX_UserData& record) {
  LX_MemoryArchive archive;
  EXPECT_TRUE(record.Write(archive));
  return archive.TakeBuffer();
}

// Puts content into a user-data chunk, so that a reader gets a definite end of the record even
// when the content is damaged, cut short or empty.
Bytes InChunk(const Bytes& content) {
  LX_MemoryArchive archive;
  archive.BeginWriteChunk(LX_USERDATA_DATA_CHUNK, int64_t{0});
  archive.WriteByte(content.size(), content.data());
  archive.EndWriteChunk();
  return archive.TakeBuffer();
}

// Reads content into record the way an archive would, from inside a chunk. Answers false if the
// chunk cannot be opened or closed or if Read fails.
bool ReadRecord(LX_UserData& record, const Bytes& content) {
  const Bytes chunk = InChunk(content);
  LX_MemoryArchive archive(chunk.data(), chunk.size());
  unsigned int type = 0;
  int64_t value = 0;
  if (!archive.BeginReadChunk(&type, &value)) return false;
  const bool ok = record.Read(archive);
  // EndReadChunk stands first so that the chunk is closed even when Read failed; with the operands
  // swapped, the short circuit would skip it.
  return archive.EndReadChunk() && ok;
}

// Compares two records that must not share any decals or waves. An ASSERT that fails here leaves
// just this function, and the calling test goes on.
void ExpectSameLists(const CVantorDecalUserData& a, const CVantorDecalUserData& b) {
  ASSERT_EQ(a.DecalCount(), b.DecalCount());
  ASSERT_EQ(a.WaveCount(), b.WaveCount());
  // The counts were asserted equal first, because the loop tests x alone and follows y without a
  // null check.
  for (const CVantorOxDecal *x = a.FirstDecal(), *y = b.FirstDecal(); x != nullptr;
       x = x->NextDecal(), y = y->NextDecal()) {
    // Equal pointers would mean that the copy shares its decals with the source instead of owning
    // its own.
    EXPECT_NE(x, y);
    EXPECT_TRUE(EqualVantorOxDecals(x, y));
  }
  for (const COx3Wave *x = a.FirstWave(), *y = b.FirstWave(); x != nullptr; x = x->Next(), y = y->Next()) {
    double px[3], py[3];
    x->Location(px);
    y->Location(py);
    // The three doubles are compared bit for bit, as storing or copying a location must not round
    // it.
    EXPECT_EQ(std::memcmp(px, py, sizeof px), 0);
    EXPECT_EQ(x->Wavelength(), y->Wavelength());
    EXPECT_EQ(x->Phase(), y->Phase());
  }
}

// Little-endian fields, as the archive writes them.
Bytes Ints(std::initializer_list<int> values) {
  // The buffer gets its full size first, as memcpy writes into existing elements. Ints({1, 6})
  // gives the eight bytes 1 0 0 0 6 0 0 0: a version 1.6 header with no decal count after it.
  Bytes out(values.size() * 4);
  size_t at = 0;
  for (int v : values) std::memcpy(&out[at], &v, 4), at += 4;
  return out;
}

// The decal count of a written record changed.
Bytes WithCount(Bytes record, int count) {
  // The count follows the two version fields, at bytes 8 to 11, so the record must hold at least
  // 12 bytes. The decals stay as they are, which makes the count disagree with them.
  std::memcpy(&record[8], &count, 4);
  return record;
}

// The minor-version field of a written record changed (the layout kept).
Bytes WithVersion(Bytes record, int major, int minor) {
  // Both version fields are replaced and nothing else, so a test that wants the shorter layout of
  // an older version has to cut the bytes itself.
  std::memcpy(&record[0], &major, 4);
  std::memcpy(&record[4], &minor, 4);
  return record;
}

class DecalUserDataTest : public VantorTest {};

// Takes a record through two round trips: directly through Write and Read, then as user data of a
// mesh with a transform still waiting to be applied.
TEST_F(DecalUserDataTest, ThreeDecalsAndTwoWavesComeBackEqual) {
  CVantorDecalUserData record;
  Fill(record);
  LX_wString text;
  EXPECT_TRUE(record.GetDescription(text));
  EXPECT_STREQ(static_cast<const wchar_t*>(text), L"Vantor decal list");
  EXPECT_TRUE(record.Archive());

  // The flag is a global that reading an older record sets and that keeps its value, so it is
  // cleared before the read under test.
  OlderDecalRecordRead = false;
  CVantorDecalUserData back;
  ASSERT_TRUE(ReadRecord(back, Content(record)));
  ExpectSameLists(record, back);
  EXPECT_FALSE(OlderDecalRecordRead);
  // Writing the copy again must give the same bytes, which also covers stored fields that
  // ExpectSameLists does not look at.
  EXPECT_EQ(Content(back), Content(record));
  EXPECT_EQ(back.FirstDecal()->ProjectionDirection(), 0);

  // Through a model's user-data list, with a pending transform applied
  // once on reading.
  LX_Mesh mesh;
  auto* attached = new CVantorDecalUserData(record);
  // The transform is set on the attached copy, so the decals of record stay where they are.
  // Reading must move the lists up by 10 and reset the transform to identity; otherwise it could
  // be applied again later.
  attached->m_userdata_xform.Translation(0, 0, 10);
  ASSERT_TRUE(mesh.AttachUserData(attached));
  LX_MemoryArchive out;
  ASSERT_TRUE(out.WriteObjectUserData(mesh));
  const Bytes list = out.TakeBuffer();
  LX_Mesh opened;
  LX_MemoryArchive in(list.data(), list.size());
  ASSERT_TRUE(in.ReadObjectUserData(opened));
  auto* read = dynamic_cast<CVantorDecalUserData*>(opened.GetUserData(CVantorDecalUserData::ClassUuid()));
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(read->m_userdata_xform.IsIdentity());
  double origin[3];
  read->FirstDecal()->Origin(origin);
  // MakeDecal puts the origin at z = 2, so one application gives 12; a second one would give 22,
  // and none would leave 2. The wave starts at z = 0 and ends at 10.
  EXPECT_EQ(origin[2], 12.0);
  double wave[3];
  read->FirstWave()->Location(wave);
  EXPECT_EQ(wave[2], 10.0);
}

// Runs a table of changed records through Read. A record is either taken, with missing fields at
// their defaults and the direction clamped to 0..2, or kept as raw bytes with no decals.
TEST_F(DecalUserDataTest, EachVersionReadsWhatItHas) {
  CVantorDecalUserData one;
  one.AppendDecal(MakeDecal(1, L"a.png", 0));
  const Bytes full = Content(one);
  // A 1.1 record: the fields before TileX only, no waves.
  // (TileX, TileY, nSh, kSh, ColorSh, the direction and the wave count off)
  Bytes v11(full.begin(), full.begin() + static_cast<long>(full.size() - 4 * 4 - 4 - 4 - 4));
  // The cut removed 28 bytes from the end: four 4-byte fields, the colour, the direction and the
  // wave count. Without the new version number the same bytes would count as a damaged 1.6 record.
  v11 = WithVersion(v11, 1, 1);
  // A record with one decal whose stored direction (the last decal field)
  // is the given value.
  const auto withDirection = [&](int direction) {
    Bytes b = full;
    // The record has no waves, so its last four bytes are the wave count 0 and the four before
    // them are the direction of its one decal.
    std::memcpy(&b[b.size() - 8], &direction, 4);
    return b;
  };
  // Damages the second of two decals, so that the first has already been read well when the bad
  // value turns up. The record must still end up with no decals at all.
  const auto withProjection = [&](int projection) {
    // A second decal after the first, with its projection field changed.
    CVantorDecalUserData two;
    two.AppendDecal(MakeDecal(1, L"a.png", 0));
    two.AppendDecal(MakeDecal(2, L"b.png", 0));
    Bytes b = Content(two);
    // The first decal of both records is the same, so the one-decal record gives its size: the
    // total less the 12-byte header and the 4-byte wave count.
    const Bytes single = Content(one);
    // The second decal starts where the first one's fields end.
    const size_t decalSize = single.size() - 12 - 4;
    const size_t second = 12 + decalSize;
    // string: uint32 count + UTF-16 text; "b.png" = 5 chars + terminator.
    const size_t projectionAt = second + 4 + 6 * 2 + 4 + 4 + 4 + 4 + 4;
    // The field lies 36 bytes into the second decal: 4 for the string count, 12 for five
    // characters and the terminator, and 20 for the five 4-byte fields before the projection.
    std::memcpy(&b[projectionAt], &projection, 4);
    return b;
  };
  struct Case {
    const char* what;
    Bytes content;
    bool read;
    int decals;
    bool kept;
    bool older;
    std::function<void(const CVantorDecalUserData&)> check;
  };
  const Case cases[] = {
      {"1.1 without waves or shading", v11, true, 1, false, true,
       [](const CVantorDecalUserData& r) {
         EXPECT_EQ(r.WaveCount(), 0);
         // The decal was written with TileX 2 and direction 0. Both fields are cut from the 1.1
         // bytes, so 1 and 2 here are the defaults of a new decal and not stored values.
         EXPECT_EQ(r.FirstDecal()->TileX(), 1.0f);
         EXPECT_EQ(r.FirstDecal()->ProjectionDirection(), 2);
       }},
      {"1.7 is kept", WithVersion(full, 1, 7), true, 0, true, false, nullptr},
      {"2.0 is kept", WithVersion(full, 2, 0), true, 0, true, false, nullptr},
      {"direction 5 reads as 2", withDirection(5), true, 1, false, false,
       [](const CVantorDecalUserData& r) { EXPECT_EQ(r.FirstDecal()->ProjectionDirection(), 2); }},
      {"direction -1 reads as 0", withDirection(-1), true, 1, false, false,
       [](const CVantorDecalUserData& r) { EXPECT_EQ(r.FirstDecal()->ProjectionDirection(), 0); }},
      // A record that cannot be read whole is kept whole: none of its
      // decals are taken, its bytes are written back, and Read answers
      // true so that the model holds it as a decal record that says so.
      {"projection 0 is kept", withProjection(0), true, 0, true, false, nullptr},
      {"projection 6 is kept", withProjection(6), true, 0, true, false, nullptr},
      {"a missing count is kept", Ints({1, 6}), true, 0, true, false, nullptr},
      {"a negative count is kept", Ints({1, 6, -1}), true, 0, true, false, nullptr},
      {"a count beyond the decals is kept", Ints({1, 6, 0x7fffffff}), true, 0, true, false, nullptr},
      {"a count one more than the bytes hold is kept", WithCount(full, 2), true, 0, true, false, nullptr},
      {"a wave count beyond the waves is kept", Ints({1, 6, 0, 0x7fffffff}), true, 0, true, false, nullptr},
      {"a negative wave count is kept", Ints({1, 6, 0, -3}), true, 0, true, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each case, since the 1.1 case sets it and the cases after it expect false.
    OlderDecalRecordRead = false;
    CVantorDecalUserData record;
    EXPECT_EQ(ReadRecord(record, c.content), c.read);
    EXPECT_EQ(record.DecalCount(), c.decals);
    EXPECT_EQ(record.IsKept(), c.kept);
    EXPECT_EQ(OlderDecalRecordRead, c.older);
    // A kept record is written back with the version it came with, so saving a 2.0 record here
    // does not turn it into the version this code writes.
    if (c.kept) EXPECT_EQ(Content(record), c.content);
    if (c.check) c.check(record);
  }

  // A record that already holds decals keeps them when a damaged record
  // is read into it.
  CVantorDecalUserData holding;
  holding.AppendDecal(MakeDecal(2, L"kept.png", 0));
  EXPECT_TRUE(ReadRecord(holding, withProjection(0)));
  // Read answers true for the damaged bytes, so the return value does not tell whether decals were
  // taken; the decal already in the record must survive.
  EXPECT_EQ(holding.DecalCount(), 1);

  // Cut short anywhere, a record is kept as the bytes it has.
  CVantorDecalUserData whole;
  Fill(whole);
  const Bytes all = Content(whole);
  // Tries each length from 0 to one byte short of the whole, so cuts fall into the header, the
  // names, the decal fields, the wave count and the waves. The full length is left out because
  // that record reads normally.
  for (size_t n = 0; n < all.size(); ++n) {
    CVantorDecalUserData cut;
    const Bytes part(all.begin(), all.begin() + static_cast<long>(n));
    EXPECT_TRUE(ReadRecord(cut, part)) << n;
    EXPECT_TRUE(cut.IsKept()) << n;
    EXPECT_EQ(cut.DecalCount(), 0) << n;
    EXPECT_EQ(Content(cut), part) << n;
  }
}

// Covers assignment, CopyFrom, the copy constructor and the copy function that the class id hands
// to the archive code.
TEST_F(DecalUserDataTest, CopiesAreDeepAndTheCallbackRefusesOtherClasses) {
  CVantorDecalUserData full;
  Fill(full);
  // Self-assignment must not clear the lists before copying from them; the three decals have to
  // remain.
  full = full;
  EXPECT_EQ(full.DecalCount(), 3);
  CVantorDecalUserData target;
  // The target starts with a decal of its own to show that CopyFrom replaces the list: three
  // decals afterwards, not four.
  target.AppendDecal(MakeDecal(4, L"old.png", 9));
  target.CopyFrom(full);
  ExpectSameLists(full, target);
  const CVantorDecalUserData copied(full);
  ExpectSameLists(full, copied);

  const LX_ClassId* id = CVantorDecalUserData::StaticClassId();
  ASSERT_NE(id, nullptr);
  LX_UserData other;
  // The copy function gets untyped user data, so it must check both sides; a wrong class as source
  // or as target is refused.
  EXPECT_FALSE(id->Copy(&full, &other));
  EXPECT_FALSE(id->Copy(&other, &target));
  CVantorDecalUserData empty;
  EXPECT_TRUE(id->Copy(&empty, &target));
  // Copying an empty record empties the target, which held three decals until now.
  EXPECT_EQ(target.DecalCount(), 0);
}

// Applies one transform per case to a decal at (1, 1, 2) and a wave at (1, 2, 0) and compares
// sizes, direction, flags and positions. Under scale 2, width 4, height 3 and radius 1.5 become 8,
// 6 and 3.
TEST_F(DecalUserDataTest, TransformsMoveScaleAndMirror) {
  struct Case {
    const char* what;
    int projection;
    LX_Xform xform;
    double width, height, radius;
    int direction, flags;
    LX_3dVector across;
  };
  LX_Xform scale;
  scale.Scale(2, 2, 2);
  LX_Xform turn;
  turn.Rotation(kPi / 2, LX_3dVector(0, 0, 1), LX_3dPoint(0, 0, 0));
  LX_Xform mirror;
  // A mirror reverses handedness. A planar decal answers by swapping its direction from 0 to 1. A
  // cylindrical one keeps direction 2, gains flag 4, and has its across vector turned: the quarter
  // from +x to +y mirrors to the quarter between -x and +y, and starting at +y it runs
  // counterclockwise again.
  mirror.Scale(-1, 1, 1);   // the plane x = 0
  const Case cases[] = {
      {"scale 2", 1, scale, 8, 6, 3, 0, 2, LX_3dVector(8, 0, 0)},
      {"a rotation", 1, turn, 4, 3, 1.5, 0, 2, LX_3dVector(0, 4, 0)},
      {"a planar mirror", 1, mirror, 4, 3, 1.5, 1, 2, LX_3dVector(-4, 0, 0)},
      // The across vector (-4, 0, 0) turned by -pi/2 about +z.
      {"a cylindrical mirror", 2, mirror, 4, 3, 1.5, 2, 2 | 4, LX_3dVector(0, 4, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CVantorDecalUserData record;
    record.AppendDecal(MakeDecal(c.projection, L"a.png", 1));
    record.AppendWave(MakeWave(L"w", 1));
    ASSERT_TRUE(record.Transform(c.xform));
    const CVantorOxDecal* d = record.FirstDecal();
    EXPECT_NEAR(d->Width(), c.width, 1e-12);
    EXPECT_NEAR(d->Height(), c.height, 1e-12);
    EXPECT_NEAR(d->Radius(), c.radius, 1e-12);
    EXPECT_EQ(d->ProjectionDirection(), c.direction);
    EXPECT_EQ(d->Flags(), c.flags);
    double v[3];
    d->AcrossVector(v);
    EXPECT_NEAR(v[0], c.across.x, 1e-6);   // the sweep is a float
    EXPECT_NEAR(v[1], c.across.y, 1e-6);
    EXPECT_NEAR(v[2], c.across.z, 1e-6);
    double o[3];
    d->Origin(o);
    // The expected position comes from transforming the starting point itself, so the decal origin
    // must move like an ordinary point: under the mirror, (1, 1, 2) goes to (-1, 1, 2).
    const LX_3dPoint moved = c.xform * LX_3dPoint(1, 1, 2);
    EXPECT_NEAR(o[0], moved.x, 1e-12);
    EXPECT_NEAR(o[1], moved.y, 1e-12);
    record.FirstWave()->Location(v);
    const LX_3dPoint wave = c.xform * LX_3dPoint(1, 2, 0);
    EXPECT_NEAR(v[0], wave.x, 1e-12);
    EXPECT_NEAR(v[1], wave.y, 1e-12);
  }
  // Both stays Both.
  CVantorDecalUserData both;
  both.AppendDecal(MakeDecal(1, L"a.png", 0));
  // MakeDecal gives a planar decal direction 0, so 2 has to be set before mirroring.
  both.FirstDecal()->SetProjectionDirection(2);
  both.Transform(mirror);
  EXPECT_EQ(both.FirstDecal()->ProjectionDirection(), 2);
}

TEST_F(DecalUserDataTest, TheEngineDecalClassesKeepTheirKind) {
  EXPECT_EQ(CreateVantorOxDecal(0), nullptr);
  EXPECT_EQ(CreateVantorOxDecal(6), nullptr);
  std::unique_ptr<CVantorOxDecal> uva(CreateVantorOxDecal(4));
  ASSERT_NE(uva, nullptr);
  EXPECT_EQ(uva->Projection(), 4);
  std::unique_ptr<CVantorOxDecal> planar(CreateVantorOxDecal(1));
  // The kind is fixed when the decal is created. SetProjection with another kind answers 0 and
  // changes nothing.
  EXPECT_EQ(planar->SetProjection(3), 0);
  EXPECT_EQ(planar->Projection(), 1);
  EXPECT_EQ(planar->ProjectionDirection(), 2);
  EXPECT_EQ(CloneVantorOxDecal(nullptr, nullptr), nullptr);

  std::unique_ptr<CVantorOxDecal> a(MakeDecal(1, L"C:\\maps\\A.PNG", 0)), b(MakeDecal(1, L"c:\\maps\\a.png", 0));
  // Paths that differ only in upper and lower case do not make two decals different.
  EXPECT_TRUE(EqualVantorOxDecals(a.get(), b.get()));
  b->SetFileName(L"");
  EXPECT_TRUE(EqualVantorOxDecals(a.get(), b.get()));
  b->SetStrength(0.5f);
  EXPECT_FALSE(EqualVantorOxDecals(a.get(), b.get()));

  // A clone of a planar decal whose plane was built keeps that plane.
  auto* built = static_cast<CVantorPlanarOxDecal*>(a.get());
  // The plane is built from the origin at x = 0 and stays as built when the origin then moves to
  // (5, 5, 5). That makes a copied plane (x = 0) distinguishable from one the clone builds anew (x
  // = 5).
  built->EnsurePlane();
  const double moved[3] = {5, 5, 5};
  built->SetOrigin(moved);
  // Declared before the clone, so it is destroyed after it and the clone's owner pointer stays
  // valid for the clone's whole life.
  COx3PointLight owner(nullptr, 0);
  std::unique_ptr<CVantorOxDecal> clone(CloneVantorOxDecal(built, &owner));
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->Owner(), &owner);
  // The clone is a single decal, not linked into any list, so the unique_ptr can own it.
  EXPECT_EQ(clone->Next(), nullptr);
  auto* planarClone = dynamic_cast<CVantorPlanarOxDecal*>(clone.get());
  ASSERT_NE(planarClone, nullptr);
  EXPECT_FALSE(planarClone->PlaneNeeded());
  EXPECT_EQ(planarClone->Plane().Origin().x, 0.0);
}

// Maps points onto a 2 x 1 decal with its corner at the origin, so u = x / 2 and v = y; the point
// (1, 0.5) gives (0.5, 0.5). The edge itself still maps, while x = 2.0001 gives u = 1.00005 and
// does not.
TEST_F(DecalUserDataTest, PlanarMapping) {
  struct Case {
    const char* what;
    int direction, flags;
    LX_3dPoint point;
    double faceZ, rayZ;   // the face normal's and the ray's z
    bool maps;
    double u, v;
  };
  // Direction 0 takes points above the plane, 1 points below, 2 both. The flags choose by the dot
  // product of face normal and ray: with 0 it must be negative (1 * -1 maps), with 4 positive (1 *
  // 1 maps), and a product of 0 fails either way.
  const Case cases[] = {
      {"the middle", 2, 2, {1, 0.5, 0}, 1, -1, true, 0.5, 0.5},
      {"the far corner", 2, 2, {2, 1, 0}, 1, -1, true, 1, 1},
      {"just past the width", 2, 2, {2.0001, 0, 0}, 1, -1, false, 0, 0},
      {"5e-9 above counts as on the plane", 0, 2, {1, 0.5, 5e-9}, 1, -1, true, 0.5, 0.5},
      {"Forward below", 0, 2, {1, 0.5, -0.1}, 1, -1, false, 0, 0},
      {"Forward above", 0, 2, {1, 0.5, 0.1}, 1, -1, true, 0.5, 0.5},
      {"Backward below", 1, 2, {1, 0.5, -0.1}, 1, -1, true, 0.5, 0.5},
      {"Backward above", 1, 2, {1, 0.5, 0.1}, 1, -1, false, 0, 0},
      {"Both below", 2, 2, {1, 0.5, -0.1}, 1, -1, true, 0.5, 0.5},
      {"facing the ray", 2, 0, {1, 0.5, 0}, 1, -1, true, 0.5, 0.5},
      {"facing away", 2, 0, {1, 0.5, 0}, 1, 1, false, 0.5, 0.5},
      {"inside, facing away", 2, 4, {1, 0.5, 0}, 1, 1, true, 0.5, 0.5},
      {"inside, facing the ray", 2, 4, {1, 0.5, 0}, 1, -1, false, 0.5, 0.5},
      {"a zero dot product", 2, 0, {1, 0.5, 0}, 1, 0, false, 0.5, 0.5},
      {"a zero dot product, inside", 2, 4, {1, 0.5, 0}, 1, 0, false, 0.5, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CVantorPlanarOxDecal d;
    const double origin[3] = {0, 0, 0}, across[3] = {2, 0, 0}, up[3] = {0, 1, 0};
    d.SetOrigin(origin);
    d.SetAcrossVector(across);
    d.SetUpVector(up);
    d.SetWidth(2);
    d.SetHeight(1);
    d.SetFlags(c.flags);
    d.SetProjectionDirection(c.direction);
    COx3HitRecord hit{};
    // Both normals get the same value, so the result does not depend on which of them Map uses.
    hit.faceNormal[2] = hit.normal[2] = c.faceZ;
    // For the zero dot product the ray runs along x, at right angles to the normal, instead of
    // being a zero vector.
    hit.direction[0] = c.rayZ == 0 ? 1 : 0;
    hit.direction[2] = c.rayZ;
    const double p[3] = {c.point.x, c.point.y, c.point.z};
    double uv[2] = {-1, -1}, axes[3][3] = {};
    int reserved = 0;
    EXPECT_EQ(d.Map(p, nullptr, &hit, uv, axes, reserved), c.maps ? 1 : 0);
    // The third axis is the unit normal, across x up = (2, 0, 0) x (0, 1, 0) scaled to (0, 0, 1).
    // It must be filled in even when the point does not map.
    EXPECT_EQ(axes[2][2], 1.0);
    // The u and v of rows that do not map are placeholders and are not compared.
    if (c.maps) {
      EXPECT_NEAR(uv[0], c.u, 1e-12);
      EXPECT_NEAR(uv[1], c.v, 1e-12);
    }
  }
}

}  // namespace

namespace {

// The host's mirror copies an object with its decal record through the
// record's copy function and mirrors the copy's decals; without Copy the
// object itself is mirrored.
TEST_F(DecalUserDataTest, MirroringAnObjectMirrorsItsDecals) {
  CQuarnDoc* doc = Host().NewDocument();
  ASSERT_TRUE(Host().RunScript(L"_Plane Name=P 0,0,0 2,1,0"));
  CQuarnObject* plane = doc->FindObjectByName(L"P");
  ASSERT_NE(plane, nullptr);
  auto* record = new CVantorDecalUserData();
  record->AppendDecal(MakeDecal(1, L"a.png", 0.5));
  record->AppendWave(MakeWave(L"w", 0.5));
  ASSERT_TRUE(plane->AttachAttributeUserData(record));

  // The mirror plane x = 3 (the line from (3,0) to (3,1)).
  ASSERT_TRUE(Host().RunScript(L"_Mirror Copy=Yes P 3,0,0 3,1,0")) << History();
  // The plane and its mirrored copy; the copy is the later object, at index 1.
  ASSERT_EQ(doc->ObjectCount(), 2);
  const CQuarnObject* copy = doc->ObjectAt(1);
  ASSERT_NE(copy, plane);
  const CVantorDecalUserData* mirrored = CVantorDecalUserData::FindOnObject(copy);
  ASSERT_NE(mirrored, nullptr);
  // The copy needs a record of its own, otherwise mirroring its decals would move those of the
  // original too.
  ASSERT_NE(mirrored, record);
  double origin[3], wave[3];
  mirrored->FirstDecal()->Origin(origin);
  // Mirroring at x = 3 takes 0.5 to 2 * 3 - 0.5 = 5.5, for the decal and the wave alike. The
  // direction flips from 0 to 1.
  EXPECT_DOUBLE_EQ(origin[0], 5.5);
  EXPECT_EQ(mirrored->FirstDecal()->ProjectionDirection(), 1);
  mirrored->FirstWave()->Location(wave);
  EXPECT_DOUBLE_EQ(wave[0], 5.5);
  // The original keeps its decal.
  record->FirstDecal()->Origin(origin);
  EXPECT_DOUBLE_EQ(origin[0], 0.5);
  EXPECT_EQ(record->FirstDecal()->ProjectionDirection(), 0);

  // Mirrors the original at x = 0 without a copy, so its decal goes from 0.5 to -0.5; the copy's
  // decal at 5.5 would have given -5.5.
  ASSERT_TRUE(Host().RunScript(L"_Mirror Copy=No P 0,0,0 0,1,0")) << History();
  // No object is added, yet the result sits in the last slot of the object array, so it is looked
  // up with ObjectArrayCount and not with ObjectCount.
  EXPECT_EQ(doc->ObjectCount(), 2);
  const CVantorDecalUserData* moved =
      CVantorDecalUserData::FindOnObject(doc->ObjectAt(doc->ObjectArrayCount() - 1));   // in the original's place
  ASSERT_NE(moved, nullptr);
  moved->FirstDecal()->Origin(origin);
  EXPECT_DOUBLE_EQ(origin[0], -0.5);
  // Both points of the mirror line are the same, so they define no plane and the command must
  // fail.
  EXPECT_FALSE(Host().RunScript(L"_Mirror P 1,1,0 1,1,0"));
}

}  // namespace

namespace {

// Reads a file in binary mode, so no byte is translated. A file that cannot be opened gives an
// empty vector, which the searches below then report as not found.
std::vector<unsigned char> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A model whose decal record cannot be read opens; the record's bytes stay
// with the object and are saved again unchanged.
TEST_F(DecalUserDataTest, ADamagedRecordInAModelKeepsItsBytes) {
  // Saves a good model, overwrites the projection number in the file, opens and saves it again,
  // and looks for the bad number in the second file.
  CQuarnDoc* doc = Host().NewDocument();
  ASSERT_TRUE(Host().RunScript(L"_Plane Name=P 0,0,0 2,1,0"));
  auto* record = new CVantorDecalUserData();
  record->AppendDecal(MakeDecal(1, L"zq.png", 0));
  ASSERT_TRUE(doc->FindObjectByName(L"P")->AttachAttributeUserData(record));
  const std::string model = Home() + "/decal.qmd", resaved = Home() + "/resaved.qmd";
  ASSERT_TRUE(Host().SaveDocument(win32::ToWindowsPath(model).c_str()));

  // The projection follows the file name ("zq.png" and its 0), the mask
  // type, flags, colour, range and blur.
  std::vector<unsigned char> bytes = ReadAll(model);
  const char16_t name[] = u"zq.png";
  // Looks for the 12 bytes of the six UTF-16 characters. The first match is taken, so the name
  // must not occur in the file before the decal record.
  const auto at = std::search(bytes.begin(), bytes.end(), reinterpret_cast<const unsigned char*>(name),
                              reinterpret_cast<const unsigned char*>(name) + 12);
  ASSERT_NE(at, bytes.end());
  // 14 bytes skip the name with its terminator and 20 more the five 4-byte fields, so the
  // projection starts 34 bytes after the name.
  const size_t projection = size_t(at - bytes.begin()) + 14 + 5 * 4;
  int stored = 0;
  std::memcpy(&stored, &bytes[projection], 4);
  // Makes sure the offset really hits the projection before anything is overwritten; if the decal
  // layout changes, the test stops here instead of damaging some other field.
  ASSERT_EQ(stored, 1);
  const int damaged = 9;
  std::memcpy(&bytes[projection], &damaged, 4);
  // The stream is a temporary that is closed at the end of this statement, so the damaged bytes
  // are on disk before the model is opened.
  std::ofstream(model, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));

  ASSERT_TRUE(Host().OpenDocument(win32::ToWindowsPath(model).c_str()));
  const CQuarnObject* plane = Host().ActiveDoc()->FindObjectByName(L"P");
  ASSERT_NE(plane, nullptr);
  // The object carries a decal record that knows it could not be read.
  const CVantorDecalUserData* kept = CVantorDecalUserData::FindOnObject(plane);
  ASSERT_NE(kept, nullptr);
  EXPECT_TRUE(kept->IsKept());
  EXPECT_EQ(kept->DecalCount(), 0);
  // The record must still ask to be saved although it shows no decals; otherwise the next save
  // would drop its bytes.
  EXPECT_TRUE(kept->Archive());
  ASSERT_TRUE(Host().SaveDocument(win32::ToWindowsPath(resaved).c_str()));
  const std::vector<unsigned char> again = ReadAll(resaved);
  const auto found = std::search(again.begin(), again.end(), reinterpret_cast<const unsigned char*>(name),
                                 reinterpret_cast<const unsigned char*>(name) + 12);
  ASSERT_NE(found, again.end());
  int still = 0;
  std::memcpy(&still, &again[size_t(found - again.begin()) + 14 + 5 * 4], 4);
  EXPECT_EQ(still, damaged);
}

// Records whose counts do not fit their bytes, or that end inside a decal,
// carried in a model: the model opens, the object carries a decal record
// that holds them as they are and shows no decals, and saving writes the
// record back byte for byte.
TEST_F(DecalUserDataTest, HostileRecordsInAModelAreKeptWhole) {
  CVantorDecalUserData one;
  one.AppendDecal(MakeDecal(1, L"a.png", 0));
  const Bytes full = Content(one);
  // The long names give the cut below room: the second decal's string alone takes 4 + 121 * 2 =
  // 246 bytes, so removing the last 150 bytes ends the record inside that decal.
  const std::wstring longName(120, L'x');
  CVantorDecalUserData two;
  two.AppendDecal(MakeDecal(1, longName.c_str(), 0));
  two.AppendDecal(MakeDecal(2, longName.c_str(), 1));
  const Bytes pair = Content(two);
  Bytes manyWaves = full;
  const int hostile = 0x40000000;
  // The last four bytes are the wave count, so the record now claims 0x40000000 waves with no
  // bytes after it.
  std::memcpy(&manyWaves[manyWaves.size() - 4], &hostile, 4);
  struct Case {
    const char* what;
    Bytes content;
  };
  const Case cases[] = {
      {"count 0x7fffffff", WithCount(full, 0x7fffffff)},
      {"a negative count", WithCount(full, -5)},
      {"a count larger than the bytes left", WithCount(full, 2)},
      {"cut short in the middle of a decal", Bytes(pair.begin(), pair.end() - 150)},
      {"a hostile wave count", manyWaves},
  };
  const std::string model = Home() + "/hostile.qmd", resaved = Home() + "/resaved.qmd";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CQuarnDoc* doc = Host().NewDocument();
    ASSERT_TRUE(Host().RunScript(L"_Plane Name=P 0,0,0 2,1,0"));
    // The bad bytes travel in an unknown-data object that carries the decal record's class id. It
    // is saved as a decal record without passing through that class's own Write, and opening the
    // model hands the bytes to its Read.
    auto* carried = new LX_UnknownUserData();
    carried->m_unknownclass_uuid = carried->m_userdata_uuid = CVantorDecalUserData::ClassUuid();
    carried->m_bytes = c.content;
    ASSERT_TRUE(doc->FindObjectByName(L"P")->AttachAttributeUserData(carried));
    ASSERT_TRUE(Host().SaveDocument(win32::ToWindowsPath(model).c_str()));

    ASSERT_TRUE(Host().OpenDocument(win32::ToWindowsPath(model).c_str())) << History();
    const CQuarnObject* plane = Host().ActiveDoc()->FindObjectByName(L"P");
    ASSERT_NE(plane, nullptr);
    const CVantorDecalUserData* kept = CVantorDecalUserData::FindOnObject(plane);
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(kept->IsKept());
    EXPECT_EQ(kept->DecalCount(), 0);
    ASSERT_TRUE(Host().SaveDocument(win32::ToWindowsPath(resaved).c_str()));
    const Bytes again = ReadAll(resaved);
    // The content must appear in the saved file as one unbroken run, so a changed count, a lost
    // tail or a rewritten version would make the search fail.
    EXPECT_NE(std::search(again.begin(), again.end(), c.content.begin(), c.content.end()), again.end());
  }
}

}  // namespace
