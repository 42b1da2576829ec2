/*
 * Directs commands, Automation calls and interface queries to a CCmdTarget by searching static
 * maps, from the most derived class down its chain of base maps. CCmdUI builds on the command
 * search to update menu items and controls. XDispatch holds no state beyond its owner, m_pThis,
 * and forwards its calls there; EnableAutomation sets that link. Reference counting has two
 * layers: the Internal methods work on m_dwRef, while the External ones go to m_pOuterUnknown when
 * there is one.
 */
#include "mfc/cmdtarget.h"

#include <cwctype>
#include <string>
#include <vector>

#include "mfc/module_state.h"

#include "mfc/menu.h"
#include "mfc/wnd.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* PASCAL CCmdTarget::GetThisMessageMap() {
  // The null handler ends the list for AfxFindMessageEntry, and the null base function in the map
  // ends the chain.
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

// ---- Automation

namespace {

// Names of dispatch members match without regard to case.
bool SameName(LPCTSTR name, const std::wstring& asked) {
  size_t i = 0;
  for (; name[i] != 0 && i < asked.size(); ++i)
    if (std::towlower(name[i]) != std::towlower(asked[i])) return false;
  // Both must end together, so "Count" does not match "Counter".
  return name[i] == 0 && i == asked.size();
}

const AFX_DISPMAP* BaseOf(const AFX_DISPMAP* map) {
  return map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr;
}

// Fills what a caller learns of an exception a member raised.
void ReportException(CException* e, EXCEPINFO* info) {
  if (info == nullptr) return;
  *info = EXCEPINFO{};
  if (e->IsKindOf(RUNTIME_CLASS(COleDispatchException))) {
    auto* dispatch = static_cast<COleDispatchException*>(e);
    info->wCode = dispatch->m_wCode;
    // Only one of the two codes carries the error: a wCode of 1001 goes with S_OK, while a wCode
    // of 0 leaves scode to tell it.
    info->scode = dispatch->m_wCode != 0 ? S_OK : dispatch->m_scError;
    info->dwHelpContext = dispatch->m_dwHelpContext;
    // The strings pass to the caller of Invoke, who frees them.
    if (!dispatch->m_strDescription.IsEmpty()) info->bstrDescription = win32::AllocBstr(dispatch->m_strDescription);
    if (!dispatch->m_strSource.IsEmpty()) info->bstrSource = win32::AllocBstr(dispatch->m_strSource);
    if (!dispatch->m_strHelpFile.IsEmpty()) info->bstrHelpFile = win32::AllocBstr(dispatch->m_strHelpFile);
    return;
  }
  info->scode = COleException::Process(e);
  wchar_t message[512] = {};
  if (e->GetErrorMessage(message, 512)) info->bstrDescription = win32::AllocBstr(message);
}

}  // namespace

const AFX_DISPMAP* PASCAL CCmdTarget::GetThisDispatchMap() {
  // The null name is the end mark that FindDispEntry and GetDispIDsOfNames stop at.
  static const AFX_DISPMAP_ENTRY entries[] = {{nullptr, 0, 0, nullptr}};
  static const AFX_DISPMAP map = {nullptr, &entries[0]};
  return &map;
}

const AFX_DISPMAP* CCmdTarget::GetDispatchMap() const { return GetThisDispatchMap(); }

const AFX_INTERFACEMAP* PASCAL CCmdTarget::GetThisInterfaceMap() {
  static const AFX_INTERFACEMAP_ENTRY entries[] = {{nullptr, nullptr}};
  static const AFX_INTERFACEMAP map = {nullptr, &entries[0]};
  return &map;
}

const AFX_INTERFACEMAP* CCmdTarget::GetInterfaceMap() const { return GetThisInterfaceMap(); }

void CCmdTarget::EnableAutomation() {
  m_xDispatch.m_pThis = this;
  // Remembered so that later calls from outside run in the module state that was current here.
  m_pModuleState = AfxGetModuleState();
}

