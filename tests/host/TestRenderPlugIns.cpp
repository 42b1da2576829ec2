// A plug-in file for the host program's tests: two render plug-ins that
// report on the command line what the host does with them, and keep a
// run count in their profile. The first has an automation object.
#include <QuarnSdk.h>

#include <memory>
#include <string>

namespace {

// Raised by each TestCounter constructor and lowered by the destructor, so it tells at unload
// whether someone still holds a counter.
int g_liveCounters = 0;
// Serial numbers start at 1 and are not reused, so a "released" line points to one particular
// counter.
int g_nextCounter = 1;

// The automation object, an IDispatch written by hand (the file links the
// host SDK only): a counter.
//   Add([n])        adds n (1 when omitted) and answers the count
//   Count           the count
//   Echo([value])   answers a copy of the value (Empty when omitted)
//   Describe(...)   the types of the arguments as text, arrays with their
//                   bounds and elements: "I4 BSTR ARRAY[0..1](I8 R8)"
//   Child           a new counter (VT_UNKNOWN)
//   Fail([code])    raises error `code` (42 when omitted)
// Every counter prints when it goes.
class TestCounter : public IDispatch {
 public:
  TestCounter() : m_serial(g_nextCounter++) { ++g_liveCounters; }
  virtual ~TestCounter() {
    --g_liveCounters;
    QuarnApp().Print(L"Counter %d released\n", m_serial);
  }

  HRESULT QueryInterface(REFIID riid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (riid != IID_IUnknown && riid != IID_IDispatch) return E_NOINTERFACE;
    *out = static_cast<IDispatch*>(this);
    // The pointer handed out carries a reference of its own, which the caller gives back with
    // Release.
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override {
    // The new count is kept in a local, because after "delete this" the member m_refs no longer
    // exists.
    const ULONG left = --m_refs;
    if (left == 0) delete this;
    return left;
  }
  HRESULT GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  // Names match without regard to case, and an id is the index in kMembers plus one: "echo" is
  // found at index 2 and answers 3, which is the Echo case in Invoke. Names after the first would
  // name arguments, which no member supports, hence the error when count is not 1.
  HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    const std::wstring asked = names[0] != nullptr ? win32::FromUtf16(names[0]) : std::wstring();
    for (DISPID i = 0; i < static_cast<DISPID>(std::size(kMembers)); ++i) {
      if (win32::EqualNoCase(asked, kMembers[i].name)) {
        ids[0] = i + 1;
        return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
      }
    }
    ids[0] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO* error,
                 UINT*) override {
    if (id < 1 || id > static_cast<DISPID>(std::size(kMembers))) return DISP_E_MEMBERNOTFOUND;
    const Member& member = kMembers[id - 1];
    // A maxArgs of -1 skips the check. Too few arguments are no error, since every member can do
    // without them.
    if (member.maxArgs >= 0 && params->cArgs > static_cast<UINT>(member.maxArgs)) return DISP_E_BADPARAMCOUNT;
    // The first argument, or null when omitted.
    const VARIANT* first = params->cArgs > 0 ? &params->rgvarg[params->cArgs - 1] : nullptr;
    // Sets the result to VT_EMPTY, which is what Echo without a value and Fail leave in it.
    VariantInit(result);
    switch (id) {
      case 1: {  // Add
        LONG n = 1;
        if (first != nullptr) {
          if (first->vt != VT_I4) return DISP_E_TYPEMISMATCH;
          n = first->lVal;
        }
        m_count += n;
        // Add answers the new total through the Count case: on a fresh counter Add(5) gives 5 and
        // a following Add() gives 6.
        [[fallthrough]];
      }
      case 2:  // Count
        result->vt = VT_I4;
        result->lVal = m_count;
        return S_OK;
      case 3:  // Echo
        return first != nullptr ? VariantCopy(result, first) : S_OK;
      case 4: {  // Describe
        std::wstring text;
        // DISPPARAMS holds the arguments last to first, so counting down restores the written
        // order: for (7, "x") rgvarg[1] is the I4 and rgvarg[0] the BSTR, giving "I4 BSTR".
        for (UINT i = params->cArgs; i-- > 0;) text += (text.empty() ? L"" : L" ") + Describe(params->rgvarg[i]);
        result->vt = VT_BSTR;
        result->bstrVal = win32::AllocBstr(text.c_str());
        return S_OK;
      }
      case 5:  // Child
        result->vt = VT_UNKNOWN;
        // The new counter's first reference passes to the result, so no AddRef is needed here.
        result->punkVal = new TestCounter();
        return S_OK;
      case 6:  // Fail
        if (error != nullptr) {
          *error = EXCEPINFO{};
          // A code that is not VT_I4 counts as omitted and gives 42; the cast keeps the low 16
          // bits, so 65537 becomes 1.
          error->wCode = static_cast<WORD>(first != nullptr && first->vt == VT_I4 ? first->lVal : 42);
          error->bstrDescription = win32::AllocBstr(L"Counter failed");
        }
        return DISP_E_EXCEPTION;
    }
    return DISP_E_MEMBERNOTFOUND;
  }

 private:
  struct Member {
    const wchar_t* name;
    int maxArgs;  // -1: any number
  };
  // The order fixes the dispatch ids, so a new member goes at the end together with its case in
  // Invoke.
  static constexpr Member kMembers[] = {{L"Add", 1},      {L"Count", 0}, {L"Echo", 1},
                                        {L"Describe", -1}, {L"Child", 0}, {L"Fail", 1}};

