/*
 * Drives a library drag from entry to drop and leaves the reading and applying of the data to the
 * concrete target. OnDragEnter has the data read and classified, opens the host places that fit
 * the kind and starts the drag image. OnDragOver asks the host first and then hit-tests the
 * plug-in's windows; OnDrop hit-tests them again and calls the matching operation. The steps after
 * entry go by m_dropKind, so OnDragEnter must have set it before they can accept anything. The
 * image-list drag begun on entry must be ended once, which EndDragImage ensures through
 * m_dragImageShown.
 */
#include "VantorDropTarget.h"

#include <quarn/QuarnObject.h>

#include "VantorContentListCtrl.h"
#include "core/VantorApp.h"
#include "libraries/LibraryTreeCtrl.h"
#include "libraries/StaticPreviewWnd.h"

namespace {

// The drag image's hot spot relative to the cursor.
constexpr int kDragImageHotSpotX = -32;
constexpr int kDragImageHotSpotY = 8;

// Content type of the library trees and preview panes a kind drops on; -1
// for none.
int LibraryContentTypeOf(int dropKind) {
  switch (dropKind) {
    case CVantorDropTarget::kind_material: return 0;
    case CVantorDropTarget::kind_plant: return 1;
    case CVantorDropTarget::kind_light: return 2;
    default: return -1;
  }
}

// Content kind of the content lists a kind drops on (materials never do);
// -1 for none.
int ContentListKindOf(int dropKind) {
  // A material gets -1 here, so ContentListAt skips the window search for it and finds no list.
  switch (dropKind) {
    case CVantorDropTarget::kind_plant: return 2;
    case CVantorDropTarget::kind_light: return 4;
    default: return -1;
  }
}

// The plug-in window of class T at a screen point, with the point in its
// client coordinates.
template <class T>
T* WindowAt(POINT screen, CPoint& client) {
  HWND window = ::WindowFromPoint(screen);
  if (window == nullptr) return nullptr;
  // FromHandlePermanent yields only a CWnd already attached to the handle and makes no temporary
  // object, so a window of another program gives null, which dynamic_cast passes on as null.
  T* found = dynamic_cast<T*>(CWnd::FromHandlePermanent(window));
  if (found == nullptr) return nullptr;
  POINT local = screen;
  ::ScreenToClient(window, &local);
  client = CPoint(local.x, local.y);
  return found;
}

// A content list of the kind's content kind at the point, with the index
// of its item there (-1 none).
CVantorContentListCtrl* ContentListAt(POINT screen, int dropKind, int& item) {
  // Set before any return, so a caller that gets no list also gets no item.
  item = -1;
  const int kind = ContentListKindOf(dropKind);
  CPoint client;
  CVantorContentListCtrl* list = kind >= 0 ? WindowAt<CVantorContentListCtrl>(screen, client) : nullptr;
  if (list == nullptr) return nullptr;
  // A list of another content kind counts as no list at all, so the callers go on to the tree and
  // preview tests.
  if (list->GetContentKind() != kind) return nullptr;
  item = list->HitTest(client);
  return list;
}

// A library tree of the kind's content type at the point, with its item
// there (null none).
CLibraryTreeCtrl* LibraryTreeAt(POINT screen, int dropKind, HTREEITEM& item) {
  item = nullptr;
  const int type = LibraryContentTypeOf(dropKind);
  CPoint client;
  CLibraryTreeCtrl* tree = type >= 0 ? WindowAt<CLibraryTreeCtrl>(screen, client) : nullptr;
  if (tree == nullptr || tree->GetContentType() != type) return nullptr;
  item = tree->HitTest(client);
  return tree;
}

// A preview window of the kind's content type at the point, with its pane
// there (-1 none).
CStaticPreviewWnd* PreviewAt(POINT screen, int dropKind, int& slot) {
  slot = -1;
  const int type = LibraryContentTypeOf(dropKind);
  CPoint client;
  CStaticPreviewWnd* preview = type >= 0 ? WindowAt<CStaticPreviewWnd>(screen, client) : nullptr;
  if (preview == nullptr || preview->GetContentType() != type) return nullptr;
  slot = preview->HitTestPane(client);
  return preview;
}

POINT ToScreen(CWnd* window, CPoint point) {
  // A null window or one without a handle leaves the point unchanged, so it is then taken as
  // screen coordinates already.
  POINT screen{point.x, point.y};
  if (window != nullptr && window->m_hWnd != nullptr) ::ClientToScreen(window->m_hWnd, &screen);
  return screen;
}

}  // namespace

