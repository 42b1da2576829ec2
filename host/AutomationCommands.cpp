/*
 * Lets a script call a method or read a property of a COM object by name and prints the answer as
 * text. PlugInObjectCommand reads the words of one call, turns them into variants, finds the
 * object among the kept objects or the loaded plug-ins, and invokes the member late-bound through
 * IDispatch. Parsing and formatting are recursive counterparts, so arrays may nest on the way in
 * and out. Ownership is the main rule: references and variants sit in scope holders, and the plain
 * VARIANT copies made along the way are views or hand-overs that must not be cleared twice.
 */
#include "AutomationCommands.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cwctype>
#include <limits>
#include <optional>
#include <vector>

#include "ScriptWords.h"

namespace quarnhost {

namespace {

CQuarnApp& App() { return QuarnApp(); }

// One reference to a COM object, released at the end of the scope.
template <class T>
class Held {
 public:
  // A default-made holder is empty, and the destructor skips a null pointer.
  Held() = default;
  // Takes over a reference the caller already owns and adds none, so passing a borrowed pointer
  // would release it once too often.
  explicit Held(T* p) : m_p(p) {}
  ~Held() {
    if (m_p != nullptr) m_p->Release();
  }
  // A copy would release the same reference a second time.
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  T* get() const { return m_p; }
  T** put() { return &m_p; }
  T* operator->() const { return m_p; }
  // Hands the reference on.
  T* release() {
    T* p = m_p;
    m_p = nullptr;
    return p;
  }

