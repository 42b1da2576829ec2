// The SDK object as a client plug-in uses it: the exported object, the
// render-properties record and its setters, library materials, decal and
// wave wrappers, result buffers, library files and the serialised document,
// scene and default-light buffers, with the bad input each refuses.
#include <QuarnSdk.h>
#include <VantorSDK.h>
#include <ombrix/Ox3SceneRange.h>
#include <ox3objects.h>

#include <gtest/gtest.h>

#include <win32/paths.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestMeshes.h"
#include "VantorTest.h"
#include "decals/VantorDecalUserData.h"
#include "decals/VantorOxDecal.h"
#include "lighting/VantorLight.h"
#include "lighting/VantorLightDome.h"
#include "lighting/VantorNamedEnvironment.h"
#include "lighting/VantorNamedEnvironmentTable.h"
#include "objects/VantorPlantUserData.h"
#include "render/VantorOxDoc.h"
#include "scripting/VtSDK.h"
#include "scripting/VtSdkObjectDecal.h"
#include "settings/VantorObjectUserData.h"

// Drives the SDK object the way a plug-in would, against a live host document. The fixture makes a
// document, selects it as the current one and offers helpers that put planes, lights, materials
// and a paint library in place; the tests then call the SDK and compare what comes back with what
// was planted. Refusals are checked from two sides: the call answers false or a negative count,
// and the object, the document's modified flag or the output argument is as before. Wrappers and
// result buffers come back as raw pointers in arrays, so helper types hand them back to the SDK
// when a test ends, even if it ends early.
extern "C" CVantorSDK* GetVantorSDK();

namespace {

using Buffers = LX_SimpleArray<CVantorSDKResultBuffer*>;

// Result buffer arrays as a client keeps them: released with the SDK's
// clear operation.
struct ClientBuffers {
  // Keeps a reference, so the SDK object has to outlive this helper. The fixture's own object
  // does, since the helper is a local of the test body.
  explicit ClientBuffers(CVantorSDK& sdk) : sdk(sdk) {}
  // Runs as well when an ASSERT leaves the test body halfway. The arrays hold raw pointers, so the
  // entries would otherwise leak.
  ~ClientBuffers() {
    sdk.ClearResultBuffers(lights);
    sdk.ClearResultBuffers(plants);
  }
  CVantorSDK& sdk;
  Buffers lights, plants;
};

// Shared ground for the SDK tests: one host document, the engine-side document that belongs to it,
// and the SDK object. The wrapper tests further down derive from it.
class VtSDKTest : public VantorTest {
 protected:
  // The order matters: the base set-up comes first, then the host document, then index 0 is made
  // current so that GetCurrentOxDoc can answer. The last check makes sure the current engine
  // document belongs to the host document just made; a failed ASSERT here keeps the test body from
  // running.
  void SetUp() override {
    VantorTest::SetUp();
    doc = Host().NewDocument();
    ASSERT_NE(doc, nullptr);
    App().SetCurrentIndex(0);
    ox = App().GetCurrentOxDoc();
    ASSERT_NE(ox, nullptr);
    ASSERT_EQ(ox->HostDoc(), doc);
  }

  // Adds a small plane without any render record. Tests that need a record attach one themselves
  // or let a setter do it.
  CQuarnMeshObject* AddPlane(const wchar_t* name) {
    CQuarnObjectAttributes attributes;
    attributes.m_name = name;
    return doc->AddMeshObject(PlaneMesh(0.5), &attributes);
  }

  // A light of the document; hidden lights are on their own invisible
  // layer's twin: the object's own visible switch.
  const CQuarnLight& AddLight(LX::light_style style, double watts, bool visible = true, bool enabled = true) {
    LX_Light light;
    light.SetStyle(style);
    light.SetLocation(LX_3dPoint(0, 0, 5));
    light.SetDirection(LX_3dVector(0, 0, -1));
    light.SetPowerWatts(watts);
    // Enabled is a property of the light, visible one of the object's attributes. They are set
    // apart because the scene buffers treat them differently: a setting can bring hidden lights
    // back, but not switched off ones.
    light.Enable(enabled);
    CQuarnObjectAttributes attributes;
    attributes.SetVisible(visible);
    return doc->LightTable()[doc->LightTable().AddLight(light, &attributes, true)];
  }

  // The current named environment, made when the table has none.
  CVantorNamedEnvironment& Environment() {
    CVantorNamedEnvironmentTable* table = App().NamedEnvironmentTable();
    // A default is added to an empty table only, so a later call does not pile up entries. The
    // result of GetCurrent is dereferenced without a check and so relies on the table having a
    // current entry by then.
    if (table->Count() == 0) table->AddDefault(ox);
    return *table->GetCurrent();
  }

  // A material library "Paints" in the support folder (a search folder)
  // with a red and a blue paint.
  void MakePaints() {
    const std::wstring file = win32::ToWindowsPath(ProductFolder() + "/Support/Paints.mlib");
    COx3MaterialLibrary library;
    library.SetName(file.c_str());
    // The success codes differ: Create and Save answer 1, while CreateFolder answers 0. The folder
    // has to exist before the two materials are saved under it.
    ASSERT_EQ(library.Create(0), 1);
    ASSERT_EQ(library.CreateFolder(L"Paint\\"), 0);
    COx3Material red, blue;
    red.SetColor(0.9f, 0.1f, 0.1f);
    blue.SetColor(0.1f, 0.1f, 0.9f);
    ASSERT_EQ(red.Save(L"Paint\\Red", file.c_str(), nullptr), 1);
    ASSERT_EQ(blue.Save(L"Paint\\Blue", file.c_str(), nullptr), 1);
  }

  // A plane whose own material is the one given.
  CQuarnObject* AddMaterialPlane(const LX_Material& material) {
    CQuarnObjectAttributes attributes;
    // Without this source the material index would not count as the object's own, and the SDK's
    // material calls would refuse the plane, as the test with a layer material shows.
    attributes.SetMaterialSource(LX::material_from_object);
    attributes.m_material_index = doc->MaterialTable().AddMaterial(material, true);
    return doc->AddMeshObject(PlaneMesh(0.5), &attributes);
  }

  static LX_Material Material(const LX_UUID& plugin, const wchar_t* library, const wchar_t* name) {
    LX_Material material;
    material.SetMaterialPlugInUuid(plugin);
    material.SetLibrary(library);
    material.SetMaterialName(name);
    // A green that neither paint resembles. If a library material is loaded over it the red or
    // blue channel jumps from 10 to above 200; if nothing is loaded the green stays exactly as it
    // is here.
    material.SetDiffuse(LX_Color(10, 200, 10));
    return material;
  }

