// The host's dialogs of pages: Options, Document Properties and Object
// Properties.
//
// The dialog shows a page list (list box PageListId, one row per page, a
// sub-page under its parent as "Parent>Child"), the shown page, OK and
// Cancel. A page is named by its title path: the titles from the top page
// down joined by ">"; each title may be given as the English title, the
// English title without blanks or the local title, in any letter case
// ("Vantor>Advanced"). A page may have one more name of the host's own
// (SetPageAlias: the document properties dialog names the renderer's page
// "Render").
//
// Showing a page makes its window at its first showing (a child of the
// dialog, WM_INITDIALOG runs the page's OnInitDialog), hides the page shown
// before and shows this one; an object-properties page is filled
// (UpdatePageFromSelection) each time it is shown. The scripted user
// switches pages with its Page action (the registered message
// headless::SelectPageMessage) or by choosing a row of the list.
//
// OK calls OnApply on every page that has a window, in list order (parents
// before their sub-pages); a page that refuses keeps the dialog open and is
// shown. Cancel applies nothing. ReleasePages (also run at destruction)
// then hands every options page to QuarnDeleteThisPage, sub-pages before
// their parents; object-properties pages stay their plug-in's (their
// windows are destroyed with the dialog). A page never deletes itself when
// its window goes (PostNcDestroy).
#pragma once

#include <lattix.h>

#include <memory>
#include <vector>

#include "quarn/QuarnCommand.h"
#include "quarn/QuarnDialog.h"
#include "quarn/QuarnDialogPage.h"

class CQuarnDoc;

class CQuarnPagesDialog : public CQuarnDialog {
 public:
  enum dialog_kind { options_dialog = 0, document_properties_dialog = 1, object_properties_dialog = 2 };
  static constexpr UINT PageListId = 0x7E01;

  explicit CQuarnPagesDialog(dialog_kind kind, CWnd* pParentWnd = nullptr);
  ~CQuarnPagesDialog() override;

  dialog_kind Kind() const { return m_kind; }
  static const wchar_t* Caption(dialog_kind kind);

  // Adds a top-level page; its sub-pages are listed under it. False for
  // null or a page already added.
  bool AddPage(CQuarnStackedDialogPage* page);
  // Pages in list order (sub-pages after their parent).
  int PageCount() const { return static_cast<int>(m_pages.size()); }
  CQuarnStackedDialogPage* PageAt(int index) const;
  // "Parent>Child" of English titles.
  LX_wString PagePath(CQuarnStackedDialogPage* page) const;
  void SetPageAlias(CQuarnStackedDialogPage* page, const wchar_t* alias);
  // The page a name picks (see above); null or empty: the first page; null
  // when nothing matches.
  CQuarnStackedDialogPage* FindPage(const wchar_t* name) const;
  // What is printed when a name picks no page: "The Options dialog has no
  // page "Foo"; its pages are Vantor, Vantor>Sounds." (each page named as a
  // script names it: its alias, or its title path without blanks).
  void TellNoPage(const wchar_t* name) const;

  void SetStartPage(CQuarnStackedDialogPage* page) { m_start = page; }
  // Shows the page (see above); false when it is not this dialog's or its
  // window cannot be made.
  bool ShowPage(CQuarnStackedDialogPage* page);
  CQuarnStackedDialogPage* ShownPage() const { return m_shown; }

  INT_PTR DoModal() override;
  // Whether the last OK applied the pages.
  bool Applied() const { return m_applied; }

  // Deletes the options pages (QuarnDeleteThisPage), sub-pages first, once.
  void ReleasePages();

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void AddListed(CQuarnStackedDialogPage* page);
  bool MakePageWindow(CQuarnStackedDialogPage* page);
  struct Alias {
    CQuarnStackedDialogPage* page;
    LX_wString name;
  };
  dialog_kind m_kind;
  std::unique_ptr<win32::DialogTemplate> m_template;
  std::vector<std::unique_ptr<win32::DialogTemplate>> m_page_templates;
  std::vector<CQuarnStackedDialogPage*> m_pages;
  std::vector<CQuarnStackedDialogPage*> m_made;  // pages with a window, in the order made
  std::vector<Alias> m_aliases;
  CQuarnStackedDialogPage* m_start = nullptr;
  CQuarnStackedDialogPage* m_shown = nullptr;
  bool m_applied = false;
  bool m_released = false;
};

// The three dialogs over the loaded plug-ins, as the host's commands open
// them: Options (every plug-in's AddPagesToOptionsDialog), Document
// Properties (the current renderer's RenderDialogPage, named "Render", then
// every plug-in's AddPagesToDocumentPropertiesDialog) and Object Properties
// (every plug-in's AddPagesToObjectPropertiesDialog whose
// ShowPageForSelection accepts the selected objects).
//
// With scriptForm false the dialog opens at the named page (empty: the
// first) and the result is success after OK, cancel after Cancel. With
// scriptForm true the named page's RunScriptForm runs instead (object pages
// get the selected objects) and its result is answered. A name that picks
// no page, or a dialog without pages, prints why and fails.
CQuarnCommand::result QuarnRunPagesDialog(CQuarnPagesDialog::dialog_kind kind, const wchar_t* page,
                                          bool scriptForm);
