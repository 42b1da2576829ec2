// The Transport command: the whole model saved to a file of the user's
// choice together with the library content it uses (the transport stream
// in the plug-in's document data).
#include <afxdlgs.h>
#include <afxwin.h>
#include <quarn/QuarnAppRegistryKey.h>
#include <win32/file_replacement.h>
#include <win32/paths.h>
#include <windows.h>

#include <cwchar>

#include "core/VantorApp.h"
#include "core/VantorLocalize.h"
#include "core/VantorPlugIn.h"
#include "libraries/DocumentTransport.h"

namespace {

constexpr DWORD kTransportSaveFlags = 0x00A80802;   // sizing, long names, explorer, path must exist, overwrite prompt

// Shown in a box in an interactive command, else printed.
void ReportOpenFailure(const CQuarnCommandContext& context, const wchar_t* path) {
  LX_wString text;
  text.Format(LocalizeString(L"Unable to open file %s for writing", 525), path);
  if (context.IsInteractive())
    QuarnMessageBox(QuarnApp().MainWnd(), text, LocalizeString(L"Vantor", 524), MB_OK | MB_ICONSTOP);
  else
    QuarnApp().Print(L"%s\n", text.Array());
}

}  // namespace

LX_wString& LastTransportModelName() {
  static LX_wString name;
  return name;
}

int TransportModelVersion(const wchar_t* hostRegistryKey) {
  int version = 3;
  const wchar_t* last = hostRegistryKey != nullptr ? std::wcsrchr(hostRegistryKey, L'\\') : nullptr;
  if (last != nullptr) {
    const int host = static_cast<int>(std::wcstol(last + 1, nullptr, 10));
    if (host > version) version = host;
  }
  return version;
}

bool SaveTransportModel(const CQuarnCommandContext& context) {
  CVantorPlugIn* plugin = VantorApp().GetCurrentPlugIn(false);
  if (plugin == nullptr) return false;
  CQuarnDoc* doc = context.Document() != nullptr ? context.Document() : QuarnApp().ActiveDoc();
  if (doc == nullptr) return false;

  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  LX_wString& lastName = LastTransportModelName();
  const LX_wString title = LocalizeString(L"Transport Save File Name", 523);
  CFileDialog dialog(FALSE, L"qmd", lastName.IsEmpty() ? nullptr : lastName.Array(), kTransportSaveFlags,
                     L"Quarn 3D Models (*.qmd)|*.qmd||", CWnd::FromHandle(QuarnApp().MainWnd()));
  dialog.m_ofn.lpstrTitle = title.Array();
  if (dialog.DoModal() != IDOK) return false;
  const LX_wString path = static_cast<const wchar_t*>(dialog.GetPathName());
  lastName = path;

  // The model is written as every save writes a file: beside the chosen
  // one, which it replaces only once the whole model is in it (a write that
  // fails half way leaves an existing file as it was), with the mode a new
  // file gets or the old file had, through a symbolic link to its target.
  win32::FileReplacement file;
  FILE* fp = file.Begin(win32::ToLinuxPath(path.Array())) ? file.Stream() : nullptr;
  if (fp == nullptr) {
    ReportOpenFailure(context, path);
    return false;
  }

  const int version = TransportModelVersion(QuarnAppRegistryKey());
  const bool wasModified = doc->IsModified();
  LX_wString prompt;
  prompt.Format(LocalizeString(L"Saving model, libraries and bitmaps to file \"%s\"\n", 526), path.Array());
  const HCURSOR previousCursor = ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
  plugin->m_bTransportSaveRequest = true;
  QuarnApp().SetCommandPrompt(prompt);
  QuarnApp().Wait(0);
  bool written = false;
  {
    LX_BinaryFile archive(LX::archive_mode::write_model, fp);
    written = doc->Write3DM(archive, path, version, true, false, true, true, true, nullptr, false, true);
  }
  QuarnApp().SetCommandPrompt(L"");
  plugin->m_bTransportSaveRequest = false;
  if (written)
    written = file.Commit();
  else
    file.Abandon();

  // A transport copy is not the document's own save.
  if (wasModified && !doc->IsModified()) doc->SetModifiedFlag(true);
  ::SetCursor(previousCursor);

  if (!written) {
    ReportOpenFailure(context, path);
    return false;
  }
  if (context.IsInteractive()) {
    int materials = 0, plants = 0, bitmaps = 0;
    TransportWrittenCounts(materials, plants, bitmaps);
    LX_wString summary;
    summary.Format(
        LocalizeString(L"Vantor transport saved %d materials, %d plants and %d bitmaps\nin file %s.", 527), materials,
        plants, bitmaps, path.Array());
    // What the model uses and the transport could not carry is told where
    // the person reads what it carried.
    const LX_wString notCarried = TransportNotCarriedText();
    if (notCarried.IsNotEmpty()) {
      summary += L"\n\n";
      summary += notCarried;
      summary.TrimRight(L"\n");
    }
    QuarnMessageBox(QuarnApp().MainWnd(), summary, LocalizeString(L"Vantor Transport", 528),
                    MB_OK | MB_ICONINFORMATION);
  }
  return true;
}
