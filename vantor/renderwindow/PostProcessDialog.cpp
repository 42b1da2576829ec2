/*
 * Edits a chain of post effects in a dialog and applies it to a render frame, and shows a progress
 * window with Cancel. Each chain item owns a heap-allocated step, which is the master copy while
 * the dialog is open; RebuildList copies the steps into m_List, and from there the chain goes to
 * the frame's working list and is applied. m_bChanged records edits, m_bApplied whether the frame
 * has rendered them. The steps live until OnDestroy, so whatever must outlast the window has to be
 * in m_List or the frame by then.
 */
#include "renderwindow/PostProcessDialog.h"

#include <QuarnSdk.h>
#include <VantorPostProcess.h>

#include <memory>

#include "core/VantorDialogLocalizer.h"
#include "renderwindow/ApplyPostEffects.h"
#include "renderwindow/DialogTemplateControls.h"
#include "renderwindow/VantorRenderFrame.h"
#include "renderwindow/VantorRenderViewWnd.h"

// ---- CPostProcessDialog

BEGIN_MESSAGE_MAP(CPostProcessDialog, CVantorDialog)
  ON_CONTROL(CLBN_CHKCHANGE, IDC_PP_CHAIN, &CPostProcessDialog::OnCheckChanged)
  ON_LBN_SELCHANGE(IDC_PP_CHAIN, &CPostProcessDialog::OnChainSelChange)
  ON_LBN_DBLCLK(IDC_PP_CHAIN, &CPostProcessDialog::OnProperties)
  ON_BN_CLICKED(IDC_PP_PROPERTIES, &CPostProcessDialog::OnProperties)
  ON_BN_CLICKED(IDC_PP_ADD, &CPostProcessDialog::OnAdd)
  ON_LBN_DBLCLK(IDC_PP_INSTALLED, &CPostProcessDialog::OnAdd)
  ON_BN_CLICKED(IDC_PP_REMOVE, &CPostProcessDialog::OnRemove)
  ON_BN_CLICKED(IDC_PP_MOVE_UP, &CPostProcessDialog::OnMoveUp)
  ON_BN_CLICKED(IDC_PP_MOVE_DOWN, &CPostProcessDialog::OnMoveDown)
  ON_BN_CLICKED(IDC_PP_APPLY, &CPostProcessDialog::OnApply)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CPostProcessDialog::CPostProcessDialog(CVantorRenderViewWnd* view, const CVantorPostProcessList& list, CWnd* parent)
    : CVantorDialog(IDD_POST_PROCESS, parent), m_List(list), m_pView(view) {
  EnableResizing(true);
}

CPostProcessDialog::~CPostProcessDialog() = default;

// Null when the dialog was opened without a view. The chain can still be edited then, but nothing
// is applied and the Apply button stays disabled.
CVantorRenderFrame* CPostProcessDialog::Frame() const {
  return m_pView != nullptr ? m_pView->VantorRenderFrame() : nullptr;
}

void CPostProcessDialog::DoDataExchange(CDataExchange* pDX) {
  CVantorDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PP_CHAIN, m_ChainList);
  DDX_Control(pDX, IDC_PP_INSTALLED, m_InstalledList);
}

namespace {

// The dialog lists a step only when its plug-in is installed here: it has
// an id, an owner and a display name.
bool Listable(const CVantorPostProcessStep* step, LX_wString& name) {
  if (step == nullptr || LX_UuidIsNil(step->PlugInId()) || step->Owner() == nullptr) return false;
  step->GetDisplayName(name);
  return !name.IsEmpty();
}

}  // namespace

// Ownership passes to the item only when the answer is 0 or more. On -1 the step still belongs to
// the caller, which has to free it or keep it: OnInitDialog and OnAdd hold it in a unique_ptr
// until then, and Move deletes it.
int CPostProcessDialog::AddStepToList(int index, CVantorPostProcessStep* step) {
  LX_wString name;
  if (!Listable(step, name)) return -1;
  const int item = index < 0 ? m_ChainList.AddString(name) : m_ChainList.InsertString(index, name);
  if (item < 0) return -1;
  m_ChainList.SetItemDataPtr(item, step);
  step->SetPosition(item);
  m_ChainList.SetCheck(item, step->IsEnabled() ? 1 : 0);
  return item;
}

