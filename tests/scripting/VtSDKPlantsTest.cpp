// The SDK's plant operations on a model with a box "Marker" and a plant
// library in the product's support folder ("Plants.plib": the tree "Oak", 2 to 12 m
// across, 8 m high, and the ground cover "Clover"): a plant attached to
// the box is read and changed through the SDK as a client plug-in would,
// every change marks the model modified and has both render plug-ins take
// the plant anew, and what the SDK refuses changes nothing.
#include <QuarnSdk.h>
#include <ombrix/Ox3SceneRange.h>
#include <ox3objects.h>
#include <win32/paths.h>
#include <win32/scripted_user.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "../objects/RecordFixture.h"
#include "TestMeshes.h"
#include "VantorTest.h"
#include "libraries/VantorModalLibBrowserDlg.h"
#include "objects/VantorPlantUserData.h"
#include "render/VantorOxDoc.h"
#include "render/VantorSceneObjectTranslation.h"
#include "scripting/VtSDK.h"
#include "scripting/VtSDKPlants.h"

namespace {

using headless::DialogScript;
using headless::ScriptedUser;

// Passing NaN shows that a setter checks for it explicitly: every ordered comparison with NaN is
// false, so a plain range clamp could let it through.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The engine's serialised plant: equal bytes, equal plant.
std::string Bytes(const COx3Plant& plant) {
  COx3WriteBuffer buffer;
  // Write() is not const, hence the const_cast. A failed write is reported here but does not end
  // the test, because the helper returns a value and so cannot use a fatal assertion.
  EXPECT_GT(const_cast<COx3Plant&>(plant).Write(&buffer), 0);
  // The length is passed explicitly because the serialised bytes may hold zeros, and a string
  // built from the pointer alone would end at the first one.
  return std::string(reinterpret_cast<const char*>(buffer.Buffer()), std::size_t(buffer.BufferSize()));
}

LX_SimpleArray<LX_3dPoint> Points(std::initializer_list<LX_3dPoint> points) {
  LX_SimpleArray<LX_3dPoint> array;
  for (const LX_3dPoint& p : points) array.Append(p);
  return array;
}

class VtSDKPlantsTest : public VantorTest {
 protected:
  // The base class comes first because Host() is used right after it. A fatal failure in here
  // makes gtest skip the test body, so tests may rely on the document, the library and m_Marker
  // without checking them again.
  void SetUp() override {
    VantorTest::SetUp();
    ASSERT_NE(Host().NewDocument(), nullptr);
    // In the support folder, where the library browser finds it.
    m_Library = win32::ToWindowsPath(ProductFolder() + "/Support/Plants.plib");
    COx3PlantLibrary library;
    library.SetName(m_Library.c_str());
    ASSERT_EQ(library.Create(1), 1);
    COx3PlantDef oak(nullptr);
    oak.SetKind(COx3PlantDef::tree);
    // Many expected values below follow from this range. A new oak is 2 + 0.15 * (12 - 2) = 3.5
    // across, and requested diameters are limited to 2 and 12. Changing the numbers here means
    // changing them in the tests too.
    oak.SetDiameters(2.0, 12.0);
    oak.SetHeight(8.0);
    ASSERT_EQ(oak.Save(L"Oak", m_Library.c_str(), nullptr), 1);
    COx3PlantDef clover(nullptr);
    clover.SetKind(COx3PlantDef::groundCover);
    clover.SetDiameters(0.2, 0.4);
    clover.SetHeight(0.1);
    ASSERT_EQ(clover.Save(L"Clover", m_Library.c_str(), nullptr), 1);
    m_Marker = Box(L"Marker");
    ASSERT_NE(m_Marker, nullptr);
    // Building the model is not part of what is tested. With the flag cleared, a later
    // IsModified() speaks only of what the test itself did.
    Doc().SetModifiedFlag(false);
  }

  static CVtSDK& Sdk() { return App().SDK(); }
  // Dereferences the active document unchecked, so it may only be used once SetUp has made one.
  static CQuarnDoc& Doc() { return *Host().ActiveDoc(); }
  // A unit box added to the model; with reference, as a reference object.
  static CQuarnObject* Box(const wchar_t* name, bool reference = false) {
    CQuarnObjectAttributes attributes;
    attributes.m_name = name;
    CQuarnObject* added = Doc().AddMeshObject(BoxMesh(LX_3dPoint(0, 0, 0), LX_3dPoint(1, 1, 1)), &attributes);
    if (!reference || added == nullptr) return added;
    // The duplicate has to be taken before the original is deleted, and the deletion comes before
    // the duplicate is added, so the model ends up with one box. Until AddObject succeeds the
    // unique_ptr owns the duplicate and frees it on failure; after that the document has it and
    // release() gives it up.
    std::unique_ptr<CQuarnObject> copy(added->DuplicateObject());
    Doc().DeleteObject(CQuarnObjRef(added));
    if (!Doc().AddObject(copy.get(), true)) return nullptr;
    return copy.release();
  }

