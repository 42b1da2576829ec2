/*
 * Drives a render window from its creation through the end of the render to the image commands.
 * The constructor copies the document's post-effect chain into a working list, whose steps get the
 * view window as owner once it is made; the end of a render takes the statistics and applies that
 * list to the image. The post-processing dialog works on the same list: OK copies it back to the
 * document, while two further lists hold the states that a cancel returns to. Owner pointers must
 * be cleared before the view goes, because list copies carry them along.
 */
#include "renderwindow/VantorRenderFrame.h"

#include <ox3objects.h>

#include "core/VantorLocalize.h"
#include "core/VantorPlugIn.h"
#include "render/QnOxDoc.h"
#include "render/VantorDisplayOXIRender.h"
#include "renderwindow/ApplyPostEffects.h"
#include "renderwindow/EPixExport.h"
#include "renderwindow/PostProcessDialog.h"
#include "renderwindow/RenderFrameResources.h"
#include "renderwindow/RenderStatsDlg.h"
#include "renderwindow/ToneOperatorDlg.h"
#include "renderwindow/ZBufferWindow.h"
#include "renderwindow/VantorRenderViewWnd.h"

namespace {

// Room of the filter menu's lists and of the post-process lists.
constexpr int kFilterCapacity = 25;

// Depth first through the menu and its popups: the popup that holds an
// item with the command id, or null.
HMENU FindPopupWithCommand(HMENU menu, UINT id) {
  if (menu == nullptr) return nullptr;
  const int count = ::GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    // An item that opens a popup has no command id of its own, so it is searched and never
    // compared.
    if (HMENU sub = ::GetSubMenu(menu, i)) {
      if (HMENU found = FindPopupWithCommand(sub, id)) return found;
    } else if (::GetMenuItemID(menu, i) == id) {
      return menu;
    }
  }
  return nullptr;
}

}  // namespace

// ---- CVtRenderFrameDisableActiveWindow

CVtRenderFrameDisableActiveWindow::CVtRenderFrameDisableActiveWindow(CQnOxRenderFrame* frame, CWnd* window)
    : m_pFrame(frame), m_pWnd(window) {
  // The state before the change is kept, so that a window which was already disabled is not
  // enabled at the end.
  if (m_pWnd != nullptr && ::IsWindow(m_pWnd->GetSafeHwnd())) {
    m_bWasEnabled = m_pWnd->IsWindowEnabled() != FALSE;
    // The frame itself is never disabled here; its enabled state is still recorded, and enabling
    // it again later changes nothing.
    if (m_bWasEnabled && m_pWnd != m_pFrame) m_pWnd->EnableWindow(FALSE);
  }
}

CVtRenderFrameDisableActiveWindow::~CVtRenderFrameDisableActiveWindow() {
  // The window may have been destroyed while the guard lived, so its handle is tested again before
  // it is touched.
  if (m_pWnd == nullptr || !::IsWindow(m_pWnd->GetSafeHwnd())) return;
  m_pWnd->BringWindowToTop();
  m_pWnd->SetFocus();
  if (m_bWasEnabled) m_pWnd->EnableWindow(TRUE);
}

// ---- CVantorRenderFrame

IMPLEMENT_DYNAMIC(CVantorRenderFrame, CQnOxRenderFrame)

