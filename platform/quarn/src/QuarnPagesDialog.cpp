/*
 * Builds and runs a modal dialog that has a page list on the left and the chosen page's window
 * beside it, for options, document properties or object properties. RunPagesDialog collects the
 * pages, finds the wanted one by name, then either runs its script form without opening the dialog
 * or opens the dialog at it. The pages form one flat list, a parent before its sub-pages, and a
 * row in the list box is an index into that list. A page's window is made when the page is first
 * shown, so OK applies just the pages that have one. Pages must be added before DoModal, since the
 * list box is filled once, in OnInitDialog.
 */
#include "quarn/QuarnPagesDialog.h"

#include "QuarnHost.h"

#include <windows.h>

#include <win32/htmlhelp.h>
#include <win32/resources.h>
#include <win32/scripted_user.h>
#include <win32/unicode.h>

#include <algorithm>
#include <functional>
#include <string>

#include "quarn/QuarnApp.h"
#include "quarn/QuarnDoc.h"
#include "quarn/QuarnGet.h"
#include "quarn/QuarnHostPages.h"
#include "quarn/QuarnObject.h"
#include "quarn/QuarnPlugIn.h"

namespace {

// The dialog's layout in dialog units: the page list on the left, the page
// area beside it, OK and Cancel below.
constexpr int kWidth = 420, kHeight = 270;
constexpr int kListWidth = 100;
constexpr int kPageX = kListWidth + 8, kPageY = 4;
// The dialog kind is added to this base both for the template's id and for the help context sent
// on WM_HELP, so changing it moves both.
constexpr int kTemplateBase = 0x7E10;

// Drops spaces and tabs anywhere in the text, not just at its ends: "Grid Lines" gives
// "GridLines". Null gives an empty string.
std::wstring WithoutBlanks(const wchar_t* text) {
  std::wstring out;
  for (const wchar_t* p = text; p != nullptr && *p != 0; ++p)
    if (*p != L' ' && *p != L'\t') out += *p;
  return out;
}

// Each title is tried as it stands and with its blanks dropped, so "Grid Lines" is found by that
// name and by "GridLines". The name asked for is not stripped itself. A page may return null for
// either title.
bool TitleMatches(CQuarnStackedDialogPage* page, const std::wstring& name) {
  const wchar_t* english = page->EnglishPageTitle();
  const wchar_t* local = page->LocalPageTitle();
  if (english != nullptr && (win32::EqualNoCase(name, english) || win32::EqualNoCase(name, WithoutBlanks(english))))
    return true;
  return local != nullptr && (win32::EqualNoCase(name, local) || win32::EqualNoCase(name, WithoutBlanks(local)));
}

// The result has at least one part, which FindPage relies on when it reads parts[0]: "A>B" gives
// "A" and "B", and "A>" gives "A" and an empty part.
std::vector<std::wstring> SplitPath(const std::wstring& path) {
  std::vector<std::wstring> parts;
  size_t start = 0;
  for (;;) {
    const size_t gt = path.find(L'>', start);
    parts.push_back(path.substr(start, gt == std::wstring::npos ? std::wstring::npos : gt - start));
    if (gt == std::wstring::npos) break;
    start = gt + 1;
  }
  return parts;
}

}  // namespace

