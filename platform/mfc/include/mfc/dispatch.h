// Automation on CCmdTarget: dispatch maps, interface maps and the dispatch
// exception (the automation members of CCmdTarget are in mfc/cmdtarget.h).
//
// A class with automation enables it in its constructor and lists its
// members in a dispatch map. Members take const VARIANT& arguments (any
// number, one VTS_VARIANT each) and answer a VARIANT (VT_VARIANT) or a BOOL
// (VT_BOOL, handed out as VARIANT_TRUE / VARIANT_FALSE); the thunk made by
// DISP_FUNCTION calls the member with exactly that signature, so a member
// of another shape is a compile error.
//
//   class CMyObject : public CCmdTarget {
//    public:
//     CMyObject() { EnableAutomation(); }
//     VARIANT Add(const VARIANT& a, const VARIANT& b);
//     BOOL Reset();
//     DECLARE_DISPATCH_MAP()
//     DECLARE_INTERFACE_MAP()
//   };
//   BEGIN_DISPATCH_MAP(CMyObject, CCmdTarget)
//     DISP_FUNCTION(CMyObject, "Add", Add, VT_VARIANT, VTS_VARIANT VTS_VARIANT)
//     DISP_FUNCTION(CMyObject, "Reset", Reset, VT_BOOL, VTS_NONE)
//   END_DISPATCH_MAP()
//   BEGIN_INTERFACE_MAP(CMyObject, CCmdTarget)
//     INTERFACE_PART(CMyObject, IID_IMyObject, Dispatch)
//   END_INTERFACE_MAP()
//
// Dispatch ids. The n-th entry of a class's own map has id n (from 1); the
// n-th entry of its base class's map has id 65536 + n, of the base's base
// 2 * 65536 + n, and so on. GetIDsOfNames matches names without regard to
// case, the class's own entries first.
//
// Invoke (DISPATCH_METHOD or DISPATCH_PROPERTYGET; IID_NULL; no named
// arguments) calls the member in the module state that was current when
// the object enabled automation. Arguments the caller leaves out at the end
// reach the member as VT_ERROR holding DISP_E_PARAMNOTFOUND; more arguments
// than the member takes answer DISP_E_BADPARAMCOUNT, an unknown id
// DISP_E_MEMBERNOTFOUND. A COleDispatchException raised by the member
// (AfxThrowOleDispatchException) answers DISP_E_EXCEPTION with its code in
// EXCEPINFO::wCode and its description in bstrDescription; any other MFC
// exception answers DISP_E_EXCEPTION with EXCEPINFO::scode from
// COleException::Process. The exception object is deleted either way.
//
// Interface maps list the interface ids a class answers besides IUnknown
// and IDispatch (which every object with automation answers with its
// IDispatch). INTERFACE_PART(theClass, iid, Dispatch) answers the id with
// the object's IDispatch.
#pragma once

#include <type_traits>
#include <utility>

#include "mfc/exception.h"

// Parameter type strings: one character per parameter.
#define VTS_NONE ""
#define VTS_VARIANT "\x0C"

struct AFX_DISPMAP_ENTRY;
struct AFX_DISPMAP;
struct AFX_INTERFACEMAP_ENTRY;
struct AFX_INTERFACEMAP;

namespace afx {

// Calls a member with args[0..n) (first argument first) and stores what it
// answers in *result (VT_EMPTY on entry).
using DispThunk = void (*)(CCmdTarget* target, const VARIANT* args, VARIANT* result);

// The number of parameters of a VTS_ string; -1 when a parameter is not a
// VARIANT (the only kind the thunks pass).
consteval int VariantParamCount(const char* vts) {
  int n = 0;
  for (; *vts != 0; ++vts, ++n)
    if (*vts != '\x0C') return -1;
  return n;
}

template <typename R, typename Seq>
struct DispSignatureOf;
template <typename R, size_t... I>
struct DispSignatureOf<R, std::index_sequence<I...>> {
  template <size_t>
  using Arg = const VARIANT&;
  using type = R(Arg<I>...);
};

// The member a DISP_FUNCTION entry may name.
template <auto Pmf, VARTYPE Vt, int N>
concept DispMemberOf =
    N >= 0 && (Vt == VT_VARIANT || Vt == VT_BOOL) &&
    HandlerOf<Pmf, typename DispSignatureOf<std::conditional_t<Vt == VT_BOOL, BOOL, VARIANT>,
                                            std::make_index_sequence<(N >= 0 ? N : 0)>>::type>;

template <auto Pmf, VARTYPE Vt, int N>
void DispCall(CCmdTarget* target, const VARIANT* args, VARIANT* result) {
  static_assert(DispMemberOf<Pmf, Vt, N>,
                "DISP_FUNCTION: the member must be VARIANT (or BOOL with VT_BOOL) Member(const VARIANT&, ...), "
                "one argument per VTS_VARIANT");
  if constexpr (DispMemberOf<Pmf, Vt, N>) {
    [&]<size_t... I>(std::index_sequence<I...>) {
      if constexpr (Vt == VT_BOOL) {
        const BOOL answer = (Self<Pmf>(target)->*Pmf)(args[I]...);
        result->vt = VT_BOOL;
        result->boolVal = answer ? VARIANT_TRUE : VARIANT_FALSE;
      } else {
        *result = (Self<Pmf>(target)->*Pmf)(args[I]...);
      }
    }(std::make_index_sequence<N>{});
  }
}

}  // namespace afx

