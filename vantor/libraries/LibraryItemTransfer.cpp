// Copy, paste, duplicate, drag and edit of library definitions: the clip
// record under the private clipboard format carries an item between the
// library controls, the content browser and the views.
#include <afx.h>

#include "LibraryCtrlHelper.h"
#include "LibraryCtrlItem.h"
#include "contentbrowser/LibraryClipRecord.h"
#include "core/VantorCommands.h"

bool CLibraryCtrlHelper::CopyToClipboard(HTREEITEM, int, const CLibraryCtrlItem&) {
  return ReportNotAvailable(L"Copying a library item");
}

CLibraryCtrlItem* CLibraryCtrlHelper::PasteFromClipboard(const CLibraryCtrlItem&) {
  ReportNotAvailable(L"Pasting a library item");
  return nullptr;
}

CLibraryCtrlItem* CLibraryCtrlHelper::PasteClipRecord(const CLibraryClipRecord&, const CLibraryCtrlItem&) {
  ReportNotAvailable(L"Pasting a library item");
  return nullptr;
}

bool CLibraryCtrlHelper::EditDefinition(const CLibraryCtrlItem&, CLibraryCtrlItem*&) {
  return ReportNotAvailable(L"Editing a library item");
}

CLibraryCtrlItem* CLibraryCtrlItem::Duplicate(CLibraryCtrlHelper&) const {
  ReportNotAvailable(L"Duplicating a library item");
  return nullptr;
}

bool InsertLightAtViewCenter(const CLibraryCtrlItem&, CLibraryCtrlHelper&) {
  return ReportNotAvailable(L"Inserting a light at the view centre");
}
