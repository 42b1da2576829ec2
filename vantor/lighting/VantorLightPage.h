// The page of the host's object-properties dialog for lights and light
// fixtures.
//
// Its controls and what they edit come with its feature; what exists
// here is the page on its template with its titles.
#pragma once

#include <QuarnSdk.h>

class CVantorPlugIn;

class CVantorLightPage : public CQuarnObjectPropertiesDialogPage {
 public:
  explicit CVantorLightPage(CVantorPlugIn* plugin);
  ~CVantorLightPage() override;

  const wchar_t* EnglishPageTitle() override;
  const wchar_t* LocalPageTitle() override;
  CVantorPlugIn* PlugIn() const { return m_pPlugIn; }

 private:
  CVantorPlugIn* m_pPlugIn = nullptr;   // not owned
};
