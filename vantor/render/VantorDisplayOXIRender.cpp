/*
 * Shows an image file in the product's render window by running a render job that renders nothing.
 * DisplayOXIImage picks the plug-in and builds the job; ShowImage reads the file into an engine
 * view, copies the pixels into a bitmap and then calls RenderEx, and NewRenderFrame is where the
 * view passes to the window. m_pOxView records ownership: while it is set the job must delete the
 * view, and NewRenderFrame clears it once the window has taken over. GetOXIFileName asks for a
 * path in the file dialog and does not depend on the job.
 */
#include "render/VantorDisplayOXIRender.h"

#include <cstring>
#include <cwchar>

#include <afxdlgs.h>
#include <ox3objects.h>

#include "core/VantorApp.h"
#include "core/VantorLocalize.h"
#include "core/VantorPlugIn.h"
#include "render/VantorOxDoc.h"
#include "renderwindow/ImageExportFileNames.h"
#include "renderwindow/VantorRenderFrame.h"

namespace {

// Null counts as an empty text, and the length test keeps the pointer arithmetic inside the
// string. Case is ignored, so "A.OXI" matches, as does a bare ".oxi" of exactly four characters.
bool EndsWithOxi(const wchar_t* text) {
  const size_t length = text != nullptr ? std::wcslen(text) : 0;
  return length >= 4 && _wcsicmp(text + length - 4, L".oxi") == 0;
}

// The framework's result of a window that could not say what happened.
constexpr int kRenderUnknownResult = 10;
constexpr CQuarnCommand::result kUnknownCommandResult = static_cast<CQuarnCommand::result>(268435455);

}  // namespace

// ---- CVantorDisplayOXIRender

CVantorDisplayOXIRender::CVantorDisplayOXIRender(CQuarnDoc* doc, CVantorPlugIn* plugin)
    : CVantorOxRender(doc, plugin) {}

CVantorDisplayOXIRender::~CVantorDisplayOXIRender() { DeleteOxView(); }

void CVantorDisplayOXIRender::DeleteOxView() {
  delete m_pOxView;
  m_pOxView = nullptr;
}

bool CVantorDisplayOXIRender::NeedsGeometryRebuild() { return false; }
bool CVantorDisplayOXIRender::NeedsLightRebuild() { return false; }
bool CVantorDisplayOXIRender::StartRendering() { return true; }
CQnOxLight* CVantorDisplayOXIRender::NewOxLight(const LX_Light&, CQnOxDoc*) { return nullptr; }

CQuarnSdkRenderFrame* CVantorDisplayOXIRender::NewRenderFrame(CQuarnDoc& doc) {
  CQuarnSdkRenderFrame* frame = CVantorOxRender::NewRenderFrame(doc);
  // The pointer is cleared as soon as the frame has the view, or DeleteOxView would delete it
  // under the open window. A frame of another class gets nothing, and the job keeps the view.
  if (auto* product = dynamic_cast<CVantorRenderFrame*>(frame); product != nullptr && m_pOxView != nullptr) {
    product->SetPreLoadedOxView(m_pOxView);
    m_pOxView = nullptr;
  }
  return frame;
}

CQuarnCommand::result CVantorDisplayOXIRender::ShowImage(const CQuarnCommandContext& context, const LX_wString& path,
                                                         COx3Doc* oxDoc) {
  CVantorPlugIn* plugin = VantorPlugIn();
  if (path.Length() == 0 || plugin == nullptr) return CQuarnCommand::failure;
  // A view left from an earlier call is freed first, since the next line overwrites the pointer
  // the job would free it by.
  DeleteOxView();
  m_pOxView = new COx3View(oxDoc, L"CVantorDisplayOXIRender");
  if (m_pOxView == nullptr) return CQuarnCommand::failure;

  if (m_pOxView->ReadImageFile(path.Array(), OXIFileFormat(path.Array())) <= 0) {
    QuarnApp().Print(L"Unable to read the image file \"%s\"\n", path.Array());
    DeleteOxView();
    return CQuarnCommand::failure;
  }
  m_pOxView->GetImageSize(&m_nImageWidth, &m_nImageHeight);
  // Both bitmaps and the window take their size from these two values, so an empty image has to
  // stop here.
  if (m_nImageWidth <= 0 || m_nImageHeight <= 0) {
    DeleteOxView();
    return CQuarnCommand::failure;
  }

  {
    // The pixels are copied while the job still owns the view, because RenderEx may give it away.
    // With the padding, a row of 5 pixels takes 16 bytes instead of 15, so 3 rows copy 48 bytes.
    COx3DibSection section(m_nImageWidth, m_nImageHeight, 24);
    if (section.Bitmap() == nullptr || m_pOxView->CopyToDibSection(&section, 1) <= 0 ||
        !m_ImageBitmap.CreateDib(m_nImageWidth, m_nImageHeight, 24)) {
      DeleteOxView();
      return CQuarnCommand::failure;
    }
    // Both are bottom-up 24-bit rows padded to four bytes.
    std::memcpy(m_ImageBitmap.FindDIBBits(), section.Bits(),
                static_cast<size_t>(section.WidthInBytes()) * static_cast<size_t>(m_nImageHeight));
  }
  if (!m_ImageBitmap.HasBitmap()) {
    DeleteOxView();
    return CQuarnCommand::failure;
  }

  m_ImagePath = path;
  SetInRenderLoop(true);
  // Nothing between the two SetInRenderLoop calls returns early, so the flag is cleared again
  // whatever the result is.
  const int result = RenderEx(context, SIZE{m_nImageWidth, m_nImageHeight}, plugin->PlugInName(),
                              plugin->RenderFrameResourceId());
  SetInRenderLoop(false);
  // A window that was never made leaves the view with the job, which
  // deletes it.
  switch (result) {
    case render_ok: return CQuarnCommand::success;
    case render_no_active_view: return CQuarnCommand::cancel;
    case kRenderUnknownResult: return kUnknownCommandResult;
    default: return CQuarnCommand::failure;
  }
}

