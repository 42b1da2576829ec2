/*
 * Implements length-prefixed strings, variants and arrays of variants on the C heap. Variants own
 * the strings, arrays and interface references they carry, and arrays own their elements, so
 * VariantClear and SafeArrayDestroy call each other, as do VariantCopy and SafeArrayCopy. Array
 * bounds arrive leftmost dimension first but are stored last first, and the code that takes a
 * dimension number or an index vector reverses them again. SafeArrayAccessData raises a lock count
 * that makes destruction fail until SafeArrayUnaccessData lowers it.
 */
#include "win32/automation.h"

#include <cstdlib>
#include <limits>
#include <new>

#include "win32/unicode.h"

const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_NULL = {0x00000000, 0x0000, 0x0000, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}};

// ---- Strings

namespace {

// The byte length sits in the four bytes before the first character.
constexpr size_t kBstrPrefix = sizeof(uint32_t);

uint32_t* BstrHeader(BSTR bstr) { return reinterpret_cast<uint32_t*>(reinterpret_cast<char*>(bstr) - kBstrPrefix); }

}  // namespace

// A null pch yields len zeroed characters for the caller to fill. With two-byte characters the
// largest accepted len is 2147483644, which keeps prefix, text and terminator together within 32
// bits.
BSTR WINAPI SysAllocStringLen(const OLECHAR* pch, UINT len) {
  // The byte length must fit the 32-bit prefix.
  if (len > (std::numeric_limits<uint32_t>::max() - kBstrPrefix) / sizeof(OLECHAR) - 1) return nullptr;
  const size_t bytes = static_cast<size_t>(len) * sizeof(OLECHAR);
  // The zeroed block supplies the terminator, which the stored length leaves out: three characters
  // take 4 + 6 + 2 = 12 bytes and record 6.
  char* block = static_cast<char*>(std::calloc(1, kBstrPrefix + bytes + sizeof(OLECHAR)));
  if (block == nullptr) return nullptr;
  const uint32_t byteLength = static_cast<uint32_t>(bytes);
  std::memcpy(block, &byteLength, kBstrPrefix);
  BSTR text = reinterpret_cast<BSTR>(block + kBstrPrefix);
  if (pch != nullptr && len > 0) std::memcpy(text, pch, bytes);
  return text;
}

BSTR WINAPI SysAllocString(const OLECHAR* psz) {
  if (psz == nullptr) return nullptr;
  UINT len = 0;
  while (psz[len] != 0) ++len;
  return SysAllocStringLen(psz, len);
}

void WINAPI SysFreeString(BSTR bstr) {
  // The block starts at the prefix, not at the text, so free must get the stepped-back pointer.
  // Only strings laid out by SysAllocStringLen may be passed in.
  if (bstr != nullptr) std::free(BstrHeader(bstr));
}

UINT WINAPI SysStringByteLen(BSTR bstr) {
  if (bstr == nullptr) return 0;
  uint32_t bytes = 0;
  std::memcpy(&bytes, BstrHeader(bstr), kBstrPrefix);
  return bytes;
}

UINT WINAPI SysStringLen(BSTR bstr) { return SysStringByteLen(bstr) / sizeof(OLECHAR); }

namespace win32 {

// Null text gives an empty string rather than a null one; a null result means the allocation was
// refused or failed.
BSTR AllocBstr(const wchar_t* text) {
  const std::u16string utf16 = ToUtf16(text != nullptr ? std::wstring_view(text) : std::wstring_view());
  return SysAllocStringLen(utf16.data(), static_cast<UINT>(utf16.size()));
}

std::wstring BstrToWide(BSTR bstr) {
  if (bstr == nullptr) return std::wstring();
  // Goes by the stored length, so embedded zero characters do not end the text early.
  return FromUtf16(std::u16string_view(bstr, SysStringLen(bstr)));
}

// Blanking the structure after the frees makes a second call harmless, since SysFreeString accepts
// null.
void ClearExcepInfo(EXCEPINFO* info) {
  if (info == nullptr) return;
  SysFreeString(info->bstrSource);
  SysFreeString(info->bstrDescription);
  SysFreeString(info->bstrHelpFile);
  *info = EXCEPINFO{};
}

}  // namespace win32

// ---- Variants

namespace {

bool IsPlainType(VARTYPE vt) {
  switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8:
    case VT_ERROR:
    case VT_BOOL:
    case VT_I8:
      return true;
    default:
      return false;
  }
}

