// The automation root as a script reaches it: through a render plug-in's
// object interface and IDispatch, by name. Its members over a table of
// three environments (one deleted) and with no table; its dispatch ids and
// names; omitted, extra and wrongly typed arguments; both plug-ins handing
// out the one root, and its references.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "VantorTest.h"
#include "core/AboutDlg.h"
#include "lighting/VantorNamedEnvironment.h"
#include "lighting/VantorNamedEnvironmentTable.h"
#include "render/VantorOxDoc.h"
#include "scripting/VantorScript.h"
#include "scripting/VantorScriptEnvironment.h"
#include "scripting/VantorScriptImageMap.h"
#include "scripting/VantorScriptValues.h"

namespace {

// Copies unit by unit with no surrogate handling, so it suits only text whose characters each fit
// one UTF-16 unit, as the member names here do.
std::u16string Utf16(const std::wstring& text) { return std::u16string(text.begin(), text.end()); }
// Each wide character is cut to one char, so only ASCII text comes through unchanged.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// Only the type tag is set. Text fills in the payload afterwards; VT_NULL and VT_EMPTY need none.
VARIANT Arg(VARTYPE vt) {
  VARIANT v;
  VariantInit(&v);
  v.vt = vt;
  return v;
}
VARIANT Int(int x) { return MakeIntVariant(x); }
VARIANT Real(double x) { return MakeDoubleVariant(x); }
VARIANT Bool(bool x) { return MakeBoolVariant(x); }
// The variant owns the allocated string until a VariantClear, which Call does for the arguments it
// passes on.
VARIANT Text(const wchar_t* x) {
  VARIANT v = Arg(VT_BSTR);
  v.bstrVal = win32::AllocBstr(x);
  return v;
}
// An array of two integers, used as an argument of a type that a name lookup has to refuse.
VARIANT Pair() {
  SAFEARRAY* array = nullptr;
  IntsToSafeArray({1, 2}, array);
  return MakeArrayVariant(MakeNullVariant(), array);
}

// A result in the notation of the host's command: 12, 0.5, True, "text",
// Null, {a,b}, <object>; "error <code>" for the dispatch exception, or the
// failing HRESULT.
std::string Notation(const VARIANT& v) {
  char text[64];
  switch (v.vt) {
    case VT_NULL: return "Null";
    case VT_EMPTY: return "Empty";
    case VT_I4: return std::to_string(v.lVal);
    // An automation true is -1, not 1. A member that stored a plain C++ true would show here as
    // "bad BOOL" instead of passing for True.
    case VT_BOOL: return v.boolVal == VARIANT_TRUE ? "True" : v.boolVal == VARIANT_FALSE ? "False" : "bad BOOL";
    case VT_R8: std::snprintf(text, sizeof text, "%g", v.dblVal); return text;
    case VT_BSTR: return "\"" + Narrow(win32::BstrToWide(v.bstrVal)) + "\"";
    // Takes no reference and releases none. The object still belongs to the variant, so the caller
    // has to clear it afterwards.
    case VT_UNKNOWN: return v.punkVal != nullptr ? "<object>" : "null object";
    case VT_ARRAY | VT_VARIANT: {
      std::string out = "{";
      // Starting at -1 makes a failed bound query visible: lower stays -1 and the result reads
      // "bad array". With lower 0 and upper -1 the loop does not run and the text is "{}", which
      // keeps an empty array distinct from Null.
      LONG lower = -1, upper = -1;
      SafeArrayGetLBound(v.parray, 1, &lower);
      SafeArrayGetUBound(v.parray, 1, &upper);
      if (SafeArrayGetDim(v.parray) != 1 || lower != 0) return "bad array";
      for (LONG i = 0; i <= upper; ++i) {
        VARIANT element;
        VariantInit(&element);
        // The element is a copy with its own string or reference, hence the VariantClear below on
        // each pass.
        SafeArrayGetElement(v.parray, &i, &element);
        // The recursion gives elements the same notation as top-level values, so strings inside an
        // array keep their quotes: {"Sunset","12"}.
        out += (i ? "," : "") + Notation(element);
        VariantClear(&element);
      }
      return out + "}";
    }
    default: return "vt " + std::to_string(v.vt);
  }
}

// Gives each test a known table and one counted reference to the automation root. Tests go through
// Call, which does what a script host does: look up the name, invoke the id, and turn the outcome
// into text that can be compared with a literal.
class VantorScriptTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    ASSERT_NE(Host().NewDocument(), nullptr);
    App().SetCurrentIndex(0);
    ASSERT_NE(Raytrace()->OxDoc(), nullptr);
    // Sunset, Noon (deleted), 12: the third name is what VantorEnvironmentIndex
    // makes of the number 12.
    Table().Empty();
    // Each record captures the document's present environment, so the three differ in name and,
    // below, in the deleted flag. The table keeps the record pointers that are appended.
    for (const wchar_t* name : {L"Sunset", L"Noon", L"12"}) {
      auto* record = new CVantorNamedEnvironment(Raytrace()->OxDoc());
      record->CaptureFromDocument(*Raytrace()->OxDoc());
      record->m_Name = name;
      Table().Append(record);
    }
    Table().GetAt(1)->m_bDeleted = true;
    Table().m_nCurrent = 2;
    // The interface comes with a reference that the fixture owns and TearDown gives back. The cast
    // relies on having asked for IID_IDispatch.
    root = static_cast<IDispatch*>(Raytrace()->GetPlugInObjectInterface(IID_IDispatch));
    ASSERT_NE(root, nullptr);
  }
  void TearDown() override {
    // root is null when SetUp stopped early or when a test has already released it and cleared the
    // pointer.
    if (root != nullptr) root->Release();
    VantorTest::TearDown();
  }
  static CVantorNamedEnvironmentTable& Table() { return *App().NamedEnvironmentTable(); }

  // Calls a member by name with the arguments (in script order; they are
  // cleared), and answers the result in the host's notation.
  std::string Call(const wchar_t* member, std::vector<VARIANT> args = {}, WORD flags = DISPATCH_METHOD) {
    // GetIDsOfNames takes non-const string pointers, so the name needs a writable buffer that
    // lives through the call.
    std::u16string name = Utf16(member);
    LPOLESTR names[] = {name.data()};
    DISPID id = 0;
    const HRESULT found = root->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (found != S_OK) return Failure(found);
    // IDispatch expects the last argument first. For (1, 2) the array holds 2, 1. These are
    // bitwise copies sharing strings and arrays with args, so only args is cleared below; clearing
    // both would free them twice.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPPARAMS params{reversed.data(), nullptr, UINT(reversed.size()), 0};
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO info{};
    UINT argError = 0;
    const HRESULT hr = root->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, &result, &info, &argError);
    for (VARIANT& a : args) VariantClear(&a);
    // A member that raises an error reports DISP_E_EXCEPTION, and the script's error number is in
    // wCode. The description is only noted as present, so rows that expect a bare "error 3" also
    // demand that there is none.
    if (hr == DISP_E_EXCEPTION) {
      const std::string out = "error " + std::to_string(info.wCode) +
                              (win32::BstrToWide(info.bstrDescription).empty() ? "" : " with a description");
      win32::ClearExcepInfo(&info);
      return out;
    }
    if (hr != S_OK) return Failure(hr);
    // The text must be built before VariantClear, which frees the string or array and releases the
    // object that it describes.
    const std::string out = Notation(result);
    VariantClear(&result);
    return out;
  }
  // Names the dispatch failures the tests expect. Other codes are printed as signed decimals, so a
  // failing HRESULT appears as a negative number.
  static std::string Failure(HRESULT hr) {
    switch (hr) {
      case DISP_E_UNKNOWNNAME: return "unknown name";
      case DISP_E_BADPARAMCOUNT: return "bad argument count";
      case DISP_E_MEMBERNOTFOUND: return "member not found";
      default: return "HRESULT " + std::to_string(hr);
    }
  }
  // The root's reference count, read by adding one and taking it away.
  static DWORD References() {
    App().Script().ExternalAddRef();
    return App().Script().ExternalRelease();
  }

  // The fixture's own reference. A test that releases it has to set this to null, or TearDown
  // releases it a second time.
  IDispatch* root = nullptr;
};