CVantorDropTarget::CVantorDropTarget() {
  // Host places start closed because the kind is not known yet; OnDragEnter opens them for each
  // drag.
  EnableAllowDropOnObject(false);
  EnableAllowDropOnQuarnLayerListControl(false);
  EnableAllowDropOnQuarnView(false);
  EnableAllowOnDropEx(false);
  EnableAllowDropWhileInQuarnCommand(false);
  EnableDeselectAllOnDrag(false);
  SetDefaultOnEventReturnCode(DROPEFFECT_COPY);
}

CVantorDropTarget::~CVantorDropTarget() {
  // Ends an image that a drag left on screen. ClearDropData is not called, since a virtual call
  // from this destructor would reach the base's empty version; a concrete target must free its
  // data in its own destructor.
  EndDragImage();
  ResetHits();
}

void CVantorDropTarget::EndDragImage() {
  // The flag makes repeated calls harmless, so entry, leave, drop done and destruction can each
  // call this without knowing which came first.
  if (!m_dragImageShown) return;
  ::ImageList_DragLeave(nullptr);
  ::ImageList_EndDrag();
  m_dragImageShown = false;
}

void CVantorDropTarget::ResetHits() {
  m_hitList = nullptr;
  m_hitListItem = -1;
  m_hitTree = nullptr;
  m_hitTreeItem = nullptr;
  m_hitPreview = nullptr;
  m_hitPreviewSlot = -1;
}

DROPEFFECT CVantorDropTarget::OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
  // Drops whatever an earlier drag left behind: OnDropDone ends only the image, so data and hits
  // can still be held here.
  EndDragImage();
  ResetHits();
  ClearDropData();
  if (DragStartedWhileInCommand()) return DROPEFFECT_NONE;

  m_dropKind = kind_none;
  // The order matters: GetDropKind judges the data just read, and GetDragImageIndex reads the
  // m_dropKind set from it.
  if (!ReadDropData(pDataObject)) return DROPEFFECT_NONE;
  m_dropKind = GetDropKind(pDataObject);
  const int image = GetDragImageIndex();

  bool onObjects = false, onLayers = false, onViews = false;
  switch (m_dropKind) {
    case kind_material: onObjects = onLayers = true; break;
    case kind_light:
    case kind_plant: onViews = true; break;
    default: return DROPEFFECT_NONE;
  }
  // Both true and false are written, so a plant drag after a material drag closes objects and
  // layers again as it opens the views.
  EnableAllowDropOnObject(onObjects);
  EnableDeselectAllOnDrag(onObjects);
  EnableAllowDropOnQuarnLayerListControl(onLayers);
  EnableAllowDropOnQuarnView(onViews);

  // An index of -1 or a failed begin leaves the flag false, and the drag goes on without a
  // picture.
  if (image >= 0) {
    CImageList& images = VantorApp().ImageLists().List(3);
    if (::ImageList_BeginDrag(images.GetSafeHandle(), image, kDragImageHotSpotX, kDragImageHotSpotY)) {
      m_dragImageShown = true;
      // ImageList_DragEnter with a null window works on the whole screen, so it needs screen
      // coordinates, as ImageList_DragMove does later.
      const POINT screen = ToScreen(pWnd, point);
      ::ImageList_DragEnter(nullptr, screen.x, screen.y);
    }
  }
  // The host's handler runs last, when the switches already fit this kind.
  return CQuarnDropTarget::OnDragEnter(pWnd, pDataObject, dwKeyState, point);
}

DROPEFFECT CVantorDropTarget::OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
  const POINT screen = ToScreen(pWnd, point);
  // The image moves before any refusal, so it follows the cursor over places that take no drop
  // too.
  if (m_dragImageShown) ::ImageList_DragMove(screen.x, screen.y);
  if (m_dropKind != kind_material && m_dropKind != kind_light && m_dropKind != kind_plant) return DROPEFFECT_NONE;

  // The host's places take precedence; the plug-in's windows are tested only when the host reports
  // no effect.
  const DROPEFFECT hostEffect = CQuarnDropTarget::OnDragOver(pWnd, pDataObject, dwKeyState, point);
  if (hostEffect != DROPEFFECT_NONE) return hostEffect;

  // The content lists take drops on their items after the first.
  int item = -1;
  if (CVantorContentListCtrl* list = ContentListAt(screen, m_dropKind, item)) {
    // Item 0 and a miss (-1) are refused, while item 3 is recorded and accepted. A refusal here
    // ends the search, because the window under the cursor is known to be a list.
    if (item > 0) {
      // The hit members keep the last accepted place until ResetHits; OnDrop does not read them
      // but tests the drop point afresh.
      m_hitList = list;
      m_hitListItem = item;
      return DefaultOnEventReturnCode();
    }
    return DROPEFFECT_NONE;
  }
  HTREEITEM treeItem = nullptr;
  if (CLibraryTreeCtrl* tree = LibraryTreeAt(screen, m_dropKind, treeItem)) {
    // The empty area of a matching tree takes nothing while dragging.
    if (treeItem != nullptr) {
      m_hitTree = tree;
      m_hitTreeItem = treeItem;
      return DefaultOnEventReturnCode();
    }
    return DROPEFFECT_NONE;
  }
  // Pane 0 shows the live selection: never a place to drop.
  int slot = -1;
  if (CStaticPreviewWnd* preview = PreviewAt(screen, m_dropKind, slot)) {
    if (slot >= 1) {
      m_hitPreview = preview;
      m_hitPreviewSlot = slot;
      return DefaultOnEventReturnCode();
    }
  }
  return DROPEFFECT_NONE;
}

