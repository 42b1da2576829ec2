/*
 * Runs the enabled post-process steps one after another over a freshly rebuilt picture, and holds
 * two scopes that change a window or document state and put it back. ApplyPostProcessList hands
 * the view to each step; RunPostEffectPlugIn narrows the view's manager to a single plug-in and
 * runs it. Both work with the out-of-memory flag of the view's post-effect image: the runner sets
 * it and returns false, and the list reads it after each step and then swaps the old picture back.
 */
#include "renderwindow/ApplyPostEffects.h"

#include <QuarnSdk.h>
#include <VantorPostProcess.h>
#include <afxwin.h>

#include <new>

#include "core/VantorLocalize.h"
#include "renderwindow/VantorPostProcessImage.h"
#include "renderwindow/VantorPostProcessList.h"
#include "renderwindow/VantorRenderFrame.h"
#include "renderwindow/VantorRenderViewWnd.h"

namespace {

// Tells that an effect found no memory: a message box over the frame, and
// the command that led here fails.
void TellEffectOutOfMemory(CVantorRenderFrame* frame, const LX_wString& name, int width, int height) {
  CString text;
  if (name.IsEmpty())
    text.Format(LocalizeString(L"There is not enough memory to apply the post process filter to a %d x %d image.", 2962),
                width, height);
  else
    text.Format(LocalizeString(L"There is not enough memory to apply post process \"%s\" to a %d x %d image.", 2963),
                name.Array(), width, height);
  frame->ShowMessageBox(LocalizeString(L"Post Process Error", 2964), text);
  QuarnApp().NoteRunFailure();
}

}  // namespace

int ApplyPostProcessList(CVantorRenderFrame* frame, CVantorPostProcessList& list, bool force) {
  CVantorRenderViewWnd* view = frame != nullptr ? frame->VantorRenderViewWnd() : nullptr;
  if (view == nullptr) return -1;
  // The frame is marked even when the next test finds nothing to do.
  frame->SetPostProcessed(true);
  if (!force && !frame->IsPreviewChanged() && list.Count() == 0) return 0;

  CVtRenderFrameDisableActiveWindow scope(frame, CWnd::GetActiveWindow());
  // The picture shown is put aside (the two pictures change places, which
  // takes no memory) while the chain runs on a new picture of the render:
  // a chain that cannot be made for want of memory puts it back as it was,
  // with the status it had.
  CQuarnDib shown;
  shown.Swap(view->ImageDib());
  // Read before the steps replace the text, so that the out-of-memory path can show it again.
  const CString status = frame->StatusBar().GetPaneText(0);
  CVantorPostProcessImage* image = view->PostEffectImage();
  // A flag left from an earlier run would make the first step look out of memory.
  if (image != nullptr) image->SetOutOfMemory(false);
  if (!view->BuildImageDib()) {
    view->ImageDib().Swap(shown);
    return 0;
  }
  int count = 0;
  bool statusShown = false;
  for (int i = 0; i < list.Count(); ++i) {
    CVantorPostProcessStep* step = list.Step(i);
    // Steps passed over here show no status text and do not count in the answer.
    if (step == nullptr || LX_UuidIsNil(step->PlugInId()) || step->Owner() == nullptr || !step->IsEnabled()) continue;
    LX_wString name;
    step->GetDisplayName(name);
    CString text;
    if (name.IsEmpty())
      text = LocalizeString(L"Applying post process filter", 999);
    else
      text.Format(LocalizeString(L"Applying post process \"%s\"", 1000), name.Array());
    frame->QuarnSetMessageText(text);
    statusShown = true;
    bool ran = false;
    bool outOfMemory = false;
    try {
      ran = step->Apply(view);
    } catch (CMemoryException* e) {
      e->Delete();
      outOfMemory = true;
    } catch (const std::bad_alloc&) {
      outOfMemory = true;
    }
    // Lack of memory shows in two ways: as an exception out of Apply, or as the image's flag when
    // the exception was already caught further down and only false came back.
    if (outOfMemory || (image != nullptr && image->IsOutOfMemory())) {
      if (image != nullptr) image->SetOutOfMemory(false);
      // The size is read before the swap, because afterwards ImageDib is the old picture.
      const int width = view->ImageDib().Width(), height = view->ImageDib().Height();
      view->ImageDib().Swap(shown);
      frame->QuarnSetMessageText(status);
      if (::IsWindow(view->GetSafeHwnd())) view->Invalidate(TRUE);
      TellEffectOutOfMemory(frame, name, width, height);
      return 0;
    }
    // A step that answers false for another reason is left out of the count and the chain goes on:
    // three enabled steps of which the second answers false give 2.
    if (ran) ++count;
  }
  if (statusShown) {
    // The cancel flag only chooses the closing text; the count is returned either way.
    const CVantorPostProcessImage* image = view->PostEffectImage();
    if (image != nullptr && image->IsCancelFlagSet())
      frame->QuarnSetMessageText(LocalizeString(L"Post process canceled", 1001));
    else
      frame->QuarnSetMessageText(LocalizeString(L"Post process complete", 1002));
  }
  if (::IsWindow(view->GetSafeHwnd())) view->Invalidate(TRUE);
  return count;
}

