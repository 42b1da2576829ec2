// CCmdTarget, message maps and command routing; CCmdUI.
//
// A message map is a table of entries per class, each naming a message (or
// a command id range and notification code) and a handler. Dispatch walks
// the class's table, then its base class's, and so on. Each entry carries a
// small function, made from the handler by the ON_ macro, that decodes the
// message's parameters for the handler: a handler of the wrong signature is
// a compile error.
//
//   class CMyDlg : public CDialog {
//     ...
//     afx_msg void OnSize(UINT nType, int cx, int cy);
//     afx_msg void OnBrowse();
//     DECLARE_MESSAGE_MAP()
//   };
//   BEGIN_MESSAGE_MAP(CMyDlg, CDialog)
//     ON_WM_SIZE()
//     ON_BN_CLICKED(IDC_BROWSE, &CMyDlg::OnBrowse)
//   END_MESSAGE_MAP()
#pragma once

#include <type_traits>

#include "mfc/object.h"
#include "mfc/string.h"

class CCmdTarget;
class CCmdUI;
class CWnd;
class CMenu;
struct AFX_MSGMAP_ENTRY;

// Command notification codes of OnCmdMsg.
#define CN_COMMAND 0
#define CN_UPDATE_COMMAND_UI (static_cast<int>(-1))
#define CN_EVENT 0xFFFFFFFA
#define CN_OLECOMMAND 0xFFFFFFF9
// Reflected messages arrive at the child as WM_REFLECT_BASE + message.
#define WM_REFLECT_BASE 0xBC00
// The WM_CTLCOLORxxx messages reach ON_WM_CTLCOLOR entries under this id.
#ifndef WM_CTLCOLOR
#define WM_CTLCOLOR 0x0019
#endif
#ifndef CTLCOLOR_MSGBOX
#define CTLCOLOR_MSGBOX 0
#define CTLCOLOR_EDIT 1
#define CTLCOLOR_LISTBOX 2
#define CTLCOLOR_BTN 3
#define CTLCOLOR_DLG 4
#define CTLCOLOR_SCROLLBAR 5
#define CTLCOLOR_STATIC 6
#endif
#define IS_COMMAND_ID(nID) ((nID)&0x8000)

// What WM_NOTIFY handlers receive through OnCmdMsg's pExtra.
struct AFX_NOTIFY {
  LRESULT* pResult;
  NMHDR* pNMHDR;
};

// Filled by OnCmdMsg instead of calling the handler (a probe).
struct AFX_CMDHANDLERINFO {
  CCmdTarget* pTarget;
  const AFX_MSGMAP_ENTRY* pEntry;
};

namespace afx {

// One message (or command) on its way to a handler.
struct Call {
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  UINT nID = 0;            // commands and notifications
  UINT nCode = 0;          // notification code
  void* pExtra = nullptr;  // CCmdUI* / AFX_NOTIFY*
  LRESULT result = 0;
};

// Calls the handler of an entry; answers whether the message counts as
// handled (an _EX handler may decline).
using Thunk = BOOL (*)(CCmdTarget* target, Call& call);

}  // namespace afx

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;  // window message, WM_COMMAND or WM_NOTIFY (+ WM_REFLECT_BASE)
  UINT nCode;     // control notification code, or CN_UPDATE_COMMAND_UI
  UINT nID;       // control or command id range
  UINT nLastID;
  const UINT* pnRegisteredMessage;  // ON_REGISTERED_MESSAGE: the id variable
  afx::Thunk pfn;                   // null ends the table
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

#define DECLARE_MESSAGE_MAP()                          \
 protected:                                            \
  static const AFX_MSGMAP* PASCAL GetThisMessageMap(); \
  const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                      \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* PASCAL theClass::GetThisMessageMap() {                          \
    using ThisClass [[maybe_unused]] = theClass;                                    \
    using TheBaseClass [[maybe_unused]] = baseClass;                                \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {
#define END_MESSAGE_MAP()                                                                     \
  {0, 0, 0, 0, nullptr, nullptr}};                                                            \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
  return &messageMap;                                                                         \
  }

// Finds the entry of a table for a message / command; null when none.
const AFX_MSGMAP_ENTRY* AFXAPI AfxFindMessageEntry(const AFX_MSGMAP_ENTRY* lpEntry, UINT nMsg, UINT nCode, UINT nID);

