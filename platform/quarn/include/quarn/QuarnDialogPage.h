// The base classes of the pages that plug-ins add to the host's dialogs:
// the Options and document-properties dialogs (CQuarnOptionsDialogPage) and
// the object-properties dialog (CQuarnObjectPropertiesDialogPage).
//
// A page is a dialog on its template; the host shows it under its title.
// Pages handed to the host through a plug-in's AddPagesTo... operations or
// RenderDialogPage: options pages belong to the host, which deletes them
// after its dialog (QuarnDeleteThisPage); object-properties pages stay the
// plug-in's.
#pragma once

#include "quarn/QuarnDialog.h"

class CQuarnOptionsDialogPage : public CQuarnDialog {
  DECLARE_DYNAMIC(CQuarnOptionsDialogPage)
 public:
  explicit CQuarnOptionsDialogPage(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  ~CQuarnOptionsDialogPage() override;

  UINT TemplateId() const { return m_template_id; }
  virtual const wchar_t* EnglishPageTitle() = 0;
  // The host's default: the English title.
  virtual const wchar_t* LocalPageTitle() { return EnglishPageTitle(); }
  // The host's default deletes the page.
  virtual void QuarnDeleteThisPage() { delete this; }
  // The Options dialog's OK or Apply: the page takes its values; false
  // keeps the dialog open. The host's default takes nothing.
  virtual bool OnApply() { return true; }
  // The Options dialog the page lives in (its parent window), or null.
  CWnd* ParentPage() const { return m_pParentWnd; }

 private:
  UINT m_template_id = 0;
};

class CQuarnObjectPropertiesDialogPage : public CQuarnDialog {
  DECLARE_DYNAMIC(CQuarnObjectPropertiesDialogPage)
 public:
  explicit CQuarnObjectPropertiesDialogPage(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  ~CQuarnObjectPropertiesDialogPage() override;

  UINT TemplateId() const { return m_template_id; }
  virtual const wchar_t* EnglishPageTitle() = 0;
  virtual const wchar_t* LocalPageTitle() { return EnglishPageTitle(); }

 private:
  UINT m_template_id = 0;
};