bool CVantorDropTarget::OnDrop(CWnd* pWnd, COleDataObject*, DROPEFFECT, CPoint point) {
  if (RightMouseDrag()) return false;
  const POINT screen = ToScreen(pWnd, point);
  int item = -1;
  // Only the list is handed on, not the item found; a concrete target that needs the item must
  // find it by other means, such as HitListItem.
  if (CVantorContentListCtrl* list = ContentListAt(screen, m_dropKind, item)) return DropOnContentList(list);
  HTREEITEM treeItem = nullptr;
  if (CLibraryTreeCtrl* tree = LibraryTreeAt(screen, m_dropKind, treeItem)) return DropOnLibraryTree(tree, treeItem);
  int slot = -1;
  // Pane 0 and a miss both reach the operation as -1, while pane 2 arrives as 2.
  if (CStaticPreviewWnd* preview = PreviewAt(screen, m_dropKind, slot))
    return DropOnPreview(preview, slot >= 1 ? slot : -1);
  return false;
}

DROPEFFECT CVantorDropTarget::OnDropEx(CWnd*, COleDataObject*, DROPEFFECT, DROPEFFECT, CPoint) {
  return static_cast<DROPEFFECT>(-1);
}

void CVantorDropTarget::OnDragLeave(CWnd* pWnd) {
  // Resetting the kind to kind_none makes OnDragOver and the host drop slots refuse until the next
  // OnDragEnter reads new data.
  EndDragImage();
  ClearDropData();
  ResetHits();
  m_dropKind = kind_none;
  CQuarnDropTarget::OnDragLeave(pWnd);
}

bool CVantorDropTarget::OnDropOnObject(const CQuarnObjRef& objRef, CQuarnView*, COleDataObject*, DROPEFFECT,
                                       CPoint) {
  if (m_dropKind != kind_material || objRef.Object() == nullptr) return false;
  return DropOnObject(objRef.Object());
}

bool CVantorDropTarget::OnDropOnLayerListCtrl(CQuarnLayerListCtrl* layerListCtrl, int layerIndex, COleDataObject*,
                                              DROPEFFECT, CPoint) {
  if (m_dropKind != kind_material || layerListCtrl == nullptr || layerIndex < 0) return false;
  return DropOnLayer(layerIndex);
}

bool CVantorDropTarget::OnDropOnQuarnView(CQuarnView* view, COleDataObject*, DROPEFFECT, CPoint point) {
  switch (m_dropKind) {
    // The point goes on as the host gave it, without the conversion to screen coordinates that
    // OnDrop makes.
    case kind_light: return DropLightOnView(view, point.x, point.y);
    case kind_plant: return DropPlantOnView(view, point.x, point.y);
    default: return false;
  }
}

// Only the image ends here; the data and kind stay held until the next entry or leave.
void CVantorDropTarget::OnDropDone(CWnd*, COleDataObject*, DROPEFFECT, CPoint) { EndDragImage(); }

bool CVantorDropTarget::CustomGeometryFilter(const CQuarnObject* object, const LX_Geometry*, int) const {
  if (object == nullptr || object->IsReference() || object->IsLocked()) return false;
  // Lights and plants pass on any object that got through the first test; only a material needs a
  // surface to be meshed.
  if (m_dropKind == kind_material) return object->IsMeshable(LX::render_mesh);
  return true;
}

// Called on every entry and leave, so an override must cope with holding nothing.
void CVantorDropTarget::ClearDropData() {}

int CVantorDropTarget::GetDragImageIndex() {
  switch (m_dropKind) {
    case kind_material: return 1;
    case kind_plant: return 2;
    case kind_light: return 3;
    default: return -1;
  }
}
