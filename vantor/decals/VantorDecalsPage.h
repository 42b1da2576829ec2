// The decals page of the host's object-properties dialog (template 138).
//
// One list stands for the decals of every selected meshable object: a
// decal that several objects carry equally is one row, and a row that not
// every selected object carries is drawn greyed and cannot be edited. Every
// change is written back to each object's CVantorDecalUserData at once.
// Adding a decal and editing a decal's placement or properties run as the
// host commands VantorAddDecal and VantorEditDecalPlacement, which the page
// starts with host scripts and hands its state (TargetObjects, PendingRows,
// PendingRowIndex) through the command objects.
//
// The page watches the object-properties window it sits in: when that
// window is hidden while a placement started from the page runs, the
// placement is cancelled. The watch ends with the page's window.
//
// Host user-interface thread only.
#pragma once

#include <QuarnSdk.h>

#include <vector>

class CQuarnObject;
class CVantorOxDecal;
class CVantorPlugIn;
namespace win32 { struct ResourceTable; }

#define IDD_VANTOR_DECALS_PAGE 138

// One row: an owned copy of a decal and the objects that carry it.
class CVantorDecalsPageListItemData {
 public:
  CVantorDecalsPageListItemData() = default;
  // Another clone of the decal; the same count, label and objects.
  CVantorDecalsPageListItemData(const CVantorDecalsPageListItemData& source);
  CVantorDecalsPageListItemData& operator=(const CVantorDecalsPageListItemData& source);
  ~CVantorDecalsPageListItemData();

  CVantorOxDecal* Decal = nullptr;  // owned
  // While filling, how many selected objects carry the decal; then 1 when
  // every selected meshable object carries it, else 0.
  int CarrierCount = 0;
  LX_wString Label;
  LX_SimpleArray<CQuarnObject*> Objects;  // not owned
};

// The page's owner-drawn list (1031): item data are owned rows.
class CDecalsListBox : public CListBox {
 public:
  explicit CDecalsListBox(CVantorPlugIn* plugin = nullptr) : m_pPlugIn(plugin) {}
  // A row's label on the window colours (the highlight colours when
  // selected); a row not every selected object carries in grey text.
  void DrawItem(LPDRAWITEMSTRUCT item) override;
  void MeasureItem(LPMEASUREITEMSTRUCT item) override;
  // The row of an item, or null.
  CVantorDecalsPageListItemData* Row(int index) const;

  CVantorPlugIn* PlugIn() const { return m_pPlugIn; }
  // Set while a placement or edit started from the page runs; the page
  // sets PlacementCancelled when it cancels that run.
  bool PlacementRunning = false;
  bool PlacementCancelled = false;

 private:
  CVantorPlugIn* m_pPlugIn = nullptr;  // not owned
};

class CVantorDecalsPage : public CQuarnObjectPropertiesDialogPage {
 public:
  enum Control : int {
    idc_list = 1031,
    idc_add = 1036,
    idc_edit_placement = 1037,
    idc_properties = 1041,
    idc_projection = 13146,
    idc_delete = 1033,
    idc_move_up = 1034,
    idc_move_down = 1035,
  };

  explicit CVantorDecalsPage(CVantorPlugIn* plugin);
  ~CVantorDecalsPage() override;

  const wchar_t* EnglishPageTitle() override;
  const wchar_t* LocalPageTitle() override;
  CVantorPlugIn* PlugIn() const { return m_pPlugIn; }

  // The host's include-page query and page-update call.
  bool ShowPageForSelection(const CQuarnObject* object) override { return ShowsForSelection(object); }
  void UpdatePageFromSelection(const CQuarnObject*) override { FillFromSelection(); }
  bool ShowsForSelection(const CQuarnObject* object);
  void FillFromSelection();
  // Prints that the page is not scriptable; success.
  CQuarnCommand::result RunScriptForm(const LX_SimpleArray<CQuarnObject*>& objects) override;

  // The selected objects that can be meshed for rendering, in selection
  // order.
  void GatherMeshableSelection(LX_SimpleArray<CQuarnObject*>& objects) const;
  // Writes the rows (the pending rows when there are any, else the list's)
  // to each object's decal record; true when an object was processed.
  bool ApplyRows(const LX_SimpleArray<CQuarnObject*>& objects);
  bool ApplyToSelection();
  void UpdateButtons();
  // Cancels a placement started from the page while it runs.
  void CancelPlacement();

  // Start the add-decal and edit-decal-placement commands with the page's
  // state (mode 0 placement, 1 properties); false when they cannot start.
  bool StartAddDecal(CDecalsListBox& listBox);
  bool StartEditDecal(CDecalsListBox& listBox, int mode);

  CDecalsListBox& ListBox() { return m_List; }
  int RowCount() const;
  CVantorDecalsPageListItemData* Row(int index) const { return m_List.Row(index); }

  // The state shared with the commands.
  LX_SimpleArray<CQuarnObject*> TargetObjects;
  std::vector<CVantorDecalsPageListItemData*> PendingRows;  // owned
  int PendingRowIndex = -1;
  void DeletePendingRows();

  // The object-properties window hidden: cancels a placement started from
  // the page.
  void OnPropertiesWindowHidden() { CancelPlacement(); }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void PostNcDestroy() override;
  afx_msg void OnAdd();
  afx_msg void OnSelectionChange();
  afx_msg void OnEditPlacement();
  afx_msg void OnProperties();
  afx_msg void OnDelete();
  afx_msg void OnMoveUp();
  afx_msg void OnMoveDown();
  afx_msg void OnProjection();
  afx_msg BOOL OnHelpInfo(HELPINFO* info);
  afx_msg void OnShowWindow(BOOL show, UINT status);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  // Deletes every row, last first, and empties the list.
  void ClearList();
  // Labels the row and adds it to the list; a row the list refuses is
  // reported and deleted. False then.
  bool AddRowToList(CVantorDecalsPageListItemData* row);
  // Counts the object as a carrier of the first row of rows with an equal
  // decal that the object does not carry yet; false when there is none.
  static bool MergeIntoEqualRow(std::vector<CVantorDecalsPageListItemData*>& rows, CQuarnObject* object,
                                const CVantorOxDecal* decal);
  // Moves the current row one place up (-1) or down (+1) on every object.
  void MoveRow(int step);
  void Enable(int id, bool enable);
  void WatchPropertiesWindow();
  void StopWatchingPropertiesWindow();

  CDecalsListBox m_List;
  CVantorPlugIn* m_pPlugIn = nullptr;  // not owned
};

// The row label's file part: what follows the last folder separator of
// the image file name, or the whole name.
LX_wString DecalFileTitle(const wchar_t* fileName);

// The window procedure the page puts on its object-properties window while
// the page's window exists; it hands every message on to the window's own
// procedure.
LRESULT CALLBACK DecalsPropertiesWindowHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

void AddDecalsPageResources(win32::ResourceTable& table);
