/*
 * Runs dialogs: default message handling, keyboard navigation, access to controls by id, and
 * message boxes handed to ScriptedUser. IsDialogMessageW turns key presses into WM_NEXTDLGCTL or
 * WM_COMMAND for the dialog; DefDlgProcW offers each message to the dialog procedure first and
 * applies defaults only if that declines. The default button is found by sending DM_GETDEFID, so a
 * dialog procedure can override the answer. EndDialog only records the result on the window, where
 * GetDialogResult picks it up. Tab order and groups both follow sibling order.
 */
#include "runtime.h"

#include <algorithm>
#include <climits>
#include <cwctype>

namespace win32::detail {

// The group of a control: from the nearest sibling at or before it with
// WS_GROUP up to the next sibling with WS_GROUP.
std::vector<HWND> DialogGroup(HWND control) {
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  std::vector<HWND> group;
  Window* w = rt.Find(control);
  // Unknown and parentless windows have no siblings to group with, so the result is empty.
  if (w == nullptr || w->parent == nullptr) return group;
  const auto& siblings = rt.Siblings(*w);
  auto self = std::find(siblings.begin(), siblings.end(), control);
  if (self == siblings.end()) return group;
  auto first = self;
  while (first != siblings.begin()) {
    Window* s = rt.Find(*first);
    if (s != nullptr && (s->style & WS_GROUP)) break;
    --first;
  }
  // The first entry may carry WS_GROUP itself, so only later ones end the group. With siblings A
  // (WS_GROUP), B, C and D (WS_GROUP), starting from C walks back to A and collects A, B, C. If
  // nothing before the control has the style, the group starts at the first sibling.
  for (auto it = first; it != siblings.end(); ++it) {
    Window* s = rt.Find(*it);
    if (it != first && s != nullptr && (s->style & WS_GROUP)) break;
    group.push_back(*it);
  }
  return group;
}

}  // namespace win32::detail

using namespace win32::detail;