// A type a variant may carry: the plain ones, the owning ones, an array of
// VARIANT, and a reference to any of the values but VT_EMPTY / VT_NULL.
bool IsValidType(VARTYPE vt) {
  if ((vt & VT_BYREF) != 0) {
    const VARTYPE target = static_cast<VARTYPE>(vt & ~VT_BYREF);
    if (target == (VT_ARRAY | VT_VARIANT)) return true;
    if (target == VT_EMPTY || target == VT_NULL) return false;
    // VT_VARIANT is valid only behind VT_BYREF; a variant cannot hold another one directly.
    return IsPlainType(target) || target == VT_BSTR || target == VT_UNKNOWN || target == VT_DISPATCH ||
           target == VT_VARIANT;
  }
  return IsPlainType(vt) || vt == VT_BSTR || vt == VT_UNKNOWN || vt == VT_DISPATCH || vt == (VT_ARRAY | VT_VARIANT);
}

}  // namespace

void WINAPI VariantInit(VARIANTARG* pvarg) {
  if (pvarg == nullptr) return;
  std::memset(pvarg, 0, sizeof(*pvarg));
  pvarg->vt = VT_EMPTY;
}

// The variant must already be initialised, because vt decides what gets released. On failure it is
// left as it was: an unknown type is not touched, and a locked array stays in place.
HRESULT WINAPI VariantClear(VARIANTARG* pvarg) {
  if (pvarg == nullptr) return E_INVALIDARG;
  if (!IsValidType(pvarg->vt)) return DISP_E_BADVARTYPE;
  switch (pvarg->vt) {
    case VT_BSTR:
      SysFreeString(pvarg->bstrVal);
      break;
    case VT_UNKNOWN:
      if (pvarg->punkVal != nullptr) pvarg->punkVal->Release();
      break;
    case VT_DISPATCH:
      if (pvarg->pdispVal != nullptr) pvarg->pdispVal->Release();
      break;
    case VT_ARRAY | VT_VARIANT:
      if (pvarg->parray != nullptr) {
        const HRESULT hr = SafeArrayDestroy(pvarg->parray);
        if (FAILED(hr)) return hr;
      }
      break;
    default:
      break;  // plain values and references own nothing
  }
  VariantInit(pvarg);
  return S_OK;
}

// The destination must hold an initialised variant, since its old value is cleared. The copy is
// deep for strings and arrays, adds a reference for interfaces, and for VT_BYREF shares the
// pointer to the same target.
HRESULT WINAPI VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc) {
  if (pvargDest == nullptr || pvargSrc == nullptr) return E_INVALIDARG;
  if (pvargDest == pvargSrc) return S_OK;
  if (!IsValidType(pvargSrc->vt)) return DISP_E_BADVARTYPE;
  // The source may live inside what the destination owns (an element of
  // its array): copy first, then let the destination go.
  VARIANT copy = *pvargSrc;
  switch (pvargSrc->vt) {
    case VT_BSTR:
      if (pvargSrc->bstrVal != nullptr) {
        copy.bstrVal = SysAllocStringLen(pvargSrc->bstrVal, SysStringLen(pvargSrc->bstrVal));
        if (copy.bstrVal == nullptr) return E_OUTOFMEMORY;
      }
      break;
    case VT_UNKNOWN:
      if (copy.punkVal != nullptr) copy.punkVal->AddRef();
      break;
    case VT_DISPATCH:
      if (copy.pdispVal != nullptr) copy.pdispVal->AddRef();
      break;
    case VT_ARRAY | VT_VARIANT:
      if (pvargSrc->parray != nullptr) {
        const HRESULT hr = SafeArrayCopy(pvargSrc->parray, &copy.parray);
        if (FAILED(hr)) return hr;
      }
      break;
    default:
      break;
  }
  const HRESULT hr = VariantClear(pvargDest);
  if (FAILED(hr)) {
    // The destination kept its value, for instance a locked array, so the finished duplicate has
    // to be released here.
    VariantClear(&copy);
    return hr;
  }
  *pvargDest = copy;
  return S_OK;
}

// ---- Safe arrays