LPDISPATCH CCmdTarget::GetIDispatch(BOOL bAddRef) {
  if (!IsAutomationEnabled()) return nullptr;
  // Without bAddRef the pointer is borrowed, and the caller must not release it.
  if (bAddRef) ExternalAddRef();
  return &m_xDispatch;
}

CCmdTarget* PASCAL CCmdTarget::FromIDispatch(LPDISPATCH lpDispatch) {
  // Works only for dispatch pointers handed out by a CCmdTarget; another implementation gives
  // null. No reference is added.
  auto* own = dynamic_cast<XDispatch*>(lpDispatch);
  return own != nullptr ? own->m_pThis : nullptr;
}

LPUNKNOWN CCmdTarget::GetControllingUnknown() {
  if (m_pOuterUnknown != nullptr) return m_pOuterUnknown;
  return static_cast<LPUNKNOWN>(GetInterface(&IID_IUnknown));
}

// Returns a borrowed pointer; InternalQueryInterface adds the reference. The most derived map is
// searched first, so its entry wins over one for the same interface in a base map.
void* CCmdTarget::GetInterface(const void* iid) {
  if (iid == nullptr) return nullptr;
  const IID& asked = *static_cast<const IID*>(iid);
  // With automation on, both ids get the same pointer ahead of the maps, so IUnknown stays one
  // identity for the object.
  if (IsAutomationEnabled() && (asked == IID_IDispatch || asked == IID_IUnknown))
    return static_cast<IUnknown*>(&m_xDispatch);
  void* first = nullptr;
  for (const AFX_INTERFACEMAP* map = GetInterfaceMap(); map != nullptr;
       map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_INTERFACEMAP_ENTRY* entry = map->pEntry; entry->piid != nullptr; ++entry) {
      if (*entry->piid == asked) return entry->pfnGetInterface(this);
      if (first == nullptr) first = entry->pfnGetInterface(this);
    }
  }
  // Without automation, IUnknown is the first interface the object has.
  return asked == IID_IUnknown ? first : nullptr;
}

DWORD CCmdTarget::InternalAddRef() { return static_cast<DWORD>(++m_dwRef); }

DWORD CCmdTarget::InternalRelease() {
  if (m_dwRef <= 0) return 0;  // released once too often: the object is not touched again
  // Kept in a local because the object, and m_dwRef with it, may be gone when the value is
  // returned.
  const long left = --m_dwRef;
  if (left == 0) {
    AFX_MANAGE_STATE(m_pModuleState != nullptr ? m_pModuleState : AfxGetModuleState());
    OnFinalRelease();  // the object may be gone from here on
  }
  return static_cast<DWORD>(left);
}

DWORD CCmdTarget::InternalQueryInterface(const void* iid, LPVOID* ppvObj) {
  if (ppvObj == nullptr) return static_cast<DWORD>(E_POINTER);
  *ppvObj = GetInterface(iid);
  if (*ppvObj == nullptr) return static_cast<DWORD>(E_NOINTERFACE);
  // ExternalAddRef and not InternalAddRef, so that an aggregated object counts on its outer
  // object, where the matching Release will also go.
  ExternalAddRef();
  return static_cast<DWORD>(S_OK);
}

DWORD CCmdTarget::ExternalAddRef() {
  if (m_pOuterUnknown != nullptr) return m_pOuterUnknown->AddRef();
  return InternalAddRef();
}

DWORD CCmdTarget::ExternalRelease() {
  if (m_pOuterUnknown != nullptr) return m_pOuterUnknown->Release();
  return InternalRelease();
}

// The reference added goes to the outer object when there is one
// (InternalQueryInterface adds it with ExternalAddRef).
DWORD CCmdTarget::ExternalQueryInterface(const void* iid, LPVOID* ppvObj) { return InternalQueryInterface(iid, ppvObj); }

// Requires an object made with new; a class whose objects live elsewhere has to override this.
void CCmdTarget::OnFinalRelease() { delete this; }

