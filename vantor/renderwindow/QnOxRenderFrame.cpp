#include "renderwindow/QnOxRenderFrame.h"

#include <ox3objects.h>

#include <algorithm>
#include <cstdlib>

#include "core/VantorHelpers.h"
#include "core/VantorLocalize.h"
#include "render/QnOxRender.h"
#include "render/QnRenderPlugIn.h"
#include "render/RenderJobEnd.h"
#include "renderwindow/QnOxRenderViewWnd.h"
#include "renderwindow/RenderFrameResources.h"
#include "renderwindow/SaveImageDlg.h"
#include "renderwindow/VantorRenderFrame.h"
#include "renderwindow/VantorRenderViewWnd.h"

namespace {

// The renders started in any frame of the process.
int g_nRenderCounter = 0;

// Zoom commands and their zoom values.
struct ZoomCommand {
  UINT id;
  int zoom;
};
constexpr ZoomCommand kZoomCommands[] = {
    {ID_RENDER_ZOOM_NORMAL, 1},   {ID_RENDER_ZOOM_IN_2, 2},     {ID_RENDER_ZOOM_IN_3, 3},
    {ID_RENDER_ZOOM_IN_4, 4},     {ID_RENDER_ZOOM_IN_5, 5},     {ID_RENDER_ZOOM_IN_6, 6},
    {ID_RENDER_ZOOM_IN_7, 7},     {ID_RENDER_ZOOM_IN_8, 8},     {ID_RENDER_ZOOM_IN_9, 9},
    {ID_RENDER_ZOOM_IN_10, 10},   {ID_RENDER_ZOOM_OUT_2, -2},   {ID_RENDER_ZOOM_OUT_3, -3},
    {ID_RENDER_ZOOM_OUT_4, -4},   {ID_RENDER_ZOOM_OUT_5, -5},   {ID_RENDER_ZOOM_OUT_6, -6},
    {ID_RENDER_ZOOM_OUT_7, -7},   {ID_RENDER_ZOOM_OUT_8, -8},   {ID_RENDER_ZOOM_OUT_9, -9},
    {ID_RENDER_ZOOM_OUT_10, -10},
};

// The status-bar prompts are at most this long.
constexpr int kMaxPrompt = 255;
// The host's caption is saved up to this length.
constexpr int kMaxCaption = 260;
// The host language that keeps the English texts.
constexpr int kKeepEnglishLanguage = 1041;
// The file name and the extension shown in the caption are each cut to
// this length.
constexpr size_t kMaxNamePart = 256;
// Rounds of the resize that makes the view's client as high as the image.
constexpr int kMaxFitRounds = 4;

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

}  // namespace

IMPLEMENT_DYNAMIC(CQnOxRenderFrame, CQuarnSdkRenderFrame)

BEGIN_MESSAGE_MAP(CQnOxRenderFrame, CQuarnSdkRenderFrame)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_SHOWWINDOW()
  ON_WM_CLOSE()
  ON_COMMAND(ID_RENDER_SAVE_AS, &CQnOxRenderFrame::OnFileSaveAs)
  ON_UPDATE_COMMAND_UI(ID_RENDER_SAVE_AS, &CQnOxRenderFrame::OnUpdateFileSaveAs)
  ON_COMMAND(ID_RENDER_COPY, &CQnOxRenderFrame::OnEditCopy)
  ON_UPDATE_COMMAND_UI(ID_RENDER_COPY, &CQnOxRenderFrame::OnUpdateEditCopy)
  ON_COMMAND(ID_RENDER_PRINT, &CQnOxRenderFrame::OnFilePrint)
  ON_UPDATE_COMMAND_UI(ID_RENDER_PRINT, &CQnOxRenderFrame::OnUpdateFilePrint)
  ON_COMMAND(ID_RENDER_EXIT, &CQnOxRenderFrame::OnFileExit)
  ON_UPDATE_COMMAND_UI(ID_RENDER_EXIT, &CQnOxRenderFrame::OnUpdateFileExit)
  ON_COMMAND(ID_RENDER_DISPLAY_HELP, &CQnOxRenderFrame::OnDisplayHelp)
  ON_UPDATE_COMMAND_UI(ID_RENDER_DISPLAY_HELP, &CQnOxRenderFrame::OnUpdateDisplayHelp)
  ON_COMMAND_RANGE(ID_RENDER_ZOOM_FIRST, ID_RENDER_ZOOM_LAST, &CQnOxRenderFrame::OnZoom)
  ON_UPDATE_COMMAND_UI_RANGE(ID_RENDER_ZOOM_FIRST, ID_RENDER_ZOOM_LAST, &CQnOxRenderFrame::OnUpdateZoom)
