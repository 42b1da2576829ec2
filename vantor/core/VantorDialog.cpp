/*
 * Gives the plug-in's dialogs their localisation id, caption icon and splitter tracking rectangle.
 * OnInitDialog localises the dialog and loads the icon before the host base runs, then hands the
 * icon to the window; the destructor releases it.
 */
#include "VantorDialog.h"

#include "core/VantorApp.h"
#include "core/VantorDialogLocalizer.h"
#include "core/VantorPlugIn.h"
#include "resources/VantorResourceIds.h"

IMPLEMENT_DYNAMIC(CVantorDialog, CQuarnDialog)

BEGIN_MESSAGE_MAP(CVantorDialog, CQuarnDialog)
END_MESSAGE_MAP()

CVantorDialog::CVantorDialog(UINT nIDTemplate, CWnd* pParentWnd) : CQuarnDialog(nIDTemplate, pParentWnd) {
  if (CVantorPlugIn* plugin = VantorApp().GetCurrentPlugIn(true)) SetLocalizationId(plugin->PlugInID());
}

CVantorDialog::~CVantorDialog() {
  if (m_hIcon != nullptr) {
    ::DestroyIcon(m_hIcon);
    m_hIcon = nullptr;
  }
}

BOOL CVantorDialog::OnInitDialog() {
  CVantorDialogLocalizer localizer(this);
  // The null test keeps the icon already held if the dialog object is initialised again, so one
  // handle is loaded and one destroyed.
  if ((GetStyle() & WS_SYSMENU) != 0 && m_hIcon == nullptr) {
    LPCWSTR name = MAKEINTRESOURCEW(IDR_RENDERFRAME);
    HINSTANCE module = AfxFindResourceHandle(name, RT_GROUP_ICON);
    m_hIcon = static_cast<HICON>(::LoadImageW(module, name, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
  }
  CQuarnDialog::OnInitDialog();
  if (m_hIcon != nullptr) {
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
  }
  return TRUE;
}

void CVantorDialog::DrawDragRect(const CRect* rect) {
  CClientDC dc(this);
  const CSize edge(2, 2);
  const bool drawn = !m_drawnDragRect.IsRectEmpty();
  if (rect != nullptr)
    dc.DrawDragRect(rect, edge, drawn ? &m_drawnDragRect : nullptr, edge);
  else if (drawn)
    dc.DrawDragRect(&m_drawnDragRect, CSize(0, 0), &m_drawnDragRect, edge);
  // Kept for the next call to erase: drawing A, then B, erases A, and a following null erases B.
  if (rect != nullptr)
    m_drawnDragRect = *rect;
  else
    m_drawnDragRect.SetRectEmpty();
}