 private:
  T* m_p = nullptr;
};

// A variant cleared at the end of the scope.
struct HeldVariant {
  HeldVariant() { VariantInit(&v); }
  ~HeldVariant() { VariantClear(&v); }
  HeldVariant(const HeldVariant&) = delete;
  HeldVariant& operator=(const HeldVariant&) = delete;
  VARIANT v;
};

// Accepts only 0 to 9, the digits that strtoll and strtod read in ParseNumber.
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// [sign] digits [. digits] [e [sign] digits], or [sign] . digits [...].
bool ParseNumber(const std::wstring& word, VARIANT& value) {
  size_t i = 0;
  if (i < word.size() && (word[i] == L'+' || word[i] == L'-')) ++i;
  size_t digits = 0;
  while (i < word.size() && IsDigit(word[i])) ++i, ++digits;
  bool whole = true;
  if (i < word.size() && word[i] == L'.') {
    whole = false;
    ++i;
    while (i < word.size() && IsDigit(word[i])) ++i, ++digits;
  }
  // Digits on both sides of the point count together, so "5." and ".5" pass while "", "-" and "."
  // are refused.
  if (digits == 0) return false;
  if (i < word.size() && (word[i] == L'e' || word[i] == L'E')) {
    whole = false;
    ++i;
    if (i < word.size() && (word[i] == L'+' || word[i] == L'-')) ++i;
    size_t exponent = 0;
    while (i < word.size() && IsDigit(word[i])) ++i, ++exponent;
    if (exponent == 0) return false;
  }
  if (i != word.size()) return false;
  const std::string narrow = win32::ToUtf8(word);
  if (whole) {
    errno = 0;
    char* end = nullptr;
    const long long n = std::strtoll(narrow.c_str(), &end, 10);
    // A whole number too large for VT_I8 is refused and not turned into a double, which would
    // silently lose digits.
    if (errno == ERANGE || end == nullptr || *end != 0) return false;  // past 64 bits
    VariantInit(&value);
    if (n >= std::numeric_limits<LONG>::min() && n <= std::numeric_limits<LONG>::max()) {
      value.vt = VT_I4;
      value.lVal = static_cast<LONG>(n);
    } else {
      value.vt = VT_I8;
      value.llVal = n;
    }
    return true;
  }
  char* end = nullptr;
  const double d = std::strtod(narrow.c_str(), &end);
  // An exponent that fits the grammar can still overflow: "1e999" converts to infinity and is
  // refused here.
  if (end == nullptr || *end != 0 || !std::isfinite(d)) return false;
  VariantInit(&value);
  value.vt = VT_R8;
  value.dblVal = d;
  return true;
}

// Declared ahead because ParseArray and ParseValue call each other for nested arrays.
bool ParseValue(const std::wstring& text, size_t& at, VARIANT& value);

// "{a,b,...}" from text[at] (the opening brace) on.
bool ParseArray(const std::wstring& text, size_t& at, VARIANT& value) {
  ++at;  // '{'
  std::vector<VARIANT> elements;
  // Frees the elements parsed so far, which may themselves be arrays, and returns false so that a
  // failing path can return it directly.
  auto drop = [&] {
    for (VARIANT& e : elements) VariantClear(&e);
    return false;
  };
  if (at < text.size() && text[at] == L'}') {
    ++at;
  } else {
    for (;;) {
      VARIANT element;
      // A failed element is not yet in the list and holds nothing to free, so drop() must not see
      // it.
      if (!ParseValue(text, at, element)) return drop();
      elements.push_back(element);
      if (at >= text.size()) return drop();
      if (text[at] == L'}') {
        ++at;
        break;
      }
      // Reached when an element is followed directly by an opening brace, as in "{1{2}}", or when
      // a nested array is followed by other text.
      if (text[at] != L',') return drop();
      ++at;
    }
  }
  SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(elements.size()));
  if (array == nullptr) return drop();
  VARIANT* data = nullptr;
  SafeArrayAccessData(array, reinterpret_cast<void**>(&data));
  // These are plain copies without VariantCopy, so from here clearing the array frees the elements
  // and the vector must not.
  for (size_t i = 0; i < elements.size(); ++i) data[i] = elements[i];  // the array takes them
  SafeArrayUnaccessData(array);
  VariantInit(&value);
  value.vt = VT_ARRAY | VT_VARIANT;
  value.parray = array;
  return true;
}

// One value from text[at] on: an array, or a scalar up to ',' or '}'.
bool ParseValue(const std::wstring& text, size_t& at, VARIANT& value) {
  if (at < text.size() && text[at] == L'{') return ParseArray(text, at, value);
  size_t end = at;
  while (end < text.size() && text[end] != L',' && text[end] != L'}' && text[end] != L'{') ++end;
  const std::wstring word = text.substr(at, end - at);
  at = end;
  VariantInit(&value);
  if (win32::EqualNoCase(word, L"True") || win32::EqualNoCase(word, L"False")) {
    value.vt = VT_BOOL;
    value.boolVal = win32::EqualNoCase(word, L"True") ? VARIANT_TRUE : VARIANT_FALSE;
    return true;
  }
  if (win32::EqualNoCase(word, L"Null")) {
    value.vt = VT_NULL;
    return true;
  }
  // Anything that is not a keyword must be a number; an empty word fails there because it has no
  // digits.
  return ParseNumber(word, value);
}

std::wstring Quoted(const std::wstring& text) {
  std::wstring out = L"\"";
  for (wchar_t c : text) {
    out += c;
    if (c == L'"') out += c;  // a doubled quote stands for one, as in scripts
  }
  return out + L"\"";
}

// %g keeps six significant digits and drops trailing zeros: 1234567.0 prints as 1.23457e+06 and
// 3.0 as 3, so the text neither keeps full precision nor shows that the value was a double.
std::wstring Real(double d) {
  wchar_t buffer[64];
  std::swprintf(buffer, 64, L"%g", d);
  return buffer;
}

// The elements of dimension `dim` (1 the leftmost) at the given indices of
// the dimensions before it.
std::wstring FormatDimension(SAFEARRAY* array, UINT dim, std::vector<LONG>& indices) {
  // With these starting bounds the loop does not run if the bounds cannot be read, and the result
  // is "{}".
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(array, dim, &lower);
  SafeArrayGetUBound(array, dim, &upper);
  std::wstring out = L"{";
  for (LONG i = lower; i <= upper; ++i) {
    // Compared with the lower bound and not with zero, because an automation array may start at
    // any index.
    if (i > lower) out += L",";
    indices[dim - 1] = i;
    if (dim < SafeArrayGetDim(array)) {
      out += FormatDimension(array, dim + 1, indices);
    } else {
      // SafeArrayGetElement hands out a copy, so each one is cleared before the next is read. An
      // element that cannot be read leaves its place empty between the commas.
      HeldVariant element;
      if (SUCCEEDED(SafeArrayGetElement(array, indices.data(), &element.v))) out += FormatAutomationValue(element.v);
    }
  }
  return out + L"}";
}

// Follows the pointer of a VT_BYREF variant and formats what it points to, by building a variant
// of the same type without the flag. A reference to a whole VARIANT is formatted directly, as that
// has a type of its own.
std::wstring FormatReference(const VARIANT& value) {
  if (value.byref == nullptr) return L"Null";
  VARIANT target;
  VariantInit(&target);
  target.vt = static_cast<VARTYPE>(value.vt & ~VT_BYREF);
  switch (target.vt) {
    case VT_VARIANT: return FormatAutomationValue(*value.pvarVal);
    case VT_I2: target.iVal = *value.piVal; break;
    case VT_I4: target.lVal = *value.plVal; break;
    case VT_I8: target.llVal = *value.pllVal; break;
    case VT_R4: target.fltVal = *value.pfltVal; break;
    case VT_R8: target.dblVal = *value.pdblVal; break;
    case VT_BOOL: target.boolVal = *value.pboolVal; break;
    case VT_ERROR: target.scode = *value.pscode; break;
    case VT_BSTR: target.bstrVal = *value.pbstrVal; break;
    case VT_UNKNOWN: target.punkVal = *value.ppunkVal; break;
    case VT_DISPATCH: target.pdispVal = *value.ppdispVal; break;
    case VT_ARRAY | VT_VARIANT: target.parray = *value.pparray; break;
    default: return L"?";
  }
  return FormatAutomationValue(target);  // a view: nothing to clear
}

const wchar_t* FailureText(HRESULT hr) {
  switch (hr) {
    case DISP_E_BADPARAMCOUNT: return L"too many arguments";
    case DISP_E_TYPEMISMATCH: return L"an argument of the wrong type";
    case DISP_E_PARAMNOTOPTIONAL: return L"an argument is missing";
    case DISP_E_MEMBERNOTFOUND: return L"no such method or property";
    case DISP_E_OVERFLOW: return L"a value out of range";
    default: return L"the call failed";
  }
}

// The object a target names with one reference, or null after a message.
IDispatch* FindTarget(const std::wstring& target) {
  if (IDispatch* kept = App().KeptObject(target.c_str())) {
    // The caller releases what it gets, so the kept object needs a reference of its own. It also
    // keeps the object alive if the call itself releases the kept name.
    kept->AddRef();
    return kept;
  }
  CQuarnPlugIn* plugin = App().FindPlugIn(target.c_str());
  if (plugin == nullptr || !App().IsPlugInLoaded(plugin)) {
    App().Print(L"PlugInObject: no plug-in is loaded and no object kept under \"%s\".\n", target.c_str());
    return nullptr;
  }
  // This holder drops the plug-in's IUnknown on return, while the IDispatch from QueryInterface
  // carries its own reference to the caller.
  Held<IUnknown> object(plugin->GetPlugInObjectInterface(IID_IDispatch));
  if (object.get() == nullptr) {
    App().Print(L"PlugInObject: the plug-in \"%s\" has no object.\n", plugin->PlugInName());
    return nullptr;
  }
  IDispatch* dispatch = nullptr;
  if (FAILED(object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch))) || dispatch == nullptr) {
    App().Print(L"PlugInObject: the object of the plug-in \"%s\" cannot be called by name.\n", plugin->PlugInName());
    return nullptr;
  }
  return dispatch;
}

