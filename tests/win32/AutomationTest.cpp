// OLE automation values: strings, variants and safe arrays own what they
// should, copy deeply, and refuse indices and types they do not have.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// An object that only counts its references.
struct Counted : IDispatch {
  // Starts at 1 for the test's own reference, so the count is back at 1 when every variant has let
  // go.
  ULONG refs = 1;
  HRESULT QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs; }
  // Deletes nothing even at zero, because the object lives on the test's stack.
  ULONG Release() override { return --refs; }
  HRESULT GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }
};

// Sets only the type. Cases that give no value, such as the null string and the null object, count
// on VariantInit leaving a null pointer.
VARIANT Make(VARTYPE vt) {
  VARIANT v;
  VariantInit(&v);
  v.vt = vt;
  return v;
}

VARIANT I4(LONG value) {
  VARIANT v = Make(VT_I4);
  v.lVal = value;
  return v;
}

// The variant owns the new string, so whoever receives it must clear it.
VARIANT Text(const wchar_t* text) {
  VARIANT v = Make(VT_BSTR);
  v.bstrVal = win32::AllocBstr(text);
  return v;
}

// A one-dimensional array of the values (lower bound lb), as a variant.
VARIANT Array(LONG lb, std::vector<VARIANT> values) {
  VARIANT v = Make(VT_ARRAY | VT_VARIANT);
  v.parray = SafeArrayCreateVector(VT_VARIANT, lb, static_cast<ULONG>(values.size()));
  for (size_t i = 0; i < values.size(); ++i) {
    // Indices count from the lower bound: with lb 1 the first value goes to index 1.
    LONG index = lb + static_cast<LONG>(i);
    EXPECT_EQ(SafeArrayPutElement(v.parray, &index, &values[i]), S_OK);
    // The array holds its own copy after the put, so the value passed in is released here. Callers
    // hand over their values and must not clear them again.
    VariantClear(&values[i]);
  }
  return v;
}

// The value of a variant as text, arrays element by element.
std::wstring Show(const VARIANT& v) {
  switch (v.vt) {
    case VT_EMPTY: return L"Empty";
    case VT_NULL: return L"Null";
    case VT_I2: return L"I2 " + std::to_wstring(v.iVal);
    case VT_I4: return L"I4 " + std::to_wstring(v.lVal);
    case VT_R4: return L"R4 " + std::to_wstring(v.fltVal);
    case VT_R8: return L"R8 " + std::to_wstring(v.dblVal);
    case VT_ERROR: return L"Error " + std::to_wstring(v.scode);
    case VT_BOOL: return L"Bool " + std::to_wstring(v.boolVal);
    case VT_I8: return L"I8 " + std::to_wstring(v.llVal);
    case VT_BSTR: return L"\"" + win32::BstrToWide(v.bstrVal) + L"\"";
    // The pointer is not looked at, so a null object reads as "Object" too.
    case VT_UNKNOWN:
    case VT_DISPATCH: return L"Object";
    case VT_ARRAY | VT_VARIANT: {
      std::wstring text = L"{";
      // An upper bound below the lower keeps the loop from running if the bounds cannot be read.
      LONG lb = 0, ub = -1;
      SafeArrayGetLBound(v.parray, 1, &lb);
      SafeArrayGetUBound(v.parray, 1, &ub);
      for (LONG i = lb; i <= ub; ++i) {
        VARIANT element;
        // The element arrives as a copy that overwrites the uninitialised variant, hence the clear
        // after each turn. Nested arrays come back through Show.
        SafeArrayGetElement(v.parray, &i, &element);
        text += (i > lb ? L"," : L"") + Show(element);
        VariantClear(&element);
      }
      return text + L"}";
    }
    default:
      // References are not followed, so a test has to compare their pointers itself.
      if ((v.vt & VT_BYREF) != 0) return L"Ref";
      return L"?";
  }
}

