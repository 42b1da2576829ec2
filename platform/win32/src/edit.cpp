// "Edit": single- and multi-line text fields. The window text is the
// field's content; lines of a multi-line field end in "\r\n".
#include "control.h"

#include <algorithm>
#include <cwctype>

namespace win32::detail {
namespace {

constexpr UINT kDefaultLimit = 32767;

// The selection is the half-open range between two offsets into the window text, counted in
// wchar_t units, and equal offsets are a plain caret. The text itself is not kept here, so offsets
// must be checked against TextOf before they index anything.
struct EditState : ControlState {
  size_t selStart = 0;
  size_t selEnd = 0;
  // Counts the whole text, "\r\n" included. Only ReplaceSelection applies it, so text that is
  // already longer stays as it is.
  size_t limit = kDefaultLimit;
  bool modified = false;
  wchar_t passwordChar = L'*';
  LRESULT margins = 0;
};

bool Multi(HWND window) { return (StyleOf(window) & ES_MULTILINE) != 0; }

// Must follow each successful edit. The flag is set first, so a parent that asks EM_GETMODIFY from
// its EN_UPDATE handler already sees it. That handler may also destroy the window, hence the check
// before EN_CHANGE.
void Changed(HWND window, EditState& state) {
  state.modified = true;
  InvalidateRect(window, nullptr, TRUE);
  NotifyParent(window, EN_UPDATE);
  if (IsWindow(window)) NotifyParent(window, EN_CHANGE);
}

// Replaces the selection; the text limit cuts what is inserted (EN_MAXTEXT).
// Answers whether the text changed.
bool ReplaceSelection(HWND window, EditState& state, std::wstring insert) {
  std::wstring text = TextOf(window);
  // Clamped because the stored offsets may lie past the end of the text, where replace would
  // throw.
  const size_t a = std::min({state.selStart, state.selEnd, text.size()});
  const size_t b = std::min(std::max(state.selStart, state.selEnd), text.size());
  const size_t kept = text.size() - (b - a);
  // With a limit of 10, 9 characters and 2 of them selected, 7 are kept and 3 may go in. Text
  // already over the limit gives 0 instead of wrapping round.
  const size_t room = state.limit > kept ? state.limit - kept : 0;
  const bool cut = insert.size() > room;
  if (cut) insert.resize(room);
  // A selection is still deleted when there is no room for the insert; only with no selection
  // either is the text left alone.
  if (insert.empty() && a == b) {
    if (cut) NotifyParent(window, EN_MAXTEXT);
    return false;
  }
  text.replace(a, b - a, insert);
  StoreText(window, std::move(text));
  // The caret goes behind the insert before EN_MAXTEXT is sent, so the parent finds text and
  // selection in agreement.
  state.selStart = state.selEnd = a + insert.size();
  if (cut) NotifyParent(window, EN_MAXTEXT);
  return true;
}

// Start offsets of the lines.
std::vector<size_t> LineStarts(const std::wstring& text) {
  // Empty text has one line. "ab\r\ncd" gives {0, 4}, and "ab\r\n" gives the same, its last line
  // being empty. A lone '\r' or '\n' breaks no line.
  std::vector<size_t> starts{0};
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == L'\r' && text[i + 1] == L'\n') starts.push_back(i + 2);
  }
  return starts;
}

size_t LineOf(const std::vector<size_t>& starts, size_t index) {
  auto it = std::upper_bound(starts.begin(), starts.end(), index);
  return static_cast<size_t>(it - starts.begin()) - 1;
}

size_t LineLength(const std::wstring& text, const std::vector<size_t>& starts, size_t line) {
  const size_t end = line + 1 < starts.size() ? starts[line + 1] - 2 : text.size();
  return end - starts[line];
}

