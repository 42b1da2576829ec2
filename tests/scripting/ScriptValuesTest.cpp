// The argument readers and result writers that every automation object
// shares: each reader over each kind of VARIANT (values, codes, string
// forms, references, arrays of every shape), the writers' types and
// bounds, and the texts of the codes in the library's string table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <deque>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "resources/VantorResources.h"
#include "scripting/VantorScriptValues.h"

namespace {

// The VARIANTs one row builds; cleared when the row is done. References
// point into the deque, which never moves what it holds.
struct Holder {
  std::deque<VARIANT> values;
  std::vector<SAFEARRAY*> arrays;   // referred to, not owned by a variant
  // Clearing a VT_BYREF variant does not free what it points to. Chains and circles of references
  // therefore come apart without a double free, and arrays that are only referred to need their
  // own destroy.
  ~Holder() {
    for (VARIANT& v : values) VariantClear(&v);
    for (SAFEARRAY* a : arrays) SafeArrayDestroy(a);
  }
  // Stores the bits without copying strings or arrays, so ownership passes to the holder and the
  // caller must not clear its own variant. The returned reference stays valid as more values are
  // added.
  VARIANT& Add(const VARIANT& v) {
    values.push_back(v);
    return values.back();
  }
};

using Build = std::function<VARIANT(Holder&)>;

VARIANT Typed(VARTYPE vt) {
  VARIANT v;
  VariantInit(&v);
  v.vt = vt;
  return v;
}
// The builders below return a function, not a VARIANT. The tables can then be written before any
// Holder exists, and each row allocates its strings and arrays only when it runs.
Build I2(short x) { return [=](Holder&) { VARIANT v = Typed(VT_I2); v.iVal = x; return v; }; }
Build I4(int x) { return [=](Holder&) { VARIANT v = Typed(VT_I4); v.lVal = x; return v; }; }
Build I8(long long x) { return [=](Holder&) { VARIANT v = Typed(VT_I8); v.llVal = x; return v; }; }
Build R4(float x) { return [=](Holder&) { VARIANT v = Typed(VT_R4); v.fltVal = x; return v; }; }
Build R8(double x) { return [=](Holder&) { VARIANT v = Typed(VT_R8); v.dblVal = x; return v; }; }
// Takes the raw VARIANT_BOOL rather than a bool, so that a row can pass 1, which is neither
// VARIANT_TRUE nor VARIANT_FALSE.
Build Bool(VARIANT_BOOL x) { return [=](Holder&) { VARIANT v = Typed(VT_BOOL); v.boolVal = x; return v; }; }
// Only the pointer is captured and the string is allocated on each build, so the text must outlive
// the builder, as a literal does.
Build Str(const wchar_t* x) {
  return [=](Holder&) { VARIANT v = Typed(VT_BSTR); v.bstrVal = win32::AllocBstr(x); return v; };
}
// Sets the type alone, for kinds whose content does not matter to the expected answer.
Build Kind(VARTYPE vt) { return [=](Holder&) { return Typed(vt); }; }
Build Error(SCODE code) { return [=](Holder&) { VARIANT v = Typed(VT_ERROR); v.scode = code; return v; }; }
Build Missing() { return Error(DISP_E_PARAMNOTFOUND); }
// VT_BYREF|VT_VARIANT references, `depth` of them, to the built value.
Build Ref(Build to, int depth = 1) {
  // The value and the inner references live in the holder, and the outermost reference is
  // returned. With depth 3 the loop adds two references to the holder and the returned one is the
  // third; with depth 1 the loop does not run and the result points straight at the value.
  return [=](Holder& h) {
    VARIANT* target = &h.Add(to(h));
    for (int i = 1; i < depth; ++i) {
      VARIANT r = Typed(VT_BYREF | VT_VARIANT);
      r.pvarVal = target;
      target = &h.Add(r);
    }
    VARIANT r = Typed(VT_BYREF | VT_VARIANT);
    r.pvarVal = target;
    return r;
  };
}
Build RefToNothing() {
  return [](Holder&) {
    VARIANT r = Typed(VT_BYREF | VT_VARIANT);
    r.pvarVal = nullptr;
    return r;
  };
}
// Two references that refer to each other.
Build RefCircle() {
  // The returned reference leads into the circle from outside. Following it never arrives at a
  // value, so a reader has to give up by itself; the table expects the ordinary type error.
  return [](Holder& h) {
    VARIANT& a = h.Add(Typed(VT_BYREF | VT_VARIANT));
    VARIANT& b = h.Add(Typed(VT_BYREF | VT_VARIANT));
    a.pvarVal = &b;
    b.pvarVal = &a;
    VARIANT r = Typed(VT_BYREF | VT_VARIANT);
    r.pvarVal = &a;
    return r;
  };
}
// A reference to a plain integer, not to a VARIANT. The expected answers show that the readers
// follow only references to variants and refuse this one as a wrong type.
Build RefI4(int x) {
  return [=](Holder& h) {
    VARIANT& target = h.Add(Typed(VT_I4));
    target.lVal = x;
    VARIANT r = Typed(VT_BYREF | VT_I4);
    r.plVal = &target.lVal;
    return r;
  };
}

// A one-dimensional array of the elements from the lower bound.
SAFEARRAY* MakeArray(Holder& h, LONG lower, const std::vector<Build>& elements) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, lower, ULONG(elements.size()));
  for (size_t i = 0; i < elements.size(); ++i) {
    // The array receives its own copy, so the built element is cleared right after. An element
    // that is a reference is copied as a reference, and its target stays alive in the holder.
    VARIANT element = elements[i](h);
    LONG index = lower + LONG(i);
    SafeArrayPutElement(array, &index, &element);
    VariantClear(&element);
  }
  return array;
}
Build Array(std::vector<Build> elements, LONG lower = 0) {
  return [=](Holder& h) {
    VARIANT v = Typed(VT_ARRAY | VT_VARIANT);
    v.parray = MakeArray(h, lower, elements);
    return v;
  };
}
// VT_BYREF|VT_ARRAY|VT_VARIANT.
Build ArrayRef(std::vector<Build> elements) {
  return [=](Holder& h) {
    // The variant only points at the holder's array pointer, so the holder destroys the array.
    // That pointer sits in a vector, which may move it when it grows, so a row can use this
    // builder once.
    h.arrays.push_back(MakeArray(h, 0, elements));
    VARIANT v = Typed(VT_BYREF | VT_ARRAY | VT_VARIANT);
    v.pparray = &h.arrays.back();
    return v;
  };
}
// Takes the type so that it serves both forms: the array pointer itself is null, or the pointer to
// an array pointer is.
Build NullArray(VARTYPE vt) {
  return [=](Holder&) {
    VARIANT v = Typed(vt);
    v.parray = nullptr;
    return v;
  };
}
// rows x columns, every element 1.
Build Array2(ULONG rows, ULONG columns) {
  return [=](Holder&) {
    // Both dimensions count from 0. Array2(1, 3) holds three elements in a single row but still
    // has two dimensions, so a reader that looked only at the number of elements would accept it
    // as a point.
    SAFEARRAYBOUND bounds[2] = {{rows, 0}, {columns, 0}};
    VARIANT v = Typed(VT_ARRAY | VT_VARIANT);
    v.parray = SafeArrayCreate(VT_VARIANT, 2, bounds);
    for (LONG r = 0; r < LONG(rows); ++r)
      for (LONG c = 0; c < LONG(columns); ++c) {
        LONG at[2] = {r, c};
        VARIANT one = Typed(VT_I4);
        one.lVal = 1;
        SafeArrayPutElement(v.parray, at, &one);
      }
    return v;
  };
}

