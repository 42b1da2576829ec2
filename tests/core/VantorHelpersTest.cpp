// The shared helpers: string and material comparisons, the names of the
// library files the plug-in makes, the escaping of addresses, the
// application's tables, lists and prompts, and the work after a document
// opened.
#include <QuarnSdk.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "VantorTest.h"
#include "core/VantorHelpers.h"
#include "core/VantorMaterialHelpers.h"
#include "decals/VantorDecalUserData.h"
#include "lighting/VantorHDRITable.h"
#include "lighting/VantorLightDome.h"
#include "lighting/VantorLightDomeTable.h"
#include "lighting/VantorNamedEnvironment.h"
#include "lighting/VantorNamedEnvironmentTable.h"
#include "objects/TarskUserData.h"
#include "objects/VantorPlantUserData.h"
#include "objects/VantorRenderTextureUserData.h"
#include "render/VantorOxDoc.h"
#include "settings/VantorObjectUserData.h"

namespace {

using VantorHelpersTest = VantorTest;

// A single loader type leaves the fixture with one plug-in, the case in which there is no partner
// document to copy engine settings to or from.
class VantorHelpersOnePlugInTest : public VantorTest {
  std::vector<int> LoaderTypes() const override { return {0}; }
};

// Copies the text so that EXPECT_EQ compares characters; on the bare arrays it would compare
// addresses.
std::wstring Str(const LX_wString& s) { return std::wstring(s.Array()); }

}  // namespace

// ---- Strings

TEST(VantorHelpers, CompareStrings) {
  struct Case {
    const wchar_t* a;
    const wchar_t* b;
    bool ignoreCase;
    int expected;
  };
  // The expected results are exactly -1, 0 or 1, so a raw difference of code units would fail.
  // Null comes before the empty string and equals only null, whether or not case is ignored.
  const Case cases[] = {
      {nullptr, nullptr, false, 0},
      {nullptr, L"a", false, -1},    // null ordering, not a code-unit comparison
      {L"a", nullptr, false, 1},
      {nullptr, L"", true, -1},
      {L"", nullptr, true, 1},
      {L"", L"", false, 0},
      {L"abc", L"ABC", true, 0},
      {L"abc", L"ABD", true, -1},
      {L"b", L"A", true, 1},
      {L"abc", L"ABC", false, 1},    // 'a' after 'A'
      {L"ABC", L"abc", false, -1},
      {L"ab", L"abc", false, -1},
      {L"Wood", L"Wood", false, 0},
      // By UTF-16 code unit: a surrogate pair orders before U+FF21.
      {L"\U0001F600", L"\uFF21", false, -1},
      {L"\uFF21", L"\U0001F600", false, 1},
  };
  for (const Case& c : cases) {
    // The trace prints "null" for a null pointer, which keeps it out of the UTF-8 conversion.
    SCOPED_TRACE(testing::Message() << (c.a ? win32::ToUtf8(c.a) : "null") << " / "
                                    << (c.b ? win32::ToUtf8(c.b) : "null") << " " << c.ignoreCase);
    EXPECT_EQ(CompareStrings(c.a, c.b, c.ignoreCase), c.expected);
  }
}

TEST(VantorHelpers, CopyWideStringAndTextLength) {
  // Six units hold five characters and the terminator, which is why "Walnut veneer" comes out as
  // "Walnu" below.
  wchar_t buffer[6] = L"xxxxx";
  EXPECT_EQ(CopyWideString(buffer, L"Wood"), buffer);
  EXPECT_STREQ(buffer, L"Wood");
  // A null source empties the buffer; it does not leave the earlier "Wood" in place.
  CopyWideString(buffer, nullptr);
  EXPECT_STREQ(buffer, L"");
  CopyWideString(buffer, L"Walnut veneer");   // cut to fit, terminated
  EXPECT_STREQ(buffer, L"Walnu");
  // A null destination is answered with null even though a length of 10 is given with it.
  EXPECT_EQ(CopyWideString(nullptr, 10, L"x"), nullptr);

  EXPECT_EQ(TextLength(nullptr), 0);
  EXPECT_EQ(TextLength(L""), 0);
  EXPECT_EQ(TextLength(L"Walnut"), 6);
}

TEST(VantorHelpers, StripMaterialNamePrefix) {
  struct Case {
    const wchar_t* name;
    bool result;
    const wchar_t* after;
  };
  // The result is false only for an empty name; a name without a prefix is a success and stays as
  // it is. The cut comes after the first separator, so "A : B : C" keeps "B : C", and a colon
  // without blanks around it, as in "Lib:Wood", separates nothing.
  const Case cases[] = {
      {L"", false, L""},
      {L"Wood", true, L"Wood"},
      {L"Lib:Wood", true, L"Lib:Wood"},
      {L"Woods : Oak", true, L"Oak"},
      {L"A : B : C", true, L"B : C"},
      {L" : Oak", true, L"Oak"},
      {L"Woods : ", true, L""},
  };
  for (const Case& c : cases) {
    LX_wString name = c.name;
    EXPECT_EQ(StripMaterialNamePrefix(name), c.result) << win32::ToUtf8(c.name);
    EXPECT_EQ(Str(name), c.after) << win32::ToUtf8(c.name);
  }
  EXPECT_EQ(Str(GetNameSeparator()), L" : ");
  // Two calls must give the same address: the separator is one lasting object, so a caller may
  // hold the reference.
  EXPECT_EQ(&GetNameSeparator(), &GetNameSeparator());
}

