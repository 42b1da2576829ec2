#include "VantorControlBar.h"

#include "contentbrowser/VantorContentTabManager.h"
#include "core/VantorApp.h"
#include "core/VantorControlBarSavePos.h"
#include "core/VantorStatic.h"

// Creatable by class; entered into the class list by the static set-up
// rather than when the library loads.
CObject* PASCAL CVantorControlBar::CreateObject() { return new CVantorControlBar; }
IMPLEMENT_RUNTIMECLASS(CVantorControlBar, CQuarnUiDockBar, 0xFFFF, CVantorControlBar::CreateObject, nullptr)

namespace {

constinit VantorStatic<AFX_CLASSINIT> s_class_init;

}  // namespace

void CVantorControlBar::RegisterRuntimeClass() { s_class_init.Construct(RUNTIME_CLASS(CVantorControlBar)); }

void CVantorControlBar::UnregisterRuntimeClass() { s_class_init.Destroy(); }

BEGIN_MESSAGE_MAP(CVantorControlBar, CQuarnUiDockBar)
  ON_WM_CREATE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CVantorControlBar::CVantorControlBar()
    : m_BarId(LX_UuidIsNil(CVantorApp::m_PendingBarId) ? LX_CreateUuid() : CVantorApp::m_PendingBarId),
      m_nContentMask(CVantorApp::m_nPendingContentMask) {}

CVantorControlBar::~CVantorControlBar() {
  // Destroyed while the object is still a content bar, so that it records
  // itself like any bar whose window goes.
  if (::IsWindow(GetSafeHwnd())) DestroyWindow();
  CVantorApp& app = VantorApp();
  app.RemoveControlBar(this);
  if (CVantorContentTabManager* manager = app.ContentTabManager()) manager->ForgetControlBar(this);
}

int CVantorControlBar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CQuarnUiDockBar::OnCreate(lpCreateStruct) == -1) return -1;
  if (!m_TabCtrl.Create(this, 1, m_nContentMask)) return -1;
  if (CVantorContentTabManager* manager = VantorApp().ContentTabManager()) {
    for (int kind : {1, 2, 4, 8})
      if ((m_nContentMask & kind) != 0) manager->GetTab(kind).m_pControlBar = this;
  }
  return 0;
}

void CVantorControlBar::OnDestroy() {
  if (!m_bClosing && ::IsWindow(GetSafeHwnd())) {
    CVantorControlBarSavePos pos;
    VantorApp().m_ControlBarsToSave.Append(GetControlBarSavePos(pos, this));
  }
  CQuarnUiDockBar::OnDestroy();
}

bool CVantorControlBar::CloseBar() {
  m_bClosing = true;
  QuarnApp().QuarnUiDockBarManager().ShowDockBar(this, false, true);
  DestroyWindow();
  return true;
}
