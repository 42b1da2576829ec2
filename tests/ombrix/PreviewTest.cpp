// The engine's material and plant previews: pictures of the window's
// client size, the same pixels for the same calls, and pictures that
// change with what they show.
#include <ox3objects.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <win32/paths.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "HeadlessTest.h"

namespace {

// Channels are held as int in red, green, blue order, so a test can double one or compare it with
// a literal without a cast.
struct Rgb {
  int r, g, b;
};

Rgb At(const COx3DibSection& picture, int x, int y) {  // y from the bottom
  // Rows lie WidthInBytes apart, not 3 * width: a DIB row is padded to a multiple of four bytes,
  // so 17 pixels take 51 bytes and a row 52. Each pixel is stored blue, green, red, hence the
  // reversed order in the result.
  const unsigned char* p = picture.Bits() + y * picture.WidthInBytes() + x * 3;
  return {p[2], p[1], p[0]};
}

// Copies the bytes, row padding included, so that the result outlives the preview and its next
// Update. A missing picture gives an empty vector, which equals another empty one; the render
// helpers therefore check each call themselves.
std::vector<unsigned char> Pixels(const COx3DibSection* picture) {
  if (picture == nullptr || picture->Bits() == nullptr) return {};
  return {picture->Bits(), picture->Bits() + picture->WidthInBytes() * picture->Height()};
}

// Each test gets its own toolkit, document and windows. Previews are locals of the test body or of
// a helper, so they are gone before TearDown destroys the windows they were given.
class Previews : public ::testing::Test {
 protected:
  // Fixed coordinates in the tests depend on this size: column 32 is the middle and row 47 the top
  // one.
  void SetUp() override { window = Window(64, 48); }
  void TearDown() override {
    for (HWND w : windows) DestroyWindow(w);
  }
  // A WS_POPUP window without a border style has no frame, so its client area is exactly the size
  // asked for. The handle is noted in windows, which is how TearDown finds it.
  HWND Window(int width, int height) {
    HWND w = CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, width, height, nullptr, nullptr, nullptr, nullptr);
    windows.push_back(w);
    return w;
  }
  // A new preview for each call means that equal pixels from two calls come from two separate
  // renders and not from one kept picture. A null window stands for the fixture's 64 by 48 one.
  std::vector<unsigned char> RenderMaterial(const COx3Material& material, HWND in = nullptr) {
    COx3MaterialPreview preview;
    EXPECT_EQ(preview.Init(in ? in : window, &doc), 1);
    EXPECT_EQ(preview.SetMaterial(&material), 1);
    EXPECT_EQ(preview.SetPreviewScaleType(0), 1);
    EXPECT_EQ(preview.Update(1), 1);
    EXPECT_NE(preview.PreviewDibSection(), nullptr);
    return Pixels(preview.Picture());
  }
  std::vector<unsigned char> RenderPlant(const COx3PlantDef& plant, int method) {
    COx3PlantPreview preview;
    EXPECT_EQ(preview.Init(window, &doc), 1);
    EXPECT_EQ(preview.SetRenderMethod(method), 1);
    EXPECT_EQ(preview.SetPlantDef(&plant), 1);
    EXPECT_EQ(preview.Update(1), 1);
    EXPECT_NE(preview.PreviewDibSection(), nullptr);
    return Pixels(preview.Picture());
  }

  COx3Toolkit toolkit;
  COx3Doc doc;
  HWND window = nullptr;
  std::vector<HWND> windows;
};

TEST_F(Previews, MaterialPreviewIsDeterministicAndShowsTheMaterial) {
  COx3Material red, blue;
  red.SetColor(0.9f, 0.1f, 0.1f);
  blue.SetColor(0.1f, 0.1f, 0.9f);
  const auto first = RenderMaterial(red);
  EXPECT_EQ(RenderMaterial(red), first);
  EXPECT_NE(RenderMaterial(blue), first);

  // The sphere fills the middle of the picture in the material's colour.
  COx3MaterialPreview preview;
  preview.Init(window, &doc);
  preview.SetMaterial(&red);
  // Has to be an ASSERT: the picture is dereferenced on the next line.
  ASSERT_EQ(preview.Update(1), 1);
  const Rgb centre = At(*preview.Picture(), 32, 26);
  // The factor of two tells a red surface from a merely bright one: 120, 50, 50 passes since 120 >
  // 100, while 90, 50, 50 or a grey does not.
  EXPECT_GT(centre.r, 2 * centre.g);
  EXPECT_GT(centre.r, 2 * centre.b);
}

