/*
 * Turns script VARIANTs into C++ values and C++ values back into VARIANTs. A scalar reader tests
 * for an omitted argument first, then follows references, then chooses by the type it finds, and
 * it writes the caller's variable last, so a throw leaves that variable untouched. Array readers
 * check the safe array's shape in one helper and hand a copy of each element to a scalar reader,
 * so a bad element raises the scalar reader's code, not the array code. Builders hand ownership of
 * strings, arrays and object references to the VARIANT they return, and a null array is how a
 * failed array build reaches the result.
 */
#include "VantorScriptValues.h"

#include <QuarnSdk.h>

#include <cmath>
#include <limits>

namespace {

// The argument itself, or the value its chain of VT_BYREF|VT_VARIANT
// references ends at; null for a reference to nothing or a chain that runs
// in a circle. The chain is walked at two speeds so that a circle is found
// without a limit on how long a straight chain may be.
const VARIANT* Dereference(const VARIANT& arg) {
  // Each round moves fast two references and slow one. A VARIANT that refers to itself brings both
  // back to the same address in the first round, which gives null.
  const VARIANT* slow = &arg;
  const VARIANT* fast = &arg;
  constexpr VARTYPE kReference = VT_BYREF | VT_VARIANT;
  while (fast->vt == kReference) {
    fast = fast->pvarVal;
    if (fast == nullptr) return nullptr;
    if (fast->vt != kReference) break;
    fast = fast->pvarVal;
    if (fast == nullptr) return nullptr;
    // Slow steps only onto cells that fast has already passed as non-null references, so it needs
    // no checks of its own.
    slow = slow->pvarVal;
    if (slow == fast) return nullptr;
  }
  return fast;
}

// Looks at the argument itself, before any dereferencing: a reference to an omitted-argument
// marker is not missing and ends as a type error in the readers.
bool IsMissing(const VARIANT& arg) { return arg.vt == VT_ERROR && arg.scode == DISP_E_PARAMNOTFOUND; }

// The numeric value of the types every scalar reader takes; false for any
// other type.
bool ReadNumber(const VARIANT& value, double& number) {
  // Typed references such as VT_BYREF|VT_I4 fall to the default, because Dereference follows only
  // references to a VARIANT. VARIANT_TRUE is stored as -1 but reads as 1.
  switch (value.vt) {
    case VT_I2: number = value.iVal; return true;
    case VT_I4: number = value.lVal; return true;
    case VT_R4: number = value.fltVal; return true;
    case VT_R8: number = value.dblVal; return true;
    case VT_BOOL: number = value.boolVal != 0 ? 1.0 : 0.0; return true;
    default: return false;
  }
}

// A real truncated toward zero, when that is finite and within [lowest,
// highest]; the bounds are exact powers of two (or one less), so the
// comparisons below are exact in double.
template <class Int>
bool TruncateInto(double real, Int& value) {
  // A NaN would fail both range comparisons below and reach the cast, whose result is then
  // undefined.
  if (!std::isfinite(real)) return false;
  const double whole = std::trunc(real);
  // 2^(digits): the first value past the type's highest.
  const double past = std::ldexp(1.0, std::numeric_limits<Int>::digits);
  // The range is tested after truncation, so for a 32-bit Int 2147483647.9 is accepted as
  // 2147483647 while 2147483648.0 is refused. The upper test excludes its bound because the
  // highest 64-bit integer has no exact double.
  if (whole < -past || whole >= past) return false;
  value = static_cast<Int>(whole);
  return true;
}

// Int must be 64 bits wide when takesI8 is true; the VT_I8 case casts without a range check.
template <class Int>
bool ReadInteger(const VARIANT& arg, Int& value, bool takesI8) {
  if (IsMissing(arg)) return false;
  const VARIANT* v = Dereference(arg);
  if (v == nullptr) ThrowScriptArgumentError(kScriptErrorInteger);
  Int result = 0;
  switch (v->vt) {
    case VT_I2: result = v->iVal; break;
    case VT_I4: result = v->lVal; break;
    case VT_BOOL: result = v->boolVal != 0 ? 1 : 0; break;
    case VT_R4:
      if (!TruncateInto(double(v->fltVal), result)) ThrowScriptArgumentError(kScriptErrorInteger);
      break;
    case VT_R8:
      if (!TruncateInto(v->dblVal, result)) ThrowScriptArgumentError(kScriptErrorInteger);
      break;
    case VT_I8:
      if (!takesI8) ThrowScriptArgumentError(kScriptErrorInteger);
      result = static_cast<Int>(v->llVal);
      break;
    default: ThrowScriptArgumentError(kScriptErrorInteger);
  }
  value = result;
  return true;
}

// A copy of one element of an array; cleared however the read of it ends.
class CElement {
 public:
  // The value must be initialised before use because the destructor clears it, even when fetching
  // the element failed. The destructor also runs when an element reader throws.
  CElement() { VariantInit(&m_Value); }
  ~CElement() { VariantClear(&m_Value); }
  CElement(const CElement&) = delete;
  CElement& operator=(const CElement&) = delete;
  VARIANT m_Value;
};

// The safe array an array reader takes (raising code 5 or 6 for anything
// else), with its lower bound and element count; false when the argument
// was omitted.
bool OpenArray(const VARIANT& arg, int minCount, int maxCount, SAFEARRAY*& array, LONG& lower, LONG& count) {
  // The array handed out still belongs to the argument, so callers must not destroy it. The out
  // values are usable only when the result is true.
  if (IsMissing(arg)) return false;
  const VARIANT* v = Dereference(arg);
  if (v == nullptr) ThrowScriptArgumentError(kScriptErrorArray);
  array = nullptr;
  if (v->vt == (VT_ARRAY | VT_VARIANT))
    array = v->parray;
  else if (v->vt == (VT_BYREF | VT_ARRAY | VT_VARIANT))
    array = v->pparray != nullptr ? *v->pparray : nullptr;
  else
    ThrowScriptArgumentError(kScriptErrorArray);
  if (array == nullptr || SafeArrayGetDim(array) < 1) ThrowScriptArgumentError(kScriptErrorArray);
  if (SafeArrayGetDim(array) > 1) ThrowScriptArgumentError(kScriptErrorOneDimension);
  LONG upper = 0;
  if (FAILED(SafeArrayGetLBound(array, 1, &lower)) || FAILED(SafeArrayGetUBound(array, 1, &upper)))
    ThrowScriptArgumentError(kScriptErrorArray);
  // Widened to 64 bits because the difference of two LONG bounds can overflow. Bounds 1 to 3 give
  // 3 elements; an empty array has its upper bound one below the lower and gives 0.
  const long long elements = static_cast<long long>(upper) - lower + 1;
  if (elements < minCount || elements > maxCount) ThrowScriptArgumentError(kScriptErrorArray);
  count = static_cast<LONG>(elements);
  return true;
}

// Fills value[0 .. count) from the array's elements in order, each through
// the element reader; components whose element is omitted stay 0.
template <class T, class Reader>
bool ReadArray(const VARIANT& arg, int minCount, int maxCount, T* value, int components, Reader read) {
  SAFEARRAY* array = nullptr;
  LONG lower = 0, count = 0;
  if (!OpenArray(arg, minCount, maxCount, array, lower, count)) return false;
  // Zeroing waits until the array is accepted, so an omitted argument keeps the caller's defaults.
  // If a later element throws, the output is already zeroed and perhaps partly filled.
  for (int i = 0; i < components; ++i) value[i] = T(0);
  for (LONG i = 0; i < count && i < components; ++i) {
    // With lower bound 1 and two elements, indices 1 and 2 fill value[0] and value[1]; a third
    // component stays 0.
    LONG index = lower + i;
    CElement element;
    if (FAILED(SafeArrayGetElement(array, &index, &element.m_Value))) continue;
    T component = T(0);
    if (read(element.m_Value, component)) value[i] = component;
  }
  return true;
}

// The lower bound of 0 lets FillArray use its loop counter as the array index.
SAFEARRAY* NewVector(LONG count) { return SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(count)); }