std::string Narrow(const CString& text) {
  std::string out;
  // Characters outside ASCII become a question mark, which keeps failure messages printable but
  // makes different such characters look alike.
  for (const wchar_t* p = text; *p != 0; ++p) out += *p < 128 ? char(*p) : '?';
  return out;
}
std::string Number(double x) {
  char text[64];
  // %g keeps six significant digits, so 2147483647.9 and 2147483648.0 both print as 2.14748e+09.
  // The tables' expected texts for large reals are no finer than that.
  std::snprintf(text, sizeof text, "%g", x);
  return text;
}
std::string Show(int x) { return std::to_string(x); }
std::string Show(LONGLONG x) { return std::to_string(x); }
std::string Show(float x) { return Number(x); }
std::string Show(double x) { return Number(x); }
std::string Show(bool x) { return x ? "true" : "false"; }
// The quotes set a text apart from the outcome words: a string that reads missing would show with
// quotes around it.
std::string Show(const CString& x) { return "\"" + Narrow(x) + "\""; }
// Joins the elements with commas, so a float array of 1, 2.5 and 0 shows as 1,2.5,0.
template <class T, size_t N>
std::string Show(const T (&x)[N]) {
  std::string out;
  for (size_t i = 0; i < N; ++i) out += (i ? "," : "") + Number(double(x[i]));
  return out;
}

