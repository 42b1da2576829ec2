// The "Radiosity" page of the host's object-properties dialog (photometric
// plug-in only): the radiosity options of the selected objects.
//
// Its controls and what they edit come with its feature; what exists
// here is the page on its template with its titles.
#pragma once

#include <QuarnSdk.h>

class CVantorPlugIn;

class CVantorObjProperties : public CQuarnObjectPropertiesDialogPage {
 public:
  explicit CVantorObjProperties(CVantorPlugIn* plugin);
  ~CVantorObjProperties() override;

  const wchar_t* EnglishPageTitle() override;
  const wchar_t* LocalPageTitle() override;
  CVantorPlugIn* PlugIn() const { return m_pPlugIn; }

 private:
  CVantorPlugIn* m_pPlugIn = nullptr;   // not owned
};
