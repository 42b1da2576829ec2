// The render window's image as post effects see it: a pick answered from
// input already queued, with rows counted from the bottom; colour read from
// the render or from the processed picture depending on what else is
// asked; the material channel's full 16-bit range; and the wireframe
// channel painting the wires' colours into the picture.
#include <QuarnSdk.h>
#include <VantorPostProcess.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "OmbrixScene.h"
#include "SteppedRender.h"
#include "VantorTest.h"
#include "postprocess/ColourBalanceEffect.h"
#include "render/VantorDisplayOXIRender.h"
#include "render/VantorOxDoc.h"
#include "renderwindow/ApplyPostEffects.h"
#include "renderwindow/VantorPostProcessImage.h"
#include "renderwindow/VantorRenderViewWnd.h"
#include "resources/VantorResourceIds.h"

namespace {

using namespace ombrix_test;
using Bytes = std::vector<unsigned char>;

class PostEffectImageTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    doc = Host().NewDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(Host().RunScript(L"_Box -1,-1,0 1,1,2 _SetView View=Perspective Camera=6,-8,5 Target=0,0,1 _Enter"));
    // The list is global, so steps left by an earlier test are cleared before a frame is rendered.
    thePostProcessList->Empty();
  }
  // The job ends with this call but the frame lives on, and each test closes it with WM_CLOSE.
  // ASSERT can't be used in a function that returns a value, so callers check the pointer
  // themselves.
  SteppedFrame* Render(SIZE size) {
    SteppedJob job(doc, Raytrace(), {}, true);
    job.SetInRenderLoop(true);
    EXPECT_EQ(job.RenderEx(CQuarnCommandContext(doc, CQuarnCommandContext::interactive_ui), size, L"Vantor Raytrace",
                           IDR_RENDERFRAME),
              CQuarnSdkRender::render_ok);
    return job.frame;
  }
  static Bytes Pixels(const CQuarnDib& dib) {
    return Bytes(dib.FindDIBBits(), dib.FindDIBBits() + dib.WidthInBytes() * dib.Height());
  }

  CQuarnDoc* doc = nullptr;
};

}  // namespace

TEST_F(PostEffectImageTest, APickTakesQueuedInputWithRowsFromTheBottom) {
  SteppedFrame* frame = Render(SIZE{48, 36});
  ASSERT_NE(frame, nullptr);
  CVantorRenderViewWnd* view = frame->VantorRenderViewWnd();
  CVantorPostProcessImage* image = view->PostEffectImage();
  ASSERT_NE(image, nullptr);
  // With the flag off, the pick is expected to count rows from the bottom, which is what
  // fromBottom holds.
  ASSERT_FALSE(image->YAxisFlag());
  RECT client{};
  view->GetClientRect(&client);
  // A point inside the image, away from its middle row.
  POINT inside{client.right / 2 + 3, client.bottom / 2 - 7};
  // ClientToImagePoint converts the point in place, so each direction needs its own copy.
  POINT fromBottom = inside, fromTop = inside;
  ASSERT_TRUE(view->ClientToImagePoint(fromBottom, true));
  ASSERT_TRUE(view->ClientToImagePoint(fromTop, false));
  // If both counts gave the same row, the check on y below couldn't tell them apart.
  ASSERT_NE(fromBottom.y, fromTop.y);

  ::PostMessageW(view->GetSafeHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(inside.x, inside.y));
  int x = -1, y = -1;
  // The button-up is already in the queue and no other click follows, so the pick has to find that
  // message rather than wait for a new one.
  ASSERT_TRUE(image->PickPointOnImage(x, y, L"Pick"));
  EXPECT_EQ(x, fromBottom.x);
  EXPECT_EQ(y, fromBottom.y);
  // The frame must accept input again once the pick returns.
  EXPECT_TRUE(frame->IsWindowEnabled());

  ::SendMessageW(frame->GetSafeHwnd(), WM_CLOSE, 0, 0);
}

