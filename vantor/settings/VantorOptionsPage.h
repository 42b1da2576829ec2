// The plug-in's page "Vantor" in the host's Options dialog: the support
// folder, the library folders shown in the content browsers, the file
// search paths, custom libraries only, three prompts and the gamma the
// engine applies in simple ray tracing. It carries the Sounds page as its
// sub-page (the host lists, applies and deletes it with this page).
//
// The values live in the application object, the registry and the
// plug-in's profile: the page reads them when it opens and writes them on
// apply. Its command-line form sets the prompts and the gamma.
#pragma once

#include <QuarnSdk.h>

class CVantorPlugIn;
class CVantorOptionsPage2;

class CVantorOptionsPage : public CQuarnOptionsDialogPage {
 public:
  // The two folder lists: their in-place editing browses for a folder.
  class CPathListBox : public CQuarnUiListBoxEx {
   public:
    explicit CPathListBox(UINT listId) : m_nListId(listId) {}
    UINT ListId() const { return m_nListId; }
    const CString& LastFolder() const { return m_LastFolder; }

   protected:
    void BrowseForFolder() override;

   private:
    UINT m_nListId = 0;
    CString m_LastFolder;  // the folder chosen last in this list
  };

  CVantorOptionsPage(CVantorPlugIn* plugin, HWND parent);
  ~CVantorOptionsPage() override;

  const wchar_t* EnglishPageTitle() override;
  const wchar_t* LocalPageTitle() override;
  CVantorPlugIn* PlugIn() const { return m_pPlugIn; }
  CVantorOptionsPage2* SoundsPage() const { return m_pSoundsPage; }

  BOOL OnInitDialog() override;
  // True when applied; false when refused (an empty support folder).
  bool OnApply() override;
  // 2 when Enter comes first, 0 after at least one option, 1 on cancel.
  CQuarnCommand::result RunScriptForm() override;

  double Gamma() const { return m_dGamma; }
  const CString& SupportFolderText() const { return m_strSupportFolder; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnBaseFolder();
  afx_msg void OnGammaRadio();
  afx_msg BOOL OnHelpInfo(HELPINFO* info);
  DECLARE_MESSAGE_MAP()

 private:
  void UpdateGammaControls();

  CString m_strSupportFolder;
  LX_ClassArray<LX_wString> m_SupportFolders;
  LX_ClassArray<LX_wString> m_LibraryFolders;
  int m_nPromptSaveRender = 0;
  int m_nPolygonWarning = 0;
  int m_nPromptSaveRadiosity = 0;
  int m_nCustomLibrariesOnly = 0;
  double m_dGamma = 2.2;
  CVantorOptionsPage2* m_pSoundsPage = nullptr;  // the host's once added
  CVantorPlugIn* m_pPlugIn = nullptr;             // not owned

  CQuarnUiStatic m_SupportStatic;
  CQuarnUiSeparator m_Separators[3];
  CQuarnUiListBoxExBuddy m_LibraryBuddy{1006};
  CQuarnUiListBoxExBuddy m_SearchBuddy{1006};
  CPathListBox m_LibraryList{1032};
  CPathListBox m_SearchList{1031};
  CQuarnUiEditReal m_GammaEdit;
};

// The page's dialog template (11012).
void AddVantorOptionsPageResources(win32::ResourceTable& table);
