// Library items dragged as a clip record ("Vantor 2.0 Clip") from the
// plug-in's own windows: materials dropped on objects and layer rows,
// plants and lights into views.
//
// Two process-wide instances exist, told apart by their accept flag: the
// one made with true takes records the content list wrote, the one made
// with false takes records a library tree, list or preview pane wrote. A
// record of the other origin is refused when the drag enters, so exactly
// one of the two takes any record.
//
// The record read when the drag enters is held until the drag leaves or the
// next one enters.
#pragma once

#include "contentbrowser/LibraryClipRecord.h"
#include "contentbrowser/VantorDropTarget.h"

class CVantorContentListDropTarget : public CVantorDropTarget {
 public:
  explicit CVantorContentListDropTarget(bool acceptFlag);
  ~CVantorContentListDropTarget() override;

  // ReadDropData.
  bool AcceptsDataObject(COleDataObject* pDataObject) override;
  // Back to the empty record.
  void ClearDropData() override;
  // Reads the record into m_record; true only when the data object carries
  // a usable record and the record's origin is the one this target takes.
  // A refused record is not held.
  bool ReadDropData(COleDataObject* pDataObject) override;
  // A material 0, a plant 5, a light definition or built-in light kind 1,
  // anything else 254.
  int GetDropKind(COleDataObject* pDataObject) override;
  bool DropOnLayer(int layerIndex) override;
  // Library items never drop on a content list.
  bool DropOnContentList(CVantorContentListCtrl* list) override;
  // CLibraryTreeCtrl::DropItem: true when it answers an item.
  bool DropOnLibraryTree(CLibraryTreeCtrl* tree, HTREEITEM item) override;
  // The pane under the cursor takes the record's item (never pane 0 or
  // the place outside every pane).
  bool DropOnPreview(CStaticPreviewWnd* preview, int slot) override;
  bool DropOnObject(const CQuarnObject* object) override;
  bool DropPlantOnView(CQuarnView* view, int x, int y) override;
  bool DropLightOnView(CQuarnView* view, int x, int y) override;
  // The image of the record's item type in the content image lists.
  int GetDragImageIndex() override;

  // True: takes the content list's records; false: the library controls'.
  bool AcceptFlag() const { return m_acceptFlag; }
  const CLibraryClipRecord& Record() const { return m_record; }

 private:
  CLibraryClipRecord m_record;
  bool m_acceptFlag;
};