END_MESSAGE_MAP()

CQnOxRenderFrame::CQnOxRenderFrame(CQuarnDoc& doc) : CQuarnSdkRenderFrame(doc) {
  // Commands the frame does not answer stay as the menu has them.
  m_bAutoMenuEnable = FALSE;
  QuarnApp().SetActiveDoc(&doc);
  ::SetRectEmpty(&m_RenderFrameRect);
}

CQnOxRenderFrame::CQnOxRenderFrame() {
  m_bAutoMenuEnable = FALSE;
  ::SetRectEmpty(&m_RenderFrameRect);
}

CQnOxRenderFrame::~CQnOxRenderFrame() {
  if (m_hFrameIcon != nullptr) ::DestroyIcon(m_hFrameIcon);
  m_hFrameIcon = nullptr;
  if (m_hMenu != nullptr && ::IsMenu(m_hMenu)) ::DestroyMenu(m_hMenu);
  m_hMenu = nullptr;
  // A view window object whose window is gone goes with the frame.
  if (m_pRenderViewWnd != nullptr && !::IsWindow(m_pRenderViewWnd->GetSafeHwnd())) {
    CQuarnSdkRenderViewWnd* view = m_pRenderViewWnd;
    m_pRenderViewWnd = nullptr;
    delete view;
  }
}

// ---- Host render-frame operations

CQuarnSdkRenderViewWnd* CQnOxRenderFrame::CreateRenderViewWnd() { return new CQnOxRenderViewWnd(this); }

bool CQnOxRenderFrame::CreateRenderFrame(const wchar_t* caption, UINT iconId, SIZE size) {
  // The engine keeps every channel (63) of a window's image: effects,
  // exposure, depth and pixel queries read them. The picture shown is kept
  // beside it.
  constexpr int kEveryChannel = 63;
  if (!EnoughMemoryForImage(size.cx, size.cy, RenderBytesPerPixel(kEveryChannel, 4, 1))) {
    if (CQnOxRender* job = OxRender()) job->Failure().NoteOutOfMemory(size.cx, size.cy);
    return false;
  }
  return CQuarnSdkRenderFrame::CreateRenderFrame(caption, iconId, size);
}

bool CQnOxRenderFrame::StartRendering() {
  CQnOxRenderViewWnd* view = OxRenderViewWnd();
  if (view == nullptr) return false;
  int width = ImageWidth(), height = ImageHeight();
  if (const int z = view->FitZoom(); z < 0) {
    width /= -z;
    height /= -z;
  }
  ResizeToClient(width, height);
  const bool started = view->StartRaytrace();
  if (started) {
    ++g_nRenderCounter;
    UpdateCaption();
  }
  return started;
}

bool CQnOxRenderFrame::IsRendering() {
  CQnOxRenderViewWnd* view = OxRenderViewWnd();
  if (view == nullptr) return false;
  if (!view->IsStarted()) return true;
  if (view->IsAborted() || view->IsCompleted()) return false;
  COx3View* engine = view->OxView();
  return engine != nullptr && engine->IsRaytracing() != 0;
}

void CQnOxRenderFrame::GetMessageString(UINT nID, CString& rMessage) const {
  rMessage.Empty();
  if (RenderPlugIn() == nullptr) return;
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  wchar_t text[kMaxPrompt + 1] = {};
  if (::LoadStringW(AfxGetResourceHandle(), nID, text, kMaxPrompt + 1) <= 0) return;
  if (VantorUiLanguageId() != kKeepEnglishLanguage) {
    const wchar_t* localised = QnLocalizeStatusBarMessage(text, static_cast<int>(nID));
    rMessage = localised != nullptr ? localised : text;
  } else {
    rMessage = text;
  }
}

// ---- Own operations

void CQnOxRenderFrame::SetRenderFrameRect(const RECT* rect) {
  if (rect != nullptr)
    m_RenderFrameRect = *rect;
  else
    ::SetRectEmpty(&m_RenderFrameRect);
}

bool CQnOxRenderFrame::HasRenderFrameRect() const { return !::IsRectEmpty(&m_RenderFrameRect); }

