// The "Sounds" sub-page of the plug-in's options page: the sound played
// when a render completes (on or off, the wave file, the minimum render
// time). The page lists its settings in the host's options list control,
// which takes the place of the template's placeholder (13220); where the
// list cannot take it the page stays empty and its apply changes nothing,
// so the settings in the application stay as they are.
#pragma once

#include <QuarnSdk.h>

class CVantorOptionsPage2 : public CQuarnOptionsDialogPage {
 public:
  explicit CVantorOptionsPage2(HWND parent);
  ~CVantorOptionsPage2() override;

  const wchar_t* EnglishPageTitle() override;
  const wchar_t* LocalPageTitle() override;
  BOOL OnInitDialog() override;
  bool OnApply() override;
  // The page has no command-line form of its own.
  CQuarnCommand::result RunScriptForm() override { return CQuarnCommand::success; }

 protected:
  afx_msg BOOL OnHelpInfo(HELPINFO* info);
  DECLARE_MESSAGE_MAP()
};

// The page's dialog template (13066).
void AddVantorOptionsPage2Resources(win32::ResourceTable& table);