// A DISPID holds the map's level in its high word, 0 for the most derived class, and the entry's
// position from 1 in its low word: 0x00010002 is the second entry of the first base map. Zero and
// negative ids find nothing. Moving entries or adding a class level changes the ids.
const AFX_DISPMAP_ENTRY* CCmdTarget::FindDispEntry(DISPID dispId) const {
  if (dispId <= 0) return nullptr;
  const LONG index = dispId & 0xFFFF;
  if (index == 0) return nullptr;
  const AFX_DISPMAP* map = GetDispatchMap();
  for (LONG level = dispId >> 16; level > 0 && map != nullptr; --level) map = BaseOf(map);
  if (map == nullptr) return nullptr;
  // Steps through the list instead of indexing it, because its length is known only by the null
  // name at its end.
  for (LONG i = 1; map->lpEntries[i - 1].lpszName != nullptr; ++i)
    if (i == index) return &map->lpEntries[i - 1];
  return nullptr;
}

HRESULT CCmdTarget::GetDispIDsOfNames(LPOLESTR* rgszNames, UINT cNames, DISPID* rgDispId) {
  if (rgszNames == nullptr || rgDispId == nullptr || cNames == 0) return E_INVALIDARG;
  // Names after the first would be named arguments, which no member has.
  for (UINT i = 1; i < cNames; ++i) rgDispId[i] = DISPID_UNKNOWN;
  rgDispId[0] = DISPID_UNKNOWN;
  const std::wstring asked = rgszNames[0] != nullptr ? win32::FromUtf16(rgszNames[0]) : std::wstring();
  LONG level = 0;
  for (const AFX_DISPMAP* map = GetDispatchMap(); map != nullptr; map = BaseOf(map), ++level) {
    for (LONG i = 0; map->lpEntries[i].lpszName != nullptr; ++i) {
      if (SameName(map->lpEntries[i].lpszName, asked)) {
        // The inverse of FindDispEntry: level 1 and i 1 give 0x00010002. Derived maps come first,
        // so a name there hides the same name in a base.
        rgDispId[0] = (level << 16) + i + 1;
        // With extra names the call fails as a whole, though the id of the first one is filled in.
        return cNames == 1 ? S_OK : DISP_E_UNKNOWNNAME;
      }
    }
  }
  return DISP_E_UNKNOWNNAME;
}

HRESULT CCmdTarget::InvokeDispatch(DISPID dispIdMember, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult,
                                   EXCEPINFO* pExcepInfo, UINT* puArgErr) {
  if (pDispParams == nullptr) return E_INVALIDARG;
  const AFX_DISPMAP_ENTRY* entry = FindDispEntry(dispIdMember);
  // A call that asks only for a property put is answered as if the member did not exist.
  if (entry == nullptr || (wFlags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET)) == 0) return DISP_E_MEMBERNOTFOUND;
  if (pDispParams->cNamedArgs > 0) return DISP_E_NONAMEDARGS;
  // Too many arguments are an error; too few are allowed and filled in below.
  if (pDispParams->cArgs > entry->nParams) return DISP_E_BADPARAMCOUNT;
  if (pDispParams->cArgs > 0 && pDispParams->rgvarg == nullptr) return E_INVALIDARG;
  if (pVarResult != nullptr) VariantInit(pVarResult);

  // The arguments first to last; the ones left out are missing. They are
  // views of the caller's variants: nothing here owns them.
  std::vector<VARIANT> args(entry->nParams);
  for (UINT i = 0; i < entry->nParams; ++i) {
    if (i < pDispParams->cArgs) {
      // IDispatch passes arguments last to first. With three parameters and two arguments, args[0]
      // takes rgvarg[1], args[1] takes rgvarg[0], and args[2] is marked as missing.
      args[i] = pDispParams->rgvarg[pDispParams->cArgs - 1 - i];
    } else {
      VariantInit(&args[i]);
      args[i].vt = VT_ERROR;
      args[i].scode = DISP_E_PARAMNOTFOUND;
    }
  }

  VARIANT result;
  VariantInit(&result);
  {
    // Holds for this block only, so the caller's module state is back before the result is handed
    // over.
    AFX_MANAGE_STATE(m_pModuleState != nullptr ? m_pModuleState : AfxGetModuleState());
    try {
      entry->pfn(this, args.data(), &result);
    } catch (CException* e) {
      // Must come before Delete, since it reads the exception.
      ReportException(e, pExcepInfo);
      e->Delete();
      if (puArgErr != nullptr) *puArgErr = 0;
      return DISP_E_EXCEPTION;
    }
  }
  // The plain copy hands whatever the result owns to the caller, so it is cleared only when nobody
  // takes it.
  if (pVarResult != nullptr)
    *pVarResult = result;
  else
    VariantClear(&result);
  return S_OK;
}