// What a reader made of an argument: the value it read, "error <code>"
// when it raised the dispatch exception, "missing" when it answered false
// (and then "changed" if it touched the out value).
template <class T, class Reader>
std::string Outcome(Reader read, const VARIANT& arg, const T& sentinel) {
  // The start value is one that no row expects. A reader that claims success without writing shows
  // the start value and fails the comparison.
  T value = sentinel;
  try {
    if (!read(arg, value)) return Show(value) == Show(sentinel) ? "missing" : "changed";
  } catch (COleDispatchException* e) {
    const int code = e->m_wCode;
    // MFC exceptions are freed through their own Delete, and the code has to be taken out before
    // that.
    e->Delete();
    return "error " + std::to_string(code);
  }
  return Show(value);
}
template <class T, size_t N, class Reader>
std::string ArrayOutcome(Reader read, const VARIANT& arg) {
  T value[N];
  // Every element starts as 9, a number no row expects, so an element left unwritten after a
  // successful read shows up in the text.
  for (T& x : value) x = T(9);
  try {
    if (!read(arg, value)) {
      for (const T& x : value)
        if (x != T(9)) return "changed";
      return "missing";
    }
  } catch (COleDispatchException* e) {
    // After an error only the code is compared; elements already written before the raise are not
    // looked at.
    const int code = e->m_wCode;
    e->Delete();
    return "error " + std::to_string(code);
  }
  return Show(value);
}

// One argument and the outcome expected from each of the six readers, in the form that Outcome
// returns.
struct ScalarRow {
  const char* what;
  Build arg;
  const char* asInt;
  const char* asInt64;
  const char* asFloat;
  const char* asDouble;
  const char* asBool;
  const char* asString;
};

