/*
 * Runs material export and import as host commands. Each command settles on a file, builds a job
 * on its own stack and starts a worker thread for the file work, while the calling thread sits in
 * a modal progress dialog. Warnings and the final text cross to the dialog through members guarded
 * by one mutex, with a posted message as the wake-up; a warning holds the worker until its answer
 * is written back. The job waits for the thread to end before it takes the result. The import
 * options dialog leaves its choices in process-wide settings, from which the import command fills
 * the job.
 */
#include "MaterialExportImport.h"

#include <quarn/QuarnApp.h>
#include <quarn/QuarnView.h>

#include <atomic>

#include "core/VantorApp.h"
#include "core/VantorDialogLocalizer.h"
#include "core/VantorLocalize.h"
#include "core/VantorPlugIn.h"
#include "libraries/DocumentTransport.h"
#include "render/VantorOxDoc.h"

// The options dialog keeps pointers into this object, so a choice confirmed in one import is the
// starting value of the next.
constinit VantorStatic<MaterialImportSettings> MaterialImport;

namespace {

// Asks the dialog, on its own thread, to show what the worker left for it.
constexpr UINT WM_TRANSFER_SERVE = WM_APP + 0x3A1;

// A count and not a flag, so that the end of one run cannot report idle while another is still on.
std::atomic<int> g_runningTransfers{0};

// Ties the count to the scope of Run, so each of its return paths, the failed thread start
// included, takes it down again. Copying is deleted because a copy would decrement without ever
// having incremented.
struct RunningTransfer {
  RunningTransfer() { ++g_runningTransfers; }
  ~RunningTransfer() { --g_runningTransfers; }
  RunningTransfer(const RunningTransfer&) = delete;
  RunningTransfer& operator=(const RunningTransfer&) = delete;
};

int WarningBox(HWND owner, const wchar_t* text) {
  return QuarnMessageBox(owner, text, LocalizeString(L"Vantor", 532), MB_OK | MB_ICONWARNING);
}

// Null when there is no current plug-in or it has no document; both commands turn that into a
// failure before a job is built.
CVantorOxDoc* CurrentOxDoc() {
  CVantorPlugIn* plugin = VantorApp().GetCurrentPlugIn(true);
  return plugin != nullptr ? plugin->OxDoc() : nullptr;
}

// The format must take one wide string and then three integers, in the order file name, materials,
// plants, bitmaps. With 12 materials, no plants and 5 bitmaps the text ends in "Materials( 12)
// Plants( 0) Bitmaps( 5)".
LX_wString Summary(const wchar_t* format, const CMaterialTransferJob& job) {
  LX_wString text;
  text.Format(format, static_cast<const wchar_t*>(job.m_FileName), job.m_Run.m_MaterialKeys.Count(),
              job.m_Run.m_PlantKeys.Count(), job.m_Run.m_Bitmaps.Count());
  return text;
}

// What an import says at its end: "successfully read" only when every
// record of the file was placed, else how many were not (each is listed
// with why, PrintTransportNotExtracted).
LX_wString ReadSummary(const CMaterialTransferJob& job) {
  const int left = job.m_Run.m_NotExtracted.Count();
  if (left == 0) return Summary(job.m_ReadSummaryFormat, job);
  LX_wString text;
  // This format has one more integer than the one Summary fills: the number left out stands
  // between the file name and the three counts, so the two formats cannot be swapped.
  text.Format(job.m_PartialReadSummaryFormat, static_cast<const wchar_t*>(job.m_FileName), left,
              job.m_Run.m_MaterialKeys.Count(), job.m_Run.m_PlantKeys.Count(), job.m_Run.m_Bitmaps.Count());
  return text;
}

}  // namespace

bool IsMaterialTransferRunning() { return g_runningTransfers.load() > 0; }

// ---------------------------------------------------------------- file name