TEST_F(Previews, PictureTakesTheClientSizeOfTheWindow) {
  COx3Material material;
  struct Case {
    int width, height;
  } cases[] = {{128, 128}, {200, 120}, {17, 61}, {1, 1}};
  // Both previews draw for the same window. The width of 17 gives rows whose 51 colour bytes need
  // padding, and 1 x 1 is the smallest size with a pixel in it.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    COx3MaterialPreview materials;
    COx3PlantPreview plants;
    COx3PlantDef plant;
    HWND w = Window(c.width, c.height);
    materials.Init(w, &doc);
    materials.SetMaterial(&material);
    plants.Init(w, &doc);
    plants.SetPlantDef(&plant);
    ASSERT_EQ(materials.Update(1), 1);
    ASSERT_EQ(plants.Update(1), 1);
    for (const COx3DibSection* picture : {materials.Picture(), plants.Picture()}) {
      EXPECT_EQ(picture->Width(), c.width);
      EXPECT_EQ(picture->Height(), c.height);
      EXPECT_EQ(picture->BitsPerPixel(), 24);
    }
  }
}

TEST_F(Previews, UpdateFailsWithoutWhatItNeeds) {
  COx3Material material;
  COx3PlantDef plant;
  {
    COx3MaterialPreview preview;  // no window, no document
    preview.SetMaterial(&material);
    EXPECT_EQ(preview.Update(1), 0);
    EXPECT_EQ(preview.PreviewDibSection(), nullptr);
  }
  {
    COx3MaterialPreview preview;  // no material
    preview.Init(window, &doc);
    EXPECT_EQ(preview.Update(1), 0);
  }
  {
    COx3PlantPreview preview;  // an empty client area, after a good picture
    HWND w = Window(20, 20);
    preview.Init(w, &doc);
    preview.SetPlantDef(&plant);
    ASSERT_EQ(preview.Update(1), 1);
    // The two flags leave position and z-order alone, so the call changes nothing but the size, to
    // 0 x 0. The failing Update must also drop the good picture made before it, or a caller would
    // go on showing a stale one.
    SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(preview.Update(1), 0);
    EXPECT_EQ(preview.PreviewDibSection(), nullptr);
  }
  COx3MaterialPreview preview;
  EXPECT_EQ(preview.Init(nullptr, &doc), 0);
  EXPECT_EQ(preview.Init(window, nullptr), 0);
  EXPECT_EQ(preview.SetMaterial(nullptr), 0);
  // A refused value leaves the setting as it was: the scale type still answers its initial 0 after
  // 3 is turned down, and the render method below its initial 2 after 0 is.
  EXPECT_EQ(preview.SetPreviewScaleType(3), 0);
  EXPECT_EQ(preview.PreviewScaleType(), 0);
  COx3PlantPreview plants;
  EXPECT_EQ(plants.SetRenderMethod(0), 0);
  EXPECT_EQ(plants.RenderMethod(), 2);
}

TEST_F(Previews, UpdateFailsCleanlyWhenMemoryRunsOut) {
  COx3Material material;
  COx3MaterialPreview preview;
  preview.Init(window, &doc);
  preview.SetMaterial(&material);
  for (int n : {1, 2}) {  // the picture object, then its pixels
    SCOPED_TRACE(n);
    // A good picture is made first in each round, so the null section after the failure shows that
    // the old one was given up. Failing is switched off again before the checks, and the last
    // Update proves that the preview can recover.
    ASSERT_EQ(preview.Update(1), 1);
    COx3Base::FailAllocation(n);
    EXPECT_EQ(preview.Update(1), 0);
    COx3Base::FailAllocation(0);
    EXPECT_EQ(preview.PreviewDibSection(), nullptr);
  }
  EXPECT_EQ(preview.Update(1), 1);
}

