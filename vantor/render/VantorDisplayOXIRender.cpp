#include "render/VantorDisplayOXIRender.h"

#include <cwchar>

#include <afxdlgs.h>

#include "core/VantorLocalize.h"
#include "renderwindow/ImageExportFileNames.h"

namespace {

bool EndsWithOxi(const wchar_t* text) {
  const size_t length = text != nullptr ? std::wcslen(text) : 0;
  return length >= 4 && _wcsicmp(text + length - 4, L".oxi") == 0;
}

}  // namespace

int OXIFileFormat(const wchar_t* path) { return EndsWithOxi(path) ? 1 : 2; }

bool GetOXIFileName(LX_wString& path, bool open, bool hdr) {
  LX_wString& remembered = open ? *LastOxiOpenFileName : (hdr ? *LastHdrExportFileName : *LastOxiExportFileName);
  LX_wString start = remembered;
  if (path.Length() != 0) {
    remembered = path;
    start = path;
  }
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