void CQnOxRenderFrame::ResizeToClient(int width, int height) {
  CQnOxRenderViewWnd* view = OxRenderViewWnd();
  if (view == nullptr || m_hWnd == nullptr || !::IsWindow(view->GetSafeHwnd())) return;
  // Each round grows the frame by what the view's client still lacks; a
  // frame whose bars take more room once it is larger needs another round.
  for (int round = 0; round < kMaxFitRounds; ++round) {
    RECT frame{}, client{};
    GetWindowRect(&frame);
    view->GetClientRect(&client);
    const int frameWidth = Width(frame) + (width - Width(client));
    const int frameHeight = Height(frame) + (height - Height(client));
    SetWindowPos(nullptr, 0, 0, std::max(1, frameWidth), std::max(1, frameHeight),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RecalcLayout();
    view->GetClientRect(&client);
    if (Height(client) >= height) break;
  }
}

void CQnOxRenderFrame::FitToImage() {
  CQnOxRenderViewWnd* view = OxRenderViewWnd();
  if (view == nullptr) return;
  const int limitWidth = ::GetSystemMetrics(SM_CXMAXIMIZED) - 50;
  const int limitHeight = ::GetSystemMetrics(SM_CYMAXIMIZED) - 50;

  int w = ImageWidth(), h = ImageHeight();
  COx3View* engine = view->OxView();
  if (engine != nullptr) engine->GetImageSize(&w, &h);

  // The frame size that shows the image at 1:1.
  RECT frame{}, client{};
  if (m_hWnd != nullptr) GetWindowRect(&frame);
  if (::IsWindow(view->GetSafeHwnd())) view->GetClientRect(&client);
  const int frameWidth = Width(frame) + (w - Width(client));
  const int frameHeight = Height(frame) + (h - Height(client));

  int fitZoom = 1;
  if (frameWidth > limitWidth || frameHeight > limitHeight) {
    auto over = [](int size, int limit) { return size > limit && limit > 0 ? (size + limit - 1) / limit : 0; };
    const int n = std::max(over(frameWidth, limitWidth), over(frameHeight, limitHeight));
    fitZoom = n > 1 ? -n : 1;
  }
  // The window opens at the fit zoom: it is the zoom shown, and the one the
  // wheel and the zoom commands step from.
  view->SetFitZoom(fitZoom);
  view->RecordZoom(fitZoom);
  if (engine != nullptr) engine->SetZoom(fitZoom);
  if (fitZoom < 0) {
    w /= -fitZoom;
    h /= -fitZoom;
  }
  ResizeToClient(w, h);
}

void CQnOxRenderFrame::UpdateZoomText() {
  CQnOxRenderViewWnd* view = OxRenderViewWnd();
  const int z = view != nullptr ? view->CurrentZoom() : 1;
  if (z > 0)
    m_ZoomText.Format(L"(%d:%d)", z, 1);
  else
    m_ZoomText.Format(L"(%d:%d)", 1, std::abs(z));
}

void CQnOxRenderFrame::UpdateCaption() {
  if (m_BaseCaption.IsEmpty() || m_hWnd == nullptr) return;
  CString caption = m_BaseCaption;
  if (!m_ZoomText.IsEmpty()) caption += L" " + m_ZoomText;
  if (!m_ImageName.IsEmpty()) {
    caption += L": " + m_ImageName;
  } else {
    CString untitled;
    untitled.Format(LocalizeString(L": Unnamed-%2.2d", 1542), g_nRenderCounter);
    caption += untitled;
  }
  SetWindowText(caption);
}

int CQnOxRenderFrame::ShowMessageBox(const wchar_t* caption, const wchar_t* text) {
  if (text == nullptr || *text == 0) return 2;
  if (caption == nullptr || *caption == 0) caption = LocalizeString(L"Quarn Render", 1535);
  return QuarnMessageBox(m_hWnd, text, caption, MB_ICONEXCLAMATION);
}

bool CQnOxRenderFrame::IsPicking() const {
  if (!IsKindOf(RUNTIME_CLASS(CVantorRenderFrame))) return false;
  const auto* view = dynamic_cast<const CVantorRenderViewWnd*>(m_pRenderViewWnd);
  return view != nullptr && view->IsPicking();
}

CQnOxRenderViewWnd* CQnOxRenderFrame::OxRenderViewWnd() const {
  return dynamic_cast<CQnOxRenderViewWnd*>(m_pRenderViewWnd);
}

CQnOxRender* CQnOxRenderFrame::OxRender() const { return dynamic_cast<CQnOxRender*>(m_pRender); }

CQnRenderPlugIn* CQnOxRenderFrame::OxRenderPlugIn() const {
  return dynamic_cast<CQnRenderPlugIn*>(m_pRenderPlugIn);
}

COx3View* CQnOxRenderFrame::OxView() const {
  CQnOxRenderViewWnd* view = OxRenderViewWnd();
  return view != nullptr ? view->OxView() : nullptr;
}

int CQnOxRenderFrame::RenderCounter() { return g_nRenderCounter; }

int CQnOxRenderFrame::ZoomFromCommand(UINT id) {
  for (const ZoomCommand& c : kZoomCommands)
    if (c.id == id) return c.zoom;
  return 0;
}

UINT CQnOxRenderFrame::CommandFromZoom(int zoom) {
  for (const ZoomCommand& c : kZoomCommands)
    if (c.zoom == zoom) return c.id;
  return ID_RENDER_ZOOM_NORMAL;
}

// ---- Messages

int CQnOxRenderFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  return CQuarnSdkRenderFrame::OnCreate(lpCreateStruct) == -1 ? -1 : 0;
}