TEST_F(Previews, ScaleTypeChangesTheScene) {
  COx3Material material;
  COx3MaterialPreview preview;
  preview.Init(window, &doc);
  preview.SetMaterial(&material);
  ASSERT_EQ(preview.Update(1), 1);
  // Pixels copies, so this picture, made with the initial scale type 0, survives the Update for
  // type 2.
  const auto small = Pixels(preview.Picture());
  ASSERT_EQ(preview.SetPreviewScaleType(2), 1);
  ASSERT_EQ(preview.Update(1), 1);
  EXPECT_NE(Pixels(preview.Picture()), small);
}

TEST_F(Previews, PlantPreviewShowsTheShapeAgainstTheSkyColour) {
  // The sky colour belongs to the toolkit, not to a preview, and must be set before the renders.
  // Its three channels all differ, so a swapped pair would show in the corner checks.
  toolkit.SetPlantPreviewSkyColor(200, 120, 40);
  COx3PlantDef tree, shrub;
  tree.SetKind(COx3PlantDef::tree);
  shrub.SetKind(COx3PlantDef::shrub);

  const auto rendered = RenderPlant(tree, 2);
  const auto wireframe = RenderPlant(tree, 1);
  EXPECT_EQ(RenderPlant(tree, 2), rendered);
  EXPECT_EQ(RenderPlant(tree, 1), wireframe);
  EXPECT_NE(rendered, wireframe);
  EXPECT_NE(RenderPlant(shrub, 2), rendered);
  EXPECT_NE(RenderPlant(shrub, 1), wireframe);

  for (int method : {1, 2}) {
    SCOPED_TRACE(method);
    COx3PlantPreview preview;
    preview.Init(window, &doc);
    preview.SetRenderMethod(method);
    preview.SetPlantDef(&tree);
    ASSERT_EQ(preview.Update(1), 1);
    // Row 47 is the top one, as At counts from the bottom; this corner must be bare sky in both
    // methods.
    const Rgb corner = At(*preview.Picture(), 0, 47);
    EXPECT_EQ(corner.r, 200);
    EXPECT_EQ(corner.g, 120);
    EXPECT_EQ(corner.b, 40);
    // The plant covers a good part of the picture.
    int covered = 0;
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) {
        const Rgb p = At(*preview.Picture(), x, y);
        covered += (p.r != 200 || p.g != 120 || p.b != 40) ? 1 : 0;
      }
    // Of 3072 pixels, more than 153 must differ from the sky for the lines of method 1 and more
    // than 384 for the filled shape of method 2.
    EXPECT_GT(covered, 64 * 48 / (method == 1 ? 20 : 8));
  }

  toolkit.SetPlantPreviewSkyColor(10, 20, 30);
  COx3PlantPreview preview;
  preview.Init(window, &doc);
  preview.SetPlantDef(&tree);
  ASSERT_EQ(preview.Update(1), 1);
  const Rgb corner = At(*preview.Picture(), 0, 0);
  EXPECT_EQ(corner.r, 10);
  EXPECT_EQ(corner.b, 30);
}

TEST_F(Previews, PictureCopiesThroughADeviceContext) {
  COx3Material material;
  material.SetColor(0.2f, 0.8f, 0.2f);
  COx3MaterialPreview preview;
  preview.Init(window, &doc);
  preview.SetMaterial(&material);
  ASSERT_EQ(preview.Update(1), 1);
  HDC source = CreateCompatibleDC(nullptr);
  HDC target = CreateCompatibleDC(nullptr);
  HDC screen = GetDC(nullptr);
  // Made from the screen and not from target: a new memory context holds a one-bit bitmap, and a
  // bitmap compatible with that would lose the colours.
  HBITMAP copy = CreateCompatibleBitmap(screen, 64, 48);
  ReleaseDC(nullptr, screen);
  HGDIOBJ oldSource = SelectObject(source, preview.PreviewDibSection());
  HGDIOBJ oldTarget = SelectObject(target, copy);
  ASSERT_TRUE(BitBlt(target, 0, 0, 64, 48, source, 0, 0, SRCCOPY));
  // Device contexts count rows from the top; the section from the bottom.
  const Rgb centre = At(*preview.Picture(), 32, 26);
  // Row 26 from the bottom of 48 is row 21 from the top.
  const COLORREF seen = GetPixel(target, 32, 47 - 26);
  EXPECT_EQ(GetRValue(seen), centre.r);
  EXPECT_EQ(GetGValue(seen), centre.g);
  EXPECT_EQ(GetBValue(seen), centre.b);
  // The former objects go back in first, because a bitmap still selected into a context cannot be
  // deleted.
  SelectObject(source, oldSource);
  SelectObject(target, oldTarget);
  DeleteObject(copy);
  DeleteDC(source);
  DeleteDC(target);
}

