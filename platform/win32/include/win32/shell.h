// Shell execution and dropped files.
//
// ShellExecuteW never starts anything here: it records the request in a log
// that tests read, shows it to the scripted user as what the person would
// see (headless::ShownKind::Shell), and answers a settable result (by
// default 42; a result above 32 means success, as on Windows). The product
// opens web pages and help through it.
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

// The folder dialog. SHBrowseForFolderW shows the scripted user a folder
// dialog: it makes a window for it, calls the callback with
// BFFM_INITIALIZED (the callback may set the caption with SetWindowTextW and
// the start folder with BFFM_SETSELECTIONW), logs it (caption, the prompt
// lpszTitle as text, the start folder) and takes the next queued folder
// answer (headless::ScriptedUser::QueueFolderAnswer; none: cancelled). The
// chosen folder comes back as an item list that SHGetPathFromIDListW
// reads and CoTaskMemFree (or ILFree) frees; cancel answers null.
typedef struct _ITEMIDLIST ITEMIDLIST;
typedef ITEMIDLIST* LPITEMIDLIST;
typedef ITEMIDLIST* PIDLIST_ABSOLUTE;
typedef const ITEMIDLIST* PCIDLIST_ABSOLUTE;
typedef const ITEMIDLIST* LPCITEMIDLIST;
typedef int(CALLBACK* BFFCALLBACK)(HWND window, UINT message, LPARAM lParam, LPARAM data);
typedef struct _browseinfoW {
  HWND hwndOwner;
  PCIDLIST_ABSOLUTE pidlRoot;
  LPWSTR pszDisplayName;  // MAX_PATH characters: the chosen folder's name
  LPCWSTR lpszTitle;      // the prompt above the folders
  UINT ulFlags;
  BFFCALLBACK lpfn;
  LPARAM lParam;
  int iImage;
} BROWSEINFOW, *LPBROWSEINFOW;
#define BIF_RETURNONLYFSDIRS 0x0001
#define BIF_DONTGOBELOWDOMAIN 0x0002
#define BIF_EDITBOX 0x0010
#define BIF_NEWDIALOGSTYLE 0x0040
#define BFFM_INITIALIZED 1
#define BFFM_SELCHANGED 2
#define BFFM_SETSTATUSTEXTW (WM_USER + 104)
#define BFFM_SETSELECTIONW (WM_USER + 103)
PIDLIST_ABSOLUTE WINAPI SHBrowseForFolderW(LPBROWSEINFOW info);
BOOL WINAPI SHGetPathFromIDListW(PCIDLIST_ABSOLUTE list, LPWSTR path);
void WINAPI ILFree(LPITEMIDLIST list);
LPVOID WINAPI CoTaskMemAlloc(SIZE_T size);
void WINAPI CoTaskMemFree(LPVOID block);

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