// The template is a member because InitModalIndirect gets just its address and the window is made
// from it later, in DoModal.
CQuarnPagesDialog::CQuarnPagesDialog(dialog_kind kind, CWnd* pParentWnd)
    : m_kind(kind),
      m_template(std::make_unique<win32::DialogTemplate>(
          win32::DialogHeader(kTemplateBase + static_cast<int>(kind), Caption(kind),
                              WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, kWidth, kHeight))) {
  win32::DialogTemplate& t = *m_template;
  // Controls are appended in call order, which is also their tab order.
  auto add = [&](const wchar_t* cls, int id, const wchar_t* text, DWORD style, int x, int y, int cx, int cy) {
    win32::DialogControl c;
    c.className = cls;
    c.id = id;
    c.text = text;
    c.style = style | WS_VISIBLE;
    c.x = x, c.y = y, c.cx = cx, c.cy = cy;
    t.controls.push_back(c);
  };
  // In dialog units the list runs from y 4 to 244 and the buttons from 250 to 264, inside the
  // height of 270. OK spans x 308 to 358 and Cancel 362 to 412.
  add(L"ListBox", static_cast<int>(PageListId), L"", LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 4, 4,
      kListWidth, kHeight - 30);
  add(L"Button", IDOK, L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, kWidth - 112, kHeight - 20, 50, 14);
  add(L"Button", IDCANCEL, L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, kWidth - 58, kHeight - 20, 50, 14);
  InitModalIndirect(m_template.get(), pParentWnd);
}

// A dialog window still open goes first and takes its child page windows with it. ReleasePages
// then also covers pages that never had a window.
CQuarnPagesDialog::~CQuarnPagesDialog() {
  if (m_hWnd != nullptr && ::IsWindow(m_hWnd)) DestroyWindow();
  ReleasePages();
}

const wchar_t* CQuarnPagesDialog::Caption(dialog_kind kind) {
  switch (kind) {
    case options_dialog: return L"Options";
    case document_properties_dialog: return L"Document Properties";
    case object_properties_dialog: return L"Object Properties";
  }
  return L"";
}

// False means null or a page already listed, so a page offered twice appears once. Its sub-pages
// come in with it.
bool CQuarnPagesDialog::AddPage(CQuarnStackedDialogPage* page) {
  if (page == nullptr || std::find(m_pages.begin(), m_pages.end(), page) != m_pages.end()) return false;
  AddListed(page);
  return true;
}

// Goes depth first: page A with sub-pages B and C, followed by page D, is listed as A, B, C, D.
// The page is pushed before its sub-pages are visited, so the duplicate check also ends the
// recursion if a page turns up among its own descendants.
void CQuarnPagesDialog::AddListed(CQuarnStackedDialogPage* page) {
  if (std::find(m_pages.begin(), m_pages.end(), page) != m_pages.end()) return;
  m_pages.push_back(page);
  for (int i = 0; i < page->SubPageCount(); ++i)
    if (CQuarnStackedDialogPage* sub = page->SubPage(i)) AddListed(sub);
}

CQuarnStackedDialogPage* CQuarnPagesDialog::PageAt(int index) const {
  return index >= 0 && index < PageCount() ? m_pages[static_cast<size_t>(index)] : nullptr;
}

// Climbs from the page to its top page and puts each title in front, as in "View>Grid". A null
// page gives an empty path.
LX_wString CQuarnPagesDialog::PagePath(CQuarnStackedDialogPage* page) const {
  std::wstring path;
  for (CQuarnStackedDialogPage* p = page; p != nullptr; p = p->ParentStackedPage()) {
    const wchar_t* title = p->EnglishPageTitle();
    path = std::wstring(title != nullptr ? title : L"") + (path.empty() ? L"" : L">" + path);
    // The climb ends at a parent this dialog does not list. Null is never listed, so a page
    // without a parent ends here too.
    if (std::find(m_pages.begin(), m_pages.end(), p->ParentStackedPage()) == m_pages.end()) break;
  }
  return LX_wString(path.c_str());
}

void CQuarnPagesDialog::SetPageAlias(CQuarnStackedDialogPage* page, const wchar_t* alias) {
  if (page != nullptr && alias != nullptr && *alias != 0) m_aliases.push_back(Alias{page, LX_wString(alias)});
}

