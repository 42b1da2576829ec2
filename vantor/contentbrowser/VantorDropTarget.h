// The plug-in's base for drop targets of library content (materials,
// plants, lights) on the host's objects, layer rows and views and on the
// plug-in's own library windows (content lists, library trees, preview
// panes).
//
// The base decides from the kind of what is dragged where it may land,
// shows the 48-pixel drag image, hit-tests the plug-in's windows under the
// cursor and hands the drop to the pure operations below, which each
// concrete target implements for its own data:
//
//   kind        host places        library tree / preview   content list
//   0 material  objects, layers    content type 0           never
//   1 light     views              content type 2           kind 4
//   5 plant     views              content type 1           kind 2
//
// A drag that began while a host command ran goes nowhere. Every refusal
// while dragging is silent (no effect).
#pragma once

#include <QuarnSdk.h>
#include <afxcmn.h>

class CLibraryTreeCtrl;
class CStaticPreviewWnd;
class CVantorContentListCtrl;

class CVantorDropTarget : public CQuarnDropTarget {
 public:
  // Kinds of the dragged data (m_dropKind).
  enum DropKind { kind_material = 0, kind_light = 1, kind_plant = 5, kind_unsupported = 254, kind_none = 255 };

  // Every place off, the default effect copy; the concrete target switches
  // itself on with EnableQuarnDropTarget.
  CVantorDropTarget();

  // ---- The host's slots.
  bool AcceptsDataObject(COleDataObject* pDataObject) override = 0;
  DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
  DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
  // Drops on the plug-in's own library windows.
  bool OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) override;
  // Not handled: OnDrop runs.
  DROPEFFECT OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropDefault, DROPEFFECT dropList,
                      CPoint point) override;
  void OnDragLeave(CWnd* pWnd) override;
  bool OnDropOnObject(const CQuarnObjRef& objRef, CQuarnView* view, COleDataObject* pDataObject,
                      DROPEFFECT dropEffect, CPoint point) override;
  bool OnDropOnLayerListCtrl(CQuarnLayerListCtrl* layerListCtrl, int layerIndex, COleDataObject* pDataObject,
                             DROPEFFECT dropEffect, CPoint point) override;
  bool OnDropOnQuarnView(CQuarnView* view, COleDataObject* pDataObject, DROPEFFECT dropEffect,
                         CPoint point) override;
  void OnDropDone(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) override;
  // Refuses a null, reference or locked object and, for a material, one
  // that cannot make a render mesh.
  bool CustomGeometryFilter(const CQuarnObject* object, const LX_Geometry* geometry,
                            int componentIndex) const override;
  ~CVantorDropTarget() override;

  // ---- Added here.
  // Releases what ReadDropData took (the base holds nothing).
  virtual void ClearDropData();
  // Takes the dragged data into the target; true when it is usable.
  virtual bool ReadDropData(COleDataObject* pDataObject) = 0;
  // 0, 1, 5 or 254 for the data held.
  virtual int GetDropKind(COleDataObject* pDataObject) = 0;
  virtual bool DropOnLayer(int layerIndex) = 0;
  virtual bool DropOnContentList(CVantorContentListCtrl* list) = 0;
  // item: the tree item under the cursor, or null.
  virtual bool DropOnLibraryTree(CLibraryTreeCtrl* tree, HTREEITEM item) = 0;
  // slot: the pane under the cursor (1 or more), or -1.
  virtual bool DropOnPreview(CStaticPreviewWnd* preview, int slot) = 0;
  virtual bool DropOnObject(const CQuarnObject* object) = 0;
  virtual bool DropPlantOnView(CQuarnView* view, int x, int y) = 0;
  virtual bool DropLightOnView(CQuarnView* view, int x, int y) = 0;
  // Image of the 48-pixel content list: material 1, plant 2, light 3,
  // else -1.
  virtual int GetDragImageIndex();

  int DropKindHeld() const { return m_dropKind; }
  bool IsDragImageShown() const { return m_dragImageShown; }
  CVantorContentListCtrl* HitList() const { return m_hitList; }
  int HitListItem() const { return m_hitListItem; }
  CLibraryTreeCtrl* HitTree() const { return m_hitTree; }
  HTREEITEM HitTreeItem() const { return m_hitTreeItem; }
  CStaticPreviewWnd* HitPreview() const { return m_hitPreview; }
  int HitPreviewSlot() const { return m_hitPreviewSlot; }

 protected:
  // Ends the drag image when one is shown.
  void EndDragImage();
  // Forgets the windows hit.
  void ResetHits();

  int m_dropKind = kind_none;
  CVantorContentListCtrl* m_hitList = nullptr;
  int m_hitListItem = -1;
  CLibraryTreeCtrl* m_hitTree = nullptr;
  HTREEITEM m_hitTreeItem = nullptr;
  CStaticPreviewWnd* m_hitPreview = nullptr;
  int m_hitPreviewSlot = -1;
  bool m_dragImageShown = false;
};
