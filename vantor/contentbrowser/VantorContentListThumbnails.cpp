// The pictures of the content list's Thumbnails view: a rendered preview of
// each material and plant, the picture file of each light definition. They
// are made while the user waits, appended to the list's thumbnail image
// list behind its type images, and dropped with the entries.
#include <ox3objects.h>

#include "contentbrowser/VantorContentComboBox.h"
#include "contentbrowser/VantorContentListCtrl.h"
#include "core/VantorApp.h"
#include "core/VantorLocalize.h"
#include "render/VantorOxDoc.h"
#include "render/VantorToolkit.h"

namespace {

// A memory device context with a picture's bitmap selected while it lives.
class CPictureDC {
 public:
  // A null bitmap or a failed context leaves Get() null, so callers test Get() before they draw.
  explicit CPictureDC(HBITMAP bitmap) {
    if (bitmap == nullptr) return;
    m_dc = ::CreateCompatibleDC(nullptr);
    if (m_dc != nullptr) m_old = ::SelectObject(m_dc, bitmap);
  }
  ~CPictureDC() {
    // The old object goes back first, because GDI does not delete a bitmap that is still selected
    // into a context.
    if (m_dc == nullptr) return;
    ::SelectObject(m_dc, m_old);
    ::DeleteDC(m_dc);
  }
  // A copy would delete the same device context twice.
  CPictureDC(const CPictureDC&) = delete;
  CPictureDC& operator=(const CPictureDC&) = delete;
  HDC Get() const { return m_dc; }

 private:
  HDC m_dc = nullptr;
  HGDIOBJ m_old = nullptr;
};

COx3Doc* CurrentEngineDoc() { return theApp.IsConstructed() ? theApp->GetCurrentOxDoc() : nullptr; }

// Each render method calls this before it loads its definition. It does nothing when the
// application, its document or the toolkit is missing.
void MakeEngineDocCurrent() {
  if (!theApp.IsConstructed()) return;
  COx3Doc* doc = CurrentEngineDoc();
  CVantorToolkit* toolkit = VantorApp().Toolkit();
  if (doc != nullptr && toolkit != nullptr) toolkit->SetCurrentDocument(doc);
}

bool NewPicture(CQuarnUiDib& picture) {
  const int size = CVantorContentListCtrl::kThumbnailSize;
  if (!picture.CreateDib(size, size, 24)) return false;
  // The black ground is what makes the white text of DrawErrorText readable.
  picture.Fill(RGB(0, 0, 0));
  return true;
}

// The engine's picture copied into the top left of the picture.
bool CopyInto(CQuarnUiDib& picture, HBITMAP section) {
  CPictureDC target(picture.Bitmap());
  CPictureDC source(section);
  if (target.Get() == nullptr || source.Get() == nullptr) return false;
  return ::BitBlt(target.Get(), 0, 0, picture.Width(), picture.Height(), source.Get(), 0, 0, SRCCOPY) != FALSE;
}

// "Error loading" in white across the middle of the picture.
void DrawErrorText(CQuarnUiDib& picture) {
  CPictureDC dc(picture.Bitmap());
  if (dc.Get() == nullptr) return;
  RECT whole{0, 0, picture.Width(), picture.Height()};
  const COLORREF oldColor = ::SetTextColor(dc.Get(), RGB(255, 255, 255));
  const int oldMode = ::SetBkMode(dc.Get(), TRANSPARENT);
  ::DrawTextW(dc.Get(), LocalizeString(L"Error loading", 332), -1, &whole,
              DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS);
  ::SetBkMode(dc.Get(), oldMode);
  ::SetTextColor(dc.Get(), oldColor);
}

}  // namespace

// Gives each definition its picture, either by putting back the images of an earlier build or by
// making them one at a time. Messages are pumped on the way, so the window, and even this object,
// can be gone after a wait.
void CVantorContentListCtrl::BuildThumbnails() {
  if (m_hWnd == nullptr) return;
  // This copy of the shared flag outlives the list, so it can still be read after the list is
  // destroyed.
  const std::shared_ptr<bool> alive = m_pAlive;
  const bool wasBusy = BeginBusy();
  Invalidate(TRUE);
  QuarnApp().Wait(0);
  // A destroyed list has no members left to reset, so this path leaves without EndBusy.
  if (!*alive) return;
  if (::IsWindow(m_hWnd)) {
    // Images beyond the type images mean that pictures were already made. If the base count were
    // 15, a record with index 17 would get its picture back and one with index 3 would be skipped.
    if (m_ThumbnailImages.GetImageCount() > m_nBaseImageCount) {
      for (int i = 0; i < GetItemCount(); ++i) {
        const CVantorContentListCtrlData* record = GetItemRecord(i);
        if (record == nullptr || !record->IsDefinition() || record->m_nImageIndex < m_nBaseImageCount) continue;
        LVITEM item{};
        item.mask = LVIF_IMAGE;
        item.iItem = i;
        item.iImage = record->m_nImageIndex;
        SetItem(&item);
      }
    } else {
      COx3Doc* doc = CurrentEngineDoc();
      // The window and the entry count are asked for again on each pass, since the wait inside
      // MakeThumbnail may have changed both.
      for (int i = 0; ::IsWindow(m_hWnd) && i < GetItemCount(); ++i) {
        MakeThumbnail(doc, i);
        if (!*alive) return;
      }
    }
  }
  // Passing the earlier value back keeps the list busy when this build ran inside another busy
  // operation.
  EndBusy(wasBusy);
}