// args is a function, not a stored vector, because Call clears the variants it gets: each use
// needs newly made strings and arrays.
struct MemberRow {
  const wchar_t* member;
  std::vector<VARIANT> (*args)();
  const char* result;
};

// The lambda captures nothing, so it converts to the function pointer in MemberRow. Outside the
// tables it is called at once, as in ARGS(Int(3))().
#define ARGS(...) [] { return std::vector<VARIANT>{__VA_ARGS__}; }

// Deleting hides a record from some members only. Noon is not found by name and drops out of the
// default count (3 - 1 = 2), yet it is still listed, named by index 1 and handed out as an object.
TEST_F(VantorScriptTest, MembersOverThreeEnvironmentsOneDeleted) {
  // Index arguments are converted: 1.9 is cut to 1 and true counts as 1, both giving Noon. An
  // index outside 0..2 or an omitted one answers Null, while text, a Null variant or 1e300, which
  // fits no integer, raises error 3. Names are looser: the numbers 12 and 12.0 both become the
  // text "12" and find record 2.
  const MemberRow rows[] = {
      {L"VantorNamedEnvironments", ARGS(), "{\"Sunset\",\"Noon\",\"12\"}"},
      {L"VantorNamedEnvironments", ARGS(Int(5)), "{\"Sunset\",\"Noon\",\"12\"}"},
      {L"VantorEnvironmentIndex", ARGS(Text(L"SUNSET")), "0"},
      {L"VantorEnvironmentIndex", ARGS(Text(L"noon")), "Null"},
      {L"VantorEnvironmentIndex", ARGS(Int(12)), "2"},
      {L"VantorEnvironmentIndex", ARGS(Real(12.0)), "2"},
      {L"VantorEnvironmentIndex", ARGS(Bool(true)), "Null"},
      {L"VantorEnvironmentIndex", ARGS(Text(L"")), "Null"},
      {L"VantorEnvironmentIndex", ARGS(), "Null"},
      {L"VantorEnvironmentIndex", ARGS(Text(L"Dusk")), "Null"},
      {L"VantorEnvironmentIndex", ARGS(Pair()), "error 2"},
      {L"VantorCurrentNamedEnvironment", ARGS(), "2"},
      {L"VantorNamedEnvironment", ARGS(Int(0)), "\"Sunset\""},
      {L"VantorNamedEnvironment", ARGS(Int(1)), "\"Noon\""},
      {L"VantorNamedEnvironment", ARGS(Real(1.9)), "\"Noon\""},
      {L"VantorNamedEnvironment", ARGS(Bool(true)), "\"Noon\""},
      {L"VantorNamedEnvironment", ARGS(Int(-1)), "Null"},
      {L"VantorNamedEnvironment", ARGS(Int(3)), "Null"},
      {L"VantorNamedEnvironment", ARGS(), "Null"},
      {L"VantorNamedEnvironment", ARGS(Text(L"1")), "error 3"},
      {L"VantorNamedEnvironment", ARGS(Real(1e300)), "error 3"},
      {L"VantorNamedEnvironment", ARGS(Arg(VT_NULL)), "error 3"},
      {L"VantorNamedEnvironment", ARGS(Int(1), Int(2)), "bad argument count"},
      {L"VantorNamedEnvironmentCount", ARGS(), "2"},
      {L"VantorNamedEnvironmentCount", ARGS(Bool(true)), "2"},
      {L"VantorNamedEnvironmentCount", ARGS(Bool(false)), "3"},
      {L"VantorNamedEnvironmentCount", ARGS(Int(0)), "3"},
      {L"VantorNamedEnvironmentCount", ARGS(Text(L"False")), "error 10"},
      {L"VantorGetEnvironment", ARGS(Int(0)), "<object>"},
      {L"VantorGetEnvironment", ARGS(Int(1)), "<object>"},
      {L"VantorGetEnvironment", ARGS(Int(-1)), "Null"},
      {L"VantorGetEnvironment", ARGS(Int(3)), "Null"},
      {L"VantorGetEnvironment", ARGS(), "Null"},
      {L"VantorGetEnvironment", ARGS(Text(L"0")), "error 3"},
      {L"GetImageMapObject", ARGS(), "<object>"},
      {L"GetImageMapObject", ARGS(Text(L"ignored")), "<object>"},
      {L"NoSuchMember", ARGS(), "unknown name"},
  };
  for (const MemberRow& row : rows) {
    // Call receives a copied vector whose variants share their strings and arrays with this one
    // and clears them. After the call args must be neither read nor cleared.
    std::vector<VARIANT> args = row.args();
    SCOPED_TRACE(Narrow(row.member) + " with " + std::to_string(args.size()) + " arguments");
    EXPECT_EQ(Call(row.member, args), row.result);
  }
  // No member changed the table.
  EXPECT_EQ(Table().Count(), 3);
  EXPECT_EQ(Table().m_nCurrent, 2);
  EXPECT_TRUE(Table().GetAt(1)->m_bDeleted);
  EXPECT_EQ(std::wstring(Table().GetAt(0)->m_Name), L"Sunset");
}

