// Printing: the print dialog through the scripted user, printer DCs over a
// page surface, and the record of print jobs.
#include "gdi_internal.h"
#include "gdi_print_internal.h"

#include <algorithm>
#include <map>

namespace win32::gdi {
namespace {

// Emulates one fixed printer in memory: a printer DC is a memory DC with a 32-bit bitmap selected
// into it, so drawing lands in that bitmap. PrintDlgW or CreateDCW makes the DC, which then goes
// through StartDocW, StartPage, EndPage and finally EndDoc or AbortDoc. EndPage copies the bitmap
// into the job's record, and PrintJobs hands the records out. Two process-wide tables hold the
// state, one of printer DCs and one of jobs, and a DC's job and inPage fields decide which call is
// accepted next.
constexpr wchar_t kPrinterName[] = L"Headless Printer";
constexpr wchar_t kDriverName[] = L"winspool";
constexpr wchar_t kPortName[] = L"HEADLESS:";
constexpr int kDpi = 100;
constexpr int kPageWidth = 850;    // 8.5 inches
constexpr int kPageHeight = 1100;  // 11 inches

struct PrinterDc {
  std::wstring printer;
  int width = 0;
  int height = 0;
  // Owned by this entry; ReleasePrinterDc deletes it.
  HBITMAP page = nullptr;
  // Negative while no document is open. The index stays good because jobs are only appended, and
  // ResetPrintJobs, which clears the list, also sets this back to -1.
  int job = -1;  // index into Jobs() of the open job
  bool inPage = false;
};

// Both tables live under GDI's mutex: the hooks run with it held.
std::map<HDC, PrinterDc>& Printers() {
  // Never deleted, so the table still exists while static objects are destroyed at exit.
  static auto* printers = new std::map<HDC, PrinterDc>();
  return *printers;
}

std::vector<win32::PrintJob>& Jobs() {
  static auto* jobs = new std::vector<win32::PrintJob>();
  return *jobs;
}

// The pointer aims into the map and holds until that DC's entry is erased, so use it only under
// the lock.
PrinterDc* FindPrinter(HDC dc) {
  auto it = Printers().find(dc);
  return it != Printers().end() ? &it->second : nullptr;
}

// An empty name passes, which lets a scripted answer leave the printer out. CreateDCW turns empty
// names away itself.
bool IsKnownPrinter(const std::wstring& name) { return name.empty() || EqualNoCase(name, kPrinterName); }

void ClearPage(HDC dc, const PrinterDc& printer) {
  const RECT page{0, 0, printer.width, printer.height};
  // The page is white whatever the DC's origin or clipping are.
  const int saved = SaveDC(dc);
  SelectClipRgn(dc, nullptr);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  SetWindowOrgEx(dc, 0, 0, nullptr);
  FillRect(dc, &page, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  // Gives the program back its own clipping and origins, which StartPage must not change.
  RestoreDC(dc, saved);
}

HDC MakePrinterDc(const std::wstring& name, const DEVMODEW* mode) {
  // dmOrientation counts only when dmFields marks it as set; otherwise the page is portrait, 850
  // by 1100.
  const bool landscape =
      mode != nullptr && (mode->dmFields & DM_ORIENTATION) && mode->dmOrientation == DMORIENT_LANDSCAPE;
  PrinterDc printer;
  printer.printer = kPrinterName;
  printer.width = landscape ? kPageHeight : kPageWidth;
  printer.height = landscape ? kPageWidth : kPageHeight;
  Lock lock(Mutex());
  // The page is the printer's own memory: it does not count as a bitmap
  // the program made.
  auto bitmap = NewBitmap(printer.width, printer.height, 32, false, false);
  if (!bitmap) return nullptr;
  printer.page = RegisterBitmap(bitmap);
  HDC dc = CreateCompatibleDC(nullptr);
  if (dc == nullptr || SelectObject(dc, printer.page) == nullptr) {
    // The DC goes before the bitmap. The table entry is made last, so a failure leaves none
    // behind.
    if (dc != nullptr) DeleteDC(dc);
    DeleteObject(printer.page);
    return nullptr;
  }
  ClearPage(dc, printer);
  Printers()[dc] = printer;
  return dc;
}

HGLOBAL MakeDevNames() {
  const std::wstring strings[] = {kDriverName, kPrinterName, kPortName};
  // DEVNAMES offsets count characters from the start of the block, not bytes. The structure takes
  // 4, so the driver name starts at 4, the printer name at 4 + 9 = 13 and the port at 13 + 17 =
  // 30, for 40 characters in all.
  size_t chars = sizeof(DEVNAMES) / sizeof(wchar_t);
  for (const auto& s : strings) chars += s.size() + 1;
  HGLOBAL block = GlobalAlloc(GHND, chars * sizeof(wchar_t));
  auto* names = static_cast<DEVNAMES*>(GlobalLock(block));
  if (names == nullptr) return nullptr;
  auto* text = reinterpret_cast<wchar_t*>(names);
  WORD offset = static_cast<WORD>(sizeof(DEVNAMES) / sizeof(wchar_t));
  WORD* offsets[] = {&names->wDriverOffset, &names->wDeviceOffset, &names->wOutputOffset};
  for (int i = 0; i < 3; ++i) {
    *offsets[i] = offset;
    // No terminator is copied: GHND zeroed the block, and the extra character per string leaves a
    // zero after each.
    std::copy(strings[i].begin(), strings[i].end(), text + offset);
    offset = static_cast<WORD>(offset + strings[i].size() + 1);
  }
  names->wDefault = DN_DEFAULTPRN;
  GlobalUnlock(block);
  return block;
}

HGLOBAL MakeDevMode(int copies) {
  HGLOBAL block = GlobalAlloc(GHND, sizeof(DEVMODEW));
  auto* mode = static_cast<DEVMODEW*>(GlobalLock(block));
  if (mode == nullptr) return nullptr;
  // The zeroed block keeps the last character zero, so even a cut name stays terminated.
  wcsncpy(mode->dmDeviceName, kPrinterName, CCHDEVICENAME - 1);
  mode->dmSize = sizeof(DEVMODEW);
  mode->dmFields = DM_ORIENTATION | DM_COPIES;
  mode->dmOrientation = DMORIENT_PORTRAIT;
  mode->dmCopies = static_cast<short>(copies);
  GlobalUnlock(block);
  return block;
}

}  // namespace
}  // namespace win32::gdi

using namespace win32::gdi;
using win32::PrintedPage;
using win32::PrintJob;

BOOL WINAPI PrintDlgW(LPPRINTDLGW pd) {
  win32::detail::SetCommDlgError(0);
  if (pd == nullptr || pd->lStructSize < sizeof(PRINTDLGW)) {
    win32::detail::SetCommDlgError(CDERR_STRUCTSIZE);
    return FALSE;
  }
  headless::PrintAnswer answer;
  // PD_RETURNDEFAULT shows no dialog: no scripted answer is used up, nothing is recorded, and the
  // default answer applies.
  if (!(pd->Flags & PD_RETURNDEFAULT)) {
    headless::Shown shown;
    shown.kind = headless::ShownKind::Print;
    shown.owner = pd->hwndOwner;
    shown.caption = (pd->Flags & PD_PRINTSETUP) ? L"Print Setup" : L"Print";
    shown.flags = pd->Flags;
    const auto taken = headless::ScriptedUser::TakePrintAnswer();
    shown.scripted = taken.has_value();
    // With no scripted answer the dialog acts as cancelled. The error stays 0, which tells a
    // cancel from a failure.
    if (!taken || taken->cancel) {
      shown.result = FALSE;
      headless::ScriptedUser::Record(shown);
      return FALSE;
    }
    answer = *taken;
    shown.answer = answer.printer.empty() ? std::wstring(kPrinterName) : answer.printer;
    if (!IsKnownPrinter(answer.printer)) {
      shown.result = FALSE;
      headless::ScriptedUser::Record(shown);
      headless::ScriptedUser::ReportError(L"the print dialog has no printer \"" + answer.printer + L"\"",
                                          pd->hwndOwner);
      win32::detail::SetCommDlgError(PDERR_PRINTERNOTFOUND);
      return FALSE;
    }
    shown.result = TRUE;
    headless::ScriptedUser::Record(shown);
  }
  // Keeps the count within WORD and short: 0 becomes 1, and 20000 becomes 9999.
  const int copies = std::clamp(answer.copies, 1, 9999);
  pd->nCopies = static_cast<WORD>(copies);
  // The caller's old handles are freed and replaced, so copies of them are dead after this call.
  if (pd->hDevNames != nullptr) GlobalFree(pd->hDevNames);
  if (pd->hDevMode != nullptr) GlobalFree(pd->hDevMode);
  pd->hDevNames = MakeDevNames();
  pd->hDevMode = MakeDevMode(copies);
  pd->hDC = nullptr;
  if (pd->Flags & (PD_RETURNDC | PD_RETURNIC)) {
    pd->hDC = MakePrinterDc(kPrinterName, nullptr);
    if (pd->hDC == nullptr) return FALSE;
  }
  return TRUE;
}

HDC WINAPI CreateDCW(LPCWSTR, LPCWSTR device, LPCWSTR, const DEVMODEW* mode) {
  const std::wstring name = device != nullptr ? device : L"";
  if (win32::EqualNoCase(name, L"DISPLAY")) return GetDC(nullptr);
  if (name.empty() || !IsKnownPrinter(name)) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return nullptr;
  }
  return MakePrinterDc(name, mode);
}

