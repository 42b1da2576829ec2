// The render frame's menus: exports cancelled in their file dialogs show
// their error boxes, and the filter popup lists the installed effects.
#include <QuarnSdk.h>
#include <VantorPostProcess.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SteppedRender.h"
#include "VantorTest.h"
#include "postprocess/ColourBalanceEffect.h"
#include "postprocess/DepthFogEffect.h"
#include "postprocess/GlowEffect.h"
#include "renderwindow/RenderFrameResources.h"
#include "renderwindow/VantorRenderViewWnd.h"
#include "resources/VantorResourceIds.h"

namespace {

using RenderFrameMenuTest = VantorTest;

// A stepped frame that shows a menu of the product's resources other than
// the plug-in's render frame menu.
class MenuFrame : public SteppedFrame {
 public:
  MenuFrame(CQuarnDoc& doc, UINT menu) : SteppedFrame(doc, {}, true), m_menu(menu) {}
  // The menu is exchanged before the base class starts the render, because the filter popup is
  // filled at that start; a menu set later would keep its placeholders.
  bool StartRendering() override {
    // If the resource cannot be loaded, the frame keeps the menu it has and still renders.
    if (HMENU menu = ::LoadMenuW(VantorApp().m_hInstance, MAKEINTRESOURCEW(m_menu))) {
      ::SetMenu(m_hWnd, menu);
      // SetMenu does not destroy the menu it replaces, so the old one is destroyed here, once the
      // window no longer uses it.
      if (m_hMenu != nullptr) ::DestroyMenu(m_hMenu);
      // Without this the member would still name the destroyed menu.
      m_hMenu = menu;
    }
    return SteppedFrame::StartRendering();
  }

 private:
  UINT m_menu;
};

// Carries the menu's resource id to the frame, which the job creates itself during RenderEx.
class MenuJob : public SteppedJob {
 public:
  MenuJob(CQuarnDoc* doc, CVantorPlugIn* plugin, UINT menu) : SteppedJob(doc, plugin, {}, true), m_menu(menu) {}
  CQuarnSdkRenderFrame* NewRenderFrame(CQuarnDoc& doc) override {
    // The pointer is kept in the job so that the test can reach the frame after RenderEx. The job
    // does not delete it: the frame object goes when its window is closed.
    frame = new MenuFrame(doc, m_menu);
    return frame;
  }

 private:
  UINT m_menu;
};

}  // namespace

TEST_F(RenderFrameMenuTest, ExportsCancelledInTheirFileDialogShowTheirErrorBox) {
  CQuarnDoc* doc = Host().NewDocument();
  ASSERT_NE(doc, nullptr);
  ASSERT_TRUE(Host().RunScript(L"_Box -1,-1,0 1,1,2 _SetView View=Perspective Camera=6,-8,5 Target=0,0,1 _Enter"));
  // The photometric plug-in, so that its exposure control is offered.
  SteppedJob job(doc, Photometric(), {}, true);
  job.SetInRenderLoop(true);
  ASSERT_EQ(job.RenderEx(CQuarnCommandContext(doc, CQuarnCommandContext::interactive_ui), SIZE{32, 24},
                         L"Vantor Photometric", IDR_RENDERFRAME),
            CQuarnSdkRender::render_ok);
  SteppedFrame* frame = job.frame;
  ASSERT_NE(frame, nullptr);
  // The exports need a finished image, so a render that did not complete should fail here and not
  // in the loop below.
  ASSERT_TRUE(frame->VantorRenderViewWnd()->IsCompleted());

  const struct {
    UINT id;
    const wchar_t* text;
    const wchar_t* caption;
  } items[] = {
      {ID_RENDER_EXPORT_OXI, L"Error writing OXI file", L"OXI File Export Error"},
      {ID_RENDER_EXPORT_HDR, L"Error writing HDR file", L"HDR File Export Error"},
      {ID_RENDER_EXPORT_EPIX, L"Error writing EPIX file", L"EPIX File Export Error"},
  };
  for (const auto& item : items) {
    SCOPED_TRACE(win32::ToUtf8(item.text));
    // The log is cleared for each command; otherwise the second export would find four entries
    // instead of two.
    headless::ScriptedUser::ClearLog();
    // The answer has to be queued before the command, which shows its file dialog and error box
    // before SendMessage returns.
    headless::ScriptedUser::QueueFileCancel();
    frame->SendMessage(WM_COMMAND, item.id);
    const auto shown = headless::ScriptedUser::Log();
    // Cancelling gives exactly two windows in order, the file dialog and then the error box. This
    // is an ASSERT because the lines below index both entries.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].kind, headless::ShownKind::SaveFile);
    EXPECT_EQ(shown[1].kind, headless::ShownKind::MessageBox);
    EXPECT_EQ(shown[1].text, item.text);
    EXPECT_EQ(shown[1].caption, item.caption);
    EXPECT_TRUE(::IsWindowVisible(frame->GetSafeHwnd()));
  }
}