// The mark in the list is what the user sees, the flag in the step is what gets applied. The two
// are brought together only here, so call this before copying, moving or re-listing a step. An
// index of -1 (no selection) gives null, which the handlers use as their test for nothing
// selected.
CVantorPostProcessStep* CPostProcessDialog::SyncCheck(int index) {
  if (index < 0 || index >= m_ChainList.GetCount()) return nullptr;
  auto* step = static_cast<CVantorPostProcessStep*>(m_ChainList.GetItemDataPtr(index));
  if (step == nullptr) return nullptr;
  const bool checked = m_ChainList.GetCheck(index) != 0;
  if (checked != step->IsEnabled()) {
    step->SetEnabled(checked);
    m_bChanged = true;
    m_bApplied = false;
  }
  return step;
}

// m_List receives copies, so the items keep their own steps and the list can be rebuilt any number
// of times. Reading each item through SyncCheck may also set m_bChanged when a mark differs from
// its flag.
bool CPostProcessDialog::RebuildList() {
  m_List.Empty();
  for (int i = 0; i < m_ChainList.GetCount(); ++i) {
    CVantorPostProcessStep* step = SyncCheck(i);
    if (step == nullptr) continue;
    m_List.AppendCopy(*step);
  }
  for (int i = 0; i < m_Unlisted.Count(); ++i) m_List.AppendCopy(*m_Unlisted.Step(i));
  return true;
}

// Unlike ApplyToFrame this can also replace the frame's backup list: with keepBackup false (Apply
// and OK) the edited chain becomes the backup too, with true (adding a step) the earlier backup
// stays. A negative result from the apply counts as failure and leaves m_bApplied as it was.
bool CPostProcessDialog::CommitAndApply(bool keepBackup) {
  CVantorRenderFrame* frame = Frame();
  if (frame == nullptr) return false;
  RebuildList();
  frame->WorkingList() = m_List;
  if (!keepBackup) frame->BackupList() = m_List;
  const int applied = ApplyPostProcessList(frame, frame->WorkingList(), true);
  if (!keepBackup) frame->SetPostProcessed(false);
  if (applied < 0) return false;
  m_bApplied = true;
  return true;
}

void CPostProcessDialog::ApplyToFrame() {
  CVantorRenderFrame* frame = Frame();
  if (frame == nullptr) return;
  RebuildList();
  frame->WorkingList() = m_List;
  if (ApplyPostProcessList(frame, frame->WorkingList(), true) >= 0) m_bApplied = true;
}

// GetCurSel answers -1 for no selection, which fails each test below. With three items and the
// last one selected, 2 < 3 - 1 is false, so Move Down is off while Move Up stays on.
void CPostProcessDialog::UpdateButtons() {
  const int installed = m_InstalledList.GetCurSel();
  const int selected = m_ChainList.GetCurSel();
  const int count = m_ChainList.GetCount();
  const auto enable = [this](int id, bool on) {
    if (CWnd* button = GetDlgItem(id)) button->EnableWindow(on ? TRUE : FALSE);
  };
  enable(IDC_PP_ADD, installed >= 0);
  enable(IDC_PP_REMOVE, selected >= 0);
  enable(IDC_PP_PROPERTIES, selected >= 0);
  enable(IDC_PP_MOVE_UP, selected > 0);
  enable(IDC_PP_MOVE_DOWN, selected >= 0 && selected < count - 1);
  enable(IDC_PP_APPLY, Frame() != nullptr && m_bChanged);
}

