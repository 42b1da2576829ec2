/*
 * Turns the tokens of a running script into the answers a command waits for: options, numbers,
 * strings, points, objects and whole rectangles. GetInput() is the shared path: it takes a token,
 * lets transparent commands run, tries Enter, options and a plain number, then hands what is left
 * to the getter's own ParseInput(). A point getter has a second way in: mouse calls made while it
 * is the host's active getter leave a result in m_answer, which GetInput() returns once the
 * command that caused them has ended. A typed point and a point under a pixel both go through the
 * current constraint. Results stay in the getter's members, so they are to be read after the get
 * and before the next one.
 */
#include "quarn/QuarnGet.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cwchar>

#include "QuarnHost.h"
#include "quarn/QuarnApp.h"
#include "quarn/QuarnDisplay.h"
#include "quarn/QuarnDoc.h"
#include "quarn/QuarnView.h"

namespace {

// Keeps the document's "in get" pointer while a getter waits for input; a
// getter of a command run while another waits hands the pointer back.
class InGetScope {
 public:
  // The outer getter is read in the initializer, before SetActiveGet() replaces it. The destructor
  // puts it back on whichever return path GetInput() takes.
  explicit InGetScope(CQuarnGet* get) : m_outer(QuarnHostState().active_get) { QuarnApp().SetActiveGet(get); }
  ~InGetScope() { QuarnApp().SetActiveGet(m_outer); }

 private:
  CQuarnGet* m_outer;
};

// A leading underscore restricts the match to the English value: "_On" is compared as "On" with
// EnglishValue() alone, while "On" is tried against the local value and then the English one. An
// empty option value matches nothing, not even empty text.
bool MatchesValue(const std::wstring& text, const CQuarnCommandOptionValue& value) {
  if (value.IsEmpty()) return false;
  if (!text.empty() && text[0] == L'_') return win32::EqualNoCase(text.substr(1), value.EnglishValue());
  return win32::EqualNoCase(text, value.LocalValue()) || win32::EqualNoCase(text, value.EnglishValue());
}

// Both limits are inclusive, and an unset limit is not tested. With lower 0 and upper unset, 0 and
// 1e9 pass and -1 fails.
bool InLimits(double v, double lower, double upper) {
  if (!LX_IsUnsetValue(lower) && v < lower) return false;
  if (!LX_IsUnsetValue(upper) && v > upper) return false;
  return true;
}

std::wstring NumberText(double v) {
  // %g keeps six significant digits, so 1234567 reads 1.23457e+06. The text is for messages; range
  // tests use the double itself.
  wchar_t text[64] = {};
  std::swprintf(text, 64, L"%g", v);
  return text;
}

// The numbers a getter or an option takes: "a whole number from 0 to 100",
// "a number of at least 0", "a number above 0 and below 1".
std::wstring RangeText(bool integer, double lower, bool lowerStrict, double upper, bool upperStrict) {
  std::wstring text = integer ? L"a whole number" : L"a number";
  const bool low = !LX_IsUnsetValue(lower), high = !LX_IsUnsetValue(upper);
  if (low && high && !lowerStrict && !upperStrict)
    return text + L" from " + NumberText(lower) + L" to " + NumberText(upper);
  // Reached when an end is strict or missing, so the ends are worded one by one. A strict lower 0
  // with an inclusive upper 1 gives "a number above 0 and at most 1"; an upper 1 alone gives "a
  // number of at most 1".
  if (low) text += (lowerStrict ? L" above " : L" of at least ") + NumberText(lower);
  if (low && high) text += L" and";
  if (high) text += (upperStrict ? L" below " : (low ? L" at most " : L" of at most ")) + NumberText(upper);
  return text;
}

// The values of a list or toggle option as a script writes them:
// "Materials|Plants".
std::wstring ValuesOf(const CQuarnCommandOption& o) {
  std::wstring values;
  // The bar is written before a value once there is text already, so a skipped empty value leaves
  // no stray separator.
  auto add = [&values](const CQuarnCommandOptionValue& value) {
    if (value.IsEmpty()) return;
    if (!values.empty()) values += L'|';
    values += value.EnglishValue();
  };
  if (o.m_type == CQuarnCommandOption::list_option)
    for (const CQuarnCommandOptionValue& value : o.m_list_values) add(value);
  if (o.m_type == CQuarnCommandOption::toggle_option) {
    add(o.m_toggle_off);
    add(o.m_toggle_on);
  }
  return values;
}

// An option as a script gives it: "Library", "Mode=Materials|Plants",
// "Scale=<number>", "Diffuse=<r,g,b>".
std::wstring OptionForm(const CQuarnCommandOption& o) {
  std::wstring form = o.EnglishOptionName();
  switch (o.m_type) {
    case CQuarnCommandOption::list_option:
    case CQuarnCommandOption::toggle_option: {
      const std::wstring values = ValuesOf(o);
      // A list or toggle whose values are all empty is shown by its name alone, without a dangling
      // "=".
      if (!values.empty()) form += L"=" + values;
      break;
    }
    case CQuarnCommandOption::number_option: form += o.m_bInteger ? L"=<whole number>" : L"=<number>"; break;
    case CQuarnCommandOption::color_option: form += L"=<r,g,b>"; break;
    default: break;
  }
  return form;
}

}  // namespace

