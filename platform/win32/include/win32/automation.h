// OLE automation: strings, variants, safe arrays and IDispatch, the pieces
// that late-bound callers (a host's scripting, another plug-in) and the
// automation objects they call share.
//
// Strings (BSTR). OLECHAR is a UTF-16 unit (char16_t: wchar_t is 32 bits
// here). A BSTR points at the first character of a block that holds its
// byte length in the four bytes before it and a terminating 0 after it; it
// may contain 0 characters. A null BSTR is the empty string wherever one is
// read. SysAllocString(null) answers null. Whoever holds a BSTR frees it
// with SysFreeString (null is fine).
//
// Variants. A VARIANT is a type tag (vt) and a value; VT_BYREF | type holds
// a pointer to a value of that type that the variant does not own. The
// owning types are VT_BSTR (the string), VT_UNKNOWN / VT_DISPATCH (one
// reference) and VT_ARRAY | VT_VARIANT (the array):
//   - VariantInit makes a variant VT_EMPTY without looking at what it held.
//   - VariantClear frees what the variant owns and makes it VT_EMPTY; by
//     reference variants own nothing.
//   - VariantCopy clears the destination, then copies deeply: a new BSTR, a
//     new array (its elements copied the same way), an added reference. A
//     by-reference variant is copied as the same reference. Copying a
//     variant onto itself changes nothing.
// Types outside the list below answer DISP_E_BADVARTYPE and change nothing.
//
// Safe arrays. Only arrays of VARIANT, of 1 or more dimensions, each with
// its own lower bound and element count (empty dimensions are allowed).
// SafeArrayCreate takes the bounds with the first (leftmost) dimension
// first; SAFEARRAY::rgsabound keeps them the other way round, the last
// dimension first, as on the home platform. Dimensions are numbered from 1
// (the leftmost) in SafeArrayGetLBound / GetUBound. Index vectors of
// Put/GetElement name the leftmost dimension first (indices[0] is in
// dimension 1). Elements are stored with the leftmost index varying
// fastest. An index outside its dimension's bounds answers DISP_E_BADINDEX
// and changes nothing. A locked array (SafeArrayAccessData) cannot be
// destroyed (DISP_E_ARRAYISLOCKED).
//
// IDispatch. Arguments in DISPPARAMS come in reverse order (rgvarg[0] is
// the last argument). An omitted optional argument is VT_ERROR holding
// DISP_E_PARAMNOTFOUND. DISP_E_EXCEPTION means the member raised an error
// whose details are in the EXCEPINFO (the caller frees its BSTRs, see
// ClearExcepInfo).
#pragma once

#include <string>

#include "win32/types.h"

typedef char16_t OLECHAR;
typedef OLECHAR* BSTR;
typedef OLECHAR* LPOLESTR;
typedef const OLECHAR* LPCOLESTR;
typedef double DOUBLE;
typedef HRESULT SCODE;
typedef unsigned short VARTYPE;
typedef short VARIANT_BOOL;
typedef LONG DISPID;
typedef DISPID MEMBERID;

#define VARIANT_TRUE ((VARIANT_BOOL)-1)
#define VARIANT_FALSE ((VARIANT_BOOL)0)

enum VARENUM : VARTYPE {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_VARIANT = 12,
  VT_UNKNOWN = 13,
  VT_I8 = 20,
  VT_ARRAY = 0x2000,
  VT_BYREF = 0x4000,
  VT_TYPEMASK = 0x0FFF,
};

#ifndef E_UNEXPECTED
#define E_UNEXPECTED ((HRESULT)0x8000FFFFL)
#endif
#define DISP_E_UNKNOWNINTERFACE ((HRESULT)0x80020001L)
#define DISP_E_MEMBERNOTFOUND ((HRESULT)0x80020003L)
#define DISP_E_PARAMNOTFOUND ((HRESULT)0x80020004L)
#define DISP_E_TYPEMISMATCH ((HRESULT)0x80020005L)
#define DISP_E_UNKNOWNNAME ((HRESULT)0x80020006L)
#define DISP_E_NONAMEDARGS ((HRESULT)0x80020007L)
#define DISP_E_BADVARTYPE ((HRESULT)0x80020008L)
#define DISP_E_EXCEPTION ((HRESULT)0x80020009L)
#define DISP_E_OVERFLOW ((HRESULT)0x8002000AL)
#define DISP_E_BADINDEX ((HRESULT)0x8002000BL)
#define DISP_E_ARRAYISLOCKED ((HRESULT)0x8002000DL)
#define DISP_E_BADPARAMCOUNT ((HRESULT)0x8002000EL)
#define DISP_E_PARAMNOTOPTIONAL ((HRESULT)0x8002000FL)

#define DISPATCH_METHOD 0x1
#define DISPATCH_PROPERTYGET 0x2
#define DISPATCH_PROPERTYPUT 0x4
#define DISPATCH_PROPERTYPUTREF 0x8

#define DISPID_UNKNOWN ((DISPID)-1)
#define DISPID_VALUE ((DISPID)0)
#define DISPID_PROPERTYPUT ((DISPID)-3)

