// Automation on CCmdTarget: dispatch ids and names, calls with omitted and
// extra arguments, dispatch exceptions, reference counts and interfaces,
// and the module state members run in.
#include <afxdisp.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Exercises CCmdTarget's automation through the raw IDispatch of small test classes whose maps
// expose members with VARIANT arguments. IdOf and Invoke play the calling script, and Show turns a
// result into text that the case tables can compare. CTestCounter also records its final releases
// and the module state its members run in. An object starts with one reference owned by its
// creator, and the release that brings the count to zero ends it; GetIDispatch(FALSE) lends the
// interface without adding one.
const IID IID_ITestCounter = {0x6A1F2C3D, 0x1B2C, 0x4D5E, {0x8F, 0x90, 0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6}};
// Appears in no interface map here, so a query for it has to fail.
const IID IID_IOther = {0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};

VARIANT I4(LONG value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

// Automation marks an omitted argument as an error value with this one code; the type alone is not
// enough, since other errors share it.
bool IsMissing(const VARIANT& v) { return v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND; }

class CTestCounter : public CCmdTarget {
 public:
  // Without EnableAutomation the object would have no IDispatch to hand out, as CPlainTarget
  // shows.
  explicit CTestCounter(int* finalReleases = nullptr) : m_finalReleases(finalReleases) { EnableAutomation(); }

  // a - b: tells the argument order.
  VARIANT Subtract(const VARIANT& a, const VARIANT& b) { return I4(a.lVal - b.lVal); }
  // How many of the three arguments are missing.
  VARIANT CountMissing(const VARIANT& a, const VARIANT& b, const VARIANT& c) {
    return I4(IsMissing(a) + IsMissing(b) + IsMissing(c));
  }
  // The map declares VT_BOOL, so a TRUE of 1 reaches the caller as the automation value -1.
  BOOL IsEven(const VARIANT& n) { return n.lVal % 2 == 0; }
  // The string belongs to whoever receives the VARIANT and must be cleared there, which is also
  // why a call without a place for the result has to free it.
  VARIANT Name() {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = win32::AllocBstr(L"counter");
    return v;
  }
  // The throw never returns, so no return value is needed. The code is narrowed to a WORD and
  // arrives as wCode in the EXCEPINFO.
  VARIANT Fail(const VARIANT& code) { AfxThrowOleDispatchException(static_cast<WORD>(code.lVal), L"Went wrong"); }
  VARIANT FailOutOfMemory() { AfxThrowMemoryException(); }
  // The interesting answer is left in m_seenState; the returned 0 only satisfies the map.
  VARIANT WhereAmI() {
    m_seenState = AfxGetModuleState();
    return I4(0);
  }

  // Records first and calls the base class last, because that deletes the object and its members
  // may not be touched afterwards.
  void OnFinalRelease() override {
    if (m_finalReleases != nullptr) ++*m_finalReleases;
    if (m_finalStates != nullptr) m_finalStates->push_back(AfxGetModuleState());
    CCmdTarget::OnFinalRelease();
  }

  // Belongs to the test and must outlive the object; null means that nobody counts.
  int* m_finalReleases;
  std::vector<AFX_MODULE_STATE*>* m_finalStates = nullptr;
  AFX_MODULE_STATE* m_seenState = nullptr;

  DECLARE_DISPATCH_MAP()
  DECLARE_INTERFACE_MAP()
};

// The order is part of the tests: an entry's position is its dispatch id, from 1 for Subtract to 5
// for Fail and 7 for WhereAmI. Inserting an entry in between shifts the numbers used below.
BEGIN_DISPATCH_MAP(CTestCounter, CCmdTarget)
  DISP_FUNCTION(CTestCounter, "Subtract", Subtract, VT_VARIANT, VTS_VARIANT VTS_VARIANT)
  DISP_FUNCTION(CTestCounter, "CountMissing", CountMissing, VT_VARIANT, VTS_VARIANT VTS_VARIANT VTS_VARIANT)
  DISP_FUNCTION(CTestCounter, "IsEven", IsEven, VT_BOOL, VTS_VARIANT)
  DISP_FUNCTION(CTestCounter, "Name", Name, VT_VARIANT, VTS_NONE)
  DISP_FUNCTION(CTestCounter, "Fail", Fail, VT_VARIANT, VTS_VARIANT)
  DISP_FUNCTION(CTestCounter, "FailOutOfMemory", FailOutOfMemory, VT_VARIANT, VTS_NONE)
  DISP_FUNCTION(CTestCounter, "WhereAmI", WhereAmI, VT_VARIANT, VTS_NONE)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CTestCounter, CCmdTarget)
  INTERFACE_PART(CTestCounter, IID_ITestCounter, Dispatch)
