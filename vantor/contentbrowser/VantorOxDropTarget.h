// Library items dragged from the operating-system shell onto host objects,
// layers and views.
//
// One process-wide instance, made by the first plug-in that loads and
// switched on for the host's windows. Reading the shell's item lists comes
// later: until then the target reads nothing, so it takes no drag and every
// drop operation answers false.
#pragma once

#include "contentbrowser/VantorDropTarget.h"

class CVantorOxDropTarget : public CVantorDropTarget {
 public:
  CVantorOxDropTarget();
  ~CVantorOxDropTarget() override;

  // ReadDropData.
  bool AcceptsDataObject(COleDataObject* pDataObject) override;
  // Nothing is read yet: false.
  bool ReadDropData(COleDataObject* pDataObject) override;
  // 254: nothing held.
  int GetDropKind(COleDataObject* pDataObject) override;
  bool DropOnLayer(int layerIndex) override;
  bool DropOnContentList(CVantorContentListCtrl* list) override;
  bool DropOnLibraryTree(CLibraryTreeCtrl* tree, HTREEITEM item) override;
  bool DropOnPreview(CStaticPreviewWnd* preview, int slot) override;
  bool DropOnObject(const CQuarnObject* object) override;
  bool DropPlantOnView(CQuarnView* view, int x, int y) override;
  bool DropLightOnView(CQuarnView* view, int x, int y) override;
};
