// The image map objects, called by name as a script calls them: a
// free-standing map over a real picture (load, size, pixels, the mask
// settings and their dialog), and an environment's background image map
// (its clamps and flags, what it writes back and what it keeps in the
// environment object's copy, the file dialog).
#include <QuarnSdk.h>
#include <ox3objects.h>
#include <win32/scripted_user.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "CheckerPicture.h"
#include "ScriptObjectCall.h"
#include "VantorTest.h"
#include "lighting/VantorNamedEnvironment.h"
#include "lighting/VantorNamedEnvironmentTable.h"
#include "render/VantorOxDoc.h"
#include "scripting/VantorScriptEnvironment.h"
#include "scripting/VantorScriptImageMap.h"

namespace {

using Bytes = std::vector<unsigned char>;
using V = ScriptValue;

struct Release {
  void operator()(CCmdTarget* object) const { object->ExternalRelease(); }
};
using ImageMapObject = std::unique_ptr<CVantorScriptImageMap, Release>;
using EnvironmentObject = std::unique_ptr<CVantorScriptEnvironment, Release>;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

class ScriptImageMapTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    ASSERT_NE(Host().NewDocument(), nullptr);
    App().SetCurrentIndex(0);
    ASSERT_TRUE(WriteCheckerPng(Home() + "/checker.png", kRed, kBlue));
    checker = win32::ToWindowsPath(Home() + "/checker.png");
  }

  static ImageMapObject NewMap() { return ImageMapObject(new CVantorScriptImageMap); }

  static CVantorNamedEnvironmentTable& Table() { return *VantorApp().NamedEnvironmentTable(); }
  EnvironmentObject Bind(int index) {
    auto* object = new CVantorScriptEnvironment;
    if (!object->Attach(Table().GetAt(index)->m_EnvironmentBuffer, index)) {
      object->ExternalRelease();
      return nullptr;
    }
    return EnvironmentObject(object);
  }
  // The background image map of an environment object (the caller
  // releases it).
  static IDispatch* MapOf(CVantorScriptEnvironment& environment) {
    return ScriptDispatchOf(ScriptCall(environment, L"BackgroundImageMap").value);
  }
  Bytes RecordBytes(int index) {
    const COx3WriteBuffer& buffer = Table().GetAt(index)->m_EnvironmentBuffer;
    COx3Environment environment;
    environment.Read(buffer.Buffer(), buffer.BufferSize());
    COx3WriteBuffer written;
    environment.Write(&written);
    return Bytes(written.Buffer(), written.Buffer() + written.BufferSize());
  }

  std::wstring checker;
};

// A free-standing map names a picture, reads its size and its pixels; a
// point outside the picture answers 0, and the pixels can be read again
// after the image was freed.
TEST_F(ScriptImageMapTest, AFreeStandingMapLoadsAndSamplesItsPicture) {
  ImageMapObject map = NewMap();
  EXPECT_TRUE(ScriptCall(*map, L"FileName").value.IsNull()) << "no name yet";
  EXPECT_TRUE(ScriptCall(*map, L"Load").value.IsNull());
  ASSERT_TRUE(ScriptCall(*map, L"SetFileName", {checker.c_str()}).value.IsTrue());
  EXPECT_EQ(ScriptCall(*map, L"FileName").value.Text(), checker);
  EXPECT_EQ(ScriptCall(*map, L"GetInfo").value.Ints(), (std::vector<int>{16, 16}));
  EXPECT_TRUE(ScriptCall(*map, L"Load").value.IsTrue());
  EXPECT_TRUE(map->IsLoaded());

  const struct {
    std::vector<V> point;
    int expected;
  } samples[] = {
      {{{0, 0}}, static_cast<int>(kRed)},   {{{8, 0}}, static_cast<int>(kBlue)}, {{{0, 8}}, static_cast<int>(kBlue)},
      {{{15, 15}}, static_cast<int>(kRed)}, {{{16, 0}}, 0},                      {{{0, 16}}, 0},
      {{{-1, 0}}, 0},                       {{{3.7, 9.2}}, static_cast<int>(kBlue)},
  };
  for (const auto& sample : samples) {
    const ScriptCallResult call = ScriptCall(*map, L"SamplePixel", sample.point);
    EXPECT_EQ(call.value.Type(), VT_I4);
    EXPECT_EQ(call.value.Int(), sample.expected);
  }
  EXPECT_TRUE(ScriptCall(*map, L"SamplePixel").value.IsNull());
  EXPECT_TRUE(ScriptCall(*map, L"SamplePixel", {{1, 2, 3}}).Raised(5));
  EXPECT_TRUE(ScriptCall(*map, L"SamplePixel", {{1, L"two"}}).Raised(3));

  EXPECT_TRUE(ScriptCall(*map, L"FreeLoadedMap").value.IsTrue());
  EXPECT_FALSE(map->IsLoaded());
  EXPECT_EQ(ScriptCall(*map, L"SamplePixel", {{8, 8}}).value.Int(), static_cast<int>(kRed));
  // Released while loaded: the image goes with the object (ASan checks).
  EXPECT_TRUE(ScriptCall(*map, L"Load").value.IsTrue());
}