TEST(ScriptValues, EachScalarReaderOverEachKindOfArgument) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Each reader has its own type error: 3 for both integer readers, 23 for both real readers, 10
  // for the boolean and 2 for the string. The last test in this file checks the texts behind these
  // codes.
  const char* e3 = "error 3";
  const char* e23 = "error 23";
  const char* e10 = "error 10";
  const char* e2 = "error 2";
  const char* m = "missing";
  // Reals are cut toward zero before the range is judged: 2147483647.9 still fits an int as
  // 2147483647, while 2147483648.0 raises error 3. The float reader does not raise on overflow, so
  // 1e300 becomes inf. A VT_I8 is taken by the 64-bit reader alone, even for -1. An omitted
  // argument is missing only when passed directly; behind a reference it is a type error. A
  // VT_BOOL of 1 reads as true but its text is False.
  const ScalarRow rows[] = {
      {"I2", I2(-7), "-7", "-7", "-7", "-7", "true", "\"-7\""},
      {"I4", I4(123456), "123456", "123456", "123456", "123456", "true", "\"123456\""},
      {"I4 zero", I4(0), "0", "0", "0", "0", "false", "\"0\""},
      {"R4", R4(2.75f), "2", "2", "2.75", "2.75", "true", "\"2.750000\""},
      {"R4 negative", R4(-2.75f), "-2", "-2", "-2.75", "-2.75", "true", "\"-2.750000\""},
      {"R8", R8(1.9), "1", "1", "1.9", "1.9", "true", "\"1.9\""},
      {"R8 negative", R8(-1.9), "-1", "-1", "-1.9", "-1.9", "true", "\"-1.9\""},
      {"R8 below one", R8(0.25), "0", "0", "0.25", "0.25", "true", "\"0.25\""},
      {"R8 zero", R8(0.0), "0", "0", "0", "0", "false", "\"0\""},
      {"R8 int high", R8(2147483647.9), "2147483647", "2147483647", "2.14748e+09", "2.14748e+09", "true",
       "\"2.14748e+09\""},
      {"R8 past int", R8(2147483648.0), e3, "2147483648", "2.14748e+09", "2.14748e+09", "true", "\"2.14748e+09\""},
      {"R8 int low", R8(-2147483648.9), "-2147483648", "-2147483648", "-2.14748e+09", "-2.14748e+09", "true",
       "\"-2.14748e+09\""},
      {"R8 below int", R8(-2147483649.0), e3, "-2147483649", "-2.14748e+09", "-2.14748e+09", "true",
       "\"-2.14748e+09\""},
      {"R8 past int64", R8(9.3e18), e3, e3, "9.3e+18", "9.3e+18", "true", "\"9.3e+18\""},
      {"R8 huge", R8(1e300), e3, e3, "inf", "1e+300", "true", "\"1e+300\""},
      {"R8 infinite", R8(inf), e3, e3, "inf", "inf", "true", "\"inf\""},
      {"R8 not a number", R8(nan), e3, e3, "nan", "nan", "true", "\"nan\""},
      {"R4 infinite", R4(float(inf)), e3, e3, "inf", "inf", "true", "\"inf\""},
      {"BOOL true", Bool(VARIANT_TRUE), "1", "1", "1", "1", "true", "\"True\""},
      {"BOOL false", Bool(VARIANT_FALSE), "0", "0", "0", "0", "false", "\"False\""},
      {"BOOL 1", Bool(1), "1", "1", "1", "1", "true", "\"False\""},
      {"BSTR", Str(L"12"), e3, e3, e23, e23, e10, "\"12\""},
      {"BSTR empty", Str(L""), e3, e3, e23, e23, e10, "\"\""},
      {"I8", I8(5000000000LL), e3, "5000000000", e23, e23, e10, e2},
      {"I8 small", I8(-1), e3, "-1", e23, e23, e10, e2},
      {"EMPTY", Kind(VT_EMPTY), e3, e3, e23, e23, e10, e2},
      {"NULL", Kind(VT_NULL), e3, e3, e23, e23, e10, e2},
      {"UNKNOWN", Kind(VT_UNKNOWN), e3, e3, e23, e23, e10, e2},
      {"DISPATCH", Kind(VT_DISPATCH), e3, e3, e23, e23, e10, e2},
      {"array", Array({I4(1), I4(2)}), e3, e3, e23, e23, e10, e2},
      {"omitted", Missing(), m, m, m, m, m, m},
      {"another error", Error(DISP_E_TYPEMISMATCH), e3, e3, e23, e23, e10, e2},
      {"reference", Ref(I4(7)), "7", "7", "7", "7", "true", "\"7\""},
      {"reference chain", Ref(R8(1.9), 3), "1", "1", "1.9", "1.9", "true", "\"1.9\""},
      {"long reference chain", Ref(Str(L"x"), 200), e3, e3, e23, e23, e10, "\"x\""},
      {"reference to I8", Ref(I8(1LL << 40)), e3, "1099511627776", e23, e23, e10, e2},
      {"reference to omitted", Ref(Missing()), e3, e3, e23, e23, e10, e2},
      {"reference to nothing", RefToNothing(), e3, e3, e23, e23, e10, e2},
      {"references in a circle", RefCircle(), e3, e3, e23, e23, e10, e2},
      {"I4 by reference", RefI4(5), e3, e3, e23, e23, e10, e2},
  };
  for (const ScalarRow& row : rows) {
    SCOPED_TRACE(row.what);
    // A fresh holder for each row, so one row's references and arrays are gone before the next is
    // built.
    Holder h;
    // The outermost variant goes into the holder too, after everything it refers to, and is
    // cleared along with the rest.
    VARIANT& arg = h.Add(row.arg(h));
    EXPECT_EQ(Outcome<int>(ReadVariantInt, arg, -55), row.asInt);
    EXPECT_EQ(Outcome<LONGLONG>(ReadVariantInt64, arg, -55), row.asInt64);
    EXPECT_EQ(Outcome<float>(ReadVariantFloat, arg, -55.f), row.asFloat);
    EXPECT_EQ(Outcome<double>(ReadVariantDouble, arg, -55.0), row.asDouble);
    // Both start values, so that "missing" shows the value kept either way.
    EXPECT_EQ(Outcome<bool>(ReadVariantBool, arg, true), row.asBool);
    if (std::string(row.asBool) == m) EXPECT_EQ(Outcome<bool>(ReadVariantBool, arg, false), m);
    EXPECT_EQ(Outcome<CString>(ReadVariantString, arg, CString(L"kept")), row.asString);
  }
}