TEST(VantorHelpers, EscapeForUrl) {
  struct Case {
    const wchar_t* text;
    bool keepPath;
    const wchar_t* escaped;
  };
  // Keeping the path spares the colon and the backslash but not the forward slash, which becomes
  // %2F even then. A blank is escaped either way, and the accented letter passes through
  // unescaped.
  const Case cases[] = {
      {L"a b", false, L"a%20b"},
      {L"a b", true, L"a%20b"},
      {L"C:\\Help\\x.htm", false, L"C%3A%5CHelp%5Cx.htm"},
      {L"C:\\Help\\x.htm", true, L"C:\\Help\\x.htm"},
      {L"#$%&/;<=>?@[]^`{|}~", true, L"%23%24%25%26%2F%3B%3C%3D%3E%3F%40%5B%5D%5E%60%7B%7C%7D%7E"},
      {L"Az09.-_+!\"'()*,\u00E9", false, L"Az09.-_+!\"'()*,\u00E9"},
      {L"", false, L""},
  };
  for (const Case& c : cases) {
    LX_wString text = c.text;
    EXPECT_EQ(Str(EscapeForUrl(text, c.keepPath)), c.escaped) << win32::ToUtf8(c.text) << " " << c.keepPath;
    // The text passed in is changed as well as answered, so a caller that still needs the plain
    // text must copy it first.
    EXPECT_EQ(Str(text), c.escaped);
  }
}

// ---- Library files the plug-in makes

TEST_F(VantorHelpersTest, ClipboardLibraryFileNames) {
  struct Case {
    int kind;
    const wchar_t* folder;
    const wchar_t* name;   // null: no name
  };
  // The kind is compared as a whole value, not as a set of bits: 3 gets no name although 1 and 2
  // each have one. A folder that already ends in a backslash gets no second one.
  const Case cases[] = {
      {1, L"C:\\Vantor\\Support", L"C:\\Vantor\\Support\\VantorClipboard.mlib"},
      {2, L"C:\\Vantor\\Support\\", L"C:\\Vantor\\Support\\VantorClipboard.plib"},
      {4, L"C:\\Vantor\\Support", L"C:\\Vantor\\Support\\VantorClipboard.lib"},
      {3, L"C:\\Vantor\\Support", nullptr},
      {8, L"C:\\Vantor\\Support", nullptr},
      {0, L"C:\\Vantor\\Support", nullptr},
      {1, L"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    App().m_SupportFolder = c.folder;
    // The marker text shows that a refused call leaves the caller's string alone.
    LX_wString name = L"unchanged";
    EXPECT_EQ(GetClipboardLibraryFileName(c.kind, name), c.name != nullptr);
    EXPECT_EQ(Str(name), c.name != nullptr ? c.name : L"unchanged");
  }
}

TEST_F(VantorHelpersTest, NewLibraryFileNameSkipsNamesInUse) {
  const std::string folder = Home() + "/libs";
  win32::MakeLinuxFolders(folder);
  // With the plain name and "(1)" taken, the next free .mlib name is "(2)". The .plib name is
  // blocked by a folder, giving "(1)", and .lib has nothing in its way, so it gets no number. Each
  // extension is counted on its own.
  std::ofstream(folder + "/New Library.mlib") << "x";
  std::ofstream(folder + "/New Library(1).mlib") << "x";
  win32::MakeLinuxFolders(folder + "/New Library.plib");   // a folder takes the name too
  const std::wstring windows = win32::ToWindowsPath(folder);

  struct Case {
    const wchar_t* extension;
    std::wstring folder;
    const wchar_t* expected;   // file name in the folder; null: no name
  };
  const Case cases[] = {
      {L".mlib", windows, L"New Library(2).mlib"},
      {L".mlib", windows + L"\\", L"New Library(2).mlib"},
      {L".plib", windows, L"New Library(1).plib"},
      {L".lib", windows, L"New Library.lib"},
      {L"", windows, nullptr},
      {nullptr, windows, nullptr},
      {L".lib", L"", nullptr},   // no support folder: not the drive's root
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extension != nullptr ? win32::ToUtf8(c.extension) : "null");
    App().m_SupportFolder = c.folder.c_str();
    // A fresh string for each case, so that a name from the case before cannot pass for this one's
    // result.
    LX_wString path;
    EXPECT_EQ(MakeNewLibraryFileName(c.extension, path), c.expected != nullptr);
    if (c.expected != nullptr) {
      EXPECT_EQ(Str(path), windows + L"\\" + c.expected);
    }
  }

  // The files made above have the unlocalised base name, so under this language the first
  // candidate is free and no number is added.
  Host().SetLanguageId(1036);   // the base name is localised
  App().m_SupportFolder = windows.c_str();
  LX_wString path;
  ASSERT_TRUE(MakeNewLibraryFileName(L".mlib", path));
  EXPECT_EQ(Str(path), windows + L"\\[1036:204] New Library.mlib");
  Host().SetLanguageId(1033);
}