bool RunPostEffectPlugIn(CVantorRenderViewWnd* view, const LX_UUID& id) {
  if (view == nullptr || !view->HasDib()) return false;
  CQnMdkPostEffectPlugInManager& manager = view->PostEffectManager();
  manager.ResetPlugInIteration();
  bool listed = false;
  LX_UUID next{};
  LX_wString name;
  while (manager.NextPlugIn(next, name)) {
    const bool wanted = LX_UuidCompare(next, id) == 0;
    // The walk goes on after a match so that every other listed plug-in is switched off; otherwise
    // RunPlugIns could run more than the wanted one.
    manager.SetPlugInOn(next, wanted);
    listed = listed || wanted;
  }
  if (!listed) return false;
  manager.SetPlugInOn(id, true);
  {
    // The inner block ends this scope before the final return, so the parent has its former state
    // back by then, on the failing path too.
    CVtPostEffectDisableParentWindow parent(view, false);
    const bool wasBusy = view->SetBusy(true);
    // An effect that finds no memory stops there: the image notes it for
    // the chain that ran it, and the plug-in counts as not run.
    bool outOfMemory = false;
    try {
      manager.RunPlugIns();
    } catch (CMemoryException* e) {
      e->Delete();
      outOfMemory = true;
    } catch (const std::bad_alloc&) {
      outOfMemory = true;
    }
    if (::IsWindow(view->GetSafeHwnd())) view->Invalidate(TRUE);
    view->SetBusy(wasBusy);
    if (outOfMemory) {
      if (CVantorPostProcessImage* image = view->PostEffectImage()) image->SetOutOfMemory(true);
      return false;
    }
  }
  return true;
}

// ---- CVtPostEffectDisableParentWindow

CVtPostEffectDisableParentWindow::CVtPostEffectDisableParentWindow(CVantorRenderViewWnd* view, bool enabled)
    : m_bEnabled(enabled) {
  CWnd* parent = view != nullptr && ::IsWindow(view->GetSafeHwnd()) ? view->GetParent() : nullptr;
  if (parent == nullptr || !::IsWindow(parent->GetSafeHwnd())) return;
  m_hParent = parent->GetSafeHwnd();
  // Read before the change, so that nested scopes each put back what they found.
  m_bWasEnabled = ::IsWindowEnabled(m_hParent) != FALSE;
  ::EnableWindow(m_hParent, m_bEnabled ? TRUE : FALSE);
}

CVtPostEffectDisableParentWindow::~CVtPostEffectDisableParentWindow() {
  // The window may have been destroyed during the run, so the kept handle is tested first. It is
  // null when the constructor found no parent.
  if (m_hParent != nullptr && ::IsWindow(m_hParent)) ::EnableWindow(m_hParent, m_bWasEnabled ? TRUE : FALSE);
}

// ---- CVtWireframeRenderSettingsScope

CVtWireframeRenderSettingsScope::CVtWireframeRenderSettingsScope() {
  m_pDoc = QuarnApp().ActiveDoc();
  if (m_pDoc == nullptr) return;
  m_bWasModified = m_pDoc->IsModified();
  m_Settings = m_pDoc->Properties().RenderSettings();
  LX_ModelRenderSettings wires = m_Settings;
  wires.m_bRenderCurves = true;
  wires.m_bRenderIsoparams = true;
  wires.m_bRenderMeshEdges = true;
  wires.m_bRenderAnnotation = true;
  m_pDoc->Properties().SetRenderSettings(wires);
}

CVtWireframeRenderSettingsScope::~CVtWireframeRenderSettingsScope() {
  if (m_pDoc == nullptr) return;
  m_pDoc->Properties().SetRenderSettings(m_Settings);
  // The flag goes back last, since putting the settings back can itself mark the document changed.
  m_pDoc->SetModifiedFlag(m_bWasModified);
}