// The whole text must be a number: "12abc" and "5 " fail because wcstod stops early, while leading
// blanks are skipped by wcstod itself. The finite test rejects "inf", "nan" and numbers too large
// for a double. On failure *value keeps what it had.
bool QuarnParseNumber(const std::wstring& text, double* value) {
  if (text.empty()) return false;
  wchar_t* end = nullptr;
  const double v = std::wcstod(text.c_str(), &end);
  if (end == text.c_str() || *end != 0 || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

// Takes two or three coordinates, and z is 0 when it is left out. For "1,2" the second pass finds
// no comma, raises n to 2 and stops; "5" ends with n at 1 and fails, and "1,,2" fails on its empty
// part. The point is written after all parts have parsed.
bool QuarnParsePoint(const std::wstring& text, LX_3dPoint* point) {
  double c[3] = {0.0, 0.0, 0.0};
  size_t start = 0;
  int n = 0;
  for (; n < 3; ++n) {
    const size_t comma = text.find(L',', start);
    const std::wstring part = text.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start);
    if (!QuarnParseNumber(part, &c[n])) return false;
    if (comma == std::wstring::npos) {
      ++n;
      break;
    }
    start = comma + 1;
    if (n == 2) return false;   // a fourth coordinate
  }
  if (n < 2) return false;
  *point = LX_3dPoint(c[0], c[1], c[2]);
  return true;
}

// The commas are counted first because QuarnParsePoint() would accept "10,20" and fill in a zero.
// "255,128,0" passes; "1.5,0,0" and "256,0,0" fail the whole-number and range tests.
bool QuarnParseColor(const std::wstring& text, LX_Color* color) {
  LX_3dPoint p;
  if (std::count(text.begin(), text.end(), L',') != 2 || !QuarnParsePoint(text, &p)) return false;
  for (double c : {p.x, p.y, p.z})
    if (c < 0.0 || c > 255.0 || c != std::floor(c)) return false;
  *color = LX_Color(static_cast<int>(p.x), static_cast<int>(p.y), static_cast<int>(p.z));
  return true;
}

// ---- CQuarnGet ----

CQuarnGet::CQuarnGet() = default;
CQuarnGet::~CQuarnGet() = default;

// With acceptZero false, a typed 0 is not returned as a plain number by GetInput() but goes on to
// ParseInput(), which may still take it.
void CQuarnGet::AcceptNumber(bool accept, bool acceptZero) {
  m_accept_number = accept;
  m_accept_zero = acceptZero;
}

// Resetting the index along with the list makes Option() return null until another option has been
// chosen.
void CQuarnGet::ClearCommandOptions() {
  m_options.Empty();
  m_option_index = 0;
}

// Returns a 1-based index, read from the count after the append, or 0 when the name is empty and
// nothing was added. Option() finds the entry at index - 1, so entries must keep their position
// while the getter is in use.
int CQuarnGet::AddCommandOption(const CQuarnCommandOptionName& name, const CQuarnCommandOptionValue& value) {
  if (name.IsEmpty()) return 0;
  CQuarnCommandOption& o = m_options.AppendNew();
  o.m_type = CQuarnCommandOption::simple_option;
  o.m_option_index = m_options.Count();
  o.m_name = name;
  o.m_value = value;
  return o.m_option_index;
}

// An empty name, a count of 0 or less, or a null array adds nothing and returns 0. A current index
// outside the list falls back to the first value: with 3 values, 5 becomes 0. A list has no target
// variable, so a command reads m_list_option_current from Option() after the get.
int CQuarnGet::AddCommandOptionList(const CQuarnCommandOptionName& name, int count,
                                    const CQuarnCommandOptionValue* values, int current) {
  if (name.IsEmpty() || count <= 0 || values == nullptr) return 0;
  CQuarnCommandOption& o = m_options.AppendNew();
  o.m_type = CQuarnCommandOption::list_option;
  o.m_option_index = m_options.Count();
  o.m_name = name;
  for (int i = 0; i < count; ++i) o.m_list_values.Append(values[i]);
  o.m_list_option_current = (current >= 0 && current < count) ? current : 0;
  return o.m_option_index;
}

// An empty array has a count of 0, so the overload above refuses it and returns 0.
int CQuarnGet::AddCommandOptionList(const CQuarnCommandOptionName& name,
                                    const LX_ClassArray<CQuarnCommandOptionValue>& values, int current) {
  return AddCommandOptionList(name, values.Count(), values.Array(), current);
}

// The starting state comes from current, not from *toggle. The pointer is kept and written when
// the script sets the option, so the variable must live as long as the getter takes input; null
// means no variable is written.
int CQuarnGet::AddCommandOptionToggle(const CQuarnCommandOptionName& name, const CQuarnCommandOptionValue& offValue,
                                      const CQuarnCommandOptionValue& onValue, bool current, bool* toggle) {
  if (name.IsEmpty()) return 0;
  CQuarnCommandOption& o = m_options.AppendNew();
  o.m_type = CQuarnCommandOption::toggle_option;
  o.m_option_index = m_options.Count();
  o.m_name = name;
  o.m_toggle_off = offValue;
  o.m_toggle_on = onValue;
  o.m_toggle_value = current;
  o.m_toggle_target = toggle;
  return o.m_option_index;
}

// The starting value is read through the pointer, or is 0 when there is none, and is not tested
// against the limits. Both limits are inclusive when a script gives a value. The pointer is kept
// for TakeOptionValue(), so its variable must outlive the gets.
int CQuarnGet::AddCommandOptionNumber(const CQuarnCommandOptionName& name, double* value, const wchar_t* prompt,
                                      bool bIntegerValue, double lower, double upper) {
  if (name.IsEmpty()) return 0;
  CQuarnCommandOption& o = m_options.AppendNew();
  o.m_type = CQuarnCommandOption::number_option;
  o.m_option_index = m_options.Count();
  o.m_name = name;
  o.m_number_target = value;
  o.m_number_value = value != nullptr ? *value : 0.0;
  o.m_bInteger = bIntegerValue;
  o.m_lower = lower;
  o.m_upper = upper;
  o.m_prompt = prompt;
  return o.m_option_index;
}

// Built on the number option with no double target, then given the int target. The starting value
// has to be set here because the call above saw a null pointer and stored 0.
int CQuarnGet::AddCommandOptionInteger(const CQuarnCommandOptionName& name, int* value, const wchar_t* prompt,
                                       double lower, double upper) {
  const int index = AddCommandOptionNumber(name, nullptr, prompt, true, lower, upper);
  if (index > 0) {
    CQuarnCommandOption& o = m_options[index - 1];
    o.m_integer_target = value;
    o.m_number_value = value != nullptr ? *value : 0;
  }
  return index;
}

// With a null color the option starts from the default of m_color_value, and a given colour is
// then readable from the option alone.
int CQuarnGet::AddCommandOptionColor(const CQuarnCommandOptionName& name, LX_Color* color, const wchar_t* prompt) {
  if (name.IsEmpty()) return 0;
  CQuarnCommandOption& o = m_options.AppendNew();
  o.m_type = CQuarnCommandOption::color_option;
  o.m_option_index = m_options.Count();
  o.m_name = name;
  o.m_color_target = color;
  if (color != nullptr) o.m_color_value = *color;
  o.m_prompt = prompt;
  return o.m_option_index;
}

// Only cancel and exit end the command as cancelled. An option, an accepted Enter or a custom
// message counts as success, so a command still has to look at the getter's result to tell these
// apart.
CQuarnCommand::result CQuarnGet::CommandResult() const {
  return m_result == cancel || m_result == exit_quarn ? CQuarnCommand::cancel : CQuarnCommand::success;
}

// Non-null only straight after a get that returned option. The pointer leads into m_options, so it
// must not be kept across ClearCommandOptions() or the adding of further options.
const CQuarnCommandOption* CQuarnGet::Option() const {
  if (m_result != option || m_option_index <= 0 || m_option_index > m_options.Count()) return nullptr;
  return &m_options[m_option_index - 1];
}

CQuarnView* CQuarnGet::View() const { return QuarnApp().ActiveView(); }

// Registering one message changes how the getter works: GetInput() then waits on the window
// message queue and reads no options, numbers or other script input. Zero is WM_NULL and is
// ignored, and a repeated message is stored once.
void CQuarnGet::AcceptCustomWindowMessage(UINT message) {
  if (message == 0) return;
  if (std::find(m_custom_messages.begin(), m_custom_messages.end(), message) == m_custom_messages.end())
    m_custom_messages.push_back(message);
}

// Posting queues the message and returns at once, so a sender on another thread is not held up
// until the getter reads it. False means there is no main window or the queue refused the message.
bool CQuarnGet::PostCustomWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND main = QuarnApp().MainWnd();
  return main != nullptr && PostMessageW(main, message, wParam, lParam) != FALSE;
}

CQuarnGet::result CQuarnGet::WaitForCustomWindowMessage() {
  CQuarnHost& host = QuarnHostState();
  // A round looks for a cancel first, then drains the message queue, then checks for exit, and
  // finally sleeps until new input or for 100 ms. The timeout lets a cancel or exit flag be
  // noticed even when no message arrives.
  for (;;) {
    // A "!" script started while the getter waits, or "!" as the next input.
    if (host.cancel_pending && host.frames.size() <= host.cancel_level) {
      // Clearing the flag uses the cancel up, so it ends this wait and not the next one too. A
      // cancel whose level is below the current frame depth is left pending: with level 1 and two
      // frames, the wait goes on.
      host.cancel_pending = false;
      return cancel;
    }
    if (!host.frames.empty() && !host.frames.back().tokens.empty()) {
      // The next token is only looked at. Anything other than an unquoted "!" stays in the queue
      // for the getter that follows this one.
      const QuarnScriptToken& next = host.frames.back().tokens.front();
      if (!next.quoted && next.text == L"!") {
        host.frames.back().tokens.pop_front();
        return cancel;
      }
    }
    MSG msg{};
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        // PeekMessageW has already removed WM_QUIT from the queue. Posting it again, with the same
        // exit code, lets the outer message loop end as well.
        PostQuitMessage(static_cast<int>(msg.wParam));
        return cancel;
      }
      if (std::find(m_custom_messages.begin(), m_custom_messages.end(), msg.message) != m_custom_messages.end()) {
        // The accepted message is kept for the caller and not dispatched, so no window procedure
        // sees it. The match is by message number, whichever window of this thread it was meant
        // for.
        m_custom_message = msg;
        return custom_window_message;
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (host.exit_requested) return exit_quarn;
    // Real time: the message comes from another thread.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
  }
}

// The caller strips the underscore and passes it on as english. A name is compared with one
// language only, unlike option values, where plain text is tried in both. Of two options with the
// same name the first added is found.
CQuarnCommandOption* CQuarnGet::FindOption(const std::wstring& name, bool english) {
  if (name.empty()) return nullptr;
  for (CQuarnCommandOption& o : m_options) {
    const wchar_t* n = english ? o.EnglishOptionName() : o.LocalOptionName();
    if (n != nullptr && win32::EqualNoCase(name, n)) return &o;
  }
  return nullptr;
}