// No name means the first page. Otherwise every part of the path has to match: if "View" exists
// but has no sub-page "Grid", "View>Grid" gives null and not the parent.
CQuarnStackedDialogPage* CQuarnPagesDialog::FindPage(const wchar_t* name) const {
  if (name == nullptr || *name == 0) return m_pages.empty() ? nullptr : m_pages.front();
  const std::vector<std::wstring> parts = SplitPath(name);
  // The first title among the top pages (or a page's alias), each later one
  // among the sub-pages of the page found so far.
  CQuarnStackedDialogPage* found = nullptr;
  // Aliases come before titles, so an alias hides a top page with the same title. The loop runs on
  // after a match, so of two equal aliases the later one counts.
  for (const Alias& alias : m_aliases)
    if (win32::EqualNoCase(parts[0], alias.name.Str())) found = alias.page;
  if (found == nullptr) {
    for (CQuarnStackedDialogPage* page : m_pages) {
      // A page is a top page when its parent is not in this dialog. Sub-pages are skipped here and
      // need their full path: "Grid" alone does not find "View>Grid".
      const bool top = std::find(m_pages.begin(), m_pages.end(), page->ParentStackedPage()) == m_pages.end();
      if (top && TitleMatches(page, parts[0])) {
        found = page;
        break;
      }
    }
  }
  for (size_t i = 1; found != nullptr && i < parts.size(); ++i) {
    CQuarnStackedDialogPage* next = nullptr;
    for (int k = 0; k < found->SubPageCount() && next == nullptr; ++k)
      if (CQuarnStackedDialogPage* sub = found->SubPage(k); sub != nullptr && TitleMatches(sub, parts[i])) next = sub;
    found = next;
  }
  return found;
}

// Names each page by its first alias, or else by its path without blanks, a spelling TitleMatches
// also takes. Pages with neither are left out.
void CQuarnPagesDialog::TellNoPage(const wchar_t* name) const {
  std::wstring pages;
  for (CQuarnStackedDialogPage* page : m_pages) {
    std::wstring shown;
    for (const Alias& alias : m_aliases)
      if (alias.page == page && shown.empty()) shown = alias.name.Str();
    if (shown.empty()) shown = WithoutBlanks(PagePath(page).Array());
    if (shown.empty()) continue;
    pages += (pages.empty() ? L"" : L", ") + shown;
  }
  QuarnApp().Print(L"The %s dialog has no page \"%s\"; its pages are %s.\n", Caption(m_kind), name != nullptr ? name : L"",
                   pages.c_str());
}

// Makes the window once: later calls return at once, so what was typed on a page is still there
// when the user comes back to it. False means the template was not found or the window could not
// be created.
bool CQuarnPagesDialog::MakePageWindow(CQuarnStackedDialogPage* page) {
  if (::IsWindow(page->GetSafeHwnd())) return true;
  const int id = static_cast<int>(page->TemplateId());
  const win32::DialogTemplate* source =
      win32::FindDialogTemplate(AfxFindResourceHandle(MAKEINTRESOURCEW(id), RT_DIALOG), id);
  if (source == nullptr) return false;
  // The page's template as a child of the page area.
  auto copy = std::make_unique<win32::DialogTemplate>(*source);
  // As a child the page must lose its popup and frame styles, and DS_CONTROL lets the Tab key move
  // between its controls and the dialog's own. The changes go into a copy, so the source template
  // keeps its styles.
  copy->style = (copy->style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME | WS_VISIBLE)) |
                WS_CHILD | DS_CONTROL;
  copy->x = kPageX;
  copy->y = kPageY;
  const win32::DialogTemplate* t = copy.get();
  // Moving the pointer does not move the template, so t stays valid, and the member keeps it alive
  // beyond this call.
  m_page_templates.push_back(std::move(copy));
  if (!page->CreateIndirect(t, this) || !::IsWindow(page->GetSafeHwnd())) return false;
  ::ShowWindow(page->GetSafeHwnd(), SW_HIDE);
  if (std::find(m_made.begin(), m_made.end(), page) == m_made.end()) m_made.push_back(page);
  return true;
}

