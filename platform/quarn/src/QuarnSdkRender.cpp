/*
 * Runs a render job: it hands the document's visible meshes and its lights to the job, opens a
 * frame window with a view child for the image, and waits until the job ends or is stopped.
 * RenderEx takes the path through a frame window, while RenderWindowEx draws into an existing view
 * and makes no frame. Job, frame and view window hold plain pointers to one another, and each
 * destructor clears the pointer that leads back to it, so any of them may go first. A stop from
 * the view window travels as a flag on the frame, which the wait loop polls. A list behind a mutex
 * holds the frames whose windows exist.
 */
#include "quarn/QuarnSdkRender.h"

#include <afxres.h>

#include <algorithm>
#include <mutex>

#include "quarn/QuarnApp.h"
#include "quarn/QuarnDoc.h"
#include "quarn/QuarnObject.h"
#include "quarn/QuarnPlugIn.h"
#include "quarn/QuarnView.h"

// ---- CQuarnSdkRenderFrame ----

namespace {

// The frames whose window exists, oldest first. Changed on the
// user-interface thread; read from any (a scripted user's event may look
// for the window a render goes to).
std::mutex g_openFramesMutex;
// The list is allocated once and not freed, so a frame destroyed late in the program's exit can
// still take itself off it. Callers hold g_openFramesMutex while they use the reference.
std::vector<CQuarnSdkRenderFrame*>& OpenFrameList() {
  static auto* frames = new std::vector<CQuarnSdkRenderFrame*>();
  return *frames;
}

void RememberFrame(CQuarnSdkRenderFrame* frame) {
  std::lock_guard<std::mutex> lock(g_openFramesMutex);
  OpenFrameList().push_back(frame);
}

// Runs at WM_DESTROY and again in the destructor; removing a frame that is no longer listed
// changes nothing.
void ForgetFrame(CQuarnSdkRenderFrame* frame) {
  std::lock_guard<std::mutex> lock(g_openFramesMutex);
  auto& frames = OpenFrameList();
  frames.erase(std::remove(frames.begin(), frames.end(), frame), frames.end());
}

}  // namespace

// Answers a copy made under the lock, so the caller can walk it while frames come and go. The copy
// keeps no frame alive.
std::vector<CQuarnSdkRenderFrame*> CQuarnSdkRenderFrame::OpenFrames() {
  std::lock_guard<std::mutex> lock(g_openFramesMutex);
  return OpenFrameList();
}