// ---- CCmdTarget::XDispatch

HRESULT CCmdTarget::XDispatch::QueryInterface(REFIID riid, void** ppvObject) {
  // Goes through the External methods, so that a client of an aggregated object reaches the outer
  // object's count.
  return static_cast<HRESULT>(m_pThis->ExternalQueryInterface(&riid, ppvObject));
}

ULONG CCmdTarget::XDispatch::AddRef() { return m_pThis->ExternalAddRef(); }

ULONG CCmdTarget::XDispatch::Release() { return m_pThis->ExternalRelease(); }

HRESULT CCmdTarget::XDispatch::GetTypeInfoCount(UINT* pctinfo) {
  if (pctinfo == nullptr) return E_POINTER;
  *pctinfo = 0;  // late binding only: no type information
  return S_OK;
}

HRESULT CCmdTarget::XDispatch::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) {
  if (ppTInfo != nullptr) *ppTInfo = nullptr;
  return E_NOTIMPL;
}

HRESULT CCmdTarget::XDispatch::GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID,
                                             DISPID* rgDispId) {
  // IDispatch reserves this parameter, which has to be IID_NULL.
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  return m_pThis->GetDispIDsOfNames(rgszNames, cNames, rgDispId);
}

HRESULT CCmdTarget::XDispatch::Invoke(DISPID dispIdMember, REFIID riid, LCID, WORD wFlags, DISPPARAMS* pDispParams,
                                      VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  return m_pThis->InvokeDispatch(dispIdMember, wFlags, pDispParams, pVarResult, pExcepInfo, puArgErr);
}

// ---- COleDispatchException

IMPLEMENT_DYNAMIC(COleDispatchException, CException)

COleDispatchException::COleDispatchException(LPCTSTR lpszDescription, UINT nHelpID, WORD wCode)
    : m_wCode(wCode), m_dwHelpContext(nHelpID), m_strDescription(lpszDescription) {}

BOOL COleDispatchException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
  // The help context is set even when there is no text and the method returns FALSE.
  if (pnHelpContext != nullptr) *pnHelpContext = m_dwHelpContext;
  if (lpszError == nullptr || nMaxError == 0) return FALSE;
  *lpszError = 0;
  if (m_strDescription.IsEmpty()) return FALSE;
  wcsncpy(lpszError, m_strDescription, nMaxError - 1);
  // wcsncpy adds no terminator when the text is cut: with nMaxError 4, "Failed" becomes "Fai".
  lpszError[nMaxError - 1] = 0;
  return TRUE;
}

void AFXAPI AfxThrowOleDispatchException(WORD wCode, LPCTSTR lpszDescription, UINT nHelpID) {
  // Thrown by pointer; whoever catches it calls Delete, as InvokeDispatch does.
  throw new COleDispatchException(lpszDescription, nHelpID, wCode);
}