// The new page's window is made before the old one is hidden, so a failure leaves the old page in
// view. Setting the list row at the end sends no LBN_SELCHANGE, so it does not lead back here
// through WindowProc.
bool CQuarnPagesDialog::ShowPage(CQuarnStackedDialogPage* page) {
  const auto at = std::find(m_pages.begin(), m_pages.end(), page);
  if (page == nullptr || at == m_pages.end() || !::IsWindow(m_hWnd)) return false;
  if (!MakePageWindow(page)) {
    QuarnApp().Print(L"The page \"%s\" cannot be shown.\n", PagePath(page).Array());
    return false;
  }
  if (m_shown != nullptr && m_shown != page && ::IsWindow(m_shown->GetSafeHwnd()))
    ::ShowWindow(m_shown->GetSafeHwnd(), SW_HIDE);
  m_shown = page;
  // An object page is refreshed before it becomes visible, so it appears with the values of the
  // current selection.
  if (auto* objectPage = dynamic_cast<CQuarnObjectPropertiesDialogPage*>(page)) objectPage->UpdatePageFromSelection();
  if (::IsWindow(page->GetSafeHwnd())) ::ShowWindow(page->GetSafeHwnd(), SW_SHOW);
  ::SendDlgItemMessageW(m_hWnd, static_cast<int>(PageListId), LB_SETCURSEL, static_cast<WPARAM>(at - m_pages.begin()),
                        0);
  return true;
}

BOOL CQuarnPagesDialog::OnInitDialog() {
  // Rows must stay in m_pages order, because WindowProc turns a row straight into an index. The
  // list box is made without LBS_SORT for that reason to hold.
  CQuarnDialog::OnInitDialog();
  for (CQuarnStackedDialogPage* page : m_pages)
    ::SendDlgItemMessageW(m_hWnd, static_cast<int>(PageListId), LB_ADDSTRING, 0,
                          reinterpret_cast<LPARAM>(PagePath(page).Array()));
  // A dialog that cannot show the page it opens at never shows.
  CQuarnStackedDialogPage* start = m_start != nullptr ? m_start : PageAt(0);
  // The -1 comes back from DoModal, and RunPagesDialog reports it as a dialog that cannot be
  // shown.
  if (start != nullptr && !ShowPage(start)) EndDialog(-1);
  return TRUE;
}

// Clears what an earlier run left behind, so OnInitDialog starts with no page in view.
INT_PTR CQuarnPagesDialog::DoModal() {
  m_applied = false;
  m_made.clear();
  m_shown = nullptr;
  // A script a page starts meanwhile (a button that runs a command) reads
  // on in the script that showed the dialog.
  struct Shown {
    CQuarnHost& host = QuarnHostState();
    explicit Shown(std::function<void()> refresh) { host.pages_dialogs.push_back(std::move(refresh)); }
    // The destructor takes the entry off however DoModal ends, also by an exception. It pops the
    // last entry, so nested dialogs have to end in reverse order of opening.
    ~Shown() { host.pages_dialogs.pop_back(); }
  } shown([this] {
    // m_shown is read when the callback runs, so the page in view at that moment is refreshed.
    // With no page, or one of another type, nothing happens.
    auto* page = dynamic_cast<CQuarnObjectPropertiesDialogPage*>(m_shown);
    if (page != nullptr && ::IsWindow(page->GetSafeHwnd())) page->UpdatePageFromSelection();
  });
  return CQuarnDialog::DoModal();
}

// When a page refuses, the ones before it have already been applied and get OnApply again at the
// next OK, so OnApply has to bear repeated calls.
void CQuarnPagesDialog::OnOK() {
  // Pages with a window, in list order: parents before their sub-pages.
  for (CQuarnStackedDialogPage* page : m_pages) {
    if (!::IsWindow(page->GetSafeHwnd())) continue;
    if (!page->OnApply()) {
      ShowPage(page);
      return;  // refused: the dialog stays open on the page
    }
  }
  m_applied = true;
  EndDialog(IDOK);
}