// One argument and the outcome expected from the four fixed-size readers.
struct ArrayRow {
  const char* what;
  Build arg;
  const char* intPair;
  const char* floatPair;
  const char* point;
  const char* float4;
};

TEST(ScriptValues, EachArrayReaderOverEachShapeOfArray) {
  const char* e5 = "error 5";
  const char* e6 = "error 6";
  const char* m = "missing";
  // The pair readers need exactly two elements. The point reader takes two or three and the
  // four-float reader three or four, filling the last place with 0. Shape is judged before
  // content: two elements starting with a text give error 5 from the four-float reader, not 23,
  // and two dimensions give error 6 whatever the sizes. An omitted element reads as 0 instead of
  // keeping the 9 it started with.
  const ArrayRow rows[] = {
      {"no elements", Array({}), e5, e5, e5, e5},
      {"one element", Array({I4(1)}), e5, e5, e5, e5},
      {"two, lower bound 0", Array({I4(1), R8(2.5)}), "1,2", "1,2.5", "1,2.5,0", e5},
      {"two, lower bound -3", Array({I4(7), I4(8)}, -3), "7,8", "7,8", "7,8,0", e5},
      {"three, lower bound 1", Array({R8(1.5), R8(2.5), R8(3.5)}, 1), e5, e5, "1.5,2.5,3.5", "1.5,2.5,3.5,0"},
      {"four", Array({I4(1), I4(2), I4(3), I4(4)}), e5, e5, e5, "1,2,3,4"},
      {"five", Array({I4(1), I4(2), I4(3), I4(4), I4(5)}), e5, e5, e5, e5},
      {"two dimensions", Array2(2, 2), e6, e6, e6, e6},
      {"two dimensions, one row", Array2(1, 3), e6, e6, e6, e6},
      {"text element first", Array({Str(L"a"), I4(2)}), "error 3", "error 23", "error 23", e5},
      {"text element last", Array({I4(1), I4(2), Str(L"3")}), e5, e5, "error 23", "error 23"},
      {"empty element", Array({I4(1), Kind(VT_EMPTY)}), "error 3", "error 23", "error 23", e5},
      {"element too large for an int", Array({R8(1e300), I4(1)}), "error 3", "inf,1", "inf,1,0", e5},
      {"64-bit element", Array({I8(5000000000LL), I4(1)}), "error 3", "error 23", "error 23", e5},
      {"omitted element", Array({Missing(), I4(2), I4(3)}), e5, e5, "0,2,3", "0,2,3,0"},
      {"element by reference", Array({Ref(I4(4)), Bool(VARIANT_TRUE)}), "4,1", "4,1", "4,1,0", e5},
      {"array by reference", ArrayRef({I4(3), I4(4)}), "3,4", "3,4", "3,4,0", e5},
      {"reference to an array", Ref(Array({I4(5), I4(6), I4(7)}), 2), e5, e5, "5,6,7", "5,6,7,0"},
      {"null array", NullArray(VT_ARRAY | VT_VARIANT), e5, e5, e5, e5},
      {"null array by reference", NullArray(VT_BYREF | VT_ARRAY | VT_VARIANT), e5, e5, e5, e5},
      {"a number", I4(1), e5, e5, e5, e5},
      {"a text", Str(L"1,2"), e5, e5, e5, e5},
      {"NULL", Kind(VT_NULL), e5, e5, e5, e5},
      {"omitted", Missing(), m, m, m, m},
  };
  for (const ArrayRow& row : rows) {
    SCOPED_TRACE(row.what);
    Holder h;
    VARIANT& arg = h.Add(row.arg(h));
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's own arguments.
    EXPECT_EQ((ArrayOutcome<int, 2>(ReadVariantIntPair, arg)), row.intPair);
    EXPECT_EQ((ArrayOutcome<float, 2>(ReadVariantFloatPair, arg)), row.floatPair);
    EXPECT_EQ((ArrayOutcome<float, 3>(ReadVariantPoint, arg)), row.point);
    EXPECT_EQ((ArrayOutcome<float, 4>(ReadVariantFloat4, arg)), row.float4);
  }
}

