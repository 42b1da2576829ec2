// Calls an automation object's members by name through its IDispatch, as a
// script does, with arguments written as values and the result read back.
#pragma once

#include <afxdisp.h>

#include <cmath>

#include <string>
#include <utility>
#include <vector>

// One argument or result, owning what its VARIANT holds.
class ScriptValue {
 public:
  // Every other constructor delegates here first, so the destructor's VariantClear never meets an
  // uninitialised type.
  ScriptValue() { VariantInit(&v_); }
  ScriptValue(int value) : ScriptValue() { v_.vt = VT_I4, v_.lVal = value; }
  ScriptValue(double value) : ScriptValue() { v_.vt = VT_R8, v_.dblVal = value; }
  ScriptValue(bool value) : ScriptValue() { v_.vt = VT_BOOL, v_.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE; }
  // Takes string literals, which would otherwise convert to bool, since a pointer turns into bool
  // by a built-in conversion.
  ScriptValue(const wchar_t* text) : ScriptValue() { v_.vt = VT_BSTR, v_.bstrVal = win32::AllocBstr(text); }
  // An array of the values, one dimension from the lower bound.
  ScriptValue(std::initializer_list<ScriptValue> values) : ScriptValue(std::vector<ScriptValue>(values), 0) {}
  // SafeArrayPutElement stores a copy of each element, so the array and the passed values are
  // freed independently. With a lower bound of 1, three values get the indexes 1 to 3.
  ScriptValue(const std::vector<ScriptValue>& values, LONG lowerBound) : ScriptValue() {
    SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, lowerBound, static_cast<ULONG>(values.size()));
    for (LONG i = 0; i < static_cast<LONG>(values.size()); ++i) {
      LONG index = lowerBound + i;
      SafeArrayPutElement(array, &index, const_cast<VARIANT*>(&values[size_t(i)].v_));
    }
    v_.vt = VT_ARRAY | VT_VARIANT;
    v_.parray = array;
  }
  static ScriptValue Null() {
    ScriptValue value;
    value.v_.vt = VT_NULL;
    return value;
  }
  // The marker automation uses for an optional argument left out of a call: an error variant with
  // this one code.
  static ScriptValue Missing() {
    ScriptValue value;
    value.v_.vt = VT_ERROR;
    value.v_.scode = DISP_E_PARAMNOTFOUND;
    return value;
  }
  // Takes over what a member answered.
  static ScriptValue Adopt(VARIANT& variant) {
    ScriptValue value;
    // A bitwise move: the new value holds nothing yet, so nothing is lost, and emptying the source
    // afterwards leaves one owner for any string, array or object inside.
    value.v_ = variant;
    VariantInit(&variant);
    return value;
  }
  ScriptValue(const ScriptValue& other) : ScriptValue() { VariantCopy(&v_, &other.v_); }
  ScriptValue& operator=(const ScriptValue& other) {
    VariantCopy(&v_, &other.v_);
    return *this;
  }
  ~ScriptValue() { VariantClear(&v_); }

  const VARIANT& Get() const { return v_; }
  VARTYPE Type() const { return v_.vt; }
  bool IsNull() const { return v_.vt == VT_NULL; }
  // Only -1 (VARIANT_TRUE) counts as true, so a VT_BOOL holding 1 is neither IsTrue nor IsFalse.
  bool IsTrue() const { return v_.vt == VT_BOOL && v_.boolVal == VARIANT_TRUE; }
  bool IsFalse() const { return v_.vt == VT_BOOL && v_.boolVal == VARIANT_FALSE; }
  // The number readers do not convert. A result of another type reads as -999999, so a double read
  // through Int or Float fails a comparison instead of passing by rounding.
  int Int() const { return v_.vt == VT_I4 ? v_.lVal : -999999; }
  float Float() const { return v_.vt == VT_R4 ? v_.fltVal : -999999.0f; }
  double Double() const { return v_.vt == VT_R8 ? v_.dblVal : -999999.0; }
  std::wstring Text() const { return v_.vt == VT_BSTR ? win32::BstrToWide(v_.bstrVal) : L"<not a string>"; }
  // The pointer is borrowed: no reference is added, so it is good only as long as something else,
  // such as this value, holds the object.
  IUnknown* Unknown() const { return v_.vt == VT_UNKNOWN ? v_.punkVal : nullptr; }
  // The elements of a one-dimensional array (empty for anything else).
  std::vector<ScriptValue> Elements() const {
    std::vector<ScriptValue> elements;
    if (v_.vt != (VT_ARRAY | VT_VARIANT) || v_.parray == nullptr || SafeArrayGetDim(v_.parray) != 1) return elements;
    // These start values describe an empty range, so the loop does not run if the bounds cannot be
    // read.
    LONG low = 0, high = -1;
    SafeArrayGetLBound(v_.parray, 1, &low);
    SafeArrayGetUBound(v_.parray, 1, &high);
    for (LONG i = low; i <= high; ++i) {
      VARIANT element;
      VariantInit(&element);
      SafeArrayGetElement(v_.parray, &i, &element);
      // SafeArrayGetElement hands out a copy that the caller must free; Adopt passes that duty to
      // the new value.
      elements.push_back(Adopt(element));
    }
    return elements;
  }
  LONG LowerBound() const {
    // Stays -1 for anything that is not an array of variants.
    LONG low = -1;
    if (v_.vt == (VT_ARRAY | VT_VARIANT) && v_.parray != nullptr) SafeArrayGetLBound(v_.parray, 1, &low);
    return low;
  }
  // An element that is not VT_R4 becomes -999999 rather than being skipped, so positions and count
  // match the array.
  std::vector<float> Floats() const {
    std::vector<float> values;
    for (const ScriptValue& element : Elements()) values.push_back(element.Float());
    return values;
  }
  std::vector<int> Ints() const {
    std::vector<int> values;
    for (const ScriptValue& element : Elements()) values.push_back(element.Int());
    return values;
  }
  std::vector<std::wstring> Texts() const {
    std::vector<std::wstring> values;
    for (const ScriptValue& element : Elements()) values.push_back(element.Text());
    return values;
  }

 private:
  VARIANT v_;
};