BOOL CPostProcessDialog::OnInitDialog() {
  {
    CVantorDialogLocalizer localizer(this);
    m_bChanged = false;
    // The base call runs DoDataExchange, which attaches the two list members to their controls;
    // the lists can't be filled before it.
    CVantorDialog::OnInitDialog();
  }
  Resizer().Add(this, IDC_PP_INSTALLED, 12);
  Resizer().Add(this, IDC_PP_CHAIN, 15);
  for (const int id : {IDC_PP_ADD, IDC_PP_REMOVE}) Resizer().Add(this, id, 5);
  for (const int id : {IDC_PP_PROPERTIES, IDC_PP_MOVE_UP, IDC_PP_MOVE_DOWN, IDC_PP_APPLY}) Resizer().Add(this, id, 6);
  for (const int id : {IDOK, IDCANCEL}) Resizer().Add(this, id, 10);
  CRect ok, apply;
  GetDlgItem(IDOK)->GetWindowRect(&ok);
  GetDlgItem(IDC_PP_APPLY)->GetWindowRect(&apply);
  ScreenToClient(&ok);
  ScreenToClient(&apply);
  // The minimum width is four OK buttons. The height is the bottom of Apply plus four more button
  // heights: with top 100 and bottom 120 it is 600 - 400 = 200, which is 120 + 4 * 20.
  Resizer().SetMinimumSize(SIZE{4 * ok.Width(), 5 * apply.bottom - 4 * apply.top});

  if (m_pView != nullptr) {
    CQnMdkPostEffectPlugInManager& manager = m_pView->PostEffectManager();
    manager.ResetPlugInIteration();
    LX_UUID id{};
    LX_wString name;
    while (manager.NextPlugIn(id, name)) {
      const int item = m_InstalledList.AddString(name);
      // The loop reuses id, so each item gets its own heap copy, freed in OnDestroy. The installed
      // list sorts its strings, and the pointer stays with its item when later insertions shift
      // the indexes.
      if (item >= 0) m_InstalledList.SetItemDataPtr(item, new LX_UUID(id));
    }
  }
  if (m_InstalledList.GetCount() > 0) m_InstalledList.SetCurSel(0);

  m_Unlisted.Empty();
  for (int i = 0; i < m_List.Count(); ++i) {
    // The items get copies because m_List is emptied and refilled by every RebuildList. A step
    // that can't be listed goes to m_Unlisted, from where RebuildList puts it back behind the
    // listed ones.
    auto copy = std::make_unique<CVantorPostProcessStep>(*m_List.Step(i));
    if (AddStepToList(-1, copy.get()) >= 0) copy.release();
    else m_Unlisted.AppendCopy(*m_List.Step(i));
  }
  if (m_ChainList.GetCount() > 0) m_ChainList.SetCurSel(0);
  UpdateButtons();
  return TRUE;
}

void CPostProcessDialog::OnChainSelChange() { UpdateButtons(); }

void CPostProcessDialog::OnCheckChanged() {
  if (SyncCheck(m_ChainList.GetCurSel()) == nullptr) return;
  m_bChanged = true;
  // Cleared before ApplyToFrame, which sets it again on success; the other order would lose that
  // result. m_bChanged stays set, so Apply remains available after the immediate update.
  m_bApplied = false;
  ApplyToFrame();
  UpdateButtons();
}

// The frame's working list holds the listed steps in the order of the
// list's items, with the unlisted ones among them (as the model brought
// them) or after them (once the dialog handed the frame its list): the
// item's step is the working list's listable step of the same rank.
int CPostProcessDialog::WorkingListPosition(int item) const {
  // Example: for a working list of an unlisted step, A and B, item 1 (B) gives position 2, since
  // the unlisted step does not raise the rank. Once the dialog has handed over its own order A, B,
  // unlisted, the same item gives 1.
  CVantorRenderFrame* frame = Frame();
  if (frame == nullptr || item < 0) return -1;
  const CVantorPostProcessList& working = frame->WorkingList();
  int rank = -1;
  for (int i = 0; i < working.Count(); ++i) {
    LX_wString name;
    if (Listable(working.Step(i), name) && ++rank == item) return i;
  }
  return -1;
}

void CPostProcessDialog::SignalEditing(CVantorRenderFrame& frame, const CVantorPostProcessStep& step, int item) {
  // The frame finds the step by its position in the working list.
  CVantorPostProcessStep marker(step);
  // Set on a copy, because the item's own step holds its index in the list box, which can differ
  // from its place in the working list.
  marker.SetPosition(WorkingListPosition(item));
  frame.OnPostProcessStepEvent(1, &marker, 0);
}

bool CPostProcessDialog::ShowStepSettings(CVantorPostProcessStep& step) {
  return step.ShowSettings(this);
}

