/*
 * Picks the ".rpc" names out of a shell file drag and hands the first one to a deferred script.
 * The accept test, the drag-over answer and the drop each read the file list afresh through
 * GetDroppedRpcFiles, so no state is kept between calls.
 */
#include "VantorRpcDropTarget.h"

#include <cwchar>

#include "contentbrowser/DeferredDropScript.h"

namespace {

// The length test comes first because the view starts four characters before the end; a shorter
// name would put it before the buffer.
bool HasRpcExtension(const wchar_t* name) {
  const size_t length = std::wcslen(name);
  return length >= 4 && win32::EqualNoCase(std::wstring_view(name + length - 4, 4), L".rpc");
}

}  // namespace

int GetDroppedRpcFiles(COleDataObject* pDataObject, LX_ClassArray<LX_wString>& files) {
  files.Empty();
  if (pDataObject == nullptr || !pDataObject->IsDataAvailable(CF_HDROP)) return 0;
  // GetGlobalData hands over a block the caller owns, so it is freed below even when it could not
  // be locked.
  HGLOBAL block = pDataObject->GetGlobalData(CF_HDROP);
  if (block == nullptr) return 0;
  if (::GlobalLock(block) != nullptr) {
    HDROP drop = static_cast<HDROP>(block);
    const UINT count = ::DragQueryFileW(drop, 0xFFFFFFFFu, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
      wchar_t name[MAX_PATH] = {};
      // An entry whose name cannot be read is skipped and the rest still count.
      if (::DragQueryFileW(drop, i, name, MAX_PATH) == 0) continue;
      if (HasRpcExtension(name)) files.Append(LX_wString(name));
    }
    ::GlobalUnlock(block);
  }
  ::GlobalFree(block);
  return files.Count();
}

CVantorRpcDropTarget::CVantorRpcDropTarget() = default;

CVantorRpcDropTarget::~CVantorRpcDropTarget() = default;

bool CVantorRpcDropTarget::AcceptsDataObject(COleDataObject* pDataObject) {
  LX_ClassArray<LX_wString> files;
  return GetDroppedRpcFiles(pDataObject, files) > 0;
}

DROPEFFECT CVantorRpcDropTarget::OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState,
                                            CPoint point) {
  const DROPEFFECT effect = CQuarnDropTarget::OnDragOver(pWnd, pDataObject, dwKeyState, point);
  if (effect != DROPEFFECT_NONE) return effect;
  LX_ClassArray<LX_wString> files;
  return GetDroppedRpcFiles(pDataObject, files) > 0 ? DefaultOnEventReturnCode() : DROPEFFECT_NONE;
}

bool CVantorRpcDropTarget::OnDrop(CWnd*, COleDataObject* pDataObject, DROPEFFECT, CPoint) {
  LX_ClassArray<LX_wString> files;
  if (GetDroppedRpcFiles(pDataObject, files) == 0) return false;
  RunScriptDeferred(RpcDropScript(files[0]));
  return true;
}