// The elements of a one-dimensional result array, each as "<type>:<value>",
// after checking its shape (one dimension, lower bound 0).
std::vector<std::string> Elements(SAFEARRAY* array) {
  std::vector<std::string> out;
  if (array == nullptr || SafeArrayGetDim(array) != 1) return {"not one-dimensional"};
  // Starting from -1 makes a lower bound that could not be read show up as a wrong one.
  LONG lower = -1, upper = -1;
  SafeArrayGetLBound(array, 1, &lower);
  SafeArrayGetUBound(array, 1, &upper);
  if (lower != 0) return {"lower bound " + std::to_string(lower)};
  for (LONG i = 0; i <= upper; ++i) {
    VARIANT element;
    VariantInit(&element);
    SafeArrayGetElement(array, &i, &element);
    // The type is part of the text, so a writer that stored 3 as a real instead of a VT_I4 would
    // not match I4:3.
    switch (element.vt) {
      case VT_BSTR: out.push_back("BSTR:" + Narrow(CString(win32::BstrToWide(element.bstrVal).c_str()))); break;
      case VT_I4: out.push_back("I4:" + std::to_string(element.lVal)); break;
      case VT_R4: out.push_back("R4:" + Number(element.fltVal)); break;
      default: out.push_back("vt " + std::to_string(element.vt));
    }
    // SafeArrayGetElement returned a copy, with its own string for a VT_BSTR, so it is freed here
    // and not with the array.
    VariantClear(&element);
  }
  return out;
}

using Strings = std::vector<std::string>;

TEST(ScriptValues, ListWritersMakeArraysFromZeroOfTheirTypeAndRefuseEmptyLists) {
  // A pointer that is neither null nor usable, there to prove that a refused list sets the out
  // value to null instead of leaving it alone.
  SAFEARRAY* array = reinterpret_cast<SAFEARRAY*>(1);
  EXPECT_FALSE(StringsToSafeArray({}, array));
  EXPECT_EQ(array, nullptr);
  ASSERT_TRUE(StringsToSafeArray({L"Sunset", L"", L"Noon"}, array));
  EXPECT_EQ(Elements(array), (Strings{"BSTR:Sunset", "BSTR:", "BSTR:Noon"}));
  SafeArrayDestroy(array);

  array = reinterpret_cast<SAFEARRAY*>(1);
  EXPECT_FALSE(IntsToSafeArray({}, array));
  EXPECT_EQ(array, nullptr);
  ASSERT_TRUE(IntsToSafeArray({3, -1, 2147483647}, array));
  // The largest int is included to show that it passes through unchanged.
  EXPECT_EQ(Elements(array), (Strings{"I4:3", "I4:-1", "I4:2147483647"}));
  SafeArrayDestroy(array);

  const float floats[5] = {0.5f, 1, 2, 3, 4};
  // Indexed by count. The entries for 0, 1 and 5 are placeholders, since those counts are refused
  // and the loop moves on before using them.
  const Strings expected[] = {
      {}, {}, {"R4:0.5", "R4:1"}, {"R4:0.5", "R4:1", "R4:2"}, {"R4:0.5", "R4:1", "R4:2", "R4:3"}, {},
  };
  // Runs one step past each end of the accepted range, 2 to 4. The source has five floats, so even
  // a count of 5 stays inside it.
  for (int count = 0; count <= 5; ++count) {
    SCOPED_TRACE(count);
    array = nullptr;
    const bool made = FloatsToSafeArray(floats, count, array);
    EXPECT_EQ(made, count >= 2 && count <= 4);
    if (!made) {
      EXPECT_EQ(array, nullptr);
      continue;
    }
    EXPECT_EQ(Elements(array), expected[count]);
    SafeArrayDestroy(array);
  }
}