void CPostProcessDialog::OnAdd() {
  const int installed = m_InstalledList.GetCurSel();
  if (installed < 0) return;
  const auto* id = static_cast<const LX_UUID*>(m_InstalledList.GetItemDataPtr(installed));
  if (id == nullptr) return;
  auto step = std::make_unique<CVantorPostProcessStep>(*id, m_pView);
  // The plug-in could not supply an effect for this id; leaving here means that neither the window
  // nor the frame has been touched yet.
  if (LX_UuidIsNil(step->PlugInId()) || step->Owner() == nullptr) return;
  const bool wasVisible = IsWindowVisible() != FALSE;
  if (wasVisible) ShowWindow(SW_HIDE);
  CVantorRenderFrame* frame = Frame();
  if (frame != nullptr) {
    RebuildList();
    // The new step goes behind the unlisted ones for the time being: with two listed and one
    // unlisted step it gets position 3. Once accepted it becomes item 2, and the next RebuildList
    // puts it ahead of the unlisted step.
    step->SetPosition(m_List.AppendCopy(*step));
    frame->OnPostProcessStepEvent(1, step.get(), 0);
    frame->WorkingList() = m_List;
    frame->OnPostProcessStepEvent(1, step.get(), 0);
  }
  const bool accepted = ShowStepSettings(*step);
  // Code 1 announces that settings open, 2 that they were accepted and 3 that they were cancelled.
  // This goes out before AddStepToList, which overwrites the step's position with its item index.
  if (frame != nullptr) frame->OnPostProcessStepEvent(accepted ? 2 : 3, step.get(), accepted ? 2 : 3);
  if (accepted) {
    const int item = AddStepToList(-1, step.get());
    if (item >= 0) {
      step.release();
      m_bChanged = true;
      m_bApplied = false;
      m_ChainList.SetCurSel(item);
      UpdateButtons();
      CommitAndApply(true);
    }
  } else {
    step.reset();
    // The working list still holds the trial step. Rebuilding from the items, which never received
    // it, takes it out of the frame again and renders the chain without it.
    if (frame != nullptr) CommitAndApply(true);
  }
  if (wasVisible && ::IsWindow(m_hWnd)) ShowWindow(SW_SHOW);
  UpdateButtons();
}

void CPostProcessDialog::OnProperties() {
  const int item = m_ChainList.GetCurSel();
  CVantorPostProcessStep* step = SyncCheck(item);
  if (step == nullptr || !RebuildList()) return;
  const bool wasVisible = IsWindowVisible() != FALSE;
  if (wasVisible) ShowWindow(SW_HIDE);
  CVantorRenderFrame* frame = Frame();
  if (frame != nullptr) {
    SignalEditing(*frame, *step, item);
    // Pending edits, such as a move, are applied before the settings open. That replaces the
    // working list and may shift the step's position, so the frame is told the position a second
    // time.
    if (m_bChanged) {
      ApplyToFrame();
      SignalEditing(*frame, *step, item);
    }
  }
  const bool accepted = ShowStepSettings(*step);
  if (accepted) {
    m_bChanged = true;
    m_bApplied = false;
    ApplyToFrame();
  }
  if (frame != nullptr) frame->OnPostProcessStepEvent(accepted ? 2 : 3, step, accepted ? 2 : 3);
  if (wasVisible && ::IsWindow(m_hWnd)) ShowWindow(SW_SHOW);
  UpdateButtons();
}

void CPostProcessDialog::OnRemove() {
  const int selected = m_ChainList.GetCurSel();
  CVantorPostProcessStep* step = SyncCheck(selected);
  if (step == nullptr) return;
  // The item goes before its step is freed, so the list holds no pointer to a deleted step.
  m_ChainList.DeleteString(static_cast<UINT>(selected));
  delete step;
  const int count = m_ChainList.GetCount();
  // The selection stays at the same index, now the following step. Removing the last of three
  // leaves count 2, and as 2 < 2 is false, item 1 is selected.
  if (count > 0) m_ChainList.SetCurSel(selected < count ? selected : count - 1);
  m_bChanged = true;
  m_bApplied = false;
  UpdateButtons();
  ApplyToFrame();
}