// Draws one entry's picture, adds it to the image list and points both the list item and the
// record at it. False means that no picture was attached.
bool CVantorContentListCtrl::MakeThumbnail(COx3Doc* document, int index) {
  CVantorContentListCtrlData* record = GetItemRecord(index);
  if (record == nullptr || !record->IsDefinition()) return false;
  // Built-in lights have no stored definition to draw, so they count as done and keep their
  // present image.
  if (record->IsBuiltInLight()) return true;
  if (document == nullptr) document = CurrentEngineDoc();
  if (document == nullptr) return false;

  CQuarnUiDib picture;
  if (!NewPicture(picture)) return false;
  bool drawn = false;
  switch (m_nContentKind) {
    case 1: drawn = RenderMaterialThumbnail(*record, picture, document); break;
    case 2: drawn = RenderPlantThumbnail(*record, picture, document); break;
    case 4: drawn = DrawLightThumbnail(*record, picture); break;
    default: break;
  }
  // The list may have been refilled while the engine worked.
  if (!::IsWindow(m_hWnd) || GetItemRecord(index) != record) return false;
  // A failed drawing still gets an image, so the user sees the error in the entry's place and the
  // build goes on.
  if (!drawn) DrawErrorText(picture);
  if (m_ThumbnailImages.GetSafeHandle() == nullptr) return false;
  // The image list copies the bitmap, so the local picture may go at the end of the method. Pixels
  // of exactly RGB(255, 0, 255) become transparent.
  const int image = ImageList_AddMasked(m_ThumbnailImages.GetSafeHandle(), picture.Bitmap(), RGB(255, 0, 255));
  if (image < 0) return false;
  LVITEM item{};
  item.mask = LVIF_IMAGE;
  item.iItem = index;
  item.iImage = image;
  SetItem(&item);
  // The record keeps the index so that a later build can reuse the image and RefreshThumbnail can
  // replace it.
  record->m_nImageIndex = image;
  RECT bounds{LVIR_BOUNDS, 0, 0, 0};
  if (GetItemRect(index, &bounds, LVIR_BOUNDS)) InvalidateRect(&bounds, TRUE);
  // Lets the finished picture appear before the next one is started. The list may be closed during
  // this call, so no member may be touched after it.
  QuarnApp().Wait(0);
  return true;
}

bool CVantorContentListCtrl::RenderMaterialThumbnail(const CVantorContentListCtrlData& record, CQuarnUiDib& picture,
                                                     COx3Doc* document) {
  MakeEngineDocCurrent();
  COx3Material material;
  if (!LoadMaterial(record, material, nullptr, nullptr)) return false;
  if (!::IsWindow(m_PreviewWnd.GetSafeHwnd())) return false;
  // Declared after the material, the preview is destroyed before it, so the pointer given to
  // SetMaterial stays valid for the preview's whole life.
  COx3MaterialPreview preview;
  preview.Init(m_PreviewWnd.GetSafeHwnd(), document);
  preview.SetMaterial(&material);
  preview.SetPreviewScaleType(0);
  preview.Update(1);
  HBITMAP section = preview.PreviewDibSection();
  // The pixels are copied while the preview that supplied the section still exists.
  return section != nullptr && CopyInto(picture, section);
}

// Follows the same order as the material preview: current document, definition, window check,
// Init, settings, Update, copy.
bool CVantorContentListCtrl::RenderPlantThumbnail(const CVantorContentListCtrlData& record, CQuarnUiDib& picture,
                                                  COx3Doc* document) {
  MakeEngineDocCurrent();
  COx3PlantDef plant(nullptr);
  if (!LoadPlant(record, plant, nullptr, nullptr)) return false;
  if (!::IsWindow(m_PreviewWnd.GetSafeHwnd())) return false;
  COx3PlantPreview preview;
  preview.Init(m_PreviewWnd.GetSafeHwnd(), document);
  preview.SetRenderMethod(2);
  preview.SetPlantDef(&plant);
  preview.Update(1);
  HBITMAP section = preview.PreviewDibSection();
  return section != nullptr && CopyInto(picture, section);
}