// ---- Materials

namespace {

// The colours are fractions picked to land on whole bytes: 0.2, 0.4, 0.6 and 0.8 times 255 are 51,
// 102, 153 and 204.
COx3Material EngineMaterial(float transparency) {
  COx3Material m;
  m.SetName(L"Oak");
  m.SetLibrary(L"C:\\Libraries\\Woods.mlib");
  m.SetColor(0.2f, 0.4f, 0.6f);
  m.SetSpecularColor(1.0f, 0.8f, 0.6f);
  m.SetSpecularReflection(0.5f);
  m.SetTransparency(transparency);
  return m;
}

// Goes through the real conversion, so every call gives an equal host material with name, library
// and colours filled in, ready for one field at a time to be changed.
LX_Material Stamped() {
  COx3Material engine = EngineMaterial(0.25f);
  LX_Material host;
  OxMaterialToLxMaterial(engine, host);
  return host;
}

}  // namespace

TEST(VantorMaterialHelpers, EngineMaterialStampsTheHostMaterial) {
  LX_Material host;
  // A shine other than the expected one is set beforehand, so the 127.5 below, 0.5 * 255, proves
  // that the conversion overwrites what the host material held.
  host.SetShine(10.0);
  COx3Material engine = EngineMaterial(0.25f);
  OxMaterialToLxMaterial(engine, host);
  EXPECT_EQ(Str(host.MaterialName()), L"Oak");
  EXPECT_EQ(Str(host.Library()), L"C:\\Libraries\\Woods.mlib");
  EXPECT_EQ(LX_UuidCompare(host.MaterialPlugInUuid(), VantorMaterialPlugInId), 0);
  EXPECT_EQ(host.Diffuse(), LX_Color(51, 102, 153));
  EXPECT_EQ(host.Specular(), LX_Color(255, 204, 153));
  EXPECT_DOUBLE_EQ(host.Shine(), 127.5);   // MaxShine times the specular reflectance
  EXPECT_DOUBLE_EQ(host.Transparency(), 0.25);

  struct Case {
    float engine;
    double host;
  };
  // Values close to either end snap to it: 0.997 becomes 1 and 0.004 becomes 0, while 0.99 and
  // 0.006 are kept. The same host material is used throughout, so each conversion also has to
  // replace the transparency left by the last.
  const Case cases[] = {{0.997f, 1.0}, {0.99f, 0.99}, {0.004f, 0.0}, {0.006f, 0.006}, {0.0f, 0.0}, {1.0f, 1.0}};
  for (const Case& c : cases) {
    COx3Material m = EngineMaterial(c.engine);
    OxMaterialToLxMaterial(m, host);
    EXPECT_NEAR(host.Transparency(), c.host, 1e-6) << c.engine;
  }
}

