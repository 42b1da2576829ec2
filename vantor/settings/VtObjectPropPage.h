// The plug-in's page in the host's object-properties dialog: the render
// properties of the selected objects.
//
// Its controls and what they edit come with its feature; what exists
// here is the page on its template with its titles.
#pragma once

#include <QuarnSdk.h>

class CVantorPlugIn;

class CVtObjectPropPage : public CQuarnObjectPropertiesDialogPage {
 public:
  explicit CVtObjectPropPage(CVantorPlugIn* plugin);
  ~CVtObjectPropPage() override;

  const wchar_t* EnglishPageTitle() override;
  const wchar_t* LocalPageTitle() override;
  CVantorPlugIn* PlugIn() const { return m_pPlugIn; }

 private:
  CVantorPlugIn* m_pPlugIn = nullptr;   // not owned
};