bool AskTransportFileName(CWnd* parent, LX_wString& fileName, bool open) {
  // Makes this module's MFC state current until the function returns; code entered from the host
  // would otherwise work with the host's module state.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (parent == nullptr) parent = CWnd::FromHandle(QuarnApp().MainWnd());
  const DWORD flags = open ? 0x00A81800u : 0x00A80802u;
  CFileDialog dialog(open ? TRUE : FALSE, L"vtmat", fileName.IsEmpty() ? nullptr : fileName.Array(), flags,
                     L"Vantor material file (*.vtmat)|*.vtmat||", parent);
  // fileName is written only after OK, so a cancelled box leaves the caller's remembered name as
  // it was.
  if (dialog.DoModal() != IDOK) return false;
  fileName = static_cast<const wchar_t*>(dialog.GetPathName());
  return true;
}

// ---------------------------------------------------------------- commands

CQuarnCommand::result ExportMaterialFile(const CQuarnCommandContext& context) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // The remembered name is both the proposal and the place for the answer. The job's constructor
  // copies it from there, so the box has to come before the job is built.
  if (!AskTransportFileName(nullptr, *LastMaterialTransferFileName, false)) return CQuarnCommand::cancel;
  CVantorOxDoc* oxdoc = CurrentOxDoc();
  if (oxdoc == nullptr) return CQuarnCommand::failure;
  CMaterialTransferJob job(0, context.Document(), oxdoc);
  if (!job.RunExport()) return CQuarnCommand::failure;
  QuarnApp().PrintText(
      Summary(LocalizeString(L"File %s successfully written.\nMaterials( %d) Plants( %d) Bitmaps( %d)\n", 522), job));
  PrintTransportNotCarried();
  return CQuarnCommand::success;
}

CQuarnCommand::result ImportMaterialFile(const CQuarnCommandContext& context) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  MaterialImportSettings& settings = *MaterialImport;
  // Only the first import of the process fills an empty library name with the default. The flag is
  // cleared before the dialog opens, so a cancelled first import uses it up too, and a name
  // blanked later stays blank.
  if (settings.m_bFirstImport) {
    settings.m_bFirstImport = false;
    if (settings.m_ImportLibraryName.IsEmpty())
      settings.m_ImportLibraryName = LocalizeString(L"VantorTransport", 531);
  }
  CVantorExportMatOptionsDlg options(CWnd::FromHandle(QuarnApp().MainWnd()));
  if (options.DoModal() != IDOK) return CQuarnCommand::cancel;
  CVantorOxDoc* oxdoc = CurrentOxDoc();
  if (oxdoc == nullptr) return CQuarnCommand::failure;
  CMaterialTransferJob job(1, context.Document(), oxdoc);
  // The dialog has stored its choices in the settings on OK, so they are taken from there. Copying
  // them into the run gives the worker its own values to read.
  job.m_Run.m_bOverwriteImportLibrary = settings.m_bOverwriteImportLibrary;
  job.m_Run.m_ImportLibraryName = settings.m_ImportLibraryName;
  job.m_Run.m_bOverwriteBitmaps = settings.m_bOverwriteBitmaps;
  job.m_Run.m_bChangeNames = settings.m_bChangeNames;
  const bool read = job.RunImport();
  // Comes before the result is tested, so that what a failed read left out is printed as well.
  PrintTransportNotExtracted();
  if (!read) return CQuarnCommand::failure;
  // A read that left records out still ends as a success of the command. ReadSummary's formats
  // have no final line break, because the dialog shows the same text, so one is added here.
  if (job.m_Run.m_NotExtracted.Count() > 0)
    QuarnApp().PrintText(ReadSummary(job) + L"\n");
  else
    QuarnApp().PrintText(Summary(L"File %s successfully read.\nMaterials( %d) Plants( %d) Bitmaps( %d)\n", job));
  return CQuarnCommand::success;
}

// ---------------------------------------------------------------- the job