// given is null when the token had no "=", which differs from an empty value. Targets are written
// after the value has been accepted, so a refused value leaves the command's variable as it was.
// GetInput() turns a false return into cancel.
bool CQuarnGet::TakeOptionValue(CQuarnCommandOption& o, const std::wstring* given, bool* cancelled) {
  CQuarnApp& app = QuarnApp();
  *cancelled = false;
  if (o.m_type == CQuarnCommandOption::simple_option) {
    if (given != nullptr) {
      // The value goes to the getter that asks for it next, which names
      // the option when it cannot take the value.
      app.PushBackScriptInput(*given);
      // PushBackScriptInput() takes the text alone, so the option's name is attached afterwards to
      // the token now at the front.
      CQuarnHost& host = QuarnHostState();
      if (!host.frames.empty() && !host.frames.back().tokens.empty())
        host.frames.back().tokens.front().option = o.EnglishOptionName();
    }
    return true;
  }
  // A bare toggle name flips the state: false becomes true and is written to the target. A bare
  // list, number or colour name has no such meaning, so the code below reads the next token as its
  // value.
  if (o.m_type == CQuarnCommandOption::toggle_option && given == nullptr) {
    o.m_toggle_value = !o.m_toggle_value;
    if (o.m_toggle_target != nullptr) *o.m_toggle_target = o.m_toggle_value;
    return true;
  }
  std::wstring value;
  if (given != nullptr) {
    value = *given;
  } else {
    bool quoted = false;
    // If there is no further input the option is left unchanged and nothing is printed here;
    // *cancelled carries the reason reported by NextScriptInput().
    if (!app.NextScriptInput(value, quoted, *cancelled)) return false;
  }
  switch (o.m_type) {
    case CQuarnCommandOption::toggle_option:
      // The on value is tried first, so it wins if both values read the same. Text that matches
      // neither leaves the switch for the shared message at the end.
      if (MatchesValue(value, o.m_toggle_on)) o.m_toggle_value = true;
      else if (MatchesValue(value, o.m_toggle_off)) o.m_toggle_value = false;
      else break;
      if (o.m_toggle_target != nullptr) *o.m_toggle_target = o.m_toggle_value;
      return true;
    case CQuarnCommandOption::list_option:
      // The first matching entry wins, so a duplicate value further down the list cannot be
      // reached by name.
      for (int i = 0; i < o.m_list_values.Count(); ++i) {
        if (MatchesValue(value, o.m_list_values[i])) {
          o.m_list_option_current = i;
          return true;
        }
      }
      break;
    case CQuarnCommandOption::number_option: {
      double v = 0.0;
      // The form of the number is checked before its range, so the two mistakes get different
      // messages. For a whole-number option "2.0" passes and "2.5" fails here.
      if (!QuarnParseNumber(value, &v) || (o.m_bInteger && v != std::floor(v))) {
        app.Print(L"\"%s\" is not a value of the option %s: %s is expected.\n", value.c_str(), o.EnglishOptionName(),
                  RangeText(o.m_bInteger, o.m_lower, false, o.m_upper, false).c_str());
        return false;
      }
      if (!InLimits(v, o.m_lower, o.m_upper)) {
        app.Print(L"%s is outside the range of the option %s: %s is expected.\n", value.c_str(), o.EnglishOptionName(),
                  RangeText(o.m_bInteger, o.m_lower, false, o.m_upper, false).c_str());
        return false;
      }
      o.m_number_value = v;
      if (o.m_number_target != nullptr) *o.m_number_target = v;
      if (o.m_integer_target != nullptr) *o.m_integer_target = static_cast<int>(v);
      return true;
    }
    case CQuarnCommandOption::color_option: {
      LX_Color c;
      if (!QuarnParseColor(value, &c)) {
        app.Print(L"\"%s\" is not a value of the option %s: a colour r,g,b of three whole numbers from 0 to 255 is "
                  L"expected.\n",
                  value.c_str(), o.EnglishOptionName());
        return false;
      }
      o.m_color_value = c;
      if (o.m_color_target != nullptr) *o.m_color_target = c;
      return true;
    }
    default:
      break;
  }
  // Number and colour options have returned with their own messages by now, so a toggle or list
  // value that matched nothing is what is reported here, together with the values it could have
  // been.
  const std::wstring values = ValuesOf(o);
  if (values.empty())
    app.Print(L"\"%s\" is not a value of the option %s.\n", value.c_str(), o.EnglishOptionName());
  else
    app.Print(L"\"%s\" is not a value of the option %s; its values are %s.\n", value.c_str(), o.EnglishOptionName(),
              values.c_str());
  return false;
}

// Puts together one sentence from the token, the prompt, what Expected() returns and the options.
// With the prompt "Radius" and a list option, it starts: Invalid input "abc" at "Radius", and
// ends: the options are Mode=A|B.
std::wstring CQuarnGet::InvalidInputText(const std::wstring& token) const {
  std::wstring text = L"Invalid input \"" + token + L"\"";
  if (m_prompt.IsNotEmpty()) text += std::wstring(L" at \"") + m_prompt.Array() + L"\"";
  text += std::wstring(L": ") + Expected() + L" is expected";
  if (m_accept_nothing) text += L", or _Enter";
  if (m_options.Count() > 0) {
    text += L"; the options are ";
    for (int i = 0; i < m_options.Count(); ++i) text += (i > 0 ? L", " : L"") + OptionForm(m_options[i]);
  }
  return text + L".";
}

// The one place where input is read, and the order of the tests decides what a token means: Enter,
// then an option, then a plain number, then ParseInput(). A quoted token skips the first three, so
// a script can pass "Mode" as text even where an option has that name.
CQuarnGet::result CQuarnGet::GetInput() {
  CQuarnApp& app = QuarnApp();
  InGetScope scope(this);
  m_option_index = 0;
  m_custom_message = MSG{};
  // Cleared before reading starts, so that only a click or cancel made during this wait can answer
  // it.
  m_answer = no_result;
  if (app.ExitRequested()) return m_result = exit_quarn;
  if (!m_custom_messages.empty()) return m_result = WaitForCustomWindowMessage();
  std::wstring token;
  bool quoted = false, cancelled = false;
  // A round takes one token, and the loop ends when the token belongs to the getter.
  // QuarnRunTransparentCommand() has to stay last in the test below, because asking it also runs
  // the command; the earlier conditions keep it from being called for text or for an option of the
  // same name.
  for (;;) {
    if (!app.NextScriptInput(token, quoted, cancelled)) return m_result = cancel;
    // A transparent command (SaveViewImage, Redraw ...) runs while the
    // getter waits; the getter then reads on. A getter that takes any text
    // takes the command's name as its text.
    if (quoted || m_accept_string || TakesAnyText() || FindOption(token, false) != nullptr ||
        !QuarnRunTransparentCommand(token))
      break;
    if (app.ExitRequested()) return m_result = exit_quarn;
    // What ran may have answered for the getter (a click in a view).
    if (m_answer != no_result) {
      const result answer = m_answer;
      m_answer = no_result;
      return m_result = answer;
    }
  }
  if (!quoted) {
    // An Enter the getter does not accept cancels the get; it is not reported as invalid input.
    if (QuarnIsEnterToken(token)) return m_result = m_accept_nothing ? nothing : cancel;
    std::wstring name = token;
    std::wstring value;
    // The split is at the first "=", so "Name=a=b" gives the name "Name" and the value "a=b". If
    // no option has that name, the uncut token still goes on to the tests below.
    const size_t eq = token.find(L'=');
    if (eq != std::wstring::npos) {
      name = token.substr(0, eq);
      value = token.substr(eq + 1);
    }
    // For "_Mode=On" the underscore selects the English names and is then removed, leaving "Mode"
    // to look up. The value keeps its own underscore, which MatchesValue() handles.
    const bool english = !name.empty() && name[0] == L'_';
    if (english) name.erase(0, 1);
    if (CQuarnCommandOption* o = FindOption(name, english)) {
      bool option_cancelled = false;
      // "Mode=" passes a pointer to an empty value and "Mode" passes null, which lets
      // TakeOptionValue() flip a toggle or read the next token.
      if (!TakeOptionValue(*o, eq != std::wstring::npos ? &value : nullptr, &option_cancelled)) return m_result = cancel;
      // Set after the value has been taken, so a refused value leaves the index at 0.
      m_option_index = o->m_option_index;
      return m_result = option;
    }
    double n = 0.0;
    if (m_accept_number && QuarnParseNumber(token, &n) && (m_accept_zero || n != 0.0)) {
      m_number = n;
      return m_result = number;
    }
  }
  // ParseInput() has two ways to refuse: no_result means the token was not understood and gets the
  // general message here, while cancel means the getter has already printed its own.
  const result r = ParseInput(token, quoted);
  if (r == no_result) {
    app.Print(L"%s\n", InvalidInputText(token).c_str());
    return m_result = cancel;
  }
  return m_result = r;
}

// The base getter understands no tokens of its own, so anything that is not an Enter, an option or
// an accepted number is invalid.
CQuarnGet::result CQuarnGet::ParseInput(const std::wstring&, bool) { return no_result; }

// A getter that returns true here receives the names of transparent commands as text instead of
// having them run.
bool CQuarnGet::TakesAnyText() const { return false; }

// ---- Derived getters ----

CQuarnGet::result CQuarnGetString::GetString() {
  const result r = GetInput();
  // Enter supplies the default but the result stays nothing, so a caller that wants the default
  // must accept nothing as well as string.
  if (r == nothing) m_string = m_default;
  return r;
}

// Takes any token, so a string getter never reports invalid input. Unquoted Enters and options
// have been filtered out by GetInput() before this.
CQuarnGet::result CQuarnGetString::ParseInput(const std::wstring& token, bool) {
  m_string = token.c_str();
  return string;
}

CQuarnGet::result CQuarnGetNumber::GetNumber() {
  const result r = GetInput();
  // Without a default the number keeps its previous value on Enter. The result stays nothing in
  // both cases, and the default is not tested against the limits.
  if (r == nothing && m_has_default) m_number = m_default;
  return r;
}