BEGIN_MESSAGE_MAP(CVantorRenderFrame, CQnOxRenderFrame)
  ON_WM_SETCURSOR()
  ON_WM_DESTROY()
  ON_WM_CLOSE()
  ON_COMMAND(ID_RENDER_EXPOSURE_CONTROL, &CVantorRenderFrame::OnExposureControl)
  ON_UPDATE_COMMAND_UI(ID_RENDER_EXPOSURE_CONTROL, &CVantorRenderFrame::OnUpdateExposureControl)
  ON_COMMAND(ID_RENDER_POST_PROCESSING, &CVantorRenderFrame::OnPostProcessing)
  ON_UPDATE_COMMAND_UI(ID_RENDER_POST_PROCESSING, &CVantorRenderFrame::OnUpdatePostProcessing)
  ON_COMMAND(ID_RENDER_IMAGE_INFORMATION, &CVantorRenderFrame::OnImageInformation)
  ON_UPDATE_COMMAND_UI(ID_RENDER_IMAGE_INFORMATION, &CVantorRenderFrame::OnUpdateImageInformation)
  ON_COMMAND(ID_RENDER_SHOW_ALPHA, &CVantorRenderFrame::OnShowAlpha)
  ON_UPDATE_COMMAND_UI(ID_RENDER_SHOW_ALPHA, &CVantorRenderFrame::OnUpdateShowAlpha)
  ON_COMMAND(ID_RENDER_SHOW_ZBUFFER, &CVantorRenderFrame::OnShowZBuffer)
  ON_UPDATE_COMMAND_UI(ID_RENDER_SHOW_ZBUFFER, &CVantorRenderFrame::OnUpdateShowZBuffer)
  ON_COMMAND(ID_RENDER_EXPORT_OXI, &CVantorRenderFrame::OnExportOxi)
  ON_UPDATE_COMMAND_UI(ID_RENDER_EXPORT_OXI, &CVantorRenderFrame::OnUpdateExport)
  ON_COMMAND(ID_RENDER_EXPORT_HDR, &CVantorRenderFrame::OnExportHdr)
  ON_UPDATE_COMMAND_UI(ID_RENDER_EXPORT_HDR, &CVantorRenderFrame::OnUpdateExport)
  ON_COMMAND(ID_RENDER_EXPORT_EPIX, &CVantorRenderFrame::OnExportEpix)
  ON_UPDATE_COMMAND_UI(ID_RENDER_EXPORT_EPIX, &CVantorRenderFrame::OnUpdateExport)
  ON_COMMAND(ID_RENDER_TOOLBARS, &CVantorRenderFrame::OnNeverEnabled)
  ON_UPDATE_COMMAND_UI(ID_RENDER_TOOLBARS, &CVantorRenderFrame::OnUpdateNeverEnabled)
  ON_COMMAND(ID_RENDER_STATUS_BAR, &CVantorRenderFrame::OnNeverEnabled)
  ON_UPDATE_COMMAND_UI(ID_RENDER_STATUS_BAR, &CVantorRenderFrame::OnUpdateNeverEnabled)
  ON_COMMAND(ID_RENDER_UNUSED_BAR, &CVantorRenderFrame::OnNeverEnabled)
  ON_UPDATE_COMMAND_UI(ID_RENDER_UNUSED_BAR, &CVantorRenderFrame::OnUpdateNeverEnabled)
END_MESSAGE_MAP()

CVantorRenderFrame::CVantorRenderFrame(CQuarnDoc& doc) : CQnOxRenderFrame(doc) {
  m_FilterPlugInIds.Reserve(kFilterCapacity);
  m_FilterCommandIds.Reserve(kFilterCapacity);
  // The list functions are virtual, but during construction these calls reach this class's
  // versions, not those of a derived class.
  CopyPostProcessList(m_WorkingList, *thePostProcessList);
  // The document's chain may still name the view of a frame that is gone;
  // the working list gets this frame's view when it is made.
  SetPostProcessOwner(nullptr);
}

CVantorRenderFrame::~CVantorRenderFrame() {
  // The pointer is null once the view window has taken the engine view, and the delete then does
  // nothing.
  delete m_pPreLoadedOxView;
  m_pPreLoadedOxView = nullptr;
}

// Null before the view window exists or when it is of another class, so callers test the result
// before using it.
CVantorRenderViewWnd* CVantorRenderFrame::VantorRenderViewWnd() const {
  return dynamic_cast<CVantorRenderViewWnd*>(m_pRenderViewWnd);
}

