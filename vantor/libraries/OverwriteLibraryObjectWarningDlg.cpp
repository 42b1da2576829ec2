/*
 * Asks whether an existing library item may be replaced and turns the answer into a number for the
 * caller. ShowOverwriteLibraryObjectWarning resolves the library reference to a file name, shows
 * the warning with it, and maps the id of the button that closed the dialog to the result. Save As
 * alone goes on to a second dialog for a name, and its strings reach the caller only once a
 * library file is known.
 */
#include "libraries/OverwriteLibraryObjectWarningDlg.h"

#include "core/VantorDialogLocalizer.h"
#include "core/VantorLocalize.h"
#include "libraries/LibraryAccessor.h"
#include "libraries/LibraryCtrlHelper.h"
#include "libraries/LibraryNameDialog.h"

COverwriteLibraryObjectWarningDlg::COverwriteLibraryObjectWarningDlg(UINT nIDTemplate, CWnd* pParentWnd,
                                                                     int contentType, const wchar_t* library,
                                                                     const wchar_t* itemPath)
    : CVantorDialog(nIDTemplate, pParentWnd),
      m_contentType(contentType),
      m_library(library != nullptr ? library : L""),
      m_itemPath(itemPath != nullptr ? itemPath : L"") {
  // The emptiness test guards the look at the last character. "Wood" and "Wood\" with item "Oak"
  // both give "Wood\Oak"; an empty library gives "\Oak".
  LX_wString path = m_library;
  if (path.IsEmpty() || path[path.Length() - 1] != L'\\') path += L"\\";
  path += m_itemPath;
  m_pathText = path.Array();
}

void COverwriteLibraryObjectWarningDlg::DoDataExchange(CDataExchange* pDX) {
  CVantorDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PATH, m_pathStatic);
  DDX_Text(pDX, IDC_PATH, m_pathText);
  DDX_Text(pDX, IDC_MESSAGE, m_messageText);
}

BOOL COverwriteLibraryObjectWarningDlg::OnInitDialog() {
  {
    CVantorDialogLocalizer localizer(this);
    // The text has to be in m_messageText before the base OnInitDialog runs, because that is when
    // DoDataExchange copies the members into the controls. Set later, it would need another
    // UpdateData(FALSE) to show.
    switch (m_contentType) {
      case 0: m_messageText = LocalizeString(L"Material with this name already exists", 1488); break;
      case 1: m_messageText = LocalizeString(L"Plant with this name already exists", 1486); break;
      case 2: m_messageText = LocalizeString(L"Light with this name already exists", 1487); break;
      default: m_messageText = LocalizeString(L"Object with this name already exists", 1489); break;
    }
    CVantorDialog::OnInitDialog();
  }
  // IDI_QUESTION is a shared system icon, so nothing has to destroy it.
  if (CWnd* icon = GetDlgItem(IDC_QUESTION_ICON))
    icon->SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(::LoadIconW(nullptr, IDI_QUESTION)), 0);
  // Read once here, so an owner that wants no Save As must clear m_allowSaveAs before DoModal.
  if (!m_allowSaveAs) {
    if (CWnd* saveAs = GetDlgItem(IDC_SAVE_AS)) saveAs->ShowWindow(SW_HIDE);
  }
  const int texts[] = {IDC_PATH, IDC_MESSAGE, IDC_QUESTION};
  for (const int id : texts) Resizer().Add(this, id, 3);
  const int buttons[] = {IDYES, IDNO, IDC_SAVE_AS};
  for (const int id : buttons) Resizer().Add(this, id, 10);
  SetMinimumSizeToCurrent();
  // Works on the control only after the base OnInitDialog, where DDX_Control has attached
  // m_pathStatic to its window.
  m_pathStatic.SetTextIsFilePath(true);
  return TRUE;
}

// Makes the id of the clicked button the result of DoModal, which the switch in
// ShowOverwriteLibraryObjectWarning relies on. OK and Cancel are left to the base class.
BOOL COverwriteLibraryObjectWarningDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if (HIWORD(wParam) == BN_CLICKED && (id == IDYES || id == IDNO || id == IDC_SAVE_AS)) {
    EndDialog(id);
    return TRUE;
  }
  return CVantorDialog::OnCommand(wParam, lParam);
}