// A name the engine cannot read answers Null where the picture is needed.
TEST_F(ScriptImageMapTest, AMissingPictureIsNotLoaded) {
  ImageMapObject map = NewMap();
  ASSERT_TRUE(ScriptCall(*map, L"SetFileName", {L"no such picture.png"}).value.IsTrue());
  EXPECT_TRUE(ScriptCall(*map, L"Load").value.IsNull());
  EXPECT_FALSE(map->IsLoaded());
  EXPECT_TRUE(ScriptCall(*map, L"GetInfo").value.IsNull());
  EXPECT_EQ(ScriptCall(*map, L"SamplePixel", {{0, 0}}).value.Int(), 0);
  // A name longer than the engine keeps is refused and the old one stays.
  EXPECT_TRUE(ScriptCall(*map, L"SetFileName", {std::wstring(300, L'a').c_str()}).value.IsNull());
  EXPECT_EQ(ScriptCall(*map, L"FileName").value.Text(), L"no such picture.png");
}

// The mask settings: each row sets one and reads it back; a refused value
// or a missing argument answers Null and leaves the setting.
TEST_F(ScriptImageMapTest, MaskSettingsAreReadBack) {
  const struct {
    const wchar_t* setter;
    std::vector<V> args;
    const wchar_t* getter;
    bool accepted;
  } rows[] = {
      {L"SetMaskRange", {0.5}, L"MaskRange", true},    {L"SetMaskRange", {}, L"MaskRange", false},
      {L"SetMaskRange", {-0.5}, L"MaskRange", false},  {L"SetMaskType", {2}, L"MaskType", true},
      {L"SetMaskType", {3}, L"MaskType", false},       {L"SetMaskFlags", {6}, L"MaskFlags", true},
      {L"SetMaskColor", {0x00FF00}, L"MaskColor", true}, {L"SetMaskBlur", {0.25}, L"MaskBlur", true},
      {L"SetMaskBlur", {-1}, L"MaskBlur", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::wstring(row.setter));
    ImageMapObject map = NewMap();
    const ScriptValue before = ScriptCall(*map, row.getter).value;
    const ScriptCallResult set = ScriptCall(*map, row.setter, row.args);
    const ScriptValue after = ScriptCall(*map, row.getter).value;
    if (!row.accepted) {
      EXPECT_TRUE(set.value.IsNull());
      EXPECT_EQ(after.Type(), before.Type());
      EXPECT_TRUE(after.Type() == VT_R4 ? after.Float() == before.Float() : after.Int() == before.Int());
      continue;
    }
    EXPECT_TRUE(set.value.IsTrue());
    const V& given = row.args[0];
    if (after.Type() == VT_R4) EXPECT_FLOAT_EQ(after.Float(), static_cast<float>(given.Double()));
    else EXPECT_EQ(after.Int(), given.Int());
  }
  ImageMapObject map = NewMap();
  EXPECT_TRUE(ScriptCall(*map, L"SetMaskRange", {L"wide"}).Raised(23));
  EXPECT_TRUE(ScriptCall(*map, L"SetMaskType", {L"1"}).Raised(3));
  EXPECT_TRUE(ScriptCall(*map, L"SetFileName", {{1, 2}}).Raised(2));
}