CQuarnGet::result CQuarnGetNumber::ParseInput(const std::wstring& token, bool) {
  double v = 0.0;
  // Text that is no number, or a fraction where a whole number is wanted, returns no_result and
  // gets the general message. A number out of range prints its own message below and returns
  // cancel, so just one message appears.
  if (!QuarnParseNumber(token, &v)) return no_result;
  if (m_integer && v != std::floor(v)) return no_result;
  // A strict limit excludes the limit itself: with lower 0, an input of 0 fails when strict and
  // passes otherwise.
  const bool below = !LX_IsUnsetValue(m_lower) && (m_lower_strict ? v <= m_lower : v < m_lower);
  const bool above = !LX_IsUnsetValue(m_upper) && (m_upper_strict ? v >= m_upper : v > m_upper);
  if (below || above) {
    // Named as the script gave it: the option whose value it was, or the
    // prompt that asked for it.
    const std::wstring range = RangeText(m_integer, m_lower, m_lower_strict, m_upper, m_upper_strict);
    const std::wstring& option = QuarnHostState().input_option;
    if (!option.empty())
      QuarnApp().Print(L"%s is outside the range of the option %s: %s is expected.\n", token.c_str(), option.c_str(),
                       range.c_str());
    else if (CommandPrompt() != nullptr && *CommandPrompt() != 0)
      QuarnApp().Print(L"%s is out of range at \"%s\": %s is expected.\n", token.c_str(), CommandPrompt(), range.c_str());
    else
      QuarnApp().Print(L"%s is out of range: %s is expected.\n", token.c_str(), range.c_str());
    return cancel;
  }
  m_number = v;
  return number;
}

CQuarnGet::result CQuarnGetInteger::GetInteger() { return GetNumber(); }

CQuarnGet::result CQuarnGetOption::GetOption() { return GetInput(); }

// ---- Points ----

namespace {

// What the host draws for a point getter: dark on the viewport background.
constexpr COLORREF kFeedbackColor = RGB(0, 0, 0);

}  // namespace

CQuarnGetPoint::CQuarnGetPoint() = default;
CQuarnGetPoint::~CQuarnGetPoint() = default;

CQuarnGet::result CQuarnGetPoint::GetPoint() { return GetPoint(nullptr, false); }

CQuarnGet::result CQuarnGetPoint::GetPoint(CQuarnHistory*, bool onMouseUp) {
  // What an earlier get left behind is dropped. Without the reset of the view, a click on the old
  // pixel would count as a pointer already in place and MousePick() would skip the move.
  m_drew = false;
  m_last_view = nullptr;
  m_on_mouse_up = onMouseUp;
  // The distance shown in the prompt goes with the get.
  const LX_wString prompt = QuarnApp().CommandPrompt();
  const result r = GetInput();
  m_on_mouse_up = false;
  if (m_show_distance) QuarnApp().SetCommandPrompt(prompt);
  // A typed point does not pass through the mouse code, so the current point is brought up to date
  // here for both ways of answering.
  if (r == point) {
    m_current = m_point;
    m_has_current = true;
  }
  // The views that showed the feedback show the document alone again.
  if (m_drew) {
    if (CQuarnDoc* doc = QuarnApp().ActiveDoc()) doc->InvalidateViews();
    m_drew = false;
  }
  return r;
}

void CQuarnGetPoint::ClearSnapPoints() { m_snap_points.clear(); }
// An invalid point is dropped without notice, so SnapPointCount() can be lower than the number of
// calls.
void CQuarnGetPoint::AddSnapPoint(const LX_3dPoint& point) {
  if (point.IsValid()) m_snap_points.push_back(point);
}
int CQuarnGetPoint::SnapPointCount() const { return static_cast<int>(m_snap_points.size()); }
void CQuarnGetPoint::SetPoint(const LX_3dPoint& point) {
  m_point = point;
  m_current = point;
  m_has_current = true;
}

// A typed point is pulled onto the constraint but not to snap points or the grid. On a sphere of
// radius 2 about the origin, "4,0,0" gives (2,0,0), while "0,0,0" has no nearest point and
// cancels. m_point changes on success only.
CQuarnGet::result CQuarnGetPoint::ParseInput(const std::wstring& token, bool) {
  LX_3dPoint p;
  if (!QuarnParsePoint(token, &p)) return no_result;
  LX_3dPoint on;
  if (!Constrained(p, on)) {
    QuarnApp().Print(L"The point %s has no single closest point on the %s the point is held to.\n", token.c_str(),
                     m_constraint == constraint::sphere ? L"sphere" : L"circle");
    return cancel;
  }
  m_point = on;
  return point;
}

void CQuarnGetPoint::OnMouseMove(CQuarnViewport&, UINT, const LX_3dPoint& point, const POINT*) {
  m_current = point;
  m_has_current = true;
  if (m_show_distance) ShowDistance(point);
}

// Called by QuarnDrawPointFeedback() while the getter waits, with the current point rather than
// the final one.
void CQuarnGetPoint::DynamicDraw(CQuarnDisplayPipeline& pipeline, const LX_3dPoint& point) {
  if (m_has_line_from) pipeline.DrawLine(m_line_from, point, kFeedbackColor);
  pipeline.DrawPoint(point, kFeedbackColor, 5);
}

// An invalid base removes the base point and switches the distance off, since there would be
// nothing to measure from.
void CQuarnGetPoint::SetBasePoint(const LX_3dPoint& base, bool showDistance) {
  m_base = base;
  m_has_base = base.IsValid();
  m_show_distance = showDistance && m_has_base;
}

bool CQuarnGetPoint::BasePoint(LX_3dPoint& base) const {
  if (!m_has_base) return false;
  base = m_base;
  return true;
}

// An invalid start removes the line. Showing the distance replaces the base point, which also
// moves a construction plane constraint that runs through the base; without it an earlier base
// point stays.
void CQuarnGetPoint::DrawLineFromPoint(const LX_3dPoint& start, bool showDistance) {
  m_line_from = start;
  m_has_line_from = start.IsValid();
  // The distance shown is the one from the line's start.
  if (showDistance && m_has_line_from) SetBasePoint(start, true);
}

// The Constrain() overloads share one pattern: an invalid shape returns false and leaves the
// former constraint in force, while a valid one replaces it, so one constraint holds at a time.
// Clearing comes before the new values are stored because it resets m_allow_elevator and
// m_surface.
bool CQuarnGetPoint::Constrain(const LX_Plane& plane, bool allowElevator) {
  if (!plane.IsValid()) return false;
  ClearConstraints();
  m_plane = plane;
  m_constraint = constraint::plane;
  m_allow_elevator = allowElevator;
  return true;
}

bool CQuarnGetPoint::Constrain(const LX_Line& line, bool) {
  if (!line.IsValid()) return false;
  ClearConstraints();
  m_line = line;
  m_constraint = constraint::line;
  return true;
}

bool CQuarnGetPoint::Constrain(const LX_Circle& circle) {
  if (!circle.IsValid()) return false;
  ClearConstraints();
  m_circle = circle;
  m_constraint = constraint::circle;
  return true;
}

bool CQuarnGetPoint::Constrain(const LX_Sphere& sphere) {
  if (!sphere.IsValid()) return false;
  ClearConstraints();
  m_sphere = sphere;
  m_constraint = constraint::sphere;
  return true;
}

// No plane is stored. PickPlane() looks it up when a point is needed, so the constraint follows
// the viewport the pointer is in; the active view is merely required to exist at this moment.
bool CQuarnGetPoint::ConstrainToConstructionPlane(bool throughBasePoint) {
  if (QuarnApp().ActiveView() == nullptr) return false;
  ClearConstraints();
  m_through_base = throughBasePoint;
  m_constraint = constraint::construction_plane;
  return true;
}

// The stored plane, line, circle and sphere keep their old values; m_constraint decides which of
// them is read.
void CQuarnGetPoint::ClearConstraints() {
  m_constraint = constraint::none;
  m_allow_elevator = false;
  m_surface = nullptr;
  m_through_base = false;
}

bool CQuarnGetPoint::CurrentPoint(LX_3dPoint& point) const {
  if (!m_has_current) return false;
  point = m_current;
  return true;
}

// Null when no getter waits, and also when the innermost waiting getter is of another kind, so
// mouse input cannot reach a point getter that a nested getter has covered.
CQuarnGetPoint* CQuarnGetPoint::WaitingGetPoint() { return dynamic_cast<CQuarnGetPoint*>(QuarnHostState().active_get); }

