/*
 * Serves the library tree or list that owns it: turns the selected item into a picture, feeds the
 * preview window, and carries out the menu actions on a previewed definition. A selection change
 * tells the parent, renders into m_dib with the help of a hidden child window, and sends the
 * result on to the preview window. AttachPreviewWnd has to run with live windows first, since no
 * picture is prepared without them. The windows talk through one registered message with a code in
 * wParam. The names of the last successful render are kept so that a resize can repeat it.
 */
#include "LibraryCtrlHelper.h"

#include <ox3objects.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "contentbrowser/DropActions.h"
#include "contentbrowser/LibraryClipRecord.h"
#include "contentbrowser/VantorDropTarget.h"
#include "contentbrowser/VantorOxDropTarget.h"
#include "core/VantorApp.h"
#include "core/VantorCommands.h"
#include "core/VantorDialog.h"
#include "core/VantorHelpers.h"
#include "core/VantorLocalize.h"
#include "core/VantorPlugIn.h"
#include "libraries/LibraryAccessor.h"
#include "libraries/LibraryCtrlItem.h"
#include "libraries/LibraryDefinition.h"
#include "libraries/LibraryEditOperations.h"
#include "libraries/LibraryListCtrl.h"
#include "libraries/LibraryTreeCtrl.h"
#include "libraries/StaticPreviewWnd.h"
#include "render/VantorOxDoc.h"
#include "render/VantorToolkit.h"

namespace {

// A window object whose window still lives.
bool IsLive(const CWnd* window) { return window != nullptr && ::IsWindow(window->m_hWnd); }

// A window whose style has any of its three lowest bits set draws a frame.
bool IsFramed(HWND window) { return (::GetWindowLongW(window, GWL_STYLE) & 7) != 0; }

bool IsEmpty(const wchar_t* text) { return text == nullptr || *text == 0; }

// A memory device context with a picture's bitmap selected, for as long as
// it lives. Only pictures that are DIB sections have one.
class CDibDC {
 public:
  // A null bitmap leaves Get() null, which the drawing functions below report as a failure. A
  // bitmap can be selected into only one device context at a time, so two of these must not hold
  // the same picture.
  explicit CDibDC(HBITMAP bitmap) {
    if (bitmap == nullptr) return;
    m_dc = ::CreateCompatibleDC(nullptr);
    if (m_dc != nullptr) m_old = ::SelectObject(m_dc, bitmap);
  }
  explicit CDibDC(const CQuarnUiDib& dib) : CDibDC(dib.Bitmap()) {}
  ~CDibDC() {
    // The old bitmap goes back in before the context is deleted, so that the picture's bitmap is
    // free to be selected elsewhere or destroyed.
    if (m_dc == nullptr) return;
    ::SelectObject(m_dc, m_old);
    ::DeleteDC(m_dc);
  }
  CDibDC(const CDibDC&) = delete;
  CDibDC& operator=(const CDibDC&) = delete;
  HDC Get() const { return m_dc; }

 private:
  HDC m_dc = nullptr;
  HGDIOBJ m_old = nullptr;
};

// The wait cursor while a preview renders.
class CWaitCursorScope {
 public:
  CWaitCursorScope() : m_old(::SetCursor(::LoadCursorW(nullptr, IDC_WAIT))) {}
  ~CWaitCursorScope() { ::SetCursor(m_old); }
  CWaitCursorScope(const CWaitCursorScope&) = delete;
  CWaitCursorScope& operator=(const CWaitCursorScope&) = delete;