// A frame given the menu with the filter popup lists the installed post
// effects there when its render starts, each under a placeholder's command;
// with none installed only "No Filter Plug-ins installed" stays. The
// ordinary menu has no such popup and keeps its items.
TEST_F(RenderFrameMenuTest, TheFilterMenuListsTheInstalledEffects) {
  CQuarnDoc* doc = Host().NewDocument();
  ASSERT_NE(doc, nullptr);
  ASSERT_TRUE(Host().RunScript(L"_Box -1,-1,0 1,1,2 _SetView View=Perspective Camera=6,-8,5 Target=0,0,1 _Enter"));
  struct Case {
    UINT menu;
    std::vector<LX_UUID> installed;
    std::vector<std::wstring> items;   // the filter popup's; none: no popup
  };
  // The last case has an effect installed but a menu without the popup, so an empty item list here
  // means that no popup is expected, not an empty one.
  const Case cases[] = {
      {IDR_RENDERFRAME_FILTER, {kGlowEffectId, kDepthFogEffectId, kColourBalanceEffectId},
       {L"Glow", L"Depth Fog", L"Colour Balance"}},
      {IDR_RENDERFRAME_FILTER, {kDepthFogEffectId}, {L"Depth Fog"}},
      {IDR_RENDERFRAME_FILTER, {}, {L"No Filter Plug-ins installed"}},
      {IDR_RENDERFRAME, {kGlowEffectId}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.menu);
    SCOPED_TRACE(c.items.size());
    // Must come before the render, since the popup is filled from the installed effects when
    // rendering starts.
    SetInstalledPostEffects(c.installed);
    MenuJob job(doc, Raytrace(), c.menu);
    job.SetInRenderLoop(true);
    // The job is given the ordinary menu in every case; MenuFrame then puts the case's own menu in
    // its place.
    ASSERT_EQ(job.RenderEx(CQuarnCommandContext(doc, CQuarnCommandContext::interactive_ui), SIZE{32, 24},
                           L"Vantor Raytrace", IDR_RENDERFRAME),
              CQuarnSdkRender::render_ok);
    SteppedFrame* frame = job.frame;
    ASSERT_NE(frame, nullptr);
    HMENU menu = ::GetMenu(frame->GetSafeHwnd());
    HMENU filter = nullptr;
    std::vector<std::wstring> popups;
    // Popups have no command id, so they are read by position and recognised by their text,
    // ampersand included.
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
      wchar_t text[64] = {};
      ::GetMenuStringW(menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
      popups.emplace_back(text);
      if (popups.back() == L"&Filter") filter = ::GetSubMenu(menu, i);
    }
    if (c.items.empty()) {
      EXPECT_EQ(filter, nullptr);
      EXPECT_EQ(popups, (std::vector<std::wstring>{L"&File", L"&Edit", L"&View", L"&Image", L"&Help"}));
      // Without the popup the frame records no filter ids, although Glow is installed.
      EXPECT_EQ(frame->FilterPlugInIds().Count(), 0);
    } else {
      ASSERT_NE(filter, nullptr);
      std::vector<std::wstring> items;
      for (int i = 0; i < ::GetMenuItemCount(filter); ++i) {
        wchar_t text[64] = {};
        ::GetMenuStringW(filter, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
        items.emplace_back(text);
        // With nothing installed the single item is the notice, whose command id is not checked.
        if (!c.installed.empty()) {
          // Commands follow the installed order: Glow has ID_RENDER_FILTER_1, Depth Fog the next
          // id and Colour Balance the one after.
          EXPECT_EQ(::GetMenuItemID(filter, i), ID_RENDER_FILTER_1 + static_cast<UINT>(i));
        }
      }
      // Comparing the whole list also shows that unused placeholders are gone: with Depth Fog
      // alone the popup has exactly one item.
      EXPECT_EQ(items, c.items);
      ASSERT_EQ(frame->FilterPlugInIds().Count(), static_cast<int>(c.installed.size()));
      for (size_t i = 0; i < c.installed.size(); ++i) {
        // The two arrays run in parallel: entry i of one is the effect that entry i of the other,
        // a command id, stands for.
        EXPECT_EQ(frame->FilterPlugInIds()[static_cast<int>(i)], c.installed[i]);
        EXPECT_EQ(frame->FilterCommandIds()[static_cast<int>(i)], static_cast<int>(ID_RENDER_FILTER_1 + i));
      }
    }
    ::SendMessageW(frame->GetSafeHwnd(), WM_CLOSE, 0, 0);
  }
  // This fixture is plain VantorTest, so the test itself puts the installed effects back.
  ResetInstalledPostEffects();
}