CQuarnCommand::result DisplayOXIImage(const LX_wString& path, COx3Doc* oxDoc, const CQuarnCommandContext& context) {
  if (oxDoc == nullptr || path.Length() == 0) return CQuarnCommand::failure;
  // The image shows in the frame of the plug-in whose engine document it
  // is read into: the active one, which need not be the current renderer.
  CVantorApp& app = VantorApp();
  CVantorPlugIn* plugin = nullptr;
  // The loop ends at the first plug-in whose engine document matches; the current plug-in is asked
  // for only when none does.
  for (int i = 0; i < app.PlugInCount() && plugin == nullptr; ++i)
    if (CVantorPlugIn* candidate = app.PlugInAt(i); candidate != nullptr && candidate->OxDoc() == oxDoc)
      plugin = candidate;
  if (plugin == nullptr) plugin = app.GetCurrentPlugIn(true);
  if (plugin == nullptr) return CQuarnCommand::failure;
  // The job lives only for this call, so its destructor deletes a view that no frame took.
  CVantorDisplayOXIRender job(context.Document(), plugin);
  return job.ShowImage(context, path, oxDoc);
}

// ---- The file dialog

int OXIFileFormat(const wchar_t* path) { return EndsWithOxi(path) ? 1 : 2; }

bool GetOXIFileName(LX_wString& path, bool open, bool hdr) {
  // This is a reference to one of three remembered names (opening, HDR export, OXI export), so the
  // assignments to it below change where a later dialog of that kind starts.
  LX_wString& remembered = open ? *LastOxiOpenFileName : (hdr ? *LastHdrExportFileName : *LastOxiExportFileName);
  LX_wString start = remembered;
  if (path.Length() != 0) {
    remembered = path;
    start = path;
  }
  // An .oxi start name becomes a pattern for its folder: "C:\img\a.oxi" turns into "C:\img\*.oxi".
  // A name without a folder, or with its last separator at position 0, stays as it is.
  if (open && EndsWithOxi(start.Array())) {
    const std::wstring name = start.Array();
    const size_t slash = name.find_last_of(L"\\/");
    if (slash != std::wstring::npos && slash > 0) start = LX_wString((name.substr(0, slash) + L"\\*.oxi").c_str());
  }
  const wchar_t* filter = open ? LocalizeString(L"OXI files (*.oxi)|*.hdr;*.hdri;*.oxi||", 151)
                          : hdr ? LocalizeString(L"HDR files (*.hdr)|*.hdr||", 152)
                                : LocalizeString(L"OXI files (*.oxi)|*.oxi||", 153);
  // A name typed without an extension gets the one of the data written:
  // HDR data under ".oxi" would be a file the import cannot read.
  const wchar_t* extension = !open && hdr ? L"hdr" : L"oxi";
  const DWORD flags = open ? 0x881800 : 0x880802;
  CFileDialog dialog(open ? TRUE : FALSE, extension, start.Array(), flags, filter,
                     CWnd::FromHandle(QuarnApp().MainWnd()));
  if (dialog.DoModal() != IDOK) return false;
  const LX_wString chosen(static_cast<const wchar_t*>(dialog.GetPathName()));
  remembered = chosen;
  path = chosen;
  return true;
}