IMPLEMENT_DYNAMIC(CQuarnSdkRenderFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CQuarnSdkRenderFrame, CFrameWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_SHOWWINDOW()
  ON_WM_CLOSE()
END_MESSAGE_MAP()

CQuarnSdkRenderFrame::CQuarnSdkRenderFrame() = default;
CQuarnSdkRenderFrame::CQuarnSdkRenderFrame(CQuarnDoc& doc) : m_pDocument(&doc) {}

// The job's pointer is cleared only if it still leads here, since the job may have another frame
// by now. That cleared pointer is also how RenderExSteps learns that the window has gone. The view
// is detached before it is deleted, so its destructor finds nothing to clear in this
// half-destroyed frame.
CQuarnSdkRenderFrame::~CQuarnSdkRenderFrame() {
  ForgetFrame(this);
  if (m_pRender != nullptr && m_pRender->m_frame == this) m_pRender->m_frame = nullptr;
  CQuarnSdkRenderViewWnd* view = m_pRenderViewWnd;
  m_pRenderViewWnd = nullptr;
  delete view;
  if (m_hIcon != nullptr) DestroyIcon(m_hIcon);
}

bool CQuarnSdkRenderFrame::CreateRenderFrame(const wchar_t* caption, UINT iconId, SIZE size) {
  m_icon_id = iconId;
  // An image size set beforehand, as RenderExSteps does, wins over the window size; if either side
  // is missing, both are taken from size.
  if (m_nImageWidth <= 0 || m_nImageHeight <= 0) {
    m_nImageWidth = size.cx;
    m_nImageHeight = size.cy;
  }
  if (m_hQuarnWnd == nullptr) m_hQuarnWnd = QuarnApp().MainWnd();
  // The window is made at the image size; WM_CREATE adds the status bar.
  RECT rect{0, 0, std::max<LONG>(1, size.cx), std::max<LONG>(1, size.cy)};
  AdjustWindowRectEx(&rect, WS_OVERLAPPEDWINDOW, FALSE, 0);
  // The adjusted rectangle starts at negative coordinates because borders and caption lie outside
  // the client area, so width and height are taken as differences. OnCreate runs inside this call.
  return CreateEx(0, nullptr, caption != nullptr ? caption : L"", WS_OVERLAPPEDWINDOW, 0, 0, rect.right - rect.left,
                  rect.bottom - rect.top, QuarnApp().MainWnd(), nullptr) != FALSE;
}

CQuarnSdkRenderViewWnd* CQuarnSdkRenderFrame::CreateRenderViewWnd() { return new CQuarnSdkRenderViewWnd(this); }
bool CQuarnSdkRenderFrame::StartRendering() { return true; }
bool CQuarnSdkRenderFrame::IsRendering() { return false; }
// Only leaves a mark: the loop in RenderExSteps sees it after its current wait and does the rest.
void CQuarnSdkRenderFrame::StopRendering() { m_bHostStop = true; }
bool CQuarnSdkRenderFrame::CopyImageToClipboard() { return false; }
bool CQuarnSdkRenderFrame::SaveImageToFile(const wchar_t*) { return false; }
bool CQuarnSdkRenderFrame::QuerySaveImage() { return true; }
bool CQuarnSdkRenderFrame::SaveImageAs(bool) { return false; }

void CQuarnSdkRenderFrame::QuarnSetMessageText(const wchar_t* text) {
  if (m_wndStatusBar.GetSafeHwnd() != nullptr) m_wndStatusBar.SetPaneText(0, text != nullptr ? text : L"");
}

void CQuarnSdkRenderFrame::PostNcDestroy() { CFrameWnd::PostNcDestroy(); }

// Each -1 makes the window's creation fail, which destroys the window and, through
// CFrameWnd::PostNcDestroy, this object too.
int CQuarnSdkRenderFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
  if (m_hQuarnWnd == nullptr) m_hQuarnWnd = QuarnApp().MainWnd();
  RememberFrame(this);
  static const UINT kIndicators[] = {ID_SEPARATOR};
  if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(kIndicators, 1)) return -1;

  m_pRenderViewWnd = CreateRenderViewWnd();
  if (m_pRenderViewWnd == nullptr) return -1;
  // The view window keeps its own copy of the camera, the one wires are later drawn with; moving
  // the host's view afterwards does not change it.
  if (m_pRender != nullptr && m_pRender->View() != nullptr)
    m_pRenderViewWnd->View = m_pRender->View()->ActiveViewport().View();
  RECT client{};
  GetClientRect(&client);
  const int width = m_nImageWidth > 0 ? m_nImageWidth : std::max<LONG>(1, client.right);
  const int height = m_nImageHeight > 0 ? m_nImageHeight : std::max<LONG>(1, client.bottom);
  const LPCTSTR viewClass =
      AfxRegisterWndClass(CS_DBLCLKS, LoadCursorW(nullptr, IDC_ARROW), reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
  // AFX_IDW_PANE_FIRST marks the child to which RecalcLayout gives the room the status bar leaves.
  // With another id the view would not be laid out.
  if (!m_pRenderViewWnd->CreateEx(0, viewClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, width, height, m_hWnd,
                                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(AFX_IDW_PANE_FIRST)))) {
    CQuarnSdkRenderViewWnd* view = m_pRenderViewWnd;
    // Cleared first, because the frame's destructor follows when creation fails and must not find
    // a view to delete again.
    m_pRenderViewWnd = nullptr;
    delete view;
    return -1;
  }
  // The frame grows so that the view window shows the image at its size
  // above the status bar.
  RecalcLayout();
  RECT frame{}, view{};
  GetWindowRect(&frame);
  m_pRenderViewWnd->GetClientRect(&view);
  // Adds what the view lacks after the layout: if 600 rows are wanted and the status bar leaves
  // 578, the frame grows by 22.
  SetWindowPos(nullptr, 0, 0, (frame.right - frame.left) + (width - view.right),
               (frame.bottom - frame.top) + (height - view.bottom), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Comes last, when the view window exists, has its camera and has been laid out for the image.
  m_pRenderViewWnd->PrepareEngineView();
  return 0;
}