TEST_F(VantorScriptTest, ACurrentIndexOutsideTheTableReadsAsZero) {
  // With three records the valid range is 0..2, so -1 and 3 read as 0. Index 1 is the deleted
  // record and still reads as 1: only the range matters, not the flag.
  for (int current : {-1, 3, 1}) {
    SCOPED_TRACE(current);
    Table().m_nCurrent = current;
    EXPECT_EQ(Call(L"VantorCurrentNamedEnvironment"), current == 1 ? "1" : "0");
  }
}

TEST_F(VantorScriptTest, EmptySlotsAndEmptyNamesAreSkipped) {
  Table().GetAt(0)->m_Name = L"";
  // Appends to the inner array directly to get a null slot at index 3. That index is now within
  // range, so the Null answers below come from the empty slot, not from a range check.
  Table().m_Environments.Append(nullptr);
  EXPECT_EQ(Call(L"VantorNamedEnvironments"), "{\"Noon\",\"12\"}");
  EXPECT_EQ(Call(L"VantorNamedEnvironment", ARGS(Int(3))()), "Null");
  EXPECT_EQ(Call(L"VantorGetEnvironment", ARGS(Int(3))()), "Null");
  // A live record counts whatever its name.
  EXPECT_EQ(Call(L"VantorNamedEnvironmentCount"), "2");
  // The full count is the number of slots, so the null one is included: three records and one
  // empty slot make 4. The default count above leaves out both the null slot and the deleted Noon.
  EXPECT_EQ(Call(L"VantorNamedEnvironmentCount", ARGS(Bool(false))()), "4");
  Table().GetAt(1)->m_Name = L"";
  Table().GetAt(2)->m_Name = L"";
  // Not an empty array.
  EXPECT_EQ(Call(L"VantorNamedEnvironments"), "Null");
}