struct AFX_DISPMAP;
struct AFX_DISPMAP_ENTRY;
struct AFX_INTERFACEMAP;
class AFX_MODULE_STATE;

// Automation (OLE): an object that enables automation answers IDispatch and
// IUnknown with one interface of its own that forwards to the members
// below; its dispatch map and interface map are in mfc/dispatch.h.
// Reference counts start at 1 (the creator's reference); the last
// ExternalRelease calls OnFinalRelease (by default delete this) in the
// module state the object enabled automation in. With m_pOuterUnknown set
// the object shares that object's life (an object embedded in another):
// ExternalAddRef / ExternalRelease, and the references QueryInterface
// adds, count on that object, while the interfaces answered stay this
// object's own.
class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)
 public:
  CCmdTarget() = default;
  ~CCmdTarget() override = default;

  // Turns the object's IDispatch on and remembers the current module state
  // for its calls. Call it in the constructor.
  void EnableAutomation();
  BOOL IsAutomationEnabled() const { return m_xDispatch.m_pThis != nullptr; }
  // The object's IDispatch (null without automation), with a reference
  // added when bAddRef is set.
  LPDISPATCH GetIDispatch(BOOL bAddRef);
  // The object behind an IDispatch that one of these objects handed out;
  // null for any other.
  static CCmdTarget* PASCAL FromIDispatch(LPDISPATCH lpDispatch);
  // The object's IUnknown (no reference added), or null.
  LPUNKNOWN GetControllingUnknown();

  DWORD ExternalAddRef();
  DWORD ExternalRelease();
  // S_OK with one reference added, or E_NOINTERFACE with *ppvObj null.
  DWORD ExternalQueryInterface(const void* iid, LPVOID* ppvObj);
  DWORD InternalAddRef();
  DWORD InternalRelease();
  DWORD InternalQueryInterface(const void* iid, LPVOID* ppvObj);
  // Called when the last reference goes.
  virtual void OnFinalRelease();

  // The dispatch entry points behind the object's IDispatch.
  HRESULT GetDispIDsOfNames(LPOLESTR* rgszNames, UINT cNames, DISPID* rgDispId);
  HRESULT InvokeDispatch(DISPID dispIdMember, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult,
                         EXCEPINFO* pExcepInfo, UINT* puArgErr);
  // The entry of a dispatch id, or null.
  const AFX_DISPMAP_ENTRY* FindDispEntry(DISPID dispId) const;

  long m_dwRef = 1;
  LPUNKNOWN m_pOuterUnknown = nullptr;
  AFX_MODULE_STATE* m_pModuleState = nullptr;

  // Routes a command (nCode CN_COMMAND or a control notification), an
  // update request (CN_UPDATE_COMMAND_UI with the CCmdUI in pExtra) or a
  // notification (MAKELONG(code, WM_NOTIFY) with AFX_NOTIFY in pExtra)
  // through the message maps; TRUE when a handler took it. With
  // pHandlerInfo the handler is only looked up.
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

  // Interfaces (OLE), no reference added: the interface map's entries, and
  // with automation IDispatch and IUnknown; null for any other id.
  virtual void* GetInterface(const void* iid);

  // The object's IDispatch: every call goes to its CCmdTarget.
  struct XDispatch : IDispatch {
    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetTypeInfoCount(UINT* pctinfo) override;
    HRESULT GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) override;
    HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                   VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;
    CCmdTarget* m_pThis = nullptr;  // null until automation is enabled
  };

 protected:
  static const AFX_MSGMAP* PASCAL GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;
  static const AFX_DISPMAP* PASCAL GetThisDispatchMap();
  virtual const AFX_DISPMAP* GetDispatchMap() const;
  static const AFX_INTERFACEMAP* PASCAL GetThisInterfaceMap();
  virtual const AFX_INTERFACEMAP* GetInterfaceMap() const;

  XDispatch m_xDispatch;

  friend class CWnd;
};

// The user-interface element a command is being updated for: a menu item
// (m_pMenu, m_nIndex) or a control (m_pOther).
class CCmdUI {
 public:
  CCmdUI() = default;
  virtual ~CCmdUI() = default;

  virtual void Enable(BOOL bOn = TRUE);
  virtual void SetCheck(int nCheck = 1);  // 0 clear, 1 checked, 2 indeterminate
  virtual void SetRadio(BOOL bOn = TRUE);
  virtual void SetText(LPCTSTR lpszText);
  // The handler lets the command go on to the next target.
  void ContinueRouting() { m_bContinueRouting = TRUE; }