void CQuarnSdkRenderFrame::OnDestroy() {
  // Taken off the list while the object still exists, so OpenFrames stops answering it as soon as
  // its window goes.
  ForgetFrame(this);
  CWnd::OnDestroy();
}
void CQuarnSdkRenderFrame::OnShowWindow(BOOL bShow, UINT nStatus) { CWnd::OnShowWindow(bShow, nStatus); }
void CQuarnSdkRenderFrame::OnClose() { CFrameWnd::OnClose(); }

// ---- CQuarnSdkRenderViewWnd ----

IMPLEMENT_DYNAMIC(CQuarnSdkRenderViewWnd, CWnd)

BEGIN_MESSAGE_MAP(CQuarnSdkRenderViewWnd, CWnd)
  ON_WM_KEYDOWN()
END_MESSAGE_MAP()

CQuarnSdkRenderViewWnd::CQuarnSdkRenderViewWnd(CQuarnSdkRenderFrame* frame) : m_pRenderFrame(frame) {}

// Matters when the view is deleted by someone other than its frame: the frame would otherwise
// delete it a second time.
CQuarnSdkRenderViewWnd::~CQuarnSdkRenderViewWnd() {
  if (m_pRenderFrame != nullptr && m_pRenderFrame->m_pRenderViewWnd == this) m_pRenderFrame->m_pRenderViewWnd = nullptr;
}

bool CQuarnSdkRenderViewWnd::PrepareEngineView() { return true; }
// With false here the wait loop does not repaint the view; a view that answers true is repainted
// about once a second.
bool CQuarnSdkRenderViewWnd::WantsHostRedrawTimer() { return false; }
void CQuarnSdkRenderViewWnd::OnRenderAborted() {}
void CQuarnSdkRenderViewWnd::OnRaytraceEnded() {}
void CQuarnSdkRenderViewWnd::OnRenderCompleted() {}
bool CQuarnSdkRenderViewWnd::BuildImageDib() { return false; }
bool CQuarnSdkRenderViewWnd::GetPixelChannels(int, int, float*, float*, float*, float*, float*, unsigned short*) {
  return false;
}

// The dib sets the picture's size, so the size check in QuarnRenderDrawWiresInDIB holds. The
// camera is this window's copy, not the host view's present one.
bool CQuarnSdkRenderViewWnd::DrawWiresInDIB(CQuarnUiDib& dib, bool renderSettings) {
  if (m_pRenderFrame == nullptr || !dib.HasBitmap()) return false;
  return QuarnRenderDrawWiresInDIB(m_pRenderFrame->Document(), View, dib.Width(), dib.Height(), dib, renderSettings);
}

// The window's end does not delete the object; the frame owns it and deletes it in its own
// destructor.
void CQuarnSdkRenderViewWnd::PostNcDestroy() {}

void CQuarnSdkRenderViewWnd::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // Escape is used up here and not passed on. Without a frame there is nothing to stop, and it
  // goes the usual way.
  if (nChar == VK_ESCAPE && m_pRenderFrame != nullptr) {
    m_pRenderFrame->StopRendering();
    return;
  }
  CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

// ---- CQuarnSdkRender ----

CQuarnSdkRender::CQuarnSdkRender(CQuarnDoc* doc, CQuarnRenderPlugIn* plugin)
    : m_doc(doc), m_plugin(plugin), m_view(doc != nullptr ? doc->ActiveView() : nullptr) {}

// The frame window can stay open after the job has gone; it must then find no job rather than a
// dead one.
CQuarnSdkRender::~CQuarnSdkRender() {
  if (m_frame != nullptr && m_frame->m_pRender == this) m_frame->m_pRender = nullptr;
}

namespace {

// Blocks nest no deeper than this (cycles are refused when made).
constexpr int kMaxHandOverNesting = 64;

}  // namespace