int WINAPI StartDocW(HDC dc, const DOCINFOW* info) {
  Lock lock(Mutex());
  PrinterDc* printer = FindPrinter(dc);
  if (printer == nullptr || printer->job >= 0 || info == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return SP_ERROR;
  }
  win32::PrintJob job;
  // Ids start at 1, since StartDoc reports failure with values of 0 or less. They start over after
  // ResetPrintJobs.
  job.id = static_cast<int>(Jobs().size()) + 1;
  job.printer = printer->printer;
  job.document = info->lpszDocName != nullptr ? info->lpszDocName : L"";
  job.output = info->lpszOutput != nullptr ? info->lpszOutput : L"";
  job.dpi = kDpi;
  Jobs().push_back(std::move(job));
  // An index, not a pointer, because a later push_back may move the jobs.
  printer->job = static_cast<int>(Jobs().size()) - 1;
  printer->inPage = false;
  return Jobs().back().id;
}

int WINAPI StartPage(HDC dc) {
  Lock lock(Mutex());
  PrinterDc* printer = FindPrinter(dc);
  if (printer == nullptr || printer->job < 0 || printer->inPage) return SP_ERROR;
  // Wipes the previous page and anything drawn before StartPage.
  ClearPage(dc, *printer);
  printer->inPage = true;
  return 1;
}