END_INTERFACE_MAP()

// A derived class with a map of its own: its entries come first.
class CTestDerivedCounter : public CTestCounter {
 public:
  VARIANT Twice(const VARIANT& n) { return I4(2 * n.lVal); }
  DECLARE_DISPATCH_MAP()
};

// The high word of an id counts the levels up from the object's own class, the low word the
// position in that level's map. Twice is therefore 1, and the inherited Subtract is 1 * 65536 + 1
// = 65537.
BEGIN_DISPATCH_MAP(CTestDerivedCounter, CTestCounter)
  DISP_FUNCTION(CTestDerivedCounter, "Twice", Twice, VT_VARIANT, VTS_VARIANT)
END_DISPATCH_MAP()

// A command target without automation.
class CPlainTarget : public CCmdTarget {};

// After an exception, info may own strings, and the caller has to free them with ClearExcepInfo.
struct Call {
  HRESULT hr;
  std::wstring result;  // "I4 3", "Bool -1", "BSTR text", "Empty"
  EXCEPINFO info{};
};

// Writes the raw value with its type, so I4 1 and Bool 1 stay distinct; an unexpected type shows
// up as its number.
std::wstring Show(const VARIANT& v) {
  switch (v.vt) {
    case VT_EMPTY: return L"Empty";
    case VT_I4: return L"I4 " + std::to_wstring(v.lVal);
    case VT_BOOL: return L"Bool " + std::to_wstring(v.boolVal);
    case VT_BSTR: return L"BSTR " + win32::BstrToWide(v.bstrVal);
    default: return L"vt " + std::to_wstring(v.vt);
  }
}

// Invokes by id with the arguments given first to last.
Call Invoke(IDispatch* dispatch, DISPID id, std::vector<VARIANT> args, WORD flags = DISPATCH_METHOD,
            UINT namedArgs = 0) {
  // DISPPARAMS holds the arguments last to first. {10, 3} is passed as {3, 10}, and Subtract still
  // has to compute 10 - 3 = 7.
  std::vector<VARIANT> reversed(args.rbegin(), args.rend());
  DISPID named = DISPID_PROPERTYPUT;
  // There is a single named id to point to, so namedArgs may be 0 or 1 only.
  DISPPARAMS params{reversed.data(), namedArgs > 0 ? &named : nullptr, static_cast<UINT>(reversed.size()),
                    namedArgs};
  VARIANT result;
  VariantInit(&result);
  Call call;
  call.hr = dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, &result, &call.info, nullptr);
  call.result = Show(result);
  // Frees a returned string; its text was copied into call.result just before.
  VariantClear(&result);
  return call;
}

DISPID IdOf(IDispatch* dispatch, const char16_t* name, HRESULT* hr = nullptr) {
  LPOLESTR names[1] = {const_cast<LPOLESTR>(name)};
  // An arbitrary start value that shows whether a failed lookup really wrote DISPID_UNKNOWN.
  DISPID id = 12345;
  const HRESULT answer = dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (hr != nullptr) *hr = answer;
  return id;
}