CVantorPlugIn* CVantorRenderFrame::VantorPlugIn() const { return dynamic_cast<CVantorPlugIn*>(m_pRenderPlugIn); }

void CVantorRenderFrame::SetPreLoadedOxView(COx3View* view) {
  // Setting the same view again must not delete it, since the frame would then keep a dangling
  // pointer.
  if (view == m_pPreLoadedOxView) return;
  delete m_pPreLoadedOxView;
  m_pPreLoadedOxView = view;
}

bool CVantorRenderFrame::CreateRenderFrame(const wchar_t* caption, UINT iconId, SIZE size) {
  // The qualified call goes past the version in CQnOxRenderFrame, which is where the memory check
  // is made.
  if (m_pPreLoadedOxView != nullptr) return CQuarnSdkRenderFrame::CreateRenderFrame(caption, iconId, size);
  return CQnOxRenderFrame::CreateRenderFrame(caption, iconId, size);
}

CQuarnSdkRenderViewWnd* CVantorRenderFrame::CreateRenderViewWnd() {
  auto* view = new (std::nothrow) CVantorRenderViewWnd(this);
  if (view == nullptr) return nullptr;
  // Only the working list gets the view here. The saved and backup lists receive it with the steps
  // when the working list is copied into them.
  SetPostProcessOwner(view);
  if (m_pPreLoadedOxView != nullptr) {
    view->SetOxView(m_pPreLoadedOxView, true);
    // The view window has the engine view from here on; if the pointer stayed set, the frame's
    // destructor would delete it a second time.
    m_pPreLoadedOxView = nullptr;
  }
  return view;
}

bool CVantorRenderFrame::StartRendering() {
  // Both ticks start equal, so the span between them reads 0 until the end of the render is
  // handled.
  m_nStartTick = m_nEndTick = ::GetTickCount();
  // Cleared before the shared start, so that an end reported while that call still runs is handled
  // as the end of this render.
  m_bRenderEnded = false;
  FillFilterMenu();
  return CQnOxRenderFrame::StartRendering();
}

void CVantorRenderFrame::FillFilterMenu() {
  // The "none" item marks the popup. Once plug-ins have been filled in that item is gone, so a
  // later call finds no popup and leaves the menu and both id arrays as they are.
  HMENU popup = FindPopupWithCommand(m_hMenu, ID_RENDER_NO_FILTER);
  CVantorRenderViewWnd* view = VantorRenderViewWnd();
  if (popup == nullptr || view == nullptr) return;
  m_FilterPlugInIds.Empty();
  m_FilterCommandIds.Empty();
  CQnMdkPostEffectPlugInManager& manager = view->PostEffectManager();
  manager.ResetPlugInIteration();
  const int count = ::GetMenuItemCount(popup);
  int last = 0;
  // Position 0 is left for the "none" item; the placeholders start at 1. Their number limits the
  // list: plug-ins beyond the last placeholder are not shown.
  for (int position = 1; position < count; ++position) {
    LX_UUID id{};
    LX_wString name;
    if (!manager.NextPlugIn(id, name)) break;
    manager.SetPlugInOn(id, false);
    // The placeholder's command id is read first and given back to the renamed item. Both arrays
    // grow together, so index 0 in each belongs to the item at position 1.
    const UINT command = ::GetMenuItemID(popup, position);
    m_FilterPlugInIds.Append(id);
    m_FilterCommandIds.Append(static_cast<int>(command));
    ::ModifyMenuW(popup, static_cast<UINT>(position), MF_BYPOSITION | MF_STRING, command, name);
    last = position;
  }
  // With 25 placeholders and 3 plug-ins, last is 3: items are deleted at position 4 until 4
  // remain, then the "none" item goes and 3 are left. Deleting "none" earlier would shift the
  // positions. Without plug-ins only the item at position 0 stays.
  if (last > 0) {
    // The placeholders after the last plug-in go, then the "none" item.
    while (::GetMenuItemCount(popup) > last + 1) ::DeleteMenu(popup, static_cast<UINT>(last + 1), MF_BYPOSITION);
    ::DeleteMenu(popup, ID_RENDER_NO_FILTER, MF_BYCOMMAND);
  } else {
    while (::GetMenuItemCount(popup) > 1) ::DeleteMenu(popup, 1, MF_BYPOSITION);
  }
}