CMaterialTransferJob::CMaterialTransferJob(unsigned char mode, CQuarnDoc* doc, CVantorOxDoc* oxdoc)
    : m_Mode(mode),
      m_pDoc(doc),
      m_pOxDoc(oxdoc),
      m_FileName(*LastMaterialTransferFileName),
      m_ProgressDlg(mode == 1, CWnd::FromHandle(QuarnApp().MainWnd())),
      m_ReadSummaryFormat(
          LocalizeString(L"File %s successfully read.\nMaterials( %d) Plants( %d) Bitmaps( %d)", 521)),
      m_PartialReadSummaryFormat(LocalizeString(
          L"File %s read; not extracted: %d.\nMaterials( %d) Plants( %d) Bitmaps( %d)", 2888)) {}

CMaterialTransferJob::~CMaterialTransferJob() = default;

// The mode given to the constructor sets the dialog's reading flag, while the worker is chosen
// here. The two must agree: mode 0 with RunExport, mode 1 with RunImport.
bool CMaterialTransferJob::RunExport() { return Run(ExportWorker); }
bool CMaterialTransferJob::RunImport() { return Run(ImportWorker); }

// Holds the calling thread for the whole run, first in the dialog's loop and then in the wait for
// the thread. False means that the worker reported failure or that no thread could be started; in
// the second case no dialog was shown.
bool CMaterialTransferJob::Run(AFX_THREADPROC worker) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  const RunningTransfer running;
  // The run's warnings come from the worker; the dialog shows them on this
  // thread and hands the answer back.
  SetTransportWarningRoute([this](const wchar_t* text) { return m_ProgressDlg.ShowWarning(text); });
  // Kept until the worker has ended: the job must outlive every use the
  // worker makes of it, Finish included.
  CWinThread* thread = AfxBeginThread(worker, this, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
  // The route captures this job, so it has to be cleared on this path too; a later warning would
  // otherwise call into a job that is gone.
  if (thread == nullptr) {
    SetTransportWarningRoute({});
    return false;
  }
  // MFC deletes a thread object when its thread ends unless this is switched off. The suspended
  // start makes sure it is switched off before the worker can finish, so the object and its handle
  // last through the wait below.
  thread->m_bAutoDelete = FALSE;
  thread->ResumeThread();
  m_ProgressDlg.DoModal();
  // The dialog may be gone before the worker (it could not be made, or it
  // was ended from outside): what the worker still asks is answered here.
  while (::WaitForSingleObject(thread->m_hThread, 20) == WAIT_TIMEOUT) m_ProgressDlg.ServeRequests();
  // The handle has been signalled, so the worker can no longer touch the job or the route.
  // Deleting the object also closes the thread handle.
  delete thread;
  SetTransportWarningRoute({});
  if (QuarnApp().MainWnd() != nullptr) {
    // Activation goes back to the model view once the dialog has ended; without an active view
    // that has a window it is left where it is.
    if (CQuarnView* view = QuarnApp().ActiveView(); view != nullptr && view->GetSafeHwnd() != nullptr)
      ::SetActiveWindow(view->GetSafeHwnd());
  }
  // Needs no lock, because the worker wrote it before its thread ended and that end has been
  // waited for. It starts at 0, so a worker that stored nothing counts as failed.
  return m_bResult != 0;
}

// A failed write hands over an empty text, which the dialog shows as "Done"; the failure itself
// travels to the command through m_bResult.
UINT AFX_CDECL ExportWorker(LPVOID parameter) {
  auto* job = static_cast<CMaterialTransferJob*>(parameter);
  if (job == nullptr) return 0;
  const bool ok = job->m_Run.WriteFile(job->m_pOxDoc, job->m_FileName, job->m_pDoc, job->m_bQuiet != 0);
  job->m_bResult = ok ? 1 : 0;
  // The format is a plain literal, so the worker does no string lookup; the command prints the
  // localised line after the run.
  const LX_wString text =
      ok ? Summary(L"File %s successfully written.\nMaterials( %d) Plants( %d) Bitmaps( %d)", *job) : LX_wString();
  // Comes last because the dialog may be closed as soon as this text is applied. From then on only
  // the wait in Run keeps the job alive while this call returns.
  job->m_ProgressDlg.Finish(text);
  return 1;
}