void CQuarnPagesDialog::OnCancel() { EndDialog(IDCANCEL); }

LRESULT CQuarnPagesDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // lParam points to the page name, and null or an empty name selects the first page. The answer
  // is 1 when the page is shown and 0 otherwise.
  if (message == headless::SelectPageMessage()) {
    const auto* name = reinterpret_cast<const wchar_t*>(lParam);
    CQuarnStackedDialogPage* page = FindPage(name);
    // The person looks down the list for the page: what it offers is told.
    if (page == nullptr) TellNoPage(name);
    return page != nullptr && ShowPage(page) ? 1 : 0;
  }
  if (message == WM_COMMAND && LOWORD(wParam) == PageListId && HIWORD(wParam) == LBN_SELCHANGE) {
    // With no row chosen LB_GETCURSEL gives -1, which PageAt turns into null.
    const int row = static_cast<int>(::SendDlgItemMessageW(m_hWnd, static_cast<int>(PageListId), LB_GETCURSEL, 0, 0));
    if (CQuarnStackedDialogPage* page = PageAt(row)) ShowPage(page);
    return 0;
  }
  if (message == WM_HELP) {
    // Help no page took: the host's own topic for the dialog.
    ::HtmlHelpW(m_hWnd, L"quarn.chm", HH_HELP_CONTEXT, static_cast<DWORD_PTR>(kTemplateBase + m_kind));
    return TRUE;
  }
  return CQuarnDialog::WindowProc(message, wParam, lParam);
}

// The flag makes a second call do nothing, so no page is released twice.
void CQuarnPagesDialog::ReleasePages() {
  if (m_released) return;
  m_released = true;
  // Sub-pages before their parents: the reverse of list order.
  std::vector<CQuarnStackedDialogPage*> pages(m_pages.rbegin(), m_pages.rend());
  // The members are emptied before any page is destroyed, so page code that asks the dialog for
  // its pages meanwhile finds none.
  m_pages.clear();
  m_made.clear();
  m_shown = nullptr;
  for (CQuarnStackedDialogPage* page : pages) {
    if (::IsWindow(page->GetSafeHwnd())) page->DestroyWindow();
    // Just options pages get this call; object pages lose their window here and nothing more. The
    // window goes first, and the pointer is not used afterwards.
    if (auto* options = dynamic_cast<CQuarnOptionsDialogPage*>(page)) options->QuarnDeleteThisPage();
  }
}

// ---- The host's three dialogs