TEST_F(PostEffectImageTest, ColourComesFromTheRenderWhenMixedAndFromThePictureAlone) {
  SetInstalledPostEffects({kColourBalanceEffectId});
  SteppedFrame* frame = Render(SIZE{16, 12});
  ASSERT_NE(frame, nullptr);
  CVantorRenderViewWnd* view = frame->VantorRenderViewWnd();
  CVantorPostProcessImage* image = view->PostEffectImage();
  // Every gain 0: the picture goes black, the render stays.
  CVantorPostProcessList list;
  CVantorPostProcessStep step(kColourBalanceEffectId, view);
  const Bytes black = CColourBalanceEffect::Block({0.0f, 0.0f, 0.0f});
  // The block is sized before the copy so that Data() has room for all the gains.
  step.Parameters().SetLength(static_cast<int>(black.size()));
  std::memcpy(step.Parameters().Data(), black.data(), black.size());
  list.AppendCopy(step);
  // Only the picture is processed. The view's GetPixelChannels still returns the rendered colour,
  // which gives the loop its reference.
  ASSERT_EQ(ApplyPostProcessList(frame, list, true), 1);

  const LX_UUID colourOnly[] = {kPostEffectChannelRed, kPostEffectChannelGreen};
  // Depth sits between the two colours, so the test also shows that values come back in the order
  // asked for: red, depth, green. Its presence switches the colours from the processed picture to
  // the render.
  const LX_UUID mixed[] = {kPostEffectChannelRed, kPostEffectChannelDepth, kPostEffectChannelGreen};
  int lit = 0;
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x) {
      float rendered[3] = {}, depth = 0;
      ASSERT_TRUE(view->GetPixelChannels(x, y, rendered, nullptr, nullptr, nullptr, &depth, nullptr));
      // Starting at -1 exposes a value that the call leaves unwritten, since 0 is a valid answer
      // here.
      float values[3] = {-1, -1, -1};
      ASSERT_TRUE(image->GetChannelValues(colourOnly, x, y, values, 2));
      EXPECT_EQ(values[0], 0.0f);
      EXPECT_EQ(values[1], 0.0f);
      ASSERT_TRUE(image->GetChannelValues(mixed, x, y, values, 3));
      EXPECT_EQ(values[0], rendered[0]);
      EXPECT_EQ(values[1], depth);
      EXPECT_EQ(values[2], rendered[1]);
      lit += rendered[0] > 0.0f;
    }
  // At least one pixel must have rendered red. In an all-black render the two sources would agree
  // and the loop would prove nothing.
  EXPECT_GT(lit, 0);
  ::SendMessageW(frame->GetSafeHwnd(), WM_CLOSE, 0, 0);
  ResetInstalledPostEffects();
}

