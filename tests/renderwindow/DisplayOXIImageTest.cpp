// Engine image and HDR files shown in a render window without rendering:
// the window shows the image as the render did, and every failure answers
// the host's failure result with no window (the engine view is freed on
// each way out: the leak checker sees the rest).
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "OmbrixScene.h"
#include "SteppedRender.h"
#include "VantorTest.h"
#include "render/VantorDisplayOXIRender.h"
#include "render/VantorOxDoc.h"
#include "renderwindow/VantorRenderViewWnd.h"
#include "resources/VantorResourceIds.h"

namespace {

using ombrix_test::TempFolder;
using Bytes = std::vector<unsigned char>;

Bytes Pixels(const CQuarnUiDib& dib) {
  return Bytes(dib.FindDIBBits(), dib.FindDIBBits() + dib.WidthInBytes() * dib.Height());
}

class DisplayOXIImageTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    doc = Host().NewDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(Host().RunScript(L"_Box -1,-1,0 1,1,2 _SetView View=Perspective Camera=6,-8,5 Target=0,0,1 _Enter"));
    App().SetCurrentIndex(0);
  }
  // A 48 x 36 render written as an engine image and as an HDR image.
  SteppedFrame* RenderAndWrite() {
    SteppedJob job(doc, Raytrace(), {}, true);
    job.SetInRenderLoop(true);
    EXPECT_EQ(job.RenderEx(CQuarnCommandContext(doc, CQuarnCommandContext::interactive_ui), SIZE{48, 36},
                           L"Vantor Raytrace", IDR_RENDERFRAME),
              CQuarnSdkRender::render_ok);
    COx3View* view = job.frame != nullptr ? job.frame->VantorRenderViewWnd()->OxView() : nullptr;
    EXPECT_NE(view, nullptr);
    if (view == nullptr) return nullptr;
    EXPECT_EQ(view->WriteImageFile(folder.Windows("r.oxi").c_str(), 1), 1);
    EXPECT_EQ(view->WriteImageFile(folder.Windows("r.hdr").c_str(), 2), 1);
    return job.frame;
  }
  CQuarnCommandContext Context() const { return CQuarnCommandContext(doc, CQuarnCommandContext::interactive_ui); }

  CQuarnDoc* doc = nullptr;
  TempFolder folder;
};

}  // namespace

TEST_F(DisplayOXIImageTest, TheWindowShowsTheImageAsRendered) {
  SteppedFrame* rendered = RenderAndWrite();
  ASSERT_NE(rendered, nullptr);
  const Bytes expected = Pixels(rendered->VantorRenderViewWnd()->ImageDib());

  // The capital extension reads as an engine image all the same.
  std::ifstream in(folder.Linux("r.oxi"), std::ios::binary);
  std::ofstream(folder.Linux("R2.OXI"), std::ios::binary) << in.rdbuf();
  for (const char* name : {"r.oxi", "R2.OXI"}) {
    SCOPED_TRACE(name);
    CVantorDisplayOXIRender job(doc, Raytrace());
    ASSERT_EQ(job.ShowImage(Context(), LX_wString(folder.Windows(name).c_str()), Raytrace()->OxDoc()),
              CQuarnCommand::success);
    EXPECT_EQ(job.OxView(), nullptr) << "the window took the view";
    EXPECT_EQ(job.ImageWidth(), 48);
    EXPECT_EQ(job.ImageHeight(), 36);
    EXPECT_EQ(std::wstring(job.ImagePath().Array()), folder.Windows(name));
    auto* frame = dynamic_cast<CVantorRenderFrame*>(job.RenderFrame());
    ASSERT_NE(frame, nullptr);
    CVantorRenderViewWnd* view = frame->VantorRenderViewWnd();
    ASSERT_TRUE(view != nullptr && view->HasDib());
    EXPECT_EQ(Pixels(view->ImageDib()), expected);
    EXPECT_EQ(Pixels(job.ImageBitmap()), expected);
    ::SendMessageW(frame->GetSafeHwnd(), WM_CLOSE, 0, 0);
  }
  ::SendMessageW(rendered->GetSafeHwnd(), WM_CLOSE, 0, 0);
}

// An image already read is shown whatever a render of its size would
// need: the check that refuses a render the machine cannot hold is not
// asked of it.
TEST_F(DisplayOXIImageTest, AnImageAlreadyReadIsShownWhereARenderOfItsSizeWouldNotFit) {
  ASSERT_NE(RenderAndWrite(), nullptr);
  win32::ReportFreeAddressSpace(64 * 1024);
  CVantorDisplayOXIRender job(doc, Raytrace());
  const CQuarnCommand::result result =
      job.ShowImage(Context(), LX_wString(folder.Windows("r.oxi").c_str()), Raytrace()->OxDoc());
  win32::ReportFreeAddressSpace(0);
  EXPECT_EQ(result, CQuarnCommand::success) << win32::ToUtf8(History());
  auto* frame = dynamic_cast<CVantorRenderFrame*>(job.RenderFrame());
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->VantorRenderViewWnd()->HasDib());
  ::SendMessageW(frame->GetSafeHwnd(), WM_CLOSE, 0, 0);
}