  // Zero tile sizes and null axes mean that none are given. Tests that need tiles or axes call
  // AddPlantToObject themselves.
  bool Attach(const CQuarnObject* object, const wchar_t* name, LX_3dPoint at = LX_3dPoint(1, 2, 0)) {
    return Sdk().AddPlantToObject(object, m_Library.c_str(), name, at, 0.0, 0.0, nullptr, nullptr);
  }
  // The object must already have a plant record, since the result is dereferenced unchecked. The
  // reference is writable even for a const object, which lets tests set engine values directly,
  // past the SDK and its checks.
  static COx3Plant& PlantOf(const CQuarnObject* object) { return GetPlantUserData(object)->Plant; }

  // Both render plug-ins take their geometry and plants anew at the next
  // render.
  static void SetSceneClean() {
    // Call this just before the operation under test, otherwise a dirty flag left by earlier setup
    // would pass for its effect.
    for (int i = 0; i < App().PlugInCount(); ++i) App().PlugInAt(i)->EventWatcher().SetGeometryDirty(false);
  }
  static bool SceneChangedEverywhere() {
    // Starting from the count keeps the answer honest: with no plug-ins loaded the loop would run
    // zero times and a plain true would be returned.
    bool all = App().PlugInCount() == 2;
    for (int i = 0; i < App().PlugInCount(); ++i) all = all && App().PlugInAt(i)->EventWatcher().IsGeometryDirty();
    return all;
  }