  // Asks pTarget to update the element; with bDisableIfNoHndler an element
  // whose command has no handler at all is disabled.
  BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

  UINT m_nID = 0;
  UINT m_nIndex = 0;
  CMenu* m_pMenu = nullptr;
  CMenu* m_pSubMenu = nullptr;
  CMenu* m_pParentMenu = nullptr;
  CWnd* m_pOther = nullptr;
  BOOL m_bEnableChanged = FALSE;
  BOOL m_bContinueRouting = FALSE;
  UINT m_nIndexMax = 0;
};

// ---- Handler signature checks

namespace afx {

template <typename T>
struct MemberFn;
template <typename C, typename R, typename... A>
struct MemberFn<R (C::*)(A...)> {
  using Class = C;
  using Signature = R(A...);
};

// The handler's class and exact signature.
template <auto Pmf, typename Sig>
concept HandlerOf = requires {
  typename MemberFn<decltype(Pmf)>::Class;
}
&&std::is_same_v<typename MemberFn<decltype(Pmf)>::Signature, Sig>&&
    std::is_base_of_v<CCmdTarget, typename MemberFn<decltype(Pmf)>::Class>;

template <auto Pmf>
auto* Self(CCmdTarget* target) {
  return static_cast<typename MemberFn<decltype(Pmf)>::Class*>(target);
}

// Commands
template <auto Pmf>
  requires HandlerOf<Pmf, void()>
BOOL Cmd(CCmdTarget* t, Call&) {
  (Self<Pmf>(t)->*Pmf)();
  return TRUE;
}
template <auto Pmf>
  requires HandlerOf<Pmf, BOOL()>
BOOL CmdEx(CCmdTarget* t, Call&) { return (Self<Pmf>(t)->*Pmf)(); }
template <auto Pmf>
  requires HandlerOf<Pmf, BOOL(UINT)>
BOOL CmdIdEx(CCmdTarget* t, Call& c) { return (Self<Pmf>(t)->*Pmf)(c.nID); }
template <auto Pmf>
  requires HandlerOf<Pmf, void(UINT)>
BOOL CmdRange(CCmdTarget* t, Call& c) {
  (Self<Pmf>(t)->*Pmf)(c.nID);
  return TRUE;
}
template <auto Pmf>
  requires HandlerOf<Pmf, void(CCmdUI*)>
BOOL CmdUI(CCmdTarget* t, Call& c) {
  auto* ui = static_cast<CCmdUI*>(c.pExtra);
  ui->m_bContinueRouting = FALSE;
  (Self<Pmf>(t)->*Pmf)(ui);
  return !ui->m_bContinueRouting;
}
// Notifications
template <auto Pmf>
  requires HandlerOf<Pmf, void(NMHDR*, LRESULT*)>
BOOL Notify(CCmdTarget* t, Call& c) {
  auto* n = static_cast<AFX_NOTIFY*>(c.pExtra);
  (Self<Pmf>(t)->*Pmf)(n->pNMHDR, n->pResult);
  return TRUE;
}
template <auto Pmf>
  requires HandlerOf<Pmf, BOOL(NMHDR*, LRESULT*)>
BOOL NotifyReflectEx(CCmdTarget* t, Call& c) {
  auto* n = static_cast<AFX_NOTIFY*>(c.pExtra);
  return (Self<Pmf>(t)->*Pmf)(n->pNMHDR, n->pResult);
}
template <auto Pmf>
  requires HandlerOf<Pmf, BOOL(UINT, NMHDR*, LRESULT*)>
BOOL NotifyEx(CCmdTarget* t, Call& c) {
  auto* n = static_cast<AFX_NOTIFY*>(c.pExtra);
  return (Self<Pmf>(t)->*Pmf)(c.nID, n->pNMHDR, n->pResult);
}
template <auto Pmf>
  requires HandlerOf<Pmf, void(UINT, NMHDR*, LRESULT*)>
BOOL NotifyRange(CCmdTarget* t, Call& c) {
  auto* n = static_cast<AFX_NOTIFY*>(c.pExtra);
  (Self<Pmf>(t)->*Pmf)(c.nID, n->pNMHDR, n->pResult);
  return TRUE;
}
// Window messages by their raw parameters
template <auto Pmf>
  requires HandlerOf<Pmf, LRESULT(WPARAM, LPARAM)>
BOOL Message(CCmdTarget* t, Call& c) {
  c.result = (Self<Pmf>(t)->*Pmf)(c.wParam, c.lParam);
  return TRUE;
}

}  // namespace afx