// The caller has already put reference at the end of path and its placement into xform. Answers
// the number of placed meshes, without the empty ones; nesting beyond the limit adds 0.
int CQuarnSdkRender::HandOverInstance(const CQuarnInstanceObject& reference,
                                      std::vector<const CQuarnInstanceObject*>& path, const LX_Xform& xform) {
  const CQuarnInstanceDefinition* def = reference.InstanceDefinition();
  if (def == nullptr || static_cast<int>(path.size()) > kMaxHandOverNesting) return 0;
  int handed = 0;
  for (int i = 0; i < def->ObjectCount(); ++i) {
    const CQuarnObject* object = def->Object(i);
    if (object == nullptr || !object->IsVisible()) continue;
    if (const auto* nested = dynamic_cast<const CQuarnInstanceObject*>(object)) {
      path.push_back(nested);
      // The nested placement applies first, then the outer one: if the nested block moves by 1 and
      // the outer scales by 2, a point at 0 lands at 2. path is shared by the whole recursion, so
      // each push needs its pop.
      handed += HandOverInstance(*nested, path, xform * nested->InstanceXform());
      path.pop_back();
      continue;
    }
    const CQuarnObjRef ref(object, path);
    IncludeObjectMeshes(ref);
    LX_SimpleArray<const LX_Mesh*> meshes;
    object->GetMeshes(LX::render_mesh, meshes);
    // An object of a block that has no render mesh (a point) is still
    // handed over, with an empty mesh: a job may render it its own way.
    if (meshes.Count() == 0 && !object->IsMeshable(LX::render_mesh)) {
      // Not counted in the answer. An object that could be meshed but has no mesh does not come
      // here, and nothing is handed over for it.
      AddObjectMeshes(ref, ref.ObjectMaterial(), LX_Mesh());
      continue;
    }
    for (const LX_Mesh* mesh : meshes) {
      if (mesh == nullptr) continue;
      // A copy is moved, since the object's own mesh serves every placement of its block. A mesh
      // that cannot be moved is left out.
      LX_Mesh placed(*mesh);
      if (!placed.Transform(xform)) continue;
      AddObjectMeshes(ref, ref.ObjectMaterial(), placed);
      ++handed;
    }
  }
  return handed;
}

int CQuarnSdkRender::ProcessGeometryTableEx() {
  if (m_doc == nullptr) return 0;
  int handed = 0;
  CQuarnObjectIterator it(*m_doc);
  for (CQuarnObject* object = it.First(); object != nullptr; object = it.Next()) {
    if (!object->IsVisible()) continue;
    const CQuarnObjRef ref(object);
    // The answer tells the host how the job renders the object; the meshes
    // are handed over either way.
    IncludeObjectMeshes(ref);
    if (const auto* instance = dynamic_cast<const CQuarnInstanceObject*>(object)) {
      // The path starts with the top-level instance itself, as HandOverInstance expects.
      std::vector<const CQuarnInstanceObject*> path{instance};
      handed += HandOverInstance(*instance, path, instance->InstanceXform());
      continue;
    }
    LX_SimpleArray<const LX_Mesh*> meshes;
    object->GetMeshes(LX::render_mesh, meshes);
    // As inside blocks: an object without a render mesh (a curve, a point,
    // a text dot) comes with an empty one, so that a job can render what it
    // carries its own way.
    if (meshes.Count() == 0 && !object->IsMeshable(LX::render_mesh)) {
      AddObjectMeshes(ref, object->ObjectMaterial(), LX_Mesh());
      continue;
    }
    for (const LX_Mesh* mesh : meshes) {
      if (mesh == nullptr) continue;
      // Outside blocks the mesh needs no placement, so it goes over without a copy.
      AddObjectMeshes(ref, object->ObjectMaterial(), *mesh);
      ++handed;
    }
  }
  return handed;
}

void CQuarnSdkRender::HandOverScene() {
  // Both questions are put to the job before anything is handed over, whatever the first answer
  // is. A job can thus take new lights and keep its geometry, or the other way round.
  const bool geometry = NeedsGeometryRebuild();
  const bool lights = NeedsLightRebuild();
  if (m_doc == nullptr) return;
  if (geometry) ProcessGeometryTableEx();
  if (!lights) return;
  const bool hidden = m_doc->Properties().RenderSettings().m_bUseHiddenLights != 0;
  const CQuarnLightTable& table = m_doc->LightTable();
  for (int i = 0; i < table.LightCount(); ++i) {
    const CQuarnLight& light = table[i];
    // Deleted lights are still in the table and are skipped in any case; hidden ones go over only
    // when the render settings ask for them.
    if (light.IsDeleted() || (!hidden && !light.IsVisible())) continue;
    AddHostLight(light);
  }
}