// The texts here are the engine's own and are not localised.
bool CVantorContentListCtrl::DrawLightThumbnail(const CVantorContentListCtrlData& record, CQuarnUiDib& picture) {
  MakeEngineDocCurrent();
  HFONT font = m_hWnd != nullptr ? reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)) : nullptr;
  COx3LuminaireDef light;
  // DrawThumbnailText returns true on every path, so these specific messages count as a drawn
  // picture and MakeThumbnail does not write its general error text over them.
  if (!LoadLight(record, light, nullptr, nullptr)) return DrawThumbnailText(picture, font, L"Error Loading light def");
  wchar_t name[520] = {};
  if (light.Image(name, 520) < 1 || name[0] == 0)
    return DrawThumbnailText(picture, font, L"Preview image not specified");
  CVantorToolkit* toolkit = theApp.IsConstructed() ? VantorApp().Toolkit() : nullptr;
  wchar_t found[520] = {};
  if (toolkit == nullptr) return DrawThumbnailText(picture, font, L"Error finding EMF");
  if (toolkit->FindFile(name, found, 520) < 1) {
    // The extension is appended, not exchanged: "lamp" is tried as "lamp.jpg", and "lamp.bmp" as
    // "lamp.bmp.jpg".
    const LX_wString withJpg = LX_wString(name) + L".jpg";
    if (toolkit->FindFile(withJpg, found, 520) < 1) return DrawThumbnailText(picture, font, L"Error finding EMF");
  }
  CQuarnDib file;
  if (file.ReadFromFile(found) < 1) {
    LX_wString text;
    text.Format(L"Error loading %s", name);
    return DrawThumbnailText(picture, font, text);
  }
  CPictureDC to(picture.Bitmap());
  CPictureDC from(file.Bitmap());
  if (to.Get() == nullptr || from.Get() == nullptr) return false;
  const int oldMode = ::SetStretchBltMode(to.Get(), COLORONCOLOR);
  // The whole file is stretched to the square without keeping its proportions, so a 400 by 200
  // image is squeezed to 100 by 100.
  const bool done = ::StretchBlt(to.Get(), 0, 0, picture.Width(), picture.Height(), from.Get(), 0, 0, file.Width(),
                                 file.Height(), SRCCOPY) != FALSE;
  ::SetStretchBltMode(to.Get(), oldMode);
  return done;
}

bool CVantorContentListCtrl::DrawThumbnailText(CQuarnUiDib& picture, HFONT font, const wchar_t* text) {
  const int width = picture.Width();
  const int height = picture.Height();
  if (width <= 0 || height <= 0) return true;
  CPictureDC dc(picture.Bitmap());
  if (dc.Get() == nullptr) return true;
  RECT whole{0, 0, width, height};
  HBRUSH brush = ::CreateSolidBrush(::GetSysColor(COLOR_WINDOW));
  ::FillRect(dc.Get(), &whole, brush);
  ::DeleteObject(brush);
  if (text == nullptr || *text == 0) return true;
  const COLORREF oldColor = ::SetTextColor(dc.Get(), ::GetSysColor(COLOR_WINDOWTEXT));
  const int oldMode = ::SetBkMode(dc.Get(), TRANSPARENT);
  HGDIOBJ oldFont = font != nullptr ? ::SelectObject(dc.Get(), font) : nullptr;
  constexpr UINT kFormat = DT_WORDBREAK | DT_CENTER | DT_END_ELLIPSIS;
  // DT_CALCRECT draws nothing and only fits the rectangle to the wrapped text. The measuring is
  // needed because DT_VCENTER works for single lines only.
  RECT measured{2, 2, width - 4, height - 4};
  ::DrawTextW(dc.Get(), text, -1, &measured, kFormat | DT_CALCRECT);
  const int textWidth = measured.right - measured.left;
  const int textHeight = measured.bottom - measured.top;
  RECT placed;
  // In a picture 100 wide and high, text of 60 by 30 gets left 49 - 30 = 19 and top 49 - 15 = 34,
  // so it ends at 79 and 64.
  placed.left = (width - 2) / 2 - textWidth / 2;
  placed.top = (height - 2) / 2 - textHeight / 2;
  placed.right = placed.left + textWidth;
  placed.bottom = placed.top + textHeight;
  ::DrawTextW(dc.Get(), text, -1, &placed, kFormat);
  if (oldFont != nullptr) ::SelectObject(dc.Get(), oldFont);
  ::SetBkMode(dc.Get(), oldMode);
  ::SetTextColor(dc.Get(), oldColor);
  return true;
}

// Redraws a material or plant into its existing image slot. The index does not change, so neither
// the record nor the list item needs an update; lights are left as they are.
bool CVantorContentListCtrl::RefreshThumbnail(const CVantorContentListCtrlData& record) {
  if (m_nViewMode != thumbnails || !record.IsDefinition() || record.m_nImageIndex < 0) return false;
  COx3Doc* doc = CurrentEngineDoc();
  if (doc == nullptr) return false;
  CQuarnUiDib picture;
  if (!NewPicture(picture)) return false;
  bool drawn = false;
  switch (m_nContentKind) {
    case 1: drawn = RenderMaterialThumbnail(record, picture, doc); break;
    case 2: drawn = RenderPlantThumbnail(record, picture, doc); break;
    default: return false;
  }
  // Unlike in MakeThumbnail, a failed drawing leaves the earlier picture in place instead of
  // showing an error text.
  if (!drawn || m_ThumbnailImages.GetSafeHandle() == nullptr) return false;
  return ImageList_Replace(m_ThumbnailImages.GetSafeHandle(), record.m_nImageIndex, picture.Bitmap(), nullptr) !=
         FALSE;
}