TEST(VantorMaterialHelpers, CompareMaterials) {
  const LX_Material base = Stamped();
  EXPECT_EQ(CompareMaterials(base, Stamped()), 0);

  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*change)(LX_Material&);
    bool equal;
  };
  // Each row changes one thing on a copy of the base. Colours, shine, transparency, the bitmap,
  // bump and environment textures, library and name count as differences; a transparency texture,
  // the material index and the case of library or name do not.
  const Case cases[] = {
      {"emission", [](LX_Material& m) { m.SetEmission(LX_Color(1, 0, 0)); }, false},
      {"diffuse", [](LX_Material& m) { m.SetDiffuse(LX_Color(52, 102, 153)); }, false},
      {"specular", [](LX_Material& m) { m.SetSpecular(LX_Color(0, 0, 0)); }, false},
      {"ambient", [](LX_Material& m) { m.SetAmbient(LX_Color(9, 9, 9)); }, false},
      {"shine", [](LX_Material& m) { m.SetShine(m.Shine() + 1); }, false},
      {"transparency", [](LX_Material& m) { m.SetTransparency(0.5); }, false},
      {"bitmap added", [](LX_Material& m) { m.AddTexture(L"wood.png", LX_Texture::bitmap_texture); }, false},
      {"bump added", [](LX_Material& m) { m.AddTexture(L"bump.png", LX_Texture::bump_texture); }, false},
      {"environment added", [](LX_Material& m) { m.AddTexture(L"sky.png", LX_Texture::emap_texture); }, false},
      {"transparency texture added", [](LX_Material& m) { m.AddTexture(L"t.png", LX_Texture::transparency_texture); },
       true},
      {"library", [](LX_Material& m) { m.SetLibrary(L"C:\\Libraries\\Other.mlib"); }, false},
      {"library missing", [](LX_Material& m) { m.SetLibrary(L""); }, false},
      {"library in other case", [](LX_Material& m) { m.SetLibrary(L"c:\\libraries\\WOODS.MLIB"); }, true},
      {"name", [](LX_Material& m) { m.SetMaterialName(L"Ash"); }, false},
      {"name in other case", [](LX_Material& m) { m.SetMaterialName(L"OAK"); }, true},
      {"material index", [](LX_Material& m) { m.SetMaterialIndex(7); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LX_Material changed = base;
    c.change(changed);
    EXPECT_EQ(CompareMaterials(base, changed) == 0, c.equal);
    // Tested in both directions, since a comparison that looked only at the first material's
    // textures could miss one that was added to the second.
    EXPECT_EQ(CompareMaterials(changed, base) == 0, c.equal);
  }

  // Texture names without regard to case; a missing texture, or a missing
  // library, orders first.
  LX_Material a = base, b = base;
  a.AddTexture(L"C:\\Maps\\Wood.png", LX_Texture::bitmap_texture);
  b.AddTexture(L"c:\\maps\\WOOD.PNG", LX_Texture::bitmap_texture);
  EXPECT_EQ(CompareMaterials(a, b), 0);
  // The sign matters here, not just inequality: swapping the two materials has to turn the result
  // round, or the comparison could not be used for ordering.
  EXPECT_LT(CompareMaterials(base, a), 0);
  EXPECT_GT(CompareMaterials(a, base), 0);
  LX_Material noLibrary = base;
  noLibrary.SetLibrary(L"");
  EXPECT_LT(CompareMaterials(noLibrary, base), 0);
}

TEST(VantorMaterialHelpers, BitmapTexture) {
  LX_Material m;
  m.AddTexture(L"bump.png", LX_Texture::bump_texture);
  // Without the create flag the search only looks, and a bump texture does not pass for a bitmap.
  EXPECT_EQ(FindBitmapTexture(m, false), nullptr);
  // With the flag set a missing bitmap texture is added beside the bump texture, which makes two,
  // with its blend constant at 1.
  LX_Texture* added = FindBitmapTexture(m, true);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->m_type, LX_Texture::bitmap_texture);
  EXPECT_EQ(added->m_blend_constant_A, 1.0);
  EXPECT_EQ(m.m_textures.Count(), 2);
  EXPECT_EQ(FindBitmapTexture(m, true), added);   // not a second one

  EXPECT_TRUE(SetBitmapTextureFileName(m, L"C:\\Maps\\wood.png"));
  EXPECT_EQ(Str(FindBitmapTexture(m, false)->m_filename), L"C:\\Maps\\wood.png");
  // An empty file name removes the whole texture and does not leave one with a blank name. Doing
  // it again with null finds nothing to remove and still succeeds, and the bump texture is
  // untouched.
  EXPECT_TRUE(SetBitmapTextureFileName(m, L""));
  EXPECT_EQ(FindBitmapTexture(m, false), nullptr);
  EXPECT_TRUE(SetBitmapTextureFileName(m, nullptr));   // none to remove
  ASSERT_EQ(m.m_textures.Count(), 1);
  EXPECT_EQ(Str(m.m_textures[0].m_filename), L"bump.png");

  LX_Material plain;
  EXPECT_TRUE(SetBitmapTextureFileName(plain, L"tile.png"));   // made when missing
  ASSERT_EQ(plain.m_textures.Count(), 1);
  EXPECT_EQ(Str(plain.m_textures[0].m_filename), L"tile.png");
}

TEST(VantorMaterialHelpers, LibraryMaterialNeedsNameAndLibrary) {
  COx3Material engine;
  LX_Material host;
  // The three refusals cover neither field set, the name alone and the library alone.
  EXPECT_FALSE(LoadLibraryMaterialOf(host, engine));
  host.SetMaterialName(L"Oak");
  EXPECT_FALSE(LoadLibraryMaterialOf(host, engine));
  host.SetMaterialName(L"");
  host.SetLibrary(L"C:\\Libraries\\Woods.mlib");
  EXPECT_FALSE(LoadLibraryMaterialOf(host, engine));
}

// ---- The application's tables and lists