void CQuarnSdkRender::RenderReturnCodesToString(int code, LX_wString& text) const {
  switch (code) {
    case render_ok: text = L"Rendering finished."; break;
    case render_cancel: text = L"Rendering cancelled."; break;
    case render_no_active_view: text = L"Unable to render: there is no active view."; break;
    default: text = L"Rendering failed."; break;
  }
}

// ---- CQuarnSdkRenderEx ----

CQuarnSdkRenderEx::CQuarnSdkRenderEx(CQuarnDoc* doc, CQuarnRenderPlugIn* plugin) : CQuarnSdkRender(doc, plugin) {}
CQuarnSdkRenderEx::~CQuarnSdkRenderEx() = default;

// The image size of a render given none: the render settings' size while
// their custom-size flag is on, else the view's client size (its screen
// port when the window has no size).
static SIZE DocumentImageSize(const CQuarnDoc& doc, const CQuarnView* view) {
  const LX_ModelRenderSettings& settings = doc.Properties().RenderSettings();
  // Without a view there is nothing to measure, so the settings' size is used even when the flag
  // is off.
  if (settings.m_bCustomImageSize || view == nullptr) return SIZE{settings.m_image_width, settings.m_image_height};
  RECT client{};
  // A minimised window has an empty client area, so the size then comes from the screen port
  // below.
  if (view->Window() != nullptr && ::GetClientRect(view->Window(), &client) && client.right > client.left &&
      client.bottom > client.top)
    return SIZE{client.right - client.left, client.bottom - client.top};
  const LX_Viewport& vp = view->ActiveViewport().VP();
  if (vp.ScreenPortWidth() > 0 && vp.ScreenPortHeight() > 0) return SIZE{vp.ScreenPortWidth(), vp.ScreenPortHeight()};
  return SIZE{settings.m_image_width, settings.m_image_height};
}

CQuarnSdkRender::RenderReturnCodes CQuarnSdkRenderEx::RenderEx(const CQuarnCommandContext& context, SIZE size,
                                                               const wchar_t* caption, UINT iconId) {
  m_context = context;
  const DWORD start = GetTickCount();
  const RenderReturnCodes result = RenderExSteps(context, size, caption, iconId);
  // The time covers the hand-over and the window as well as the rendering. Unsigned subtraction
  // survives one wrap of the tick count: from 4294967000 to 704 gives 1000 ms, so 1.0.
  m_elapsed = (GetTickCount() - start) / 1000.0;
  return result;
}

