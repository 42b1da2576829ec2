#include "contentbrowser/VantorContentPage.h"

IMPLEMENT_DYNAMIC(CVantorContentPage, CWnd)

BEGIN_MESSAGE_MAP(CVantorContentPage, CWnd)
  ON_WM_CREATE()
END_MESSAGE_MAP()

namespace {
int LibraryTypeOfKind(int kind) { return kind == 2 ? 1 : kind == 4 ? 2 : 0; }
}  // namespace

CVantorContentPage::CVantorContentPage(int kind)
    : m_List(kind), m_Tree(LibraryTypeOfKind(kind)), m_LibList(LibraryTypeOfKind(kind)) {}

CVantorContentPage::~CVantorContentPage() = default;

int CVantorContentPage::Kind() const { return m_List.GetContentKind(); }
int CVantorContentPage::LibraryType() const { return LibraryTypeOfKind(Kind()); }

BOOL CVantorContentPage::Create(CWnd* pParent, UINT nID) {
  CRect rect(0, 0, 0, 0);
  if (pParent != nullptr) pParent->GetClientRect(&rect);
  return CWnd::Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect, pParent, nID);
}

int CVantorContentPage::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
  return 0;
}

void CVantorContentPage::PostNcDestroy() { delete this; }

CButton& CVantorContentPage::ToolbarButton(UINT id) {
  switch (id) {
    case IDC_BACK: return m_Back;
    case IDC_HOME: return m_Home;
    case IDC_NEW_ITEM: return m_NewItem;
    case IDC_DELETE: return m_Delete;
    case IDC_DELETE_ITEM: return m_DeleteItem;
    case IDC_ASSIGN: return m_Assign;
    case IDC_SPLIT: return m_Split;
    default: return m_Add;
  }
}

void CVantorContentPage::Refresh(int, int) {}
void CVantorContentPage::UpdateEnvironmentTree() {}
void CVantorContentPage::ClearEnvironmentTree() {}
void CVantorContentPage::CopyLocationFrom(CVantorContentPage&) {}
void CVantorContentPage::ShowListControl(bool show, bool) { m_bListShown = show; }
void CVantorContentPage::UpdateControls(CCmdTarget*, BOOL) {}
bool CVantorContentPage::CanAssign() { return false; }
void CVantorContentPage::LayoutBrowser() {}
void CVantorContentPage::LayoutToolbar() {}
int CVantorContentPage::MinimumBrowserHeight() const { return 25; }
int CVantorContentPage::MinimumBrowserWidth() const { return 60; }
BOOL CVantorContentPage::PreTranslateMessage(MSG* pMsg) { return CWnd::PreTranslateMessage(pMsg); }
