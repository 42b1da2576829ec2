#include "libraries/VantorModalLibBrowserDlg.h"

#include "core/VantorApp.h"
#include "core/VantorDialogLocalizer.h"
#include "core/VantorLocalize.h"
#include "core/VantorPlugIn.h"
#include "libraries/LibraryAccessor.h"
#include "libraries/LibraryCtrlHelper.h"
#include "render/VantorOxDoc.h"

CVantorModalLibBrowserDlg::CVantorModalLibBrowserDlg(const wchar_t* itemPath, int contentType,
                                                     const wchar_t* library, CWnd* pParentWnd)
    : CVantorDialog(IDD_MODAL_LIB_BROWSER, pParentWnd),
      m_initialLibrary(library != nullptr ? library : L""),
      m_initialItem(itemPath != nullptr ? itemPath : L""),
      m_contentType(contentType) {}

BOOL CVantorModalLibBrowserDlg::OnInitDialog() {
  CVantorDialogLocalizer localizer(this);
  switch (m_contentType) {
    case 1: SetWindowText(LocalizeString(L"Vantor Plants", 694)); break;
    case 2: SetWindowText(LocalizeString(L"Vantor Lights", 695)); break;
    default: SetWindowText(LocalizeString(L"Vantor Materials", 693)); break;
  }
  for (const int id : {IDC_TREE, IDC_LIST}) Resizer().Add(this, id, 3);
  Resizer().Add(this, IDC_PREVIEW, 11);
  for (const int id : {IDOK, IDCANCEL}) Resizer().Add(this, id, 10);
  SetMinimumSizeToCurrent();
  CVantorDialog::OnInitDialog();
  // What the browser offers: the library it starts at and, in the list,
  // the item.
  SetDlgItemText(IDC_TREE, m_initialLibrary);
  SetDlgItemText(IDC_LIST, m_initialItem);
  return TRUE;
}

CLibraryCtrlItem CVantorModalLibBrowserDlg::StartingItem() const {
  CLibraryCtrlItem none(CLibraryCtrlItem::none, L"", L"");
  std::wstring path = m_initialItem.Array();
  if (m_initialLibrary.IsEmpty() || path.empty() || path.back() == L'\\') return none;
  CLibraryCtrlHelper helper(m_contentType);
  CLibraryAccessor accessor(helper);
  if (!accessor.Open(m_initialLibrary)) return none;
  COx3Library* library = accessor.GetLibrary();
  if (library == nullptr || library->Locate(m_initialItem) != 1) return none;
  const size_t slash = path.rfind(L'\\');
  const std::wstring folder = slash == std::wstring::npos ? L"" : path.substr(0, slash + 1);
  const std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
  CLibraryCtrlItem item(CLibraryCtrlItem::definition, folder.c_str(), name.c_str());
  item.m_libraryPath = library->FileName();
  item.m_libraryName = item.GetLibraryTitle();
  return item;
}

void CVantorModalLibBrowserDlg::OnOK() {
  const CLibraryCtrlItem candidate = StartingItem();
  if (candidate.m_kind == CLibraryCtrlItem::definition) {
    m_result = candidate;
    EndDialog(IDOK);
    return;
  }
  const wchar_t* text = m_contentType == 0   ? LocalizeString(L"You must select a material", 705)
                        : m_contentType == 1 ? LocalizeString(L"You must select a plant", 706)
                        : m_contentType == 2 ? LocalizeString(L"You must select a light", 704)
                                             : LocalizeString(L"You must select an object", 703);
  QuarnMessageBox(m_hWnd, text, LocalizeString(L"Vantor Warning", 707), MB_ICONEXCLAMATION);
  if (CWnd* list = GetDlgItem(IDC_LIST)) list->SetFocus();
}

bool ShowModalLibBrowser(HWND parent, LX_wString& library, int contentType, bool activation, LX_wString& itemPath) {
  (void)activation;   // double clicks choose once the tree and list exist
  if (parent == nullptr) parent = QuarnApp().MainWnd();
  if (parent == nullptr) return false;
  CVantorPlugIn* plugin = VantorApp().GetCurrentPlugIn(true);
  if (plugin != nullptr && plugin->OxDoc() != nullptr) {
    if (COx3Toolkit* toolkit = plugin->OxToolkit()) toolkit->SetCurrentDocument(plugin->OxDoc());
    plugin->OxDoc()->UpdateScale();
  }
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CVantorModalLibBrowserDlg dialog(itemPath, contentType, library, CWnd::FromHandle(parent));
  if (dialog.DoModal() != IDOK) return false;
  if (dialog.m_result.m_kind == CLibraryCtrlItem::definition) {
    library = dialog.m_result.m_libraryName;
    itemPath = dialog.m_result.GetItemPath(false);
  }
  return true;
}

// ---------------------------------------------------------------- template

void AddModalLibBrowserDlgResources(win32::ResourceTable& table) {
  using win32::ChildControl;
  using D = CVantorModalLibBrowserDlg;
  win32::DialogTemplate t;
  t.id = IDD_MODAL_LIB_BROWSER;
  t.caption = L"Vantor Materials";
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_THICKFRAME;
  t.cx = 222;
  t.cy = 319;
  t.fontName = L"MS Shell Dlg";
  t.fontSize = 8;
  t.controls = {
      ChildControl(D::IDC_SPLIT, L"Button", L"", BS_PUSHBUTTON | WS_TABSTOP, 71, 7, 16, 16),
      ChildControl(D::IDC_LIST, L"Static", L"", SS_SUNKEN | SS_NOPREFIX, 71, 26, 144, 170),
      ChildControl(D::IDC_TREE_DELETE, L"Button", L"", BS_PUSHBUTTON | WS_TABSTOP, 27, 7, 16, 16),
      ChildControl(D::IDC_TREE_ADD, L"Button", L"", BS_PUSHBUTTON | WS_TABSTOP, 7, 7, 16, 16),
      ChildControl(D::IDC_LIST_DELETE, L"Button", L"", BS_PUSHBUTTON | WS_TABSTOP, 111, 7, 16, 16),
      ChildControl(D::IDC_LIST_ADD, L"Button", L"", BS_PUSHBUTTON | WS_TABSTOP, 91, 7, 16, 16),
      ChildControl(D::IDC_PREVIEW, L"Static", L"", SS_SUNKEN, 71, 200, 144, 94),
      ChildControl(D::IDC_TREE, L"Static", L"", SS_SUNKEN | SS_NOPREFIX, 7, 26, 60, 268),
      ChildControl(IDOK, L"Button", L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 111, 298, 50, 14),
      ChildControl(IDCANCEL, L"Button", L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, 165, 298, 50, 14),
  };
  table.dialogs.push_back(std::move(t));
}