TEST_F(VantorHelpersTest, TablesAreMadeOnFirstUseAndKept) {
  // The member is read directly, before the getter runs, because the getter itself makes the
  // table. The second call must then answer the same pointer.
  EXPECT_EQ(App().m_pLightDomeTable, nullptr);
  CVantorLightDomeTable* domes = App().GetLightDomeTable();
  ASSERT_NE(domes, nullptr);
  EXPECT_EQ(App().GetLightDomeTable(), domes);
  EXPECT_EQ(App().m_pHDRITable, nullptr);
  CVantorHDRITable* images = App().GetHDRITable(nullptr);
  ASSERT_NE(images, nullptr);
  EXPECT_EQ(App().GetHDRITable(nullptr), images);

  // The current named environment's dome, the index clamped into the
  // table; none without an environment.
  CVantorNamedEnvironmentTable& environments = *App().NamedEnvironmentTable();
  // Emptied first, as the current dome is found through the current environment: no environment,
  // no dome, even though the dome table is filled.
  environments.Empty();
  EXPECT_EQ(App().GetCurrentLightDome(), nullptr);
  Host().NewDocument();
  ASSERT_EQ(environments.Count(), 1);
  CVantorLightDome* dome = domes->GetAt(0);   // the table's "Default"
  ASSERT_NE(dome, nullptr);
  auto* second = new CVantorNamedEnvironment(App().GetCurrentOxDoc());
  // The count is one past the last valid index, so this environment refers to a dome that does not
  // exist.
  second->m_nLightDomeIndex = domes->Count();   // no such dome
  environments.m_Environments.Append(second);
  struct Case {
    int current;
    CVantorLightDome* expected;
  };
  // The table now holds two environments. Both -1 and 2 lie outside it and give the dome of the
  // first one; 1 is inside but has the bad dome index, so the answer is null.
  const Case cases[] = {{0, dome}, {-1, dome}, {2, dome}, {1, nullptr}};
  for (const Case& c : cases) {
    environments.m_nCurrent = c.current;
    EXPECT_EQ(App().GetCurrentLightDome(), c.expected) << c.current;
  }
}

TEST_F(VantorHelpersTest, RenderAreaWindows) {
  HWND a = ::CreateWindowExW(0, L"STATIC", L"a", WS_CHILD, 0, 0, 10, 10, Host().MainWnd(), nullptr, nullptr, nullptr);
  HWND b = ::CreateWindowExW(0, L"STATIC", L"b", WS_CHILD, 0, 0, 10, 10, Host().MainWnd(), nullptr, nullptr, nullptr);
  // Destroyed right after the check below, this handle is not null yet no longer names a window,
  // the case a plain null test would let through.
  HWND gone = ::CreateWindowExW(0, L"STATIC", L"c", WS_CHILD, 0, 0, 10, 10, Host().MainWnd(), nullptr, nullptr, nullptr);
  ASSERT_TRUE(a && b && gone);
  ::DestroyWindow(gone);

  EXPECT_FALSE(App().SetRenderAreaWindow(nullptr, true));
  EXPECT_FALSE(App().IsRenderAreaWindow(nullptr));
  EXPECT_TRUE(App().SetRenderAreaWindow(a, true));
  // Adding a listed window again succeeds without a second entry, so one removal is enough to take
  // it off.
  EXPECT_TRUE(App().SetRenderAreaWindow(a, true));
  EXPECT_EQ(App().m_RenderAreaViews.Count(), 1);
  EXPECT_TRUE(App().IsRenderAreaWindow(a));
  EXPECT_FALSE(App().IsRenderAreaWindow(b));
  EXPECT_TRUE(App().SetRenderAreaWindow(b, false));   // not listed: nothing to remove
  EXPECT_TRUE(App().SetRenderAreaWindow(a, false));
  EXPECT_FALSE(App().IsRenderAreaWindow(a));

  // Null and the destroyed window are dropped and the rest keep their order: null, b, gone, a
  // becomes b, a.
  LX_SimpleArray<HWND__*> given;
  given.Append(nullptr);
  given.Append(b);
  given.Append(gone);
  given.Append(a);
  App().SetRenderAreaWindows(given);
  ASSERT_EQ(App().m_RenderAreaViews.Count(), 2);
  EXPECT_EQ(App().m_RenderAreaViews[0], b);
  EXPECT_EQ(App().m_RenderAreaViews[1], a);
  // The argument is the very list being replaced. A setter that emptied its list before reading
  // the argument would end with none.
  App().SetRenderAreaWindows(App().m_RenderAreaViews);   // its own list
  EXPECT_EQ(App().m_RenderAreaViews.Count(), 2);

  CQuarnDoc* doc = Host().NewDocument();
  CQuarnView* view = doc->ActiveView();
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(App().IsRenderAreaView(nullptr));
  EXPECT_FALSE(App().IsRenderAreaView(view));
  // A view is recognised by its window: listing the window is all it takes for the view to count
  // as a render area.
  App().SetRenderAreaWindow(view->Window(), true);
  EXPECT_TRUE(App().IsRenderAreaView(view));
  ::DestroyWindow(a);
  ::DestroyWindow(b);
}

namespace {

// Geometry that has nothing but an object type, which lets a test pose as a clipping plane or a
// mesh without building either.
class TypedGeometry : public LX_Geometry {
 public:
  explicit TypedGeometry(LX::object_type type) : m_type(type) {}
  LX::object_type ObjectType() const override { return m_type; }

 private:
  LX::object_type m_type;
};

class TestObject : public CQuarnObject {
 public:
  explicit TestObject(LX_Geometry* geometry) { SetGeometry(geometry); }
  // Answers null, so whatever asks this object for a duplicate gets none.
  CQuarnObject* DuplicateObject() const override { return nullptr; }
};

}  // namespace