// Showing an image translates nothing, so what changed in the model since
// the last render is still waiting for the next one.
TEST_F(DisplayOXIImageTest, ShowingAnImageLeavesTheModelsChangesForTheNextRender) {
  ASSERT_NE(RenderAndWrite(), nullptr);
  ASSERT_FALSE(Raytrace()->EventWatcher().IsGeometryDirty());
  ASSERT_TRUE(Host().RunScript(L"_Box 3,3,0 4,4,1"));
  ASSERT_TRUE(Raytrace()->EventWatcher().IsGeometryDirty());
  EXPECT_EQ(DisplayOXIImage(LX_wString(folder.Windows("r.oxi").c_str()), Raytrace()->OxDoc(), Context()),
            CQuarnCommand::success);
  EXPECT_TRUE(Raytrace()->EventWatcher().IsGeometryDirty());
}

// The image shows through the plug-in whose engine document reads it,
// whether or not that plug-in is the current renderer.
TEST_F(DisplayOXIImageTest, TheImageShowsWithoutItsPlugInBeingCurrent) {
  ASSERT_NE(RenderAndWrite(), nullptr);
  for (int current : {-1, 1, 7}) {
    SCOPED_TRACE(current);
    App().SetCurrentIndex(current);
    EXPECT_EQ(DisplayOXIImage(LX_wString(folder.Windows("r.oxi").c_str()), Raytrace()->OxDoc(), Context()),
              CQuarnCommand::success);
  }
}

TEST_F(DisplayOXIImageTest, EveryFailureAnswersFailureAndOpensNoWindow) {
  ASSERT_NE(RenderAndWrite(), nullptr);
  std::ofstream(folder.Linux("damaged.oxi"), std::ios::binary) << "OXI cut short";
  std::ofstream(folder.Linux("damaged.hdr"), std::ios::binary) << "#?RADIANCE\n\n-Y 30 +X 40\n";
  COx3Doc* oxDoc = Raytrace()->OxDoc();
  struct Case {
    const char* what;
    const char* file;   // null: an empty path
    bool document;
    int currentIndex;
    int failEngineAllocation;   // the n-th next engine allocation fails
    int failBitmap;             // the n-th next bitmap fails
    bool unreadable;            // says it cannot read the file
  };
  const Case cases[] = {
      {"no engine document", "r.oxi", false, 0, 0, 0, false},
      {"empty path", nullptr, true, 0, 0, 0, false},
      {"missing file", "none.oxi", true, 0, 0, 0, true},
      {"damaged engine image", "damaged.oxi", true, 0, 0, 0, true},
      {"damaged HDR image", "damaged.hdr", true, 0, 0, 0, true},
      {"no engine view", "r.oxi", true, 0, 1, 0, false},
      {"no bitmap for the copy", "r.oxi", true, 0, 0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    App().SetCurrentIndex(c.currentIndex);
    const LX_wString path(c.file != nullptr ? folder.Windows(c.file).c_str() : L"");
    const size_t historyBefore = History().size();
    if (c.failEngineAllocation > 0) COx3Base::FailAllocation(c.failEngineAllocation);
    if (c.failBitmap > 0) win32::FailBitmapCreationAfter(c.failBitmap - 1);
    EXPECT_EQ(DisplayOXIImage(path, c.document ? oxDoc : nullptr, Context()), CQuarnCommand::failure);
    COx3Base::FailAllocation(0);
    win32::FailBitmapCreationAfter(-1);
    const std::wstring said = History().substr(historyBefore);
    EXPECT_EQ(said.find(L"Unable to read the image file \"" + std::wstring(path.Array()) + L"\"\n") !=
                  std::wstring::npos,
              c.unreadable)
        << win32::ToUtf8(said);
  }
}

// The import command asks for the file starting from the one it showed
// last; a cancelled dialog cancels the command.
TEST_F(DisplayOXIImageTest, TheImportRemembersItsFileAndACancelOpensNothing) {
  SteppedFrame* rendered = RenderAndWrite();
  ASSERT_NE(rendered, nullptr);
  headless::ScriptedUser::ClearLog();
  headless::ScriptedUser::QueueFileAnswer(folder.Windows("r.oxi"));
  EXPECT_TRUE(Host().RunScript(L"_VantorOXIImport"));
  headless::ScriptedUser::QueueFileCancel();
  EXPECT_FALSE(Host().RunScript(L"_VantorOXIImport"));
  const auto opens = headless::ScriptedUser::Log(headless::ShownKind::OpenFile);
  ASSERT_EQ(opens.size(), 2u);
  const std::wstring file = folder.Windows("r.oxi");
  EXPECT_EQ(opens[1].folder, file.substr(0, file.rfind(L'\\')));
}
