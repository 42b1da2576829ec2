#include "VantorOxDropTarget.h"

CVantorOxDropTarget::CVantorOxDropTarget() = default;

CVantorOxDropTarget::~CVantorOxDropTarget() = default;

bool CVantorOxDropTarget::AcceptsDataObject(COleDataObject* pDataObject) { return ReadDropData(pDataObject); }

bool CVantorOxDropTarget::ReadDropData(COleDataObject*) { return false; }

int CVantorOxDropTarget::GetDropKind(COleDataObject*) { return kind_unsupported; }

bool CVantorOxDropTarget::DropOnLayer(int) { return false; }

bool CVantorOxDropTarget::DropOnContentList(CVantorContentListCtrl*) { return false; }

bool CVantorOxDropTarget::DropOnLibraryTree(CLibraryTreeCtrl*, HTREEITEM) { return false; }

bool CVantorOxDropTarget::DropOnPreview(CStaticPreviewWnd*, int) { return false; }

bool CVantorOxDropTarget::DropOnObject(const CQuarnObject*) { return false; }

bool CVantorOxDropTarget::DropPlantOnView(CQuarnView*, int, int) { return false; }

bool CVantorOxDropTarget::DropLightOnView(CQuarnView*, int, int) { return false; }