namespace {

// Window property holding the id set by DM_SETDEFID. Zero and absent look the same to DM_GETDEFID,
// which then searches the children.
const wchar_t kDefIdProp[] = L"headless.DefId";

bool Usable(HWND window) { return IsWindowVisible(window) && IsWindowEnabled(window); }

// Lists direct children only; controls nested deeper do not appear, which limits tab navigation to
// the same level.
std::vector<HWND> ChildList(HWND dialog) {
  std::vector<HWND> list;
  for (HWND c = GetWindow(dialog, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) list.push_back(c);
  return list;
}

bool IsButtonType(HWND window, DWORD type) {
  wchar_t cls[16];
  GetClassNameW(window, cls, 16);
  // The class is compared as well because the low style bits mean something different for other
  // control classes. A class name cut off at 15 characters cannot match by accident, being longer
  // than "Button".
  return SameName(cls, WC_BUTTONW) && (GetWindowLongW(window, GWL_STYLE) & BS_TYPEMASK) == type;
}

HWND DefaultButton(HWND dialog) {
  const LRESULT def = SendMessageW(dialog, DM_GETDEFID, 0, 0);
  if (HIWORD(def) == DC_HASDEFID) return GetDlgItem(dialog, LOWORD(def));
  return nullptr;
}

}  // namespace

LRESULT WINAPI DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrW(dialog, DWLP_DLGPROC));
  if (proc != nullptr) {
    // Cleared before the call so that a procedure which handles the message without setting a
    // result yields 0 and not the result of an earlier message.
    SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 0);
    const INT_PTR handled = proc(dialog, message, wParam, lParam);
    if (handled) {
      switch (message) {
        case WM_CTLCOLORMSGBOX: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX: case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG: case WM_CTLCOLORSCROLLBAR: case WM_CTLCOLORSTATIC: case WM_COMPAREITEM:
        case WM_VKEYTOITEM: case WM_CHARTOITEM: case WM_QUERYDRAGICON: case WM_INITDIALOG:
          // For these messages the procedure's return value is itself the answer, for instance a
          // brush or an index; the others report through DWLP_MSGRESULT.
          return handled;
        default:
          // The procedure may have destroyed the dialog, and then its window data can no longer be
          // read.
          return IsWindow(dialog) ? GetWindowLongPtrW(dialog, DWLP_MSGRESULT) : 0;
      }
    }
    if (!IsWindow(dialog)) return 0;
  }
  switch (message) {
    case WM_CLOSE: {
      // Closing is treated as pressing Cancel: the dialog is not destroyed here, the procedure
      // decides on WM_COMMAND. A disabled Cancel button refuses with a beep, while a missing one
      // still posts the command with a null handle.
      HWND cancel = GetDlgItem(dialog, IDCANCEL);
      if (cancel != nullptr && !IsWindowEnabled(cancel)) {
        MessageBeep(0);
        return 0;
      }
      PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
      return 0;
    }
    case DM_GETDEFID: {
      const auto stored = reinterpret_cast<INT_PTR>(GetPropW(dialog, kDefIdProp));
      if (stored != 0) return MAKELRESULT(static_cast<WORD>(stored), DC_HASDEFID);
      for (HWND child : ChildList(dialog))
        if (IsButtonType(child, BS_DEFPUSHBUTTON)) return MAKELRESULT(GetDlgCtrlID(child), DC_HASDEFID);
      return 0;
    }
    case DM_SETDEFID: {
      // This must run before the property changes, since DefaultButton asks for the current id.
      // Afterwards it would find the new button and leave the old one drawn as default.
      if (HWND old = DefaultButton(dialog); old != nullptr && IsButtonType(old, BS_DEFPUSHBUTTON))
        SendMessageW(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
      SetPropW(dialog, kDefIdProp, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(wParam)));
      // Only a plain push button is restyled, so check boxes and other types keep their look even
      // when their id becomes the default.
      if (HWND button = GetDlgItem(dialog, static_cast<int>(wParam)); button && IsButtonType(button, BS_PUSHBUTTON))
        SendMessageW(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
      return TRUE;
    }
    case WM_NEXTDLGCTL: {
      // A nonzero low word of lParam means wParam is the window to focus; otherwise wParam gives
      // the direction, nonzero for the previous tab stop.
      HWND target = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                                   : GetNextDlgTabItem(dialog, GetFocus(), wParam != 0);
      if (target != nullptr) {
        SetFocus(target);
        // Moving into a control that supports selection selects all of its text, so typing
        // replaces it.
        if (SendMessageW(target, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageW(target, EM_SETSEL, 0, -1);
      }
      return 0;
    }
    case WM_ACTIVATE:
    case WM_SETFOCUS: {
      if (message == WM_ACTIVATE && LOWORD(wParam) == WA_INACTIVE) return 0;
      HWND focus = GetFocus();
      // Focus already inside the dialog is kept, so activating it again does not throw the user
      // back to the first control.
      if (focus != nullptr && IsChild(dialog, focus)) return 0;
      HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
      if (first != nullptr) SetFocus(first);
      else if (message == WM_ACTIVATE) SetFocus(dialog);
      return 0;
    }
    default:
      return DefWindowProcW(dialog, message, wParam, lParam);
  }
}

// Marks the dialog as ended without destroying it. A second call before the window is gone
// overwrites the earlier result.
BOOL WINAPI EndDialog(HWND dialog, INT_PTR result) {
  bool otherThread = false;
  {
    Runtime& rt = Runtime::Get();
    Lock lock(rt.mutex);
    Window* w = rt.Find(dialog);
    if (w == nullptr) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    w->dialogEnded = true;
    w->dialogResult = result;
    otherThread = w->thread != CurrentThreadId();
  }
  // A modal loop blocked in GetMessage on the dialog's thread must wake up.
  if (otherThread) PostMessageW(dialog, WM_NULL, 0, 0);
  return TRUE;
}

namespace win32 {

// Returns true only once a dialog has ended, and leaves *result untouched otherwise. A live window
// answers from its own record; a handle that no longer resolves is looked up in endedDialogs.
bool GetDialogResult(HWND dialog, INT_PTR* result) {
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  Window* w = rt.Find(dialog);
  if (w == nullptr) {
    for (auto& [handle, value] : rt.endedDialogs) {
      if (handle != dialog) continue;
      if (result != nullptr) *result = value;
      return true;
    }
    return false;
  }
  if (!w->dialogEnded) return false;
  if (result != nullptr) *result = w->dialogResult;
  return true;
}

}  // namespace win32

LRESULT WINAPI SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND item = GetDlgItem(dialog, id);
  return item != nullptr ? SendMessageW(item, message, wParam, lParam) : 0;
}

BOOL WINAPI SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
  HWND item = GetDlgItem(dialog, id);
  return item != nullptr ? SetWindowTextW(item, text) : FALSE;
}

