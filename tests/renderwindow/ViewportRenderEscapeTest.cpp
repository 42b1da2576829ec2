// A render into a rectangle of the view on the engine's threads, stopped
// with Escape in the view as a person would: the engine reports the stop,
// the render ends cancelled and no sound plays.
#include <QuarnSdk.h>
#include <win32/scripted_user.h>
#include <win32/sound.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "VantorTest.h"
#include "core/VantorApp.h"
#include "render/VantorOxDoc.h"

using headless::ScriptedUser;

namespace {

class ViewportRenderEscapeTest : public VantorTest {};

TEST_F(ViewportRenderEscapeTest, EscapeInTheViewCancelsTheRegionRender) {
  CQuarnDoc* doc = Host().NewDocument();
  ASSERT_NE(doc, nullptr);
  ASSERT_TRUE(Host().RunScript(L"_Plane Name=Floor -10,-10,0 10,10,0 "
                               L"_Box Name=Block -2,-2,0 2,2,3 "
                               L"_Sphere Name=Ball 4,0,2 2 "
                               L"_PointLight Name=Lamp 3,-6,8 "
                               L"_SetView View=Perspective Camera=12,-14,8 Target=0,0,1 Lens=35 Size=320,240 _Enter",
                               0));
  ASSERT_TRUE(Host().SetDefaultRenderApp(Raytrace()->PlugInID()));
  // A finished render of any length would play the sound.
  CVantorRenderCompleteSound& sound = App().RenderCompleteSound();
  sound.m_bEnabled = true;
  sound.m_nMinimumRenderTime = -1;
  sound.m_SoundFile = L"anything.wav";
  win32::ResetSoundLog();

  CQuarnView* view = doc->ActiveView();
  const HWND window = view->Window();
  // The key is pressed at the first progress report; the render holds
  // there until the view's loop has gone round a few times (the fake clock
  // moves only there), as a person's key would arrive long before the end.
  ScriptedUser::OnEvent(Ox3ReportEventName(1), 1, [window] {
    const DWORD pressed = ::GetTickCount();
    ::PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (::GetTickCount() - pressed < 100 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  const CQuarnCommandContext context(doc, CQuarnCommandContext::interactive_ui);
  const CQuarnCommand::result result =
      Raytrace()->RunRenderWindow(context, false, view, RECT{40, 30, 280, 210}, false);
  EXPECT_EQ(result, CQuarnCommand::failure);
  EXPECT_EQ(ScriptedUser::FireCount(Ox3ReportEventName(-1)), 1);
  EXPECT_EQ(ScriptedUser::FireCount(Ox3ReportEventName(2)), 0);
  EXPECT_TRUE(HistoryHas(L"Rendering cancelled.")) << History();
  EXPECT_TRUE(win32::SoundLog().empty());
  // The view is free again: nothing of the run draws into it.
  EXPECT_TRUE(CQuarnDisplayConduit::EnabledConduits().empty());
}

}  // namespace