// Edit runs the mask dialog over the given window, or over the host's main
// window when the handle names none (0 included).
TEST_F(ScriptImageMapTest, EditRunsTheMaskDialog) {
  ImageMapObject map = NewMap();
  for (const V& window : {V(0), V(12345), V::Missing()}) {
    QueueDialog(headless::DialogScript::ForCaption(L"Image Map Properties")
                    .SetText(OX3_IMAGEMAP_EDIT_MASK_TYPE, L"1")
                    .SetText(OX3_IMAGEMAP_EDIT_MASK_RANGE, L"0.3")
                    .Click(IDOK));
    EXPECT_TRUE(ScriptCall(*map, L"Edit", {window}).value.IsTrue());
  }
  EXPECT_EQ(ScriptCall(*map, L"MaskType").value.Int(), 1);
  EXPECT_FLOAT_EQ(ScriptCall(*map, L"MaskRange").value.Float(), 0.3f);
  QueueDialog(headless::DialogScript::ForCaption(L"Image Map Properties")
                  .SetText(OX3_IMAGEMAP_EDIT_MASK_TYPE, L"2")
                  .Click(IDCANCEL));
  EXPECT_TRUE(ScriptCall(*map, L"Edit").value.IsNull());
  EXPECT_EQ(ScriptCall(*map, L"MaskType").value.Int(), 1);
  EXPECT_TRUE(ScriptCall(*map, L"Edit", {L"window"}).Raised(3));
}

// Dispatch ids: the image map's members 1..18; on a background map the
// same names answer 65536 + n and its own members 1..15.
TEST_F(ScriptImageMapTest, DispatchIdsCountBothTables) {
  static const wchar_t* const mapMembers[] = {
      L"FileName", L"SetFileName", L"MaskType", L"SetMaskType", L"MaskFlags", L"SetMaskFlags",
      L"MaskColor", L"SetMaskColor", L"MaskRange", L"SetMaskRange", L"MaskBlur", L"SetMaskBlur",
      L"GetInfo", L"Edit", L"Browse", L"Load", L"FreeLoadedMap", L"SamplePixel"};
  static const wchar_t* const backgroundMembers[] = {
      L"Flags", L"SetFlags", L"Projection", L"SetProjection", L"Opacity", L"SetOpacity", L"PlanarScale",
      L"SetPlanarScale", L"PlanarOffset", L"SetPlanarOffset", L"CylindricalProjectionAngles",
      L"SetCylindricalProjectionAngles", L"SphericalProjectionAngles", L"SetSphericalProjectionAngles",
      L"UIEnvironmentImage"};
  ImageMapObject map = NewMap();
  EnvironmentObject environment = Bind(0);
  ASSERT_NE(environment, nullptr);
  IDispatch* background = MapOf(*environment);
  ASSERT_NE(background, nullptr);
  for (int i = 0; i < 18; ++i) {
    EXPECT_EQ(ScriptDispId(map->GetIDispatch(FALSE), mapMembers[i]), i + 1) << mapMembers[i];
    EXPECT_EQ(ScriptDispId(background, mapMembers[i]), 65536 + i + 1) << mapMembers[i];
  }
  for (int i = 0; i < 15; ++i) EXPECT_EQ(ScriptDispId(background, backgroundMembers[i]), i + 1);
  EXPECT_EQ(ScriptDispId(map->GetIDispatch(FALSE), L"Flags"), -1);

  void* found = nullptr;
  ASSERT_EQ(background->QueryInterface(IID_IVantorScriptBackgroundImageMap, &found), S_OK);
  static_cast<IUnknown*>(found)->Release();
  ASSERT_EQ(background->QueryInterface(IID_IVantorScriptImageMap, &found), S_OK);
  static_cast<IUnknown*>(found)->Release();
  EXPECT_EQ(map->GetIDispatch(FALSE)->QueryInterface(IID_IVantorScriptBackgroundImageMap, &found), E_NOINTERFACE);
  ASSERT_EQ(map->GetIDispatch(FALSE)->QueryInterface(IID_IVantorScriptImageMap, &found), S_OK);
  static_cast<IUnknown*>(found)->Release();
  background->Release();
}

