// The plug-in's page "Vantor" in the host's Options dialog: folders, search
// paths, prompts and gamma.
//
// Its controls and what they edit come with its feature; what exists
// here is the page on its template with its titles.
#pragma once

#include <QuarnSdk.h>

class CVantorPlugIn;

class CVantorOptionsPage : public CQuarnOptionsDialogPage {
 public:
  CVantorOptionsPage(CVantorPlugIn* plugin, HWND parent);
  ~CVantorOptionsPage() override;

  const wchar_t* EnglishPageTitle() override;
  const wchar_t* LocalPageTitle() override;
  CVantorPlugIn* PlugIn() const { return m_pPlugIn; }

 private:
  CVantorPlugIn* m_pPlugIn = nullptr;   // not owned
};