// Puts each value, as the VARIANT make() builds, into a new array.
template <class List, class Make>
bool FillArray(const List& values, LONG count, Make make, SAFEARRAY*& array) {
  array = nullptr;
  if (count < 1) return false;
  SAFEARRAY* result = NewVector(count);
  if (result == nullptr) return false;
  for (LONG i = 0; i < count; ++i) {
    VARIANT element = make(values[i]);
    const HRESULT put = SafeArrayPutElement(result, &i, &element);
    // SafeArrayPutElement stores its own copy, so the local VARIANT must be cleared or its string
    // would leak.
    VariantClear(&element);
    if (FAILED(put)) {
      // Destroying the array also clears the elements stored so far.
      SafeArrayDestroy(result);
      return false;
    }
  }
  array = result;
  return true;
}

}  // namespace

// A VT_I8 argument raises the integer error here even when its value would fit an int.
bool ReadVariantInt(const VARIANT& arg, int& value) { return ReadInteger(arg, value, false); }

bool ReadVariantInt64(const VARIANT& arg, LONGLONG& value) { return ReadInteger(arg, value, true); }

bool ReadVariantDouble(const VARIANT& arg, double& value) {
  if (IsMissing(arg)) return false;
  const VARIANT* v = Dereference(arg);
  double number = 0.0;
  if (v == nullptr || !ReadNumber(*v, number)) ThrowScriptArgumentError(kScriptErrorFloat);
  value = number;
  return true;
}