// Two results that a script would read as the same (reals within float
// rounding).
inline bool Same(const ScriptValue& a, const ScriptValue& b) {
  // The types must match before the values count: a VT_I4 of 1 and a VT_R8 of 1.0 are different
  // results.
  if (a.Type() != b.Type()) return false;
  switch (a.Type()) {
    case VT_NULL: return true;
    case VT_BOOL: return a.Get().boolVal == b.Get().boolVal;
    case VT_I4: return a.Int() == b.Int();
    // The tolerance is absolute. Two NaNs, or two equal infinities, do not compare as the same,
    // because their difference is NaN.
    case VT_R4: return std::fabs(a.Float() - b.Float()) < 1e-3f;
    case VT_R8: return std::fabs(a.Double() - b.Double()) < 1e-6;
    case VT_BSTR: return a.Text() == b.Text();
    case VT_ARRAY | VT_VARIANT: {
      const auto x = a.Elements(), y = b.Elements();
      // Bounds are part of the result: the same elements counted from 0 and from 1 differ for a
      // script.
      if (x.size() != y.size() || a.LowerBound() != b.LowerBound()) return false;
      for (size_t i = 0; i < x.size(); ++i)
        if (!Same(x[i], y[i])) return false;
      return true;
    }
    // Empty, error and object variants are never the same, even when compared with themselves.
    default: return false;
  }
}

// What a call answered: the HRESULT, the result and, for the dispatch
// exception, its code.
struct ScriptCallResult {
  // Starts as a failure, so a result that was never filled in is not Ok.
  HRESULT hr = E_FAIL;
  ScriptValue value;
  WORD code = 0;
  bool Ok() const { return hr == S_OK; }
  bool Raised(WORD expected) const { return hr == DISP_E_EXCEPTION && code == expected; }
};

// The member's dispatch id by name (DISPID_UNKNOWN, -1, when there is none).
inline DISPID ScriptDispId(IDispatch* object, const wchar_t* name) {
  // GetIDsOfNames wants a writable 16-bit string, so the name is copied one character at a time.
  std::u16string text(name, name + std::wstring(name).size());
  LPOLESTR names[1] = {text.data()};
  DISPID id = -1;
  if (object == nullptr || object->GetIDsOfNames(IID_NULL, names, 1, 0, &id) != S_OK) return -1;
  return id;
}

// The arguments are taken by value and stay alive through Invoke; the reversed list holds only
// bitwise copies of them and must not be cleared.
inline ScriptCallResult ScriptCall(IDispatch* object, const wchar_t* name, std::vector<ScriptValue> args = {}) {
  ScriptCallResult call;
  const DISPID id = ScriptDispId(object, name);
  if (id == -1) {
    call.hr = DISP_E_UNKNOWNNAME;
    return call;
  }
  // Arguments go in reverse order.
  std::vector<VARIANT> reversed;
  for (auto it = args.rbegin(); it != args.rend(); ++it) reversed.push_back(it->Get());
  DISPPARAMS params{};
  params.rgvarg = reversed.empty() ? nullptr : reversed.data();
  params.cArgs = static_cast<UINT>(reversed.size());
  VARIANT result;
  VariantInit(&result);
  EXCEPINFO info{};
  UINT argError = 0;
  // Both flags are passed because a script's syntax does not tell a method from a property read.
  call.hr = object->Invoke(id, IID_NULL, 0, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &params, &result, &info,
                           &argError);
  call.code = info.wCode;
  win32::ClearExcepInfo(&info);
  call.value = ScriptValue::Adopt(result);
  return call;
}

// FALSE asks for the interface without adding a reference, so there is nothing to release here.
inline ScriptCallResult ScriptCall(CCmdTarget& object, const wchar_t* name, std::vector<ScriptValue> args = {}) {
  return ScriptCall(object.GetIDispatch(FALSE), name, std::move(args));
}

// The IDispatch behind an object a member handed out (one reference
// added; the caller releases it), or null.
inline IDispatch* ScriptDispatchOf(const ScriptValue& value) {
  IUnknown* unknown = value.Unknown();
  void* dispatch = nullptr;
  if (unknown == nullptr || unknown->QueryInterface(IID_IDispatch, &dispatch) != S_OK) return nullptr;
  return static_cast<IDispatch*>(dispatch);
}