TEST(Automation, StringsHoldUtf16WithTheirLength) {
  BSTR text = win32::AllocBstr(L"Gr\u00fc\u00df \U0001F600");
  // Four letters and a space make five units and the emoji two more, so 7 units or 14 bytes, with
  // the terminator at index 7.
  EXPECT_EQ(SysStringLen(text), 7u);  // the emoji is a surrogate pair
  EXPECT_EQ(SysStringByteLen(text), 14u);
  EXPECT_EQ(text[7], 0);
  EXPECT_EQ(win32::BstrToWide(text), L"Gr\u00fc\u00df \U0001F600");
  SysFreeString(text);

  // The length comes from the stored count, not from the first zero, so the text survives a zero
  // in its middle.
  const OLECHAR withZero[] = {u'a', 0, u'b'};
  BSTR counted = SysAllocStringLen(withZero, 3);
  EXPECT_EQ(SysStringLen(counted), 3u);
  EXPECT_EQ(win32::BstrToWide(counted), std::wstring(L"a\0b", 3));
  SysFreeString(counted);

  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  EXPECT_EQ(win32::BstrToWide(nullptr), L"");
  // Unlike SysAllocString, AllocBstr turns null into an empty string that must be freed.
  BSTR empty = win32::AllocBstr(nullptr);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(SysStringLen(empty), 0u);
  SysFreeString(empty);
  SysFreeString(nullptr);
}

