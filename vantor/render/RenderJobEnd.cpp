/*
 * Turns what stops a render into one sentence, tells it once and answers failure. Before a render,
 * the memory estimate and the folder and extension checks can find a reason early; after a failed
 * write, PictureNotWritten derives one from the error code and the file name. A reason is kept in
 * a CRenderFailure, whose text EndFailedRender shows in a message box or on the command line.
 */
#include "render/RenderJobEnd.h"

#include <ox3objects.h>

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <iterator>
#include <string>

#include "core/VantorLocalize.h"

void CRenderFailure::NoteReason(const wchar_t* text) {
  if (Failed() || text == nullptr || *text == 0) return;
  // Copies at most 1023 characters; wcsncpy adds no terminator when it cuts, so the next line sets
  // it.
  std::wcsncpy(m_Reason, text, std::size(m_Reason) - 1);
  m_Reason[std::size(m_Reason) - 1] = 0;
}

void CRenderFailure::NoteOutOfMemory(int width, int height) {
  // Formatted on the stack, since the heap may be what has run out.
  wchar_t text[128] = {};
  std::swprintf(text, std::size(text), L"There is not enough memory for a %d x %d image.", width, height);
  NoteReason(text);
}

ULONGLONG RenderBytesPerPixel(int engineChannels, ULONGLONG pictureBytes, ULONGLONG pictureCopies) {
  // A negative engine figure counts as 0 instead of wrapping to a huge unsigned number. With 3
  // picture bytes and 2 copies, 6 bytes are added to the engine's share.
  return static_cast<ULONGLONG>(std::max(0, COx3View::RenderBytesPerPixel(engineChannels))) +
         pictureBytes * pictureCopies;
}

bool EnoughMemoryForImage(int width, int height, ULONGLONG bytesPerPixel) {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (!::GlobalMemoryStatusEx(&status)) return true;
  const ULONGLONG usable = std::min(status.ullTotalPhys, status.ullAvailVirtual);
  // Widened before multiplying, so two int sizes cannot overflow; a negative size counts as 0. At
  // 16 bytes per pixel, 4000 x 3000 gives 12,000,000 pixels and needs 192,000,000 bytes.
  const ULONGLONG pixels = static_cast<ULONGLONG>(std::max(0, width)) * static_cast<ULONGLONG>(std::max(0, height));
  // A product that overflows is more than any machine holds.
  if (bytesPerPixel != 0 && pixels > usable / bytesPerPixel) return false;
  return bytesPerPixel * pixels <= usable;
}

// "D:\pics\a.png" gives "D:\pics", while "D:\a.png" gives "D:\", because a bare "D:" would mean
// the current folder of that drive.
std::wstring FolderOfFile(const wchar_t* fileName) {
  const std::wstring name = fileName != nullptr ? fileName : L"";
  const size_t slash = name.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return L"";
  // A root ("\\" or a drive's "Z:\\") keeps its separator.
  if (slash == 0 || (slash == 2 && name[1] == L':')) return name.substr(0, slash + 1);
  return name.substr(0, slash);
}

bool FolderExists(const std::wstring& folder) {
  if (folder.empty()) return true;   // the current folder
  const DWORD attributes = ::GetFileAttributesW(folder.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

LX_wString MissingFolderText(const std::wstring& folder) {
  LX_wString text;
  text.Format(L"The folder \"%s\" does not exist.", folder.c_str());
  return text;
}

bool HasPictureExtension(const std::wstring& name) {
  const size_t dot = name.find_last_of(L'.');
  const size_t slash = name.find_last_of(L"\\/");
  // A dot before the last separator belongs to a folder: "pics.old/shot" has no extension.
  if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) return false;
  std::wstring extension = name.substr(dot);
  for (wchar_t& c : extension) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return extension == L".bmp" || extension == L".jpg" || extension == L".jpeg" || extension == L".png" ||
         extension == L".tga";
}

namespace {

// The system's text for an error, as the end of a sentence: without its
// line end and full stop, starting in lower case.
std::wstring SystemReason(DWORD error) {
  wchar_t buffer[256] = {};
  std::wstring text;
  // Inserts are ignored because no arguments are passed for them.
  if (::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, buffer,
                       static_cast<DWORD>(std::size(buffer)), nullptr) != 0)
    text = buffer;
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L'.')) text.pop_back();
  // A code the system has no text for is still told, by its number.
  if (text.empty()) return L"error " + std::to_wstring(error);
  text[0] = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(text[0])));
  return text;
}

}  // namespace

LX_wString PictureNotWritten(const wchar_t* lead, const wchar_t* fileName, int width, int height, DWORD error) {
  const std::wstring name = fileName != nullptr ? fileName : L"";
  LX_wString text;
  // Tested first, so a lack of memory is told as such whatever the name or folder; CRenderFailure
  // supplies the same wording as elsewhere.
  if (error == ERROR_NOT_ENOUGH_MEMORY) {
    CRenderFailure failure;
    failure.NoteOutOfMemory(width, height);
    return failure.Reason();
  }
  std::wstring why;
  // A name of no picture type is refused before any folder is looked at.
  const std::wstring folder = FolderOfFile(name.c_str());
  if (!HasPictureExtension(name))
    why = L"its name ends in none of .bmp, .jpg, .jpeg, .png and .tga";
  else if (error == ERROR_PATH_NOT_FOUND || !FolderExists(folder))
    return MissingFolderText(folder);
  else if (error == ERROR_ACCESS_DENIED)
    why = L"access is denied";
  else if (error == ERROR_DISK_FULL)
    why = L"the disk is full";
  else
    why = SystemReason(error);
  text.Format(L"%s \"%s\": %s.", lead, name.c_str(), why.c_str());
  return text;
}

void TellRenderFailure(const wchar_t* text, const CQuarnCommandContext& context, const wchar_t* caption) {
  // An empty reason shows nothing, yet EndFailedRender still answers failure.
  if (text == nullptr || *text == 0) return;
  if (context.IsInteractive()) {
    QuarnMessageBox(QuarnApp().MainWnd(), text, caption, MB_OK | MB_ICONERROR);
    return;
  }
  // Printed as an argument, since a file name in the reason may contain a percent sign.
  QuarnApp().Print(L"%s\n", text);
}

CQuarnCommand::result EndFailedRender(const CRenderFailure& failure, const CQuarnCommandContext& context,
                                      const wchar_t* caption) {
  TellRenderFailure(failure.Reason(), context, caption);
  return CQuarnCommand::failure;
}
