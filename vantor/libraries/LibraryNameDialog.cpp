#include "libraries/LibraryNameDialog.h"

#include "core/VantorDialogLocalizer.h"
#include "core/VantorLocalize.h"
#include "libraries/LibraryAccessor.h"
#include "libraries/LibraryCtrlHelper.h"

CLibraryNameDialog::CLibraryNameDialog(UINT nIDTemplate, CWnd* pParentWnd, int contentType, const wchar_t* library,
                                       const wchar_t* itemPath)
    : CVantorDialog(nIDTemplate, pParentWnd),
      m_contentType(contentType),
      m_library(library != nullptr ? library : L""),
      m_itemPath(itemPath != nullptr ? itemPath : L""),
      m_givenLibrary(m_library) {
  const std::wstring path = m_itemPath.Array();
  const size_t slash = path.rfind(L'\\');
  std::wstring folder, name = path;
  if (slash != std::wstring::npos && slash > 0) {
    folder = path.substr(0, slash);
    name = path.substr(slash + 1);
  }
  std::wstring place = m_library.Array();
  if (!place.empty() && !folder.empty() && place.back() != L'\\') place += L'\\';
  place += folder;
  m_placeText = place.c_str();
  m_nameText = name.c_str();
}

const wchar_t* CLibraryNameDialog::GetSelectedLibraryFile() const {
  // No library tree selects a library yet.
  return nullptr;
}

void CLibraryNameDialog::DoDataExchange(CDataExchange* pDX) {
  CVantorDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_PLACE, m_placeText);
  DDX_Text(pDX, IDC_NAME, m_nameText);
}

BOOL CLibraryNameDialog::OnInitDialog() {
  {
    CVantorDialogLocalizer localizer(this);
    CVantorDialog::OnInitDialog();
  }
  for (const int id : {IDC_TREE, IDC_PLACE, IDC_NAME}) Resizer().Add(this, id, 3);
  Resizer().Add(this, IDC_PREVIEW, 11);
  for (const int id : {IDOK, IDCANCEL, IDHELP}) Resizer().Add(this, id, 10);
  SetMinimumSizeToCurrent();

  struct Caption {
    const wchar_t* save;
    int saveId;
    const wchar_t* get;
    int getId;
  };
  static const Caption captions[] = {
      {L"Save Material Name", 1408, L"Get Material Name", 1409},
      {L"Save Plant Name", 1410, L"Get Plant Name", 1411},
      {L"Save Light Name", 1412, L"Get Light Name", 1413},
      {L"Save Name", 1407, L"Get Name", 1406},
  };
  const Caption& c = captions[m_contentType >= 0 && m_contentType <= 2 ? m_contentType : 3];
  SetWindowText(m_saveMode ? LocalizeString(c.save, c.saveId) : LocalizeString(c.get, c.getId));
  return TRUE;
}

BOOL CLibraryNameDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The Help button has no topic.
  if (LOWORD(wParam) == IDHELP && HIWORD(wParam) == BN_CLICKED) return TRUE;
  return CVantorDialog::OnCommand(wParam, lParam);
}

void CLibraryNameDialog::FocusName() {
  if (CWnd* name = GetDlgItem(IDC_NAME)) {
    name->SetFocus();
    name->SendMessage(EM_SETSEL, 0, -1);
  }
}

void CLibraryNameDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  CString caption;
  GetWindowText(caption);
  const std::wstring name = static_cast<const wchar_t*>(m_nameText);
  if (name.empty()) {
    QuarnMessageBox(m_hWnd, LocalizeString(L"Name can not be blank", 1414), caption, MB_OK | MB_ICONWARNING);
    FocusName();
    return;
  }
  if (name.find(L'\\') != std::wstring::npos) {
    QuarnMessageBox(m_hWnd, LocalizeString(L"Invalid character in name", 1415), caption, MB_OK | MB_ICONWARNING);
    FocusName();
    return;
  }
  // The place is the library given at construction followed by a folder;
  // the library may be a path, so only what follows it is split off.
  const std::wstring library = m_givenLibrary.Array();
  std::wstring folder = static_cast<const wchar_t*>(m_placeText);
  if (folder.compare(0, library.size(), library) == 0) folder.erase(0, library.size());
  while (!folder.empty() && folder.front() == L'\\') folder.erase(0, 1);
  while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
  m_library = library.c_str();
  m_itemPath = (folder.empty() ? name : folder + L"\\" + name).c_str();

  // Until the tree selects a library file, the given library is opened by
  // its reference (at its root). One that cannot be opened would fail the
  // save without a word.
  CLibraryCtrlHelper helper(m_contentType);
  CLibraryAccessor accessor(helper);
  COx3Library* opened = accessor.Open(m_library) ? accessor.GetLibrary() : nullptr;
  if (opened == nullptr) {
    QuarnMessageBox(m_hWnd, LocalizeString(L"Error computing name, please click on library name", 1416), caption,
                    MB_OK | MB_ICONERROR);
    return;
  }
  const bool exists = opened->Locate(m_itemPath) == 1;
  LX_wString shown = m_library + L"\\" + m_itemPath;
  if (m_saveMode) {
    if (exists) {
      LX_wString question;
      question.Format(LocalizeString(L"%s\n\nAlready exists.\n\nReplace it?", 1417), shown.Array());
      const int answer = QuarnMessageBox(m_hWnd, question, caption, MB_YESNOCANCEL | MB_ICONQUESTION);
      if (answer == IDNO) {
        FocusName();
        return;
      }
      if (answer != IDYES) {
        EndDialog(IDCANCEL);
        return;
      }
    }
  } else if (!exists) {
    LX_wString warning;
    warning.Format(LocalizeString(L"%s\n\nDoes not exist, enter a valid name", 1418), shown.Array());
    QuarnMessageBox(m_hWnd, warning, caption, MB_OK | MB_ICONWARNING);
    FocusName();
    return;
  }
  EndDialog(IDOK);
}

bool AskMaterialSaveName(LX_wString& library, LX_wString& itemPath, HWND parent) {
  if (parent == nullptr) parent = QuarnApp().MainWnd();
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CLibraryNameDialog dialog(IDD_LIBRARY_NAME, CWnd::FromHandle(parent), 0, library, itemPath);
  dialog.m_saveMode = true;
  if (dialog.DoModal() != IDOK) return false;
  library = dialog.m_library;
  itemPath = dialog.m_itemPath;
  return library.IsNotEmpty() && itemPath.IsNotEmpty();
}

// ---------------------------------------------------------------- template

void AddLibraryNameDialogResources(win32::ResourceTable& table) {
  using win32::ChildControl;
  win32::DialogTemplate t;
  t.id = IDD_LIBRARY_NAME;
  t.caption = L"Get Material Name";
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_THICKFRAME;
  t.cx = 188;
  t.cy = 353;
  t.fontName = L"MS Shell Dlg";
  t.fontSize = 8;
  t.controls = {
      ChildControl(CLibraryNameDialog::IDC_TREE, L"Static", L"", SS_SUNKEN, 7, 7, 174, 170),
      ChildControl(CLibraryNameDialog::IDC_PLACE, L"Edit", L"", ES_AUTOHSCROLL | ES_READONLY | WS_BORDER, 7, 182,
                   174, 12),
      ChildControl(-1, L"Static", L"Material &name", SS_LEFT, 7, 199, 174, 8),
      ChildControl(CLibraryNameDialog::IDC_NAME, L"Edit", L"", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 7, 209, 174,
                   12),
      ChildControl(CLibraryNameDialog::IDC_PREVIEW, L"Static", L"", SS_SUNKEN, 7, 227, 174, 100),
      ChildControl(IDOK, L"Button", L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 7, 332, 50, 14),
      ChildControl(IDCANCEL, L"Button", L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, 69, 332, 50, 14),
      ChildControl(IDHELP, L"Button", L"Help", BS_PUSHBUTTON | WS_TABSTOP, 131, 332, 50, 14),
  };
  table.dialogs.push_back(std::move(t));
}