// 65535 is the top of the unsigned 16-bit range; read as signed it would come back as -1. A float
// holds it exactly, so the comparisons need no tolerance.
TEST_F(PostEffectImageTest, TheMaterialChannelCarriesTheLargestIndex) {
  // An engine image whose every hit has material 65535, shown in a window.
  TempFolder folder;
  {
    // The engine scene lives only in this block. The window gets its image from the saved file
    // alone.
    COx3Doc engine;
    ColoredMesh ground(&engine, 0.5f, 0.5f, 0.5f, 65535);
    // The quad is 100 units wide under a camera 5 units up, so it fills the view and the pixel
    // read below is a hit.
    Quad(ground, {-50, -50, 0}, {50, -50, 0}, {50, 50, 0}, {-50, 50, 0});
    COx3View render(&engine, L"material");
    Aim(render, {0, -1, 5}, {0, 0, 0}, 0.5, 8, 6);
    RenderStepped(render);
    ASSERT_EQ(render.WriteImageFile(folder.Windows("m.oxi").c_str(), 1), 1);
  }
  App().SetCurrentIndex(0);
  CVantorDisplayOXIRender job(doc, Raytrace());
  ASSERT_EQ(job.ShowImage(CQuarnCommandContext(doc, CQuarnCommandContext::interactive_ui),
                          LX_wString(folder.Windows("m.oxi").c_str()), Raytrace()->OxDoc()),
            CQuarnCommand::success);
  // The cast yields null for another kind of frame, which the assertion below catches.
  auto* frame = dynamic_cast<CVantorRenderFrame*>(job.RenderFrame());
  ASSERT_NE(frame, nullptr);
  CVantorPostProcessImage* image = frame->VantorRenderViewWnd()->PostEffectImage();
  ASSERT_NE(image, nullptr);
  float value = 0;
  ASSERT_TRUE(image->GetChannelValue(kPostEffectChannelMaterial, 3, 2, value));
  EXPECT_EQ(value, 65535.0f);
  // Asks again together with a colour, so the request for several channels must keep the full
  // index as well as the single one does.
  const LX_UUID both[] = {kPostEffectChannelMaterial, kPostEffectChannelRed};
  float values[2] = {};
  ASSERT_TRUE(image->GetChannelValues(both, 3, 2, values, 2));
  EXPECT_EQ(values[0], 65535.0f);
  ::SendMessageW(frame->GetSafeHwnd(), WM_CLOSE, 0, 0);
}

TEST_F(PostEffectImageTest, TheWireframeChannelPaintsTheWiresIntoThePicture) {
  SteppedFrame* frame = Render(SIZE{48, 36});
  ASSERT_NE(frame, nullptr);
  CVantorRenderViewWnd* view = frame->VantorRenderViewWnd();
  CVantorPostProcessImage* image = view->PostEffectImage();
  CQuarnUiDib coverage, colours;
  {
    // The reference wires are drawn under these settings, and the scope ends before the image is
    // asked for its own wires.
    CVtWireframeRenderSettingsScope wires;
    ASSERT_TRUE(view->GetWireframeCompositeDIBs(coverage, colours, true));
  }
  const bool modified = doc->IsModified();
  ASSERT_TRUE(image->IsChannelAvailable(kPostEffectChannelWireframe));
  EXPECT_EQ(doc->IsModified(), modified) << "the wires leave the model unchanged";
  CQuarnDib& dib = view->ImageDib();
  // A copy taken before the first channel value is read, while dib is a reference that shows the
  // painting. Taken any later, it could already hold the wires.
  const CQuarnDib before = dib;
  const int w = dib.Width(), h = dib.Height();
  ASSERT_EQ(coverage.Width(), w);
  ASSERT_EQ(coverage.Height(), h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float value = 0;
      ASSERT_TRUE(image->GetChannelValue(kPostEffectChannelWireframe, x, y, value));
      // The value is 1 at each pixel, on a wire or not. Where the wires lie shows only in the
      // picture, which the next loop compares.
      EXPECT_EQ(value, 1.0f);
    }
  int covered = 0, wrong = 0;
  for (int row = 0; row < h; ++row)
    for (int x = 0; x < w; ++x) {
      COLORREF cover = 0, colour = 0, now = 0, was = 0;
      coverage.GetPixel(x, row, cover);
      colours.GetPixel(x, row, colour);
      dib.GetPixel(x, row, now);
      before.GetPixel(x, row, was);
      // Any coverage above 0 counts as a wire, so a partly covered pixel is expected to take the
      // wire colour whole, not blended with the render.
      const bool wire = GetRValue(cover) != 0;
      covered += wire;
      // Off the wires the picture must be unchanged. All four bitmaps are read with the same row
      // number, so the direction of rows doesn't matter.
      wrong += now != (wire ? colour : was);
    }
  EXPECT_GT(covered, 0);
  // With the check above, this makes sure that both wire and plain pixels occur, so each branch of
  // the comparison is exercised.
  EXPECT_LT(covered, w * h);
  EXPECT_EQ(wrong, 0);
  ::SendMessageW(frame->GetSafeHwnd(), WM_CLOSE, 0, 0);
}