// The background settings: clamps, flags and projection as the rows show.
// They stay in the environment object's copy: the record takes them with
// the next write-back (here the file name).
TEST_F(ScriptImageMapTest, BackgroundSettingsStayInTheCopyUntilAWriteBack) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const wchar_t* setter;
    std::vector<V> args;
    const wchar_t* getter;
    std::vector<float> expected;  // empty: refused with Null
  } rows[] = {
      {L"SetOpacity", {1.7}, L"Opacity", {1}},
      {L"SetOpacity", {-2}, L"Opacity", {0}},
      {L"SetOpacity", {0.25}, L"Opacity", {0.25f}},
      {L"SetFlags", {0}, L"Flags", {3}},
      {L"SetFlags", {255}, L"Flags", {7}},
      {L"SetProjection", {1}, L"Projection", {1}},
      {L"SetProjection", {3}, L"Projection", {}},
      {L"SetProjection", {-1}, L"Projection", {}},
      {L"SetPlanarScale", {{2, -1}}, L"PlanarScale", {1, 0}},
      {L"SetPlanarScale", {{static_cast<double>(nan), 0.5}}, L"PlanarScale", {}},
      {L"SetPlanarOffset", {{0.25, 0.5}}, L"PlanarOffset", {0.25f, 0.5f}},
      {L"SetCylindricalProjectionAngles", {{0, 180, -45}}, L"CylindricalProjectionAngles", {0, 180, -45, 0}},
      {L"SetSphericalProjectionAngles", {{10, 20, 30, 40}}, L"SphericalProjectionAngles", {10, 20, 30, 40}},
      {L"SetSphericalProjectionAngles", {{10, 20}}, L"SphericalProjectionAngles", {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::wstring(row.setter));
    EnvironmentObject environment = Bind(0);
    ASSERT_NE(environment, nullptr);
    IDispatch* map = MapOf(*environment);
    ASSERT_NE(map, nullptr);
    const Bytes before = RecordBytes(0);
    const ScriptValue was = ScriptCall(map, row.getter).value;
    const ScriptCallResult set = ScriptCall(map, row.setter, row.args);
    const ScriptValue now = ScriptCall(map, row.getter).value;
    EXPECT_EQ(RecordBytes(0), before) << "nothing written back";
    if (row.expected.empty()) {
      EXPECT_TRUE(set.Ok() && set.value.IsNull() || set.Raised(5));
      if (now.Type() == VT_I4) EXPECT_EQ(now.Int(), was.Int());
      else EXPECT_EQ(now.Floats(), was.Floats());
    } else {
      EXPECT_TRUE(set.value.IsTrue());
      std::vector<float> got = now.Type() == VT_I4    ? std::vector<float>{static_cast<float>(now.Int())}
                               : now.Type() == VT_R4 ? std::vector<float>{now.Float()}
                                                     : now.Floats();
      ASSERT_EQ(got.size(), row.expected.size());
      for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], row.expected[i], 1e-3);
      // The next write-back takes the setting into the record.
      ASSERT_TRUE(ScriptCall(map, L"SetFileName", {checker.c_str()}).value.IsTrue());
      EnvironmentObject fresh = Bind(0);
      IDispatch* stored = MapOf(*fresh);
      ASSERT_NE(stored, nullptr);
      EXPECT_TRUE(Same(ScriptCall(stored, row.getter).value, now));
      EXPECT_EQ(ScriptCall(stored, L"FileName").value.Text(), checker);
      stored->Release();
    }
    // A background map never loads its own image.
    EXPECT_TRUE(ScriptCall(map, L"Load").value.IsNull());
    EXPECT_TRUE(ScriptCall(map, L"FreeLoadedMap").value.IsNull());
    map->Release();
  }
}

// Browse chooses the picture with the file dialog and writes it back;
// a cancelled dialog changes nothing.
TEST_F(ScriptImageMapTest, BrowseWritesTheChosenPictureBack) {
  EnvironmentObject environment = Bind(0);
  ASSERT_NE(environment, nullptr);
  IDispatch* map = MapOf(*environment);
  ASSERT_NE(map, nullptr);
  const Bytes before = RecordBytes(0);
  headless::ScriptedUser::QueueFileCancel();
  EXPECT_TRUE(ScriptCall(map, L"Browse").value.IsNull());
  EXPECT_EQ(RecordBytes(0), before);
  headless::ScriptedUser::QueueFileAnswer(checker);
  EXPECT_TRUE(ScriptCall(map, L"Browse", {0}).value.IsTrue());
  EnvironmentObject fresh = Bind(0);
  IDispatch* stored = MapOf(*fresh);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(ScriptCall(stored, L"FileName").value.Text(), checker);
  // The current environment took it: the document shows it.
  wchar_t name[260] = {};
  Raytrace()->OxDoc()->Environment()->BackgroundImageMap()->FileName(name, 260);
  EXPECT_EQ(std::wstring(name), checker);
  stored->Release();
  map->Release();
}

}  // namespace