namespace {

// The sphere point nearest p; false for the centre, which has none.
bool NearestOnSphere(const LX_Sphere& sphere, const LX_3dPoint& p, LX_3dPoint& on) {
  LX_3dVector out = p - sphere.Center();
  if (!out.Unitize()) return false;
  on = sphere.Center() + out * sphere.Radius();
  return on.IsValid();
}

// Whether a point lies in front of the viewport's camera (always in a
// parallel view, which sees along its whole axis).
bool InFrontOfCamera(const CQuarnViewport& vp, const LX_3dPoint& p) {
  const LX_Viewport& v = vp.VP();
  // The sign of the component along the view direction decides; a point exactly at the camera does
  // not count as in front.
  return !v.IsPerspectiveProjection() || (p - v.CameraLocation()) * v.CameraDirection() > 0.0;
}

// The point of a pixel's line at the depth of the view's target.
bool AtTargetDepth(const CQuarnViewport& vp, const LX_Line& line, LX_3dPoint& point) {
  const LX_Plane depth(vp.Target(), vp.VP().CameraDirection());
  // The plane's value changes evenly along the line, so it reaches zero at a / run. Values of -3
  // and 1 at the ends give run -4 and the parameter 0.75. The test is written as "not greater
  // than" so that a NaN is refused along with 0.
  const double a = depth.ValueAt(line.from), run = a - depth.ValueAt(line.to);
  if (!depth.IsValid() || !(std::fabs(run) > 0.0)) return false;
  point = line.PointAt(a / run);
  return point.IsValid();
}

// The point of the infinite line `along` nearest the pixel's line. Where
// the two run side by side every point is as near: the one nearest the
// pixel's point at the target's depth.
bool NearestOnLine(const LX_Line& along, const LX_Line& pixel, const CQuarnViewport& vp, LX_3dPoint& point) {
  // Solves for the closest points of two infinite lines and keeps the parameter on along, where 0
  // is its start, 1 its end and other values lie beyond. For along from (0,0,0) to (1,0,0) and a
  // pixel line from (3,0,10) to (3,0,0), a is 100, b 0, c 1, d -100 and e 3, so t is 3 and the
  // point is (3,0,0).
  const LX_3dVector u = pixel.to - pixel.from, v = along.to - along.from, w = pixel.from - along.from;
  const double a = u * u, b = u * v, c = v * v, d = u * w, e = v * w;
  const double denominator = a * c - b * b;
  double t = 0.0;
  // The denominator equals a * c times the squared sine of the angle between the lines. Scaling
  // the tolerance by a * c makes the test independent of how long the two lines are, and sends a
  // pixel line of zero length to the other branch.
  if (denominator > 1.0e-12 * a * c) {
    t = (a * e - b * d) / denominator;
  } else {
    // Starting from pixel.from gives the search below a point to work with when the line never
    // crosses the target's depth.
    LX_3dPoint at = pixel.from;
    AtTargetDepth(vp, pixel, at);
    if (!along.ClosestPointTo(at, &t)) return false;
  }
  point = along.PointAt(t);
  return point.IsValid();
}

// Where the pixel's line meets the circle's plane, the circle point nearest
// that; where the line runs along the plane (or meets it behind the
// camera), the circle point nearest the line, the first one it crosses
// coming from the camera where it crosses the circle.
bool NearestOnCircle(const LX_Circle& circle, const LX_Line& pixel, const CQuarnViewport& vp, double viewX,
                     double viewY, LX_3dPoint& point) {
  double angle = 0.0;
  LX_3dPoint meet;
  if (vp.ViewToWorld(viewX, viewY, circle.Plane(), meet)) {
    if (!circle.ClosestPointTo(meet, &angle)) return false;
    point = circle.PointAt(angle);
    return point.IsValid();
  }
  // The line as the plane sees it.
  const LX_3dPoint from = circle.Plane().ClosestPointTo(pixel.from);
  LX_3dVector along = circle.Plane().ClosestPointTo(pixel.to) - from;
  // No direction is left when the pixel's line stands square to the circle's plane: the whole line
  // then falls on one point of it.
  if (!along.Unitize()) {
    if (!circle.ClosestPointTo(from, &angle)) return false;
    point = circle.PointAt(angle);
    return point.IsValid();
  }
  const LX_3dPoint& centre = circle.Center();
  // The foot is the point of the projected line closest to the centre, so its distance decides
  // whether the line crosses the circle.
  const LX_3dPoint foot = from + along * ((centre - from) * along);
  const LX_3dVector out = foot - centre;
  const double distance = out.Length(), r = circle.Radius();
  // A line that misses has its foot scaled to the radius: radius 5 and distance 10 halve the
  // offset. A line that crosses steps back from the foot by half the chord: radius 5 and distance
  // 3 give sqrt(25 - 9) = 4, towards pixel.from.
  if (distance >= r) point = centre + out * (r / distance);
  else point = foot - along * std::sqrt(r * r - distance * distance);
  return point.IsValid();
}

// Where the pixel's line first meets the sphere in front of the camera,
// else the sphere point nearest the line.
bool NearestOnSphere(const LX_Sphere& sphere, const LX_Line& pixel, const CQuarnViewport& vp, LX_3dPoint& point) {
  const LX_3dVector u = pixel.to - pixel.from, w = pixel.from - sphere.Center();
  // These are the terms of a*s*s + 2*b*s + c = 0 for the line's parameter s, which is why the
  // discriminant below has no factor 4. For a unit sphere at the origin and a line from (0,0,5) to
  // (0,0,3), a is 4, b -10 and c 24, so s is 2 or 3 and the first hit is (0,0,1).
  const double a = u * u, b = u * w, c = w * w - sphere.Radius() * sphere.Radius();
  if (!(a > 0.0)) return false;
  const double discriminant = b * b - a * c;
  if (discriminant >= 0.0) {
    const double root = std::sqrt(discriminant);
    // As a is positive, the smaller parameter comes first, which is the hit met first along the
    // line. One behind the camera is passed over, so a camera inside the sphere gets the far side.
    for (const double s : {(-b - root) / a, (-b + root) / a}) {
      const LX_3dPoint p = pixel.PointAt(s);
      if (!p.IsValid() || !InFrontOfCamera(vp, p)) continue;
      point = p;
      return true;
    }
  }
  // The line misses the sphere or meets it behind the camera. At -b / a it passes closest to the
  // centre, and that point is moved out onto the sphere.
  return NearestOnSphere(sphere, pixel.PointAt(-b / a), point);
}

}  // namespace

// The rule for typed points, which have no pixel: the nearest point on the constraint, or the
// point itself when there is none. Points under the pointer use ConstrainedUnderPixel() instead.
bool CQuarnGetPoint::Constrained(const LX_3dPoint& point, LX_3dPoint& on) const {
  switch (m_constraint) {
    case constraint::none:
      on = point;
      return true;
    case constraint::plane:
    case constraint::construction_plane:
      // Without a viewport PickPlane() falls back to the active view, so a typed point uses that
      // view's construction plane.
      on = PickPlane(nullptr).ClosestPointTo(point);
      return on.IsValid();
    case constraint::surface:
      // A line whose ends are equal tells PointOnSurface() to search for the nearest point instead
      // of intersecting. If the search fails, the typed point is used as it is.
      if (!PointOnSurface(LX_Line(point, point), on)) on = point;
      return true;
    case constraint::line: {
      double t = 0.0;
      if (!m_line.ClosestPointTo(point, &t)) return false;
      on = m_line.PointAt(t);
      return on.IsValid();
    }
    case constraint::circle: {
      double angle = 0.0;
      if (!m_circle.ClosestPointTo(point, &angle)) return false;
      on = m_circle.PointAt(angle);
      return on.IsValid();
    }
    case constraint::sphere:
      return NearestOnSphere(m_sphere, point, on);
  }
  return false;
}

// An explicit plane constraint wins. Otherwise it is the construction plane of the given viewport,
// of the active one when vp is null, or world XY when there is no view. Running through the base
// moves the origin and keeps the plane's axes. Unconstrained picks use this plane as well.
LX_Plane CQuarnGetPoint::PickPlane(const CQuarnViewport* vp) const {
  if (m_constraint == constraint::plane) return m_plane;
  if (vp == nullptr) {
    const CQuarnView* active = QuarnApp().ActiveView();
    if (active != nullptr) vp = &active->ActiveViewport();
  }
  LX_Plane plane = vp != nullptr ? vp->ConstructionPlane() : LX_Plane::World_xy;
  if (m_constraint == constraint::construction_plane && m_through_base && m_has_base) plane.SetOrigin(m_base);
  return plane;
}