// ---- Command and notification entries

#define ON_COMMAND(id, memberFxn) {WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(id), nullptr, &::afx::Cmd<memberFxn>},
#define ON_COMMAND_EX(id, memberFxn) \
  {WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(id), nullptr, &::afx::CmdIdEx<memberFxn>},
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
  {WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(idLast), nullptr, &::afx::CmdRange<memberFxn>},
#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn) \
  {WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(idLast), nullptr, &::afx::CmdIdEx<memberFxn>},
#define ON_UPDATE_COMMAND_UI(id, memberFxn) \
  {WM_COMMAND, (UINT)CN_UPDATE_COMMAND_UI, (WORD)(id), (WORD)(id), nullptr, &::afx::CmdUI<memberFxn>},
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn) \
  {WM_COMMAND, (UINT)CN_UPDATE_COMMAND_UI, (WORD)(id), (WORD)(idLast), nullptr, &::afx::CmdUI<memberFxn>},

#define ON_CONTROL(wNotifyCode, id, memberFxn) \
  {WM_COMMAND, (WORD)(wNotifyCode), (WORD)(id), (WORD)(id), nullptr, &::afx::Cmd<memberFxn>},
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn) \
  {WM_COMMAND, (WORD)(wNotifyCode), (WORD)(id), (WORD)(idLast), nullptr, &::afx::CmdRange<memberFxn>},
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn) \
  {WM_COMMAND + WM_REFLECT_BASE, (WORD)(wNotifyCode), 0, 0, nullptr, &::afx::Cmd<memberFxn>},
#define ON_CONTROL_REFLECT_EX(wNotifyCode, memberFxn) \
  {WM_COMMAND + WM_REFLECT_BASE, (WORD)(wNotifyCode), 0, 0, nullptr, &::afx::CmdEx<memberFxn>},

#define ON_NOTIFY(wNotifyCode, id, memberFxn) \
  {WM_NOTIFY, (WORD)(int)(wNotifyCode), (WORD)(id), (WORD)(id), nullptr, &::afx::Notify<memberFxn>},
#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn) \
  {WM_NOTIFY, (WORD)(int)(wNotifyCode), (WORD)(id), (WORD)(idLast), nullptr, &::afx::NotifyRange<memberFxn>},
#define ON_NOTIFY_EX(wNotifyCode, id, memberFxn) \
  {WM_NOTIFY, (WORD)(int)(wNotifyCode), (WORD)(id), (WORD)(id), nullptr, &::afx::NotifyEx<memberFxn>},
#define ON_NOTIFY_EX_RANGE(wNotifyCode, id, idLast, memberFxn) \
  {WM_NOTIFY, (WORD)(int)(wNotifyCode), (WORD)(id), (WORD)(idLast), nullptr, &::afx::NotifyEx<memberFxn>},
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn) \
  {WM_NOTIFY + WM_REFLECT_BASE, (WORD)(int)(wNotifyCode), 0, 0, nullptr, &::afx::Notify<memberFxn>},
#define ON_NOTIFY_REFLECT_EX(wNotifyCode, memberFxn) \
  {WM_NOTIFY + WM_REFLECT_BASE, (WORD)(int)(wNotifyCode), 0, 0, nullptr, &::afx::NotifyReflectEx<memberFxn>},

#define ON_MESSAGE(message, memberFxn) {(UINT)(message), 0, 0, 0, nullptr, &::afx::Message<memberFxn>},
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn) \
  {0xC000, 0, 0, 0, &(nMessageVariable), &::afx::Message<memberFxn>},
#define ON_THREAD_MESSAGE(message, memberFxn) ON_MESSAGE(message, memberFxn)
#define ON_REGISTERED_THREAD_MESSAGE(nMessageVariable, memberFxn) ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn)

// Button, edit, combo box and list box notifications.
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SELCANCEL(id, memberFxn) ON_CONTROL(LBN_SELCANCEL, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn) ON_CONTROL(STN_DBLCLK, id, memberFxn)

#include "mfc/dispatch.h"