// Prints why a name cannot be used, so callers add no message of their own. A plug-in that is
// known but not loaded does not block its name.
bool IsNameTaken(const std::wstring& name) {
  if (App().KeptObject(name.c_str()) != nullptr) {
    App().Print(L"PlugInObject: an object is kept under \"%s\" already.\n", name.c_str());
    return true;
  }
  CQuarnPlugIn* plugin = App().FindPlugIn(name.c_str());
  if (plugin != nullptr && App().IsPlugInLoaded(plugin)) {
    App().Print(L"PlugInObject: \"%s\" names a plug-in; keep the object under another name.\n", name.c_str());
    return true;
  }
  return false;
}

// Owns the argument variants for the whole command, so the early returns free the strings and
// arrays parsed so far.
struct Arguments {
  std::vector<VARIANT> values;  // first to last
  ~Arguments() {
    for (VARIANT& v : values) VariantClear(&v);
  }
};

}  // namespace

bool ParseAutomationArgument(const std::wstring& word, VARIANT& value) {
  size_t at = 0;
  VARIANT parsed;
  if (!ParseValue(word, at, parsed)) return false;
  // A valid value followed by more text is refused, and the parsed part may be an array that has
  // to be freed.
  if (at != word.size()) {  // "{1}2", "1}"
    VariantClear(&parsed);
    return false;
  }
  value = parsed;
  return true;
}

