// The "Waves" page of the host's object-properties dialog (template
// 11003): the surface waves of one selected meshable object, with Add,
// Edit and Delete.
//
// The rows hold the page's own copies of the waves (owned item data of the
// list); the object's waves change only when the page applies, which it
// does after every add, edit and delete: the object's decal record
// (CVantorDecalUserData, made and attached when the object has none) takes
// copies of the rows in their order. A change marks the document modified
// and every render plug-in's geometry dirty, so the next render carries
// the waves. A record of a newer version than this build reads is kept as
// it is and never changed here.
//
// Each render plug-in makes one page and keeps it. Host user-interface
// thread only.
#pragma once

#include <QuarnSdk.h>

class COx3Wave;
class CVantorPlugIn;
namespace win32 { struct ResourceTable; }

#define IDD_VANTOR_WAVE_PAGE 11003

class CVantorWavePage : public CQuarnObjectPropertiesDialogPage {
 public:
  enum Control : int {
    idc_list = 1032,
    idc_add = 1038,
    idc_edit = 1039,
    idc_delete = 1040,
  };

  explicit CVantorWavePage(CVantorPlugIn* plugin);
  ~CVantorWavePage() override;

  const wchar_t* EnglishPageTitle() override;
  const wchar_t* LocalPageTitle() override;
  CVantorPlugIn* PlugIn() const { return m_pPlugIn; }

  // The host's include-page query and page-update call.
  bool ShowPageForSelection(const CQuarnObject* object) override { return ShowsForSelection(object); }
  void UpdatePageFromSelection(const CQuarnObject* = nullptr) override { FillFromSelection(); }
  // Prints that the page is not scriptable; success.
  CQuarnCommand::result RunScriptForm(const LX_SimpleArray<CQuarnObject*>& objects) override;

  // Only while this page's plug-in is the host's renderer: for the object
  // given when nothing is selected, else when exactly one selected object
  // can be meshed for rendering.
  bool ShowsForSelection(const CQuarnObject* object);
  // The rows from the target object's waves.
  void FillFromSelection();
  // The first selected object that can be meshed for rendering, or null:
  // the object every page operation works on.
  CQuarnObject* FirstMeshableSelection() const;
  // Deletes every row and its wave.
  void ClearList();
  // A row for the wave, which the list then owns; an empty name is listed
  // (and stored into the wave) as "Unnamed". False when the list refused
  // it (the wave stays the caller's).
  bool AddWaveRow(COx3Wave* wave);
  // Edit and Delete need a selected row.
  void UpdateButtons();
  // Stores copies of the rows as the target object's waves; true when they
  // were stored.
  bool ApplyWaves();

  CListBox& List() { return m_List; }
  int RowCount() const;
  // The wave of a row, or null.
  COx3Wave* RowWave(int index) const;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void PostNcDestroy() override;
  afx_msg void OnAdd();
  afx_msg void OnEdit();
  afx_msg void OnDelete();
  afx_msg void OnSelChange();
  afx_msg void OnDestroy();
  afx_msg BOOL OnHelpInfo(HELPINFO* info);
  DECLARE_MESSAGE_MAP()

 private:
  CListBox m_List;
  CVantorPlugIn* m_pPlugIn = nullptr;  // not owned
};

void AddWavePageResources(win32::ResourceTable& table);
