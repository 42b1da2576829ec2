/*
 * Reads a dragged clip record once, keeps it in m_record and lets the later drop calls work from
 * that copy. ReadDropData has to succeed first, because the drop kind, the drag image and the drop
 * actions look at the held record and not at the data object. Materials, plants and lights go on
 * to the shared drop actions, while trees and preview panes take the record themselves.
 */
#include "VantorContentListDropTarget.h"

#include "contentbrowser/DropActions.h"
#include "contentbrowser/VantorContentListCtrlData.h"
#include "libraries/LibraryTreeCtrl.h"
#include "libraries/StaticPreviewWnd.h"

CVantorContentListDropTarget::CVantorContentListDropTarget(bool acceptFlag) : m_acceptFlag(acceptFlag) {
  CLibraryClipRecord::Reset(kClipEmpty, m_record);
}

CVantorContentListDropTarget::~CVantorContentListDropTarget() { CLibraryClipRecord::Reset(kClipEmpty, m_record); }

bool CVantorContentListDropTarget::AcceptsDataObject(COleDataObject* pDataObject) { return ReadDropData(pDataObject); }

void CVantorContentListDropTarget::ClearDropData() { CLibraryClipRecord::Reset(kClipEmpty, m_record); }

bool CVantorContentListDropTarget::ReadDropData(COleDataObject* pDataObject) {
  // Clearing first means that a data object without the clip format leaves no record of an earlier
  // drag behind.
  CLibraryClipRecord::Reset(kClipEmpty, m_record);
  if (pDataObject == nullptr || !pDataObject->IsDataAvailable(GetVantorClipFormat())) return false;
  // The reader leaves the empty record for a block it could not use (too
  // small, not lockable, a type outside the table).
  m_record = ReadClipRecord(*pDataObject);
  if (m_record.itemType == kClipEmpty) return false;
  const bool fromLibraryControl = m_record.fromLibraryControl != 0;
  // The two flags have opposite senses, so equal values mean the wrong origin: a library control's
  // record (true) is refused by the target made with true and kept by the one made with false.
  if (fromLibraryControl == m_acceptFlag) {
    CLibraryClipRecord::Reset(kClipEmpty, m_record);
    return false;
  }
  return true;
}

// The argument is ignored; the answer comes from the record that ReadDropData left.
int CVantorContentListDropTarget::GetDropKind(COleDataObject*) {
  const int type = m_record.itemType;
  if (type == kClipMaterial) return kind_material;
  if (type == kClipPlant) return kind_plant;
  if (type >= kClipLightFixture && type <= kClipSpotlight) return kind_light;
  return kind_unsupported;
}

bool CVantorContentListDropTarget::DropOnLayer(int layerIndex) {
  return DropClipMaterialOnLayer(m_record, this, layerIndex);
}

bool CVantorContentListDropTarget::DropOnContentList(CVantorContentListCtrl*) { return false; }

bool CVantorContentListDropTarget::DropOnLibraryTree(CLibraryTreeCtrl* tree, HTREEITEM item) {
  return tree != nullptr && tree->DropItem(m_record, item) != nullptr;
}

bool CVantorContentListDropTarget::DropOnPreview(CStaticPreviewWnd* preview, int slot) {
  return preview != nullptr && preview->SetPaneItem(m_record, slot);
}

bool CVantorContentListDropTarget::DropOnObject(const CQuarnObject* object) {
  return DropClipMaterialOnObject(this, m_record, object, true, true);
}

bool CVantorContentListDropTarget::DropPlantOnView(CQuarnView* view, int, int) {
  return DropClipPlantOnView(m_record, view);
}

bool CVantorContentListDropTarget::DropLightOnView(CQuarnView* view, int x, int y) {
  return DropClipLightOnView(m_record, view, x, y);
}

int CVantorContentListDropTarget::GetDragImageIndex() {
  return CVantorContentListCtrlData::ImageIndexOfType(m_record.itemType);
}
