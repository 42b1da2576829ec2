// The label editor that tree and list views open over an item's label: an
// ordinary "Edit" window whose keys and focus the view watches.
#include "itemviews.h"

namespace win32::detail {
namespace {

// Turns an ordinary Edit window into one that tells its parent view when a label edit is over.
// CreateLabelEditor makes the window, keeps its first procedure in a property and puts EditorProc
// in front, which passes on what it does not answer itself. Enter, Escape, the loss of the focus
// and destruction each send the view LabelEditEndMessage(), so one edit can report its end several
// times and the view must act on the first alone.
constexpr wchar_t kEditorProcProp[] = L"HeadlessLabelEditorProc";

WNDPROC OriginalProc(HWND editor) {
  return reinterpret_cast<WNDPROC>(GetPropW(editor, kEditorProcProp));
}

void EndEdit(HWND editor, bool cancel) {
  if (HWND view = GetParent(editor)) SendMessageW(view, LabelEditEndMessage(), cancel ? TRUE : FALSE, 0);
}

LRESULT CALLBACK EditorProc(HWND editor, UINT message, WPARAM wParam, LPARAM lParam) {
  const WNDPROC original = OriginalProc(editor);
  if (original == nullptr) return DefWindowProcW(editor, message, wParam, lParam);
  switch (message) {
    case WM_GETDLGCODE:
      // The editor takes Enter and Escape itself: a dialog must not end.
      return CallWindowProcW(original, editor, message, wParam, lParam) | DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
      if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
        EndEdit(editor, wParam == VK_ESCAPE);
        return 0;
      }
      break;
    case WM_CHAR:
      if (wParam == L'\r' || wParam == 0x1B) return 0;
      break;
    case WM_KILLFOCUS: {
      // The Edit window finishes with the focus change first, because EndEdit may have the view
      // destroy this very window; after it only the saved result is used.
      const LRESULT result = CallWindowProcW(original, editor, message, wParam, lParam);
      EndEdit(editor, false);
      return result;
    }
    case WM_DESTROY:
      EndEdit(editor, false);
      break;
    case WM_NCDESTROY:
      RemovePropW(editor, kEditorProcProp);
      SetWindowLongPtrW(editor, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
      return CallWindowProcW(original, editor, message, wParam, lParam);
    default:
      break;
  }
  return CallWindowProcW(original, editor, message, wParam, lParam);
}

}  // namespace

UINT LabelEditEndMessage() {
  static const UINT message = RegisterWindowMessageW(L"headless.LabelEditEnd");
  return message;
}

HWND CreateLabelEditor(HWND view, RECT label, const std::wstring& text, HFONT font) {
  RECT client{};
  GetClientRect(view, &client);
  // Wide enough for a longer name: to the view's right edge, at least.
  const int width = std::max<int>(label.right - label.left + 8, client.right - label.left);
  // A label from 20 to 70 in a view 200 wide gives max(58, 180) = 180.
  HWND editor = CreateWindowExW(0, WC_EDITW, text.c_str(), WS_CHILD | WS_BORDER | ES_AUTOHSCROLL | ES_LEFT,
                                label.left, label.top, std::max(width, 16), label.bottom - label.top, view, nullptr,
                                nullptr, nullptr);
  if (editor == nullptr) return nullptr;
  if (font != nullptr) SendMessageW(editor, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  const auto original = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(editor, GWLP_WNDPROC));
  // The property must be there before EditorProc is: without it messages go to DefWindowProcW and
  // skip the Edit procedure.
  SetPropW(editor, kEditorProcProp, reinterpret_cast<HANDLE>(original));
  SetWindowLongPtrW(editor, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditorProc));
  SendMessageW(editor, EM_SETSEL, 0, -1);
  return editor;
}

void ShowLabelEditor(HWND editor) {
  ShowWindow(editor, SW_SHOW);
  SetFocus(editor);
}

void CloseLabelEditor(HWND view, HWND editor, bool refocus) {
  if (!IsWindow(editor)) return;
  // The focus moves while the editor still exists; the resulting WM_KILLFOCUS reports one more
  // end, so the view must have forgotten the edit by now.
  if (refocus && GetFocus() == editor && IsWindow(view)) SetFocus(view);
  DestroyWindow(editor);
}

}  // namespace win32::detail