// onPickPlane is true only when the pixel's line really met the pick plane. PointUnderPixel()
// needs to know, because rounding to the grid would shift a point that lies off that plane.
bool CQuarnGetPoint::ConstrainedUnderPixel(const CQuarnViewport& vp, double viewX, double viewY, LX_3dPoint& point,
                                           bool& onPickPlane) const {
  onPickPlane = false;
  LX_Line line;
  if (!vp.GetFrustumLine(viewX, viewY, line)) return false;
  switch (m_constraint) {
    case constraint::surface:
      return PointOnSurface(line, point);
    case constraint::line:
      return NearestOnLine(m_line, line, vp, point);
    case constraint::circle:
      return NearestOnCircle(m_circle, line, vp, viewX, viewY, point);
    case constraint::sphere:
      return NearestOnSphere(m_sphere, line, vp, point);
    default:
      break;
  }
  const LX_Plane plane = PickPlane(&vp);
  if (vp.ViewToWorld(viewX, viewY, plane, point)) {
    onPickPlane = true;
    return true;
  }
  // The line runs along the plane, or meets it behind the camera: its
  // point at the depth of the view's target stands in.
  LX_3dPoint p;
  if (!AtTargetDepth(vp, line, p)) return false;
  const LX_3dPoint on = m_constraint != constraint::none ? plane.ClosestPointTo(p) : p;
  if (!on.IsValid()) return false;
  point = on;
  return true;
}

// Applies the constraint first, then snap points, then the grid. A snap point in reach wins over
// the other two and is returned exactly as it was added.
bool CQuarnGetPoint::PointUnderPixel(const CQuarnViewport& vp, double viewX, double viewY, LX_3dPoint& point) const {
  LX_3dPoint p;
  bool onPickPlane = false;
  if (!ConstrainedUnderPixel(vp, viewX, viewY, p, onPickPlane)) return false;
  LX_2dPoint at;
  if (!m_snap_points.empty() && vp.WorldToView(p, at)) {
    const LX_3dPoint* nearest = nullptr;
    // The search starts at the limit itself, so a snap point farther off is never taken. The
    // second half of the test below lets one lying exactly at the limit count while none has been
    // found yet.
    double nearestDistance = kSnapPixels;
    for (const LX_3dPoint& snap : m_snap_points) {
      LX_2dPoint pixel;
      if (!vp.WorldToView(snap, pixel)) continue;
      // Nearness is measured on screen, in pixels from the constrained point and not from the raw
      // pointer position, so zooming changes which snap points are in reach.
      const double distance = std::hypot(pixel.x - at.x, pixel.y - at.y);
      // Of equally near snap points the first added wins.
      if (distance < nearestDistance || (nearest == nullptr && distance <= nearestDistance)) {
        nearest = &snap;
        nearestDistance = distance;
      }
    }
    if (nearest != nullptr) {
      point = *nearest;
      return true;
    }
  }
  // Grid snapping is for free picks on the pick plane; a constrained point would be pulled off its
  // line, circle or surface.
  if (m_constraint == constraint::none && onPickPlane && QuarnApp().AppSettings().GridSnap()) {
    const LX_Plane plane = PickPlane(&vp);
    double s = 0.0, t = 0.0;
    if (plane.ClosestPointTo(p, &s, &t)) {
      // Grid points are the whole numbers in the plane's own coordinates: s = 2.6 and t = -1.2
      // become 3 and -1.
      const LX_3dPoint grid = plane.PointAt(std::round(s), std::round(t));
      if (grid.IsValid()) p = grid;
    }
  }
  point = p;
  return true;
}

// Follows the pointer while this getter waits. The point and the distance prompt are brought up to
// date before the redraw, so the drawn feedback matches them. False means the getter is not
// listening or the pixel gives no point, and nothing has changed.
bool CQuarnGetPoint::MouseMove(CQuarnView& view, POINT viewPoint, UINT flags) {
  CQuarnDoc* doc = QuarnApp().ActiveDoc();
  // Once the getter has its answer (a pick, a cancel) the pointer changes
  // nothing more.
  if (WaitingGetPoint() != this || m_answer != no_result || doc == nullptr || view.Document() != doc) return false;
  CQuarnViewport& vp = view.ActiveViewport();
  LX_3dPoint p;
  if (!PointUnderPixel(vp, viewPoint.x, viewPoint.y, p)) return false;
  m_current = p;
  m_has_current = true;
  m_last_view = &view;
  // Remembered with the view so that MousePick() can tell whether the pointer is already at the
  // clicked pixel.
  m_last_pixel = viewPoint;
  OnMouseMove(vp, flags, p, &viewPoint);
  m_drew = true;
  // The view under the pointer shows the feedback now; the others when
  // they are next read.
  LX_SimpleArray<CQuarnView*> views;
  doc->GetViewList(views, true, true);
  for (int i = 0; i < views.Count(); ++i)
    if (views[i] != nullptr && views[i] != &view) views[i]->Invalidate();
  view.Redraw();
  return true;
}

// The point is worked out before anything changes, so a click on a pixel without a point has no
// effect.
bool CQuarnGetPoint::MousePick(CQuarnView& view, POINT viewPoint, UINT flags) {
  LX_3dPoint p;
  if (WaitingGetPoint() != this || m_answer != no_result ||
      !PointUnderPixel(view.ActiveViewport(), viewPoint.x, viewPoint.y, p))
    return false;
  // A pointer that is not yet there moves there first.
  const bool there = m_last_view == &view && m_last_pixel.x == viewPoint.x && m_last_pixel.y == viewPoint.y;
  // The move has to come before m_answer is set, because MouseMove() refuses to act once there is
  // an answer.
  if (!there && !MouseMove(view, viewPoint, flags)) return false;
  if (CQuarnDoc* doc = view.Document()) doc->SetActiveView(&view);
  m_point = p;
  m_current = p;
  m_has_current = true;
  // Nothing returns to the command yet. GetInput() finds this value when the command that caused
  // the click has finished, and it makes the getter ignore further moves and clicks.
  m_answer = point;
  return true;
}

// Exactly one of the two button handlers picks: this one by default, or MouseButtonUp() when
// GetPoint() was asked to wait for the release.
bool CQuarnGetPoint::MouseButtonDown(CQuarnView& view, POINT viewPoint, UINT flags) {
  if (WaitingGetPoint() != this || m_on_mouse_up) return false;
  return MousePick(view, viewPoint, flags);
}

bool CQuarnGetPoint::MouseButtonUp(CQuarnView& view, POINT viewPoint, UINT flags) {
  if (WaitingGetPoint() != this || !m_on_mouse_up) return false;
  return MousePick(view, viewPoint, flags);
}

CQuarnView* CQuarnGetPoint::View() const {
  CQuarnDoc* doc = QuarnApp().ActiveDoc();
  // The remembered view may have been closed since, so its pointer is only compared with the
  // document's views and is not followed until it has been found among them.
  if (m_last_view != nullptr && doc != nullptr) {
    // Only while the view is still one of the open document's.
    LX_SimpleArray<CQuarnView*> views;
    doc->GetViewList(views, true, true);
    for (int i = 0; i < views.Count(); ++i)
      if (views[i] == m_last_view) return m_last_view;
  }
  return CQuarnGet::View();
}

// Like a pick, this leaves an answer for GetInput() to return. It does nothing when another getter
// is the one waiting.
void CQuarnGetPoint::CancelWait() {
  if (WaitingGetPoint() == this) m_answer = cancel;
}

void CQuarnGetPoint::ShowDistance(const LX_3dPoint& point) const {
  LX_wString text;
  // Built from the getter's own prompt, not the one on display, so repeated moves do not pile up
  // distances. With the prompt "End", base (0,0,0) and point (3,4,0) it reads "End (distance 5)".
  text.Format(L"%s (distance %g)", CommandPrompt() != nullptr ? CommandPrompt() : L"", m_base.DistanceTo(point));
  QuarnApp().SetCommandPrompt(text);
}

bool CQuarnGetPoint::Constrain(const LX_Surface& surface) {
  if (!surface.IsValid()) return false;
  ClearConstraints();
  // The address is kept, not a copy: the surface must stay alive and in place until the constraint
  // is cleared or replaced.
  m_surface = &surface;
  m_constraint = constraint::surface;
  return true;
}

