/*
 * Loads an image into a bitmap the button keeps and paints that bitmap whenever the parent hands
 * back a WM_DRAWITEM. SetImage does the reading and asks for a repaint; DrawItem works from the
 * stored picture alone, so painting needs neither the file nor the engine. Owner drawing is forced
 * on both routes to a window, creation and subclassing of a dialog control, because DrawItem
 * depends on it.
 */
#include "lighting/HdriPreviewBtn.h"

#include <ox3objects.h>

#include <cstring>
#include <cwchar>
#include <memory>

#include "core/VantorApp.h"
#include "render/VantorOxDoc.h"

namespace {

// Engine image files are read as kind 1, every other picture as kind 2.
int ImageKind(const wchar_t* name) {
  const size_t length = std::wcslen(name);
  // The length test comes first because a name such as "a.b" has 3 characters, and stepping back 4
  // from its end would point before the string.
  return length >= 4 && _wcsicmp(name + length - 4, L".oxi") == 0 ? 1 : 2;
}

COx3Doc* CurrentEngineDocument() { return theApp.IsConstructed() ? theApp->GetCurrentOxDoc() : nullptr; }

}  // namespace

BEGIN_MESSAGE_MAP(CHdriPreviewBtn, CButton)
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CHdriPreviewBtn::CHdriPreviewBtn() : m_hHatch(::CreateHatchBrush(HS_DIAGCROSS, ::GetSysColor(COLOR_ACTIVEBORDER))) {}

CHdriPreviewBtn::~CHdriPreviewBtn() {
  if (m_hHatch != nullptr) ::DeleteObject(m_hHatch);
}

void CHdriPreviewBtn::MakeOwnerDrawn() {
  if (m_hWnd != nullptr && (GetButtonStyle() & BS_TYPEMASK) != BS_OWNERDRAW)
    SetButtonStyle((GetButtonStyle() & ~BS_TYPEMASK) | BS_OWNERDRAW, FALSE);
}

void CHdriPreviewBtn::PreSubclassWindow() {
  CButton::PreSubclassWindow();
  MakeOwnerDrawn();
}

BOOL CHdriPreviewBtn::PreCreateWindow(CREATESTRUCT& cs) {
  // The button type is a number in the low style bits, not a set of flags, so the old type is
  // cleared before the new one goes in.
  cs.style = (cs.style & ~DWORD(BS_TYPEMASK)) | BS_OWNERDRAW;
  return CButton::PreCreateWindow(cs);
}

BOOL CHdriPreviewBtn::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message != WM_DRAWITEM) return CButton::OnChildNotify(message, wParam, lParam, pResult);
  DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
  if (pResult != nullptr) *pResult = TRUE;
  return TRUE;
}

// DrawItem covers the whole item from an off-screen bitmap, so erasing first would only add
// flicker.
BOOL CHdriPreviewBtn::OnEraseBkgnd(CDC*) { return TRUE; }

bool CHdriPreviewBtn::SetImage(const wchar_t* fileName, int& projection) {
  // Dropped before anything can fail, so a failed load leaves an empty preview and not the
  // previous image.
  m_Picture.DestroyDib();
  m_LoadError.Empty();
  COx3Doc* doc = CurrentEngineDocument();
  std::unique_ptr<COx3View> view(doc != nullptr ? new COx3View(doc, L"CHDRISimplifiedDialog.Preview") : nullptr);
  bool shown = false;
  if (fileName == nullptr || fileName[0] == 0) {
    shown = true;
  } else {
    LX_wString path(fileName);
    const bool found = CQuarnFileUtilities::FileExists(fileName) || FindVantorFile(fileName, path);
    if (found && view != nullptr) {
      if (view->ReadImageFile(path, ImageKind(path)) <= 0) {
        wchar_t reason[256] = {};
        view->ImageFileError(reason, 256);
        m_LoadError = reason[0] != 0 ? reason : L"the file cannot be read";
      } else {
        int width = 0, height = 0;
        view->GetImageSize(&width, &height);
        // 1024 x 1024 gives 6 and 2048 x 1024 gives 5. This is set once the file is read, even if
        // the copy below then fails.
        projection = width == height ? 6 : 5;
        if (width > 0 && height > 0) {
          COx3DibSection section(width, height, 24);
          if (section.IsValid() && view->CopyToDibSection(&section, 1) > 0 && m_Picture.CreateDib(width, height, 24)) {
            // Both are bottom-up 24-bit pictures of the same size, padded
            // alike.
            const size_t rowBytes = size_t(section.WidthInBytes());
            for (int row = 0; row < height; ++row)
              std::memcpy(m_Picture.FindDIBBits() + size_t(row) * size_t(m_Picture.WidthInBytes()),
                          section.Bits() + size_t(row) * rowBytes, rowBytes);
          }
          // CreateDib is the last test above, so a bitmap exists here only after the engine's copy
          // succeeded.
          shown = m_Picture.HasBitmap();
        }
      }
    }
  }
  view.reset();
  if (m_hWnd != nullptr) Invalidate(FALSE);
  return shown;
}

void CHdriPreviewBtn::DrawItem(LPDRAWITEMSTRUCT draw) {
  if (draw == nullptr || draw->hDC == nullptr) return;
  const RECT item = draw->rcItem;
  const int width = item.right - item.left, height = item.bottom - item.top;
  CQuarnUiDib canvas;
  HDC memory = nullptr;
  if (width > 0 && height > 0 && canvas.CreateDib(width, height, 24)) memory = ::CreateCompatibleDC(draw->hDC);
  if (memory == nullptr) {
    if (m_hHatch != nullptr) ::FillRect(draw->hDC, &item, m_hHatch);
    return;
  }
  HGDIOBJ old = ::SelectObject(memory, canvas.Bitmap());
  const RECT all{0, 0, width, height};
  if (m_hHatch != nullptr) ::FillRect(memory, &all, m_hHatch);
  ::FrameRect(memory, &all, ::GetSysColorBrush(COLOR_WINDOWFRAME));
  if (m_Picture.HasBitmap()) {
    ::SetStretchBltMode(memory, HALFTONE);
    // An item 2 pixels wide gives left 1 and right 1, which the next test skips.
    const RECT inside{1, 1, width - 1, height - 1};
    if (inside.right > inside.left && inside.bottom > inside.top) m_Picture.Stretch(memory, inside);
  }
  ::BitBlt(draw->hDC, item.left, item.top, width, height, memory, 0, 0, SRCCOPY);
  ::SelectObject(memory, old);
  ::DeleteDC(memory);
}