// The scene goes over first, then the job starts, then the window is made and its own
// StartRendering runs. render_ok says that the loop was reached and has ended, also when the user
// stopped it or closed the window.
CQuarnSdkRender::RenderReturnCodes CQuarnSdkRenderEx::RenderExSteps(const CQuarnCommandContext& context, SIZE size,
                                                                    const wchar_t* caption, UINT iconId) {
  if (m_doc == nullptr) m_doc = context.Document();
  if (m_view == nullptr && m_doc != nullptr) m_view = m_doc->ActiveView();
  if (m_doc == nullptr || m_view == nullptr) return render_no_active_view;
  HandOverScene();
  // No frame exists yet, so a job that declines leaves nothing to clean up.
  if (!StartRendering()) return render_cancel;
  CQuarnSdkRenderFrame* frame = NewRenderFrame(*m_doc);
  if (frame == nullptr) return render_failed;
  if (size.cx <= 0 || size.cy <= 0) size = DocumentImageSize(*m_doc, m_view);
  // These fields are set before CreateRenderFrame because OnCreate runs inside it and reads the
  // job's view and the image size. The link back to the job also lets the frame's destructor clear
  // m_frame.
  m_frame = frame;
  frame->m_pRender = this;
  frame->m_pRenderPlugIn = m_plugin;
  if (frame->m_pDocument == nullptr) frame->m_pDocument = m_doc;
  frame->m_nImageWidth = size.cx;
  frame->m_nImageHeight = size.cy;
  frame->m_hQuarnWnd = QuarnApp().MainWnd();
  // Only a command run interactively leaves the save query on; a scripted one sets it off.
  frame->m_bNoSaveQuery = context.CommandStyle() != CQuarnCommandContext::interactive_ui ? 1 : 0;
  frame->m_bHostStop = false;
  if (!frame->CreateRenderFrame(caption, iconId, size)) {
    // A window that failed after it was made took its object with it.
    if (m_frame != nullptr) delete m_frame;
    m_frame = nullptr;
    return render_failed;
  }
  frame->ShowWindow(SW_SHOW);
  frame->UpdateWindow();
  // Showing and painting the window runs its handlers, so the frame is looked up again through
  // m_frame instead of the local pointer.
  if (m_frame == nullptr || !m_frame->StartRendering()) return render_failed;

  DWORD lastRedraw = GetTickCount();
  // m_frame turns null when the frame is deleted, so this test works after the window has closed;
  // the local frame pointer could not tell.
  auto open = [this] { return m_frame != nullptr && ::IsWindow(m_frame->GetSafeHwnd()); };
  while (open() && !m_frame->m_bHostStop && IsRenderLoopActive()) {
    QuarnApp().Wait(100);
    // The window may have closed during the wait, so it is tested again before the view is
    // fetched.
    CQuarnSdkRenderViewWnd* view = open() ? m_frame->RenderViewWnd() : nullptr;
    if (view != nullptr && ::IsWindow(view->GetSafeHwnd()) && view->WantsHostRedrawTimer() &&
        GetTickCount() - lastRedraw >= 1000) {
      view->Invalidate(FALSE);
      lastRedraw = GetTickCount();
    }
  }
  if (open()) {
    CQuarnSdkRenderViewWnd* view = m_frame->RenderViewWnd();
    // Told only when the stop flag ended the loop while the job still called itself active. A job
    // that finished by itself does not get this call.
    if (m_frame->m_bHostStop && IsRenderLoopActive() && view != nullptr && ::IsWindow(view->GetSafeHwnd()))
      view->OnRaytraceEnded();
    // The call above may have closed the frame, hence the second test. Clearing the flag keeps
    // this stop from counting for a later run.
    if (m_frame != nullptr) m_frame->m_bHostStop = false;
  }
  return render_ok;
}

CQuarnSdkRender::RenderReturnCodes CQuarnSdkRenderEx::RenderWindowEx(const CQuarnCommandContext& context,
                                                                     CQuarnView* view, const RECT& rect,
                                                                     bool inWindow) {
  m_context = context;
  const DWORD start = GetTickCount();
  if (m_doc == nullptr) m_doc = context.Document();
  // A view given here replaces the one the job was made with; null keeps that one.
  if (view != nullptr) m_view = view;
  RenderReturnCodes result = render_ok;
  if (m_doc == nullptr || m_view == nullptr) {
    result = render_no_active_view;
  } else {
    HandOverScene();
    // The job starts after the hand-over, as for a render into a window;
    // a job that declines to start renders nothing.
    if (!StartRendering() || !StartRenderingInWindow(m_view, rect)) {
      result = render_cancel;
    } else {
      // Escape pressed in the view stops the job once; the loop then runs
      // until the job says it has ended.
      const int escapes = m_view->m_escapes;
      bool stopped = false;
      // The job alone ends this loop: after StopRendering it goes on until IsRenderLoopActive
      // answers false. Only presses after the start count, so with m_escapes at 3 beforehand it is
      // the change to 4 that stops the job.
      while (IsRenderLoopActive()) {
        QuarnApp().Wait(10);
        if (!stopped && m_view->m_escapes != escapes) {
          stopped = true;
          StopRendering();
        }
      }
      // The finished image is taken once, after the loop.
      if (!UpdateRenderInWindow()) result = render_cancel;
    }
  }
  // Reached on each path, so the elapsed time is also set when there was no view or the job
  // declined.
  m_elapsed = (GetTickCount() - start) / 1000.0;
  return result;
}