// A stop reports the end twice (the stop itself and the engine's cancel
// report): the end is handled once per render. A flag rather than the
// ticks tells, since a pre-loaded image may end within the start's
// millisecond.
void CVantorRenderFrame::OnRenderEnded() {
  if (m_bRenderEnded) return;
  m_bRenderEnded = true;
  {
    m_nEndTick = ::GetTickCount();
    // Everything starts from zero, so that a missing engine view or document shows zeros and not
    // the numbers of the previous render.
    m_Statistics = RenderStatistics{};
    CVantorRenderViewWnd* view = VantorRenderViewWnd();
    if (COx3View* engine = view != nullptr ? view->OxView() : nullptr) {
      int stats[8] = {};
      if (engine->GetRenderStatistics(stats)) {
        m_Statistics.m_nPixelsRendered = stats[0];
        m_Statistics.m_nEyeRays = stats[1];
        m_Statistics.m_nReflectionRays = stats[2];
        m_Statistics.m_nRefractionRays = stats[3];
        m_Statistics.m_nEngineCounter1 = stats[4];
        m_Statistics.m_nEngineCounter2 = stats[5];
        m_Statistics.m_nShadowRays = stats[6];
        m_Statistics.m_nScreenGridMemory = stats[7];
      }
      // The size is asked for even when the engine gave no ray statistics.
      engine->GetImageSize(&m_Statistics.m_nImageWidth, &m_Statistics.m_nImageHeight);
      // The unsigned subtraction stays right when the tick counter wraps: a start of 0xFFFFFF00
      // and an end of 0x00000100 give 0x200, which is 512 ms.
      m_Statistics.m_nRenderTime = static_cast<int>(m_nEndTick - m_nStartTick);
    }
    CQnRenderPlugIn* plugin = OxRenderPlugIn();
    if (CQnOxDoc* doc = plugin != nullptr ? plugin->OxDoc() : nullptr) {
      int counts[6] = {};
      doc->DocumentStats(counts);
      m_Statistics.m_nMeshCount = counts[0];
      m_Statistics.m_nMeshFaceCount = counts[1];
      m_Statistics.m_nLightCount = counts[2];
      m_Statistics.m_nPlantCount = counts[3];
      m_Statistics.m_nDecalCount = counts[4];
      m_Statistics.m_nWaveCount = counts[5];
    }
  }
  // A frame that is closing still takes its statistics but does not spend time on post effects for
  // an image that is going away.
  if (!m_bClosing) {
    CopyPostProcessList(m_BackupList, m_WorkingList);
    ApplyPostProcessList(true);
    m_bPostProcessed = false;
  }
}

void CVantorRenderFrame::OnPostProcessStepEvent(int event, CVantorPostProcessStep* step, int code) {
  switch (event) {
    case 0:
      m_bPreviewChanged = false;
      break;
    case 1:
      // The dialog edits copies of the steps: the step is found by its
      // position in the working list, never by its address.
      m_pStepBeingEdited = step != nullptr ? m_WorkingList.Step(step->Position()) : nullptr;
      // This copy is the state that a cancel of the step's settings returns to. It is separate
      // from the backup list, which serves a cancel of the whole dialog.
      CopyPostProcessList(m_SavedList, m_WorkingList);
      break;
    case 2:
    case 3:
      // The pointer leads into the working list, so it is dropped before the copy below can
      // replace the steps there.
      m_pStepBeingEdited = nullptr;
      // A cancel sets the flag itself, so the chain runs again even without a preview. For any
      // other code it runs only when a preview was shown since the settings opened or the flag was
      // last cleared.
      if (code == 3) {
        CopyPostProcessList(m_WorkingList, m_SavedList);
        m_bPreviewChanged = true;
      }
      if (m_bPreviewChanged) {
        ApplyPostProcessList(false);
        // The window may be gone already, hence the test of its handle. Invalidate only marks the
        // image for repainting.
        if (CWnd* view = m_pRenderViewWnd; view != nullptr && ::IsWindow(view->GetSafeHwnd())) view->Invalidate(TRUE);
        QuarnApp().Wait(0);
      }
      m_bPreviewChanged = false;
      break;
    default:
      break;
  }
}