bool CQuarnGetPoint::PointOnSurface(const LX_Line& line, LX_3dPoint& point) const {
  const LX_Surface& surface = *m_surface;
  double s = 0.0, t = 0.0;
  if (line.from == line.to) {
    // A typed point: the surface point nearest to it.
    if (!surface.GetClosestPoint(line.from, &s, &t)) return false;
    point = surface.PointAt(s, t);
    return point.IsValid();
  }
  // From the middle of the surface: where the line meets the tangent plane
  // there, taken back onto the surface, until it stays put. A flat surface
  // is done in one step; a curved one (a twisted patch) in a few.
  double s0 = 0.0, s1 = 0.0, t0 = 0.0, t1 = 0.0;
  if (!surface.GetDomain(0, &s0, &s1) || !surface.GetDomain(1, &t0, &t1)) return false;
  s = 0.5 * (s0 + s1);
  t = 0.5 * (t0 + t1);
  LX_3dPoint at = surface.PointAt(s, t);
  for (int step = 0; step < 32; ++step) {
    const LX_Plane tangent(at, surface.NormalAt(s, t));
    // Where the surface has no usable normal the search stops and the point reached so far is the
    // answer.
    if (!tangent.IsValid()) break;
    // The same ratio as in AtTargetDepth(): a / run is the parameter at which the line crosses the
    // tangent plane.
    const double a = tangent.ValueAt(line.from), run = a - tangent.ValueAt(line.to);
    // The line runs along the surface here: the nearest point so far.
    if (!(std::fabs(run) > 1.0e-12 * std::max(1.0, line.Length()))) break;
    if (!surface.GetClosestPoint(line.PointAt(a / run), &s, &t)) return false;
    const LX_3dPoint next = surface.PointAt(s, t);
    // The tolerance grows with the distance from the origin, because a double resolves less there:
    // 1e-10 near it, 1e-7 at 1000 units. If 32 steps do not settle, the last point found is used.
    const bool settled = next.DistanceTo(at) <= 1.0e-10 * std::max(1.0, at.DistanceTo(LX_3dPoint(0, 0, 0)));
    at = next;
    if (settled) break;
  }
  if (!at.IsValid()) return false;
  point = at;
  return true;
}

// Draws for the active document only, and not before the getter has a current point. SetPoint()
// can supply one before the pointer has moved.
void QuarnDrawPointFeedback(CQuarnDisplayPipeline& pipeline) {
  CQuarnGetPoint* get = CQuarnGetPoint::WaitingGetPoint();
  LX_3dPoint point;
  if (get == nullptr || pipeline.Document() == nullptr || pipeline.Document() != QuarnApp().ActiveDoc() ||
      !get->CurrentPoint(point))
    return;
  get->DynamicDraw(pipeline, point);
}

// An index with no entry gives a shared empty reference, so a caller can test the object it holds
// instead of the index. The reference to a real entry holds until the next GetObjects().
const CQuarnObjRef& CQuarnGetObject::Object(int index) const {
  static const CQuarnObjRef none;
  const CQuarnObjRef* r = m_objects.At(index);
  return r != nullptr ? *r : none;
}

bool CQuarnGetObject::CustomGeometryFilter(const CQuarnObject*, const LX_Geometry*) const { return true; }

// Only the sign of faceIndex matters: callers pass 0 for a face and -1 for a whole object. The
// custom filter comes last, so an override is not asked about deleted objects, block contents or
// kinds already ruled out.
bool CQuarnGetObject::Accepts(const CQuarnObject* object, int faceIndex) const {
  if (object == nullptr || object->IsDeleted()) return false;
  // The objects inside blocks are picked through their block's reference.
  if (object->IsInstanceDefinitionObject()) return false;
  if (object->IsReference() && !m_reference) return false;
  unsigned int kinds = static_cast<unsigned int>(object->ObjectType());
  // A picked face is a surface; a brep also passes the polysurface filter.
  if (faceIndex >= 0) kinds |= LX::surface_object;
  if (kinds & LX::brep_object) kinds |= LX::polysrf_filter;
  // A filter of 0 accepts all kinds; otherwise one shared bit is enough.
  if (m_filter != 0 && (m_filter & kinds) == 0) return false;
  return CustomGeometryFilter(object, object->Geometry());
}

// Without subobject picking any face index is dropped and the reference names the whole object.
// object must not be null when subobjects are allowed, as its geometry is read.
CQuarnObjRef CQuarnGetObject::MakeRef(const CQuarnObject* object, int faceIndex, const LX_3dPoint* point) const {
  if (!m_subobjects) {
    faceIndex = -1;
  } else if (faceIndex < 0) {
    // A brep of one face is that face.
    const auto* brep = dynamic_cast<const LX_Brep*>(object->Geometry());
    if (brep != nullptr && brep->FaceCount() == 1) faceIndex = 0;
  }
  return CQuarnObjRef(object, faceIndex, point);
}

// Takes a fitting selection made beforehand, or else gathers picks until the maximum is reached or
// Enter is given. A maximum of 0 or less means no upper limit, so Enter is then what completes the
// selection.
CQuarnGet::result CQuarnGetObject::GetObjects(int minimum, int maximum) {
  m_objects.Empty();
  if (minimum < 0) minimum = 0;
  CQuarnDoc* doc = QuarnApp().ActiveDoc();
  if (m_preselect && doc != nullptr) {
    for (int i = 0; i < doc->ObjectArrayCount(); ++i) {
      const CQuarnObject* o = doc->ObjectAt(i);
      if (!o->IsSelected()) continue;
      const CQuarnObjRef ref = MakeRef(o, -1, nullptr);
      if (Accepts(o, ref.Face() != nullptr ? 0 : -1)) m_objects.Append(ref);
    }
    const int n = m_objects.Count();
    // The selection is used as a whole or not at all: with a maximum of 1 and three objects
    // selected, it is dropped and the script is asked.
    if (n > 0 && n >= minimum && (maximum <= 0 || n <= maximum)) return m_result = object;
    m_objects.Empty();
  }
  for (;;) {
    // Enter finishes the selection.
    const bool accept_nothing = m_accept_nothing;
    // Switched on so that GetInput() reports Enter as nothing and not as cancel. The getter's own
    // setting is put back at once and decides below what an Enter without picks means.
    m_accept_nothing = true;
    const result r = GetInput();
    m_accept_nothing = accept_nothing;
    if (r == object) {
      // ParseInput() has already stored the objects. The test is "at least" because a group or
      // SelAll can add several in one go and pass the maximum.
      if (maximum > 0 && m_objects.Count() >= maximum) return m_result = object;
      continue;
    }
    if (r == nothing) {
      const int n = m_objects.Count();
      // With a minimum of 2 and one object picked, Enter cancels. With none picked the result is
      // nothing if the getter accepts that, else cancel.
      if (n > 0 && n >= minimum) return m_result = object;
      return m_result = (n == 0 && accept_nothing) ? nothing : cancel;
    }
    // Options, cancel and exit go straight to the caller. Calling GetObjects() again after an
    // option starts with an empty list.
    return r;
  }
}

namespace {

// An id is tried before a name, and text that looks like an id but belongs to no object is still
// looked up as a name.
const CQuarnObject* ObjectNamed(const CQuarnDoc& doc, const std::wstring& text) {
  if (text.empty()) return nullptr;
  LX_UUID id{};
  const CQuarnObject* o = nullptr;
  if (LX_UuidFromString(text.c_str(), id)) o = doc.LookupObject(id);
  if (o == nullptr) o = doc.FindObjectByName(text.c_str());
  return o;
}

// A face index: digits only.
bool ParseFaceIndex(const std::wstring& text, int* index) {
  // Nine digits at most keeps the value within an int: 999999999 fits. Signs, blanks and decimals
  // are refused.
  if (text.empty() || text.size() > 9) return false;
  int v = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') return false;
    v = v * 10 + (c - L'0');
  }
  *index = v;
  return true;
}

}  // namespace