namespace {

// Size of the descriptor without its bounds; NewArray adds room for exactly as many as there are
// dimensions.
constexpr size_t kArrayHeader = offsetof(SAFEARRAY, rgsabound);

// The bounds as stored (last dimension first), read through a pointer so
// that arrays of more than one dimension are not read past a declared size.
SAFEARRAYBOUND* Bounds(SAFEARRAY* psa) { return &psa->rgsabound[0]; }

// The number of elements; false when it does not fit in memory.
bool ElementCount(UINT cDims, const SAFEARRAYBOUND* stored, size_t& count) {
  count = 1;
  for (UINT i = 0; i < cDims; ++i) {
    const size_t n = stored[i].cElements;
    // Dividing first tests the byte size without overflowing. A zero n is skipped to avoid
    // dividing by it, and it makes the whole count zero.
    if (n != 0 && count > std::numeric_limits<size_t>::max() / sizeof(VARIANT) / n) return false;
    count *= n;
  }
  return true;
}

size_t ElementCount(SAFEARRAY* psa) {
  size_t count = 0;
  // The result can be ignored because NewArray accepted the same bounds before the array existed.
  ElementCount(psa->cDims, Bounds(psa), count);
  return count;
}

VARIANT* Elements(SAFEARRAY* psa) { return static_cast<VARIANT*>(psa->pvData); }

// The element for an index vector (leftmost dimension first); null when an
// index is out of its bounds.
VARIANT* Cell(SAFEARRAY* psa, const LONG* rgIndices) {
  const SAFEARRAYBOUND* stored = Bounds(psa);
  size_t offset = 0;
  size_t stride = 1;
  for (UINT d = 0; d < psa->cDims; ++d) {
    // The leftmost index varies fastest. For a 2 by 3 array with lower bounds 0, indices {1, 2}
    // give 1 * 1 + 2 * 2 = 5, the last of six elements.
    const SAFEARRAYBOUND& bound = stored[psa->cDims - 1 - d];
    // Widened to 64 bits, as the difference of two LONG values can exceed a LONG.
    const int64_t at = static_cast<int64_t>(rgIndices[d]) - bound.lLbound;
    if (at < 0 || at >= static_cast<int64_t>(bound.cElements)) return nullptr;
    offset += static_cast<size_t>(at) * stride;
    stride *= bound.cElements;
  }
  return Elements(psa) + offset;
}

// An array with the bounds as stored, every element VT_EMPTY.
SAFEARRAY* NewArray(UINT cDims, const SAFEARRAYBOUND* stored) {
  // The dimension count is stored in a USHORT, so a larger one would be cut short.
  if (cDims == 0 || cDims > 0xFFFF) return nullptr;
  size_t count = 0;
  if (!ElementCount(cDims, stored, count)) return nullptr;
  auto* psa = static_cast<SAFEARRAY*>(std::calloc(1, kArrayHeader + cDims * sizeof(SAFEARRAYBOUND)));
  if (psa == nullptr) return nullptr;
  psa->cDims = static_cast<USHORT>(cDims);
  psa->fFeatures = FADF_VARIANT;
  psa->cbElements = sizeof(VARIANT);
  std::memcpy(Bounds(psa), stored, cDims * sizeof(SAFEARRAYBOUND));
  // An array with an empty dimension keeps pvData null.
  if (count > 0) {
    // calloc leaves every element VT_EMPTY (0) with a zero value.
    psa->pvData = std::calloc(count, sizeof(VARIANT));
    if (psa->pvData == nullptr) {
      std::free(psa);
      return nullptr;
    }
  }
  return psa;
}

}  // namespace

// Only arrays of VARIANT are supported. Null stands for refused arguments, an oversized array and
// failed allocation alike.
SAFEARRAY* WINAPI SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* rgsabound) {
  if (vt != VT_VARIANT || rgsabound == nullptr || cDims == 0 || cDims > 0xFFFF) return nullptr;
  // Given leftmost first, kept last first.
  SAFEARRAYBOUND* stored = static_cast<SAFEARRAYBOUND*>(std::malloc(cDims * sizeof(SAFEARRAYBOUND)));
  if (stored == nullptr) return nullptr;
  for (UINT i = 0; i < cDims; ++i) stored[i] = rgsabound[cDims - 1 - i];
  SAFEARRAY* psa = NewArray(cDims, stored);
  std::free(stored);
  return psa;
}

SAFEARRAY* WINAPI SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements) {
  SAFEARRAYBOUND bound{cElements, lLbound};
  return SafeArrayCreate(vt, 1, &bound);
}

HRESULT WINAPI SafeArrayDestroy(SAFEARRAY* psa) {
  if (psa == nullptr) return S_OK;
  // Someone still holds the pointer from SafeArrayAccessData, so the elements must stay.
  if (psa->cLocks > 0) return DISP_E_ARRAYISLOCKED;
  const size_t count = ElementCount(psa);
  // Elements release what they own before their storage goes; nested arrays recurse through
  // VariantClear.
  for (size_t i = 0; i < count; ++i) VariantClear(&Elements(psa)[i]);
  std::free(psa->pvData);
  std::free(psa);
  return S_OK;
}