void CVantorRenderFrame::PreviewPostProcessStep() {
  CWnd* active = CWnd::GetActiveWindow();
  bool disabled = false;
  // The active window, usually a dialog, takes no input while the effects run. Whether it was
  // disabled here is remembered, so that a window found disabled stays so.
  if (active != nullptr && active != this && active->IsWindowEnabled()) {
    active->EnableWindow(FALSE);
    disabled = true;
  }
  // The settings being tried out live in the manager, so they are fetched into the step before the
  // chain runs. If that fails, the step is applied with the parameters it already has.
  if (m_pStepBeingEdited != nullptr) m_pStepBeingEdited->LoadParameters();
  ApplyPostProcessList(false);
  // This makes the event that closes the settings apply the chain once more.
  m_bPreviewChanged = true;
  // The window is tested again, since it may have been destroyed while the chain ran.
  if (active != nullptr && ::IsWindow(active->GetSafeHwnd())) {
    active->BringWindowToTop();
    active->SetFocus();
    if (disabled) active->EnableWindow(TRUE);
  }
}

// ---- Messages

BOOL CVantorRenderFrame::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  CVantorRenderViewWnd* view = VantorRenderViewWnd();
  if (view != nullptr && view->IsBusy()) {
    HCURSOR wait = ::LoadCursorW(nullptr, IDC_WAIT);
    if (::GetCursor() != wait) ::SetCursor(wait);
    // TRUE ends the cursor handling, so the default does not put another cursor in place of the
    // wait cursor.
    return TRUE;
  }
  return CQnOxRenderFrame::OnSetCursor(pWnd, nHitTest, message);
}

void CVantorRenderFrame::OnDestroy() {
  CQnOxRenderFrame::OnDestroy();
  // From here on no step in the frame's lists leads to the view, and a step without an owner fails
  // instead of reaching a destroyed window.
  SetPostProcessOwner(nullptr);
}

void CVantorRenderFrame::OnClose() {
  if (IsPicking()) {
    QuarnMessageBox(m_hWnd, LocalizeString(L"Can't close render window while getting a point", 1003),
                    LocalizeString(L"Vantor Get Render Image Point", 1004), MB_ICONINFORMATION);
    return;
  }
  // Set before the shared close, so that a render ended by closing finds the flag in OnRenderEnded
  // and skips the chain.
  m_bClosing = true;
  CQnOxRenderFrame::OnClose();
}

// ---- Commands

bool CVantorRenderFrame::IsPhotometricFrame() const {
  const CVantorPlugIn* plugin = VantorPlugIn();
  return plugin != nullptr && plugin->Type() == 1;
}

void CVantorRenderFrame::OnExposureControl() {
  // The command tests the plug-in type itself, because the update handler only greys out the menu
  // item.
  if (!IsPhotometricFrame()) return;
  RunExposureDialog();
}
void CVantorRenderFrame::OnUpdateExposureControl(CCmdUI* pCmdUI) {
  pCmdUI->Enable(IsPhotometricFrame() && !IsRendering());
}