// The plant's leaves and bark come from their material libraries; a
// material that cannot be loaded leaves the engine's own colours.
class PlantMaterials : public HeadlessTest {
 protected:
  // The order matters: folders and string files must exist before Init is given them, and the
  // library file is created before the material is saved into it.
  void SetUp() override {
    HeadlessTest::SetUp();
    namespace fs = std::filesystem;
    for (const char* folder : {"support", "bin", "uni", "libs"}) fs::create_directories(Home() + "/" + folder);
    for (const char* name : {"ox3.uni", "ox_city.uni", "lumnote.uni"}) {
      // An empty engine string file: UTF-16LE with its byte-order mark.
      std::string bytes("\xFF\xFE", 2);
      // The braces append two bytes, the second a zero that a C string would drop: 'O' becomes 4F
      // 00. With the mark, the nine characters make a file of 20 bytes.
      for (char c : std::string("OX3UNI 1\n")) bytes += {c, '\0'};
      FILE* f = std::fopen((Home() + "/uni/" + name).c_str(), "wb");
      ASSERT_NE(f, nullptr);
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
    auto win = [&](const char* relative) { return win32::ToWindowsPath(Home() + "/" + relative); };
    ASSERT_EQ(toolkit.Init(win("support").c_str(), win("bin").c_str(), win("uni").c_str()), 1);
    library = win("libs/Leaves");
    COx3MaterialLibrary file;
    // The file carries the .mlib ending, while Save and SetLeafMaterial name the library without
    // it.
    file.SetName((library + L".mlib").c_str());
    ASSERT_EQ(file.Create(0), 1);
    COx3Material red;
    red.SetColor(0.9f, 0.05f, 0.05f);
    ASSERT_EQ(red.Save(L"Red", library.c_str(), nullptr), 1);
    window = CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 48, 48, nullptr, nullptr, nullptr, nullptr);
  }

  // Pixels where red clearly leads.
  int RedPixels(const wchar_t* leafLibrary) {
    COx3PlantDef plant;
    plant.SetLeafMaterial(leafLibrary, L"Red");
    COx3PlantPreview preview;
    preview.Init(window, &doc);
    preview.SetPlantDef(&plant);
    // Expected to succeed for the missing library too, since the plant is then drawn in other
    // colours.
    EXPECT_EQ(preview.Update(1), 1);
    int red = 0;
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 48; ++x) {
        const Rgb p = At(*preview.Picture(), x, y);
        // 200, 60, 60 counts as red; 100, 60, 40 does not, as 100 is below 120.
        red += (p.r > 2 * p.g && p.r > 2 * p.b) ? 1 : 0;
      }
    return red;
  }

  COx3Toolkit toolkit;
  COx3Doc doc;
  HWND window = nullptr;
  std::wstring library;
};

TEST_F(PlantMaterials, LeavesTakeTheirLibraryMaterial) {
  // More than 230 of the 2304 pixels must be red. The zero for the missing library shows that
  // neither the sky nor the engine's own leaves and bark count as red, so the reds here come from
  // the material.
  EXPECT_GT(RedPixels(library.c_str()), 48 * 48 / 10);
  EXPECT_EQ(RedPixels((library + L"Missing").c_str()), 0);
}

}  // namespace