// Follows the same order as ExportWorker: result first, Finish last. A successful read may still
// have left records out; m_bResult is 1 in both cases, and ReadSummary tells them apart by the
// count.
UINT AFX_CDECL ImportWorker(LPVOID parameter) {
  auto* job = static_cast<CMaterialTransferJob*>(parameter);
  if (job == nullptr) return 0;
  const bool ok = job->m_Run.ReadFile(job->m_bQuiet != 0, job->m_pDoc, job->m_pOxDoc, job->m_FileName);
  job->m_bResult = ok ? 1 : 0;
  const LX_wString text = ok ? ReadSummary(*job) : LX_wString();
  job->m_ProgressDlg.Finish(text);
  return 1;
}

// ---------------------------------------------------------------- progress dialog

BEGIN_MESSAGE_MAP(CMatExportImportProgessDlg, CVantorDialog)
  ON_WM_SHOWWINDOW()
  ON_WM_TIMER()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_TRANSFER_SERVE, &CMatExportImportProgessDlg::OnServe)
END_MESSAGE_MAP()

CMatExportImportProgessDlg::CMatExportImportProgessDlg(bool reading, CWnd* parent)
    : CVantorDialog(IDD_MAT_EXPORT_IMPORT_PROGRESS, parent), m_bReading(reading), m_UiThread(::GetCurrentThreadId()) {}

CMatExportImportProgessDlg::~CMatExportImportProgessDlg() = default;

// Binds the two control members to their windows, which must have happened before OnInitDialog
// sends the progress bar its range.
void CMatExportImportProgessDlg::DoDataExchange(CDataExchange* pDX) {
  CVantorDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_TRANSFER_STATIC, m_Text);
  DDX_Control(pDX, IDC_TRANSFER_PROGRESS, m_Progress);
}

BOOL CMatExportImportProgessDlg::OnInitDialog() {
  {
    CVantorDialogLocalizer localizer(this);
    CVantorDialog::OnInitDialog();
  }
  SetWindowText(m_bReading ? LocalizeString(L"Reading Material File", 1461)
                           : LocalizeString(L"Writing Material File", 1460));
  m_Text.SetWindowText(LocalizeString(L"Processing...", 1462));
  // The low word is the minimum and the high word the maximum: 0x003C is 60, so the bar runs from
  // 0 to 60.
  m_Progress.SendMessage(PBM_SETRANGE, 0, 0x003C0000);
  // What the worker handed over before the window existed (a very short
  // run) is shown as soon as the dialog's loop runs.
  std::lock_guard<std::mutex> lock(m_Lock);
  // Publishing the handle under the lock leaves no gap for a request to be lost: one queued
  // earlier is found by the test below, and one that comes later sees the handle and posts its own
  // message.
  m_hReady = m_hWnd;
  if (m_bFinishPending || !m_Warnings.empty()) ::PostMessageW(m_hWnd, WM_TRANSFER_SERVE, 0, 0);
  return TRUE;
}

void CMatExportImportProgessDlg::OnShowWindow(BOOL bShow, UINT nStatus) {
  CVantorDialog::OnShowWindow(bShow, nStatus);
  // The message comes again whenever the window is hidden and shown, so the flag lets the timer
  // start only once. A run that is already done needs no timer.
  if (bShow && m_bFirstShow) {
    m_bFirstShow = false;
    if (!m_bDone) SetTimer(kTimerId, kTimerPeriod, nullptr);
  }
}

void CMatExportImportProgessDlg::OnTimer(UINT_PTR nIDEvent) {
  CVantorDialog::OnTimer(nIDEvent);
  if (nIDEvent != kTimerId) return;
  int lower = 0, upper = 0;
  m_Progress.GetRange(lower, upper);
  // With the control's default step of 10 and the range of 0 to 60, six ticks fill the bar and the
  // seventh sets it back to 0. The movement shows only that the run goes on, not how far it is.
  if (m_Progress.GetPos() < upper)
    m_Progress.StepIt();
  else
    m_Progress.SetPos(0);
}

