// The base classes of the pages that plug-ins add to the host's dialogs:
// the Options and document-properties dialogs (CQuarnOptionsDialogPage) and
// the object-properties dialog (CQuarnObjectPropertiesDialogPage), both over
// CQuarnStackedDialogPage.
//
// A page is a dialog on its template; the host shows it under its title in
// the page list of its dialog (CQuarnPagesDialog). A page can carry
// sub-pages (AddPage): the host lists them under their parent, names them
// by title path ("Vantor>Sounds"), applies them after their parent and
// deletes them with it.
//
// The page's window is made at its first showing, as a child of the host
// dialog; WM_INITDIALOG runs OnInitDialog then. The host page
// initialisation (CQuarnStackedDialogPage::OnInitDialog) pushes the page's
// values into its controls (UpdateData(FALSE)); pages localise themselves.
//
// Object-properties pages hear of the light table: while a page exists the
// host calls its LightTableEvent for every change of a document's light
// table (a light added, changed, deleted or undeleted), during the call
// that makes the change and after the document's event watchers.
//
// F1 on a page sends WM_HELP to the page; a page whose message map does not
// take it leaves it to the host dialog, which shows the host's own help.
//
// Ownership: options pages handed to the host through a plug-in's
// AddPagesToOptionsDialog, AddPagesToDocumentPropertiesDialog or
// RenderDialogPage belong to the host, which deletes them (sub-pages
// first) after its dialog through QuarnDeleteThisPage. Object-properties
// pages stay the plug-in's.
#pragma once

#include <lattix.h>

#include "quarn/QuarnCommand.h"
#include "quarn/QuarnDialog.h"
#include "quarn/QuarnEventWatcher.h"

class CQuarnObject;
class CQuarnLightTable;

class CQuarnStackedDialogPage : public CQuarnDialog {
  DECLARE_DYNAMIC(CQuarnStackedDialogPage)
 public:
  explicit CQuarnStackedDialogPage(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  ~CQuarnStackedDialogPage() override;

  UINT TemplateId() const { return m_template_id; }
  virtual const wchar_t* EnglishPageTitle() = 0;
  // The host's default: the English title.
  virtual const wchar_t* LocalPageTitle() { return EnglishPageTitle(); }

  // Adds a sub-page, shown under this page. False for null, this page, or a
  // page that already has a parent. The host owns sub-pages as it owns
  // their parent.
  bool AddPage(CQuarnStackedDialogPage* page);
  int SubPageCount() const { return m_sub_pages.Count(); }
  CQuarnStackedDialogPage* SubPage(int index) const;
  // The page this one is a sub-page of, or null.
  CQuarnStackedDialogPage* ParentStackedPage() const { return m_parent_page; }

  // The dialog's OK: the page takes its values; false refuses and keeps the
  // dialog open on this page. The host's default takes nothing.
  virtual bool OnApply() { return true; }

  // The host page initialisation: pushes the page's values into the
  // controls. Pages call it from their own OnInitDialog.
  BOOL OnInitDialog() override;

 private:
  UINT m_template_id = 0;
  LX_SimpleArray<CQuarnStackedDialogPage*> m_sub_pages;  // owned as the page is
  CQuarnStackedDialogPage* m_parent_page = nullptr;
};

class CQuarnOptionsDialogPage : public CQuarnStackedDialogPage {
  DECLARE_DYNAMIC(CQuarnOptionsDialogPage)
 public:
  explicit CQuarnOptionsDialogPage(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  ~CQuarnOptionsDialogPage() override;

  // The host's default deletes the page.
  virtual void QuarnDeleteThisPage() { delete this; }
  // The page's command-line form (the "-" form of the dialog's command):
  // reads the running script through the host's getters and returns the
  // command result. The host's default offers nothing.
  virtual CQuarnCommand::result RunScriptForm() { return CQuarnCommand::nothing; }
  // The window the page was made for (the host's parent window), or null.
  CWnd* ParentPage() const { return m_pParentWnd; }
};

class CQuarnObjectPropertiesDialogPage : public CQuarnStackedDialogPage {
  DECLARE_DYNAMIC(CQuarnObjectPropertiesDialogPage)
 public:
  explicit CQuarnObjectPropertiesDialogPage(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  ~CQuarnObjectPropertiesDialogPage() override;

  // Whether the dialog offers the page: for the object given, or (null) for
  // the selected objects. The host's default offers nothing.
  virtual bool ShowPageForSelection(const CQuarnObject* object) { return false; }
  // The page fills its controls from the selected objects; the host calls
  // it each time it shows the page (new_object: an object just added to the
  // selection, or null).
  virtual void UpdatePageFromSelection(const CQuarnObject* new_object = nullptr) {}
  // The page's command-line form over the objects given (the selected
  // objects); the host's default offers nothing.
  virtual CQuarnCommand::result RunScriptForm(const LX_SimpleArray<CQuarnObject*>& objects) {
    return CQuarnCommand::nothing;
  }
  // The kind of page, for the host's page list; 0 by default.
  virtual int PageType() const { return 0; }
  // A change of a light table (see above); old is the light before a
  // change, else null. The host's default does nothing.
  virtual void LightTableEvent(CQuarnEventWatcher::table_event event, const CQuarnLightTable& table, int index,
                               const LX_Light* old) {}

  // The host's side: tells every existing page of the change.
  static void NotifyLightTableEvent(CQuarnEventWatcher::table_event event, const CQuarnLightTable& table, int index,
                                    const LX_Light* old);
};