  static std::wstring Describe(const VARIANT& v) {
    switch (v.vt) {
      case VT_EMPTY: return L"EMPTY";
      case VT_NULL: return L"NULL";
      case VT_I4: return L"I4";
      case VT_I8: return L"I8";
      case VT_R8: return L"R8";
      // Automation's true is -1, so another nonzero value shows up as itself, such as BOOL(1).
      case VT_BOOL: return v.boolVal == VARIANT_TRUE ? L"BOOL(-1)" : L"BOOL(" + std::to_wstring(v.boolVal) + L")";
      case VT_BSTR: return L"BSTR";
      case VT_ARRAY | VT_VARIANT: {
        LONG lower = 0, upper = -1;
        SafeArrayGetLBound(v.parray, 1, &lower);
        SafeArrayGetUBound(v.parray, 1, &upper);
        // The number after ARRAY is the count of dimensions: a one-dimensional array of an I8 and
        // an R8 from index 0 reads "ARRAY1[0..1](I8 R8)".
        std::wstring text = L"ARRAY" + std::to_wstring(SafeArrayGetDim(v.parray)) + L"[" + std::to_wstring(lower) +
                            L".." + std::to_wstring(upper) + L"](";
        for (LONG i = lower; i <= upper; ++i) {
          VARIANT element;
          SafeArrayGetElement(v.parray, &i, &element);
          text += (i > lower ? L" " : L"") + Describe(element);
          VariantClear(&element);
        }
        return text + L")";
      }
      default: return L"vt" + std::to_wstring(v.vt);
    }
  }

  ULONG m_refs = 1;
  LONG m_count = 0;
  int m_serial;
};

class TestRenderPlugIn : public CQuarnRenderPlugIn {
 public:
  TestRenderPlugIn(const wchar_t* name, const char* id) : m_name(name) { LX_UuidFromString(id, m_id); }
  GUID PlugInID() const override { return m_id; }
  const wchar_t* PlugInName() const override { return m_name; }
  const wchar_t* PlugInVersion() const override { return L"1.0"; }
  void LoadProfile(const wchar_t* section, CQuarnProfileContext& pc) override {
    pc.LoadProfileInt(section, L"Runs", &m_runs);
  }
  void SaveProfile(const wchar_t* section, CQuarnProfileContext& pc) override {
    // m_runs itself stays as loaded, so saving twice in one session still adds one run: 3 loaded
    // is written as 4 each time.
    pc.SaveProfileInt(section, L"Runs", m_runs + 1);
  }
  bool OnLoadPlugIn() override {
    QuarnApp().Print(L"%s: loaded after %d runs\n", m_name, m_runs);
    return true;
  }
  void OnUnloadPlugIn() override {
    // Dropping the plug-in's own reference first makes the count below show the counters that
    // others still hold.
    if (m_counter != nullptr) {
      m_counter->Release();
      m_counter = nullptr;
      QuarnApp().Print(L"%s: %d counters left\n", m_name, g_liveCounters);
    }
    QuarnApp().Print(L"%s: unloaded\n", m_name);
  }
  // The first plug-in's counter, made on the first request.
  IUnknown* GetPlugInObjectInterface(const GUID& iid) override {
    if (!m_hasObject || (iid != IID_IUnknown && iid != IID_IDispatch)) return nullptr;
    if (m_counter == nullptr) m_counter = new TestCounter();
    // One reference for the caller; the one from new stays with the plug-in until OnUnloadPlugIn.
    m_counter->AddRef();
    return m_counter;
  }
  void GiveObject() { m_hasObject = true; }
  void OnSetCurrentRenderPlugIn(bool current) override {
    QuarnApp().Print(L"%s: %s\n", m_name, current ? L"current" : L"not current");
  }
  CQuarnCommand::result Render(const CQuarnCommandContext& context, bool) override {
    QuarnApp().Print(L"%s: rendering %d objects\n", m_name, context.Document()->ObjectCount());
    return CQuarnCommand::success;
  }
  CQuarnCommand::result RenderWindow(const CQuarnCommandContext&, bool preview, CQuarnView* view, const RECT& rect,
                                     bool inWindow) override {
    QuarnApp().Print(L"%s: region %d,%d,%d,%d of %s%s%s\n", m_name, int(rect.left), int(rect.top), int(rect.right),
                     int(rect.bottom), view->ActiveViewport().Name(), preview ? L", preview" : L"",
                     inWindow ? L", in a window" : L"");
    return CQuarnCommand::success;
  }

 private:
  const wchar_t* m_name;
  LX_UUID m_id{};
  int m_runs = 0;
  bool m_hasObject = false;
  TestCounter* m_counter = nullptr;
};

std::unique_ptr<TestRenderPlugIn> g_a, g_b;

}  // namespace

// Just the first plug-in gets GiveObject, so GetPlugInObjectInterface of the second answers null
// whatever interface is asked for.
QUARN_PLUGIN_ENTRY {
  g_a = std::make_unique<TestRenderPlugIn>(L"Test Render A", "3B5E1C20-9F47-4A6D-8E13-C2D70A4B9F61");
  g_b = std::make_unique<TestRenderPlugIn>(L"Test Render B", "8C2D4F71-0E36-4B95-A1F8-57E93C0D2A46");
  g_a->GiveObject();
  return 1;
}