// m_bDone is set by ApplyFinish, so an OK command that arrives sooner is dropped and the modal
// loop goes on serving the worker.
void CMatExportImportProgessDlg::OnOK() {
  if (m_bDone) CVantorDialog::OnOK();
}

// Neither Escape nor any other cancel ends the dialog while the run goes on.
void CMatExportImportProgessDlg::OnCancel() {}

// Clears the handle before the window goes, so nothing is posted to a dead window. A request whose
// message was lost with the window is still queued, and ServeRequests picks it up from Run's wait
// loop.
void CMatExportImportProgessDlg::OnDestroy() {
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_hReady = nullptr;
  }
  CVantorDialog::OnDestroy();
}

// The posted message carries no data; the text waits in the members, stored before the post and
// under the same lock. Without a window the flag stays set, and OnInitDialog posts the message for
// it.
void CMatExportImportProgessDlg::Finish(const wchar_t* text) {
  std::lock_guard<std::mutex> lock(m_Lock);
  m_FinishText = text != nullptr ? text : L"";
  m_bFinishPending = true;
  if (m_hReady != nullptr) ::PostMessageW(m_hReady, WM_TRANSFER_SERVE, 0, 0);
}

int CMatExportImportProgessDlg::ShowWarning(const wchar_t* text) {
  const wchar_t* shown = text != nullptr ? text : L"";
  // On the dialog's own thread the box is shown directly: queueing it would put to sleep the very
  // thread that has to answer.
  if (::GetCurrentThreadId() == m_UiThread) {
    HWND owner = ::IsWindow(m_hWnd) ? m_hWnd : QuarnApp().MainWnd();
    return WarningBox(owner, shown);
  }
  // The record lives on the waiting thread's stack and the queue holds only its address. That
  // works because this method does not return before Serve has taken the record out and marked it
  // answered.
  Warning warning;
  warning.text = shown;
  std::unique_lock<std::mutex> lock(m_Lock);
  m_Warnings.push_back(&warning);
  if (m_hReady != nullptr) ::PostMessageW(m_hReady, WM_TRANSFER_SERVE, 0, 0);
  // Waiting gives up the lock, which lets Serve reach the queue. The test is repeated on each
  // wake-up, so a notification meant for another waiting thread does not end this wait.
  m_Answered.wait(lock, [&] { return warning.answered; });
  return warning.answer;
}

// One call empties the whole queue, so messages posted for requests already served find nothing
// left to do.
LRESULT CMatExportImportProgessDlg::OnServe(WPARAM, LPARAM) {
  Serve(m_hWnd);
  return 0;
}

// With the main window as owner, Serve answers warnings but leaves a pending final text alone, as
// there is no dialog left to show it in.
void CMatExportImportProgessDlg::ServeRequests() { Serve(QuarnApp().MainWnd()); }

void CMatExportImportProgessDlg::Serve(HWND owner) {
  std::unique_lock<std::mutex> lock(m_Lock);
  while (!m_Warnings.empty()) {
    Warning* warning = m_Warnings.front();
    m_Warnings.pop_front();
    // The box runs its own message loop, in which another posted request can enter Serve again on
    // this thread; with the lock still held that call would deadlock, and the worker could not
    // queue anything either. The record was taken out first, so a nested call cannot show it
    // twice.
    lock.unlock();
    const int answer = WarningBox(owner, warning->text.c_str());
    lock.lock();
    // Answer and mark are written under the lock. Once it is released the waiting thread may
    // return and its record is gone, so the record must not be touched after this round.
    warning->answer = answer;
    warning->answered = true;
    m_Answered.notify_all();
  }
  // The IsWindow test matters when there is neither a dialog nor a main window: owner and m_hWnd
  // are then both null and compare equal.
  if (m_bFinishPending && owner == m_hWnd && ::IsWindow(m_hWnd)) {
    m_bFinishPending = false;
    // Copied so that the lock can be released before ApplyFinish works on the controls. The flag
    // was cleared first, so the text is applied once.
    const std::wstring text = m_FinishText;
    lock.unlock();
    ApplyFinish(text);
  }
}

