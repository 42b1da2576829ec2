#include "VantorRenderTo.h"

#include <afxwin.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <iterator>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "core/VantorApp.h"
#include "core/VantorLocalize.h"
#include "core/VantorPlugIn.h"
#include "core/VantorStaticSetUp.h"
#include "render/QnOxDoc.h"
#include "render/QnOxLight.h"
#include "render/RadiosityState.h"
#include "render/RenderJobEnd.h"
#include "render/VantorOxDoc.h"
#include "render/VantorOxRender.h"
#include "renderwindow/VantorRenderCompleteSound.h"
#include "renderwindow/VantorRenderToCommand.h"

namespace {

// The environment asks for an alpha channel.
bool WantsAlpha(COx3Doc* doc) {
  COx3Environment* environment = doc != nullptr ? doc->Environment() : nullptr;
  return environment != nullptr && environment->AlphaChannelOn() != 0;
}

// ---- The save dialog for the image file
//
// The host's save-file dialog for images does not exist in this host yet;
// until it does, this stands in for it: the window system's save dialog,
// or in script mode the name from the command line. A name without an
// image extension gets the chosen file type's (".bmp" on the command
// line). The dialog adds it before it asks about an existing file, so the
// name it asked about is the name the picture goes to.

constexpr wchar_t kImageFilter[] =
    L"Windows Bitmap (*.bmp)\0*.bmp\0JPEG (*.jpg;*.jpeg)\0*.jpg;*.jpeg\0PNG (*.png)\0*.png\0"
    L"Targa (*.tga)\0*.tga\0";

// False when the user cancelled; otherwise the name (empty when none was
// given).
bool QuarnSaveImageFileName(const wchar_t* startName, bool scriptMode, LX_wString& name) {
  name.Empty();
  std::wstring chosen;
  if (scriptMode) {
    CQuarnGetString get;
    get.SetCommandPrompt(L"Save image file name");
    get.SetDefaultString(startName);
    if (startName != nullptr && *startName != 0) get.SetCommandPromptDefault(startName);
    get.AcceptNothing(true);
    const CQuarnGet::result result = get.GetString();
    if (result != CQuarnGet::string && result != CQuarnGet::nothing) return false;
    chosen = get.String() != nullptr ? get.String() : L"";
    if (!chosen.empty() && !HasPictureExtension(chosen)) chosen += L".bmp";
  } else {
    std::vector<wchar_t> file(4096, L'\0');
    const std::wstring start = startName != nullptr ? startName : L"";
    start.copy(file.data(), std::min(start.size(), file.size() - 1));
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = QuarnApp().MainWnd();
    ofn.lpstrFilter = kImageFilter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrTitle = L"Save Image";
    ofn.lpstrDefExt = L"bmp";
    ofn.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER;
    if (!GetSaveFileNameW(&ofn)) return false;
    chosen = file.data();
  }
  name = chosen.c_str();
  return true;
}

// Posts a render-to message to the user-interface thread, where the
// command's getter waits for it. The stop message carries the engine's
// stage (-1 stopped, -2 out of memory). The command waits for nothing
// else: a message the queue had no memory for is posted again (the render
// has let go of its memory by now) for a few seconds.
void PostRenderToMessage(UINT message, int stage = 0) {
  if (message == 0) return;
  const WPARAM wParam = static_cast<WPARAM>(static_cast<INT_PTR>(stage));
  for (int tries = 0; tries < 500; ++tries) {
    ::SetLastError(ERROR_SUCCESS);
    if (CQuarnGet::PostCustomWindowMessage(message, wParam, 0) || ::GetLastError() != ERROR_NOT_ENOUGH_MEMORY) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// The engine's out-of-memory report.
constexpr int kStageOutOfMemory = -2;

// The channels of the engine's image that render-to asks for: the light,
// and the alpha when the environment asks for it.
int RenderToChannels(bool alpha) { return alpha ? 2 : 0; }

// What a render to a picture holds at once, per pixel, at the fullest of
// its three stages: while it renders, the engine's image and what the
// antialiasing keeps between its passes; while the picture is made, the
// engine's finished image and the picture (3 bytes, 4 with alpha); while
// the picture is delivered, with the engine's image gone, the picture and
// what delivering takes: for the clipboard a copy of it; for a file the
// encoder's copy of the pixels, its work on them and the encoded bytes,
// each at most the picture's size.
ULONGLONG RenderToBytesPerPixel(bool alpha, int destination) {
  const int channels = RenderToChannels(alpha);
  const ULONGLONG picture = alpha ? 4 : 3;
  const ULONGLONG rendering = static_cast<ULONGLONG>(std::max(0, COx3View::RenderBytesPerPixel(channels)));
  const ULONGLONG making = static_cast<ULONGLONG>(std::max(0, COx3View::ImageBytesPerPixel(channels))) + picture;
  const ULONGLONG delivering =
      picture * ((destination & CVantorRenderWithoutWindow::destination_file) != 0 ? 4 : 2);
  return std::max({rendering, making, delivering});
}

}  // namespace

// ================================================================ hand-over

CVantorRenderWithoutWindowCreateQuarnDibAndFreeOxView::CVantorRenderWithoutWindowCreateQuarnDibAndFreeOxView(
    CVantorRenderWithoutWindow* owner)
    : CCreateQuarnDibAndFreeOxView(owner != nullptr ? &owner->Image() : nullptr), m_pOwner(owner) {}

void CVantorRenderWithoutWindowCreateQuarnDibAndFreeOxView::FreeOxView() {
  if (m_pOwner != nullptr) m_pOwner->FreeEngineObjects();
}

// ====================================================== render without window

CVantorRenderWithoutWindow::CVantorRenderWithoutWindow() = default;

CVantorRenderWithoutWindow::~CVantorRenderWithoutWindow() {
  FreeEngineObjects();
  m_Image.DestroyDib();
  m_FileName.Destroy();
}

void CVantorRenderWithoutWindow::FreeEngineObjects() {
  m_bCopiedToClipboard = false;
  // Deleting the view stops a render that still runs and waits for it.
  delete m_pOxView;
  m_pOxView = nullptr;
  if (m_pTemporaryLight != nullptr) {
    if (m_pOxDoc != nullptr) m_pOxDoc->RemoveAllLights();
    m_pTemporaryLight.reset();
  }
  m_pOxDoc = nullptr;
  m_pHostView = nullptr;
  m_pPlugIn = nullptr;
}

void CVantorRenderWithoutWindow::DiscardRenderToMessages() {
  MSG msg{};
  for (UINT message : {g_uRenderToCompleteMsg, g_uRenderToStoppedMsg}) {
    if (message == 0) continue;
    while (PeekMessageW(&msg, nullptr, message, message, PM_REMOVE)) {
    }
  }
}

bool CVantorRenderWithoutWindow::Render(CVantorPlugIn* plugin, SIZE size, CQnOxDoc* doc, CQuarnView* view,
                                        CQuarnCommandContext::COMMAND_STYLE style) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  m_bSucceeded = false;
  m_Failure.Clear();

  // The scene goes into the engine document; no render window is opened.
  class CTestSdkRender : public CVantorOxRender {
   public:
    using CVantorOxRender::CVantorOxRender;
    ~CTestSdkRender() override = default;
    CQuarnSdkRenderFrame* NewRenderFrame(CQuarnDoc&) override { return nullptr; }
  };
  CQuarnDoc* hostDoc = doc != nullptr ? doc->HostDoc() : nullptr;
  bool started = true;
  if (hostDoc != nullptr && plugin != nullptr) {
    CTestSdkRender job(hostDoc, plugin);
    const bool savedInProgress = RenderInProgress;
    RenderInProgress = true;
    // The job opens no frame, so its render never ends in success; it ends
    // in cancel only when it refused to start (a radiosity solution that
    // could not be made), and then nothing is to be rendered.
    const CQuarnSdkRender::RenderReturnCodes result =
        job.RenderEx(CQuarnCommandContext(QuarnApp().ActiveDoc(), style), size, plugin->LocalPlugInName(),
                     plugin->RenderFrameResourceId());
    RenderInProgress = savedInProgress;
    started = result != CQuarnSdkRender::render_cancel;
    // What ended the job (a radiosity solution without memory) ends the
    // render with its reason.
    if (job.Failure().Failed()) {
      m_Failure.NoteReason(job.Failure().Reason());
      started = false;
    }
  }

  FreeEngineObjects();
  DiscardRenderToMessages();
  m_dwLastStatusTime.store(GetTickCount());
  m_pHostView = view;
  m_pOxDoc = doc;
  m_pPlugIn = plugin;
  if (view == nullptr || plugin == nullptr || !started) return false;

  m_nWidth = size.cx;
  m_nHeight = size.cy;
  m_pOxView = CQnOxDoc::CreateOxView(doc, view->ActiveViewport().VP(), m_nWidth, m_nHeight, false, view, -1);
  if (m_pOxView == nullptr) {
    AfxMessageBox(LocalizeString(L"Error creating vantor render view", 1728));
    FreeEngineObjects();
    return false;
  }
  // The image goes into a picture file or onto the clipboard: its colour,
  // and its alpha when the environment asks for one; the image keeps
  // nothing else.
  m_pOxView->SetImageChannels(WantsAlpha(doc) ? 2 : 0);
  // The image is the size the engine renders.
  int width = 0, height = 0;
  if (m_pOxView->GetImageSize(&width, &height) != 0 && width > 0 && height > 0) {
    m_nWidth = width;
    m_nHeight = height;
  }

  CQnOxLight* light = CreateDefaultLight(doc, view->ActiveViewport().View());
  if (light != nullptr) {
    m_pTemporaryLight.reset(light);
    doc->AddLight(light->OxLight(), 0);
  }
  // Without a started raytrace no message would ever end the wait. The
  // engine starts none when it has no memory, or no room for its thread,
  // for the render.
  if (m_pOxView->StartRaytrace(&CVantorRenderWithoutWindow::RenderToStatus, this, 0, 0.0, 0.0, 1.0, 1.0) == 0) {
    m_Failure.NoteOutOfMemory(m_nWidth, m_nHeight);
    FreeEngineObjects();
    return false;
  }
  return true;
}

int CVantorRenderWithoutWindow::RenderToStatus(int stage, double fraction, void* renderer) {
  auto* self = static_cast<CVantorRenderWithoutWindow*>(renderer);
  if (self == nullptr) return 1;
  const DWORD now = GetTickCount();
  if (stage == 2 || stage == 102 || stage == 202 || now - self->m_dwLastStatusTime.load() > 3000) {
    // A line that finds no memory is not printed; the end of the render
    // is posted all the same, or the command would wait for ever.
    try {
      LX_wString text;
      FormatRenderProgressText(stage, static_cast<int>(fraction * 100.0), self->m_pPlugIn, text);
      QuarnApp().Print(LocalizeString(L"Render status: %s\n", 1225), text.Array());
    } catch (CMemoryException* e) {
      e->Delete();
    } catch (const std::bad_alloc&) {
    }
    self->m_dwLastStatusTime.store(now);
  }
  if (stage == 2)
    PostRenderToMessage(g_uRenderToCompleteMsg);
  else if (stage == -1 || stage == kStageOutOfMemory)
    PostRenderToMessage(g_uRenderToStoppedMsg, stage);
  return 1;
}

bool CVantorRenderWithoutWindow::CreateRenderToImage() {
  m_bSucceeded = false;
  m_bWrittenToFile = false;
  if (m_nDestination == 0) return false;
  bool alpha = false;
  if (m_pOxDoc != nullptr)
    if (COx3Environment* environment = m_pOxDoc->Environment()) alpha = environment->AlphaChannelOn() != 0;

  m_Image.DestroyDib();
  bool built = false;
  if (m_Image.CreateDib(m_nWidth, m_nHeight, alpha ? 32 : 24, true, false)) {
    built = FillDibFromView(m_Image);
    // The engine's image has done its work: it goes before the picture is
    // encoded or copied, which takes the room it held.
    if (built) FreeEngineObjects();
  } else if (m_pOxView != nullptr) {
    // No room for the DIB beside the engine view: hand the image over.
    CVantorRenderWithoutWindowCreateQuarnDibAndFreeOxView handOver(this);
    m_pHandOver = &handOver;
    built = handOver.Begin(m_pOxView, alpha, nullptr, m_nWidth, m_nHeight) && handOver.Run();
    m_pHandOver = nullptr;
  }
  if (!built) return false;

  bool copied = false;
  if ((m_nDestination & destination_file) != 0) {
    m_bWrittenToFile = m_Image.WriteToFile(m_FileName);
    if (!m_bWrittenToFile)
      m_Failure.NoteReason(PictureNotWritten(L"Unable to save the rendered image to file", m_FileName,
                                             m_Image.Width(), m_Image.Height(), ::GetLastError()));
  }
  if ((m_nDestination & destination_clipboard) != 0) {
    copied = m_Image.CopyToClipboard(nullptr);
    m_bCopiedToClipboard = copied;
  }
  m_bSucceeded = m_bWrittenToFile || copied;
  return m_bSucceeded;
}

bool CVantorRenderWithoutWindow::FillDibFromView(CQuarnDib& image) {
  if (!image.HasBitmap() || m_pOxView == nullptr) return false;
  SetDibResolution(image);
  // The hand-over's conversion: the image is the same whichever way it
  // went.
  ViewRowsTarget target;
  target.pixels = image.FindDIBBits();
  target.stride = static_cast<size_t>(image.WidthInBytes());
  target.alpha = image.BitsPerPixel() > 24;
  return ConvertViewRows(*m_pOxView, image.Width(), 0, image.Height(), target);
}

// ================================================================= command

CStaticWaitForInput::CStaticWaitForInput() {
  AcceptNothing(true);
  SetGetPointCursor(::LoadCursorW(nullptr, IDC_WAIT));
  PermitElevatorMode(0);
}

CQuarnGet::result CVantorRenderTo::WaitForRenderMessage(CQuarnGetPoint& getter) {
  // The wait asks for no real point: the cursor shows no coordinates while
  // it lasts, and gets them back on every way out.
  CQuarnAppSettings& settings = QuarnApp().AppSettings();
  struct RestoreAppearance {
    CQuarnAppSettings& settings;
    int saved;
    ~RestoreAppearance() {
      CQuarnAppearanceSettings appearance = settings.AppearanceSettings(false);
      appearance.m_show_cursor_coordinates = saved;
      settings.SetAppearanceSettings(appearance);
    }
  } restore{settings, settings.AppearanceSettings(false).m_show_cursor_coordinates};
  CQuarnAppearanceSettings waiting = settings.AppearanceSettings(false);
  waiting.m_show_cursor_coordinates = 0;
  settings.SetAppearanceSettings(waiting);

  getter.ClearConstraints();
  getter.PermitObjectSnap(false);
  getter.AcceptCustomWindowMessage(g_uRenderToCompleteMsg);
  getter.AcceptCustomWindowMessage(g_uRenderToStoppedMsg);
  const CQuarnGet::result result = getter.GetPoint();
  if (result == CQuarnGet::point) {
    CQuarnView* view = QuarnApp().ActiveView();
    HWND window = view != nullptr ? view->Window() : nullptr;
    POINT point{};
    RECT client{};
    if (window != nullptr && ::GetCursorPos(&point) && ::ScreenToClient(window, &point) &&
        ::GetClientRect(window, &client) && ::PtInRect(&client, point)) {
      const WPARAM keys = ::GetKeyState(VK_SHIFT) < 0 ? (MK_LBUTTON | MK_SHIFT) : MK_LBUTTON;
      ::PostMessageW(window, WM_LBUTTONDOWN, keys, MAKELPARAM(point.x, point.y));
    }
  }
  return result;
}

int CVantorRenderTo::ReportRenderToError(const wchar_t* text, const CQuarnCommandContext& context) {
  if (text == nullptr || *text == 0) return 0;
  TellRenderFailure(text, context, Caption());
  return IDOK;
}

const wchar_t* CVantorRenderTo::Caption() { return LocalizeString(L"Vantor Render To", 1226); }

void CVantorRenderTo::Reset() {
  m_nWidth = 640;
  m_nHeight = 480;
  m_bUseViewportResolution = false;
  m_Renderer.FreeEngineObjects();
  m_Renderer.Image().DestroyDib();
  m_Renderer.m_nDestination = CVantorRenderWithoutWindow::destination_file;
  m_Renderer.m_FileName.Empty();
}

CQuarnCommand::result CVantorRenderTo::Run(const CQuarnCommandContext& context) {
  CVantorRenderWithoutWindow& renderer = m_Renderer;

  // The destination.
  {
    CQuarnGetOption get;
    get.SetCommandPrompt(LocalizeString(L"Render destination", 1227));
    const int file = get.AddCommandOption(LocalizeCommandOptionName(L"File", 1228));
    const int clipboard = get.AddCommandOption(LocalizeCommandOptionName(L"Clipboard", 1229));
    const int both = get.AddCommandOption(LocalizeCommandOptionName(L"Both", 1230));
    static_cast<void>(file);
    const wchar_t* current = renderer.m_nDestination == CVantorRenderWithoutWindow::destination_clipboard
                                 ? LocalizeString(L"Clipboard", 1231)
                             : renderer.m_nDestination == CVantorRenderWithoutWindow::destination_both
                                 ? LocalizeString(L"Both", 1232)
                                 : LocalizeString(L"File", 1233);
    get.SetCommandPromptDefault(current);
    get.AcceptNothing(true);
    const CQuarnGet::result result = get.GetOption();
    if (get.CommandResult() != CQuarnCommand::success) return get.CommandResult();
    if (result == CQuarnGet::option) {
      const int index = get.OptionIndex();
      renderer.m_nDestination = index == clipboard ? CVantorRenderWithoutWindow::destination_clipboard
                                : index == both    ? CVantorRenderWithoutWindow::destination_both
                                                   : CVantorRenderWithoutWindow::destination_file;
    }
  }

  // The file name.
  if ((renderer.m_nDestination & CVantorRenderWithoutWindow::destination_file) != 0) {
    LX_wString name;
    if (!QuarnSaveImageFileName(renderer.m_FileName, !context.IsInteractive(), name)) return CQuarnCommand::cancel;
    if (name.IsEmpty()) {
      // Enter at the first prompt: there is no earlier name to keep.
      ReportRenderToError(L"No file name was given for the rendered image; nothing was rendered.", context);
      return CQuarnCommand::failure;
    }
    renderer.m_FileName = name;
  }

  // The size.
  {
    CQuarnGetInteger get;
    get.SetCommandPrompt(LocalizeString(L"Render width", 1234));
    get.AddCommandOption(LocalizeCommandOptionName(L"ViewportResolution", 1235));
    get.SetDefaultNumber(m_nWidth);
    get.SetLowerLimit(1);
    get.SetUpperLimit(10000);
    get.AcceptNothing(true);
    const CQuarnGet::result result = get.GetInteger();
    if (get.CommandResult() != CQuarnCommand::success) return get.CommandResult();
    if (result == CQuarnGet::option) {
      m_bUseViewportResolution = true;
    } else {
      m_bUseViewportResolution = false;
      m_nWidth = get.Integer();
      CQuarnGetInteger height;
      height.SetCommandPrompt(LocalizeString(L"Render height", 1236));
      height.SetDefaultNumber(m_nHeight);
      height.SetLowerLimit(1);
      height.SetUpperLimit(10000);
      height.AcceptNothing(true);
      height.GetInteger();
      if (height.CommandResult() != CQuarnCommand::success) return height.CommandResult();
      m_nHeight = height.Integer();
    }
  }

  CQuarnView* view = QuarnApp().ActiveView();
  if (view == nullptr) {
    ReportRenderToError(LocalizeString(L"Can't find active Quarn view", 1237), context);
    return CQuarnCommand::failure;
  }
  int width = m_nWidth;
  int height = m_nHeight;
  if (m_bUseViewportResolution) {
    RECT client{};
    ::GetClientRect(view->Window(), &client);
    width = client.right - client.left;
    height = client.bottom - client.top;
  }

  CVantorPlugIn* plugin = VantorApp().GetCurrentPlugIn(true);
  if (plugin == nullptr) {
    ReportRenderToError(LocalizeString(L"Can't find active Vantor plug-in", 1238), context);
    return CQuarnCommand::failure;
  }
  CQnOxDoc* doc = plugin->OxDoc();
  if (doc == nullptr) {
    ReportRenderToError(LocalizeString(L"Can't find active Vantor document", 1239), context);
    return CQuarnCommand::failure;
  }

  // What would fail only after the wait is refused before the scene is
  // translated: a folder that is not there for the file, a picture the
  // machine cannot hold.
  CRenderFailure& failure = renderer.Failure();
  failure.Clear();
  if ((renderer.m_nDestination & CVantorRenderWithoutWindow::destination_file) != 0) {
    const std::wstring folder = FolderOfFile(renderer.m_FileName);
    if (!FolderExists(folder)) failure.NoteReason(MissingFolderText(folder));
  }
  if (!EnoughMemoryForImage(width, height, RenderToBytesPerPixel(WantsAlpha(doc), renderer.m_nDestination)))
    failure.NoteOutOfMemory(width, height);
  if (failure.Failed()) return EndFailedRender(failure, context, Caption());

  {
    const wchar_t* prompt = LocalizeString(L"Starting raytrace", 1240);
    AFX_MANAGE_STATE(AfxGetAppModuleState());
    QuarnApp().SetCommandPrompt(prompt);
  }
  const DWORD start = GetTickCount();

  if (!renderer.Render(plugin, SIZE{width, height}, doc, view, context.CommandStyle())) {
    if (failure.Failed()) return EndFailedRender(failure, context, Caption());
    return CQuarnCommand::failure;
  }

  CStaticWaitForInput wait;
  wait.SetCommandPrompt(LocalizeString(L"Press escape key to cancel", 1241));
  const CQuarnGet::result result = WaitForRenderMessage(wait);
  if (renderer.OxView() != nullptr && renderer.OxView()->IsRaytracing() != 0) renderer.OxView()->StopRaytrace(0);

  // Whatever happens below, the engine objects of this run go with it.
  struct EndOfRun {
    CVantorRenderWithoutWindow& renderer;
    ~EndOfRun() {
      renderer.FreeEngineObjects();
      CVantorRenderWithoutWindow::DiscardRenderToMessages();
    }
  } endOfRun{renderer};

  if (wait.CommandResult() != CQuarnCommand::success) return wait.CommandResult();
  if (result == CQuarnGet::custom_window_message) {
    // A stopped render (cancelled or out of memory) delivers no image: a
    // part of a picture must not replace the last file.
    const UINT message = wait.CustomWindowMessage().message;
    if (message == g_uRenderToStoppedMsg) {
      // Running out of memory is no cancel by the user: it says why.
      if (static_cast<int>(static_cast<INT_PTR>(wait.CustomWindowMessage().wParam)) != kStageOutOfMemory)
        return CQuarnCommand::cancel;
      failure.NoteOutOfMemory(renderer.Width(), renderer.Height());
      return EndFailedRender(failure, context, Caption());
    }
    if (message != g_uRenderToCompleteMsg) return CQuarnCommand::failure;
  }

  const bool delivered = renderer.CreateRenderToImage();
  // An image that was built but did not reach a destination says which,
  // also when it reached the other one.
  const bool built = renderer.Image().HasBitmap();
  if (built && (renderer.m_nDestination & CVantorRenderWithoutWindow::destination_file) != 0 &&
      !renderer.WrittenToFile())
    TellRenderFailure(failure.Reason(), context, Caption());
  if (built && (renderer.m_nDestination & CVantorRenderWithoutWindow::destination_clipboard) != 0 &&
      !renderer.CopiedToClipboard())
    ReportRenderToError(L"Unable to copy the rendered image to the clipboard", context);
  if (delivered) {
    if (renderer.CopiedToClipboard()) QuarnApp().Print(LocalizeString(L"Rendered image copied to Windows clipboard\n", 1242));
    if (renderer.WrittenToFile() && !renderer.m_FileName.IsEmpty())
      QuarnApp().Print(LocalizeString(L"Rendered image saved to file \"%s\"\n", 1243), renderer.m_FileName.Array());
    const CVantorRenderCompleteSound& sound = VantorApp().RenderCompleteSound();
    const unsigned int seconds = (GetTickCount() - start) / 1000u;
    if (sound.m_bEnabled && seconds > static_cast<unsigned int>(sound.m_nMinimumRenderTime))
      PlayRenderCompleteSound(sound.m_SoundFile);
    return CQuarnCommand::success;
  }
  if (!built) QuarnApp().Print(L"%s\n", LocalizeString(L"Unable to create render bitmap", 1244));
  return CQuarnCommand::failure;
}

CVantorRenderTo& TheVantorRenderTo() {
  static CVantorRenderTo renderTo;
  return renderTo;
}

CQuarnCommand::result VantorRenderToCommand(const CQuarnCommandContext& context) {
  return TheVantorRenderTo().Run(context);
}
