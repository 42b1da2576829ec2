// The "Sounds" sub-page of the plug-in's options page: the sound played
// when a render completes (on or off, the wave file, the minimum render
// time). The page lists its settings in the host's options list control,
// which takes the place of the template's placeholder (13220); where the
// list cannot take it the page stays empty and its apply changes nothing,
// so the settings in the application stay as they are.
//
// While no file is named the sound-file row shows a placeholder text
// ("No sound file specified"), which is never taken as a file name: it is
// cleared when the row's edit begins, put back when the edit ends empty,
// and read back as no file. "Play" plays the named file and is enabled
// only while a file is named.
#pragma once

#include <afxdlgs.h>

#include <QuarnSdk.h>

#include "settings/VantorOptionsListPage.h"

class CVantorOptionsPage2 : public CVantorOptionsListPage {
 public:
  explicit CVantorOptionsPage2(HWND parent);
  ~CVantorOptionsPage2() override;

  const wchar_t* EnglishPageTitle() override;
  const wchar_t* LocalPageTitle() override;
  BOOL OnInitDialog() override;
  bool OnApply() override;
  // The page has no command-line form of its own.
  CQuarnCommand::result RunScriptForm() override { return CQuarnCommand::success; }

  // The text the sound-file row shows while no file is named.
  static const wchar_t* PlaceholderText();
  // Whether the text names a file: neither empty nor the placeholder.
  static bool NamesFile(const wchar_t* text);

  CFileDialog m_WaveDialog;
  CQuarnUiOptionsListCtrlSeparator m_Heading;
  CQuarnUiOptionsListCtrlCheckBox m_Enabled;
  CQuarnUiOptionsListCtrlFileNameEditBox m_SoundFile;
  CQuarnUiOptionsListCtrlPushButton m_Preview;
  CQuarnUiOptionsListCtrlEditBox m_MinimumTime;

 protected:
  void OnListNotification(CQuarnUiOptionsListCtrlNotification* note, int* result) override;
};

// The page's dialog template (13066).
void AddVantorOptionsPage2Resources(win32::ResourceTable& table);