// Goes through the double reader, so both take the same types and raise the same code; only the
// precision is narrowed.
bool ReadVariantFloat(const VARIANT& arg, float& value) {
  double number = 0.0;
  if (!ReadVariantDouble(arg, number)) return false;
  value = static_cast<float>(number);
  return true;
}

bool ReadVariantBool(const VARIANT& arg, bool& value) {
  if (IsMissing(arg)) return false;
  const VARIANT* v = Dereference(arg);
  double number = 0.0;
  if (v == nullptr || !ReadNumber(*v, number)) ThrowScriptArgumentError(kScriptErrorBoolean);
  // Nothing is truncated first, so 0.5 reads as true although the integer readers turn it into 0.
  value = number != 0.0;
  return true;
}

bool ReadVariantString(const VARIANT& arg, CString& value) {
  if (IsMissing(arg)) return false;
  const VARIANT* v = Dereference(arg);
  if (v == nullptr) ThrowScriptArgumentError(kScriptErrorString);
  CString text;
  switch (v->vt) {
    case VT_I2: text.Format(L"%d", int(v->iVal)); break;
    case VT_I4: text.Format(L"%d", int(v->lVal)); break;
    // The two real types print differently: 0.5 becomes "0.500000" as VT_R4 but "0.5" as VT_R8,
    // and a VT_R8 of 1234567 becomes "1.23457e+06".
    case VT_R4: text.Format(L"%f", double(v->fltVal)); break;
    case VT_R8: text.Format(L"%g", v->dblVal); break;
    case VT_BSTR: text = win32::BstrToWide(v->bstrVal).c_str(); break;
    case VT_BOOL: text = v->boolVal == VARIANT_TRUE ? L"True" : L"False"; break;
    default: ThrowScriptArgumentError(kScriptErrorString);
  }
  value = text;
  return true;
}

bool ReadVariantIntPair(const VARIANT& arg, int value[2]) {
  return ReadArray(arg, 2, 2, value, 2, [](const VARIANT& element, int& out) { return ReadVariantInt(element, out); });
}

bool ReadVariantFloatPair(const VARIANT& arg, float value[2]) {
  return ReadArray(arg, 2, 2, value, 2,
                   [](const VARIANT& element, float& out) { return ReadVariantFloat(element, out); });
}

// A two-element array such as (3, 4) gives (3, 4, 0).
bool ReadVariantPoint(const VARIANT& arg, float value[3]) {
  return ReadArray(arg, 2, 3, value, 3,
                   [](const VARIANT& element, float& out) { return ReadVariantFloat(element, out); });
}

// With three elements the fourth component is 0, not left as the caller set it.
bool ReadVariantFloat4(const VARIANT& arg, float value[4]) {
  return ReadArray(arg, 3, 4, value, 4,
                   [](const VARIANT& element, float& out) { return ReadVariantFloat(element, out); });
}

bool StringsToSafeArray(const std::vector<CString>& strings, SAFEARRAY*& array) {
  return FillArray(strings, static_cast<LONG>(strings.size()), [](const CString& s) { return MakeStringVariant(s); },
                   array);
}

bool IntsToSafeArray(const std::vector<int>& values, SAFEARRAY*& array) {
  return FillArray(values, static_cast<LONG>(values.size()), [](int v) { return MakeIntVariant(v); }, array);
}

bool FloatsToSafeArray(const float* values, int count, SAFEARRAY*& array) {
  array = nullptr;
  // The count is checked before any element is read, as the pointer carries no length.
  if (values == nullptr || count < 2 || count > 4) return false;
  return FillArray(values, count, [](float v) { return MakeFloatVariant(v); }, array);
}