std::wstring FormatAutomationValue(const VARIANT& value) {
  if ((value.vt & VT_BYREF) != 0) return FormatReference(value);
  switch (value.vt) {
    case VT_EMPTY: return L"Empty";
    case VT_NULL: return L"Null";
    case VT_I2: return std::to_wstring(value.iVal);
    case VT_I4: return std::to_wstring(value.lVal);
    case VT_I8: return std::to_wstring(value.llVal);
    case VT_R4: return Real(value.fltVal);
    case VT_R8: return Real(value.dblVal);
    case VT_BOOL: return value.boolVal != VARIANT_FALSE ? L"True" : L"False";
    case VT_BSTR: return Quoted(win32::BstrToWide(value.bstrVal));
    case VT_UNKNOWN:
    // VT_DISPATCH can be tested through punkVal because both pointers share the variant's union
    // and IDispatch derives from IUnknown.
    case VT_DISPATCH: return value.punkVal != nullptr ? L"<object>" : L"Null";
    case VT_ERROR: {
      wchar_t buffer[32];
      std::swprintf(buffer, 32, L"Error 0x%08X", static_cast<unsigned>(value.scode));
      return buffer;
    }
    case VT_ARRAY | VT_VARIANT: {
      // An array without dimensions is answered here because FormatDimension starts at dimension
      // 1.
      if (value.parray == nullptr || SafeArrayGetDim(value.parray) == 0) return L"{}";
      std::vector<LONG> indices(SafeArrayGetDim(value.parray), 0);
      return FormatDimension(value.parray, 1, indices);
    }
    default: return L"?";
  }
}