UINT WINAPI GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int maxCount) {
  HWND item = GetDlgItem(dialog, id);
  if (item == nullptr) {
    // Leaves a valid empty string when the control is missing, so a caller that ignores the return
    // value does not read an unset buffer.
    if (text != nullptr && maxCount > 0) text[0] = 0;
    return 0;
  }
  return static_cast<UINT>(GetWindowTextW(item, text, maxCount));
}

BOOL WINAPI SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  const std::wstring text =
      isSigned ? std::to_wstring(static_cast<int>(value)) : std::to_wstring(value);
  return SetDlgItemTextW(dialog, id, text.c_str());
}

// Accepts optional spaces around one decimal number and rejects anything else, so "12abc" fails.
// Failure returns 0, and only *translated tells that apart from a real zero; it starts as FALSE
// and turns TRUE at the very end.
UINT WINAPI GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  if (translated != nullptr) *translated = FALSE;
  HWND item = GetDlgItem(dialog, id);
  if (item == nullptr) return 0;
  const int length = GetWindowTextLengthW(item);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(item, text.data(), length + 1)));
  size_t i = 0;
  while (i < text.size() && std::iswspace(text[i])) ++i;
  bool negative = false;
  if (isSigned && i < text.size() && text[i] == L'-') {
    negative = true;
    ++i;
  }
  const size_t digitsStart = i;
  unsigned long long value = 0;
  while (i < text.size() && text[i] >= L'0' && text[i] <= L'9') {
    value = value * 10 + static_cast<unsigned>(text[i] - L'0');
    // Checking after each digit keeps value within 32 bits before the next multiplication, so the
    // 64-bit arithmetic cannot overflow however long the text is.
    if (value > 0xFFFFFFFFull) return 0;
    ++i;
  }
  if (i == digitsStart) return 0;
  while (i < text.size() && std::iswspace(text[i])) ++i;
  if (i != text.size()) return 0;
  if (isSigned) {
    // The negative range reaches one further than the positive: -2147483648 is accepted,
    // 2147483648 is not.
    if (negative ? value > static_cast<unsigned long long>(INT_MAX) + 1 : value > INT_MAX) return 0;
  }
  if (translated != nullptr) *translated = TRUE;
  const long long signedValue = negative ? -static_cast<long long>(value) : static_cast<long long>(value);
  // A negative number comes back as its two's complement bits, so "-5" gives 0xFFFFFFFB, which the
  // caller casts to int.
  return static_cast<UINT>(signedValue);
}

BOOL WINAPI CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND item = GetDlgItem(dialog, id);
  if (item == nullptr) return FALSE;
  SendMessageW(item, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT WINAPI IsDlgButtonChecked(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  return item != nullptr ? static_cast<UINT>(SendMessageW(item, BM_GETCHECK, 0, 0)) : 0;
}

BOOL WINAPI CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
  // Both ends are included and ids without a control are skipped. A checkId outside the range
  // clears every button in it.
  for (int id = firstId; id <= lastId; ++id) {
    if (HWND item = GetDlgItem(dialog, id))
      SendMessageW(item, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  return TRUE;
}

BOOL WINAPI MapDialogRect(HWND dialog, LPRECT rect) {
  if (rect == nullptr || !IsWindow(dialog)) return FALSE;
  constexpr int kBaseX = 6;
  constexpr int kBaseY = 13;
  auto scale = [](LONG v, int base, int div) {
    const long long p = static_cast<long long>(v) * base;
    // Rounds to the nearest pixel, with halves going away from zero. Horizontally 7 units give 42,
    // then (42 + 2) / 4 = 11; -7 gives -11, because the sign is taken out before dividing.
    return static_cast<LONG>(p >= 0 ? (p + div / 2) / div : -((-p + div / 2) / div));
  };
  rect->left = scale(rect->left, kBaseX, 4);
  rect->right = scale(rect->right, kBaseX, 4);
  rect->top = scale(rect->top, kBaseY, 8);
  rect->bottom = scale(rect->bottom, kBaseY, 8);
  return TRUE;
}

LONG WINAPI GetDialogBaseUnits() { return MAKELONG(8, 16); }

HWND WINAPI GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> children = ChildList(dialog);
  std::vector<HWND> stops;
  for (HWND child : children)
    if ((GetWindowLongW(child, GWL_STYLE) & WS_TABSTOP) && Usable(child)) stops.push_back(child);
  if (stops.empty()) return control;
  if (control == nullptr) return previous ? stops.back() : stops.front();
  auto at = std::find(children.begin(), children.end(), control);
  // A control that is not a direct child has no place in the order, so the search starts from one
  // end.
  if (at == children.end()) return previous ? stops.back() : stops.front();
  const size_t n = children.size();
  size_t index = static_cast<size_t>(at - children.begin());
  // Walks all children, not just the stops, so it works from a control that is no tab stop itself.
  // Adding n before subtracting keeps the unsigned index from wrapping below zero: from index 0 of
  // 3, previous gives (0 + 2) % 3 = 2. The last step lands on the control again, so a lone stop
  // returns itself.
  for (size_t step = 0; step < n; ++step) {
    index = previous ? (index + n - 1) % n : (index + 1) % n;
    HWND candidate = children[index];
    if (std::find(stops.begin(), stops.end(), candidate) != stops.end()) return candidate;
  }
  return control;
}

HWND WINAPI GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  if (control == nullptr) return GetNextDlgTabItem(dialog, nullptr, previous);
  const std::vector<HWND> group = DialogGroup(control);
  auto at = std::find(group.begin(), group.end(), control);
  if (at == group.end()) return control;
  const size_t n = group.size();
  size_t index = static_cast<size_t>(at - group.begin());
  // Starts at 1 so the control itself is not tested; it is returned only when no other member is
  // visible and enabled.
  for (size_t step = 1; step < n; ++step) {
    index = previous ? (index + n - 1) % n : (index + 1) % n;
    if (Usable(group[index])) return group[index];
  }
  return control;
}