void CVantorRenderFrame::OnPostProcessing() {
  if (VantorRenderViewWnd() == nullptr) return;
  // The backup and the cleared flag must come before the dialog: afterwards the flag tells whether
  // the image was processed while the dialog was open.
  CopyPostProcessList(m_BackupList, m_WorkingList);
  m_bPostProcessed = false;
  if (RunPostProcessingDialog()) {
    // The accepted chain becomes the document's, and the next frame's constructor starts from it.
    CopyPostProcessList(*thePostProcessList, m_WorkingList);
  } else if (m_bPostProcessed) {
    // The image already shows effects that were then cancelled, so the old list is brought back
    // first and applied over them.
    CopyPostProcessList(m_WorkingList, m_BackupList);
    ApplyPostProcessList(true);
  }
}
void CVantorRenderFrame::OnUpdatePostProcessing(CCmdUI* pCmdUI) { pCmdUI->Enable(!IsRendering()); }

void CVantorRenderFrame::OnImageInformation() {
  CVantorRenderViewWnd* view = VantorRenderViewWnd();
  if (view == nullptr || view->OxView() == nullptr) return;
  ShowWindow(SW_HIDE);
  // The modal dialog keeps messages running, so it gets its own copy, which a change to the
  // frame's statistics cannot alter while it is shown.
  const RenderStatistics statistics = m_Statistics;
  // The host's main window is the parent because the frame itself is hidden until the dialog
  // closes.
  RunStatisticsDialog(statistics, QuarnApp().MainWnd());
  ShowWindow(SW_SHOW);
}
void CVantorRenderFrame::OnUpdateImageInformation(CCmdUI* pCmdUI) {
  CVantorRenderViewWnd* view = VantorRenderViewWnd();
  pCmdUI->Enable(!IsRendering() && view != nullptr && view->OxView() != nullptr);
}

void CVantorRenderFrame::OnShowAlpha() {
  if (VantorRenderViewWnd() != nullptr) ShowDepthWindow(true);
}
void CVantorRenderFrame::OnUpdateShowAlpha(CCmdUI* pCmdUI) { pCmdUI->Enable(!IsRendering()); }

void CVantorRenderFrame::OnShowZBuffer() {
  if (VantorRenderViewWnd() != nullptr) ShowDepthWindow(false);
}
void CVantorRenderFrame::OnUpdateShowZBuffer(CCmdUI* pCmdUI) { pCmdUI->Enable(!IsRendering()); }

void CVantorRenderFrame::ExportEngineImage(bool hdr) {
  CVantorRenderViewWnd* view = VantorRenderViewWnd();
  COx3View* engine = view != nullptr ? view->OxView() : nullptr;
  if (engine == nullptr || !engine->HasImage()) return;
  LX_wString fileName;
  // A cancelled name dialog skips the write. The engine takes 2 for HDR and 1 for OXI, and only a
  // result above 0 counts as written.
  if (GetExportFileName(hdr, fileName) && engine->WriteImageFile(fileName, hdr ? 2 : 1) > 0) return;
  // A cancelled file dialog is reported like a failed write.
  if (hdr)
    QuarnMessageBox(m_hWnd, LocalizeString(L"Error writing HDR file", 1007),
                    LocalizeString(L"HDR File Export Error", 1008), MB_OK);
  else
    QuarnMessageBox(m_hWnd, LocalizeString(L"Error writing OXI file", 1005),
                    LocalizeString(L"OXI File Export Error", 1006), MB_OK);
}

void CVantorRenderFrame::OnExportOxi() { ExportEngineImage(false); }
void CVantorRenderFrame::OnExportHdr() { ExportEngineImage(true); }

void CVantorRenderFrame::OnExportEpix() {
  CVantorRenderViewWnd* view = VantorRenderViewWnd();
  COx3View* engine = view != nullptr ? view->OxView() : nullptr;
  CQnRenderPlugIn* plugin = OxRenderPlugIn();
  // Without an engine view or document the command ends silently; the message below is for an
  // export that was tried and answered false, which includes a cancel.
  if (engine == nullptr || plugin == nullptr || plugin->OxDoc() == nullptr) return;
  if (!ExportEPix(engine))
    QuarnMessageBox(m_hWnd, LocalizeString(L"Error writing EPIX file", 1009),
                    LocalizeString(L"EPIX File Export Error", 1010), MB_OK);
}