// Reorders the list only; the frame sees the new order at the next apply.
void CPostProcessDialog::Move(int by) {
  const int selected = m_ChainList.GetCurSel();
  const int target = selected + by;
  if (selected < 0 || target < 0 || target >= m_ChainList.GetCount()) return;
  // Saves the mark in the step's flag, since deleting the item discards the mark and AddStepToList
  // sets the new one from the flag.
  CVantorPostProcessStep* step = SyncCheck(selected);
  if (step == nullptr) return;
  // The item goes without its step: the step moves to the new item.
  m_ChainList.SetItemDataPtr(selected, nullptr);
  m_ChainList.DeleteString(static_cast<UINT>(selected));
  // The target counts positions after the deletion. Moving B down in A, B, C leaves A, C, and
  // inserting at 2 gives A, C, B.
  const int item = AddStepToList(target, step);
  if (item >= 0) m_ChainList.SetCurSel(item);
  else delete step;
  m_bChanged = true;
  m_bApplied = false;
  UpdateButtons();
}

void CPostProcessDialog::OnMoveUp() { Move(-1); }
void CPostProcessDialog::OnMoveDown() { Move(1); }

void CPostProcessDialog::OnApply() {
  if (Frame() == nullptr || !UpdateData(TRUE) || !m_bChanged) return;
  CommitAndApply(false);
  m_bChanged = false;
  UpdateButtons();
}

// Commits only what is still pending: a chain already rendered by ApplyToFrame is not applied a
// second time.
void CPostProcessDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  ShowWindow(SW_HIDE);
  if (m_bChanged) {
    CVantorRenderFrame* frame = Frame();
    if (frame != nullptr && frame->Document() != nullptr) frame->Document()->SetModifiedFlag(true);
    if (!m_bApplied) CommitAndApply(false);
  }
  // The caller reads the chain from the frame; the list is rebuilt for
  // those who read it here.
  RebuildList();
  // Has to follow RebuildList: closing leads to OnDestroy, which frees the items' steps, while the
  // copies in m_List remain readable.
  EndDialog(IDOK);
}

// The window gets WM_DESTROY before its child controls are destroyed, so the item pointers can
// still be read here. They are cleared after the deletes so that no later read finds a freed
// object.
void CPostProcessDialog::OnDestroy() {
  for (int i = 0; i < m_InstalledList.GetCount(); ++i) delete static_cast<LX_UUID*>(m_InstalledList.GetItemDataPtr(i));
  for (int i = 0; i < m_ChainList.GetCount(); ++i)
    delete static_cast<CVantorPostProcessStep*>(m_ChainList.GetItemDataPtr(i));
  if (::IsWindow(m_InstalledList.GetSafeHwnd())) {
    for (int i = 0; i < m_InstalledList.GetCount(); ++i) m_InstalledList.SetItemDataPtr(i, nullptr);
  }
  if (::IsWindow(m_ChainList.GetSafeHwnd())) {
    for (int i = 0; i < m_ChainList.GetCount(); ++i) m_ChainList.SetItemDataPtr(i, nullptr);
  }
  CVantorDialog::OnDestroy();
}

// ---- CPostProcessProcessingDlg

CPostProcessProcessingDlg::CPostProcessProcessingDlg(bool* cancelled, CWnd* parent)
    : CVantorDialog(IDD_POST_PROCESS_PROGRESS, parent), m_pCancelled(cancelled), m_pParent(parent) {}

// The flag given to the constructor is written by OnCancel, so it must outlive the window.
BOOL CPostProcessProcessingDlg::Create() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return CVantorDialog::Create(IDD_POST_PROCESS_PROGRESS, m_pParent);
}

void CPostProcessProcessingDlg::DoDataExchange(CDataExchange* pDX) {
  CVantorDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PP_PROGRESS_TEXT, m_TextControl);
  // SetProgressText only stores the text; it reaches the control when data is next exchanged
  // towards the window, so set it before Create to have it shown from the start.
  DDX_Text(pDX, IDC_PP_PROGRESS_TEXT, m_ProgressText);
  DDX_Control(pDX, IDC_PP_PROGRESS_BAR, m_Progress);
}