void CQnOxRenderFrame::OnDestroy() {
  // The frame keeps its menu until it is deleted: the window must not take
  // it along.
  if (m_hMenu != nullptr && ::GetMenu(m_hWnd) == m_hMenu) ::SetMenu(m_hWnd, nullptr);
  CQuarnSdkRenderFrame::OnDestroy();
}

void CQnOxRenderFrame::OnShowWindow(BOOL bShow, UINT nStatus) {
  CQnRenderPlugIn* plugin = OxRenderPlugIn();
  const UINT resourceId = plugin != nullptr ? plugin->RenderFrameResourceId() : 0;
  if (resourceId != 0) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    HINSTANCE module = AfxGetResourceHandle();
    if (m_hFrameIcon == nullptr) {
      m_hFrameIcon = ::LoadIconW(module, MAKEINTRESOURCEW(resourceId));
      if (m_hFrameIcon != nullptr) {
        SetIcon(m_hFrameIcon, TRUE);
        SetIcon(m_hFrameIcon, FALSE);
        if (m_hIcon != nullptr) ::DestroyIcon(m_hIcon);
        m_hIcon = ::LoadIconW(module, MAKEINTRESOURCEW(resourceId));
      }
    }
    if (m_hMenu == nullptr) {
      m_hMenu = ::LoadMenuW(module, MAKEINTRESOURCEW(resourceId));
      if (m_hMenu != nullptr) {
        ::SetMenu(m_hWnd, m_hMenu);
        LocalizeMenu(m_hMenu);
      }
    }
  }

  if (bShow) {
    QnForceWindowRectOnScreen(m_hWnd);
    if (m_BaseCaption.IsEmpty()) {
      GetWindowText(m_BaseCaption);
      UpdateZoomText();
      UpdateCaption();
    }
    if (nStatus == SW_PARENTOPENING && !m_BorrowedCaption.IsEmpty()) {
      if (m_hQuarnWnd != nullptr) ::SetWindowTextW(m_hQuarnWnd, m_BorrowedCaption);
      m_BorrowedCaption.Empty();
    }
  } else if (nStatus == SW_PARENTCLOSING && IsRendering() && m_hQuarnWnd != nullptr) {
    wchar_t caption[kMaxCaption + 1] = {};
    ::GetWindowTextW(m_hQuarnWnd, caption, kMaxCaption + 1);
    m_BorrowedCaption = caption;
    ::SetWindowTextW(m_hQuarnWnd, LocalizeString(L"Rendering...", 1543));
  }
  CQuarnSdkRenderFrame::OnShowWindow(bShow, nStatus);
}

void CQnOxRenderFrame::OnClose() { CloseFrame(); }

void CQnOxRenderFrame::OnFileSaveAs() { SaveImageAs(true); }
void CQnOxRenderFrame::OnUpdateFileSaveAs(CCmdUI* pCmdUI) { pCmdUI->Enable(!IsRendering() && !IsPicking()); }

