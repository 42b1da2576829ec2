// The first-generation render settings page of the host's
// document-properties dialog (shown while "Use new render page" is off).
//
// Its controls and what they edit come with its feature; what exists
// here is the page on its template with its titles.
#pragma once

#include <QuarnSdk.h>

class CVantorPlugIn;

class CVantorRenderPage1 : public CQuarnOptionsDialogPage {
 public:
  CVantorRenderPage1(CVantorPlugIn* plugin, CQuarnDoc& doc, HWND parent);
  ~CVantorRenderPage1() override;

  const wchar_t* EnglishPageTitle() override;
  const wchar_t* LocalPageTitle() override;
  CVantorPlugIn* PlugIn() const { return m_pPlugIn; }
  CQuarnDoc* Document() const { return m_pDoc; }

 private:
  CVantorPlugIn* m_pPlugIn = nullptr;   // not owned
  CQuarnDoc* m_pDoc = nullptr;          // not owned
};