void Type(HWND window, EditState& state, wchar_t ch) {
  const DWORD style = StyleOf(window);
  if (style & ES_READONLY) return;
  const std::wstring text = TextOf(window);
  switch (ch) {
    case L'\b':
      // With no selection, backspace first selects what stands before the caret, then deletes it
      // like any selection. A line end goes as a pair: from offset 4 in "ab\r\ncd" the selection
      // becomes 2 to 4, and the lines join.
      if (state.selStart == state.selEnd) {
        if (state.selStart == 0) return;
        const size_t back = (state.selStart >= 2 && text.compare(state.selStart - 2, 2, L"\r\n") == 0) ? 2 : 1;
        state.selStart -= back;
      }
      if (ReplaceSelection(window, state, L"")) Changed(window, state);
      return;
    case L'\r':
      if ((style & ES_MULTILINE) && ReplaceSelection(window, state, L"\r\n")) Changed(window, state);
      return;
    case L'\t':
      if ((style & ES_MULTILINE) && ReplaceSelection(window, state, L"\t")) Changed(window, state);
      return;
    case 0x01:  // Ctrl+A
      state.selStart = 0;
      state.selEnd = text.size();
      return;
    default:
      break;
  }
  // Other control characters, such as the 0x03 of Ctrl+C, never become text.
  if (ch < 0x20) return;
  if ((style & ES_NUMBER) && !(ch >= L'0' && ch <= L'9')) return;  // refused, as the field shows
  // Case and digit rules hold for typed characters only; EM_REPLACESEL inserts its text as given.
  if (style & ES_UPPERCASE) ch = static_cast<wchar_t>(std::towupper(ch));
  if (style & ES_LOWERCASE) ch = static_cast<wchar_t>(std::towlower(ch));
  if (ReplaceSelection(window, state, std::wstring(1, ch))) Changed(window, state);
}