TEST_F(VantorScriptTest, WithoutATableOnlyTheAboutBoxAndImageMapsAnswer) {
  // The pointer is put back at the end of the test. The checks in between are EXPECT, not ASSERT,
  // because a fatal one would return early and leave the application without its table.
  CVantorNamedEnvironmentTable* table = App().m_pNamedEnvironmentTable;
  App().m_pNamedEnvironmentTable = nullptr;
  const MemberRow rows[] = {
      {L"VantorNamedEnvironments", ARGS(), "Null"},
      {L"VantorEnvironmentIndex", ARGS(Text(L"Sunset")), "Null"},
      {L"VantorCurrentNamedEnvironment", ARGS(), "Null"},
      {L"VantorNamedEnvironment", ARGS(Int(0)), "Null"},
      {L"VantorGetEnvironment", ARGS(Int(0)), "Null"},
      {L"VantorNamedEnvironmentCount", ARGS(), "Null"},
      {L"VantorNamedEnvironmentCount", ARGS(Bool(false)), "Null"},
      {L"GetImageMapObject", ARGS(), "<object>"},
  };
  for (const MemberRow& row : rows) {
    SCOPED_TRACE(Narrow(row.member));
    EXPECT_EQ(Call(row.member, row.args()), row.result);
  }
  // The answer has to be queued before the call, since the dialog opens and closes inside it.
  headless::ScriptedUser::QueueDialog(headless::DialogScript::ForTemplate(IDD_ABOUTBOX).Click(IDOK));
  EXPECT_EQ(Call(L"AboutVantor"), "True");
  App().m_pNamedEnvironmentTable = table;
}

TEST_F(VantorScriptTest, TheAboutBoxAnswersHowItWasClosed) {
  headless::ScriptedUser::QueueDialog(headless::DialogScript::ForTemplate(IDD_ABOUTBOX).Click(IDOK));
  EXPECT_EQ(Call(L"AboutVantor"), "True");
  headless::ScriptedUser::QueueDialog(headless::DialogScript::ForTemplate(IDD_ABOUTBOX).Click(IDCANCEL));
  // The same member also answers when invoked as a property read, and Cancel gives False, not
  // Null.
  EXPECT_EQ(Call(L"aboutvantor", {}, DISPATCH_PROPERTYGET), "False");
  EXPECT_EQ(Call(L"AboutVantor", ARGS(Int(1))()), "bad argument count");
}