namespace {

// The dialog is a local object, so the pages added to it are released at every return after its
// construction, including the failures and the script form.
CQuarnCommand::result RunPagesDialog(CQuarnPagesDialog::dialog_kind kind, const wchar_t* pageName, bool scriptForm,
                                     const LX_SimpleArray<CQuarnObjectPropertiesDialogPage*>* hostPages) {
  CQuarnApp& app = QuarnApp();
  CQuarnDoc* doc = app.ActiveDoc();
  // The options dialog works without a document. For the other two kinds this check is what allows
  // *doc to be used further down.
  if (kind != CQuarnPagesDialog::options_dialog && doc == nullptr) {
    app.Print(L"No model is open.\n");
    return CQuarnCommand::failure;
  }
  HWND main = app.MainWnd();
  CQuarnPagesDialog dialog(kind, CWnd::FromHandle(main));
  if (kind == CQuarnPagesDialog::options_dialog) {
    LX_SimpleArray<CQuarnOptionsDialogPage*> pages;
    for (CQuarnPlugIn* plugin : app.LoadedPlugIns()) plugin->AddPagesToOptionsDialog(main, pages);
    for (int i = 0; i < pages.Count(); ++i) dialog.AddPage(pages[i]);
  } else if (kind == CQuarnPagesDialog::document_properties_dialog) {
    // The renderer's page goes in first, so it is the one opened when no name is given, and the
    // alias finds it whatever its title is.
    if (CQuarnRenderPlugIn* renderer = app.CurrentRenderPlugIn()) {
      if (CQuarnOptionsDialogPage* page = renderer->RenderDialogPage(*doc, main)) {
        dialog.AddPage(page);
        dialog.SetPageAlias(page, L"Render");
      }
    }
    LX_SimpleArray<CQuarnOptionsDialogPage*> pages;
    for (CQuarnPlugIn* plugin : app.LoadedPlugIns()) plugin->AddPagesToDocumentPropertiesDialog(*doc, main, pages);
    for (int i = 0; i < pages.Count(); ++i) dialog.AddPage(pages[i]);
  } else {
    LX_SimpleArray<CQuarnObjectPropertiesDialogPage*> pages;
    if (hostPages != nullptr)
      for (int i = 0; i < hostPages->Count(); ++i) pages.Append((*hostPages)[i]);
    for (CQuarnPlugIn* plugin : app.LoadedPlugIns()) plugin->AddPagesToObjectPropertiesDialog(pages);
    // A page that declines the selection is left out. Null is tested here because the page is
    // called before AddPage could refuse it.
    for (int i = 0; i < pages.Count(); ++i)
      if (pages[i] != nullptr && pages[i]->ShowPageForSelection(nullptr)) dialog.AddPage(pages[i]);
  }
  if (dialog.PageCount() == 0) {
    app.Print(kind == CQuarnPagesDialog::object_properties_dialog ? L"No properties pages for the selected objects.\n"
                                                                  : L"The %s dialog has no pages.\n",
              CQuarnPagesDialog::Caption(kind));
    return CQuarnCommand::failure;
  }
  CQuarnStackedDialogPage* page = dialog.FindPage(pageName);
  if (page == nullptr) {
    dialog.TellNoPage(pageName);
    return CQuarnCommand::failure;
  }
  // The script form makes no page window. An object page gets the selected objects, with lights
  // asked for as well, gathered into an array first.
  if (scriptForm) {
    if (auto* options = dynamic_cast<CQuarnOptionsDialogPage*>(page)) return options->RunScriptForm();
    auto* objectPage = dynamic_cast<CQuarnObjectPropertiesDialogPage*>(page);
    if (objectPage == nullptr) return CQuarnCommand::failure;
    LX_SimpleArray<CQuarnObject*> objects;
    CQuarnObjectIterator it(*doc);
    it.EnableSelectedFilter();
    it.IncludeLights();
    for (CQuarnObject* object = it.First(); object != nullptr; object = it.Next()) objects.Append(object);
    return objectPage->RunScriptForm(objects);
  }
  // Must come before DoModal, as OnInitDialog reads the start page.
  dialog.SetStartPage(page);
  const INT_PTR result = dialog.DoModal();
  if (result == -1) {
    app.Print(L"The %s dialog cannot be shown.\n", CQuarnPagesDialog::Caption(kind));
    return CQuarnCommand::failure;
  }
  return result == IDOK ? CQuarnCommand::success : CQuarnCommand::cancel;
}

}  // namespace

CQuarnCommand::result QuarnRunPagesDialog(CQuarnPagesDialog::dialog_kind kind, const wchar_t* pageName,
                                          bool scriptForm) {
  return RunPagesDialog(kind, pageName, scriptForm, nullptr);
}

// The host's pages are listed ahead of those the plug-ins add.
CQuarnCommand::result QuarnRunObjectPropertiesDialog(const wchar_t* pageName, bool scriptForm,
                                                     const LX_SimpleArray<CQuarnObjectPropertiesDialogPage*>& hostPages) {
  return RunPagesDialog(CQuarnPagesDialog::object_properties_dialog, pageName, scriptForm, &hostPages);
}