TEST_F(VantorHelpersTest, ClippingPlanesByIndex) {
  CQuarnDoc* doc = Host().NewDocument();
  auto* plane = new TestObject(new TypedGeometry(LX::clipplane_object));
  auto* mesh = new TestObject(new TypedGeometry(LX::mesh_object));
  ASSERT_TRUE(doc->AddObject(plane));   // the watcher lists it
  ASSERT_TRUE(doc->AddObject(mesh));
  App().AddClippingPlane(plane->ModelObjectId());   // listed once
  // Adding checks neither the type nor whether the object exists. The mesh and the unknown id are
  // listed as well, which makes three entries with the plane; the lookup by index does the sorting
  // out.
  App().AddClippingPlane(mesh->ModelObjectId());
  LX_UUID stranger = LX_CreateUuid();
  App().AddClippingPlane(stranger);
  ASSERT_EQ(App().m_ClippingPlanes.Count(), 3);

  struct Case {
    CQuarnDoc* doc;
    int index;
    CQuarnObject* expected;
  };
  // A null document stands for the current one. Indexes 1 and 2 are listed but give null for their
  // type and for their absence from the document; -1 and 3 are outside the list.
  const Case cases[] = {
      {doc, 0, plane}, {nullptr, 0, plane}, {doc, 1, nullptr},   // not a clipping plane
      {doc, 2, nullptr},                                        // not in the document
      {doc, -1, nullptr}, {doc, 3, nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(App().GetClippingPlane(c.doc, c.index), c.expected) << c.index;

  App().RemoveClippingPlane(mesh->ModelObjectId());
  // An id that is not listed changes nothing. Taking out the mesh closes the gap, so the unknown
  // id moves from index 2 to index 1.
  App().RemoveClippingPlane(LX_CreateUuid());
  ASSERT_EQ(App().m_ClippingPlanes.Count(), 2);
  EXPECT_EQ(LX_UuidCompare(App().m_ClippingPlanes[1], stranger), 0);
  Host().CloseDocument();
  // Added after the close so that the list surely has an entry at index 0; the null below then
  // comes from there being no document, not from an empty list.
  App().AddClippingPlane(stranger);
  EXPECT_EQ(App().GetClippingPlane(nullptr, 0), nullptr);   // no document
}

// ---- Settings

TEST_F(VantorHelpersTest, PromptSaveRadiosityIsReadOnceAndWritten) {
  CQuarnProfileContext& profile = *Raytrace()->ProfileContext();
  CString section;
  App().GetProfileSection(section);
  EXPECT_TRUE(App().GetPromptSaveRadiosity());   // default yes
  profile.SaveProfileInt(section, L"PromptSaveRadiosity", 0);
  // The stored 0 goes unnoticed because the first call already put its answer in the member.
  EXPECT_TRUE(App().GetPromptSaveRadiosity());   // kept, not read again

  // The setter answers the value from before the call: true here, and false when the prompt is
  // switched on again below.
  EXPECT_TRUE(App().SetPromptSaveRadiosity(false));
  EXPECT_FALSE(App().GetPromptSaveRadiosity());
  // Starts at a value that is never stored here, so reading 0 back shows that the setter wrote to
  // the profile.
  int stored = -1;
  ASSERT_TRUE(profile.LoadProfileInt(section, L"PromptSaveRadiosity", &stored));
  EXPECT_EQ(stored, 0);
  EXPECT_FALSE(App().SetPromptSaveRadiosity(true));

  // -1 marks the setting as not read yet, so putting it back makes the next call go to the profile
  // again.
  App().m_nPromptSaveRadiosity = -1;
  profile.SaveProfileInt(section, L"PromptSaveRadiosity", 0);
  EXPECT_FALSE(App().GetPromptSaveRadiosity());   // the stored value when first read
  App().m_nPromptSaveRadiosity = -1;
  // Any stored number but 0 means yes, and the member keeps it as 1: 7 is read, true is answered
  // and 1 is held.
  profile.SaveProfileInt(section, L"PromptSaveRadiosity", 7);
  EXPECT_TRUE(App().GetPromptSaveRadiosity());
  EXPECT_EQ(App().m_nPromptSaveRadiosity, 1);
}

TEST_F(VantorHelpersTest, PromptSaveRenderAndLocalizedLibrariesAreWritten) {
  CQuarnProfileContext& profile = *Raytrace()->ProfileContext();
  CString section;
  App().GetProfileSection(section);
  // Stored before the setter's first use, so the false it answers as the previous value can only
  // have come from the profile.
  profile.SaveProfileBool(section, L"PromptSaveRender", false);
  EXPECT_FALSE(App().SetPromptSaveRender(true));   // the stored value, read first
  bool stored = false;
  ASSERT_TRUE(profile.LoadProfileBool(section, L"PromptSaveRender", &stored));
  EXPECT_TRUE(stored);
  EXPECT_TRUE(GetPromptSaveRender(Raytrace()));
  EXPECT_TRUE(App().SetPromptSaveRender(false));
  EXPECT_FALSE(GetPromptSaveRender(Raytrace()));

  EXPECT_TRUE(App().SetUseLocalizedLibraries(false));
  EXPECT_FALSE(App().m_bUseLocalizedLibraries);
  // Set to the opposite of what is expected, so the check fails if loading leaves it alone.
  stored = true;
  ASSERT_TRUE(profile.LoadProfileBool(section, L"Use Localized Libraries", &stored));
  EXPECT_FALSE(stored);
  EXPECT_FALSE(App().SetUseLocalizedLibraries(true));

  SetLockAspectRatio(true);
  EXPECT_TRUE(LockAspectRatio);
  SetLockAspectRatio(false);
  EXPECT_FALSE(LockAspectRatio);
}

// ---- The engine documents of the two plug-ins

TEST_F(VantorHelpersTest, EngineSettingsGoToTheOtherPlugIn) {
  Host().NewDocument();
  CVantorOxDoc* raytrace = Raytrace()->OxDoc();
  CVantorOxDoc* photometric = Photometric()->OxDoc();
  ASSERT_TRUE(raytrace && photometric);
  // The engine's own setters: the product's would pass the change on.
  raytrace->COx3Doc::SetSeason(2);
  // The two seasons have to differ before the copy, or the check after it would pass without any
  // copying.
  photometric->COx3Doc::SetSeason(0);
  // The plug-in passed in is the source here: its season 2 replaces the 0 of the other one.
  App().UpdateFromOxDoc(Raytrace());
  EXPECT_EQ(photometric->Season(), 2);

  photometric->COx3Doc::SetSeason(3);
  // The other direction: the plug-in passed in receives, so the raytrace document takes the 3 set
  // on the photometric one.
  App().SyncFromOtherPlugIn(Raytrace());
  EXPECT_EQ(raytrace->Season(), 3);

  App().UpdateFromOxDoc(nullptr);   // nothing to copy from
  App().SyncFromOtherPlugIn(nullptr);
  EXPECT_EQ(raytrace->Season(), 3);
}

TEST_F(VantorHelpersOnePlugInTest, UpdateFromOxDocAloneChangesNoOtherDocument) {
  Host().NewDocument();
  CVantorOxDoc* own = Raytrace()->OxDoc();
  ASSERT_NE(own, nullptr);
  own->COx3Doc::SetSeason(2);
  // Both directions are tried without a partner. Each has to do nothing, and the season of 2 must
  // survive them.
  App().UpdateFromOxDoc(Raytrace());
  App().SyncFromOtherPlugIn(Raytrace());
  EXPECT_EQ(own->Season(), 2);
}

TEST_F(VantorHelpersTest, ContentPagesGiveAnEmptyEnvironmentTableItsFirstEnvironment) {
  Host().NewDocument();
  CVantorNamedEnvironmentTable& table = *App().NamedEnvironmentTable();
  // A new document comes with an environment, so the table is emptied to give the update something
  // to fill. The second update finds one there and adds no other.
  table.Empty();
  App().UpdateContentPages(0, 0);
  EXPECT_EQ(table.Count(), 1);
  App().UpdateContentPages(1, 0);
  EXPECT_EQ(table.Count(), 1);
}

// ---- After a document opened

namespace {

// Which records an object carries, on its geometry and on its attributes.
struct Carried {
  bool geometry;
  bool attributes;
};

// Asks the geometry and the attributes separately, because a record may sit on one, on both or on
// neither, and the tests below tell these cases apart.
Carried Where(const CQuarnObject& object, const LX_UUID& id) {
  return {object.Geometry()->GetUserData(id) != nullptr, object.GetAttributeUserData(id) != nullptr};
}

CQuarnMeshObject* MeshWithRecordsOnGeometry(CQuarnDoc& doc) {
  LX_Mesh mesh;
  mesh.AppendVertex({0, 0, 0});
  mesh.AppendVertex({1, 0, 0});
  mesh.AppendVertex({0, 1, 0});
  mesh.AppendTriangle(0, 1, 2);
  CQuarnMeshObject* object = doc.AddMeshObject(mesh);
  // The records go on the geometry the object holds after it was added, not on the local mesh it
  // was made from.
  LX_Geometry* geometry = object->Geometry();
  // As a model's records read (copied with their object), so that they
  // outlive the attribute change that restores a render texture's material.
  auto* properties = new CVantorObjectUserData();
  properties->m_userdata_copycount = 1;
  geometry->AttachUserData(properties);
  geometry->AttachUserData(new CVantorDecalUserData());
  geometry->AttachUserData(new CVantorPlantUserData());
  geometry->AttachUserData(new CVantorRenderTextureUserData());
  geometry->AttachUserData(new CTarskUserData());
  return object;
}

}  // namespace

TEST_F(VantorHelpersTest, AfterOpeningRecordsMoveToTheAttributes) {
  CQuarnDoc* doc = Host().NewDocument();
  CQuarnMeshObject* shown = MeshWithRecordsOnGeometry(*doc);
  // The deleted object is still examined through its pointer after opening: its records have to
  // move as well, so that bringing it back would not bring back records in the old place.
  CQuarnMeshObject* deleted = MeshWithRecordsOnGeometry(*doc);
  ASSERT_TRUE(doc->DeleteObject(CQuarnObjRef(deleted)));
  // The shown object draws its own material, whose bitmap is the render
  // texture; its record keeps the bitmap the material had before.
  LX_Material baked;
  baked.SetMaterialName(L"Baked");
  ASSERT_TRUE(SetBitmapTextureFileName(baked, L"C:\\Bake\\render texture.png"));
  const int material = doc->MaterialTable().AddMaterial(baked);
  CQuarnObjectAttributes attributes = shown->Attributes();
  // The object has to draw its own material; the index set on the next line would not count if the
  // material came from elsewhere.
  attributes.SetMaterialSource(LX::material_from_object);
  attributes.m_material_index = material;
  ASSERT_TRUE(doc->ModifyObjectAttributes(CQuarnObjRef(shown), attributes, true));
  // Fetched only after the attributes were changed, so the check that follows also proves that the
  // record came through that change.
  auto* renderTexture = dynamic_cast<CVantorRenderTextureUserData*>(
      shown->Geometry()->GetUserData(CVantorRenderTextureUserData::ClassUuid()));
  ASSERT_NE(renderTexture, nullptr);
  // The name is the bitmap to go back to and the index is the material to put it on, here the same
  // one the object uses now.
  renderTexture->m_Name = L"C:\\Maps\\oak.jpg";
  renderTexture->m_nPreviousMaterialIndex = material;
  // A record the attributes hold already: the one on the geometry stays
  // where it is, nothing is deleted.
  shown->AttachAttributeUserData(new CVantorDecalUserData());
  // Emptied so that the count of 1 at the end can only come from the work after opening.
  App().NamedEnvironmentTable()->Empty();
  doc->SetPathName(L"");

  FinishDocumentOpen(*doc, App(), L"C:\\models\\house.qmd", false, false);
  for (CQuarnObject* object : {static_cast<CQuarnObject*>(shown), static_cast<CQuarnObject*>(deleted)}) {
    for (const LX_UUID& id : {CVantorObjectUserData::ClassUuid(), CVantorDecalUserData::ClassUuid(),
                              CVantorPlantUserData::ClassUuid(), CTarskUserData::ClassUuid()}) {
      SCOPED_TRACE(LX_ClassId::ClassId(id) != nullptr ? LX_ClassId::ClassId(id)->ClassName() : "?");
      const Carried carried = Where(*object, id);
      // Only the decal record of the shown object remains on the geometry, because its attributes
      // had one already. The deleted object has none there, so its decal record moves like the
      // others.
      const bool both = object == shown && LX_UuidCompare(id, CVantorDecalUserData::ClassUuid()) == 0;
      EXPECT_EQ(carried.geometry, both);
      EXPECT_TRUE(carried.attributes);
    }
    // A render texture of the earlier kind is taken off, giving the object
    // its previous material back (its bitmap, checked below).
    const Carried leftOver = Where(*object, CVantorRenderTextureUserData::ClassUuid());
    EXPECT_FALSE(leftOver.geometry);
    EXPECT_FALSE(leftOver.attributes);
  }
  // The restoring works on the material in place: the index stays the same, and the table entry
  // gets "oak.jpg" back instead of the render texture.
  EXPECT_EQ(shown->Attributes().m_material_index, material);
  LX_Material restored = doc->MaterialTable()[material];
  const LX_Texture* bitmap = FindBitmapTexture(restored, false);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(std::wstring(bitmap->m_filename), L"C:\\Maps\\oak.jpg");
  EXPECT_EQ(std::wstring(doc->GetPathName()), L"");   // named only while the pages refresh
  EXPECT_EQ(App().NamedEnvironmentTable()->Count(), 1);
}

TEST_F(VantorHelpersTest, AfterOpeningAReferenceNothingMoves) {
  CQuarnDoc* doc = Host().NewDocument();
  CQuarnMeshObject* object = MeshWithRecordsOnGeometry(*doc);
  // With both flags set every record stays on the geometry, the render texture's too, which the
  // ordinary opening above takes off.
  FinishDocumentOpen(*doc, App(), L"C:\\models\\block.qmd", true, true);
  for (const LX_UUID& id : {CVantorObjectUserData::ClassUuid(), CVantorDecalUserData::ClassUuid(),
                            CVantorPlantUserData::ClassUuid(), CVantorRenderTextureUserData::ClassUuid(),
                            CTarskUserData::ClassUuid()}) {
    const Carried carried = Where(*object, id);
    EXPECT_TRUE(carried.geometry);
    EXPECT_FALSE(carried.attributes);
  }
  EXPECT_EQ(std::wstring(doc->GetPathName()), L"");
}