// Takes either Release=name, or a target, a member, its arguments and an optional Keep=name, ended
// by Enter. Running out of words cancels; a refused or failed call is a failure with a message.
CQuarnCommand::result PlugInObjectCommand(const CQuarnCommandContext&) {
  const std::optional<scriptwords::Word> first = scriptwords::NextWord();
  if (!first) return CQuarnCommand::cancel;
  std::wstring option, value;
  // Release is complete in one word, so this branch returns without waiting for an Enter.
  if (scriptwords::SplitOption(*first, option, value) && win32::EqualNoCase(option, L"Release")) {
    if (!App().ReleaseKeptObject(value.c_str())) {
      App().Print(L"PlugInObject: no object is kept under \"%s\".\n", value.c_str());
      return CQuarnCommand::failure;
    }
    App().Print(L"PlugInObject: \"%s\" released.\n", value.c_str());
    return CQuarnCommand::success;
  }

  // The whole command is read before anything is checked, so that a
  // refused one leaves no words of its own for the script to run.
  std::vector<scriptwords::Word> words;
  for (;;) {
    std::optional<scriptwords::Word> word = scriptwords::NextWord();
    if (!word) return CQuarnCommand::cancel;
    if (scriptwords::Is(*word, L"Enter")) break;
    words.push_back(std::move(*word));
  }
  if (words.empty()) {
    App().Print(L"PlugInObject: no method or property was named.\n");
    return CQuarnCommand::failure;
  }
  const std::wstring& target = first->text;
  const std::wstring& member = words[0].text;

  Arguments arguments;
  std::optional<std::wstring> keep;
  bool readable = true;
  for (size_t i = 1; i < words.size(); ++i) {
    const scriptwords::Word& word = words[i];
    // Keep= may stand anywhere after the member and is not passed on as an argument; if it is
    // given twice, the last name counts.
    if (scriptwords::SplitOption(word, option, value) && win32::EqualNoCase(option, L"Keep")) {
      keep = value;
      continue;
    }
    VARIANT argument;
    VariantInit(&argument);
    // Quoting decides the type: "5" in quotes goes as a string, a bare 5 as an integer.
    if (word.quoted) {
      argument.vt = VT_BSTR;
      argument.bstrVal = win32::AllocBstr(word.text.c_str());
    } else if (!ParseAutomationArgument(word.text, argument)) {
      App().Print(L"PlugInObject: %s is no argument: write a number, True, False, Null, a \"text\" or an "
                  L"{array}.\n",
                  word.text.c_str());
      // The loop goes on after a bad argument so that one run reports each of them; nothing has
      // been called yet.
      readable = false;
      continue;
    }
    arguments.values.push_back(argument);
  }
  if (!readable) return CQuarnCommand::failure;
  if (keep && keep->empty()) {
    App().Print(L"PlugInObject: Keep= needs a name.\n");
    return CQuarnCommand::failure;
  }
  // The name is checked before the call, so that a name already in use does not cost a call with
  // side effects.
  if (keep && IsNameTaken(*keep)) return CQuarnCommand::failure;

  Held<IDispatch> object(FindTarget(target));
  if (object.get() == nullptr) return CQuarnCommand::failure;
  std::u16string name = win32::ToUtf16(member);
  // GetIDsOfNames takes a pointer to writable text, hence the local UTF-16 copy of the name.
  LPOLESTR names[1] = {name.data()};
  DISPID id = DISPID_UNKNOWN;
  if (FAILED(object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id))) {
    App().Print(L"PlugInObject: \"%s\" has no method or property \"%s\".\n", target.c_str(), member.c_str());
    return CQuarnCommand::failure;
  }

  // IDispatch expects the arguments last to first: for the words 1 2 the array holds 2, then 1.
  // The copies share strings and arrays with `arguments`, which alone clears them.
  std::vector<VARIANT> reversed(arguments.values.rbegin(), arguments.values.rend());  // views
  DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  HeldVariant result;
  EXCEPINFO error{};
  UINT badArgument = 0;
  // Both flags are passed because the script does not say whether the name is a method or a
  // property.
  const HRESULT hr = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                                    &params, &result.v, &error, &badArgument);
  if (hr == DISP_E_EXCEPTION) {
    // An object reports its error in either wCode or scode, the other being zero, so a nonzero
    // wCode decides which is printed.
    if (error.wCode != 0)
      App().Print(L"%s: error %u\n", member.c_str(), static_cast<unsigned>(error.wCode));
    else
      App().Print(L"%s: error 0x%08X\n", member.c_str(), static_cast<unsigned>(error.scode));
    win32::ClearExcepInfo(&error);
    return CQuarnCommand::failure;
  }
  if (FAILED(hr)) {
    App().Print(L"%s: %s (0x%08X)\n", member.c_str(), FailureText(hr), static_cast<unsigned>(hr));
    return CQuarnCommand::failure;
  }
  App().Print(L"%s: %s\n", member.c_str(), FormatAutomationValue(result.v).c_str());

  // The call has already run and its answer is printed, so a failure from here on means only that
  // nothing was kept.
  if (keep) {
    IDispatch* kept = nullptr;
    const bool isObject = (result.v.vt == VT_UNKNOWN || result.v.vt == VT_DISPATCH) && result.v.punkVal != nullptr;
    // QueryInterface adds a reference for `kept`, which therefore outlives the clearing of
    // `result` at the end of the scope.
    if (!isObject || FAILED(result.v.punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&kept))) ||
        kept == nullptr) {
      App().Print(L"PlugInObject: %s answered no object to keep.\n", member.c_str());
      return CQuarnCommand::failure;
    }
    // The name was free before the call; the call may have run a script.
    if (!App().KeepObject(keep->c_str(), kept)) {
      // The reference was not taken over, so it is given back here.
      kept->Release();
      // Called only for its message, which tells what took the name in the meantime.
      IsNameTaken(*keep);
      return CQuarnCommand::failure;
    }
  }
  return CQuarnCommand::success;
}

}  // namespace quarnhost