int WINAPI EndPage(HDC dc) {
  Lock lock(Mutex());
  PrinterDc* printer = FindPrinter(dc);
  if (printer == nullptr || printer->job < 0 || !printer->inPage) return SP_ERROR;
  auto bitmap = FindBitmap(printer->page);
  if (!bitmap) return SP_ERROR;
  PrintedPage page;
  page.width = bitmap->store.width;
  page.height = bitmap->store.height;
  page.pixels = ReadPixels(bitmap->store);
  for (uint32_t& p : page.pixels) p &= kRgbMask;
  Jobs()[static_cast<size_t>(printer->job)].pages.push_back(std::move(page));
  printer->inPage = false;
  return 1;
}

int WINAPI EndDoc(HDC dc) {
  Lock lock(Mutex());
  PrinterDc* printer = FindPrinter(dc);
  if (printer == nullptr || printer->job < 0) return SP_ERROR;
  // A page left open is still recorded. EndPage takes the lock again, so the mutex must allow
  // nested locking by one thread.
  if (printer->inPage) EndPage(dc);
  Jobs()[static_cast<size_t>(printer->job)].ended = true;
  printer->job = -1;
  return 1;
}

// Pages already ended stay in the aborted job's record; the open one is dropped.
int WINAPI AbortDoc(HDC dc) {
  Lock lock(Mutex());
  PrinterDc* printer = FindPrinter(dc);
  if (printer == nullptr || printer->job < 0) return SP_ERROR;
  Jobs()[static_cast<size_t>(printer->job)].aborted = true;
  printer->job = -1;
  printer->inPage = false;
  return 1;
}