 private:
  HCURSOR m_old;
};

// Null until the application object is constructed, so callers test the result before they render.
CQnOxDoc* CurrentEngineDoc() { return theApp.IsConstructed() ? theApp->GetCurrentOxDoc() : nullptr; }

void MakeCurrentDocument(CQnOxDoc* doc) {
  if (CVantorToolkit* toolkit = VantorApp().Toolkit()) toolkit->SetCurrentDocument(doc);
}

// A message drawn into a picture: centred, broken into lines, in the
// window text colour on the window colour. A picture without pixels is
// left alone.
bool DrawPreviewMessage(const wchar_t* text, CQuarnUiDib& dib) {
  if (dib.Width() < 1 || dib.Height() < 1) return true;
  // Text and background need a context that draws straight into the bitmap; false here means that
  // the picture is no DIB section or that no context could be made.
  CDibDC dc(dib);
  if (dc.Get() == nullptr) return false;
  RECT rect{0, 0, dib.Width(), dib.Height()};
  HBRUSH brush = ::CreateSolidBrush(::GetSysColor(COLOR_WINDOW));
  ::FillRect(dc.Get(), &rect, brush);
  ::DeleteObject(brush);
  if (!IsEmpty(text)) {
    ::InflateRect(&rect, -2, -2);
    const COLORREF oldColor = ::SetTextColor(dc.Get(), ::GetSysColor(COLOR_WINDOWTEXT));
    const int oldMode = ::SetBkMode(dc.Get(), TRANSPARENT);
    // A stock font belongs to the system: it is selected and put back but, unlike the brush above,
    // not deleted.
    HGDIOBJ oldFont = ::SelectObject(dc.Get(), ::GetStockObject(ANSI_VAR_FONT));
    ::DrawTextW(dc.Get(), text, -1, &rect, DT_CENTER | DT_WORDBREAK | DT_END_ELLIPSIS);
    ::SelectObject(dc.Get(), oldFont);
    ::SetBkMode(dc.Get(), oldMode);
    ::SetTextColor(dc.Get(), oldColor);
  }
  return true;
}

// The engine's picture copied into the top left of a picture.
bool CopyDibSection(CQuarnUiDib& dib, HBITMAP section) {
  CDibDC target(dib);
  CDibDC source(section);
  if (target.Get() == nullptr || source.Get() == nullptr) return false;
  // The target's size sets the area copied, so a larger engine picture is cut off at the right and
  // the bottom.
  return ::BitBlt(target.Get(), 0, 0, dib.Width(), dib.Height(), source.Get(), 0, 0, SRCCOPY) != FALSE;
}

// A picture drawn over the whole of another: copied when the sizes agree,
// else stretched.
bool StretchDibInto(CQuarnUiDib& target, const CQuarnUiDib& source) {
  CDibDC to(target);
  CDibDC from(source);
  if (to.Get() == nullptr || from.Get() == nullptr) return false;
  // COLORONCOLOR drops the lines that a shrink leaves out instead of combining them with their
  // neighbours, which would spoil the colours of a photograph. The previous mode is put back at
  // the end.
  const int oldMode = ::SetStretchBltMode(to.Get(), COLORONCOLOR);
  bool done;
  if (target.Width() == source.Width() && target.Height() == source.Height()) {
    done = ::BitBlt(to.Get(), 0, 0, target.Width(), target.Height(), from.Get(), 0, 0, SRCCOPY) != FALSE;
  } else {
    const RECT whole{0, 0, target.Width(), target.Height()};
    done = source.Stretch(to.Get(), whole);
  }
  ::SetStretchBltMode(to.Get(), oldMode);
  return done;
}

unsigned char ToByte(float fraction) {
  // Rounds to the nearest byte after clamping: 0.5 gives 127.5 and so 128, and 1.2 gives 255. A
  // byte divided by 255 comes back as the same byte.
  return static_cast<unsigned char>(std::lround(std::clamp(fraction, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

// Windows answers the same number for the same text, so windows that register this string agree on
// the message without sharing a constant. The static keeps the number after the first call.
UINT RegisterLibraryCtrlMessage() {
  static const UINT id = ::RegisterWindowMessageW(L"CLibraryCtrlHelper{5F400DF4-E601-42ea-BE81-DCCE9780F496}");
  return id;
}

CLibraryCtrlHelper::~CLibraryCtrlHelper() {
  // The render window is a child of the owning control and may have been destroyed along with it,
  // hence the test of the handle.
  if (::IsWindow(m_renderWnd.m_hWnd)) m_renderWnd.DestroyWindow();
}

const wchar_t* CLibraryCtrlHelper::GetLibraryExtension() const {
  switch (m_contentType) {
    case 1: return L".plib";
    case 2: return L".llib";
    default: return L".mlib";
  }
}

int CLibraryCtrlHelper::GetContentKind() const {
  // Each kind is a bit of its own and not the content type: lighting is type 2 but kind 4.
  switch (m_contentType) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 4;
    default: return 16;
  }
}

bool CLibraryCtrlHelper::GetClipboardLibraryPath(LX_wString& path) const {
  return GetClipboardLibraryFileName(GetContentKind(), path);
}

// Answers an index into the image list, or -1 for no picture. Materials tell containers (0) from
// definitions (1), and plants use 2 throughout. Lights go by light type, where only type 18 looks
// at the item's kind as well. The light indices do not rise evenly: type 14 has picture 10 and
// type 15 has picture 9.
int CLibraryCtrlHelper::GetItemImage(const CLibraryCtrlItem& item) const {
  switch (m_contentType) {
    case 0:
      if (item.m_kind == CLibraryCtrlItem::library || item.m_kind == CLibraryCtrlItem::folder) return 0;
      return item.m_kind == CLibraryCtrlItem::definition ? 1 : -1;
    case 1:
      return item.m_kind == CLibraryCtrlItem::none ? -1 : 2;
    case 2:
      switch (item.m_lightType) {
        case 9: return 4;
        case 10: return 5;
        case 11: return 6;
        case 12: return 7;
        case 13: return 8;
        case 14: return 10;
        case 15: return 9;
        case 16: return 11;
        case 17: return 12;
        case 18:
          if (item.m_kind == CLibraryCtrlItem::library || item.m_kind == CLibraryCtrlItem::folder) return 3;
          return item.m_kind == CLibraryCtrlItem::definition ? 4 : -1;
        default: return -1;
      }
    default:
      return -1;
  }
}

int CLibraryCtrlHelper::GetClipItemType(const CLibraryCtrlItem& item) const {
  if (m_contentType == 2) return item.m_lightType;
  // Materials count from 1 and plants from 4, in the order library, folder, definition, so a plant
  // folder is 5. Lights have left above with their own light type.
  const int first = m_contentType == 1 ? 4 : 1;
  if (item.m_kind == CLibraryCtrlItem::library) return first;
  if (item.m_kind == CLibraryCtrlItem::folder) return first + 1;
  return first + 2;
}

// The application's list may load after the control is made, so the copy
// is taken on first use.
CImageList& CLibraryCtrlHelper::ImageList() {
  // Until the application's list is loaded the caller gets a list without a handle, and each later
  // call tries again. A duplicate is attached because CImageList deletes the handle it holds,
  // which must not happen to the shared list.
  if (m_imageList.GetSafeHandle() == nullptr && theApp.IsConstructed() && VantorApp().ImageLists().IsLoaded()) {
    if (HIMAGELIST copy = ::ImageList_Duplicate(VantorApp().ImageLists().List(1).GetSafeHandle()))
      m_imageList.Attach(copy);
  }
  return m_imageList;
}

// The "User" library is created with Create (0): the search may have
// missed an existing one (the toolkit remembers names it did not find), and
// that one must keep its definitions.
bool CLibraryCtrlHelper::ProposeNewUserDefinition(LX_wString& libraryPath, LX_wString& libraryName,
                                                  const CLibraryCtrlHelper& helper, LX_wString& definitionName) {
  // Both names are filled in before anything can fail, so a caller finds the default texts there
  // even when the answer is false. The library path is set only once the library has opened.
  libraryName = LocalizeString(L"User", 949);
  const int type = helper.m_contentType;
  definitionName = type == 1   ? LocalizeString(L"New Plant", 1351)
                   : type == 2 ? LocalizeString(L"New Light", 1352)
                               : LocalizeString(L"New Material", 948);
  CVantorToolkit* toolkit = VantorApp().Toolkit();
  if (toolkit == nullptr) return false;
  const LX_wString fileName = LX_wString(LocalizeString(L"User", 949)) + helper.GetLibraryExtension();

  COx3FileList found;
  // The first search goes by bare file name and accepts a "User" library wherever the toolkit
  // finds one. Only when it finds none is a file made in the support folder.
  if (toolkit->FindLibraryFiles(fileName, &found) <= 0) {
    LX_wString folder = VantorApp().m_SupportFolder;
    while (!folder.IsEmpty() && folder[folder.Length() - 1] == L'\\') folder = folder.Left(folder.Length() - 1);
    if (folder.IsEmpty()) return false;
    const LX_wString path = folder + L"\\" + fileName;
    // The accessor wants a helper it could change but only reads its content type, so casting the
    // const away alters nothing.
    CLibraryAccessor accessor(const_cast<CLibraryCtrlHelper&>(helper));
    if (COx3Library* library = accessor.GetLibrary()) {
      library->SetName(path);
      library->Create(0);
    }
    // The toolkit still remembers that the name was not found; without this the search below could
    // miss the file just made. That search takes the full path, so it also tells whether the file
    // now exists.
    toolkit->EmptyCachedLists();
    if (toolkit->FindLibraryFiles(path, &found) <= 0) return false;
  }
  const wchar_t* first = found.FirstItem();
  if (first == nullptr || *first == 0) return false;
  CLibraryAccessor accessor(const_cast<CLibraryCtrlHelper&>(helper));
  if (!accessor.Open(first)) return false;
  libraryPath = first;

  // The empty folder places the new definition at the library's root, which is also where Open has
  // left the accessor that MakeUniqueName gets.
  CLibraryCtrlItem item(CLibraryCtrlItem::definition, L"", definitionName);
  item.m_libraryPath = libraryPath;
  item.m_libraryName = libraryName;
  LX_wString proposal;
  if (!MakeUniqueName(helper, item, accessor.GetLibrary(), false, proposal, nullptr)) return false;
  definitionName = proposal;
  return true;
}

// ---- The owning control

CWnd* CLibraryCtrlHelper::OwnerCtrl() const {
  // The tree comes first; with neither control set the result is null, and GetOwnerWindow passes
  // that on as a null handle.
  if (m_tree != nullptr) return m_tree;
  return m_list;
}

HWND CLibraryCtrlHelper::GetOwnerWindow() const {
  CWnd* owner = OwnerCtrl();
  return owner != nullptr ? owner->m_hWnd : nullptr;
}

CLibraryCtrlItem* CLibraryCtrlHelper::GetSelectedItem() const {
  if (m_tree != nullptr) return m_tree->GetCaretItem();
  if (m_list != nullptr) return m_list->GetFirstSelectedItem();
  return nullptr;
}

int CLibraryCtrlHelper::GetPlantPreviewMode() const {
  const CLibraryCtrlHelper* at = this;
  // A list follows its partner tree; a tree's helper has no list, so the
  // walk ends there (the bound only guards against a damaged link).
  for (int step = 0; step < 8 && at->m_list != nullptr && at->m_list->PartnerTree() != nullptr; ++step)
    at = &at->m_list->PartnerTree()->Helper();
  // Only the two lowest bits count, and none set means 2, the rendered picture. A value of 3 is
  // returned as it is and also counts as rendered, since wireframe is tested as exactly 1.
  const int mode = at->m_plantPreviewMode & 3;
  return mode != 0 ? mode : 2;
}

int CLibraryCtrlHelper::TogglePlantPreviewMode() {
  // Switches between 1 (wireframe) and 2 (rendered); any mode with bit 2 set goes to 1.
  const int mode = (GetPlantPreviewMode() & 2) != 0 ? 1 : 2;
  m_plantPreviewMode = mode;
  // The partner's helper takes the mode before anything renders, because a list reads its mode
  // from the partner tree: set only here, a list would render in the old mode.
  if (m_tree != nullptr && m_tree->PartnerList() != nullptr) m_tree->PartnerList()->Helper().m_plantPreviewMode = mode;
  if (m_list != nullptr && m_list->PartnerTree() != nullptr) m_list->PartnerTree()->Helper().m_plantPreviewMode = mode;
  OnSelectionChanged(GetSelectedItem());
  NotifyPreview(true);
  return GetPlantPreviewMode();
}

// ---- Actions on the selected objects and the views

bool CLibraryCtrlHelper::CanAssignToSelection() const {
  if (m_contentType != 0 || !m_offerAssign) return false;
  const CLibraryCtrlItem* selected = GetSelectedItem();
  if (selected == nullptr || selected->m_kind != CLibraryCtrlItem::definition) return false;
  if (QuarnApp().ActiveDoc() == nullptr) return false;
  // Locked objects are included and one hit settles the answer, so the iterator is not run to its
  // end.
  CQuarnObjectIterator objects(*QuarnApp().ActiveDoc(),
                               CQuarnObjectIterator::normal_objects | CQuarnObjectIterator::locked_objects,
                               CQuarnObjectIterator::active_objects);
  objects.EnableSelectedFilter(true);
  return objects.First() != nullptr;
}

bool CLibraryCtrlHelper::AssignMaterialToSelectedObjects(const CLibraryCtrlItem& item) {
  CQuarnDropTarget* viewportTarget = CVantorPlugIn::ProcessDropTargets().ox;
  // The answer is false only when the assignment could not start; an empty selection, or one in
  // which no object took the material, still answers true.
  if (viewportTarget == nullptr || item.m_kind != CLibraryCtrlItem::definition) return false;
  CLibraryClipRecord record;
  CLibraryClipRecord::Reset(kClipEmpty, record);
  // One record describes the material for the whole loop, so the item is read once however many
  // objects are selected.
  FillClipRecordFromItem(item, GetClipItemType(item), -1, GetOwnerWindow(), nullptr, record);

  // Lights are left out by the iterator; grips are never objects here.
  CQuarnObjectIterator objects(CQuarnObjectIterator::normal_objects, CQuarnObjectIterator::active_objects);
  objects.EnableSelectedFilter(true);
  objects.EnableVisibleFilter(true);
  auto* target = dynamic_cast<CVantorDropTarget*>(viewportTarget);
  bool found = false;
  int assigned = 0;
  CQuarnDoc* doc = nullptr;
  for (CQuarnObject* object = objects.First(); object != nullptr; object = objects.Next()) {
    found = true;
    // Objects that cannot have a render mesh are passed over, though they still count as a
    // selection found.
    if (!object->IsMeshable(LX::render_mesh)) continue;
    if (DropClipMaterialOnObject(target, record, object, false, false)) ++assigned;
    if (doc == nullptr) doc = object->Document();
  }
  if (!found) return true;
  // The document is redrawn once after the loop, not per object, and only when at least one
  // assignment succeeded.
  if (assigned > 0 && doc != nullptr) {
    doc->Redraw(3);
    QuarnApp().Print(LocalizeString(L"Vantor material assigned to %d selected objects\n", 1330), assigned);
  }
  return true;
}

bool CLibraryCtrlHelper::InsertPlant(const CLibraryCtrlItem& item) {
  CWnd* control = m_list != nullptr ? static_cast<CWnd*>(m_list) : m_tree;
  HWND parent = control != nullptr && ::IsWindow(control->m_hWnd) ? ::GetParent(control->m_hWnd) : nullptr;
  // Inside a Vantor dialog the parent receives the item with code 15 and no command is run from
  // here. SendMessageW returns only after the parent has handled it, so the item's address stays
  // valid throughout. FromHandlePermanent finds only objects really attached to the window, which
  // the cast to the dialog class relies on.
  if (dynamic_cast<CVantorDialog*>(CWnd::FromHandlePermanent(parent)) != nullptr) {
    ::SendMessageW(parent, RegisterLibraryCtrlMessage(), 15, reinterpret_cast<LPARAM>(&item));
    return false;
  }
  if (CVantorPlugIn::ProcessDropTargets().ox == nullptr || item.m_kind != CLibraryCtrlItem::definition ||
      item.m_name.IsEmpty())
    return false;
  const LX_wString library = item.GetLibraryPath(false);
  LX_wString itemPath = item.GetFolderPath(false);
  // The separator is added only below a folder: folder "Trees" and name "Oak" give "Trees\Oak",
  // while at the root the path is just "Oak".
  if (!itemPath.IsEmpty()) itemPath += L"\\";
  itemPath += item.m_name;
  const LX_wString script =
      LX_wString(L"! _-VantorPlant ") + QuoteForScript(library) + L" " + QuoteForScript(itemPath);
  QuarnApp().RunScript(script, 1);
  return false;
}

// ---- Binding and the picture

CWnd* CLibraryCtrlHelper::PreviewWnd() const {
  // The handle is kept rather than a CWnd pointer, because the preview window can go away on its
  // own; each use tests it again. FromHandle may answer a temporary object, so the pointer must
  // not be stored beyond the current message.
  if (m_previewWnd == nullptr || !::IsWindow(m_previewWnd)) return nullptr;
  return CWnd::FromHandle(m_previewWnd);
}

void CLibraryCtrlHelper::AttachPreviewWnd(CWnd* previewWnd) {
  CWnd* owner = OwnerCtrl();
  if (IsLive(owner) && IsLive(previewWnd)) {
    m_previewWnd = previewWnd->m_hWnd;
    if (!::IsWindow(m_renderWnd.m_hWnd)) {
      // The object still carries the handle of a window that no longer exists. It has to let go of
      // it before Create can attach a new one.
      if (m_renderWnd.m_hWnd != nullptr) m_renderWnd.Detach();
      // Made without WS_VISIBLE and with no size, as it only gives the engine a window to render
      // for. PrepareDib gives it its size.
      m_renderWnd.Create(nullptr, L"VantorContentPreview", WS_CHILD, CRect(0, 0, 0, 0), owner,
                         static_cast<UINT>(owner->GetDlgCtrlID() + 1));
    }
    if (::IsWindow(m_renderWnd.m_hWnd)) PrepareDib(m_dib, true);
  } else {
    m_previewWnd = nullptr;
  }
  // Only a real preview strip has links to set; another kind of window, or the null handle left by
  // a failed attach, fails the cast and is passed over.
  if (auto* strip = dynamic_cast<CStaticPreviewWnd*>(CWnd::FromHandlePermanent(m_previewWnd))) {
    if (m_tree != nullptr) {
      // The link is cleared first and set again only for a live tree, so the strip is not left
      // pointing at one whose window is gone. The list below is treated alike.
      strip->SetLinkedTree(nullptr);
      if (IsLive(m_tree)) strip->SetLinkedTree(m_tree);
    }
    if (m_list != nullptr) {
      strip->SetLinkedList(nullptr);
      if (IsLive(m_list)) strip->SetLinkedList(m_list);
    }
    strip->RenderFilledPanes();
  }
}

// Makes the picture the largest square that fits the preview window, less two pixels for a frame:
// a framed client area of 120 by 90 gives 88 by 88. A picture already of that size is kept with
// its contents; any other is replaced by a blank one.
bool CLibraryCtrlHelper::PrepareDib(CQuarnUiDib& dib, bool resizeRenderWnd) {
  CWnd* preview = PreviewWnd();
  if (preview == nullptr || !::IsWindow(m_renderWnd.m_hWnd)) return false;
  CRect client;
  preview->GetClientRect(&client);
  int side = std::min(client.Width(), client.Height());
  if (IsFramed(m_previewWnd)) side -= 2;
  // The render window follows the size even when it drops to 0, where no picture can be made and
  // the answer below is false.
  if (resizeRenderWnd)
    m_renderWnd.SetWindowPos(nullptr, 0, 0, std::max(side, 0), std::max(side, 0),
                             SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (dib.HasBitmap()) {
    if (dib.Width() == side && dib.Height() == side) return true;
    dib.DestroyDib();
  }
  if (side < 1 || !dib.CreateDib(side, side, 24)) return false;
  dib.Fill(::GetSysColor(COLOR_WINDOW));
  return true;
}

LRESULT CLibraryCtrlHelper::SendToPreview(int code, LPARAM lParam) {
  if (PreviewWnd() == nullptr) return 0;
  // The message is sent, not posted, so callers may pass the address of a local variable or of
  // m_dib.
  return ::SendMessageW(m_previewWnd, RegisterLibraryCtrlMessage(), static_cast<WPARAM>(code), lParam);
}

// A size of 0 would have the preview window lay out panes without end, so
// the size goes only with a picture of at least one pixel.
void CLibraryCtrlHelper::NotifyPreview(bool withSize) {
  if (PreviewWnd() == nullptr) return;
  if (withSize && m_dib.Width() >= 1 && m_dib.Height() >= 1) {
    int size[2] = {m_dib.Width(), m_dib.Height()};
    SendToPreview(2, reinterpret_cast<LPARAM>(size));
  }
  // The picture goes after the size, so the receiver has laid out its panes for that size before
  // the picture arrives.
  if (m_dib.IsDibSection()) SendToPreview(1, reinterpret_cast<LPARAM>(&m_dib));
}

// ---- Rendering

bool CLibraryCtrlHelper::RenderPreview(const wchar_t* library, const wchar_t* itemPath) {
  CQnOxDoc* doc = CurrentEngineDoc();
  // A call refused here leaves the remembered names untouched, whereas a render that fails below
  // leaves them empty, and a later resize then has nothing to repeat.
  if (doc == nullptr || PreviewWnd() == nullptr || IsEmpty(library) || IsEmpty(itemPath)) return false;
  // The arguments may be the names of the definition shown, emptied below.
  const LX_wString libraryCopy(library);
  const LX_wString itemPathCopy(itemPath);
  MakeCurrentDocument(doc);
  CWaitCursorScope wait;
  m_previewLibrary.Empty();
  m_previewItemPath.Empty();
  if (!RenderByType(doc, m_dib, libraryCopy, itemPathCopy)) return false;
  m_previewLibrary = libraryCopy;
  m_previewItemPath = itemPathCopy;
  return true;
}

// Renders into the pane's own picture and leaves m_dib and the remembered names alone, so the live
// preview still repeats its own definition after a resize.
bool CLibraryCtrlHelper::RenderIntoPane(CQuarnUiDib& dib, CLibraryCtrlPreviewPaneItem& pane) {
  const LX_wString library = pane.m_libraryName;
  const LX_wString itemPath = pane.GetItemPath(false);
  CQnOxDoc* doc = CurrentEngineDoc();
  if (doc == nullptr || PreviewWnd() == nullptr || library.IsEmpty() || itemPath.IsEmpty()) return false;
  // The render window keeps the size it got for m_dib; the pane's picture is measured from the
  // same preview window.
  if (!PrepareDib(dib, false)) return false;
  MakeCurrentDocument(doc);
  CWaitCursorScope wait;
  return RenderByType(doc, dib, library, itemPath);
}

bool CLibraryCtrlHelper::RenderByType(CQnOxDoc* doc, CQuarnUiDib& dib, const wchar_t* library,
                                      const wchar_t* itemPath) {
  switch (m_contentType) {
    case 0: return RenderMaterialPreview(doc, dib, library, itemPath);
    case 1: return RenderPlantPreview(doc, dib, library, itemPath);
    case 2: return RenderLightFixturePicture(library, itemPath, dib);
    default: return false;
  }
}

bool CLibraryCtrlHelper::RenderMaterialPreview(CQnOxDoc* doc, CQuarnUiDib& dib, const wchar_t* library,
                                               const wchar_t* itemPath) {
  COx3Material material;
  if (material.Load(itemPath, library) < 1) return false;
  // Declared after the material whose address it receives, so it is destroyed first and does not
  // outlive the material. The plant preview keeps the same order.
  COx3MaterialPreview preview;
  preview.Init(m_renderWnd.m_hWnd, doc);
  preview.SetMaterial(&material);
  preview.SetPreviewScaleType(0);
  if (preview.Update(1) < 1) return false;
  HBITMAP section = preview.PreviewDibSection();
  // The pixels are copied while the preview object still lives, so the result does not depend on
  // how long the engine keeps its bitmap.
  return section != nullptr && CopyDibSection(dib, section);
}

bool CLibraryCtrlHelper::RenderPlantPreview(CQnOxDoc* doc, CQuarnUiDib& dib, const wchar_t* library,
                                            const wchar_t* itemPath) {
  COx3PlantDef plant(nullptr);
  if (plant.Load(itemPath, library) < 1) return false;
  COx3PlantPreview preview;
  preview.Init(m_renderWnd.m_hWnd, doc);
  // The mode can also be 3, which is brought down to 2 here: the engine is handed only 1 or 2.
  preview.SetRenderMethod(GetPlantPreviewMode() == 1 ? 1 : 2);
  preview.SetPlantDef(&plant);
  if (preview.Update(1) < 1) return false;
  HBITMAP section = preview.PreviewDibSection();
  return section != nullptr && CopyDibSection(dib, section);
}

// The three texts are the engine's own and are not localised.
bool CLibraryCtrlHelper::RenderLightFixturePicture(const wchar_t* library, const wchar_t* itemPath,
                                                   CQuarnUiDib& dib) {
  if (IsEmpty(library) || IsEmpty(itemPath)) return false;
  CLibraryDefinition definition(*this, itemPath, library);
  // A message drawn into the picture counts as a success. The caller then remembers the fixture
  // and draws the message again after a resize, instead of showing a blank picture.
  if (!definition.IsLoaded()) return DrawPreviewMessage(L"Error Loading light def", dib);
  wchar_t name[520] = {};
  if (definition.m_luminaire.Image(name, 520) < 1 || name[0] == 0)
    return DrawPreviewMessage(L"Preview image not specified", dib);
  LX_wString error;
  error.Format(L"Error loading %s", name);
  CVantorToolkit* toolkit = VantorApp().Toolkit();
  wchar_t found[520] = {};
  if (toolkit == nullptr) return DrawPreviewMessage(error, dib);
  // The name is tried as it stands, then with ".jpg" added to the whole of it: "lamp" becomes
  // "lamp.jpg", and "lamp.bmp" becomes "lamp.bmp.jpg".
  if (toolkit->FindFile(name, found, 520) < 1) {
    const LX_wString withJpg = LX_wString(name) + L".jpg";
    if (toolkit->FindFile(withJpg, found, 520) < 1) return DrawPreviewMessage(error, dib);
  }
  CQuarnDib picture;
  if (picture.ReadFromFile(found) < 1) return DrawPreviewMessage(error, dib);
  return StretchDibInto(dib, picture);
}

// ---- Selection and panes

void CLibraryCtrlHelper::OnTreeSelChanged(const NMTREEVIEW& notification) {
  CLibraryCtrlItem* item = nullptr;
  if (m_tree != nullptr) {
    // The parent sees the raw notification (code 3) before OnSelectionChanged sends it the item
    // (code 5).
    if (HWND parent = ::GetParent(m_tree->m_hWnd))
      ::SendMessageW(parent, RegisterLibraryCtrlMessage(), 3, reinterpret_cast<LPARAM>(&notification));
    item = reinterpret_cast<CLibraryCtrlItem*>(notification.itemNew.lParam);
  }
  OnSelectionChanged(item);
}

void CLibraryCtrlHelper::OnListItemChanged(const NMLISTVIEW& notification) {
  CLibraryCtrlItem* item = nullptr;
  // Only a change that leaves the row selected names an item. Any other change passes null on,
  // which blanks the preview; when the selection moves, the newly selected row's own notification
  // fills it again.
  if (m_list != nullptr && (notification.uNewState & LVIS_SELECTED) != 0) {
    if (HWND parent = ::GetParent(m_list->m_hWnd))
      ::SendMessageW(parent, RegisterLibraryCtrlMessage(), 4, reinterpret_cast<LPARAM>(&notification));
    item = reinterpret_cast<CLibraryCtrlItem*>(notification.lParam);
  }
  OnSelectionChanged(item);
}

void CLibraryCtrlHelper::OnSelectionChanged(CLibraryCtrlItem* item) {
  if (m_tree == nullptr && m_list == nullptr) return;
  HWND owner = GetOwnerWindow();
  HWND parent = owner != nullptr ? ::GetParent(owner) : nullptr;
  // The parent hears of the item even when there is no preview window, so this comes before the
  // test for one.
  if (parent != nullptr && item != nullptr)
    ::SendMessageW(parent, RegisterLibraryCtrlMessage(), 5, reinterpret_cast<LPARAM>(item));
  if (PreviewWnd() == nullptr) return;
  // Blanked first, so that a folder, an empty selection or a failed render does not leave the
  // previous definition's picture standing. The blank picture is then sent like any other.
  if (m_dib.IsDibSection()) m_dib.Fill(::GetSysColor(COLOR_WINDOW));
  if (item != nullptr && item->m_kind == CLibraryCtrlItem::definition)
    RenderPreview(item->m_libraryName, item->GetItemPath(false));
  NotifyPreview(false);
}

bool CLibraryCtrlHelper::ShowItemInPane(CLibraryCtrlPreviewPaneItem& pane, const CLibraryCtrlItem& item) {
  // The pane is itself an item and may be passed as both arguments; it is then only rendered
  // again. If rendering fails, a newly set item stays in the pane.
  if (static_cast<const CLibraryCtrlItem*>(&pane) != &item) pane.SetItem(item);
  if (!RenderIntoPane(pane.m_dib, pane)) return false;
  if (CWnd* preview = PreviewWnd()) preview->Invalidate(TRUE);
  return true;
}

bool CLibraryCtrlHelper::ShowItemInControls(const CLibraryCtrlItem& item) {
  if (!item.HasDefinitionPath()) return false;
  if (m_tree != nullptr) {
    // With a tree the definition is looked up directly; a list goes the longer way through its
    // partner tree below.
    HTREEITEM found = m_tree->FindItem(item.m_libraryName, item.GetItemPath(false), false);
    return found != nullptr && m_tree->SelectItem(found);
  }
  CLibraryTreeCtrl* tree = m_list != nullptr ? m_list->PartnerTree() : nullptr;
  if (tree == nullptr) return false;
  HTREEITEM root = tree->FindLibraryItem(item.GetLibraryPath(false));
  if (root == nullptr) return false;
  LX_wString folder = item.m_folder;
  while (!folder.IsEmpty() && folder[folder.Length() - 1] == L'\\') folder = folder.Left(folder.Length() - 1);
  HTREEITEM select = folder.IsEmpty() ? root : tree->FindFolderItem(root, folder);
  if (select == nullptr) return false;
  // The folder is selected in the tree before the name is looked for in the list, because the list
  // shows the definitions of the tree's selected folder. In the other order the search would run
  // over the old folder.
  tree->SelectItem(select);
  return m_list->SelectItemByName(item.m_name) >= 0;
}

void CLibraryCtrlHelper::ShowPreviewMenu(CLibraryCtrlItem* selected, CLibraryCtrlPreviewPaneItem* pane) {
  if (pane == nullptr) return;
  // Pane 0 is the live one: it mirrors the control's selection, so the actions take the selected
  // item. Other panes hold an item of their own and act on that.
  const bool livePane = pane->m_paneIndex < 1;
  CLibraryCtrlItem* action = livePane ? GetSelectedItem() : pane;
  const bool hasDefinition = action != nullptr && !action->m_name.IsEmpty();

  // The numbers start at 1, so a choice of 0 matches no case and does nothing.
  enum : UINT { kPlantMode = 1, kSkyColor, kClear, kReplace, kInsertPlant, kAssign, kLightKind };
  CQuarnUiPopupMenu menu;
  if (m_contentType == 1) {
    if (GetPlantPreviewMode() == 1)
      menu.AddItem(LocalizeString(L"Render Plant Preview", 1331), kPlantMode);
    else
      menu.AddItem(LocalizeString(L"Wireframe Plant Preview", 1332), kPlantMode);
    menu.AddItem(LocalizeString(L"Rendered Plant Preview Background Color", 1333), kSkyColor);
    menu.AddSeporator();
  }
  // Clear and Replace are offered only on a pane that holds its own definition; the live pane
  // would just follow the selection again.
  const bool paneAction = !livePane && hasDefinition;
  menu.AddItem(LocalizeString(L"Clear", 1334), kClear);
  menu.EnableItem(kClear, paneAction);
  menu.AddItem(LocalizeString(L"Replace", 1335), kReplace);
  menu.EnableItem(kReplace, paneAction);
  if (m_contentType != 2) menu.AddSeporator();
  if (m_contentType == 1) {
    menu.AddItem(LocalizeString(L"Insert Plant", 1336), kInsertPlant);
    menu.EnableItem(kInsertPlant, hasDefinition);
  }
  if (m_contentType == 0) {
    bool anySelected = false;
    if (QuarnApp().ActiveDoc() != nullptr) {
      CQuarnObjectIterator objects(*QuarnApp().ActiveDoc(), CQuarnObjectIterator::normal_objects |
                                                                CQuarnObjectIterator::locked_objects,
                                   CQuarnObjectIterator::active_objects);
      objects.EnableSelectedFilter(true);
      anySelected = objects.First() != nullptr;
    }
    menu.AddItem(LocalizeString(L"Assign to selected objects", 1337), kAssign);
    // The entry needs both a selected object in the active document and a definition to assign;
    // with either missing it is shown but disabled.
    menu.EnableItem(kAssign, anySelected && hasDefinition);
  }
  if (m_contentType == 2 && action != nullptr && action->IsBuiltInLightKind()) {
    menu.AddSeporator();
    menu.AddItem(action->GetLightKindHint(), kLightKind);
    menu.EnableItem(kLightKind, hasDefinition);
  }

  CWnd* preview = PreviewWnd();
  const int choice = menu.PopUp(preview != nullptr ? preview->m_hWnd : GetOwnerWindow(), pane->m_menuPoint,
                                pane->m_menuPoint);
  // A negative answer means that nothing was chosen.
  if (choice < 0) return;
  switch (choice) {
    case kClear:
      pane->Clear();
      if (preview != nullptr) preview->Invalidate(TRUE);
      break;
    case kReplace:
      // The item comes from the control's selection and not from the pane, so without a selection
      // Replace leaves the pane as it is.
      if (selected != nullptr) ShowItemInPane(*pane, *selected);
      break;
    case kAssign:
      if (action != nullptr) AssignMaterialToSelectedObjects(*action);
      break;
    case kPlantMode:
      TogglePlantPreviewMode();
      break;
    case kSkyColor:
      ChoosePlantPreviewSkyColor();
      break;
    case kInsertPlant:
      if (action != nullptr) InsertPlant(*action);
      break;
    case kLightKind:
      if (action != nullptr) InsertLightAtViewCenter(*action, *this);
      break;
    default:
      break;
  }
}

void CLibraryCtrlHelper::ChoosePlantPreviewSkyColor() {
  CVantorToolkit* toolkit = VantorApp().Toolkit();
  if (toolkit == nullptr) return;
  unsigned char sky[3] = {};
  toolkit->PlantPreviewSkyColor(sky);
  // The picker works on fractions from 0 to 1 and writes its result into the same array; an answer
  // below 1 leaves the stored colour unchanged.
  float rgb[3] = {sky[0] / 255.0f, sky[1] / 255.0f, sky[2] / 255.0f};
  HWND parent = m_list != nullptr ? m_list->m_hWnd : m_tree != nullptr ? m_tree->m_hWnd : QuarnApp().MainWnd();
  if (toolkit->UIColorPicker(parent, rgb) < 1) return;
  toolkit->SetPlantPreviewSkyColor(ToByte(rgb[0]), ToByte(rgb[1]), ToByte(rgb[2]));
  // The plant shown still has the old background, so the selection is rendered again and the
  // picture sent with its size.
  OnSelectionChanged(GetSelectedItem());
  NotifyPreview(true);
}

CLibraryCtrlPreviewPaneItem* CLibraryCtrlHelper::PostedPane(LPARAM index) const {
  // The range is tested before the cast because LPARAM is wider than int in a 64-bit process,
  // where a large value would otherwise be cut down to some other index.
  if (index < 0 || index > INT_MAX || PreviewWnd() == nullptr) return nullptr;
  auto* strip = dynamic_cast<CStaticPreviewWnd*>(CWnd::FromHandlePermanent(m_previewWnd));
  return strip != nullptr ? strip->PaneAt(static_cast<int>(index)) : nullptr;
}

LRESULT CLibraryCtrlHelper::OnRegisteredMessage(CLibraryCtrlItem* selected, LPARAM lParam, int code) {
  // This pointer holds good only for codes 7, 9 and 13, whose lParam is a pane's address. Codes 8
  // and 14 carry an index and replace it with a fresh lookup before use.
  auto* pane = reinterpret_cast<CLibraryCtrlPreviewPaneItem*>(lParam);
  switch (code) {
    case 2:
      // The preview window has changed size: the new picture starts blank, and the remembered
      // definition is rendered into it if there is one. Either way the picture is sent on with its
      // new size.
      if (PrepareDib(m_dib, true) && PreviewWnd() != nullptr) {
        if (!m_previewLibrary.IsEmpty() && !m_previewItemPath.IsEmpty())
          RenderPreview(m_previewLibrary, m_previewItemPath);
        NotifyPreview(true);
      }
      break;
    case 7:
      if (pane == nullptr) break;
      // A filled pane leads the controls to its definition, while an empty one takes the selected
      // item instead.
      if (pane->HasDefinitionPath())
        ShowItemInControls(*pane);
      else if (selected != nullptr)
        ShowItemInPane(*pane, *selected);
      break;
    case 8:
      // Posted with the pane's index, looked up now: the panes may have
      // moved or gone since. The parent gets the same index.
      pane = PostedPane(lParam);
      // The selection must still be the item that the pane shows; otherwise a double-click would
      // act on another definition than the one under the pointer.
      if (pane != nullptr && selected != nullptr && SameLibraryItem(*pane, *selected)) {
        // A control that acts on double-clicks itself keeps the parent out of it, so the message
        // goes on only when that setting is off.
        const bool edits = m_list != nullptr ? m_list->m_doubleClickActions
                                             : m_tree != nullptr && m_tree->m_doubleClickActions;
        CWnd* control = m_list != nullptr ? static_cast<CWnd*>(m_list) : m_tree;
        HWND parent = control != nullptr && ::IsWindow(control->m_hWnd) ? ::GetParent(control->m_hWnd) : nullptr;
        if (!edits && parent != nullptr) ::PostMessageW(parent, RegisterLibraryCtrlMessage(), 8, lParam);
      }
      break;
    case 9:
      ShowPreviewMenu(selected, pane);
      break;
    case 13:
      if (pane != nullptr) RenderIntoPane(pane->m_dib, *pane);
      break;
    case 14:
      pane = PostedPane(lParam);
      if (pane != nullptr && pane->HasDefinitionPath()) {
        // The drag runs its own loop; the pane array may change meanwhile.
        const CLibraryCtrlItem dragged(*pane);
        dragged.StartDrag(*this, nullptr, -1);
      }
      break;
    default:
      break;
  }
  return 0;
}

bool CLibraryCtrlHelper::EndLabelEditOnKey(const MSG& message, CEdit* editor, bool& cancel) {
  if (editor == nullptr || message.message != WM_KEYDOWN) return false;
  if (message.wParam != VK_ESCAPE && message.wParam != VK_RETURN) return false;
  // Destroying the editor runs its handlers before the call returns, so the flag is set beforehand
  // for them to read: true for Escape, false for Return. It is cleared afterwards so that the next
  // edit does not start out cancelled.
  cancel = message.wParam == VK_ESCAPE;
  editor->DestroyWindow();
  cancel = false;
  return true;
}
