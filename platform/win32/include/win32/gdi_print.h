// Printing: the print dialog, printer device contexts and print jobs.
//
// The headless runtime has one printer, "Headless Printer" (the default):
// a page of 8.5 x 11 inches at 100 dots per inch, 850 x 1100 pixels
// (landscape swaps the sides). CreateDCW with its name, or PrintDlgW with
// PD_RETURNDC, makes a printer DC: a DC that draws into a page surface
// with every GDI call, and whose GetDeviceCaps answers the page's size and
// resolution (TECHNOLOGY DT_RASPRINTER).
//
// StartDocW opens a print job on the DC, StartPage clears the page to
// white, EndPage adds a copy of the page to the job, EndDoc closes the job,
// AbortDoc (or deleting the DC while a job is open) closes it as aborted.
// Every job stays recorded for tests (win32::PrintJobs): printer, document
// name, output file, resolution and the pictures of its pages.
//
// PrintDlgW is answered by the scripted user (a queued PrintAnswer: a
// printer and a number of copies, or cancel); PD_RETURNDEFAULT answers the
// default printer without asking anyone.
#pragma once

#include "win32/types.h"

#include <cstdint>
#include <string>
#include <vector>

#define CCHDEVICENAME 32
#define CCHFORMNAME 32

#define DM_ORIENTATION 0x00000001L
#define DM_COPIES 0x00000100L
#define DMORIENT_PORTRAIT 1
#define DMORIENT_LANDSCAPE 2

// The part of a printer's device mode the runtime reads and fills.
typedef struct _devicemodeW {
  WCHAR dmDeviceName[CCHDEVICENAME];
  WORD dmSpecVersion;
  WORD dmDriverVersion;
  WORD dmSize;
  WORD dmDriverExtra;
  DWORD dmFields;
  short dmOrientation;
  short dmPaperSize;
  short dmPaperLength;
  short dmPaperWidth;
  short dmScale;
  short dmCopies;
  short dmDefaultSource;
  short dmPrintQuality;
} DEVMODEW, *PDEVMODEW, *LPDEVMODEW;
typedef DEVMODEW DEVMODE;
typedef LPDEVMODEW LPDEVMODE;

// Offsets (in characters) of the driver, device and port names that follow
// the structure in its block.
typedef struct tagDEVNAMES {
  WORD wDriverOffset;
  WORD wDeviceOffset;
  WORD wOutputOffset;
  WORD wDefault;
} DEVNAMES, *LPDEVNAMES;
#define DN_DEFAULTPRN 0x0001