  std::wstring m_Library;
  CQuarnObject* m_Marker = nullptr;
};

TEST_F(VtSDKPlantsTest, AttachingAPlantMakesTheObjectTheUsersOwnPlant) {
  SetSceneClean();
  ASSERT_TRUE(Attach(m_Marker, L"Oak", LX_3dPoint(1, 2, 3)));
  const CVantorPlantUserData* record = GetPlantUserData(m_Marker);
  ASSERT_NE(record, nullptr);
  // The box is the caller's, not a display the plant page may replace.
  EXPECT_TRUE(record->UserSuppliedDisplay);
  double at[3] = {};
  record->Plant.Location(at);
  EXPECT_EQ(LX_3dPoint(at[0], at[1], at[2]), LX_3dPoint(1, 2, 3));
  EXPECT_NEAR(record->Plant.Diameter(), 3.5, 1e-12);  // 15 % of the way from 2 to 12
  EXPECT_TRUE(Doc().IsModified());
  EXPECT_TRUE(SceneChangedEverywhere());

  LX_wString name, library;
  // Starts as the opposite of the expected answer, so the check for false below proves that the
  // call wrote to it.
  bool groundcover = true;
  EXPECT_TRUE(Sdk().GetPlantName(m_Marker, name));
  EXPECT_TRUE(Sdk().GetPlantLibrary(m_Marker, library));
  EXPECT_TRUE(Sdk().IsObjectPlantGroundcover(m_Marker, groundcover));
  EXPECT_STREQ(name.Array(), L"Oak");
  // An installed library goes by the reference every installation finds
  // it by.
  EXPECT_STREQ(library.Array(), L"Plants");
  EXPECT_FALSE(groundcover);

  // Attaching again replaces the plant in the same record: a ground cover
  // with its tiles and unit axes.
  const LX_3dVector x(0, 2, 0), y(-3, 0, 0);
  // The axes go in with lengths 2 and 3 and are read back as (0, 1, 0) and (-1, 0, 0): only their
  // direction is kept. The tile sizes travel separately as 2.5 and 1.5.
  ASSERT_TRUE(Sdk().AddPlantToObject(m_Marker, m_Library.c_str(), L"Clover", LX_3dPoint(5, 5, 0), 2.5, 1.5, &x, &y));
  // The same address means the record was changed in place, so the pointer fetched before the
  // second call is still good for the checks that follow.
  EXPECT_EQ(GetPlantUserData(m_Marker), record);
  EXPECT_TRUE(Sdk().IsObjectPlantGroundcover(m_Marker, groundcover));
  EXPECT_TRUE(groundcover);
  EXPECT_EQ(record->Plant.GroundcoverTileSizeX(), 2.5);
  EXPECT_EQ(record->Plant.GroundcoverTileSizeY(), 1.5);
  double ax[3] = {}, ay[3] = {};
  record->Plant.Axes(ax, ay);
  EXPECT_EQ(LX_3dVector(ax), LX_3dVector(0, 1, 0));
  EXPECT_EQ(LX_3dVector(ay), LX_3dVector(-1, 0, 0));
}

// Each setter on the oak of the marker: what it answers and what the plant
// then holds. A refused value leaves the plant and the model as they were.
TEST_F(VtSDKPlantsTest, SettersStoreWhatTheEngineTakesAndRefuseTheRest) {
  // A refused case has no check function, because its plant is compared byte for byte with the one
  // before the call. The loop must therefore call check only when result is true.
  struct Case {
    const char* what;
    std::function<bool(const CQuarnObject*)> set;
    bool result;
    std::function<void(const COx3Plant&)> check;
  };
  CVtSDK& sdk = Sdk();
  // Each case starts from flags 0x33, season 3, level 2 and diameter 3.5, set in the loop.
  // Clearing bit 0x10 of 0x33 gives 0x23, while SetPlantFlags replaces the whole value with 0x40.
  // Diameters are clamped, so 0.5 becomes 2 and 40 becomes 12, but a season, level or density out
  // of range is refused. SDK levels 0 to 2 are the engine's 1 to 3. 0.25 has an exact float, so it
  // can be compared for equality.
  const Case cases[] = {
      {"own season cleared, other flags kept", [&](auto* o) { return sdk.SetPlantFlag16(o, false); }, true,
       [](const COx3Plant& p) { EXPECT_EQ(p.Flags(), 0x23); }},
      {"own season set", [&](auto* o) { return sdk.SetPlantFlag16(o, true); }, true,
       [](const COx3Plant& p) { EXPECT_EQ(p.Flags(), 0x33); }},
      {"flags", [&](auto* o) { return sdk.SetPlantFlags(o, 0x40); }, true,
       [](const COx3Plant& p) { EXPECT_EQ(p.Flags(), 0x40); }},
      {"diameter within the definition", [&](auto* o) { return sdk.SetPlantDiameter(o, 5.0); }, true,
       [](const COx3Plant& p) { EXPECT_EQ(p.Diameter(), 5.0); }},
      {"diameter below the minimum", [&](auto* o) { return sdk.SetPlantDiameter(o, 0.5); }, true,
       [](const COx3Plant& p) { EXPECT_EQ(p.Diameter(), 2.0); }},
      {"diameter below zero", [&](auto* o) { return sdk.SetPlantDiameter(o, -4.0); }, true,
       [](const COx3Plant& p) { EXPECT_EQ(p.Diameter(), 2.0); }},
      {"diameter above the maximum", [&](auto* o) { return sdk.SetPlantDiameter(o, 40.0); }, true,
       [](const COx3Plant& p) { EXPECT_EQ(p.Diameter(), 12.0); }},
      {"diameter not a number", [&](auto* o) { return sdk.SetPlantDiameter(o, kNaN); }, false, nullptr},
      {"level 0 is the engine's low", [&](auto* o) { return sdk.SetPlantLOD(o, 0); }, true,
       [](const COx3Plant& p) { EXPECT_EQ(p.LevelOfDetail(), 1); }},
      {"level 2 is the engine's high", [&](auto* o) { return sdk.SetPlantLOD(o, 2); }, true,
       [](const COx3Plant& p) { EXPECT_EQ(p.LevelOfDetail(), 3); }},
      {"level 3", [&](auto* o) { return sdk.SetPlantLOD(o, 3); }, false, nullptr},
      {"level -1", [&](auto* o) { return sdk.SetPlantLOD(o, -1); }, false, nullptr},
      {"season 5 keeps the flags", [&](auto* o) { return sdk.SetPlantSeason(o, 5); }, true,
       [](const COx3Plant& p) {
         EXPECT_EQ(p.Season(), 5);
         // This is the value the loop gave the plant before the call, with bit 0x10 already set.
         EXPECT_EQ(p.Flags(), 0x33);
       }},
      {"season 0", [&](auto* o) { return sdk.SetPlantSeason(o, 0); }, true,
       [](const COx3Plant& p) { EXPECT_EQ(p.Season(), 0); }},
      {"season 7", [&](auto* o) { return sdk.SetPlantSeason(o, 7); }, false, nullptr},
      {"season -1", [&](auto* o) { return sdk.SetPlantSeason(o, -1); }, false, nullptr},
      {"foliage density", [&](auto* o) { return sdk.SetPlantFoliageDensity(o, 0.25); }, true,
       [](const COx3Plant& p) { EXPECT_EQ(p.FoliageDensity(), 0.25f); }},
      {"foliage density above 1", [&](auto* o) { return sdk.SetPlantFoliageDensity(o, 1.5); }, false, nullptr},
      {"foliage density no float holds", [&](auto* o) { return sdk.SetPlantFoliageDensity(o, 1e300); }, false,
       nullptr},
      {"foliage density not a number", [&](auto* o) { return sdk.SetPlantFoliageDensity(o, kNaN); }, false,
       nullptr},
  };
  ASSERT_TRUE(Attach(m_Marker, L"Oak"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    COx3Plant& plant = PlantOf(m_Marker);
    // Resetting these for each case makes the order of the table irrelevant. Season 3, level 2 and
    // diameter 3.5 differ from every value the cases expect for them, so a setter that did nothing
    // would be caught. The foliage density is not reset, which does no harm because the bytes for
    // comparison are taken anew each time.
    plant.SetFlags(0x33);
    plant.SetSeason(3);
    plant.SetLevelOfDetail(2);
    plant.SetDiameter(3.5);
    const std::string before = Bytes(plant);
    // Cleared only after the direct changes above, right before the call, so that what is seen
    // afterwards comes from the SDK.
    Doc().SetModifiedFlag(false);
    SetSceneClean();
    EXPECT_EQ(c.set(m_Marker), c.result);
    if (c.result) {
      c.check(plant);
      EXPECT_TRUE(Doc().IsModified());
      EXPECT_TRUE(SceneChangedEverywhere());
    } else {
      // Comparing the whole serialised plant also catches a refused call that altered some other
      // value than the one it was given.
      EXPECT_EQ(Bytes(plant), before);
      EXPECT_FALSE(Doc().IsModified());
    }
  }
}

TEST_F(VtSDKPlantsTest, GettersAnswerInTheSdksTermsAndKeepTheOutValueOnFailure) {
  ASSERT_TRUE(Attach(m_Marker, L"Oak"));
  COx3Plant& plant = PlantOf(m_Marker);
  // The values are set on the engine plant itself, so the getters are tested without the setters.
  // Bit 0x10 is set in 0x11, which makes GetPlantFlag16 answer true, and the engine's level 3 must
  // come back as the SDK's 2.
  plant.SetFlags(0x11);
  plant.SetSeason(6);
  plant.SetLevelOfDetail(3);
  int flags = 0, lod = 0, season = 0;
  bool own = false;
  double density = 0, diameter = 0;
  EXPECT_TRUE(Sdk().GetPlantFlags(m_Marker, flags));
  EXPECT_TRUE(Sdk().GetPlantFlag16(m_Marker, own));
  EXPECT_TRUE(Sdk().GetPlantLOD(m_Marker, lod));
  EXPECT_TRUE(Sdk().GetPlantSeason(m_Marker, season));
  EXPECT_TRUE(Sdk().GetPlantFoliageDensity(m_Marker, density));
  EXPECT_TRUE(Sdk().GetPlantDiameter(m_Marker, diameter));
  EXPECT_EQ(flags, 0x11);
  EXPECT_TRUE(own);
  EXPECT_EQ(lod, 2);
  EXPECT_EQ(season, 6);
  // Nothing has set a density here, so this is what a newly attached plant has.
  EXPECT_EQ(density, 1.0);
  EXPECT_NEAR(diameter, 3.5, 1e-12);

  // A plant that keeps no season of its own has the engine's -1: no SDK
  // season.
  plant.SetSeason(-1);
  // 4 is a valid season but neither the -1 just set nor the 6 read before, so finding it
  // afterwards shows that the failed call left the variable alone.
  season = 4;
  EXPECT_FALSE(Sdk().GetPlantSeason(m_Marker, season));
  EXPECT_EQ(season, 4);
  // The level is -1 whenever there is none to give.
  lod = 7;
  EXPECT_FALSE(Sdk().GetPlantLOD(Box(L"Bare"), lod));
  EXPECT_EQ(lod, -1);
}

TEST_F(VtSDKPlantsTest, ObjectsThatCannotCarryAPlantAreRefused) {
  ASSERT_TRUE(Attach(m_Marker, L"Oak"));
  CQuarnObject* deleted = Box(L"Gone");
  // The plant has to be attached before the deletion, since a deleted object is refused, as the
  // table below checks. The pointer is still used after the deletion to compare the plant's bytes.
  ASSERT_TRUE(Attach(deleted, L"Oak"));
  ASSERT_TRUE(Doc().DeleteObject(CQuarnObjRef(deleted)));
  // A copy outside any document still carries a copy of the plant.
  std::unique_ptr<CQuarnObject> loose(m_Marker->DuplicateObject());
  ASSERT_NE(GetPlantUserData(loose.get()), nullptr);
  // A record of a later version, kept as it was read, holds no plant: what
  // the SDK changed in it would not be saved.
  LX_Mesh read;
  ASSERT_TRUE(records::OpenList(
      records::ModelList(CVantorPlantUserData::ClassUuid(), records::Data().Int(2).Int(0).Int(7).Take()), read));
  LX_UserData* later = read.GetUserData(CVantorPlantUserData::ClassUuid());
  // The record is moved rather than copied: it is taken off the mesh it was read with before it
  // goes to the attributes of the box.
  ASSERT_TRUE(later != nullptr && read.DetachUserData(later));
  CQuarnObject* kept = Box(L"Later");
  ASSERT_TRUE(kept->AttachAttributeUserData(later));
  // GetPlantUserData does return this record, so a non-null result alone does not mean there is a
  // plant to work on; HoldsPlant() has to be asked as well.
  ASSERT_FALSE(GetPlantUserData(kept)->HoldsPlant());
  struct Case {
    const char* what;
    const CQuarnObject* object;
    bool takesAPlant;
  };
  // Reading and changing fail for all five objects, but the last two are ordinary objects of the
  // document and accept a new plant. In the last case that attachment succeeds despite the record
  // already there.
  const Case cases[] = {
      {"null", nullptr, false},
      {"deleted", deleted, false},
      {"outside any document", loose.get(), false},
      {"without a plant", Box(L"Bare"), true},
      {"with a later version's plant record", kept, true},
  };
  CVtSDK& sdk = Sdk();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string deletedBefore = Bytes(PlantOf(deleted)), looseBefore = Bytes(PlantOf(loose.get()));
    Doc().SetModifiedFlag(false);
    // The getters share these variables, so one check after the group shows that none of them
    // wrote on failure.
    int i = 42;
    double d = 42;
    bool b = true;
    LX_wString s = L"kept";
    EXPECT_FALSE(sdk.GetPlantFlags(c.object, i));
    EXPECT_FALSE(sdk.GetPlantFoliageDensity(c.object, d));
    EXPECT_FALSE(sdk.GetPlantFlag16(c.object, b));
    EXPECT_FALSE(sdk.IsObjectPlantGroundcover(c.object, b));
    EXPECT_FALSE(sdk.GetPlantName(c.object, s));
    EXPECT_FALSE(sdk.GetPlantLibrary(c.object, s));
    EXPECT_FALSE(sdk.GetPlantDiameter(c.object, d));
    EXPECT_FALSE(sdk.GetPlantSeason(c.object, i));
    EXPECT_EQ(i, 42);
    EXPECT_EQ(d, 42);
    EXPECT_TRUE(b);
    EXPECT_STREQ(s.Array(), L"kept");
    // Comes after the check for 42 because this getter does write on failure: it sets the level to
    // -1.
    EXPECT_FALSE(sdk.GetPlantLOD(c.object, i));
    EXPECT_EQ(i, -1);

    EXPECT_FALSE(sdk.SetPlantFlags(c.object, 0x10));
    EXPECT_FALSE(sdk.SetPlantLOD(c.object, 0));
    EXPECT_FALSE(sdk.SetPlantFoliageDensity(c.object, 0.5));
    EXPECT_FALSE(sdk.SetPlantFlag16(c.object, true));
    EXPECT_FALSE(sdk.SetPlant(c.object, L"Clover", m_Library.c_str()));
    EXPECT_FALSE(sdk.SetPlantDiameter(c.object, 5));
    EXPECT_FALSE(sdk.SetPlantSeason(c.object, 5));
    EXPECT_EQ(Bytes(PlantOf(deleted)), deletedBefore);
    EXPECT_EQ(Bytes(PlantOf(loose.get())), looseBefore);
    EXPECT_FALSE(Doc().IsModified());
    // Has to be the last step for each object. Where it succeeds the object gets a plant and the
    // model changes, which would upset the refusals and the modified check above.
    EXPECT_EQ(Attach(c.object, L"Clover"), c.takesAPlant);
  }
}

TEST_F(VtSDKPlantsTest, SetPlantReplacesTheDefinitionWhereThePlantStands) {
  const LX_3dVector x(1, 1, 0), y(-1, 1, 0);
  ASSERT_TRUE(Sdk().AddPlantToObject(m_Marker, m_Library.c_str(), L"Clover", LX_3dPoint(4, 5, 6), 3.0, 2.0, &x, &y));
  const std::string clover = Bytes(PlantOf(m_Marker));
  struct Case {
    const char* what;
    const wchar_t* name;
    const wchar_t* library;
  };
  // The first four cases lack a name or library; the last two are well formed but lead to no
  // definition. Both kinds must leave the ground cover's bytes as they were.
  const Case refused[] = {
      {"no name", nullptr, m_Library.c_str()},
      {"empty name", L"", m_Library.c_str()},
      {"no library", L"Oak", nullptr},
      {"empty library", L"Oak", L""},
      {"a plant the library does not have", L"Elm", m_Library.c_str()},
      {"a library that does not exist", L"Oak", L"Nowhere.plib"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    Doc().SetModifiedFlag(false);
    EXPECT_FALSE(Sdk().SetPlant(m_Marker, c.name, c.library));
    EXPECT_EQ(Bytes(PlantOf(m_Marker)), clover);
    EXPECT_FALSE(Doc().IsModified());
  }

  SetSceneClean();
  ASSERT_TRUE(Sdk().SetPlant(m_Marker, L"Oak", m_Library.c_str()));
  // This reference is used again after the next SetPlant, which works because the definition is
  // replaced inside the same record.
  const COx3Plant& plant = PlantOf(m_Marker);
  EXPECT_FALSE(plant.IsGroundcover());
  // The diameter is the default of a new oak, 2 + 0.15 * 10, and not one carried over from the
  // clover, whose range ends at 0.4.
  EXPECT_NEAR(plant.Diameter(), 3.5, 1e-12);
  double at[3] = {};
  plant.Location(at);
  EXPECT_EQ(LX_3dPoint(at[0], at[1], at[2]), LX_3dPoint(4, 5, 6));
  EXPECT_TRUE(Doc().IsModified());
  EXPECT_TRUE(SceneChangedEverywhere());
  // Back to the ground cover: its tiles and axes were kept through the oak.
  ASSERT_TRUE(Sdk().SetPlant(m_Marker, L"Clover", m_Library.c_str()));
  EXPECT_EQ(plant.GroundcoverTileSizeX(), 3.0);
  EXPECT_EQ(plant.GroundcoverTileSizeY(), 2.0);
  double ax[3] = {}, ay[3] = {};
  plant.Axes(ax, ay);
  // The axis (1, 1, 0) has length sqrt(2), so each component becomes 1 / sqrt(2) = sqrt(0.5),
  // about 0.7071. The rounding in this is why a tolerance is used here and not for the tiles.
  EXPECT_NEAR(ax[0], std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(ay[1], std::sqrt(0.5), 1e-12);
}

TEST_F(VtSDKPlantsTest, AttachingRefusesBadInputAndKeepsAnEarlierPlant) {
  CQuarnObject* reference = Box(L"Referenced", true);
  ASSERT_NE(reference, nullptr);
  ASSERT_TRUE(reference->IsReference());
  ASSERT_TRUE(Attach(m_Marker, L"Oak"));
  // The season marks the earlier plant. Some refused calls below name the same oak, and a plant
  // wrongly loaded anew would otherwise be hard to tell from the old one.
  PlantOf(m_Marker).SetSeason(5);
  const std::string oak = Bytes(PlantOf(m_Marker));
  CQuarnObject* bare = Box(L"Bare");
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    const CQuarnObject* object;
    const wchar_t* library;
    const wchar_t* name;
    LX_3dPoint at;
    // The defaults give no tiles, so the location cases can leave these out and are refused for
    // their location alone.
    double tileX = 0, tileY = 0;
  };
  const std::wstring library = m_Library;
  // 3e38 still fits a float, whose largest value is about 3.4e38, while 1e300 does not, so the
  // limit must be the scene's range and not merely what a float can hold. The factor -1.000001
  // tests just past the limit on the negative side.
  const Case cases[] = {
      {"a reference object", reference, library.c_str(), L"Oak", LX_3dPoint(0, 0, 0)},
      {"no library", bare, nullptr, L"Oak", LX_3dPoint(0, 0, 0)},
      {"an empty name", bare, library.c_str(), L"", LX_3dPoint(0, 0, 0)},
      {"an unknown plant", bare, library.c_str(), L"Elm", LX_3dPoint(0, 0, 0)},
      {"a location not finite", bare, library.c_str(), L"Oak", LX_3dPoint(inf, 0, 0)},
      {"a location beyond the scene", bare, library.c_str(), L"Oak", LX_3dPoint(0, 1e300, 0)},
      {"a location just beyond the scene", bare, library.c_str(), L"Oak", LX_3dPoint(0, 0, -1.000001 * OX3_SCENE_RANGE)},
      {"an unknown plant on a plant", m_Marker, library.c_str(), L"Elm", LX_3dPoint(0, 0, 0)},
      {"an empty library on a plant", m_Marker, L"", L"Oak", LX_3dPoint(0, 0, 0)},
      {"a location beyond the scene on a plant", m_Marker, library.c_str(), L"Oak", LX_3dPoint(3e38, 0, 0)},
      // Tiles the render cannot cover (0 gives none: the plant keeps its
      // own); a tree takes none, but no nonsense either.
      {"a ground cover's tile NaN", bare, library.c_str(), L"Clover", LX_3dPoint(0, 0, 0), nan, 1},
      {"a ground cover's tile negative", bare, library.c_str(), L"Clover", LX_3dPoint(0, 0, 0), 1, -5},
      {"a ground cover's tile huge", m_Marker, library.c_str(), L"Clover", LX_3dPoint(0, 0, 0), 1e308, 1},
      {"a ground cover's tile tiny", bare, library.c_str(), L"Clover", LX_3dPoint(0, 0, 0), 1, 1e-30},
      {"a tree's tile NaN", bare, library.c_str(), L"Oak", LX_3dPoint(0, 0, 0), nan, 0},
      {"a tree's tile negative", m_Marker, library.c_str(), L"Oak", LX_3dPoint(0, 0, 0), 0, -5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Doc().SetModifiedFlag(false);
    EXPECT_FALSE(Sdk().AddPlantToObject(c.object, c.library, c.name, c.at, c.tileX, c.tileY, nullptr, nullptr));
    // All three objects are checked in every case, whichever one the call was given. A refused
    // object must not be left with an empty record either.
    EXPECT_EQ(GetPlantUserData(reference), nullptr);
    EXPECT_EQ(GetPlantUserData(bare), nullptr);
    EXPECT_EQ(Bytes(PlantOf(m_Marker)), oak);
    EXPECT_FALSE(Doc().IsModified());
  }

  // The scene's edge and the largest and smallest tiles are taken.
  CQuarnObject* edge = Box(L"Edge");
  // Two coordinates lie exactly on the limit, one negative and one positive, so the range includes
  // both its ends.
  const LX_3dPoint corner(-OX3_SCENE_RANGE, OX3_SCENE_RANGE, 0);
  // The smallest tile is a constant, but the largest is half the scene range times the scale of
  // the engine document. It therefore needs that document and has to run before the documents are
  // deleted below.
  ASSERT_TRUE(Sdk().AddPlantToObject(edge, library.c_str(), L"Clover", corner, kSmallestGroundCoverTile,
                                     0.5 * OX3_SCENE_RANGE * App().GetCurrentOxDoc()->Scale(), nullptr, nullptr));
  EXPECT_EQ(records::Location(PlantOf(edge)), corner);
  EXPECT_EQ(PlantOf(edge).GroundcoverTileSizeX(), kSmallestGroundCoverTile);

  // Without engine documents there is nothing to check a definition on.
  for (int i = 0; i < App().PlugInCount(); ++i) App().PlugInAt(i)->DeleteOxDoc();
  ASSERT_EQ(App().GetCurrentOxDoc(), nullptr);
  // Every argument is one that would otherwise be accepted, so the missing engine document is the
  // only cause left for the refusal.
  EXPECT_FALSE(Attach(bare, L"Oak"));
  EXPECT_EQ(GetPlantUserData(bare), nullptr);
}

TEST_F(VtSDKPlantsTest, LibraryQueriesLoadTheDefinition) {
  // Cases that find nothing leave out the remaining fields, which are then zero and false. The
  // numbers are not compared for them.
  struct Case {
    const wchar_t* library;
    const wchar_t* name;
    bool found;
    double minimum, maximum, heightToRadius;
    bool groundcover;
  };
  const std::wstring library = m_Library;
  // The height is divided by the radius of the mean diameter. For the oak that is (2 + 12) / 4 =
  // 3.5, which only happens to equal the diameter of a new oak; for the clover it is (0.2 + 0.4) /
  // 4 = 0.15.
  const Case cases[] = {
      {library.c_str(), L"Oak", true, 2.0, 12.0, 8.0 / 3.5, false},
      {library.c_str(), L"Clover", true, 0.2, 0.4, 0.1 / 0.15, true},
      {library.c_str(), L"Elm", false},
      {L"Nowhere.plib", L"Oak", false},
      {nullptr, L"Oak", false},
      {L"", L"Oak", false},
      {library.c_str(), nullptr, false},
      {library.c_str(), L"", false},
  };
  for (const Case& c : cases) {
    // A std::wstring must not be built from a null pointer, and one case has a null name.
    SCOPED_TRACE(c.name != nullptr ? std::wstring(c.name) : L"(null)");
    double minimum = -1, maximum = -1, ratio = -1;
    // Starts as the opposite of the expected answer. A query that succeeds has to flip it, and one
    // that fails has to leave it, which is why the failure branch checks for inequality.
    bool groundcover = !c.groundcover;
    EXPECT_EQ(Sdk().GetPlantMinDiameter(c.library, c.name, minimum), c.found);
    EXPECT_EQ(Sdk().GetPlantMaxDiameter(c.library, c.name, maximum), c.found);
    EXPECT_EQ(Sdk().GetPlantHeightToRadius(c.library, c.name, ratio), c.found);
    EXPECT_EQ(Sdk().IsGroundcoverPlant(c.library, c.name, groundcover), c.found);
    if (c.found) {
      EXPECT_NEAR(minimum, c.minimum, 1e-12);
      EXPECT_NEAR(maximum, c.maximum, 1e-12);
      EXPECT_NEAR(ratio, c.heightToRadius, 1e-12);
      EXPECT_EQ(groundcover, c.groundcover);
    } else {
      EXPECT_EQ(minimum, -1);
      EXPECT_EQ(maximum, -1);
      EXPECT_EQ(ratio, -1);
      EXPECT_NE(groundcover, c.groundcover);
    }
  }
  for (int i = 0; i < App().PlugInCount(); ++i) App().PlugInAt(i)->DeleteOxDoc();
  double minimum = -1;
  EXPECT_FALSE(Sdk().GetPlantMinDiameter(m_Library.c_str(), L"Oak", minimum));
}

TEST_F(VtSDKPlantsTest, WireframeOutlinesTheDefinitionAtTheOrigin) {
  LX_ClassArray<LX_3dPointArray> wireframe;
  // A leftover from before the call. If it were kept, its single point would fail the check below
  // that each polyline has at least two.
  wireframe.AppendNew().Append(LX_3dPoint(99, 99, 99));
  ASSERT_TRUE(Sdk().GetPlantWireframe(m_Library.c_str(), L"Oak", wireframe));
  ASSERT_GT(wireframe.Count(), 1);
  LX_BoundingBox box;
  for (int i = 0; i < wireframe.Count(); ++i) {
    ASSERT_GE(wireframe[i].Count(), 2);
    for (int k = 0; k < wireframe[i].Count(); ++k) box.Set(wireframe[i][k], true);
  }
  // A new plant of a 2 to 12 m oak, 8 m high, standing on the origin (the
  // model is in metres).
  EXPECT_NEAR(box.m_min.z, 0.0, 1e-6);
  // The bounds are loose on purpose of shape: the outline must stand on the ground, rise above 1 m
  // and reach to both sides of the origin, without fixing how the tree is drawn.
  EXPECT_GT(box.m_max.z, 1.0);
  EXPECT_LT(box.m_min.x, 0.0);
  EXPECT_GT(box.m_max.x, 0.0);

  // A plant the library lacks: false, and nothing from before is left.
  EXPECT_FALSE(Sdk().GetPlantWireframe(m_Library.c_str(), L"Elm", wireframe));
  // Unlike the getters with a single out value, a failed call empties the list instead of keeping
  // it.
  EXPECT_EQ(wireframe.Count(), 0);
  EXPECT_FALSE(Sdk().GetPlantWireframe(nullptr, L"Oak", wireframe));
  EXPECT_EQ(wireframe.Count(), 0);
}

TEST(VtSDKPlantWireframeCallback, TakesPolylinesOfTwoPointsOrMore) {
  const double points[9] = {0, 0, 0, 1, 0, 0, 1, 1, 0};
  LX_ClassArray<LX_3dPointArray> wireframe;
  // The first argument is one less than the number of points. 0 stands for a single point, which
  // is skipped, yet the answer is still 1, so a skipped polyline is not reported as a failure.
  EXPECT_EQ(CollectPlantWireframePolyline(0, points, &wireframe), 1);
  EXPECT_EQ(wireframe.Count(), 0);
  // 2 stands for three points, which uses all nine numbers of the array.
  EXPECT_EQ(CollectPlantWireframePolyline(2, points, &wireframe), 1);
  ASSERT_EQ(wireframe.Count(), 1);
  ASSERT_EQ(wireframe[0].Count(), 3);
  EXPECT_EQ(wireframe[0][2], LX_3dPoint(1, 1, 0));
  // Without a list to collect into, the answer is 0.
  EXPECT_EQ(CollectPlantWireframePolyline(1, points, nullptr), 0);
}

TEST_F(VtSDKPlantsTest, BrowsingTheLibraryHandsBackTheChosenPlant) {
  // The answer must be queued before the call, because the modal dialog does not return until it
  // is closed.
  ScriptedUser::QueueDialog(DialogScript::ForTemplate(IDD_MODAL_LIB_BROWSER).Click(IDOK));
  LX_wString library = m_Library.c_str(), name = L"Oak";
  ASSERT_TRUE(Sdk().BrowsePlantLibrary(nullptr, library, name));
  EXPECT_STREQ(name.Array(), L"Oak");
  // What it hands back names the library for the other operations.
  double maximum = 0;
  EXPECT_TRUE(Sdk().GetPlantMaxDiameter(library, name, maximum));
  EXPECT_EQ(maximum, 12.0);

  ScriptedUser::QueueDialog(DialogScript::ForTemplate(IDD_MODAL_LIB_BROWSER).Click(IDCANCEL));
  // Cancelling empties both strings although they held a valid choice, so a caller who needs the
  // old values has to keep a copy.
  EXPECT_FALSE(Sdk().BrowsePlantLibrary(nullptr, library, name));
  EXPECT_TRUE(library.IsEmpty());
  EXPECT_TRUE(name.IsEmpty());

  // Without an engine document no browser shows and the strings stay.
  for (int i = 0; i < App().PlugInCount(); ++i) App().PlugInAt(i)->DeleteOxDoc();
  library = L"kept";
  EXPECT_FALSE(Sdk().BrowsePlantLibrary(nullptr, library, name));
  EXPECT_STREQ(library.Array(), L"kept");
}

TEST_F(VtSDKPlantsTest, AGroundCoverFromAnOutlineTakesTheTemplatesPlant) {
  ASSERT_TRUE(Attach(m_Marker, L"Clover"));
  // Gives the template something a new plant would not have, to show further down that it is not
  // copied.
  PlantOf(m_Marker).SetSeason(5);
  CQuarnObject* tree = Box(L"Tree");
  ASSERT_TRUE(Attach(tree, L"Oak"));
  std::unique_ptr<CQuarnObject> loose(m_Marker->DuplicateObject());
  struct Case {
    const char* what;
    const CQuarnObject* object;
    LX_SimpleArray<LX_3dPoint> points;
  };
  const LX_SimpleArray<LX_3dPoint> square = Points({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}});
  // The three points on a line enclose no area, so there is nothing to cover. The bare box is
  // added while the table is built, before the loop counts the objects, and so does not disturb
  // the counts.
  const Case refused[] = {
      {"a tree", tree, square},
      {"two points", m_Marker, Points({{0, 0, 0}, {4, 0, 0}})},
      {"three points on a line", m_Marker, Points({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}})},
      {"no template", nullptr, square},
      {"a template outside the document", loose.get(), square},
      {"a template without a plant", Box(L"Bare"), square},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    const int before = Doc().ObjectCount();
    Doc().SetModifiedFlag(false);
    EXPECT_FALSE(Sdk().CreatePlantFromPoints(c.object, c.points));
    EXPECT_EQ(Doc().ObjectCount(), before);
    EXPECT_FALSE(Doc().IsModified());
  }
  // Refused calls must not leave an empty group behind either.
  EXPECT_EQ(Doc().GroupTable().GroupCount(), 0);

  const int objects = Doc().ObjectCount();
  ASSERT_TRUE(Sdk().CreatePlantFromPoints(m_Marker, square));
  ASSERT_EQ(Doc().ObjectCount(), objects + 1);
  // The new object is the last in the object array, whose size is ObjectArrayCount() and not
  // ObjectCount().
  const CQuarnObject* made = Doc().ObjectAt(Doc().ObjectArrayCount() - 1);
  ASSERT_EQ(made->ObjectType(), LX::mesh_object);
  const CVantorPlantUserData* record = GetPlantUserData(made);
  ASSERT_NE(record, nullptr);
  EXPECT_TRUE(record->UserSuppliedDisplay);
  EXPECT_TRUE(record->Plant.IsGroundcover());
  LX_wString name, library;
  EXPECT_TRUE(Sdk().GetPlantName(made, name));
  EXPECT_TRUE(Sdk().GetPlantLibrary(made, library));
  EXPECT_STREQ(name.Array(), L"Clover");
  EXPECT_STREQ(library.Array(), L"Plants");
  // Only the name and library carry over: the season is a new plant's.
  EXPECT_NE(record->Plant.Season(), 5);
  double at[3] = {};
  record->Plant.Location(at);
  // This is the first point of the outline. The template's plant stands at (1, 2, 0), so its
  // location was not taken over.
  EXPECT_EQ(LX_3dPoint(at[0], at[1], at[2]), LX_3dPoint(0, 0, 0));
  // An outline of four corners is filled with 4 - 2 = 2 triangles. The cast relies on the mesh
  // type asserted above.
  EXPECT_EQ(dynamic_cast<const LX_Mesh*>(made->Geometry())->TriangleCount(), 2);
  EXPECT_GE(Doc().GroupTable().FindGroup(L"VantorPlant00", true), 0);
  EXPECT_TRUE(Doc().IsModified());
}

TEST_F(VtSDKPlantsTest, NotImplementedAnswersZero) {
  int anything = 1;
  EXPECT_EQ(Sdk().NotImplemented(nullptr, nullptr, nullptr), 0);
  // Real pointers of three unrelated types give the same 0 as nulls, so the answer does not depend
  // on the arguments.
  EXPECT_EQ(Sdk().NotImplemented(&anything, m_Marker, this), 0);
}

}  // namespace