HRESULT WINAPI SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut) {
  if (ppsaOut == nullptr) return E_INVALIDARG;
  *ppsaOut = nullptr;
  if (psa == nullptr) return S_OK;
  // Bounds are already in stored order here, so NewArray is called directly; SafeArrayCreate would
  // reverse them. The new array starts unlocked even if the source is locked.
  SAFEARRAY* copy = NewArray(psa->cDims, Bounds(psa));
  if (copy == nullptr) return E_OUTOFMEMORY;
  const size_t count = ElementCount(psa);
  for (size_t i = 0; i < count; ++i) {
    const HRESULT hr = VariantCopy(&Elements(copy)[i], &Elements(psa)[i]);
    if (FAILED(hr)) {
      // Elements not reached yet are still VT_EMPTY, so a partly filled copy can be destroyed
      // normally.
      SafeArrayDestroy(copy);
      return hr;
    }
  }
  *ppsaOut = copy;
  return S_OK;
}

UINT WINAPI SafeArrayGetDim(SAFEARRAY* psa) { return psa != nullptr ? psa->cDims : 0; }

HRESULT WINAPI SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt) {
  if (psa == nullptr || pvt == nullptr) return E_INVALIDARG;
  *pvt = VT_VARIANT;
  return S_OK;
}

// Dimensions are numbered from 1 at the left. With two dimensions, nDim 1 reads stored entry 1 and
// nDim 2 reads entry 0.
HRESULT WINAPI SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound) {
  if (psa == nullptr || plLbound == nullptr) return E_INVALIDARG;
  if (nDim < 1 || nDim > psa->cDims) return DISP_E_BADINDEX;
  *plLbound = Bounds(psa)[psa->cDims - nDim].lLbound;
  return S_OK;
}

HRESULT WINAPI SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound) {
  if (psa == nullptr || plUbound == nullptr) return E_INVALIDARG;
  if (nDim < 1 || nDim > psa->cDims) return DISP_E_BADINDEX;
  const SAFEARRAYBOUND& bound = Bounds(psa)[psa->cDims - nDim];
  // An empty dimension answers lower bound - 1, as on the home platform.
  *plUbound = static_cast<LONG>(static_cast<int64_t>(bound.lLbound) + bound.cElements - 1);
  return S_OK;
}

HRESULT WINAPI SafeArrayPutElement(SAFEARRAY* psa, LONG* rgIndices, void* pv) {
  if (psa == nullptr || rgIndices == nullptr || pv == nullptr) return E_INVALIDARG;
  VARIANT* cell = Cell(psa, rgIndices);
  if (cell == nullptr) return DISP_E_BADINDEX;
  // Stores a copy and releases the cell's old value; the caller still owns the variant it passed.
  return VariantCopy(cell, static_cast<const VARIANT*>(pv));
}

HRESULT WINAPI SafeArrayGetElement(SAFEARRAY* psa, LONG* rgIndices, void* pv) {
  if (psa == nullptr || rgIndices == nullptr || pv == nullptr) return E_INVALIDARG;
  VARIANT* cell = Cell(psa, rgIndices);
  if (cell == nullptr) return DISP_E_BADINDEX;
  auto* out = static_cast<VARIANT*>(pv);
  // The output is treated as uninitialised memory, so any value it held is not released. Without
  // this step VariantCopy would try to clear whatever bytes were there.
  VariantInit(out);
  return VariantCopy(out, cell);
}

HRESULT WINAPI SafeArrayAccessData(SAFEARRAY* psa, void** ppvData) {
  if (psa == nullptr || ppvData == nullptr) return E_INVALIDARG;
  // Locks nest: each call needs its own SafeArrayUnaccessData before the array can be destroyed.
  // The pointer returned is null for an array without elements.
  ++psa->cLocks;
  *ppvData = psa->pvData;
  return S_OK;
}

HRESULT WINAPI SafeArrayUnaccessData(SAFEARRAY* psa) {
  if (psa == nullptr) return E_INVALIDARG;
  // Refuses an unmatched call, which would otherwise wrap the count below zero or leave it wrong.
  if (psa->cLocks == 0) return E_UNEXPECTED;
  --psa->cLocks;
  return S_OK;
}
