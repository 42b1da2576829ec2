// Shell execution and dropped files.
//
// ShellExecuteW never starts anything here: it records the request in a log
// that tests read, shows it to the scripted user as what the person would
// see (headless::ShownKind::Shell), and answers a settable result (by
// default 42; a result above 32 means success, as on Windows). The product
// opens web pages and help through it.
#pragma once

#include "win32/types.h"
#include "win32/files.h"
#include "win32/memory.h"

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

// Item lists. An item list is a run of items, each starting with its
// 16-bit byte count (the count included), ended by a count of 0 (a
// two-byte terminator). Lists handed out here are allocated with the task
// allocator (CoTaskMemAlloc, the allocator SHGetMalloc answers) and freed
// with it (CoTaskMemFree or ILFree).
//
// This stand-in's file-system items, one per path component (the drive
// "Z:" first), all fields little-endian, offsets from the item's start:
//   0   count (16 bits)
//   2   the UTF-16 text "*FS*" with its terminating zero (10 bytes)
//   18  int32 -1 and 22 int32 -1: no content kind of any namespace
//   46  int32 the name's length in bytes
//   54  the component's name, UTF-8 (the ANSI code page here), zero-ended
// Bytes 12-17, 26-45 and 50-53 are zero. Items of other namespaces may use
// the same frame with another marker; the shell reads a path only from
// lists made wholly of file-system items.
typedef struct _SHITEMID {
  USHORT cb;
  BYTE abID[1];
} SHITEMID, *LPSHITEMID;
typedef const SHITEMID* LPCSHITEMID;
typedef struct _ITEMIDLIST {
  SHITEMID mkid;
} ITEMIDLIST;
typedef ITEMIDLIST* LPITEMIDLIST;
typedef ITEMIDLIST* PIDLIST_ABSOLUTE;
typedef const ITEMIDLIST* PCIDLIST_ABSOLUTE;
typedef const ITEMIDLIST* LPCITEMIDLIST;
typedef const ITEMIDLIST* PCUIDLIST_RELATIVE;

// "Shell IDList Array" data (CFSTR_SHELLIDLIST): the number of items, then
// cidl + 1 offsets from the start of the block, the first to the parent
// folder's absolute list, the others to each item's list relative to it.
typedef struct _IDA {
  UINT cidl;
  UINT aoffset[1];
} CIDA, *LPIDA;
#define CFSTR_SHELLIDLIST L"Shell IDList Array"

// The file-system item list of a path (no check that it exists); null for
// an empty path, one of MAX_PATH characters or more, or no memory.
PIDLIST_ABSOLUTE WINAPI ILCreateFromPathW(LPCWSTR path);
// Bytes of a list, the terminator included (0 for null). Walks at most to
// the terminator: the caller vouches for the list.
UINT WINAPI ILGetSize(PCUIDLIST_RELATIVE list);
void WINAPI ILFree(LPITEMIDLIST list);
// The path of a list of file-system items into MAX_PATH characters; FALSE
// (and an empty path) for any other list.
BOOL WINAPI SHGetPathFromIDListW(PCIDLIST_ABSOLUTE list, LPWSTR path);

// The folder dialog. SHBrowseForFolderW shows the scripted user a folder
// dialog: it makes a window for it, calls the callback with
// BFFM_INITIALIZED (the callback may set the caption with SetWindowTextW and
// the start folder with BFFM_SETSELECTIONW), logs it (caption, the prompt
// lpszTitle as text, the start folder) and takes the next queued folder
// answer (headless::ScriptedUser::QueueFolderAnswer; none: cancelled). The
// chosen folder comes back as an item list that SHGetPathFromIDListW
// reads and CoTaskMemFree (or ILFree) frees; cancel answers null.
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
LPVOID WINAPI CoTaskMemAlloc(SIZE_T size);
void WINAPI CoTaskMemFree(LPVOID block);

