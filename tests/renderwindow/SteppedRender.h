// A product render job whose frame renders in the engine's stepped mode:
// each tick of the frame's timer records the status text, lets the test
// act, then delivers the engine's next report on the test's thread.
#pragma once

#include <QuarnSdk.h>
#include <ox3objects.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "render/VantorOxRender.h"
#include "renderwindow/VantorRenderFrame.h"

namespace {

constexpr UINT_PTR kStepTimer = 77;

// A product frame whose engine renders in stepped mode: each tick of its
// timer records the status text, lets the test act, then delivers the
// engine's next report.
class SteppedFrame : public CVantorRenderFrame {
 public:
  using Hook = std::function<void(SteppedFrame&)>;
  SteppedFrame(CQuarnDoc& doc, Hook hook, bool start) : CVantorRenderFrame(doc), m_hook(std::move(hook)), m_start(start) {}

  bool StartRendering() override {
    if (!m_start) return false;
    if (COx3View* view = OxView()) view->SetSteppedMode(1);
    const bool started = CVantorRenderFrame::StartRendering();
    SetTimer(kStepTimer, 10);
    return started;
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_TIMER && wParam == kStepTimer) {
      Step();
      return 0;
    }
    return CVantorRenderFrame::WindowProc(message, wParam, lParam);
  }
  CString StatusText() { return StatusBar().GetPaneText(0); }
  // Puts another render plug-in in the frame's hands; answers the former.
  CQuarnRenderPlugIn* SwapRenderPlugIn(CQuarnRenderPlugIn* plugin) {
    std::swap(plugin, m_pRenderPlugIn);
    return plugin;
  }

  std::vector<std::wstring> texts;   // the status texts, each change once

 private:
  void Step() {
    // A modal dialog inside a report pumps this timer too: the engine's
    // next report waits until the current one has returned, as the
    // engine's own thread would.
    if (m_stepping) return;
    m_stepping = true;
    const std::wstring text = static_cast<const wchar_t*>(StatusText());
    if (texts.empty() || texts.back() != text) texts.push_back(text);
    if (m_hook) m_hook(*this);
    COx3View* view = OxView();
    if (view == nullptr || !view->StepRaytrace()) KillTimer(kStepTimer);
    m_stepping = false;
  }

  Hook m_hook;
  bool m_start;
  bool m_stepping = false;
};

class SteppedJob : public CVantorOxRender {
 public:
  SteppedJob(CQuarnDoc* doc, CVantorPlugIn* plugin, SteppedFrame::Hook hook, bool start)
      : CVantorOxRender(doc, plugin), m_hook(std::move(hook)), m_start(start) {}
  CQuarnSdkRenderFrame* NewRenderFrame(CQuarnDoc& doc) override {
    frame = new SteppedFrame(doc, m_hook, m_start);
    if (m_view != nullptr) frame->SetViewportId(m_view->ActiveViewport().ViewportId());
    frame->SetRenderFrameRect(RegionRect());
    return frame;
  }
  SteppedFrame* frame = nullptr;

 private:
  SteppedFrame::Hook m_hook;
  bool m_start;
};

}  // namespace