struct AFX_DISPMAP_ENTRY {
  LPCTSTR lpszName;  // external name; null ends the table
  UINT nParams;
  VARTYPE vtResult;
  afx::DispThunk pfn;
};

struct AFX_DISPMAP {
  const AFX_DISPMAP* (*pfnGetBaseMap)();
  const AFX_DISPMAP_ENTRY* lpEntries;
};

struct AFX_INTERFACEMAP_ENTRY {
  const IID* piid;  // null ends the table
  void* (*pfnGetInterface)(CCmdTarget* target);
};

struct AFX_INTERFACEMAP {
  const AFX_INTERFACEMAP* (*pfnGetBaseMap)();
  const AFX_INTERFACEMAP_ENTRY* pEntry;
};

#define DECLARE_DISPATCH_MAP()                            \
 protected:                                               \
  static const AFX_DISPMAP* PASCAL GetThisDispatchMap(); \
  const AFX_DISPMAP* GetDispatchMap() const override;

#define BEGIN_DISPATCH_MAP(theClass, baseClass)                                       \
  const AFX_DISPMAP* theClass::GetDispatchMap() const { return GetThisDispatchMap(); } \
  const AFX_DISPMAP* PASCAL theClass::GetThisDispatchMap() {                          \
    using TheBaseClass [[maybe_unused]] = baseClass;                                  \
    static const AFX_DISPMAP_ENTRY _dispatchEntries[] = {
#define DISP_FUNCTION(theClass, szExternalName, pfnMember, vtRetVal, vtsParams)                               \
  {_T(szExternalName), static_cast<UINT>(sizeof("" vtsParams) - 1), static_cast<VARTYPE>(vtRetVal),           \
   &::afx::DispCall<&theClass::pfnMember, static_cast<VARTYPE>(vtRetVal), ::afx::VariantParamCount("" vtsParams)>},
#define END_DISPATCH_MAP()                                                                      \
  {nullptr, 0, 0, nullptr}};                                                                    \
  static const AFX_DISPMAP dispatchMap = {&TheBaseClass::GetThisDispatchMap, &_dispatchEntries[0]}; \
  return &dispatchMap;                                                                          \
  }

#define DECLARE_INTERFACE_MAP()                                \
 protected:                                                    \
  static const AFX_INTERFACEMAP* PASCAL GetThisInterfaceMap(); \
  const AFX_INTERFACEMAP* GetInterfaceMap() const override;

#define BEGIN_INTERFACE_MAP(theClass, baseClass)                                                \
  const AFX_INTERFACEMAP* theClass::GetInterfaceMap() const { return GetThisInterfaceMap(); }   \
  const AFX_INTERFACEMAP* PASCAL theClass::GetThisInterfaceMap() {                              \
    using TheBaseClass [[maybe_unused]] = baseClass;                                            \
    static const AFX_INTERFACEMAP_ENTRY _interfaceEntries[] = {
#define INTERFACE_PART(theClass, iid, localClass)                                        \
  {&(iid), [](CCmdTarget* target) -> void* {                                            \
     return static_cast<IUnknown*>(&static_cast<theClass*>(target)->m_x##localClass); \
   }},
#define END_INTERFACE_MAP()                                                                           \
  {nullptr, nullptr}};                                                                                \
  static const AFX_INTERFACEMAP interfaceMap = {&TheBaseClass::GetThisInterfaceMap, &_interfaceEntries[0]}; \
  return &interfaceMap;                                                                               \
  }

// The exception an automation member raises to report an error to its
// caller (see Invoke above).
class COleDispatchException : public CException {
  DECLARE_DYNAMIC(COleDispatchException)
 public:
  COleDispatchException(LPCTSTR lpszDescription, UINT nHelpID, WORD wCode);
  BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;

  WORD m_wCode;
  SCODE m_scError = S_OK;
  DWORD m_dwHelpContext;
  CString m_strHelpFile;
  CString m_strDescription;
  CString m_strSource;
};

[[noreturn]] void AFXAPI AfxThrowOleDispatchException(WORD wCode, LPCTSTR lpszDescription, UINT nHelpID = 0);