LRESULT Handle(HWND window, EditState& state, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETTEXT: {
      const LRESULT result = DefWindowProcW(window, message, wParam, lParam);
      // Offsets into the old text mean nothing in the new one, and text set by the program does
      // not count as modified.
      state.selStart = state.selEnd = 0;
      state.modified = false;
      InvalidateRect(window, nullptr, TRUE);
      if (!Multi(window)) {
        NotifyParent(window, EN_UPDATE);
        if (IsWindow(window)) NotifyParent(window, EN_CHANGE);
      }
      return result;
    }
    case WM_CHAR:
      Type(window, state, static_cast<wchar_t>(wParam));
      return 0;
    case WM_KEYDOWN: {
      const std::wstring text = TextOf(window);
      // Keys move from the end of the selection and collapse it: with 2 to 5 selected, Left puts
      // the caret at 4.
      size_t caret = std::min(state.selEnd, text.size());
      switch (wParam) {
        case VK_DELETE:
          if (StyleOf(window) & ES_READONLY) return 0;
          if (state.selStart == state.selEnd) {
            if (state.selEnd >= text.size()) return 0;
            // The counterpart of backspace: the selection grows forward over one character or a
            // whole "\r\n", and ReplaceSelection deletes it.
            state.selEnd += text.compare(state.selEnd, 2, L"\r\n") == 0 ? 2 : 1;
          }
          if (ReplaceSelection(window, state, L"")) Changed(window, state);
          return 0;
        case VK_LEFT: caret = caret > 0 ? caret - 1 : 0; break;
        case VK_RIGHT: caret = std::min(caret + 1, text.size()); break;
        case VK_HOME: caret = 0; break;
        case VK_END: caret = text.size(); break;
        // Keys an edit does not use go on as any window's do (F1 asks for
        // help).
        default: return DefWindowProcW(window, message, wParam, lParam);
      }
      state.selStart = state.selEnd = caret;
      return 0;
    }
    case WM_CLEAR:
      if (!(StyleOf(window) & ES_READONLY) && ReplaceSelection(window, state, L"")) Changed(window, state);
      return 0;
    case EM_GETSEL: {
      const size_t a = std::min(state.selStart, state.selEnd);
      const size_t b = std::max(state.selStart, state.selEnd);
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(a);
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(b);
      // The result packs both offsets into 16 bits each, so a larger one, say 70000, gives -1. The
      // optional pointers receive the full values either way.
      return (a > 0xFFFF || b > 0xFFFF) ? -1 : MAKELRESULT(a, b);
    }
    case EM_SETSEL: {
      const size_t length = TextOf(window).size();
      const auto start = static_cast<int>(wParam);
      const auto end = static_cast<int>(lParam);
      // A start of -1 drops the selection and leaves the caret at its end. Otherwise a negative
      // end means the end of the text, so 0 and -1 select everything, and reversed offsets are put
      // in order.
      if (start == -1) {
        state.selStart = state.selEnd;
        return 0;
      }
      const size_t a = std::min(static_cast<size_t>(std::max(start, 0)), length);
      const size_t b = end < 0 ? length : std::min(static_cast<size_t>(end), length);
      state.selStart = std::min(a, b);
      state.selEnd = std::max(a, b);
      return 0;
    }
    case EM_REPLACESEL: {
      // A null text inserts nothing and so deletes the selection. ES_READONLY is not asked here:
      // it holds back the user's keys and WM_CLEAR, not this message.
      const std::wstring insert = lParam ? reinterpret_cast<LPCWSTR>(lParam) : L"";
      if (ReplaceSelection(window, state, insert)) Changed(window, state);
      return 0;
    }
    case EM_LIMITTEXT:
      // Zero asks for the largest limit, which depends on the kind of field.
      state.limit = wParam != 0 ? static_cast<size_t>(wParam) : (Multi(window) ? 0xFFFFFFFFu : 0x7FFFFFFEu);
      return 0;
    case EM_GETLIMITTEXT:
      return static_cast<LRESULT>(state.limit);
    case EM_SETREADONLY: {
      DWORD style = StyleOf(window);
      style = wParam ? (style | ES_READONLY) : (style & ~static_cast<DWORD>(ES_READONLY));
      // The style bit is the only record of the read-only state; typing, Delete and WM_CLEAR read
      // it afresh each time.
      SetWindowLongPtrW(window, GWL_STYLE, static_cast<LONG_PTR>(style));
      InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    }
    case EM_GETMODIFY:
      return state.modified ? TRUE : FALSE;
    case EM_SETMODIFY:
      state.modified = wParam != 0;
      return 0;
    case EM_GETLINECOUNT:
      return Multi(window) ? static_cast<LRESULT>(LineStarts(TextOf(window)).size()) : 1;
    case EM_LINEINDEX: {
      const std::wstring text = TextOf(window);
      const auto starts = LineStarts(text);
      const auto line = static_cast<int>(wParam);
      // A negative line means the one where the selection starts.
      const size_t index = line < 0 ? LineOf(starts, std::min(state.selStart, text.size()))
                                    : static_cast<size_t>(line);
      return index < starts.size() ? static_cast<LRESULT>(starts[index]) : -1;
    }
    case EM_LINEFROMCHAR: {
      const std::wstring text = TextOf(window);
      const auto at = static_cast<int>(wParam);
      const size_t index = at < 0 ? state.selStart : static_cast<size_t>(at);
      return static_cast<LRESULT>(LineOf(LineStarts(text), std::min(index, text.size())));
    }
    case EM_LINELENGTH: {
      const std::wstring text = TextOf(window);
      const auto starts = LineStarts(text);
      const auto at = static_cast<int>(wParam);
      // The parameter is a character offset, not a line number; any offset within a line gives
      // that line's full length.
      const size_t index = at < 0 ? state.selStart : static_cast<size_t>(at);
      if (index > text.size()) return 0;
      return static_cast<LRESULT>(LineLength(text, starts, LineOf(starts, index)));
    }
    case EM_GETLINE: {
      auto* buffer = reinterpret_cast<LPWSTR>(lParam);
      if (buffer == nullptr) return 0;
      // The caller passes the buffer's capacity in its first WORD, which must be read before the
      // copy overwrites it. No terminating null is written, so the caller goes by the returned
      // count.
      const WORD max = *reinterpret_cast<WORD*>(buffer);
      const std::wstring text = TextOf(window);
      const auto starts = LineStarts(text);
      if (wParam >= starts.size()) return 0;
      const size_t length = std::min<size_t>(LineLength(text, starts, wParam), max);
      std::copy_n(text.begin() + static_cast<std::ptrdiff_t>(starts[wParam]), length, buffer);
      return static_cast<LRESULT>(length);
    }
    case EM_GETFIRSTVISIBLELINE:
    case EM_CANUNDO:
    case EM_UNDO:
    case EM_EMPTYUNDOBUFFER:
    case EM_SCROLLCARET:
    case EM_FMTLINES:
      return 0;
    case EM_LINESCROLL:
    case EM_SETTABSTOPS:
      return TRUE;
    case EM_SETMARGINS:
      state.margins = static_cast<LRESULT>(lParam);
      return 0;
    case EM_GETMARGINS:
      return state.margins;
    case EM_SETPASSWORDCHAR:
      state.passwordChar = static_cast<wchar_t>(wParam);
      return 0;
    case EM_GETPASSWORDCHAR:
      return state.passwordChar;
    case EM_GETRECT:
      if (lParam) GetClientRect(window, reinterpret_cast<LPRECT>(lParam));
      return 0;
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      // Without this the dialog would take Enter for its default button, and Type would never see
      // the '\r'.
      if (Multi(window) && (StyleOf(window) & ES_WANTRETURN)) code |= DLGC_WANTALLKEYS;
      return code;
    }
    case WM_SETFOCUS:
      NotifyParent(window, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      NotifyParent(window, EN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN:
      if (GetFocus() != window) SetFocus(window);
      return 0;
    case WM_ENABLE:
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_NCDESTROY:
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

LRESULT CALLBACK EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return ControlProc<EditState, Handle>(window, message, wParam, lParam);
}

}  // namespace win32::detail