// Runs on the dialog's thread without the lock. The timer is stopped first, because a tick on a
// full bar would set it back to 0.
void CMatExportImportProgessDlg::ApplyFinish(const std::wstring& text) {
  KillTimer(kTimerId);
  m_Text.SetWindowText(text.empty() ? LocalizeString(L"Done", 1463) : text.c_str());
  if (CWnd* close = GetDlgItem(IDOK)) close->EnableWindow(TRUE);
  int lower = 0, upper = 0;
  m_Progress.GetRange(lower, upper);
  m_Progress.SetPos(upper);
  // From here on OnOK lets the dialog end, and a first show that comes later starts no timer.
  m_bDone = true;
}

// ---------------------------------------------------------------- options dialog

BEGIN_MESSAGE_MAP(CVantorExportMatOptionsDlg, CVantorDialog)
  ON_BN_CLICKED(IDC_IMPORT_BROWSE, &CVantorExportMatOptionsDlg::OnBrowse)
END_MESSAGE_MAP()

CVantorExportMatOptionsDlg::CVantorExportMatOptionsDlg(CWnd* parent)
    : CVantorDialog(IDD_EXPORT_MAT_OPTIONS, parent),
      m_nOverwriteImportLibrary(MaterialImport->m_bOverwriteImportLibrary ? 1 : 0),
      m_ImportLibraryName(static_cast<const wchar_t*>(MaterialImport->m_ImportLibraryName)),
      m_ImportFileName(static_cast<const wchar_t*>(*LastMaterialTransferFileName)),
      m_nOverwriteBitmaps(MaterialImport->m_bOverwriteBitmaps ? 1 : 0),
      m_nChangeNames(MaterialImport->m_bChangeNames ? 1 : 0),
      m_pLastFileName(&*LastMaterialTransferFileName),
      m_pImportLibraryName(&MaterialImport->m_ImportLibraryName),
      m_pOverwriteImportLibrary(&MaterialImport->m_bOverwriteImportLibrary),
      m_pOverwriteBitmaps(&MaterialImport->m_bOverwriteBitmaps),
      m_pChangeNames(&MaterialImport->m_bChangeNames) {}

// Exchanges with the dialog's own copies. The shared settings behind the pointers change only in
// OnOK, so Cancel drops edits to the library name and the check boxes.
void CVantorExportMatOptionsDlg::DoDataExchange(CDataExchange* pDX) {
  CVantorDialog::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_OVERWRITE_IMPORT_LIBRARY, m_nOverwriteImportLibrary);
  DDX_Text(pDX, IDC_IMPORT_LIBRARY_NAME, m_ImportLibraryName);
  DDX_Text(pDX, IDC_IMPORT_FILE_NAME, m_ImportFileName);
  DDX_Check(pDX, IDC_OVERWRITE_BITMAPS, m_nOverwriteBitmaps);
  DDX_Check(pDX, IDC_CHANGE_MATERIAL_NAMES, m_nChangeNames);
}

void CVantorExportMatOptionsDlg::OnBrowse() {
  // Writes straight into the remembered transport file name, so a file picked here stays picked
  // even if the options are cancelled afterwards.
  if (!AskTransportFileName(this, *m_pLastFileName, true)) return;
  m_ImportFileName = static_cast<const wchar_t*>(*m_pLastFileName);
  // Sets this one control instead of exchanging all data, which would overwrite a library name
  // being typed with its older value.
  SetDlgItemText(IDC_IMPORT_FILE_NAME, m_ImportFileName);
}

