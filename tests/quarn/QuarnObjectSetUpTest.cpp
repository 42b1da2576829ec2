// The per-object set-up of a frame: channel 0x100 runs for each object
// before it is drawn, with the object's own display attributes, and the
// host draws the object with what the conduits left there (a bitmap shows
// on that object only); the display engine forgets its bitmaps on request.
#include <fcntl.h>
#include <stb_image_write.h>
#include <sys/stat.h>
#include <win32/gdi.h>
#include <win32/paths.h>
#include <win32/pictures.h>

#include <string>
#include <vector>

#include "QuarnTestSupport.h"

namespace {

constexpr COLORREF kBackground = kQuarnTestBackground;
constexpr COLORREF kRed = RGB(220, 0, 0);
constexpr COLORREF kGreen = RGB(0, 180, 0);
constexpr COLORREF kLight = RGB(250, 240, 230);
constexpr COLORREF kDark = RGB(30, 40, 50);

// A square from (x0, y0) to (x1, y1) in the plane z = 0, facing up, with
// texture coordinates 0..1 across it.
LX_Mesh TexturedRectangle(double x0, double y0, double x1, double y1) {
  LX_Mesh mesh;
  const LX_3dVector up(0, 0, 1);
  const LX_2dPoint tc[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const LX_3dPoint p[4] = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
  for (int i = 0; i < 4; ++i) mesh.AppendVertex(p[i], &up, &tc[i]);
  mesh.AppendQuad(0, 1, 2, 3);
  return mesh;
}

bool WriteSolid(const std::string& path, int side, COLORREF c) {
  std::vector<unsigned char> rgb;
  for (int i = 0; i < side * side; ++i) rgb.insert(rgb.end(), {GetRValue(c), GetGValue(c), GetBValue(c)});
  return stbi_write_png(path.c_str(), side, side, 3, rgb.data(), side * 3) != 0;
}

bool WriteSolidBmp(const std::string& path, COLORREF c) {
  std::vector<unsigned char> rgb;
  for (int i = 0; i < 16; ++i) rgb.insert(rgb.end(), {GetRValue(c), GetGValue(c), GetBValue(c)});
  return stbi_write_bmp(path.c_str(), 4, 4, 3, rgb.data()) != 0;
}

// What a conduit saw in one run of channel 0x100.
struct SeenSetUp {
  const CQuarnObject* object;
  int index;
  bool shadeSurfaces;
  COLORREF diffuse;
  COLORREF objectColor;
  bool useTexture;
  bool bitmapEmpty;
  double transparency;
};

// Two squares side by side: red on the left (x -4..-1), green on the right
// (x 1..4), both y -2..2; a line and a point; the left square's colour
// comes from the object, the right one's from its layer's (green) unless
// said otherwise.
class QuarnObjectSetUpTest : public QuarnTopViewTest {
 protected:
  void SetUp() override {
    QuarnTopViewTest::SetUp();
    CQuarnObjectAttributes red;
    red.m_color = LX_Color::FromCOLORREF(kRed);
    red.m_color_source = LX::color_from_object;
    left_ = doc_->AddMeshObject(TexturedRectangle(-4, -2, -1, 2), &red);
    ASSERT_NE(left_, nullptr);
    CQuarnObjectAttributes byLayer;
    byLayer.m_color = LX_Color::FromCOLORREF(kRed);   // not used: the layer's colour is
    byLayer.m_color_source = LX::color_from_layer;
    byLayer.m_layer_index = AddLayer(kGreen);
    right_ = doc_->AddMeshObject(TexturedRectangle(1, -2, 4, 2), &byLayer);
    ASSERT_NE(right_, nullptr);
    line_ = doc_->AddCurveObject(LX_LineCurve({-4, 4, 0}, {4, 4, 0}), &red);
    point_ = doc_->AddPointObject({0, -4, 0}, &red);
    ASSERT_NE(line_, nullptr);
    ASSERT_NE(point_, nullptr);
  }

  int AddLayer(COLORREF color) {
    LX_Layer layer;
    layer.SetLayerName(L"Green");
    layer.SetColor(LX_Color::FromCOLORREF(color));
    return doc_->LayerTable().AddLayer(layer);
  }

  // Redraws and saves the view's image, then reads it back.
  win32::PicturePixels SavedImage() {
    view_->Redraw();
    const std::string png = Home() + "/view.png";
    std::vector<unsigned char> bytes;
    win32::PicturePixels pixels;
    EXPECT_TRUE(win32::SaveWindowAsPng(view_->Window(), png));
    EXPECT_TRUE(win32::ReadPictureFile(png, bytes));
    EXPECT_TRUE(win32::DecodePicture(bytes.data(), bytes.size(), 3, win32::PixelType::bytes, pixels));
    return pixels;
  }

  static COLORREF At(const win32::PicturePixels& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return CLR_INVALID;
    const unsigned char* p = &image.bytes[(std::size_t(y) * std::size_t(image.width) + std::size_t(x)) * 3];
    return RGB(p[0], p[1], p[2]);
  }

  CQuarnObject* left_ = nullptr;
  CQuarnObject* right_ = nullptr;
  CQuarnObject* line_ = nullptr;
  CQuarnObject* point_ = nullptr;
};

TEST_F(QuarnObjectSetUpTest, TheSetUpChannelRunsForTheFrameThenOnceForEachObjectWithItsOwnAttributes) {
  // A block holding a square, placed once: it is set up as one object, and
  // its square takes the next index in the object channel.
  LX_InstanceDefinition record;
  record.m_name = L"Block";
  LX_SimpleArray<const CQuarnObject*> members;
  members.Append(doc_->AddMeshObject(TexturedRectangle(0, 0, 0.5, 0.5)));
  const int block = doc_->InstanceDefinitionTable().AddInstanceDefinition(record, members);
  ASSERT_GE(block, 0);
  LX_Xform place;
  place.Translation(0, 3, 0);
  CQuarnObjectAttributes red;
  red.m_color = LX_Color::FromCOLORREF(kRed);
  red.m_color_source = LX::color_from_object;
  const CQuarnObject* placed = doc_->InstanceDefinitionTable().CreateInstanceObject(block, place, &red);
  ASSERT_NE(placed, nullptr);
  const CQuarnObject* after = doc_->AddPointObject({1, 1, 0}, &red);

  std::vector<SeenSetUp> seen;
  std::vector<std::pair<const CQuarnObject*, int>> drawn;
  COLORREF sceneDiffuse = CLR_INVALID;
  constexpr COLORREF kFrameColour = RGB(1, 2, 3);
  LambdaConduit setUp(CQuarnDisplayConduit::channel_frame_setup, [&](CQuarnDisplayPipeline& p) {
    const CQuarnDisplayAttributes* a = p.DisplayAttrs();
    const CQuarnChannelAttributes* c = p.ChannelAttrs();
    seen.push_back(SeenSetUp{c->m_pObject, c->m_nObjectIndex, a->m_bShadeSurfaces, a->m_material.m_diffuse.ToCOLORREF(),
                         a->m_object_color, a->m_material.m_bUseTexture, a->m_material.m_bitmap_file.IsEmpty(),
                         a->m_material.m_transparency});
    // What is changed for one object stays with that object.
    p.DisplayAttrs()->m_material.m_diffuse = LX_Color::FromCOLORREF(c->m_pObject == nullptr ? kFrameColour : kDark);
  });
  LambdaConduit objects(CQuarnDisplayConduit::channel_draw_object, [&](CQuarnDisplayPipeline& p) {
    drawn.emplace_back(p.ChannelAttrs()->m_pObject, p.ChannelAttrs()->m_nObjectIndex);
  });
  LambdaConduit scene(CQuarnDisplayConduit::channel_scene, [&](CQuarnDisplayPipeline& p) {
    sceneDiffuse = p.DisplayAttrs()->m_material.m_diffuse.ToCOLORREF();
    EXPECT_EQ(p.ChannelAttrs()->m_pObject, nullptr);
  });
  setUp.Enable();
  objects.Enable();
  scene.Enable();

  for (const bool shaded : {true, false}) {
    SCOPED_TRACE(shaded ? "shaded" : "wireframe");
    for (const bool withObjectChannel : {true, false}) {
      if (withObjectChannel) objects.Enable(); else objects.Disable();
      seen.clear();
      drawn.clear();
      view_->SetDisplayMode(shaded ? CQuarnView::shaded_display : CQuarnView::wireframe_display);
      view_->Redraw();
      ASSERT_EQ(seen.size(), 7u);
      // The frame's own set-up comes first and names no object.
      EXPECT_EQ(seen[0].object, nullptr);
      EXPECT_EQ(seen[0].index, -1);
      EXPECT_EQ(seen[0].shadeSurfaces, shaded);
      EXPECT_EQ(sceneDiffuse, kFrameColour);
      const struct {
        const CQuarnObject* object;
        int index;  // as the object channel gives it: the block's square is 5
        bool surfaces;
        COLORREF colour;
      } expected[] = {
          {left_, 0, true, kRed},         {right_, 1, true, kGreen},  {line_, 2, false, kRed},
          {point_, 3, false, kRed},       {placed, 4, true, kRed},    {after, 6, false, kRed},
      };
      for (int i = 0; i < 6; ++i) {
        const SeenSetUp& s = seen[std::size_t(i) + 1];
        SCOPED_TRACE(i);
        EXPECT_EQ(s.object, expected[i].object);
        EXPECT_EQ(s.index, expected[i].index);
        EXPECT_EQ(s.shadeSurfaces, shaded && expected[i].surfaces);
        EXPECT_EQ(s.diffuse, expected[i].colour);
        EXPECT_EQ(s.objectColor, expected[i].colour);
        EXPECT_FALSE(s.useTexture);
        EXPECT_TRUE(s.bitmapEmpty);
        EXPECT_EQ(s.transparency, 0.0);
      }
      if (withObjectChannel) {
        ASSERT_EQ(drawn.size(), 7u);
        for (int i = 0; i < 6; ++i) {
          if (expected[i].object == nullptr) continue;
          EXPECT_EQ(drawn[std::size_t(expected[i].index)].first, expected[i].object) << i;
          EXPECT_EQ(drawn[std::size_t(expected[i].index)].second, expected[i].index) << i;
        }
      }
    }
  }
}

TEST_F(QuarnObjectSetUpTest, AnObjectIsDrawnWithTheAttributesItsSetUpLeft) {
  const std::string light = Home() + "/light.png";
  ASSERT_TRUE(WriteSolid(light, 4, kLight));
  const LX_wString lightFile(win32::ToWindowsPath(light).c_str());
  enum Change { none, bitmap, bitmapOff, colour, wires };
  Change change = none;
  LambdaConduit setUp(CQuarnDisplayConduit::channel_frame_setup, [&](CQuarnDisplayPipeline& p) {
    // Only the left square is changed, and only where it is shaded (as a
    // baked texture is shown).
    CQuarnDisplayAttributes* a = p.DisplayAttrs();
    if (p.ChannelAttrs()->m_pObject != left_ || !a->m_bShadeSurfaces) return;
    switch (change) {
      case none: break;
      case bitmap:
      case bitmapOff:
        a->m_material.m_bitmap_file = lightFile;
        a->m_material.m_texture_mode = LX_Texture::decal_texture;
        a->m_material.m_bUseTexture = change == bitmap;
        break;
      case colour: a->m_material.m_diffuse = LX_Color::FromCOLORREF(kDark); break;
      case wires: a->m_bShadeSurfaces = false; break;
    }
  });
  setUp.Enable();
  const struct {
    const char* name;
    Change change;
    CQuarnView::display_mode mode;
    COLORREF leftInside, leftEdge, rightInside;
  } cases[] = {
      {"unchanged", none, CQuarnView::shaded_display, kRed, kRed, kGreen},
      {"bitmap", bitmap, CQuarnView::shaded_display, kLight, kLight, kGreen},
      {"bitmap not in use", bitmapOff, CQuarnView::shaded_display, kRed, kRed, kGreen},
      {"colour", colour, CQuarnView::shaded_display, kDark, kDark, kGreen},
      {"shading off", wires, CQuarnView::shaded_display, kBackground, kRed, kGreen},
      {"wireframe frame", bitmap, CQuarnView::wireframe_display, kBackground, kRed, kBackground},
  };
  for (const auto& c : cases) {
    change = c.change;
    view_->SetDisplayMode(c.mode);
    const win32::PicturePixels image = SavedImage();
    ASSERT_EQ(image.width, 100) << c.name;
    // The left square covers pixels 10..40 across, 30..70 down; the right
    // one 60..90 across. Its left edge runs down pixel column 10.
    EXPECT_EQ(At(image, 25, 50), c.leftInside) << c.name;
    EXPECT_EQ(At(image, 10, 50), c.leftEdge) << c.name;
    EXPECT_EQ(At(image, 75, 50), c.rightInside) << c.name;
    EXPECT_EQ(At(image, 50, 50), kBackground) << c.name;
    EXPECT_EQ(At(image, 50, 10), kRed) << c.name;   // the line at y 4
  }
}

TEST_F(QuarnObjectSetUpTest, RefreshingTheDisplayMaterialsShowsABitmapWrittenAnew) {
  EXPECT_EQ(view_->ViewType(), CQuarnView::model_view);
  CQuarnDisplayEngine* engine = view_->DisplayEngine();
  ASSERT_NE(engine, nullptr);
  EXPECT_EQ(view_->DisplayEngine(), engine);
  EXPECT_EQ(&engine->View(), view_);

  // A bitmap file: the same size whatever its colour.
  const std::string path = Home() + "/baked.bmp";
  ASSERT_TRUE(WriteSolidBmp(path, kLight));
  const LX_wString file(win32::ToWindowsPath(path).c_str());
  LambdaConduit setUp(CQuarnDisplayConduit::channel_frame_setup, [&](CQuarnDisplayPipeline& p) {
    CQuarnDisplayAttributes* a = p.DisplayAttrs();
    if (p.ChannelAttrs()->m_pObject != left_) return;
    a->m_material.m_bitmap_file = file;
    a->m_material.m_bUseTexture = true;
  });
  setUp.Enable();
  view_->SetDisplayMode(CQuarnView::shaded_display);
  view_->Redraw();
  EXPECT_EQ(Shown(25, 50), kLight);

  // The file is written again, with the same size and time on disk: the
  // view still has the picture it read.
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  ASSERT_TRUE(WriteSolidBmp(path, kDark));
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  struct stat after {};
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  ASSERT_EQ(after.st_size, before.st_size);
  view_->Redraw();
  EXPECT_EQ(Shown(25, 50), kLight);

  // Refreshing forgets it and invalidates the frame: the next frame reads
  // the file again.
  const int frames = view_->Display().FrameCount();
  EXPECT_EQ(engine->RefreshDisplayMaterials(), 1);
  EXPECT_EQ(engine->RefreshCount(), 1);
  EXPECT_FALSE(view_->IsFrameCurrent());
  view_->UpdateFrame();
  EXPECT_EQ(view_->Display().FrameCount(), frames + 1);
  EXPECT_EQ(Shown(25, 50), kDark);
  EXPECT_EQ(Shown(75, 50), kGreen);
}

}  // namespace