namespace {

// The file a definition saved under the library reference goes into, as
// the engine looks the reference up; the reference itself when it names
// no file.
LX_wString LibraryFileOf(int contentType, const LX_wString& library) {
  // The result of Open is not looked at: a null library or an empty file name leads to the
  // fallback. The name is returned as a string of its own, since helper and accessor end with this
  // function.
  CLibraryCtrlHelper helper(contentType);
  CLibraryAccessor accessor(helper);
  accessor.Open(library);
  COx3Library* engineLibrary = accessor.GetLibrary();
  const wchar_t* file = engineLibrary != nullptr ? engineLibrary->FileName() : nullptr;
  return file != nullptr && *file != 0 ? LX_wString(file) : library;
}

}  // namespace

int ShowOverwriteLibraryObjectWarning(LX_wString& library, int contentType, LX_wString& libraryFile,
                                      LX_wString& itemPath) {
  if (library.IsEmpty() || itemPath.IsEmpty()) return 3;
  // Makes this module's resources current until the function returns, so that both dialog
  // templates are looked up here and not in the host program.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CWnd* main = CWnd::FromHandle(QuarnApp().MainWnd());
  // The question names the file that a Yes writes.
  COverwriteLibraryObjectWarningDlg warning(IDD_OVERWRITE_LIBRARY_OBJECT, main, contentType,
                                            LibraryFileOf(contentType, library), itemPath);
  const INT_PTR answer = warning.DoModal();
  // DoModal gives 0 or -1 when the dialog cannot be created, and both end in the default branch as
  // 3. Save As is the one answer that leaves the switch and goes on below.
  switch (answer) {
    case IDYES:
    case IDOK: return 6;
    case IDNO: return 7;
    case IDCANCEL: return 2;
    case COverwriteLibraryObjectWarningDlg::IDC_SAVE_AS: break;
    default: return 3;
  }
  // The name dialog gets 1 or 2 unchanged and 0 for every other type, so a content type of 5 is
  // passed as 0.
  const int nameType = contentType == 1 || contentType == 2 ? contentType : 0;
  CLibraryNameDialog names(IDD_LIBRARY_NAME, main, nameType, library, itemPath);
  names.m_saveMode = true;
  if (names.DoModal() != IDOK) return 2;
  // Without a library chosen there is no place to save in: that is no
  // answer to act on.
  const wchar_t* file = names.GetSelectedLibraryFile();
  if (file == nullptr || *file == 0) return 2;
  // The caller's strings are written only from here on, after every early return, so a cancelled
  // Save As leaves them as they were. Answer 6 also comes from a plain Yes with the strings
  // untouched, so after a 6 the caller has to go by their present values.
  library = names.m_library;
  itemPath = names.m_itemPath;
  libraryFile = file;
  return names.m_replaceAgreed ? 6 : 1;
}

// ---------------------------------------------------------------- template

void AddOverwriteLibraryObjectWarningDlgResources(win32::ResourceTable& table) {
  using win32::ChildControl;
  win32::DialogTemplate t =
      win32::DialogHeader(IDD_OVERWRITE_LIBRARY_OBJECT, L"Overwrite Warning",
                          WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_THICKFRAME, 186, 90);
  // SS_NOPREFIX shows an "&" in a path as it is instead of underlining the next letter. Yes is the
  // default button, so Enter replaces the item unless the focus has moved to another button.
  t.controls = {
      ChildControl(COverwriteLibraryObjectWarningDlg::IDC_PATH, L"Static", L"", SS_LEFT | SS_NOPREFIX, 7, 7, 172, 10),
      ChildControl(COverwriteLibraryObjectWarningDlg::IDC_QUESTION_ICON, L"Static", L"", SS_ICON, 7, 22, 20, 20),
      ChildControl(COverwriteLibraryObjectWarningDlg::IDC_MESSAGE, L"Static", L"", SS_LEFT, 36, 24, 143, 10),
      ChildControl(COverwriteLibraryObjectWarningDlg::IDC_QUESTION, L"Static", L"Replace it?", SS_LEFT, 36, 38, 143,
                   10),
      ChildControl(IDYES, L"Button", L"&Yes", BS_DEFPUSHBUTTON | WS_TABSTOP, 7, 69, 50, 14),
      ChildControl(IDNO, L"Button", L"&No", BS_PUSHBUTTON | WS_TABSTOP, 68, 69, 50, 14),
      ChildControl(COverwriteLibraryObjectWarningDlg::IDC_SAVE_AS, L"Button", L"&Save As...",
                   BS_PUSHBUTTON | WS_TABSTOP, 129, 69, 50, 14),
  };
  table.dialogs.push_back(std::move(t));
}