  // Bound when the fixture is constructed, which is before SetUp runs, so App() has to be usable
  // by then.
  CVtSDK& sdk = App().SDK();
  CQuarnDoc* doc = nullptr;
  CVantorOxDoc* ox = nullptr;
};

// ---------------------------------------------------------------- the object

TEST_F(VtSDKTest, TheExportedObjectIsTheOneTheSdkLibraryHands) {
  // The cast to the base class makes both sides the same pointer type, so the comparison is
  // between the addresses a client would see. The library's own accessor must hand out that same
  // address, not a second object.
  EXPECT_EQ(GetVantorSDK(), static_cast<CVantorSDK*>(&App().SDK()));
  EXPECT_EQ(GetVantorSDK(), GetVantorSDK());
  EXPECT_EQ(GetInitializedVantorSDK(), GetVantorSDK());
}

// Calls from one operation to another go through the object's own table:
// a client's derived object sees them.
TEST_F(VtSDKTest, OperationsCallEachOtherThroughTheObjectsTable) {
  // Each override counts the call and then passes it to the base class, so the behaviour stays the
  // same. An operation that called its helper without virtual dispatch would leave the counter at
  // 0.
  struct Counting : CVtSDK {
    bool CopyWriteBuffer(COx3WriteBuffer& buffer, int length, CVantorSDKResultBuffer* result) override {
      ++copies;
      return CVtSDK::CopyWriteBuffer(buffer, length, result);
    }
    bool SetResultBuffer(const void* bytes, int length, CVantorSDKResultBuffer* result) override {
      ++sets;
      return CVtSDK::SetResultBuffer(bytes, length, result);
    }
    void FreeResultBuffer(CVantorSDKResultBuffer* buffer) override {
      ++frees;
      CVtSDK::FreeResultBuffer(buffer);
    }
    void ClearObjectDecals(LX_SimpleArray<CVantorSdkObjectDecal*>& decals) override {
      ++clears;
      CVtSDK::ClearObjectDecals(decals);
    }
    int copies = 0, sets = 0, frees = 0, clears = 0;
  } counting;
  CVantorSDKResultBuffer buffer;
  // One document request passes through copy, set and free once each. The free is counted although
  // the buffer held nothing before, so it happens whatever the buffer's state.
  ASSERT_TRUE(counting.GetDocumentBuffer(&buffer));
  EXPECT_EQ(counting.copies, 1);
  EXPECT_EQ(counting.sets, 1);
  EXPECT_EQ(counting.frees, 1);
  LX_SimpleArray<CVantorSdkObjectDecal*> decals;
  // The array is empty and the plane has no decals, yet the clear operation must still be called
  // once: the array is emptied before the object's decals are looked at.
  counting.GetObjectDecals(AddPlane(L"Plain"), decals);
  EXPECT_EQ(counting.clears, 1);
  // Releases the document bytes. It comes after the counts were compared, because this call would
  // raise the number of frees to 2.
  counting.FreeResultBuffer(&buffer);
}

// ---------------------------------------------------------------- render properties

TEST_F(VtSDKTest, ThePropertiesRecordTakesTheFieldsAndKeepsTheCallersBytes) {
  CQuarnObject* plane = AddPlane(L"Plane");
  // Most fields get a value of their own, so that two fields swapped in the copy would show up in
  // the comparisons below.
  auto* record = new CVantorObjectUserData;
  record->m_nTransparencyStyle = 2;
  record->m_nCastShadows = 0;
  record->m_nUseBreakAngle = 1;
  record->m_dBreakAngle = 0.5;
  record->m_SelfLuminanceColor = LX_Color(1, 2, 3);
  record->m_fSelfLuminance = 0.25f;
  record->m_nMappingKind = 3;
  record->m_MappingOrigin = LX_3dPoint(1, 2, 3);
  record->m_dFrameAngle = 0.75;
  record->m_MappingScale = LX_3dVector(4, 5, 6);
  record->m_MappingXAxis = LX_3dVector(7, 8, 9);
  record->m_MappingYAxis = LX_3dVector(10, 11, 12);
  record->m_MappingZAxis = LX_3dVector(13, 14, 15);
  record->m_dReceiverMax = 16;
  record->m_dReceiverMin = 17;
  record->m_dShooterMax = 18;
  record->m_dSubdivisionThreshold = 19;
  record->m_nExcludeFromRadiosity = 20;
  record->m_nUseMaterialUnits = 0;
  record->m_dTilesAround = 21;
  record->m_dTilesHeight = 22;
  record->m_dTilesVertical = 23;
  record->m_nAllowInternalReflections = 24;
  record->m_nNonEmitter = 25;
  record->m_nNonReceiver = 26;
  record->m_nNoRadiosityShadows = 27;
  // The test does not delete the record after this: once attached it belongs to the object.
  ASSERT_TRUE(plane->AttachAttributeUserData(record));

  unsigned char bytes[sizeof(CVantorSDKObjectProperties)];
  // The whole record is filled with a known pattern before the call. Any byte that still holds
  // 0xA5 afterwards was not written, which is how the gaps between the fields are checked.
  std::memset(bytes, 0xA5, sizeof bytes);
  CVantorSDKObjectProperties properties;
  std::memcpy(&properties, bytes, sizeof bytes);
  ASSERT_TRUE(sdk.GetObjectProperties(plane, properties));
  std::memcpy(bytes, &properties, sizeof bytes);

  // Values are read by byte offset instead of by member name, so the test pins the binary layout a
  // compiled client depends on. Copying with memcpy avoids reading through a pointer of the wrong
  // type or alignment.
  auto i32 = [&](int offset) {
    int v;
    std::memcpy(&v, bytes + offset, 4);
    return v;
  };
  auto f64 = [&](int offset) {
    double v;
    std::memcpy(&v, bytes + offset, 8);
    return v;
  };
  float luminance;
  std::memcpy(&luminance, bytes + 36, 4);
  unsigned int color;
  std::memcpy(&color, bytes + 32, 4);
  // Bytes the call has to leave alone. Two of the runs are alignment gaps: the int at 16 ends at
  // 20 and the next double starts at 24, which leaves 20 to 23; the int at 40 ends at 44 and the
  // doubles start at 48, which leaves 44 to 47.
  for (int offset : {0, 1, 2, 3, 4, 5, 6, 7, 20, 21, 22, 23, 44, 45, 46, 47}) EXPECT_EQ(bytes[offset], 0xA5) << offset;
  EXPECT_EQ(i32(8), 2);
  EXPECT_EQ(i32(12), 0);
  EXPECT_EQ(i32(16), 1);
  EXPECT_EQ(f64(24), 0.5);
  EXPECT_EQ(color, unsigned(LX_Color(1, 2, 3)));
  EXPECT_EQ(luminance, 0.25f);
  EXPECT_EQ(i32(40), 3);
  // Twenty doubles in a row from offset 48. The last is at 48 + 8 * 19 = 200 and ends at 208,
  // where the ints begin again. The fourth entry, 0.75 at offset 72, is the frame angle, which
  // lies between the origin and the scale.
  const double doubles[] = {1, 2, 3, 0.75, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
  for (int k = 0; k < 20; ++k) EXPECT_EQ(f64(48 + 8 * k), doubles[k]) << 48 + 8 * k;
  EXPECT_EQ(i32(208), 20);
  EXPECT_EQ(i32(212), 0);
  EXPECT_EQ(f64(216), 21);
  EXPECT_EQ(f64(224), 22);
  EXPECT_EQ(f64(232), 23);
  // Four ints in a row: offsets 240, 244, 248 and 252 hold 24, 25, 26 and 27.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(i32(240 + 4 * k), 24 + k);

  // Without a record nothing is written and nothing attached.
  CQuarnObject* bare = AddPlane(L"Bare");
  // A different pattern from the one used above, so leftovers of the first call cannot pass for
  // untouched bytes.
  std::memset(&properties, 0x5A, sizeof properties);
  EXPECT_FALSE(sdk.GetObjectProperties(bare, properties));
  for (size_t k = 0; k < sizeof properties; ++k) ASSERT_EQ(reinterpret_cast<unsigned char*>(&properties)[k], 0x5A);
  // Reading must not have the side effect of the setters, which attach a record when there is
  // none.
  EXPECT_EQ(GetVantorObjectUserData(bare), nullptr);
}

// Checks the translation between the numbers a client passes and the kinds the record stores. They
// are not the same: 1, 2 and 3 are stored one higher as 2, 3 and 4, while 4 is stored as 1; 0 and
// 5 stay as they are. The properties read back give the stored kind, not the number passed in.
TEST_F(VtSDKTest, TheTypeNumbersMapOntoTheMappingKinds) {
  const struct {
    int type, kind;
  } cases[] = {{0, 0}, {1, 2}, {2, 3}, {3, 4}, {4, 1}, {5, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    CQuarnObject* plane = AddPlane(L"Plane");
    ASSERT_TRUE(sdk.SetObjectPropertyType(plane, c.type));
    CVantorSDKObjectProperties properties{};
    ASSERT_TRUE(sdk.GetObjectProperties(plane, properties));
    EXPECT_EQ(properties.m_mapping_kind, c.kind);
  }
  // A refused type attaches nothing; on a record it changes nothing.
  for (int type : {6, -1, 1000}) {
    // Covers the first number past the end, a negative one and one far outside. Each is tried on a
    // plane without a record and again on the same plane once it has one.
    SCOPED_TRACE(type);
    CQuarnObject* plane = AddPlane(L"Refused");
    EXPECT_FALSE(sdk.SetObjectPropertyType(plane, type));
    EXPECT_EQ(GetVantorObjectUserData(plane), nullptr);
    ASSERT_TRUE(sdk.SetObjectPropertyType(plane, 3));
    EXPECT_FALSE(sdk.SetObjectPropertyType(plane, type));
    // Type 3 was stored as kind 4, and that is what has to be left after the refused call.
    EXPECT_EQ(GetVantorObjectUserData(plane)->m_nMappingKind, 4);
  }
}

// Each setter stores its value as given on a record it attaches with the
// defaults (or finds), marks the document modified and has every render
// plug-in translate the geometry again.
TEST_F(VtSDKTest, TheSettersStoreAsGivenAndTheNextRenderSeesIt) {
  // Neither of unit length nor along an axis, so a setter that normalised or straightened its
  // argument would not store this value.
  const LX_3dVector skew(2, 1, 0);
  // Pairs a setter call with a check of the stored record. Some checks look at a neighbouring
  // field too: setting the y axis must leave the x axis at its default of (1, 0, 0), and setting
  // the value must leave the mapping kind at 0.
  const struct {
    const char* name;
    std::function<bool(CVtSDK&, const CQuarnObject*)> set;
    std::function<bool(const CVantorObjectUserData&)> stored;
  } cases[] = {
      {"x axis", [&](CVtSDK& s, const CQuarnObject* o) { return s.SetObjectPropertyXAxis(o, skew); },
       [&](const CVantorObjectUserData& r) { return r.m_MappingXAxis == skew; }},
      {"y axis", [&](CVtSDK& s, const CQuarnObject* o) { return s.SetObjectPropertyYAxis(o, skew); },
       [&](const CVantorObjectUserData& r) { return r.m_MappingYAxis == skew && r.m_MappingXAxis == LX_3dVector(1, 0, 0); }},
      {"z axis", [&](CVtSDK& s, const CQuarnObject* o) { return s.SetObjectPropertyZAxis(o, LX_3dVector(0, 0, -3)); },
       [&](const CVantorObjectUserData& r) { return r.m_MappingZAxis == LX_3dVector(0, 0, -3); }},
      {"origin", [&](CVtSDK& s, const CQuarnObject* o) { return s.SetObjectPropertyOrigin(o, LX_3dPoint(1, -2, 3)); },
       [&](const CVantorObjectUserData& r) { return r.m_MappingOrigin == LX_3dPoint(1, -2, 3); }},
      {"scale", [&](CVtSDK& s, const CQuarnObject* o) { return s.SetObjectPropertyScale(o, 2.5); },
       [&](const CVantorObjectUserData& r) { return r.m_MappingScale == LX_3dVector(2.5, 2.5, 2.5); }},
      {"value", [&](CVtSDK& s, const CQuarnObject* o) { return s.SetObjectPropertyValue(o, 0.3); },
       [&](const CVantorObjectUserData& r) { return r.m_dFrameAngle == 0.3 && r.m_nMappingKind == 0; }},
      {"type", [&](CVtSDK& s, const CQuarnObject* o) { return s.SetObjectPropertyType(o, 4); },
       [&](const CVantorObjectUserData& r) { return r.m_nMappingKind == 1 && r.m_MappingScale == LX_3dVector(1, 1, 1); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CQuarnObject* plane = AddPlane(L"Plane");
    // Cleared after the plane has been added, so what is seen below was caused by the setter and
    // not by adding the object. The plug-ins' watchers are reset for the same reason.
    doc->SetModifiedFlag(false);
    for (int i = 0; i < App().PlugInCount(); ++i) App().PlugInAt(i)->EventWatcher().ClearDirtyFlags();
    ASSERT_TRUE(c.set(sdk, plane));
    const CVantorObjectUserData* record = GetVantorObjectUserData(plane);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(c.stored(*record));
    EXPECT_TRUE(doc->IsModified());
    for (int i = 0; i < App().PlugInCount(); ++i) EXPECT_TRUE(App().PlugInAt(i)->EventWatcher().IsGeometryDirty());
    // A second setter finds the record.
    ASSERT_TRUE(sdk.SetObjectPropertyValue(plane, 0.3));
    // The address is compared, not the content: a setter that replaced the record would lose the
    // fields set before.
    EXPECT_EQ(GetVantorObjectUserData(plane), record);
  }
}

// Values the mapping cannot use are refused before anything is attached:
// numbers that are not finite, coordinates beyond the range the engine
// renders in, axes without a direction, a scale of 0 or below the smallest
// the engine takes. A record the object has keeps its values.
TEST_F(VtSDKTest, ValuesTheMappingCannotUseAreRefusedAndNothingIsStored) {
  const double nan = std::nan(""), inf = HUGE_VAL;
  // Each case is refused for its own reason. 1e308 is finite as a double but too large for a
  // float, while 3e38 still fits a float and is refused by the range alone. The z axis gets cases
  // with the bad number in its z component, so a check that stops at x and y does not pass.
  const struct {
    const char* name;
    std::function<bool(CVtSDK&, const CQuarnObject*)> set;
  } cases[] = {
      {"scale NaN", [&](CVtSDK& s, const CQuarnObject* o) { return s.SetObjectPropertyScale(o, nan); }},
      {"scale infinite", [&](CVtSDK& s, const CQuarnObject* o) { return s.SetObjectPropertyScale(o, -inf); }},
      {"scale 1e308", [&](CVtSDK& s, const CQuarnObject* o) { return s.SetObjectPropertyScale(o, 1e308); }},
      {"scale 0", [&](CVtSDK& s, const CQuarnObject* o) { return s.SetObjectPropertyScale(o, 0.0); }},
      {"scale 1e-40", [&](CVtSDK& s, const CQuarnObject* o) { return s.SetObjectPropertyScale(o, 1e-40); }},
      {"scale below the smallest",
       [&](CVtSDK& s, const CQuarnObject* o) { return s.SetObjectPropertyScale(o, -0.5 * OX3_SMALLEST_SCALE); }},
      {"scale beyond the range",
       [&](CVtSDK& s, const CQuarnObject* o) { return s.SetObjectPropertyScale(o, 2 * OX3_SCENE_RANGE); }},
      {"value NaN", [&](CVtSDK& s, const CQuarnObject* o) { return s.SetObjectPropertyValue(o, nan); }},
      {"origin NaN",
       [&](CVtSDK& s, const CQuarnObject* o) { return s.SetObjectPropertyOrigin(o, LX_3dPoint(0, nan, 0)); }},
      {"origin 1e308",
       [&](CVtSDK& s, const CQuarnObject* o) { return s.SetObjectPropertyOrigin(o, LX_3dPoint(1e308, 0, 0)); }},
      {"origin -1e308",
       [&](CVtSDK& s, const CQuarnObject* o) { return s.SetObjectPropertyOrigin(o, LX_3dPoint(0, 0, -1e308)); }},
      {"origin 3e38",
       [&](CVtSDK& s, const CQuarnObject* o) { return s.SetObjectPropertyOrigin(o, LX_3dPoint(3e38, 0, 0)); }},
      {"origin just beyond the range",
       [&](CVtSDK& s, const CQuarnObject* o) {
         // Just outside the limit. The exact limit is accepted at the end of this test, so the two
         // together fix where the boundary lies.
         return s.SetObjectPropertyOrigin(o, LX_3dPoint(0, -1.000001 * OX3_SCENE_RANGE, 0));
       }},
      {"x axis zero", [&](CVtSDK& s, const CQuarnObject* o) { return s.SetObjectPropertyXAxis(o, LX_3dVector()); }},
      {"y axis zero", [&](CVtSDK& s, const CQuarnObject* o) { return s.SetObjectPropertyYAxis(o, LX_3dVector()); }},
      {"z axis zero", [&](CVtSDK& s, const CQuarnObject* o) { return s.SetObjectPropertyZAxis(o, LX_3dVector()); }},
      {"x axis infinite",
       [&](CVtSDK& s, const CQuarnObject* o) { return s.SetObjectPropertyXAxis(o, LX_3dVector(inf, 0, 0)); }},
      {"z axis 1e300",
       [&](CVtSDK& s, const CQuarnObject* o) { return s.SetObjectPropertyZAxis(o, LX_3dVector(0, 1e300, 1)); }},
      {"z axis with z NaN",
       [&](CVtSDK& s, const CQuarnObject* o) { return s.SetObjectPropertyZAxis(o, LX_3dVector(0, 0, nan)); }},
      {"z axis with z infinite",
       [&](CVtSDK& s, const CQuarnObject* o) { return s.SetObjectPropertyZAxis(o, LX_3dVector(0, 0, -inf)); }},
      {"z axis with z 1e300",
       [&](CVtSDK& s, const CQuarnObject* o) { return s.SetObjectPropertyZAxis(o, LX_3dVector(0, 0, 1e300)); }},
      {"y axis beyond the range",
       [&](CVtSDK& s, const CQuarnObject* o) { return s.SetObjectPropertyYAxis(o, LX_3dVector(0, 3e38, 0)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CQuarnObject* bare = AddPlane(L"Bare");
    // Reset after the plane is added, because the check below wants the flag to stay down through
    // a refused call.
    doc->SetModifiedFlag(false);
    EXPECT_FALSE(c.set(sdk, bare));
    EXPECT_EQ(GetVantorObjectUserData(bare), nullptr);
    EXPECT_FALSE(doc->IsModified());

    CQuarnObject* kept = AddPlane(L"Kept");
    ASSERT_TRUE(sdk.SetObjectPropertyType(kept, 4));
    // A copy, not a reference: it has to hold the values from before the refused call. Setting
    // type 4 first makes sure there is a record to compare.
    const CVantorObjectUserData before = *GetVantorObjectUserData(kept);
    EXPECT_FALSE(c.set(sdk, kept));
    const CVantorObjectUserData& after = *GetVantorObjectUserData(kept);
    EXPECT_EQ(after.m_MappingOrigin, before.m_MappingOrigin);
    EXPECT_EQ(after.m_MappingScale, before.m_MappingScale);
    EXPECT_EQ(after.m_MappingXAxis, before.m_MappingXAxis);
    EXPECT_EQ(after.m_MappingYAxis, before.m_MappingYAxis);
    EXPECT_EQ(after.m_MappingZAxis, before.m_MappingZAxis);
    EXPECT_EQ(after.m_dFrameAngle, before.m_dFrameAngle);
  }
  // The edge of the range and the smallest scale are taken.
  CQuarnObject* far = AddPlane(L"Far");
  // The limits themselves are allowed: minus the range for a coordinate, the range for an axis
  // component and the smallest scale. All three calls go to the same plane and build on one
  // record.
  EXPECT_TRUE(sdk.SetObjectPropertyOrigin(far, LX_3dPoint(-OX3_SCENE_RANGE, 0, 1)));
  EXPECT_EQ(GetVantorObjectUserData(far)->m_MappingOrigin, LX_3dPoint(-OX3_SCENE_RANGE, 0, 1));
  EXPECT_TRUE(sdk.SetObjectPropertyZAxis(far, LX_3dVector(0, 0, OX3_SCENE_RANGE)));
  EXPECT_TRUE(sdk.SetObjectPropertyScale(far, OX3_SMALLEST_SCALE));
  EXPECT_EQ(GetVantorObjectUserData(far)->m_MappingScale,
            LX_3dVector(OX3_SMALLEST_SCALE, OX3_SMALLEST_SCALE, OX3_SMALLEST_SCALE));
}

// Objects the setters and readers refuse: null, deleted, outside a
// document, or carrying a record this build keeps unread.
TEST_F(VtSDKTest, ObjectsOutOfReachAreRefusedAndNothingChanges) {
  // Deleted from the document, but the pointer is still used below to ask for the name. The
  // refusal therefore has to come from the object's state and not from a null pointer.
  CQuarnObject* deleted = AddPlane(L"Deleted");
  ASSERT_TRUE(doc->DeleteObject(CQuarnObjRef(deleted)));
  // Built on the stack and not added to a document, so there is no document whose modified flag or
  // materials a setter could touch.
  CQuarnMeshObject loose(PlaneMesh(0.5));
  CQuarnObject* kept = AddPlane(L"Kept");
  // Stands for a record under the class's id that could not be turned into the class. The typed
  // lookup answers null for it, so a setter that went by that alone would take the object for one
  // without a record.
  auto* unread = new LX_UnknownUserData;
  unread->m_userdata_uuid = CVantorObjectUserData::ClassUuid();
  unread->m_bytes = {9, 0, 0, 0, 1, 2, 3};
  ASSERT_TRUE(kept->AttachAttributeUserData(unread));
  // Everything above changes the document, so the flag is cleared as the last step before the
  // refused calls.
  doc->SetModifiedFlag(false);

  const CQuarnObject* const refused[] = {nullptr, deleted, &loose, kept};
  for (const CQuarnObject* object : refused) {
    SCOPED_TRACE(object != nullptr ? object->Name().Array() : L"null");
    EXPECT_FALSE(sdk.SetObjectPropertyType(object, 1));
    EXPECT_FALSE(sdk.SetObjectPropertyXAxis(object, LX_3dVector(1, 0, 0)));
    EXPECT_FALSE(sdk.SetObjectPropertyYAxis(object, LX_3dVector(0, 1, 0)));
    EXPECT_FALSE(sdk.SetObjectPropertyZAxis(object, LX_3dVector(0, 0, 1)));
    EXPECT_FALSE(sdk.SetObjectPropertyOrigin(object, LX_3dPoint(0, 0, 0)));
    EXPECT_FALSE(sdk.SetObjectPropertyScale(object, 2));
    EXPECT_FALSE(sdk.SetObjectPropertyValue(object, 1));
    CVantorSDKObjectProperties properties{};
    EXPECT_FALSE(sdk.GetObjectProperties(object, properties));
    // The same text goes through both readers and is compared afterwards, which shows that a
    // refusal leaves the output argument as it was.
    LX_wString text = L"before";
    EXPECT_FALSE(sdk.GetMaterialLibrary(object, text));
    EXPECT_FALSE(sdk.GetMaterialName(object, text));
    EXPECT_EQ(text, LX_wString(L"before"));
    EXPECT_FALSE(sdk.SetMaterialLibrary(object, L"Paints"));
    EXPECT_FALSE(sdk.SetMaterialName(object, L"Paint\\Red"));
    LX_SimpleArray<CVantorSdkObjectDecal*> decals;
    LX_SimpleArray<CVantorSdkObjectWave*> waves;
    EXPECT_EQ(sdk.GetObjectDecals(object, decals), 0);
    EXPECT_EQ(sdk.GetObjectWaves(object, waves), 0);
    if (object != nullptr) EXPECT_EQ(GetVantorObjectUserData(object), nullptr);
  }
  // The unread data must still be the same attached object. Attaching a fresh record over it would
  // lose what the document stored.
  EXPECT_EQ(kept->GetAttributeUserData(CVantorObjectUserData::ClassUuid()), unread);
  EXPECT_FALSE(doc->IsModified());
}

// ---------------------------------------------------------------- library materials

TEST_F(VtSDKTest, TheLibraryMaterialReadsBackAndLoadsFromItsLibrary) {
  MakePaints();
  // The library is given by its bare name, without folder or extension. The file made by
  // MakePaints is found because it lies in a search folder.
  CQuarnObject* crate = AddMaterialPlane(Material(VantorMaterialPlugInId, L"Paints", L"Paint\\Red"));
  LX_wString library, name;
  ASSERT_TRUE(sdk.GetMaterialLibrary(crate, library));
  ASSERT_TRUE(sdk.GetMaterialName(crate, name));
  EXPECT_EQ(library, LX_wString(L"Paints"));
  EXPECT_EQ(name, LX_wString(L"Paint\\Red"));

  doc->SetModifiedFlag(false);
  ASSERT_TRUE(sdk.SetMaterialName(crate, L"Paint\\Blue"));
  const LX_Material& blue = crate->ObjectMaterial();
  EXPECT_EQ(blue.MaterialName(), LX_wString(L"Paint\\Blue"));
  // The colours prove that the material was loaded and not just renamed. The library's blue is 0.9
  // and 0.1, about 230 and 26 out of 255; the plane started with a blue of 10, so above 200 is
  // reached through the library alone.
  EXPECT_GT(blue.Diffuse().Blue(), 200);
  EXPECT_LT(blue.Diffuse().Red(), 50);
  EXPECT_TRUE(doc->IsModified());

  // A name the library does not hold is stored all the same; the colours
  // stay.
  ASSERT_TRUE(sdk.SetMaterialName(crate, L"Paint\\Missing"));
  EXPECT_EQ(crate->ObjectMaterial().MaterialName(), LX_wString(L"Paint\\Missing"));
  EXPECT_GT(crate->ObjectMaterial().Diffuse().Blue(), 200);

  // A render plug-in's id becomes the material id.
  CQuarnObject* stamped = AddMaterialPlane(Material(GetRenderPlugInUuid(0), L"Old", L"Paint\\Red"));
  // Changing the library loads the material of the same name from the new one: the plane had
  // Paint\Red under "Old" and now gets the red of "Paints". The id is replaced along the way.
  ASSERT_TRUE(sdk.SetMaterialLibrary(stamped, L"Paints"));
  EXPECT_EQ(LX_UuidCompare(stamped->ObjectMaterial().MaterialPlugInUuid(), VantorMaterialPlugInId), 0);
  EXPECT_GT(stamped->ObjectMaterial().Diffuse().Red(), 200);
}

TEST_F(VtSDKTest, MaterialsNotTheRenderersOrNotTheObjectsOwnAreLeftAlone) {
  MakePaints();
  LX_UUID foreign{};
  LX_UuidFromString("0C7A3E91-6B24-4D58-9F10-A3E8B5D2C647", foreign);
  // A material without a library only gets its new name: nothing loads.
  CQuarnObject* plain = AddMaterialPlane(Material(LX_UUID{}, L"", L"Plain"));
  // Succeeds although nothing is loaded. The name matches a material that does exist in "Paints",
  // so the unchanged green below shows that no library was searched.
  ASSERT_TRUE(sdk.SetMaterialName(plain, L"Paint\\Blue"));
  EXPECT_EQ(plain->ObjectMaterial().MaterialName(), LX_wString(L"Paint\\Blue"));
  EXPECT_EQ(plain->ObjectMaterial().Diffuse(), LX_Color(10, 200, 10));

  // Two different obstacles: this material carries the id of another plug-in, the next one has the
  // right id but no name.
  CQuarnObject* other = AddMaterialPlane(Material(foreign, L"Paints", L"Paint\\Red"));
  CQuarnObject* unnamed = AddMaterialPlane(Material(VantorMaterialPlugInId, L"Paints", L""));
  LX_wString text = L"before";
  EXPECT_FALSE(sdk.GetMaterialLibrary(other, text));
  EXPECT_EQ(text, LX_wString(L"before"));
  EXPECT_FALSE(sdk.GetMaterialName(unnamed, text));
  // Unlike the refusal above, which leaves the text alone, a material of the renderer with an
  // empty name does write its name: the call answers false and "before" is gone.
  EXPECT_TRUE(text.IsEmpty());

  // From the layer: nothing reads, nothing changes.
  LX_Material layerMaterial = Material(VantorMaterialPlugInId, L"Paints", L"Paint\\Red");
  CQuarnObject* onLayer = AddMaterialPlane(layerMaterial);
  // The attributes are copied, changed and written back. The material index stays in them, so the
  // plane still refers to a suitable material and is refused because of the source alone.
  CQuarnObjectAttributes attributes = onLayer->Attributes();
  attributes.SetMaterialSource(LX::material_from_layer);
  ASSERT_TRUE(doc->ModifyObjectAttributes(CQuarnObjRef(onLayer), attributes));
  const int index = attributes.m_material_index;
  doc->SetModifiedFlag(false);
  text = L"before";
  EXPECT_FALSE(sdk.GetMaterialLibrary(onLayer, text));
  EXPECT_FALSE(sdk.GetMaterialName(onLayer, text));
  EXPECT_FALSE(sdk.SetMaterialLibrary(onLayer, L"Other"));
  EXPECT_FALSE(sdk.SetMaterialName(onLayer, L"Paint\\Blue"));
  EXPECT_EQ(text, LX_wString(L"before"));
  // Looked up through the table by the index kept earlier, because an unwanted change would land
  // in the shared table entry and not on the object.
  EXPECT_EQ(doc->MaterialTable()[index].MaterialName(), LX_wString(L"Paint\\Red"));

  // Null and empty texts change nothing.
  CQuarnObject* red = AddMaterialPlane(Material(VantorMaterialPlugInId, L"Paints", L"Paint\\Red"));
  doc->SetModifiedFlag(false);
  // The cast gives both list entries the same type; a bare nullptr beside a string literal would
  // not let the loop deduce one.
  for (const wchar_t* bad : {static_cast<const wchar_t*>(nullptr), L""}) {
    EXPECT_FALSE(sdk.SetMaterialLibrary(red, bad));
    EXPECT_FALSE(sdk.SetMaterialName(red, bad));
  }
  EXPECT_EQ(red->ObjectMaterial().MaterialName(), LX_wString(L"Paint\\Red"));
  EXPECT_EQ(red->ObjectMaterial().Library(), LX_wString(L"Paints"));
  EXPECT_FALSE(doc->IsModified());
}

// ---------------------------------------------------------------- wrappers

CVantorOxDecal* MakeDecal(int projection, const wchar_t* file, double x) {
  // The caller takes over the new decal; the tests pass it on to a record's AppendDecal. The x
  // argument sets the origin's first coordinate, which tells two decals of one object apart.
  CVantorOxDecal* d = CreateVantorOxDecal(projection);
  d->SetFileName(file);
  const double origin[3] = {x, 1, 2}, up[3] = {0, 0, 3}, across[3] = {4, 0, 0};
  d->SetOrigin(origin);
  d->SetUpVector(up);
  d->SetAcrossVector(across);
  d->SetWidth(4);
  d->SetHeight(3);
  d->SetRadius(1.5);
  // Fractions such as 1.25, -0.25 and 0.75 are exact in binary, so the tests can compare the
  // floats for equality.
  d->SetAzimuthStop(1.25f);
  d->SetAltitudeStart(-0.25f);
  d->SetStrength(0.75f);
  d->SetTileX(2.0f);
  d->SetLuminance(0.5f);
  const float mask[3] = {1.0f, 0.0f, 0.0f}, shading[3] = {0.0f, 1.0f, 0.0f};
  d->SetMaskColor(mask);
  d->SetColorSh(shading);
  d->SetMaskType(1);
  return d;
}

// Adds the wrapper arrays as members, so that they are released in TearDown even when an ASSERT
// ends the test early.
class VtSDKWrapperTest : public VtSDKTest {
 protected:
  void TearDown() override {
    // The wrappers go back to the SDK before the base class takes down its part of the set-up.
    sdk.ClearObjectDecals(decals);
    sdk.ClearObjectWaves(waves);
    VtSDKTest::TearDown();
  }
  // A ball with a planar and a spherical decal and a wave.
  CQuarnObject* AddBall() {
    CQuarnObject* ball = AddPlane(L"Ball");
    // Kept in a member so that tests can edit the source data after the record is attached and see
    // whether the wrappers follow. The object owns it from then on.
    record = new CVantorDecalUserData;
    record->AppendDecal(MakeDecal(1, L"Z:\\maps\\planar.png", 1));
    record->AppendDecal(MakeDecal(3, L"Z:\\maps\\round.png", 2));
    auto* wave = new COx3Wave;
    wave->SetName(L"Ripple");
    const double at[3] = {1, 2, 0};
    wave->SetLocation(at);
    wave->SetWavelength(0.5f);
    wave->SetAmplitude(0.25f);
    wave->SetDamping(0.125f);
    wave->SetPhase(1.0f);
    record->AppendWave(wave);
    // EXPECT and not ASSERT, because googletest's fatal checks can be used in functions returning
    // void only.
    EXPECT_TRUE(ball->AttachAttributeUserData(record));
    return ball;
  }
  LX_SimpleArray<CVantorSdkObjectDecal*> decals;
  LX_SimpleArray<CVantorSdkObjectWave*> waves;
  CVantorDecalUserData* record = nullptr;
};

TEST_F(VtSDKWrapperTest, DecalWrappersAnswerForTheirOwnCopies) {
  CQuarnObject* ball = AddBall();
  ASSERT_EQ(sdk.GetObjectDecals(ball, decals), 2);
  const CVantorSdkObjectDecal& planar = *decals[0];
  const CVantorSdkObjectDecal& round = *decals[1];
  // The wrapper's type is one lower than the projection the decal was made with: 1 is answered as
  // 0 and 3 as 2. The order of the wrappers is the order in which the decals were appended.
  EXPECT_EQ(planar.Type(), 0);
  EXPECT_EQ(round.Type(), 2);
  LX_wString file;
  ASSERT_TRUE(round.FileName(file));
  EXPECT_EQ(file, LX_wString(L"Z:\\maps\\round.png"));   // not found anywhere: as stored
  LX_3dPoint origin;
  LX_3dVector up, across;
  ASSERT_TRUE(round.Origin(origin));
  ASSERT_TRUE(round.UpVector(up));
  ASSERT_TRUE(round.AcrossVector(across));
  EXPECT_EQ(origin, LX_3dPoint(2, 1, 2));
  EXPECT_EQ(up, LX_3dVector(0, 0, 3));
  EXPECT_EQ(across, LX_3dVector(4, 0, 0));
  EXPECT_EQ(planar.Width(), 4.0);
  EXPECT_EQ(planar.Height(), 3.0);
  EXPECT_EQ(round.Radius(), 1.5);
  EXPECT_EQ(round.AzimuthStop(), 1.25f);
  EXPECT_EQ(round.AltitudeStart(), -0.25f);
  EXPECT_EQ(round.Strength(), 0.75f);
  EXPECT_EQ(round.TileX(), 2.0f);
  EXPECT_EQ(round.Luminance(), 0.5f);
  EXPECT_EQ(round.MaskType(), 1);
  LX_Color mask, shading;
  ASSERT_TRUE(round.MaskColor(mask));
  ASSERT_TRUE(round.ColorSh(shading));
  // Colour components of 1.0 come back as 255; the record holds floats, the wrapper answers with a
  // byte colour.
  EXPECT_EQ(mask, LX_Color(255, 0, 0));
  EXPECT_EQ(shading, LX_Color(0, 255, 0));

  // The copies are the wrappers' own: no owner, no list, and edits of the
  // object do not reach them.
  const auto* held = static_cast<const CVtSdkObjectDecal&>(planar).Decal();
  EXPECT_NE(held, record->FirstDecal());
  EXPECT_EQ(held->Owner(), nullptr);
  EXPECT_EQ(held->Next(), nullptr);
  record->FirstDecal()->SetWidth(9);
  // The source is now 9 wide while the wrapper still says 4. This is the last use of the two
  // references: the next call releases the wrappers they refer to.
  EXPECT_EQ(planar.Width(), 4.0);

  // A second call releases the first call's wrappers (the sanitizer
  // watches) and hands new ones.
  ASSERT_EQ(sdk.GetObjectDecals(ball, decals), 2);
  // The new wrapper was copied after the edit and so shows the width of 9.
  EXPECT_EQ(decals[0]->Width(), 9.0);
  // An object without decals empties the array, keeping its room.
  const int capacity = decals.Capacity();
  EXPECT_EQ(sdk.GetObjectDecals(AddPlane(L"Plain"), decals), 0);
  EXPECT_EQ(decals.Count(), 0);
  EXPECT_EQ(decals.Capacity(), capacity);
}

TEST_F(VtSDKWrapperTest, AMovedImageIsFoundThroughTheLibrarySearch) {
  // The file just has to exist, since the search goes by name and the content is not read here.
  std::ofstream(ProductFolder() + "/Support/stamp.png", std::ios::binary) << "not looked at";
  CQuarnObject* plane = AddPlane(L"Stamped");
  auto* stamped = new CVantorDecalUserData;
  // The stored folder is gone, but the file name matches the one in the support folder. The
  // wrapper then answers the path where the file was found instead of the stored one.
  stamped->AppendDecal(MakeDecal(5, L"Z:\\gone\\stamp.png", 0));
  ASSERT_TRUE(plane->AttachAttributeUserData(stamped));
  ASSERT_EQ(sdk.GetObjectDecals(plane, decals), 1);
  EXPECT_EQ(decals[0]->Type(), 4);
  LX_wString file;
  ASSERT_TRUE(decals[0]->FileName(file));
  EXPECT_EQ(std::wstring(file.Array()), win32::ToWindowsPath(ProductFolder() + "/Support/stamp.png"));
}

TEST_F(VtSDKWrapperTest, WaveWrappersAnswerForTheirOwnCopies) {
  CQuarnObject* ball = AddBall();
  ASSERT_EQ(sdk.GetObjectWaves(ball, waves), 1);
  // This reference is valid until the next GetObjectWaves call on the same array, so the old
  // amplitude is checked before that call and the new one is read through the array.
  const CVantorSdkObjectWave& wave = *waves[0];
  LX_wString name;
  ASSERT_TRUE(wave.Name(name));
  EXPECT_EQ(name, LX_wString(L"Ripple"));
  LX_3dPoint at;
  ASSERT_TRUE(wave.Location(at));
  EXPECT_EQ(at, LX_3dPoint(1, 2, 0));
  EXPECT_EQ(wave.Wavelength(), 0.5);
  EXPECT_EQ(wave.Amplitude(), 0.25f);
  EXPECT_EQ(wave.Damping(), 0.125f);
  EXPECT_EQ(wave.Phase(), 1.0f);
  EXPECT_EQ(static_cast<const CVtSdkObjectWave&>(wave).Wave()->Next(), nullptr);
  record->FirstWave()->SetAmplitude(0.5f);
  EXPECT_EQ(wave.Amplitude(), 0.25f);
  ASSERT_EQ(sdk.GetObjectWaves(ball, waves), 1);
  EXPECT_EQ(waves[0]->Amplitude(), 0.5f);
  EXPECT_EQ(sdk.GetObjectWaves(AddPlane(L"Calm"), waves), 0);
}

TEST_F(VtSDKWrapperTest, WrappersWithoutACopyAnswerNothing) {
  const CVtSdkObjectDecal decal(nullptr);
  const CVtSdkObjectWave wave(nullptr);
  LX_wString text = L"kept";
  LX_Color color(1, 2, 3);
  LX_3dPoint point(1, 2, 3);
  LX_3dVector vector(4, 5, 6);
  // A wrapper without a decal must not answer 0, because 0 is the type of a real decal, the one
  // made with projection 1.
  EXPECT_EQ(decal.Type(), 5);
  EXPECT_FALSE(decal.FileName(text));
  EXPECT_FALSE(decal.MaskColor(color));
  EXPECT_FALSE(decal.ColorSh(color));
  EXPECT_FALSE(decal.Origin(point));
  EXPECT_FALSE(decal.UpVector(vector));
  EXPECT_FALSE(decal.AcrossVector(vector));
  EXPECT_EQ(decal.MaskType() + decal.MaskFlags() + decal.Flags(), 0);
  EXPECT_EQ(decal.Width() + decal.Height() + decal.Radius(), 0.0);
  // Collects the float getters in one sum, so that a getter that touched the missing copy would
  // fail here as well.
  const float floats = decal.MaskRange() + decal.MaskBlur() + decal.TileX() + decal.TileY() + decal.AzimuthStart() +
                       decal.AzimuthStop() + decal.AltitudeStart() + decal.AltitudeStop() + decal.Strength() +
                       decal.Bump() + decal.kDr() + decal.kDt() + decal.kt() + decal.Ior() + decal.Atten() +
                       decal.Luminance() + decal.nSh() + decal.kSh();
  EXPECT_EQ(floats, 0.0f);
  EXPECT_FALSE(wave.Name(text));
  EXPECT_FALSE(wave.Location(point));
  EXPECT_EQ(wave.Wavelength(), 0.0);
  EXPECT_EQ(wave.Amplitude() + wave.Damping() + wave.Phase(), 0.0f);
  // The texts, colours and vectors passed in above must come out as they went in: a false answer
  // goes with an untouched argument.
  EXPECT_EQ(text, LX_wString(L"kept"));
  EXPECT_EQ(color, LX_Color(1, 2, 3));
  EXPECT_EQ(point, LX_3dPoint(1, 2, 3));
  EXPECT_EQ(vector, LX_3dVector(4, 5, 6));
}

// ---------------------------------------------------------------- result buffers

TEST_F(VtSDKTest, ResultBuffersHoldCopiesOfWhatTheyAreGiven) {
  CVantorSDKResultBuffer buffer;
  const unsigned char bytes[] = {1, 2, 3, 4, 5};
  ASSERT_TRUE(sdk.SetResultBuffer(bytes, 5, &buffer));
  ASSERT_NE(buffer.m_block, nullptr);
  // The buffer must own a block of its own, as the caller's array may be gone before the buffer is
  // read.
  EXPECT_NE(buffer.m_block, bytes);
  EXPECT_EQ(buffer.m_length, 5);
  EXPECT_EQ(std::memcmp(buffer.m_block, bytes, 5), 0);
  // From the block it holds: the bytes are copied before the block goes.
  ASSERT_TRUE(sdk.SetResultBuffer(buffer.m_block + 1, 3, &buffer));
  // The source lies inside the block being replaced: starting at the second of the five bytes and
  // taking three gives 2, 3, 4. Freeing the old block before copying would read released memory.
  EXPECT_EQ(std::vector<unsigned char>(buffer.m_block, buffer.m_block + 3), (std::vector<unsigned char>{2, 3, 4}));
  // Nothing to hold.
  for (int length : {0, -4}) {
    // A length of 0 or less counts as success and leaves the buffer empty, so the block from the
    // call before is let go.
    ASSERT_TRUE(sdk.SetResultBuffer(bytes, length, &buffer));
    EXPECT_EQ(buffer.m_block, nullptr);
  }

  // From a write buffer: the length written, never past what it holds.
  COx3WriteBuffer written;
  written.WriteBytes(bytes, 5);
  // Asking for fewer bytes than were written is fine: 4 of the 5 are copied. Asking for 6 is
  // refused, and the 4 bytes from this call stay in the buffer.
  ASSERT_TRUE(sdk.CopyWriteBuffer(written, 4, &buffer));
  EXPECT_EQ(buffer.m_length, 4);
  EXPECT_FALSE(sdk.CopyWriteBuffer(written, 6, &buffer));
  EXPECT_EQ(buffer.m_length, 4);
  EXPECT_EQ(buffer.m_block[3], 4);

  // Null buffers and null bytes change nothing.
  EXPECT_FALSE(sdk.SetResultBuffer(bytes, 5, nullptr));
  EXPECT_FALSE(sdk.SetResultBuffer(nullptr, 5, &buffer));
  EXPECT_FALSE(sdk.CopyWriteBuffer(written, 4, nullptr));
  EXPECT_EQ(buffer.m_length, 4);
  // Null is accepted here, so a client can free without testing first.
  sdk.FreeResultBuffer(nullptr);
  sdk.FreeResultBuffer(&buffer);
  EXPECT_EQ(buffer.m_block, nullptr);

  // Clearing an array releases its buffers and keeps its room.
  Buffers array;
  array.Append(new CVantorSDKResultBuffer);
  // An empty slot between two real buffers: clearing has to step over it and still reach the
  // third, which holds a block.
  array.Append(nullptr);
  array.Append(new CVantorSDKResultBuffer);
  ASSERT_TRUE(sdk.SetResultBuffer(bytes, 5, array[2]));
  const int capacity = array.Capacity();
  sdk.ClearResultBuffers(array);
  EXPECT_EQ(array.Count(), 0);
  EXPECT_EQ(array.Capacity(), capacity);
}

TEST_F(VtSDKTest, LibraryFilesAreFoundInTheSearchFoldersAndAppended) {
  MakePaints();
  LX_ClassArray<LX_wString> files;
  files.Append(LX_wString(L"first"));
  // The answer is the number of files found by this call, not the size of the array: 1 is returned
  // while the array grows to 2, with the caller's entry still in front.
  ASSERT_EQ(sdk.FindLibraryFiles(L"*.mlib", files), 1);
  ASSERT_EQ(files.Count(), 2);
  EXPECT_EQ(files[0], LX_wString(L"first"));
  const std::wstring paints = win32::ToWindowsPath(ProductFolder() + "/Support/Paints.mlib");
  EXPECT_EQ(std::wstring(files[1].Array()), paints);
  // A pattern without a match, an empty one and a null one all answer 0 and append nothing.
  EXPECT_EQ(sdk.FindLibraryFiles(L"*.nothing", files), 0);
  EXPECT_EQ(sdk.FindLibraryFiles(L"", files), 0);
  EXPECT_EQ(sdk.FindLibraryFiles(nullptr, files), 0);
  EXPECT_EQ(files.Count(), 2);

  LX_wString path = L"kept";
  ASSERT_TRUE(sdk.FindFile(L"Paints.mlib", path));
  EXPECT_EQ(std::wstring(path.Array()), paints);
  // A relative path is answered as the full path of the file it names.
  wchar_t current[MAX_PATH + 1] = {};
  ASSERT_GT(GetCurrentDirectoryW(MAX_PATH + 1, current), 0u);
  ASSERT_TRUE(SetCurrentDirectoryW(win32::ToWindowsPath(ProductFolder() + "/Support").c_str()));
  // The answer is kept and checked after the directory has been restored. An ASSERT at this point
  // would leave the function and keep the whole test process in the wrong directory.
  const bool relative = sdk.FindFile(L"..\\Support\\.\\Paints.mlib", path);
  SetCurrentDirectoryW(current);
  ASSERT_TRUE(relative);
  EXPECT_EQ(std::wstring(path.Array()), paints);
  path = L"kept";
  EXPECT_FALSE(sdk.FindFile(L"Missing.mlib", path));
  EXPECT_FALSE(sdk.FindFile(L"", path));
  EXPECT_FALSE(sdk.FindFile(nullptr, path));
  EXPECT_EQ(path, LX_wString(L"kept"));
}

// ---------------------------------------------------------------- document, scene and default light

TEST_F(VtSDKTest, TheDocumentBufferReadsBackIntoAnEngineDocument) {
  // Serves as a marker: it can turn up in the copy only if the document's state really went
  // through the buffer.
  ox->SetSeason(4);
  CVantorSDKResultBuffer buffer;
  ASSERT_TRUE(sdk.GetDocumentBuffer(&buffer));
  COx3Doc copy;
  ASSERT_GT(copy.Read(buffer.m_block, buffer.m_length), 0);
  EXPECT_EQ(copy.Season(), 4);
  EXPECT_FALSE(sdk.GetDocumentBuffer(nullptr));
  // There is no document at this index, so there is no current one to write. The copy read earlier
  // does not depend on it.
  App().SetCurrentIndex(99);
  EXPECT_FALSE(sdk.GetDocumentBuffer(&buffer));
  EXPECT_EQ(copy.Season(), 4);
}

// Reads a light buffer back as the client would: a light of the kind that
// wrote it.
std::unique_ptr<COx3Light> ReadLight(const CVantorSDKResultBuffer* buffer) {
  // The kind has to be known before a light can be made, so the stored type is read from the bytes
  // first and the matching class then reads the same bytes in full. An unknown type or a failed
  // read gives null, which the callers check or rely on not happening.
  std::unique_ptr<COx3Light> light;
  switch (COx3Light::StoredLightType(buffer->m_block, buffer->m_length)) {
    case 1: light = std::make_unique<COx3PointLight>(nullptr, 0); break;
    case 2: light = std::make_unique<COx3SpotLight>(nullptr, 0); break;
    case 5: light = std::make_unique<COx3ParallelLight>(nullptr, 0); break;
    default: return nullptr;
  }
  return light->Read(buffer->m_block, buffer->m_length) > 0 ? std::move(light) : nullptr;
}

TEST_F(VtSDKTest, SceneBuffersHoldTheLightsARenderWouldTake) {
  AddLight(LX::world_point_light, 40);
  AddLight(LX::world_spot_light, 60, false);
  AddLight(LX::world_point_light, 80, true, false);
  AddLight(LX::world_point_light, 90);
  // Index 3 is the fourth light, the one of 90 watts. Of the four lights that leaves the first:
  // the second is hidden and the third switched off. The different powers tell which ones were
  // written.
  ASSERT_TRUE(doc->LightTable().DeleteLight(3, true));
  ClientBuffers client(sdk);
  client.lights.Append(new CVantorSDKResultBuffer);   // a client's leftover: released
  ASSERT_EQ(sdk.GetSceneBuffers(doc, nullptr, &client.lights, nullptr), 1);
  std::unique_ptr<COx3Light> light = ReadLight(client.lights[0]);
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(light->LightType(), 1);
  EXPECT_EQ(light->Power(), 40.0f);

  // Hidden lights take part when the render settings say so; a switched
  // off light never does.
  LX_ModelRenderSettings settings = doc->Properties().RenderSettings();
  // The settings are a copy, so the change takes effect once they are written back below.
  settings.m_bUseHiddenLights = 1;
  ASSERT_TRUE(doc->Properties().SetRenderSettings(settings));
  // The array is refilled, not extended: the visible light and the hidden spot make 2, without the
  // entry from the call before.
  ASSERT_EQ(sdk.GetSceneBuffers(doc, nullptr, &client.lights, nullptr), 2);
  light = ReadLight(client.lights[1]);
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(light->LightType(), 2);
  EXPECT_EQ(light->Power(), 60.0f);
}

TEST_F(VtSDKTest, SceneBuffersAddTheLightDomesLightsWhenItIsOn) {
  AddLight(LX::world_point_light, 40);
  CVantorNamedEnvironment& environment = Environment();
  auto* dome = new CVantorLightDome(ox);
  environment.m_pLightDome = dome;
  // Three lower lights in one row and two upper ones in one row. With the bottom row left out and
  // the document's point light added, the count to expect is 1 + 3 + 2 = 6.
  dome->SetHorz(3);
  dome->SetVert(1);
  dome->SetUpHorz(2);
  dome->SetUpVert(1);
  dome->m_bIncludeBottomRow = false;
  dome->m_bUpReflections = false;
  ClientBuffers client(sdk);
  ASSERT_EQ(sdk.GetSceneBuffers(doc, nullptr, &client.lights, nullptr), 1);   // the dome is off

  environment.m_bUseLightDome = true;
  ASSERT_EQ(sdk.GetSceneBuffers(doc, nullptr, &client.lights, nullptr), 6);
  EXPECT_EQ(ReadLight(client.lights[0])->LightType(), 1);   // the document's own first
  for (int i = 1; i < 6; ++i) {
    SCOPED_TRACE(i);
    // Entries 1 to 3 are the lower lights and 4 and 5 the upper ones; entry 0 is the document's
    // own.
    const bool down = i < 4;
    std::unique_ptr<COx3Light> light = ReadLight(client.lights[i]);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->LightType(), 5);
    EXPECT_EQ(light->Power(), 0.0f);
    // The lower and upper halves have strengths of their own: three lights at 2/3 make 2 together,
    // two at 0.125 make 0.25. The brightness is in the intensities, while the power of these
    // lights stays 0.
    EXPECT_FLOAT_EQ(light->Intensity(), down ? 2.0f / 3 : 0.125f);
    EXPECT_FLOAT_EQ(light->DirectionalIntensity(), down ? 2.0f / 3 : 0.125f);
    EXPECT_EQ(light->ShadowIntensity(), dome->ShadowIntensity(down));
    EXPECT_EQ(light->ShowInReflections(), down);
  }
  int placed = -1;
  dome->LightArray(&placed);
  EXPECT_EQ(placed, 0);   // the dome keeps no pointer to lights that are gone
  // The lights were made for the buffers alone. None may remain in the engine document, where a
  // translated light counts as scene lighting.
  EXPECT_EQ(ox->Lights().Count(), 0);

  // A half the dome does not use is left out, as the render leaves it out.
  dome->m_bUseUpLights = false;
  // The document's light and the three lower ones: 1 + 3 = 4.
  EXPECT_EQ(sdk.GetSceneBuffers(doc, nullptr, &client.lights, nullptr), 4);
}

TEST_F(VtSDKTest, SceneBuffersOfPlantsOnlyMakeNoLight) {
  AddLight(LX::world_point_light, 40);
  for (const wchar_t* name : {L"Oak", L"Fern"}) {
    auto* record = new CVantorPlantUserData;
    record->Plant.SetName(name);
    ASSERT_TRUE(AddPlane(name)->AttachAttributeUserData(record));
  }
  AddPlane(L"No plant");
  ClientBuffers client(sdk);
  // Null for the light array means lights are not asked for, so the document's point light is not
  // counted. The answer is the two planes with a plant record; the third plane has none.
  ASSERT_EQ(sdk.GetSceneBuffers(doc, nullptr, nullptr, &client.plants), 2);
  COx3Plant plant;
  ASSERT_GT(plant.Read(client.plants[1]->m_block, client.plants[1]->m_length), 0);
  wchar_t name[64] = {};
  plant.Name(name, 64);
  EXPECT_STREQ(name, L"Fern");
  EXPECT_EQ(ox->Lights().Count(), 0);

  // The answer is the sum over both arrays: one light and two plants. The plant array was passed
  // in full and still ends at 2, so it is emptied before it is filled.
  ASSERT_EQ(sdk.GetSceneBuffers(doc, nullptr, &client.lights, &client.plants), 3);
  EXPECT_EQ(client.plants.Count(), 2);
}

TEST_F(VtSDKTest, SceneBuffersNeedTheCurrentDocumentAndAnArray) {
  AddLight(LX::world_point_light, 40);
  ClientBuffers client(sdk);
  // Two different codes: -2 when there is no array to fill, -1 when the document is null or not
  // the current one.
  EXPECT_EQ(sdk.GetSceneBuffers(doc, nullptr, nullptr, nullptr), -2);
  EXPECT_EQ(sdk.GetSceneBuffers(nullptr, nullptr, &client.lights, nullptr), -1);
  App().SetCurrentIndex(99);
  EXPECT_EQ(sdk.GetSceneBuffers(doc, nullptr, &client.lights, &client.plants), -1);
  // A refused call puts nothing in the arrays.
  EXPECT_EQ(client.lights.Count(), 0);
}

TEST_F(VtSDKTest, TheDefaultLightBufferIsForADocumentWithoutLights) {
  CVantorSDKResultBuffer buffer;
  // The scene has no lights and the sun is off, the one combination in this test that yields a
  // default light. It arrives as a parallel light, stored type 5.
  ASSERT_TRUE(sdk.GetDefaultLightBuffer(nullptr, nullptr, &buffer));
  std::unique_ptr<COx3Light> light = ReadLight(&buffer);
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(light->LightType(), 5);
  EXPECT_FALSE(ox->Sun()->IsOn());

  // The sun lights the scene: no default light, and the sun stays on.
  ox->Sun()->SetOn(true);
  EXPECT_FALSE(sdk.GetDefaultLightBuffer(nullptr, nullptr, &buffer));
  EXPECT_TRUE(ox->Sun()->IsOn());
  ox->Sun()->SetOn(false);

  // With the document's lights translated there is none either.
  ox->Lights().Append(new CVantorLight(ox, LX_ModelView()));
  // One translated light in the engine document is enough to refuse, even with the sun off again.
  EXPECT_FALSE(sdk.GetDefaultLightBuffer(nullptr, nullptr, &buffer));
  ox->DeleteLights();
  // Sun and lights are out of the way again, so the null buffer is the one reason left for a
  // refusal.
  EXPECT_FALSE(sdk.GetDefaultLightBuffer(nullptr, nullptr, nullptr));
  sdk.FreeResultBuffer(&buffer);
}

}  // namespace