#define FADF_VARIANT 0x0800

struct IDispatch;
struct ITypeInfo;  // no type libraries here: never made

typedef struct tagSAFEARRAYBOUND {
  ULONG cElements;
  LONG lLbound;
} SAFEARRAYBOUND, *LPSAFEARRAYBOUND;

typedef struct tagSAFEARRAY {
  USHORT cDims;
  USHORT fFeatures;
  ULONG cbElements;
  ULONG cLocks;
  void* pvData;
  SAFEARRAYBOUND rgsabound[1];  // cDims entries, last dimension first
} SAFEARRAY, *LPSAFEARRAY;

typedef struct tagVARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    LONGLONG llVal;
    LONG lVal;
    SHORT iVal;
    FLOAT fltVal;
    DOUBLE dblVal;
    VARIANT_BOOL boolVal;
    SCODE scode;
    BSTR bstrVal;
    IUnknown* punkVal;
    IDispatch* pdispVal;
    SAFEARRAY* parray;
    LONGLONG* pllVal;
    LONG* plVal;
    SHORT* piVal;
    FLOAT* pfltVal;
    DOUBLE* pdblVal;
    VARIANT_BOOL* pboolVal;
    SCODE* pscode;
    BSTR* pbstrVal;
    IUnknown** ppunkVal;
    IDispatch** ppdispVal;
    SAFEARRAY** pparray;
    struct tagVARIANT* pvarVal;
    void* byref;
  };
} VARIANT, VARIANTARG, *LPVARIANT, *LPVARIANTARG;

typedef struct tagDISPPARAMS {
  VARIANTARG* rgvarg;          // the arguments, last one first
  DISPID* rgdispidNamedArgs;
  UINT cArgs;
  UINT cNamedArgs;
} DISPPARAMS;

typedef struct tagEXCEPINFO {
  WORD wCode;  // the object's own error code (scode is 0 then)
  WORD wReserved;
  BSTR bstrSource;
  BSTR bstrDescription;
  BSTR bstrHelpFile;
  DWORD dwHelpContext;
  void* pvReserved;
  HRESULT (*pfnDeferredFillIn)(struct tagEXCEPINFO*);
  SCODE scode;
} EXCEPINFO, *LPEXCEPINFO;

struct IDispatch : IUnknown {
  virtual HRESULT GetTypeInfoCount(UINT* pctinfo) = 0;
  virtual HRESULT GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) = 0;
  virtual HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) = 0;
  virtual HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                         VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) = 0;
};
typedef IDispatch* LPDISPATCH;

extern const IID IID_IUnknown;
extern const IID IID_IDispatch;
extern const IID IID_NULL;

#define LOCALE_USER_DEFAULT ((LCID)0x0400)
#define LOCALE_SYSTEM_DEFAULT ((LCID)0x0800)

// ---- Strings

BSTR WINAPI SysAllocString(const OLECHAR* psz);
// len characters of pch (uninitialised, all 0 here, when pch is null).
BSTR WINAPI SysAllocStringLen(const OLECHAR* pch, UINT len);
void WINAPI SysFreeString(BSTR bstr);
UINT WINAPI SysStringLen(BSTR bstr);
UINT WINAPI SysStringByteLen(BSTR bstr);

// ---- Variants

void WINAPI VariantInit(VARIANTARG* pvarg);
HRESULT WINAPI VariantClear(VARIANTARG* pvarg);
HRESULT WINAPI VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc);

// ---- Safe arrays (of VT_VARIANT only; other element types answer null or
// DISP_E_BADVARTYPE)

SAFEARRAY* WINAPI SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* rgsabound);
SAFEARRAY* WINAPI SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements);
HRESULT WINAPI SafeArrayDestroy(SAFEARRAY* psa);
// A new array of the same shape with every element copied (VariantCopy).
HRESULT WINAPI SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut);
UINT WINAPI SafeArrayGetDim(SAFEARRAY* psa);
HRESULT WINAPI SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt);
HRESULT WINAPI SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound);
HRESULT WINAPI SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound);
// pv is a VARIANT*: Put copies it into the element (VariantCopy), Get
// copies the element into it (whatever *pv held is overwritten, not freed).
HRESULT WINAPI SafeArrayPutElement(SAFEARRAY* psa, LONG* rgIndices, void* pv);
HRESULT WINAPI SafeArrayGetElement(SAFEARRAY* psa, LONG* rgIndices, void* pv);
// The elements in storage order (VARIANT*), the array locked meanwhile.
HRESULT WINAPI SafeArrayAccessData(SAFEARRAY* psa, void** ppvData);
HRESULT WINAPI SafeArrayUnaccessData(SAFEARRAY* psa);

namespace win32 {

// A BSTR of wide text (null text gives an empty string, never null).
BSTR AllocBstr(const wchar_t* text);
// The text of a BSTR; a null BSTR is empty.
std::wstring BstrToWide(BSTR bstr);
// Frees the strings of an EXCEPINFO and zeroes it.
void ClearExcepInfo(EXCEPINFO* info);

}  // namespace win32