TEST_F(VantorScriptTest, DispatchIdsFollowTheMemberOrderAndNamesMatchInAnyCase) {
  const wchar_t* names[] = {L"ABOUTVANTOR",
                            L"vantornamedenvironments",
                            L"VantorEnvironmentIndex",
                            L"vantorCurrentNamedEnvironment",
                            L"VANTORnamedENVIRONMENT",
                            L"VantorGetEnvironment",
                            L"vantornamedenvironmentcount",
                            L"GetImageMapObject"};
  // Ids start at 1 in the order of the list, so GetImageMapObject at position 7 has id 8. Putting
  // a member in the middle would shift the ids after it.
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(Narrow(names[i]));
    std::u16string name = Utf16(names[i]);
    LPOLESTR list[] = {name.data()};
    // No member has id 0, so a lookup that leaves the id untouched cannot pass the comparison.
    DISPID id = 0;
    EXPECT_EQ(root->GetIDsOfNames(IID_NULL, list, 1, LOCALE_USER_DEFAULT, &id), S_OK);
    EXPECT_EQ(id, i + 1);
  }
}

TEST_F(VantorScriptTest, BothPlugInsAnswerTheOneRootForItsThreeInterfaces) {
  const IID* ids[] = {&IID_IUnknown, &IID_IDispatch, &IID_IVantorScript};
  std::vector<IUnknown*> held;
  for (CVantorPlugIn* plugin : {Raytrace(), Photometric()})
    for (const IID* id : ids) {
      IUnknown* object = plugin->GetPlugInObjectInterface(*id);
      ASSERT_NE(object, nullptr);
      // Both plug-ins must give the very same pointer for each interface. Every answer adds a
      // reference, which is why it is kept for release below.
      EXPECT_EQ(object, root);
      held.push_back(object);
    }
  // The fixture's root, and one reference per answer.
  EXPECT_EQ(References(), 2u + held.size());
  // An interface that the root does not offer answers null and must add no reference. The final
  // count of 2 would reveal one.
  EXPECT_EQ(Raytrace()->GetPlugInObjectInterface(IID_IVantorScriptEnvironment), nullptr);
  EXPECT_EQ(Photometric()->GetPlugInObjectInterface(IID_NULL), nullptr);
  for (IUnknown* object : held) object->Release();
  EXPECT_EQ(References(), 2u);
}

TEST_F(VantorScriptTest, AfterAScriptReleasesAllTheRootIsLeftWithTheApplicationsReference) {
  // The count is now 3: the application, the fixture and this one. The AddRef below makes it 4,
  // from which the releases go down to 3, 2 and, with the fixture's, 1.
  IUnknown* more = Photometric()->GetPlugInObjectInterface(IID_IUnknown);
  ASSERT_NE(more, nullptr);
  more->AddRef();
  // The objects it makes are the script's alone.
  VARIANT image = Arg(VT_EMPTY);
  {
    std::u16string name = u"GetImageMapObject";
    LPOLESTR names[] = {name.data()};
    DISPID id = 0;
    ASSERT_EQ(root->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    // Invoked directly instead of through Call, which would clear the result and leave only its
    // text. Here the object itself is needed to read its count.
    ASSERT_EQ(root->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none, &image, nullptr, nullptr), S_OK);
  }
  ASSERT_EQ(image.vt, VT_UNKNOWN);
  // Going to 2 and back to 1 shows that the variant holds the only reference.
  EXPECT_EQ(image.punkVal->AddRef(), 2u);
  EXPECT_EQ(image.punkVal->Release(), 1u);
  EXPECT_EQ(more->Release(), 3u);
  EXPECT_EQ(more->Release(), 2u);
  root->Release();
  // Keeps TearDown from releasing the same reference again.
  root = nullptr;
  EXPECT_EQ(References(), 1u);
  VariantClear(&image);
  // A release too many does not take the application's root away.
  App().Script().ExternalRelease();
  App().Script().ExternalAddRef();
  EXPECT_EQ(References(), 1u);
}

TEST_F(VantorScriptTest, TheRootCanBeMadeByRunTimeClassAndGoesWithItsLastReference) {
  // A root made this way starts with one reference, which belongs to the test. Unlike the
  // application's root, it is destroyed when that reference goes.
  CObject* made = RUNTIME_CLASS(CVantorScript)->CreateObject();
  ASSERT_NE(made, nullptr);
  auto* script = static_cast<CVantorScript*>(made);
  // FALSE asks for the interface without adding a reference, so dispatch must not be released
  // separately and is valid only as long as script.
  LPDISPATCH dispatch = script->GetIDispatch(FALSE);
  ASSERT_NE(dispatch, nullptr);
  std::u16string name = u"VantorNamedEnvironmentCount";
  LPOLESTR names[] = {name.data()};
  DISPID id = 0;
  EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK);
  EXPECT_EQ(id, 7);
  // Deleted here; the address sanitizer reports it otherwise.
  EXPECT_EQ(script->ExternalRelease(), 0u);
}

}  // namespace