VARIANT MakeArrayVariant(const VARIANT& defaultValue, SAFEARRAY* array) {
  VARIANT result;
  VariantInit(&result);
  if (array == nullptr) {
    // The default is copied, so the caller still owns and clears its own.
    VariantCopy(&result, &defaultValue);
    return result;
  }
  result.vt = VT_ARRAY | VT_VARIANT;
  // From here clearing the result destroys the array; the caller must not destroy it as well.
  result.parray = array;
  return result;
}

VARIANT MakeStringVariant(const CString& text) {
  VARIANT result;
  VariantInit(&result);
  result.vt = VT_BSTR;
  result.bstrVal = win32::AllocBstr(_RT(static_cast<const wchar_t*>(text)));
  return result;
}

VARIANT MakeNullVariant() {
  VARIANT result;
  VariantInit(&result);
  result.vt = VT_NULL;
  return result;
}

VARIANT MakeBoolVariant(bool value) {
  VARIANT result;
  VariantInit(&result);
  result.vt = VT_BOOL;
  result.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  return result;
}

VARIANT MakeIntVariant(int value) {
  VARIANT result;
  VariantInit(&result);
  result.vt = VT_I4;
  result.lVal = value;
  return result;
}

VARIANT MakeFloatVariant(float value) {
  VARIANT result;
  VariantInit(&result);
  result.vt = VT_R4;
  result.fltVal = value;
  return result;
}

VARIANT MakeDoubleVariant(double value) {
  VARIANT result;
  VariantInit(&result);
  result.vt = VT_R8;
  result.dblVal = value;
  return result;
}

VARIANT MakeUnknownVariant(CCmdTarget* object) {
  // GetInterface adds no reference, yet clearing the result releases one. A caller that wants to
  // keep the object must add its own reference first.
  auto* unknown = object != nullptr ? static_cast<IUnknown*>(object->GetInterface(&IID_IUnknown)) : nullptr;
  if (unknown == nullptr) return MakeNullVariant();
  VARIANT result;
  VariantInit(&result);
  result.vt = VT_UNKNOWN;
  result.punkVal = unknown;
  return result;
}

VARIANT MakeColorVariant(const float rgb[3]) {
  LX_Color color;
  color.SetFractionalRGB(rgb[0], rgb[1], rgb[2]);
  // The cast keeps the bit pattern, so a packed value with its top bit set reaches the script as a
  // negative number; ColorFractionsFromPacked casts it back.
  return MakeIntVariant(static_cast<int>(static_cast<unsigned int>(color)));
}

void ColorFractionsFromPacked(int packed, float rgb[3]) {
  const LX_Color color(static_cast<unsigned int>(packed));
  rgb[0] = static_cast<float>(color.FractionRed());
  rgb[1] = static_cast<float>(color.FractionGreen());
  rgb[2] = static_cast<float>(color.FractionBlue());
}

VARIANT MakeFloatsVariant(const float* values, int count) {
  SAFEARRAY* array = nullptr;
  // The return value can be ignored: on failure the array stays null and the next call returns
  // VT_NULL, for example for a single float.
  FloatsToSafeArray(values, count, array);
  return MakeArrayVariant(MakeNullVariant(), array);
}

void ThrowScriptArgumentError(int code) {
  // The guard must stand before the throw so that MFC raises the exception under this module's
  // state; unwinding restores the previous state.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  AfxThrowOleDispatchException(static_cast<WORD>(code), L"", 0);
}

void AddScriptValueResources(win32::ResourceTable& table) {
  const std::pair<UINT, const wchar_t*> texts[] = {
      {kScriptErrorString, L"Type mismatch in parameter.  String required."},
      {kScriptErrorInteger, L"Type mismatch in parameter.  Integer required."},
      {kScriptErrorArray, L"Type mismatch in parameter.  Array required."},
      {kScriptErrorOneDimension, L"Type mismatch in parameter.  One-dimensional array required."},
      {kScriptErrorBoolean, L"Type mismatch in parameter.  Boolean required."},
      {kScriptErrorFloat, L"Type mismatch in parameter. Float required."},
  };
  // Entries are appended without looking for existing ids, so a second call on the same table
  // would add them twice.
  for (const auto& [id, text] : texts) table.strings.push_back({id, text});
}