// Returns the first entry that fits, so order within a map matters. The id range includes both
// ends, and the list must end with a null handler.
const AFX_MSGMAP_ENTRY* AFXAPI AfxFindMessageEntry(const AFX_MSGMAP_ENTRY* lpEntry, UINT nMsg, UINT nCode, UINT nID) {
  for (; lpEntry->pfn != nullptr; ++lpEntry) {
    UINT message = lpEntry->nMessage;
    if (lpEntry->pnRegisteredMessage != nullptr) {
      // Read at each search, because a registered message gets its number only at run time.
      message = *lpEntry->pnRegisteredMessage;
      if (message == 0) continue;  // not registered (yet)
    }
    if (message == nMsg && lpEntry->nCode == nCode && nID >= lpEntry->nID && nID <= lpEntry->nLastID) return lpEntry;
  }
  return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  UINT message = WM_COMMAND;
  UINT code = static_cast<UINT>(CN_UPDATE_COMMAND_UI);
  if (nCode != CN_UPDATE_COMMAND_UI) {
    // nCode packs a message in its high word and the notification code in its low word. A plain
    // code such as 5 has a high word of 0 and means WM_COMMAND. CN_UPDATE_COMMAND_UI is kept out
    // of this because it has to stay whole.
    message = HIWORD(static_cast<UINT>(nCode));
    code = LOWORD(static_cast<UINT>(nCode));
    if (message == 0) message = WM_COMMAND;
  }
  for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr;
       map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr) {
    const AFX_MSGMAP_ENTRY* entry = AfxFindMessageEntry(map->lpEntries, message, code, nID);
    if (entry == nullptr) continue;
    // With pHandlerInfo given, the handler is only reported and not run; DoUpdate depends on this.
    if (pHandlerInfo != nullptr) {
      pHandlerInfo->pTarget = this;
      pHandlerInfo->pEntry = entry;
      return TRUE;
    }
    afx::Call call;
    call.message = message;
    call.nID = nID;
    call.nCode = code;
    call.pExtra = pExtra;
    // The handler's own result is returned. FALSE does not resume the search in the base maps, but
    // tells the caller that the command is still open.
    return entry->pfn(this, call);
  }
  return FALSE;
}

// ---- CCmdUI

void CCmdUI::Enable(BOOL bOn) {
  if (m_pMenu != nullptr) {
    // An item with a submenu is left as it is, though the change is still noted below.
    if (m_pSubMenu == nullptr)
      m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
  } else if (m_pOther != nullptr) {
    HWND control = m_pOther->m_hWnd;
    // Done before EnableWindow, since a disabled control that kept the focus would leave the
    // keyboard without a target.
    if (!bOn && ::GetFocus() == control) {
      // The focus leaves a control that is being disabled.
      HWND parent = ::GetParent(control);
      if (parent != nullptr) ::SendMessageW(parent, WM_NEXTDLGCTL, 0, FALSE);
    }
    ::EnableWindow(control, bOn);
  }
  // Set for enabling and disabling alike: it tells DoUpdate that the handler has decided.
  m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck) {
  if (m_pMenu != nullptr) {
    if (m_pSubMenu == nullptr) m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
  } else if (m_pOther != nullptr) {
    // Only controls that report themselves as buttons get BM_SETCHECK; others are left alone.
    if (::SendMessageW(m_pOther->m_hWnd, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON)
      ::SendMessageW(m_pOther->m_hWnd, BM_SETCHECK, static_cast<WPARAM>(nCheck), 0);
  }
}

void CCmdUI::SetRadio(BOOL bOn) { SetCheck(bOn ? 1 : 0); }

void CCmdUI::SetText(LPCTSTR lpszText) {
  if (m_pMenu != nullptr) {
    if (m_pSubMenu != nullptr) return;
    // ModifyMenu replaces the item's state along with its text, so the grayed, disabled and
    // checked bits are read first and passed back in.
    const UINT state = m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
    m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | state, m_nID, lpszText);
  } else if (m_pOther != nullptr) {
    ::SetWindowTextW(m_pOther->m_hWnd, lpszText);
  }
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
  // Items without a command, such as separators with id 0, count as done.
  if (m_nID == 0 || LOWORD(m_nID) == 0xFFFF) return TRUE;
  // Cleared first, so that afterwards it shows whether this handler called Enable.
  m_bEnableChanged = FALSE;
  const BOOL handled = pTarget->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
  if (bDisableIfNoHndler && !m_bEnableChanged) {
    AFX_CMDHANDLERINFO info{nullptr, nullptr};
    // Enables the item exactly when a command handler is found. This also happens when an update
    // handler ran but only set a check or text.
    Enable(pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
  }
  return handled;
}