// Nothing is stored until the exchange and the test for a blank file name have passed. The file
// name is not among the stored values: its box is read-only, and OnBrowse has already put a new
// name into the shared string.
void CVantorExportMatOptionsDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (m_ImportFileName.IsEmpty()) {
    QuarnMessageBox(m_hWnd, LocalizeString(L"Import file name can not be blank", 545),
                    LocalizeString(L"Vantor Import Materials Options Error", 546), MB_OK | MB_ICONINFORMATION);
    if (CWnd* edit = GetDlgItem(IDC_IMPORT_FILE_NAME)) {
      edit->SendMessage(EM_SETSEL, 0, -1);
      edit->SendMessage(EM_SCROLLCARET, 0, 0);
      edit->SetFocus();
    }
    return;
  }
  *m_pImportLibraryName = static_cast<const wchar_t*>(m_ImportLibraryName);
  *m_pOverwriteImportLibrary = m_nOverwriteImportLibrary == 1;
  *m_pOverwriteBitmaps = m_nOverwriteBitmaps == 1;
  *m_pChangeNames = m_nChangeNames == 1;
  EndDialog(IDOK);
}

// ---------------------------------------------------------------- templates

void AddMaterialExportImportResources(win32::ResourceTable& table) {
  using win32::ChildControl;
  {
    // A caption and no system menu: nothing but Close ends it.
    win32::DialogTemplate t = win32::DialogHeader(IDD_MAT_EXPORT_IMPORT_PROGRESS, L"Writing file...",
                                                  WS_POPUP | WS_CAPTION | DS_MODALFRAME, 220, 78);
    // Close starts disabled to match m_bDone, and ApplyFinish enables it through IDOK. SS_NOPREFIX
    // keeps an ampersand in a file name from being shown as an underline.
    t.controls = {
        ChildControl(IDC_TRANSFER_PROGRESS, L"msctls_progress32", L"Progress1", WS_BORDER, 7, 7, 206, 12),
        ChildControl(IDC_TRANSFER_STATIC, L"Static", L"Static", SS_LEFT | SS_NOPREFIX, 7, 24, 206, 26),
        ChildControl(IDOK, L"Button", L"Close", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_DISABLED, 85, 57, 50, 14),
    };
    table.dialogs.push_back(std::move(t));
  }
  {
    win32::DialogTemplate t = win32::DialogHeader(IDD_EXPORT_MAT_OPTIONS, L"Import Material Options",
                                                  WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 260, 124);
    // The file name box is read-only, so a name enters it only through the browse button or from
    // the last run. The automatic check boxes have two states, 0 and 1, which is why OnOK compares
    // with 1.
    t.controls = {
        ChildControl(-1, L"Static", L"Import file named:", SS_LEFT, 7, 9, 70, 8),
        ChildControl(IDC_IMPORT_FILE_NAME, L"Edit", L"", ES_AUTOHSCROLL | ES_READONLY | WS_BORDER | WS_TABSTOP, 80,
                     7, 152, 12),
        ChildControl(IDC_IMPORT_BROWSE, L"Button", L"...", BS_PUSHBUTTON | WS_TABSTOP, 236, 7, 17, 12),
        ChildControl(-1, L"Static", L"Import library name:", SS_LEFT, 7, 27, 70, 8),
        ChildControl(IDC_IMPORT_LIBRARY_NAME, L"Edit", L"", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 80, 25, 173,
                     12),
        ChildControl(IDC_OVERWRITE_IMPORT_LIBRARY, L"Button", L"Overwrite existing import library",
                     BS_AUTOCHECKBOX | WS_TABSTOP, 7, 45, 246, 10),
        ChildControl(IDC_OVERWRITE_BITMAPS, L"Button", L"Overwrite existing bitmaps", BS_AUTOCHECKBOX | WS_TABSTOP,
                     7, 60, 246, 10),
        ChildControl(IDC_CHANGE_MATERIAL_NAMES, L"Button", L"Change Quarn material library names",
                     BS_AUTOCHECKBOX | WS_TABSTOP, 7, 75, 246, 10),
        ChildControl(IDOK, L"Button", L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 146, 103, 50, 14),
        ChildControl(IDCANCEL, L"Button", L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, 203, 103, 50, 14),
    };
    table.dialogs.push_back(std::move(t));
  }
}