// TRUE means the message has been dealt with, either as navigation or by dispatching it here, so
// the caller must not dispatch it again.
BOOL WINAPI IsDialogMessageW(HWND dialog, LPMSG msg) {
  if (msg == nullptr || msg->hwnd == nullptr) return FALSE;
  if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
  // The target control is asked first which keys it wants, because its answer decides whether the
  // dialog may use them for navigation.
  const LRESULT code = SendMessageW(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
  if (msg->message == WM_KEYDOWN && !(code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE))) {
    switch (msg->wParam) {
      case VK_TAB:
        // Leaves the switch so that the key is dispatched to the control as ordinary input.
        if (code & DLGC_WANTTAB) break;
        if (HWND next = GetNextDlgTabItem(dialog, GetFocus(), GetKeyState(VK_SHIFT) < 0)) {
          SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
        }
        return TRUE;
      case VK_ESCAPE:
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
        return TRUE;
      case VK_RETURN: {
        const LRESULT def = SendMessageW(dialog, DM_GETDEFID, 0, 0);
        // Without a default id, Enter counts as IDOK. The command is sent even if no such button
        // exists, but a disabled button only beeps.
        const int id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
        HWND button = GetDlgItem(dialog, id);
        if (button == nullptr || IsWindowEnabled(button)) {
          SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
        } else {
          MessageBeep(0);
        }
        return TRUE;
      }
      default:
        break;
    }
  }
  if (msg->message == WM_CHAR && !(code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE | DLGC_WANTCHARS))) {
    // Tab, Enter and Escape characters are swallowed unless the control asked for characters, so
    // they do not reach it as typed text.
    if (msg->wParam == L'\t' || msg->wParam == L'\r' || msg->wParam == 0x1B) return TRUE;
  }
  TranslateMessage(msg);
  DispatchMessageW(msg);
  return TRUE;
}

int WINAPI MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  return headless::ScriptedUser::ShowMessageBox(owner, text ? text : L"", caption ? caption : L"Error", type);
}

int WINAPI MessageBoxExW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type, WORD) {
  return MessageBoxW(owner, text, caption, type);
}

int WINAPI MessageBoxIndirectW(const MSGBOXPARAMSW* params) {
  if (params == nullptr) return 0;
  auto resolve = [&](LPCWSTR s) -> std::wstring {
    if (s == nullptr) return {};
    // Text and caption may each be a string table id in place of a pointer. An id that is not
    // found gives an empty string, so the "Error" caption appears only when the caption is null.
    if (IS_INTRESOURCE(s)) {
      const std::wstring* found = win32::FindStringResource(
          reinterpret_cast<HMODULE>(params->hInstance), static_cast<UINT>(reinterpret_cast<ULONG_PTR>(s)));
      return found ? *found : std::wstring();
    }
    return s;
  };
  const std::wstring caption = params->lpszCaption ? resolve(params->lpszCaption) : L"Error";
  return headless::ScriptedUser::ShowMessageBox(params->hwndOwner, resolve(params->lpszText), caption,
                                                params->dwStyle);
}

BOOL WINAPI MessageBeep(UINT type) {
  headless::ScriptedUser::Beep(type);
  return TRUE;
}