typedef UINT_PTR(CALLBACK* LPPRINTHOOKPROC)(HWND, UINT, WPARAM, LPARAM);
typedef UINT_PTR(CALLBACK* LPSETUPHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

typedef struct tagPDW {
  DWORD lStructSize;
  HWND hwndOwner;
  HGLOBAL hDevMode;   // a DEVMODEW block made by the dialog (GlobalFree it)
  HGLOBAL hDevNames;  // a DEVNAMES block made by the dialog (GlobalFree it)
  HDC hDC;            // with PD_RETURNDC
  DWORD Flags;
  WORD nFromPage;
  WORD nToPage;
  WORD nMinPage;
  WORD nMaxPage;
  WORD nCopies;
  HINSTANCE hInstance;
  LPARAM lCustData;
  LPPRINTHOOKPROC lpfnPrintHook;
  LPSETUPHOOKPROC lpfnSetupHook;
  LPCWSTR lpPrintTemplateName;
  LPCWSTR lpSetupTemplateName;
  HGLOBAL hPrintTemplate;
  HGLOBAL hSetupTemplate;
} PRINTDLGW, *LPPRINTDLGW;
typedef PRINTDLGW PRINTDLG;
typedef LPPRINTDLGW LPPRINTDLG;

#define PD_ALLPAGES 0x00000000
#define PD_SELECTION 0x00000001
#define PD_PAGENUMS 0x00000002
#define PD_NOSELECTION 0x00000004
#define PD_NOPAGENUMS 0x00000008
#define PD_COLLATE 0x00000010
#define PD_PRINTTOFILE 0x00000020
#define PD_PRINTSETUP 0x00000040
#define PD_NOWARNING 0x00000080
#define PD_RETURNDC 0x00000100
#define PD_RETURNIC 0x00000200
#define PD_RETURNDEFAULT 0x00000400
#define PD_SHOWHELP 0x00000800
#define PD_USEDEVMODECOPIES 0x00040000
#define PD_USEDEVMODECOPIESANDCOLLATE 0x00040000
#define PD_DISABLEPRINTTOFILE 0x00080000
#define PD_HIDEPRINTTOFILE 0x00100000
#define PD_NONETWORKBUTTON 0x00200000

#define PDERR_NODEFAULTPRN 0x1008
#define PDERR_PRINTERNOTFOUND 0x100B
#ifndef ERROR_INVALID_PRINTER_NAME
#define ERROR_INVALID_PRINTER_NAME 1801L
#endif

typedef struct _DOCINFOW {
  int cbSize;
  LPCWSTR lpszDocName;
  LPCWSTR lpszOutput;
  LPCWSTR lpszDatatype;
  DWORD fwType;
} DOCINFOW, *LPDOCINFOW;
typedef DOCINFOW DOCINFO;
typedef LPDOCINFOW LPDOCINFO;

#define SP_ERROR (-1)
#define SP_APPABORT (-2)
#define SP_USERABORT (-3)
#define SP_OUTOFDISK (-4)
#define SP_OUTOFMEMORY (-5)

typedef BOOL(CALLBACK* ABORTPROC)(HDC, int);

// Asks the scripted user; with PD_RETURNDC the answer carries a printer DC
// in hDC (DeleteDC frees it). FALSE for a cancel (CommDlgExtendedError 0)
// and for an unknown printer (PDERR_PRINTERNOTFOUND).
BOOL WINAPI PrintDlgW(LPPRINTDLGW pd);
#define PrintDlg PrintDlgW

// A printer DC for a printer name (the driver and port are not used), or a
// screen DC for "DISPLAY"; null for an unknown device. A device mode may
// turn the page to landscape.
HDC WINAPI CreateDCW(LPCWSTR driver, LPCWSTR device, LPCWSTR port, const DEVMODEW* mode);
#define CreateDC CreateDCW
// Answers the job id (greater than 0), or SP_ERROR when the DC is not a
// printer DC or already has an open job.
int WINAPI StartDocW(HDC dc, const DOCINFOW* info);
#define StartDoc StartDocW
int WINAPI StartPage(HDC dc);
int WINAPI EndPage(HDC dc);
int WINAPI EndDoc(HDC dc);
int WINAPI AbortDoc(HDC dc);
int WINAPI SetAbortProc(HDC dc, ABORTPROC proc);
// The default printer's name; *size gets the length needed (with the
// terminator) when the buffer is too small.
BOOL WINAPI GetDefaultPrinterW(LPWSTR buffer, LPDWORD size);
#define GetDefaultPrinter GetDefaultPrinterW

namespace win32 {

struct PrintedPage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB, top row first
  // The pixel as a COLORREF; CLR_INVALID outside the page.
  COLORREF Pixel(int x, int y) const;
};

struct PrintJob {
  int id = 0;
  std::wstring printer;
  std::wstring document;
  std::wstring output;  // DOCINFO's output file, or empty
  int dpi = 0;
  std::vector<PrintedPage> pages;
  bool ended = false;    // EndDoc
  bool aborted = false;  // AbortDoc, or the DC deleted while the job was open
};

// Every job started in the process, in order.
std::vector<PrintJob> PrintJobs();
void ResetPrintJobs();
const wchar_t* DefaultPrinterName();

}  // namespace win32
