// Material export and import: a ".vtmat" file written from, or read into,
// the user's libraries and bitmap folder. The run goes on a worker thread
// while a modal progress dialog keeps the user-interface thread in its
// message loop; import first asks for its options.
//
// The worker never touches a window. What it has to show (the run's warning
// boxes, the final text) it hands to the progress dialog, which shows it on
// the user-interface thread; a warning's answer goes back to the waiting
// worker.
#pragma once

#include <QuarnSdk.h>
#include <afxwin.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>

#include "core/VantorDialog.h"
#include "libraries/MaterialTransferFile.h"

class CVantorOxDoc;

#define IDD_MAT_EXPORT_IMPORT_PROGRESS 13047
#define IDD_EXPORT_MAT_OPTIONS 13045

#define IDC_TRANSFER_STATIC 13118
#define IDC_TRANSFER_PROGRESS 13142
#define IDC_IMPORT_LIBRARY_NAME 13136
#define IDC_OVERWRITE_IMPORT_LIBRARY 13137
#define IDC_IMPORT_FILE_NAME 13138
#define IDC_IMPORT_BROWSE 13139
#define IDC_OVERWRITE_BITMAPS 13140
#define IDC_CHANGE_MATERIAL_NAMES 13141

// The host's command results 0 (success), 1 (cancel) or 3 (failure).
CQuarnCommand::result ExportMaterialFile(const CQuarnCommandContext& context);
CQuarnCommand::result ImportMaterialFile(const CQuarnCommandContext& context);
// The ".vtmat" file dialog (open or save) over the parent (the host's main
// window for null); true with the chosen path in fileName.
bool AskTransportFileName(CWnd* parent, LX_wString& fileName, bool open);

// What import uses from one run to the next, kept for the whole process.
// The last transport file name is LastMaterialTransferFileName.
struct MaterialImportSettings {
  LX_wString m_ImportLibraryName;  // set to "VantorTransport" by the first import when empty
  bool m_bOverwriteImportLibrary = true;
  bool m_bOverwriteBitmaps = true;
  bool m_bChangeNames = true;
  bool m_bFirstImport = true;
};
extern constinit VantorStatic<MaterialImportSettings> MaterialImport;

// True while an export or import run is on (its progress dialog is up or
// its worker still goes): deferred scripts wait for its end.
bool IsMaterialTransferRunning();

// The modal progress dialog of a run: "Processing..." and a bar that cycles
// once a second while the run goes on; the final text, a full bar and an
// enabled Close once the worker has called Finish. Nothing but Close ends
// it, and Close only once the run is done.
class CMatExportImportProgessDlg : public CVantorDialog {
 public:
  CMatExportImportProgessDlg(bool reading, CWnd* parent);
  ~CMatExportImportProgessDlg() override;

  static constexpr UINT_PTR kTimerId = 100;
  static constexpr UINT kTimerPeriod = 1000;

  // Any thread: the run has ended with this text ("Done" for empty). The
  // dialog shows it on its own thread, once its window exists.
  void Finish(const wchar_t* text);
  // Any thread: the box with the text on the dialog's thread, owned by the
  // dialog (or by the host's main window when the dialog is gone); answers
  // the button pressed. The caller waits for the person's answer.
  int ShowWarning(const wchar_t* text);
  // The user-interface thread, after the modal loop: shows what the worker
  // still asks for, owned by the host's main window.
  void ServeRequests();

  bool IsDone() const { return m_bDone; }
  bool IsReading() const { return m_bReading; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg LRESULT OnServe(WPARAM wParam, LPARAM lParam);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

  CStatic m_Text;
  CProgressCtrl m_Progress;
  bool m_bFirstShow = true;
  bool m_bReading;
  bool m_bDone = false;

 private:
  struct Warning {
    std::wstring text;
    int answer = 0;
    bool answered = false;
  };
  // The user-interface thread: applies a pending Finish and shows pending
  // warnings, owned by owner.
  void Serve(HWND owner);
  void ApplyFinish(const std::wstring& text);

  DWORD m_UiThread;  // the thread that made the dialog and runs its loop

  std::mutex m_Lock;
  std::condition_variable m_Answered;
  HWND m_hReady = nullptr;  // the window while it can take posted requests
  bool m_bFinishPending = false;
  std::wstring m_FinishText;
  std::deque<Warning*> m_Warnings;
};

// One export (mode 0) or import (mode 1) run with its dialog. It lives on
// the command's stack: the worker is waited for before it goes.
class CMaterialTransferJob {
 public:
  CMaterialTransferJob(unsigned char mode, CQuarnDoc* doc, CVantorOxDoc* oxdoc);
  ~CMaterialTransferJob();
  CMaterialTransferJob(const CMaterialTransferJob&) = delete;
  CMaterialTransferJob& operator=(const CMaterialTransferJob&) = delete;

  bool RunExport();
  bool RunImport();

  unsigned char m_Mode;
  CVantorExportMaterials m_Run;
  CQuarnDoc* m_pDoc;
  CVantorOxDoc* m_pOxDoc;
  LX_wString m_FileName;
  unsigned char m_bQuiet = 0;
  unsigned char m_bResult = 0;
  CMatExportImportProgessDlg m_ProgressDlg;
  // The read summary's formats, localised on the user-interface thread:
  // every record placed, and some not placed (their number after the
  // file's name).
  LX_wString m_ReadSummaryFormat;
  LX_wString m_PartialReadSummaryFormat;

 private:
  bool Run(AFX_THREADPROC worker);
};

UINT AFX_CDECL ExportWorker(LPVOID job);
UINT AFX_CDECL ImportWorker(LPVOID job);

// The import options: file to read, import library, whether to replace the
// import library and existing bitmaps, and whether the model's materials
// are pointed at the import library afterwards.
class CVantorExportMatOptionsDlg : public CVantorDialog {
 public:
  explicit CVantorExportMatOptionsDlg(CWnd* parent);

  int m_nOverwriteImportLibrary;
  CString m_ImportLibraryName;
  CString m_ImportFileName;
  int m_nOverwriteBitmaps;
  int m_nChangeNames;
  LX_wString* m_pLastFileName;
  LX_wString* m_pImportLibraryName;
  bool* m_pOverwriteImportLibrary;
  bool* m_pOverwriteBitmaps;
  bool* m_pChangeNames;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnBrowse();
  void OnOK() override;
  DECLARE_MESSAGE_MAP()
};

void AddMaterialExportImportResources(win32::ResourceTable& table);