void CQnOxRenderFrame::OnFilePrint() { PrintImage(); }
void CQnOxRenderFrame::OnUpdateFilePrint(CCmdUI* pCmdUI) { pCmdUI->Enable(!IsRendering() && !IsPicking()); }

void CQnOxRenderFrame::OnFileExit() {
  if (IsPicking()) return;
  CloseFrame();
}
void CQnOxRenderFrame::OnUpdateFileExit(CCmdUI* pCmdUI) { pCmdUI->Enable(!IsPicking()); }

void CQnOxRenderFrame::OnEditCopy() {
  if (!CopyImageToClipboard())
    ShowMessageBox(LocalizeString(L"Copy Error", 1537), LocalizeString(L"Unable to create bitmap", 1536));
}
void CQnOxRenderFrame::OnUpdateEditCopy(CCmdUI* pCmdUI) { pCmdUI->Enable(!IsRendering() && !IsPicking()); }

void CQnOxRenderFrame::OnDisplayHelp() {
  if (CQnRenderPlugIn* plugin = OxRenderPlugIn()) plugin->DisplayHelp(m_hWnd, 0);
}
void CQnOxRenderFrame::OnUpdateDisplayHelp(CCmdUI* pCmdUI) { pCmdUI->Enable(!IsRendering() && !IsPicking()); }

void CQnOxRenderFrame::OnZoom(UINT nID) {
  const int zoom = ZoomFromCommand(nID);
  CQnOxRenderViewWnd* view = OxRenderViewWnd();
  if (zoom == 0 || view == nullptr || view->CurrentZoom() == zoom) return;
  view->SetZoom(zoom);
}

void CQnOxRenderFrame::OnUpdateZoom(CCmdUI* pCmdUI) {
  CQnOxRenderViewWnd* view = OxRenderViewWnd();
  if (pCmdUI->m_pMenu != nullptr) {
    const UINT current = CommandFromZoom(view != nullptr ? view->CurrentZoom() : 1);
    pCmdUI->SetCheck(pCmdUI->m_nID == current ? 1 : 0);
  }
  bool enable = false;
  if (view != nullptr) {
    COx3View* engine = view->OxView();
    enable = engine != nullptr ? engine->HasImage() != 0 : view->HasDib();
  }
  pCmdUI->Enable(enable);
}

// ---- Stop, close, save, copy and print
//
// The stop runs the view window's StopRaytrace and then the host's stop,
// which ends the framework's render loop. Closing stops the render first; a
// close that comes while the engine is still ray tracing is posted again
// (at most 1000 times over the frame's life), and one that comes during the
// image hand-over is carried out once the hand-over has ended. A finished
// image that differs from the one last saved (never saved, or changed since
// by post effects or exposure) is offered for saving before the window goes
// (unless the user asked not to be asked again).
//
// Saving, copying and printing first make sure the view holds the image as
// a host DIB and then use the host DIB's own file, clipboard and print
// calls. Both saves start in the folder the render window keeps for images
// (the host's directory 5) and leave the host's file-dialog folder
// (directory 4) as it was; a written file's folder becomes the render
// window's folder.

void CQnOxRenderFrame::StopRendering() {
  if (CQnOxRenderViewWnd* view = OxRenderViewWnd()) view->StopRaytrace();
  CQuarnSdkRenderFrame::StopRendering();
}

void CQnOxRenderFrame::CloseFrame() {
  if (CQnOxRenderViewWnd* view = OxRenderViewWnd(); view != nullptr && view->PostponeCloseDuringHandOver()) return;
  StopRendering();
  COx3View* engine = OxView();
  if (engine != nullptr && engine->IsRaytracing()) {
    if (m_nCloseAttempts >= 1000) return;
    ++m_nCloseAttempts;
    PostMessage(WM_CLOSE);
    return;
  }
  if (QuerySaveImage()) CQuarnSdkRenderFrame::OnClose();
}

bool CQnOxRenderFrame::QuerySaveImage() {
  if (NoSaveQuery() != 0) return true;
  CQnOxRenderViewWnd* view = OxRenderViewWnd();
  // A save names its file whatever the picture became afterwards: what
  // counts is whether the picture shown is the one saved.
  if (view != nullptr && view->IsImageSaved()) return true;
  if (view == nullptr || !view->IsCompleted()) return true;
  CQnRenderPlugIn* plugin = OxRenderPlugIn();
  if (!GetPromptSaveRender(plugin)) return true;
  INT_PTR answer = IDNO;
  bool dontAskAgain = false;
  {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CSaveImageDlg dialog(this);
    dialog.m_nDontAskAgain = 0;
    answer = dialog.DoModal();
    dontAskAgain = dialog.m_nDontAskAgain != 0;
  }
  SetPromptSaveRender(plugin, !dontAskAgain);
  // A cancelled or failed save keeps the window open.
  if (answer == IDYES) return SaveImageAs(true);
  return true;
}