BOOL CPostProcessProcessingDlg::OnInitDialog() {
  CVantorDialog::OnInitDialog();
  m_Progress.SetRange32(0, 500);
  m_Progress.SetStep(1);
  m_Progress.SetPos(0);
  return TRUE;
}

// Destroys the window because it is modeless: the base handler's EndDialog would only hide it.
void CPostProcessProcessingDlg::OnCancel() {
  if (m_pCancelled != nullptr) *m_pCancelled = true;
  DestroyWindow();
}

// The template has no OK button, but the Enter key can still send IDOK, which counts as Cancel
// here.
void CPostProcessProcessingDlg::OnOK() { OnCancel(); }

// Starting from 0, 500 calls fill the bar and the next one returns it to 0. After a cancel the
// window is gone and the call does nothing.
void CPostProcessProcessingDlg::StepProgress() {
  if (!::IsWindow(m_hWnd)) return;
  if (m_Progress.GetPos() < 500) m_Progress.StepIt();
  else m_Progress.SetPos(0);
}

// The -1 tells a closed window from a bar at its start, 0.
int CPostProcessProcessingDlg::Position() { return ::IsWindow(m_hWnd) ? m_Progress.GetPos() : -1; }

// ---- Templates

void AddPostProcessDialogResources(win32::ResourceTable& table) {
  win32::DialogTemplate chain =
      win32::DialogHeader(IDD_POST_PROCESS, L"Post Processing",
                          WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME, 300, 170);
  const DWORD button = BS_PUSHBUTTON | WS_TABSTOP;
  // The chain list is owner-drawn with strings because CCheckListBox requires both styles. It has
  // no LBS_SORT, unlike the installed list, since its item order is the order of the chain.
  chain.controls = {
      DialogControl(-1, L"Static", L"Installed plug-ins", SS_LEFT, 7, 7, 110, 9),
      DialogControl(IDC_PP_INSTALLED, L"ListBox", L"", LBS_SORT | LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP,
                    7, 18, 110, 124),
      DialogControl(IDC_PP_ADD, L"Button", L">>", button, 122, 50, 30, 14),
      DialogControl(IDC_PP_REMOVE, L"Button", L"<<", button, 122, 70, 30, 14),
      DialogControl(-1, L"Static", L"Post-process order", SS_LEFT, 157, 7, 80, 9),
      DialogControl(IDC_PP_CHAIN, L"ListBox", L"",
                    LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 157, 18,
                    80, 124),
      DialogControl(IDC_PP_PROPERTIES, L"Button", L"Properties...", button, 242, 18, 51, 14),
      DialogControl(IDC_PP_MOVE_UP, L"Button", L"Move Up", button, 242, 36, 51, 14),
      DialogControl(IDC_PP_MOVE_DOWN, L"Button", L"Move Down", button, 242, 54, 51, 14),
      DialogControl(IDC_PP_APPLY, L"Button", L"Apply", button, 242, 72, 51, 14),
      DialogControl(IDOK, L"Button", L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 186, 149, 50, 14),
      DialogControl(IDCANCEL, L"Button", L"Cancel", button, 243, 149, 50, 14),
  };
  table.dialogs.push_back(chain);

  win32::DialogTemplate progress = win32::DialogHeader(IDD_POST_PROCESS_PROGRESS, L"Applying Post Process Filter",
                                                       WS_POPUP | WS_CAPTION | DS_MODALFRAME, 200, 70);
  // The sample text is replaced by m_ProgressText at the first data exchange.
  progress.controls = {
      DialogControl(-1, L"Static", L"Applying post process filter:", SS_LEFT, 7, 7, 186, 9),
      DialogControl(IDC_PP_PROGRESS_TEXT, L"Static", L"post process plug-in name goes here", SS_LEFT, 7, 18, 186, 9),
      DialogControl(IDC_PP_PROGRESS_BAR, PROGRESS_CLASSW, L"", WS_BORDER, 7, 31, 186, 10),
      DialogControl(IDCANCEL, L"Button", L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, 75, 49, 50, 14),
  };
  table.dialogs.push_back(progress);
}