TEST(ScriptValues, ScalarWritersAndTheArrayVariant) {
  // The scalar variants own no memory, so the same variable is overwritten again and again without
  // a clear.
  VARIANT v = MakeNullVariant();
  EXPECT_EQ(v.vt, VT_NULL);
  v = MakeBoolVariant(true);
  EXPECT_EQ(v.vt, VT_BOOL);
  EXPECT_EQ(v.boolVal, VARIANT_TRUE);
  v = MakeBoolVariant(false);
  EXPECT_EQ(v.boolVal, VARIANT_FALSE);
  v = MakeIntVariant(-12);
  EXPECT_EQ(v.vt, VT_I4);
  EXPECT_EQ(v.lVal, -12);
  v = MakeFloatVariant(0.25f);
  EXPECT_EQ(v.vt, VT_R4);
  EXPECT_EQ(v.fltVal, 0.25f);
  v = MakeDoubleVariant(1e300);
  EXPECT_EQ(v.vt, VT_R8);
  EXPECT_EQ(v.dblVal, 1e300);

  // The accented letter shows that the text keeps its wide characters on the way into the BSTR.
  VARIANT text = MakeStringVariant(L"Sunset \u00e9");
  EXPECT_EQ(text.vt, VT_BSTR);
  EXPECT_EQ(win32::BstrToWide(text.bstrVal), L"Sunset \u00e9");

  // No array: a copy of the default, which the caller still owns.
  VARIANT copy = MakeArrayVariant(text, nullptr);
  EXPECT_EQ(copy.vt, VT_BSTR);
  // Different pointers prove that the string was duplicated. Were it shared, the two clears below
  // would free it twice.
  EXPECT_NE(copy.bstrVal, text.bstrVal);
  EXPECT_EQ(win32::BstrToWide(copy.bstrVal), L"Sunset \u00e9");
  VariantClear(&copy);
  VariantClear(&text);
  EXPECT_EQ(MakeArrayVariant(MakeNullVariant(), nullptr).vt, VT_NULL);

  SAFEARRAY* array = nullptr;
  ASSERT_TRUE(IntsToSafeArray({1}, array));
  // The variant takes the array itself, not a copy, as the pointer comparison shows. Clearing the
  // variant therefore destroys the array, and a separate SafeArrayDestroy would be a second free.
  VARIANT list = MakeArrayVariant(MakeNullVariant(), array);
  EXPECT_EQ(list.vt, VT_ARRAY | VT_VARIANT);
  EXPECT_EQ(list.parray, array);
  VariantClear(&list);
}

// An automation object that counts its destruction.
class CCounted : public CCmdTarget {
 public:
  // The counter is held by reference and must outlive the object. EnableAutomation is what lets a
  // CCmdTarget hand out its automation interface.
  explicit CCounted(int& deleted) : m_Deleted(deleted) { EnableAutomation(); }
  ~CCounted() override { ++m_Deleted; }
  int& m_Deleted;
};

TEST(ScriptValues, AnObjectVariantCarriesTheObjectsOwnReference) {
  // No object gives a VT_NULL variant, not a VT_UNKNOWN with a null pointer.
  EXPECT_EQ(MakeUnknownVariant(nullptr).vt, VT_NULL);
  int deleted = 0;
  auto* object = new CCounted(deleted);
  VARIANT v = MakeUnknownVariant(object);
  ASSERT_EQ(v.vt, VT_UNKNOWN);
  // GetInterface adds no reference, so this comparison does not disturb the count that the next
  // step relies on.
  EXPECT_EQ(v.punkVal, object->GetInterface(&IID_IUnknown));
  // The one reference the object started with is the variant's.
  VariantClear(&v);
  // Had the writer added a reference of its own, the object would still be alive here and the
  // count would be 0.
  EXPECT_EQ(deleted, 1);
}

TEST(ScriptValues, TheLibrarysStringTableHoldsTheTextOfEachCode) {
  // The codes that the reader tests above expect. The comparison is exact, down to the spaces: the
  // text for 23 has one space after the first full stop, the others two.
  const std::pair<UINT, std::wstring> texts[] = {
      {2, L"Type mismatch in parameter.  String required."},
      {3, L"Type mismatch in parameter.  Integer required."},
      {5, L"Type mismatch in parameter.  Array required."},
      {6, L"Type mismatch in parameter.  One-dimensional array required."},
      {10, L"Type mismatch in parameter.  Boolean required."},
      {23, L"Type mismatch in parameter. Float required."},
  };
  const auto& strings = VantorResourceTable().strings;
  for (const auto& [id, text] : texts) {
    SCOPED_TRACE(id);
    // Counts the matches instead of stopping at the first, so an id that is absent and an id
    // listed twice both fail.
    int found = 0;
    for (const auto& [tableId, tableText] : strings)
      if (tableId == id) {
        ++found;
        EXPECT_EQ(tableText, text);
      }
    EXPECT_EQ(found, 1);
  }
}

}  // namespace