bool CQnOxRenderFrame::WriteInRenderImageFolder(const std::function<bool()>& write) {
  CQuarnDirectoryManager& folders = QuarnApp().DirectoryManager();
  LX_wString dialogFolder, imageFolder, chosenFolder;
  folders.DefaultDirectory(CQuarnDirectoryManager::file_dialogs, dialogFolder);
  folders.DefaultDirectory(CQuarnDirectoryManager::render_images, imageFolder);
  folders.SetDefaultDirectory(CQuarnDirectoryManager::file_dialogs, imageFolder);
  const bool written = write();
  folders.DefaultDirectory(CQuarnDirectoryManager::file_dialogs, chosenFolder);
  folders.SetDefaultDirectory(CQuarnDirectoryManager::file_dialogs, dialogFolder);
  if (written) folders.SetDefaultDirectory(CQuarnDirectoryManager::render_images, chosenFolder);
  return written;
}

bool CQnOxRenderFrame::SaveImageAs(bool flag) {
  CQnOxRenderViewWnd* view = OxRenderViewWnd();
  if (view == nullptr || !view->BuildImageDib()) return false;
  CQuarnDib& dib = view->ImageDib();
  if (!WriteInRenderImageFolder([&] { return dib.WriteToFile(m_hWnd, flag); })) return false;
  view->SetImageSaved();
  // The caption shows the file's name and extension.
  std::wstring name = dib.LastSaveName();
  if (const size_t slash = name.find_last_of(L"\\/"); slash != std::wstring::npos) name.erase(0, slash + 1);
  const size_t dot = name.find_last_of(L'.');
  std::wstring title = name.substr(0, dot), extension = dot == std::wstring::npos ? L"" : name.substr(dot);
  if (title.size() > kMaxNamePart) title.resize(kMaxNamePart);
  if (extension.size() > kMaxNamePart) extension.resize(kMaxNamePart);
  m_ImageName = (title + extension).c_str();
  UpdateCaption();
  return true;
}

bool CQnOxRenderFrame::SaveImageToFile(const wchar_t* fileName) {
  CQnOxRenderViewWnd* view = OxRenderViewWnd();
  if (view == nullptr || !view->BuildImageDib()) {
    QuarnApp().Print(L"%s", LocalizeString(L"Unable to create save bitmap\n", 1538));
    return false;
  }
  CQuarnDib& dib = view->ImageDib();
  DWORD error = ERROR_SUCCESS;
  const bool written = WriteInRenderImageFolder([&] {
    if (fileName == nullptr || *fileName == 0) return false;
    if (dib.WriteToFile(fileName)) return true;
    error = ::GetLastError();
    return false;
  });
  if (!written) {
    // Why: the picture could not be encoded, or the file not written.
    if (fileName != nullptr && *fileName != 0)
      QuarnApp().Print(L"%s\n", PictureNotWritten(L"Unable to save the image to", fileName, dib.Width(), dib.Height(),
                                                   error)
                                    .Array());
    return false;
  }
  view->SetImageSaved();
  return true;
}

bool CQnOxRenderFrame::CopyImageToClipboard() {
  CQnOxRenderViewWnd* view = OxRenderViewWnd();
  if (view == nullptr || !view->BuildImageDib()) {
    QuarnApp().Print(L"%s", LocalizeString(L"Unable to create clipboard bitmap\n", 1539));
    return false;
  }
  return view->ImageDib().CopyToClipboard(m_hWnd);
}

bool CQnOxRenderFrame::PrintImage() {
  CQnOxRenderViewWnd* view = OxRenderViewWnd();
  if (view == nullptr || !view->BuildImageDib()) {
    ShowMessageBox(LocalizeString(L"Print Error", 1541), LocalizeString(L"Unable to create bitmap", 1540));
    return false;
  }
  return view->ImageDib().Print(m_hWnd, true);
}