// The callback is ignored and not stored; the result only tells whether the DC is a printer's.
int WINAPI SetAbortProc(HDC dc, ABORTPROC) {
  Lock lock(Mutex());
  return FindPrinter(dc) != nullptr ? 1 : SP_ERROR;
}

BOOL WINAPI GetDefaultPrinterW(LPWSTR buffer, LPDWORD size) {
  if (size == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Counts the terminator: 16 + 1 = 17. The size is reported on success and on a short buffer
  // alike.
  const DWORD needed = static_cast<DWORD>(wcslen(kPrinterName) + 1);
  if (buffer == nullptr || *size < needed) {
    *size = needed;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  wcscpy(buffer, kPrinterName);
  *size = needed;
  return TRUE;
}

bool win32::detail::PrinterDeviceCaps(HDC dc, int index, int& value) {
  Lock lock(Mutex());
  const PrinterDc* printer = FindPrinter(dc);
  if (printer == nullptr) return false;
  switch (index) {
    case TECHNOLOGY: value = DT_RASPRINTER; return true;
    case HORZRES:
    case PHYSICALWIDTH: value = printer->width; return true;
    case VERTRES:
    case PHYSICALHEIGHT: value = printer->height; return true;
    case PHYSICALOFFSETX:
    case PHYSICALOFFSETY: value = 0; return true;
    case LOGPIXELSX:
    case LOGPIXELSY: value = kDpi; return true;
    // Millimetres, from 254 tenths per inch: 850 * 254 / 1000 rounds to 216, and a height of 1100
    // gives 279.
    case HORZSIZE: value = MulDiv(printer->width, 254, kDpi * 10); return true;
    case VERTSIZE: value = MulDiv(printer->height, 254, kDpi * 10); return true;
    default: return false;
  }
}

void win32::detail::ReleasePrinterDc(HDC dc) {
  Lock lock(Mutex());
  auto it = Printers().find(dc);
  if (it == Printers().end()) return;
  if (it->second.job >= 0) Jobs()[static_cast<size_t>(it->second.job)].aborted = true;
  // Copied out first, because erasing the entry ends the iterator's use.
  const HBITMAP page = it->second.page;
  Printers().erase(it);
  // DeleteDC let go of the page before it came here.
  DeleteObject(page);
}

COLORREF win32::PrintedPage::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return CLR_INVALID;
  // Pixels are stored row by row: at width 850, x 3 and y 2 is index 1703.
  return ToColorRef(pixels[size_t(y) * size_t(width) + size_t(x)]);
}

// Returns a copy made under the lock, so later printing does not change what the caller holds.
std::vector<win32::PrintJob> win32::PrintJobs() {
  Lock lock(Mutex());
  return Jobs();
}

void win32::ResetPrintJobs() {
  Lock lock(Mutex());
  Jobs().clear();
  // Open jobs of printer DCs that are still alive are forgotten with them.
  for (auto& [dc, printer] : Printers()) {
    // A kept index would point outside the emptied list. With -1, page and document calls fail
    // until the next StartDocW.
    printer.job = -1;
    printer.inPage = false;
  }
}

const wchar_t* win32::DefaultPrinterName() { return kPrinterName; }
