// Shell execution and dropped files.
//
// ShellExecuteW never starts anything here: it records the request in a log
// that tests read and answers a settable result (by default 42; a result
// above 32 means success, as on Windows). The product opens web pages and
// help through it.
#pragma once

#include "win32/types.h"

#include <string>
#include <vector>

#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_SHARE 26
#define SE_ERR_ASSOCINCOMPLETE 27
#define SE_ERR_DDETIMEOUT 28
#define SE_ERR_DDEFAIL 29
#define SE_ERR_DDEBUSY 30
#define SE_ERR_NOASSOC 31

HINSTANCE WINAPI ShellExecuteW(HWND window, LPCWSTR operation, LPCWSTR file, LPCWSTR parameters,
                               LPCWSTR directory, INT show);

// CF_HDROP data: a DROPFILES header, then the file names from pFiles on, each
// terminated, the list ended by an empty name. With fWide the names are
// wchar_t text (four bytes a character here), otherwise UTF-8.
DECLARE_HANDLE(HDROP);
typedef struct _DROPFILES {
  DWORD pFiles;  // offset of the name list from the start of the block
  POINT pt;
  BOOL fNC;
  BOOL fWide;
} DROPFILES, *LPDROPFILES;

// index 0xFFFFFFFF answers the number of files; a null buffer the length of
// the name; otherwise the characters copied (at most size - 1). Reading
// stays inside the block: a list that runs off its end ends there, and a
// list said to start inside the header holds no names.
UINT WINAPI DragQueryFileW(HDROP drop, UINT index, LPWSTR file, UINT size);
void WINAPI DragFinish(HDROP drop);

namespace win32 {

struct ShellRequest {
  HWND window = nullptr;
  std::wstring operation;
  std::wstring file;
  std::wstring parameters;
  std::wstring directory;
  int show = 0;
};

std::vector<ShellRequest> ShellLog();
void ResetShellLog();  // also restores the default result
void SetShellExecuteResult(int result);

}  // namespace win32
