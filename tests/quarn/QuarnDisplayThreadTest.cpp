// A redraw asked from another thread than the view window's is drawn on the
// window's thread when it next processes its messages.
#include <win32/gdi.h>

#include <thread>

#include "QuarnTestSupport.h"

namespace {

using QuarnDisplayThreadTest = QuarnTest;

TEST_F(QuarnDisplayThreadTest, ARedrawFromAnotherThreadIsPostedToTheWindowsThread) {
  CQuarnDoc* doc = App().NewDocument();
  ASSERT_NE(doc, nullptr);
  CQuarnView* view = doc->ActiveView();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->SetSize(40, 30));
  const int frames = view->Display().FrameCount();
  std::thread worker([view] {
    for (int i = 0; i < 5; ++i) view->Redraw();
  });
  worker.join();
  // Nothing was drawn on the worker; the asks wait as one posted frame.
  EXPECT_EQ(view->Display().FrameCount(), frames);
  App().Wait(0);
  EXPECT_EQ(view->Display().FrameCount(), frames + 1);
  App().Wait(0);
  EXPECT_EQ(view->Display().FrameCount(), frames + 1);
  const LX_Color background = App().AppSettings().AppearanceSettings().m_viewport_background_color;
  EXPECT_EQ(win32::ReadSurfacePixel(view->Window(), 0, 0), background.ToCOLORREF());
}

}  // namespace