// Each type copied and both copies cleared: owned values are copied (a new
// string, a new array, one more reference), references and plain values
// are copied as they are, and clearing lets go of exactly what was owned.
TEST(Automation, CopyAndClearEachType) {
  // The case functions below capture these three by reference, so they must outlive the loop.
  Counted object;
  LONG target = 7;
  VARIANT referred = Text(L"referred");
  struct Case {
    const char* name;
    std::function<VARIANT()> make;
    std::wstring shown;
  };
  // Values are picked to show a loss of width or sign: -70000 does not fit 16 bits and 1 << 40
  // does not fit 32. The object cases call AddRef themselves because the variant they make owns a
  // reference, which its clear gives back.
  const std::vector<Case> cases = {
      {"empty", [] { return Make(VT_EMPTY); }, L"Empty"},
      {"null", [] { return Make(VT_NULL); }, L"Null"},
      {"i2", [] { VARIANT v = Make(VT_I2); v.iVal = -3; return v; }, L"I2 -3"},
      {"i4", [] { return I4(-70000); }, L"I4 -70000"},
      {"r4", [] { VARIANT v = Make(VT_R4); v.fltVal = 0.5f; return v; }, L"R4 0.500000"},
      {"r8", [] { VARIANT v = Make(VT_R8); v.dblVal = 1e300; return v; }, L"R8 " + std::to_wstring(1e300)},
      {"error", [] { VARIANT v = Make(VT_ERROR); v.scode = DISP_E_PARAMNOTFOUND; return v; },
       L"Error " + std::to_wstring(DISP_E_PARAMNOTFOUND)},
      {"bool", [] { VARIANT v = Make(VT_BOOL); v.boolVal = VARIANT_TRUE; return v; }, L"Bool -1"},
      {"i8", [] { VARIANT v = Make(VT_I8); v.llVal = 1LL << 40; return v; }, L"I8 1099511627776"},
      {"bstr", [] { return Text(L"text"); }, L"\"text\""},
      {"null bstr", [] { return Make(VT_BSTR); }, L"\"\""},
      {"unknown", [&] { VARIANT v = Make(VT_UNKNOWN); v.punkVal = &object; object.AddRef(); return v; }, L"Object"},
      {"dispatch", [&] { VARIANT v = Make(VT_DISPATCH); v.pdispVal = &object; object.AddRef(); return v; }, L"Object"},
      {"null object", [] { return Make(VT_UNKNOWN); }, L"Object"},
      {"array", [] { return Array(1, {I4(1), Text(L"two"), Array(0, {I4(3)})}); }, L"{I4 1,\"two\",{I4 3}}"},
      {"byref i4", [&] { VARIANT v = Make(VT_BYREF | VT_I4); v.plVal = &target; return v; }, L"Ref"},
      {"byref variant", [&] { VARIANT v = Make(VT_BYREF | VT_VARIANT); v.pvarVal = &referred; return v; }, L"Ref"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VARIANT source = c.make();
    // Read after make, so the source's own reference is in it. For an object the count goes from 1
    // to 2 here, to 3 with the copy, back to 2 when the copy is cleared and to 1 with the source.
    const ULONG refs = object.refs;
    VARIANT copy = Text(L"replaced");  // freed by the copy
    ASSERT_EQ(VariantCopy(&copy, &source), S_OK);
    EXPECT_EQ(copy.vt, source.vt);
    EXPECT_EQ(Show(copy), c.shown);
    EXPECT_EQ(Show(source), c.shown);
    // Equal text alone would not tell a new string from a shared one. The null string is left out
    // because both pointers are then null.
    if (source.vt == VT_BSTR && source.bstrVal != nullptr) EXPECT_NE(copy.bstrVal, source.bstrVal);
    if (source.vt == (VT_ARRAY | VT_VARIANT)) EXPECT_NE(copy.parray, source.parray);
    if ((source.vt & VT_BYREF) != 0) EXPECT_EQ(copy.byref, source.byref);
    if ((source.vt == VT_UNKNOWN || source.vt == VT_DISPATCH) && source.punkVal != nullptr)
      EXPECT_EQ(object.refs, refs + 1);
    ASSERT_EQ(VariantClear(&copy), S_OK);
    EXPECT_EQ(copy.vt, VT_EMPTY);
    EXPECT_EQ(object.refs, refs);
    EXPECT_EQ(Show(source), c.shown);  // the source lost nothing
    ASSERT_EQ(VariantClear(&source), S_OK);
  }
  EXPECT_EQ(object.refs, 1u);
  EXPECT_EQ(target, 7);
  EXPECT_EQ(Show(referred), L"\"referred\"");  // a reference owns nothing
  VariantClear(&referred);
}

TEST(Automation, ArrayCopiesAreIndependent) {
  VARIANT source = Array(0, {Text(L"a"), Array(1, {Text(L"b")})});
  VARIANT copy;
  VariantInit(&copy);
  ASSERT_EQ(VariantCopy(&copy, &source), S_OK);
  LONG index = 1;
  VARIANT inner;
  // Gives a copy of the inner array, so the change made to it below reaches the outer array only
  // when it is put back.
  ASSERT_EQ(SafeArrayGetElement(copy.parray, &index, &inner), S_OK);
  VARIANT changed = Text(L"changed");
  LONG innerIndex = 1;
  ASSERT_EQ(SafeArrayPutElement(inner.parray, &innerIndex, &changed), S_OK);
  ASSERT_EQ(SafeArrayPutElement(copy.parray, &index, &inner), S_OK);
  EXPECT_EQ(Show(copy), L"{\"a\",{\"changed\"}}");
  EXPECT_EQ(Show(source), L"{\"a\",{\"b\"}}");
  // Putting an element copies it, so both variants still belong to the test.
  VariantClear(&changed);
  VariantClear(&inner);

  // A variant copied from inside the array it replaces.
  index = 0;
  VARIANT* elements = nullptr;
  ASSERT_EQ(SafeArrayAccessData(source.parray, reinterpret_cast<void**>(&elements)), S_OK);
  // A plain struct copy that owns nothing: its string still belongs to the array. VariantCopy
  // therefore has to copy the string before it frees the old array, and element must not be
  // cleared afterwards.
  VARIANT element = elements[0];
  // The lock has to go first, since a locked array cannot be destroyed and the copy below replaces
  // it.
  ASSERT_EQ(SafeArrayUnaccessData(source.parray), S_OK);
  ASSERT_EQ(VariantCopy(&source, &element), S_OK);
  EXPECT_EQ(Show(source), L"\"a\"");
  VariantClear(&source);
  VariantClear(&copy);
}

TEST(Automation, RefusedTypesChangeNothing) {
  VARIANT dest = Text(L"kept");
  // An array of something other than variants, a bare variant type, a reference to nothing and an
  // unknown number. The copy must refuse each before it clears the destination.
  for (VARTYPE vt : {VARTYPE(VT_ARRAY | VT_I4), VARTYPE(VT_VARIANT), VARTYPE(VT_BYREF | VT_EMPTY), VARTYPE(99)}) {
    SCOPED_TRACE(vt);
    VARIANT source = Make(vt);
    EXPECT_EQ(VariantCopy(&dest, &source), DISP_E_BADVARTYPE);
    EXPECT_EQ(Show(dest), L"\"kept\"");
    EXPECT_EQ(VariantClear(&source), DISP_E_BADVARTYPE);
  }
  // Copying onto itself must not free the string before it is read.
  EXPECT_EQ(VariantCopy(&dest, &dest), S_OK);
  EXPECT_EQ(Show(dest), L"\"kept\"");
  VariantClear(&dest);
  // Only arrays of variants are made here; another element type gives null, as does a count of
  // zero dimensions below.
  EXPECT_EQ(SafeArrayCreateVector(VT_I4, 0, 2), nullptr);
  SAFEARRAYBOUND none{1, 0};
  EXPECT_EQ(SafeArrayCreate(VT_VARIANT, 0, &none), nullptr);
}

// Two dimensions: bounds kept last dimension first, numbered from the
// leftmost, the leftmost index varying fastest in storage.
TEST(Automation, TwoDimensionalArrayWithLowerBounds) {
  SAFEARRAYBOUND bounds[2] = {{2, 1}, {3, -1}};  // rows 1..2, columns -1..1
  SAFEARRAY* psa = SafeArrayCreate(VT_VARIANT, 2, bounds);
  ASSERT_NE(psa, nullptr);
  EXPECT_EQ(SafeArrayGetDim(psa), 2u);
  const SAFEARRAYBOUND* stored = psa->rgsabound;
  // The bounds were given rows first but are stored columns first, so entry 0 holds the 3 columns
  // from -1.
  EXPECT_EQ(stored[0].cElements, 3u);
  EXPECT_EQ(stored[0].lLbound, -1);
  EXPECT_EQ(stored[1].cElements, 2u);
  EXPECT_EQ(stored[1].lLbound, 1);
  LONG lb = 0, ub = 0;
  EXPECT_EQ(SafeArrayGetLBound(psa, 1, &lb), S_OK);
  EXPECT_EQ(SafeArrayGetUBound(psa, 1, &ub), S_OK);
  // Dimension 1 is the leftmost, the rows. The upper bound is lower + count - 1: 1 + 2 - 1 = 2 for
  // rows, -1 + 3 - 1 = 1 for columns.
  EXPECT_EQ(lb, 1);
  EXPECT_EQ(ub, 2);
  EXPECT_EQ(SafeArrayGetLBound(psa, 2, &lb), S_OK);
  EXPECT_EQ(SafeArrayGetUBound(psa, 2, &ub), S_OK);
  EXPECT_EQ(lb, -1);
  EXPECT_EQ(ub, 1);
  for (UINT bad : {0u, 3u}) {
    EXPECT_EQ(SafeArrayGetLBound(psa, bad, &lb), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayGetUBound(psa, bad, &ub), DISP_E_BADINDEX);
  }

  for (LONG row = 1; row <= 2; ++row) {
    for (LONG column = -1; column <= 1; ++column) {
      // Indices are given leftmost first, the reverse of the stored bounds.
      LONG at[2] = {row, column};
      // The value tells its place: row 1, column -1 gives 9 and row 2, column 1 gives 21.
      VARIANT v = I4(row * 10 + column);
      ASSERT_EQ(SafeArrayPutElement(psa, at, &v), S_OK);
    }
  }
  VARIANT* elements = nullptr;
  ASSERT_EQ(SafeArrayAccessData(psa, reinterpret_cast<void**>(&elements)), S_OK);
  std::vector<LONG> order;
  for (int i = 0; i < 6; ++i) order.push_back(elements[i].lVal);
  // The place in storage is (row - 1) + 2 * (column + 1), so 9 is at 0, 19 at 1, 10 at 2 and 21 at
  // 5.
  EXPECT_EQ(order, (std::vector<LONG>{9, 19, 10, 20, 11, 21}));
  // Still locked by SafeArrayAccessData: the destroy is refused and the array stays usable.
  EXPECT_EQ(SafeArrayDestroy(psa), DISP_E_ARRAYISLOCKED);
  ASSERT_EQ(SafeArrayUnaccessData(psa), S_OK);

  // Every index outside its dimension is refused and nothing changes.
  const LONG outside[][2] = {{0, 0}, {3, 0}, {1, -2}, {1, 2}, {0, -2}};
  // Each dimension needs its own check. Index (0, 0) would come out at place 1 and (3, 0) at place
  // 4, both inside the storage of six, so a check of the final place alone would miss them.
  for (const auto& index : outside) {
    SCOPED_TRACE(testing::Message() << index[0] << "," << index[1]);
    LONG at[2] = {index[0], index[1]};
    VARIANT v = Text(L"never stored");
    EXPECT_EQ(SafeArrayPutElement(psa, at, &v), DISP_E_BADINDEX);
    VariantClear(&v);
    // Holds a known value, to show that a refused read leaves the output as it was.
    VARIANT out = I4(5);
    EXPECT_EQ(SafeArrayGetElement(psa, at, &out), DISP_E_BADINDEX);
    EXPECT_EQ(Show(out), L"I4 5");
  }
  LONG corner[2] = {2, 1};
  VARIANT out;
  ASSERT_EQ(SafeArrayGetElement(psa, corner, &out), S_OK);
  EXPECT_EQ(Show(out), L"I4 21");

  SAFEARRAY* copy = nullptr;
  ASSERT_EQ(SafeArrayCopy(psa, &copy), S_OK);
  // out can be overwritten without a clear because a VT_I4 owns nothing. The same corner index
  // works on the copy only if both lower bounds were copied too.
  EXPECT_EQ(SafeArrayGetElement(copy, corner, &out), S_OK);
  EXPECT_EQ(Show(out), L"I4 21");
  EXPECT_EQ(SafeArrayDestroy(copy), S_OK);
  EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
}

TEST(Automation, VectorBoundsZeroAndOne) {
  for (LONG lb : {0, 1}) {
    SCOPED_TRACE(lb);
    VARIANT v = Array(lb, {I4(10), I4(20)});
    // Neither bound can be -5, so a call that wrote nothing would show.
    LONG low = -5, high = -5;
    EXPECT_EQ(SafeArrayGetLBound(v.parray, 1, &low), S_OK);
    EXPECT_EQ(SafeArrayGetUBound(v.parray, 1, &high), S_OK);
    EXPECT_EQ(low, lb);
    EXPECT_EQ(high, lb + 1);
    // The nearest index on each side: -1 and 2 for lower bound 0, 0 and 3 for lower bound 1.
    for (LONG bad : {lb - 1, lb + 2}) {
      VARIANT out = I4(0);
      EXPECT_EQ(SafeArrayGetElement(v.parray, &bad, &out), DISP_E_BADINDEX);
      EXPECT_EQ(SafeArrayPutElement(v.parray, &bad, &out), DISP_E_BADINDEX);
    }
    EXPECT_EQ(Show(v), L"{I4 10,I4 20}");
    VariantClear(&v);
  }
  // An empty vector has no elements and an upper bound below its lower.
  SAFEARRAY* empty = SafeArrayCreateVector(VT_VARIANT, 0, 0);
  ASSERT_NE(empty, nullptr);
  LONG ub = 0, at = 0;
  EXPECT_EQ(SafeArrayGetUBound(empty, 1, &ub), S_OK);
  // 0 + 0 - 1 = -1, so a loop from lower to upper bound does not run and even index 0 is refused.
  EXPECT_EQ(ub, -1);
  VARIANT out;
  EXPECT_EQ(SafeArrayGetElement(empty, &at, &out), DISP_E_BADINDEX);
  EXPECT_EQ(SafeArrayDestroy(empty), S_OK);
}

}  // namespace