// ---- COM objects of the shell

// The task allocator: one object for the process (Release never frees it).
struct IMalloc : IUnknown {
  virtual void* Alloc(SIZE_T size) = 0;
  virtual void* Realloc(void* block, SIZE_T size) = 0;
  virtual void Free(void* block) = 0;
  virtual SIZE_T GetSize(void* block) = 0;
  virtual int DidAlloc(void* block) = 0;
  virtual void HeapMinimize() = 0;
};
typedef IMalloc* LPMALLOC;
// S_OK with an added reference, or E_FAIL (and null) while the allocator is
// made unavailable (win32::SetShellAllocatorAvailable).
HRESULT WINAPI SHGetMalloc(LPMALLOC* malloc);

// Persisting an object in a file; the shell link's file form.
struct IPersistFile : IUnknown {
  virtual HRESULT Load(LPCWSTR fileName, DWORD mode) = 0;
  virtual HRESULT Save(LPCWSTR fileName, BOOL remember) = 0;
};

#define SLR_NO_UI 0x0001
#define SLR_ANY_MATCH 0x0002
#define SLR_UPDATE 0x0004
#define SLGP_SHORTPATH 0x0001
#define SLGP_UNCPRIORITY 0x0002
#define SLGP_RAWPATH 0x0004

// A shortcut. The shortcut file is this stand-in's own: the line
// "[QuarnShortcut]", then "Target=" and the target's Windows path, in
// UTF-8, each line ended by a line feed; nothing else. Load refuses a file
// above 4 KiB, without the first line, or with an empty target, one of
// MAX_PATH characters or more, or one holding a control character.
// Resolve succeeds when the target exists (a file or a folder); it never
// shows a window. GetIDList answers the target's file-system list, which
// the caller frees with the task allocator.
struct IShellLinkW : IUnknown {
  virtual HRESULT GetPath(LPWSTR file, int size, WIN32_FIND_DATAW* findData, DWORD flags) = 0;
  virtual HRESULT GetIDList(PIDLIST_ABSOLUTE* list) = 0;
  virtual HRESULT SetIDList(PCIDLIST_ABSOLUTE list) = 0;
  virtual HRESULT SetPath(LPCWSTR file) = 0;
  virtual HRESULT Resolve(HWND window, DWORD flags) = 0;
};

extern const CLSID CLSID_ShellLink;
extern const IID IID_IShellLinkW;
extern const IID IID_IPersistFile;
extern const IID IID_IMalloc;
#ifndef CLSCTX_INPROC_SERVER
#define CLSCTX_INPROC_SERVER 0x1
#endif
#define REGDB_E_CLASSNOTREG ((HRESULT)0x80040154L)
#define CLASS_E_NOAGGREGATION ((HRESULT)0x80040110L)
// Only the shell link class is made here (in process, no aggregation).
HRESULT WINAPI CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID iid, LPVOID* object);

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

// Writes a shortcut file to the target, as IShellLinkW::SetPath and
// IPersistFile::Save do; false when it cannot be written.
bool WriteShortcutFile(const std::wstring& linkPath, const std::wstring& targetPath);
// "Shell IDList Array" data for file-system paths, as the shell offers when
// files are dragged from one folder: the parent list is the folder of the
// first path, each item the rest of its path (a path outside that folder
// keeps its whole path and the parent list is the desktop, empty). Null for
// no paths, a path that makes no list, or no memory.
HGLOBAL MakeShellIdListArray(const std::vector<std::wstring>& paths);
// CF_HDROP data (wide names) for the paths; null for no memory.
HGLOBAL MakeDropFiles(const std::vector<std::wstring>& paths);
// Makes SHGetMalloc fail (false) or work again (true), as a process short of
// memory would.
void SetShellAllocatorAvailable(bool available);
void ResetShellLog();  // also restores the default result
void SetShellExecuteResult(int result);

}  // namespace win32