TEST(MfcAutomation, IdsByPositionAndNamesInAnyCase) {
  CTestDerivedCounter counter;
  IDispatch* dispatch = counter.GetIDispatch(FALSE);
  ASSERT_NE(dispatch, nullptr);
  struct Case {
    const char16_t* name;
    HRESULT hr;
    DISPID id;
  };
  // WhereAmI is entry 7 one level up, hence 65536 + 7 = 65543. "Twic" makes sure that a mere
  // beginning of a name does not match.
  const Case cases[] = {
      {u"Twice", S_OK, 1},          {u"TWICE", S_OK, 1},
      {u"subtract", S_OK, 65537},   {u"CountMissing", S_OK, 65538},
      {u"iseven", S_OK, 65539},     {u"WhereAmI", S_OK, 65543},
      {u"Twic", DISP_E_UNKNOWNNAME, DISPID_UNKNOWN}, {u"", DISP_E_UNKNOWNNAME, DISPID_UNKNOWN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(win32::FromUtf16(c.name));
    HRESULT hr = E_FAIL;
    EXPECT_EQ(IdOf(dispatch, c.name, &hr), c.id);
    EXPECT_EQ(hr, c.hr);
  }
  // The base class alone numbers its own entries from 1.
  CTestCounter base;
  // The same member has id 1 here and 65537 on the derived object, so an id is valid only for the
  // class it was asked from.
  EXPECT_EQ(IdOf(base.GetIDispatch(FALSE), u"SUBTRACT"), 1);
  EXPECT_EQ(IdOf(base.GetIDispatch(FALSE), u"Twice"), DISPID_UNKNOWN);

  LPOLESTR names[1] = {const_cast<LPOLESTR>(u"Twice")};
  DISPID id = 0;
  EXPECT_EQ(dispatch->GetIDsOfNames(IID_ITestCounter, names, 1, 0, &id), DISP_E_UNKNOWNINTERFACE);
}

TEST(MfcAutomation, InvokeArgumentsAndResults) {
  CTestDerivedCounter counter;
  IDispatch* dispatch = counter.GetIDispatch(FALSE);
  struct Case {
    const char* name;
    DISPID id;
    std::vector<VARIANT> args;
    WORD flags;
    HRESULT hr;
    std::wstring result;
  };
  // Missing trailing arguments are filled in as omitted, while surplus ones are refused. The ids
  // at the edges miss by one: 2 follows the derived class's single entry, and 65544 is position 8
  // in a base map of seven.
  const std::vector<Case> cases = {
      {"own member", 1, {I4(21)}, DISPATCH_METHOD, S_OK, L"I4 42"},
      {"base member, arguments in order", 65537, {I4(10), I4(3)}, DISPATCH_METHOD, S_OK, L"I4 7"},
      {"as a property get", 65537, {I4(1), I4(3)}, DISPATCH_PROPERTYGET, S_OK, L"I4 -2"},
      {"all omitted", 65538, {}, DISPATCH_METHOD, S_OK, L"I4 3"},
      {"trailing omitted", 65538, {I4(1)}, DISPATCH_METHOD, S_OK, L"I4 2"},
      {"none omitted", 65538, {I4(1), I4(2), I4(3)}, DISPATCH_METHOD, S_OK, L"I4 0"},
      {"one too many", 65537, {I4(1), I4(2), I4(3)}, DISPATCH_METHOD, DISP_E_BADPARAMCOUNT, L"Empty"},
      {"argument to a member without", 65540, {I4(1)}, DISPATCH_METHOD, DISP_E_BADPARAMCOUNT, L"Empty"},
      {"BOOL true", 65539, {I4(4)}, DISPATCH_METHOD, S_OK, L"Bool -1"},
      {"BOOL false", 65539, {I4(5)}, DISPATCH_METHOD, S_OK, L"Bool 0"},
      {"string", 65540, {}, DISPATCH_METHOD, S_OK, L"BSTR counter"},
      {"id 0", 0, {}, DISPATCH_METHOD, DISP_E_MEMBERNOTFOUND, L"Empty"},
      {"past the own entries", 2, {}, DISPATCH_METHOD, DISP_E_MEMBERNOTFOUND, L"Empty"},
      {"past the base entries", 65544, {}, DISPATCH_METHOD, DISP_E_MEMBERNOTFOUND, L"Empty"},
      {"a level with no map", 3 * 65536 + 1, {}, DISPATCH_METHOD, DISP_E_MEMBERNOTFOUND, L"Empty"},
      {"negative", -5, {}, DISPATCH_METHOD, DISP_E_MEMBERNOTFOUND, L"Empty"},
      {"property put", 1, {I4(1)}, DISPATCH_PROPERTYPUT, DISP_E_MEMBERNOTFOUND, L"Empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Call call = Invoke(dispatch, c.id, c.args, c.flags);
    EXPECT_EQ(call.hr, c.hr);
    EXPECT_EQ(call.result, c.result);
  }
  // The id and the argument are fine here; the call is refused only because the argument is passed
  // as a named one.
  EXPECT_EQ(Invoke(dispatch, 1, {I4(1)}, DISPATCH_METHOD, 1).hr, DISP_E_NONAMEDARGS);

  DISPPARAMS none{nullptr, nullptr, 0, 0};
  VARIANT result;
  EXPECT_EQ(dispatch->Invoke(65540, IID_ITestCounter, 0, DISPATCH_METHOD, &none, &result, nullptr, nullptr),
            DISP_E_UNKNOWNINTERFACE);
  // No place for the result: the string is let go of.
  EXPECT_EQ(dispatch->Invoke(65540, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), S_OK);
}

TEST(MfcAutomation, DispatchExceptionsReachTheCallerAndAreDeleted) {
  CTestCounter counter;
  IDispatch* dispatch = counter.GetIDispatch(FALSE);
  // Id 5 is Fail. Its code 23 comes back in wCode while scode stays S_OK, as an EXCEPINFO carries
  // its error in one of the two.
  Call call = Invoke(dispatch, 5, {I4(23)});
  EXPECT_EQ(call.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(call.info.wCode, 23);
  EXPECT_EQ(call.info.scode, S_OK);
  EXPECT_EQ(win32::BstrToWide(call.info.bstrDescription), L"Went wrong");
  EXPECT_EQ(call.result, L"Empty");
  // The next call overwrites info, so the description has to be freed first.
  win32::ClearExcepInfo(&call.info);

  // A memory exception has no dispatch code of its own, so wCode stays 0 and the error travels in
  // scode.
  call = Invoke(dispatch, 6, {});
  EXPECT_EQ(call.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(call.info.wCode, 0);
  EXPECT_EQ(call.info.scode, E_OUTOFMEMORY);
  win32::ClearExcepInfo(&call.info);

  // Without an EXCEPINFO the exception is still deleted (the leak check
  // would find it).
  VARIANT code = I4(3);
  DISPPARAMS params{&code, nullptr, 1, 0};
  EXPECT_EQ(dispatch->Invoke(5, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr), DISP_E_EXCEPTION);
}

TEST(MfcAutomation, InterfacesAndReferenceCountsToFinalRelease) {
  int finalReleases = 0;
  auto* counter = new CTestCounter(&finalReleases);
  EXPECT_EQ(counter->m_dwRef, 1);
  IDispatch* dispatch = counter->GetIDispatch(FALSE);
  EXPECT_EQ(counter->m_dwRef, 1);
  EXPECT_EQ(CCmdTarget::FromIDispatch(dispatch), counter);
  EXPECT_EQ(counter->GetControllingUnknown(), static_cast<IUnknown*>(dispatch));

  // Each successful query adds a reference and GetInterface none, so three rounds take the count
  // from 1 to 4.
  for (const IID* iid : {&IID_ITestCounter, &IID_IUnknown, &IID_IDispatch}) {
    void* answered = nullptr;
    EXPECT_EQ(dispatch->QueryInterface(*iid, &answered), S_OK);
    EXPECT_EQ(answered, static_cast<void*>(dispatch));
    EXPECT_EQ(counter->GetInterface(iid), static_cast<void*>(dispatch));  // no reference added
  }
  EXPECT_EQ(counter->m_dwRef, 4);
  // Starts out non-null to show that a failed query clears the pointer.
  void* other = &finalReleases;
  EXPECT_EQ(dispatch->QueryInterface(IID_IOther, &other), E_NOINTERFACE);
  EXPECT_EQ(other, nullptr);
  EXPECT_EQ(counter->ExternalQueryInterface(&IID_IOther, &other), static_cast<DWORD>(E_NOINTERFACE));
  // GetIDispatch(TRUE) makes it five references and ExternalAddRef six, all of which are given
  // back below.
  EXPECT_EQ(counter->GetIDispatch(TRUE), dispatch);
  EXPECT_EQ(counter->ExternalAddRef(), 6u);

  for (ULONG left = 5; left > 0; --left) {
    EXPECT_EQ(dispatch->Release(), left);
    EXPECT_EQ(finalReleases, 0);
  }
  EXPECT_EQ(dispatch->Release(), 0u);  // the creator's reference: the object goes
  EXPECT_EQ(finalReleases, 1);

  // Without automation: no IDispatch, nothing answered.
  CPlainTarget plain;
  // Asking for a reference must not raise the count when there is no interface to return.
  EXPECT_EQ(plain.GetIDispatch(TRUE), nullptr);
  EXPECT_EQ(plain.m_dwRef, 1);
  void* answered = &finalReleases;
  EXPECT_EQ(plain.ExternalQueryInterface(&IID_IDispatch, &answered), static_cast<DWORD>(E_NOINTERFACE));
  EXPECT_EQ(answered, nullptr);

  // An IDispatch that does not belong to a CCmdTarget. FromIDispatch has to recognise this and
  // answer null rather than treat the pointer as one of its own objects.
  struct Foreign : IDispatch {
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
  } foreign;
  EXPECT_EQ(CCmdTarget::FromIDispatch(&foreign), nullptr);
  EXPECT_EQ(CCmdTarget::FromIDispatch(nullptr), nullptr);
}

// An object embedded in another counts its references on that one and
// still answers its own interfaces: a caller holding only the embedded
// object keeps both alive.
TEST(MfcAutomation, OuterUnknownCarriesTheReferences) {
  int outerReleases = 0, innerReleases = 0;
  auto* outer = new CTestCounter(&outerReleases);
  auto* inner = new CTestCounter(&innerReleases);
  // From here on, references taken through the inner object count on the outer one. The pointer
  // itself adds no reference: only GetIDispatch(TRUE) below raises the outer count to 2.
  inner->m_pOuterUnknown = outer->GetControllingUnknown();
  IDispatch* innerDispatch = inner->GetIDispatch(TRUE);
  EXPECT_EQ(outer->m_dwRef, 2);
  EXPECT_EQ(inner->m_dwRef, 1);
  void* answered = nullptr;
  EXPECT_EQ(innerDispatch->QueryInterface(IID_IDispatch, &answered), S_OK);
  EXPECT_EQ(answered, static_cast<void*>(innerDispatch));
  EXPECT_EQ(outer->m_dwRef, 3);
  EXPECT_EQ(inner->GetControllingUnknown(), outer->GetControllingUnknown());
  static_cast<IUnknown*>(answered)->Release();
  outer->ExternalRelease();  // the creator's reference: the embedded one holds on
  EXPECT_EQ(outerReleases, 0);
  // The outer object now lives on the single reference held through innerDispatch, and the inner
  // one still runs its own Subtract: 5 - 2 = 3.
  EXPECT_EQ(Invoke(innerDispatch, 1, {I4(5), I4(2)}).result, L"I4 3");
  inner->m_pOuterUnknown = nullptr;  // as the outer object's destructor would
  // Acts on the inner object's own count, which stayed at 1 throughout, so this deletes it.
  inner->InternalRelease();
  EXPECT_EQ(innerReleases, 1);
  innerDispatch = nullptr;
  outer->ExternalRelease();  // the embedded object's last reference
  EXPECT_EQ(outerReleases, 1);
}

// Members and the final release run in the module state the object was
// made in, whoever calls.
TEST(MfcAutomation, MembersRunInTheirObjectsModuleState) {
  AFX_MODULE_STATE library(TRUE, nullptr);
  std::vector<AFX_MODULE_STATE*> finalStates;
  CTestCounter* counter = nullptr;
  {
    // Holds for this block only. The object remembers the state that is current while it is
    // constructed, and the caller's state returns at the closing brace.
    AFX_MANAGE_STATE(&library);
    counter = new CTestCounter();
  }
  counter->m_finalStates = &finalStates;
  AFX_MODULE_STATE* const caller = AfxGetModuleState();
  ASSERT_NE(caller, &library);
  IDispatch* dispatch = counter->GetIDispatch(FALSE);
  EXPECT_EQ(Invoke(dispatch, 7, {}).hr, S_OK);
  EXPECT_EQ(counter->m_seenState, &library);
  EXPECT_EQ(AfxGetModuleState(), caller);
  // Also when the member raises.
  Call call = Invoke(dispatch, 5, {I4(1)});
  EXPECT_EQ(call.hr, DISP_E_EXCEPTION);
  win32::ClearExcepInfo(&call.info);
  EXPECT_EQ(AfxGetModuleState(), caller);
  // Drops the creator's reference, so OnFinalRelease writes to finalStates, which outlives the
  // object.
  dispatch->Release();
  EXPECT_EQ(finalStates, std::vector<AFX_MODULE_STATE*>{&library});
  EXPECT_EQ(AfxGetModuleState(), caller);
}

}  // namespace