CQuarnGet::result CQuarnGetObject::ParseInput(const std::wstring& token, bool quoted) {
  CQuarnDoc* doc = QuarnApp().ActiveDoc();
  if (doc == nullptr) return no_result;
  // The same object and face are stored once. Picking them again changes nothing, yet still counts
  // as a successful pick.
  auto add_one = [this](const CQuarnObjRef& ref) {
    for (const CQuarnObjRef& r : m_objects)
      if (r.Object() == ref.Object() && r.Face() == ref.Face()) return;
    m_objects.Append(ref);
  };
  // Members of the object's groups come along when groups are on, provided the filter accepts
  // them. They are added through add_one, so their own further groups are not followed.
  auto add = [&](const CQuarnObjRef& ref) {
    add_one(ref);
    if (!m_groups || ref.Object() == nullptr) return;
    const CQuarnGroupTable& groups = doc->GroupTable();
    for (int g : ref.Object()->Attributes().m_group_list) {
      if (g < 0 || g >= groups.GroupCount() || groups[g].IsDeleted()) continue;
      LX_SimpleArray<const CQuarnObject*> members;
      groups.GroupMembers(g, members);
      for (const CQuarnObject* member : members)
        if (member != ref.Object() && Accepts(member)) add_one(MakeRef(member, -1, nullptr));
    }
  };
  // Quoted, the word is the name of an object. Objects picked earlier count towards added too, so
  // a second SelAll is no error.
  if (!quoted && (win32::EqualNoCase(token, L"_SelAll") || win32::EqualNoCase(token, L"SelAll"))) {
    int added = 0;
    for (int i = 0; i < doc->ObjectArrayCount(); ++i) {
      const CQuarnObject* o = doc->ObjectAt(i);
      const CQuarnObjRef ref = o != nullptr ? MakeRef(o, -1, nullptr) : CQuarnObjRef();
      if (Accepts(o, ref.Face() != nullptr ? 0 : -1)) {
        add(ref);
        ++added;
      }
    }
    if (added == 0) {
      QuarnApp().Print(L"No objects can be picked here.\n");
      return cancel;
    }
    return object;
  }
  // The whole token names the object, or a name followed by a face index
  // and a pick point: name[:face][@x,y,z].
  const CQuarnObject* o = ObjectNamed(*doc, token);
  std::wstring name = token;
  int face = -1;
  bool has_point = false;
  LX_3dPoint point;
  // Suffixes are tried after the whole token, so a name that itself contains "@" or ":" is still
  // found. For "Wall:2@1,0,3" the point (1,0,3) is cut off first; if "Wall:2" names nothing, face
  // 2 of "Wall" is tried. An "@" not followed by a point leaves the name uncut.
  if (o == nullptr) {
    const size_t at = name.rfind(L'@');
    if (at != std::wstring::npos && QuarnParsePoint(name.substr(at + 1), &point)) {
      has_point = true;
      name.erase(at);
      o = ObjectNamed(*doc, name);
    }
  }
  if (o == nullptr && m_subobjects) {
    const size_t colon = name.rfind(L':');
    int index = -1;
    if (colon != std::wstring::npos && ParseFaceIndex(name.substr(colon + 1), &index)) {
      o = ObjectNamed(*doc, name.substr(0, colon));
      if (o != nullptr) {
        face = index;
        name.erase(colon);
      }
    }
  }
  if (o == nullptr) {
    // Name=value that names no object is an option the getter does not
    // offer: the person is told which it offers.
    if (!quoted && token.find(L'=') != std::wstring::npos && OptionCount() > 0)
      QuarnApp().Print(L"%s\n", InvalidInputText(token).c_str());
    else
      QuarnApp().Print(L"No object is named \"%s\".\n", token.c_str());
    return cancel;
  }
  if (face >= 0) {
    const auto* brep = dynamic_cast<const LX_Brep*>(o->Geometry());
    if (brep == nullptr) {
      QuarnApp().Print(L"The object \"%s\" has no faces to pick.\n", name.c_str());
      return cancel;
    }
    // Checked before the reference is made, so MakeRef() is never given a face the brep does not
    // have.
    if (face >= brep->FaceCount()) {
      QuarnApp().Print(L"The object \"%s\" has no face %d.\n", name.c_str(), face);
      return cancel;
    }
  }
  // Made before the filter is asked, because a brep of one face may become a face here and then
  // passes a surface filter.
  const CQuarnObjRef ref = MakeRef(o, face, has_point ? &point : nullptr);
  if (!Accepts(o, ref.Face() != nullptr ? 0 : -1)) {
    QuarnApp().Print(L"The object \"%s\" cannot be picked here.\n", token.c_str());
    return cancel;
  }
  add(ref);
  return object;
}

// ---- Rectangles ----

CArgsQuarnGetPlane::CArgsQuarnGetPlane() {
  // Rows are the modes and columns the points in the order they are asked for. The corners row has
  // an empty third prompt because that mode needs two points.
  static const wchar_t* const kDefaults[3][3] = {
      {L"First corner", L"End of first edge", L"Height"},
      {L"First corner", L"Other corner", L""},
      {L"First corner", L"End of base edge", L"Height"},
  };
  for (int m = 0; m < 3; ++m)
    for (int p = 0; p < 3; ++p) m_prompts[m][p] = kDefaults[m][p];
}

void CArgsQuarnGetPlane::SetFirstPointPrompt(int mode, const wchar_t* prompt) {
  if (mode >= 0 && mode < 3) m_prompts[mode][0] = prompt;
}

void CArgsQuarnGetPlane::SetSecondPointPrompt(int mode, const wchar_t* prompt) {
  if (mode >= 0 && mode < 3) m_prompts[mode][1] = prompt;
}

void CArgsQuarnGetPlane::SetThirdPointPrompt(int mode, const wchar_t* prompt) {
  if (mode >= 0 && mode < 3) m_prompts[mode][2] = prompt;
}

// A mode or point outside the table gives an empty prompt; the setters ignore such a mode in the
// same way.
const wchar_t* CArgsQuarnGetPlane::PointPrompt(int mode, int point) const {
  if (mode < 0 || mode >= 3 || point < 0 || point >= 3) return L"";
  return m_prompts[mode][point];
}

namespace {

// The index is the mode number passed to Allows() and PointPrompt(), so the order must match the
// rows of the prompt table.
const wchar_t* const kPlaneModeOptions[3] = {L"ThreePoint", L"Corners", L"Vertical"};

// The corners of a rectangle from the points of one way; false when the
// points span no area.
bool RectangleFromPoints(int mode, const LX_3dPoint p[3], LX_3dPoint corners[4]) {
  LX_3dVector edge, side;
  switch (mode) {
    case CArgsQuarnGetPlane::corners_mode:
      // The sides run along world x and y at the height of the first corner; the second point's z
      // is not used.
      edge = LX_3dVector(p[1].x - p[0].x, 0.0, 0.0);
      side = LX_3dVector(0.0, p[1].y - p[0].y, 0.0);
      break;
    case CArgsQuarnGetPlane::vertical_mode:
      edge = LX_3dVector(p[1].x - p[0].x, p[1].y - p[0].y, 0.0);
      // Only the height of the third point counts, so it may be given anywhere above or below the
      // base edge.
      side = LX_3dVector(0.0, 0.0, p[2].z - p[0].z);
      break;
    default: {
      edge = p[1] - p[0];
      const double length2 = edge * edge;
      if (length2 <= 0.0) return false;
      const LX_3dVector to_third = p[2] - p[0];
      // Takes away the part of the third point's offset that runs along the edge, which leaves a
      // square corner. For (0,0,0), (4,0,0) and (1,3,0) the ratio is 4 / 16, so (1,0,0) is removed
      // and the side is (0,3,0). The length test above keeps the division from being by zero.
      side = to_third - edge * ((to_third * edge) / length2);
      break;
    }
  }
  // The length of the cross product is the area. corners is written after this test, so a failed
  // call leaves it untouched.
  if (LX_CrossProduct(edge, side).Length() <= 1e-12) return false;
  corners[0] = p[0];
  corners[1] = p[0] + edge;
  corners[2] = p[0] + edge + side;
  corners[3] = p[0] + side;
  return true;
}

}  // namespace

CQuarnCommand::result QuarnGetRectangle(CArgsQuarnGetPlane& args, LX_3dPoint corners[4]) {
  if (corners == nullptr) return CQuarnCommand::failure;
  int mode = args.GetMode();
  // A mode that is not allowed gives way to the first one that is; with none allowed the call
  // fails before asking for anything.
  if (!args.Allows(mode)) {
    mode = -1;
    for (int m = 0; m < 3 && mode < 0; ++m)
      if (args.Allows(m)) mode = m;
    if (mode < 0) return CQuarnCommand::failure;
  }
  LX_3dPoint points[3];
  int asked = 0;
  // A first point supplied by the caller counts as answered, and the script is asked for the
  // second one straight away.
  if (args.GetFirstPoint(points[0])) asked = 1;
  for (;;) {
    const int needed = mode == CArgsQuarnGetPlane::corners_mode ? 2 : 3;
    if (asked == needed) {
      if (!RectangleFromPoints(mode, points, corners)) {
        QuarnApp().Print(L"The rectangle has no area.\n");
        return CQuarnCommand::cancel;
      }
      args.SetGetMode(mode);
      return CQuarnCommand::success;
    }
    CQuarnGetPoint get;
    get.SetCommandPrompt(args.PointPrompt(mode, asked));
    // Only allowed modes are offered, so an option's index is not its mode. With modes 0 and 2
    // allowed, index 1 stands for mode 0 and index 2 for mode 2.
    int option_mode[3] = {-1, -1, -1};
    for (int m = 0; m < 3; ++m) {
      if (!args.Allows(m)) continue;
      const int index = get.AddCommandOption(CQuarnCommandOptionName(kPlaneModeOptions[m]));
      if (index > 0 && index <= 3) option_mode[index - 1] = m;
    }
    const CQuarnGet::result r = get.GetPoint();
    if (r == CQuarnGet::option) {
      const int index = get.OptionIndex();
      if (index > 0 && index <= 3 && option_mode[index - 1] >= 0) {
        mode = option_mode[index - 1];
        // The points mean something else in the new mode, so asking starts over, even for a first
        // point the caller supplied.
        asked = 0;
      }
      continue;
    }
    // Enter, cancel and exit all end the rectangle; the mode in args is updated on success only.
    if (r != CQuarnGet::point) return CQuarnCommand::cancel;
    points[asked++] = get.Point();
  }
}