void CVantorRenderFrame::OnUpdateExport(CCmdUI* pCmdUI) {
  CVantorRenderViewWnd* view = VantorRenderViewWnd();
  COx3View* engine = view != nullptr ? view->OxView() : nullptr;
  // The three export commands share this test. The EPIX export also needs the plug-in's document,
  // which its command tests when it runs.
  pCmdUI->Enable(!IsRendering() && engine != nullptr && engine->HasImage());
}

void CVantorRenderFrame::OnNeverEnabled() {}
void CVantorRenderFrame::OnUpdateNeverEnabled(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }

// ---- The frame's post-process lists

void CVantorRenderFrame::CopyPostProcessList(CVantorPostProcessList& to, const CVantorPostProcessList& from) {
  // The assignment copies each step's owner as well, so the saved and backup lists can hold the
  // view's address too.
  to = from;
}

// The working list's steps are served by the view's manager; clearing takes
// the view from every list of the frame, so that no copy outlives it with
// its address.
void CVantorRenderFrame::SetPostProcessOwner(CVantorRenderViewWnd* view) {
  // Setting a view stops after the working list; null goes on to the other two lists.
  m_WorkingList.SetOwner(view);
  if (view != nullptr) return;
  m_SavedList.SetOwner(nullptr);
  m_BackupList.SetOwner(nullptr);
}

// ---- Neighbouring image operations
//
// The exposure and statistics dialogs and the alpha and depth windows are
// the render window's own, and so are applying the post-process chain and
// its dialog, and so are the EPix and the engine image exports.

void CVantorRenderFrame::RunExposureDialog() { RunExposureControl(VantorRenderViewWnd()); }

void CVantorRenderFrame::RunStatisticsDialog(const RenderStatistics& statistics, HWND parent) {
  // Makes this library's module state current, so that the dialog's template comes from its
  // resources and not the host's. It has to come before the dialog is built.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CRenderStatsDlg dialog(statistics, CWnd::FromHandle(parent));
  dialog.DoModal();
}

void CVantorRenderFrame::ShowDepthWindow(bool alpha) {
  CVantorRenderViewWnd* view = VantorRenderViewWnd();
  if (view == nullptr) return;
  auto* window = new CZBufferWindow(this, view);
  // The mode is chosen before the window is shown. If showing fails the window will not delete
  // itself, so it is deleted here.
  window->SetMode(alpha ? CZBufferWindow::alpha_mode : CZBufferWindow::depth_mode);
  // Once shown the window deletes itself when it goes.
  if (!window->Show()) delete window;
}

// The leading :: is needed: without it the name would find this member, which takes one argument,
// and not the free function.
void CVantorRenderFrame::ApplyPostProcessList(bool force) { ::ApplyPostProcessList(this, m_WorkingList, force); }

bool CVantorRenderFrame::RunPostProcessingDialog() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // The dialog is given the working list itself, and the frame through which it reports step
  // events and previews.
  CPostProcessDialog dialog(VantorRenderViewWnd(), m_WorkingList, this);
  return dialog.DoModal() == IDOK;
}
bool CVantorRenderFrame::ExportEPix(COx3View* view) {
  CQnRenderPlugIn* plugin = OxRenderPlugIn();
  // The same conditions as in the command are tested again, since the exporter is built from the
  // document and the engine view.
  if (view == nullptr || plugin == nullptr || plugin->OxDoc() == nullptr) return false;
  EPixExport exporter(plugin->OxDoc(), view);
  return ::ExportEPix(exporter, this);
}
bool CVantorRenderFrame::GetExportFileName(bool hdr, LX_wString& fileName) {
  return GetOXIFileName(fileName, false, hdr);
}
