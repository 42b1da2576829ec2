// The tree of render environments on the Environment page of the content
// bar: under one root every live named environment of the application's
// table, each with one child per setting (sun and sky, background colours,
// background image, clouds, haze, ground plane, reflected environment,
// ambient light, alpha channel, light dome manager with the current light
// dome, HDR image). An item's image tells whether its setting is on (the
// kind's image) or off (the kind's image + 14); a named environment's image
// tells whether it is the current one.
//
// Double-clicking an item opens its setting's dialog; a named
// environment's label can be edited to rename it; each item has a tool tip;
// right-clicking opens the menus of VantorEnvironmentTreeMenus.cpp.
//
// The state of an environment that is not current is read by making it
// current for the moment (CVantorTempCurrentEnvironment): its settings are
// loaded into the current engine document and the previous ones loaded
// back afterwards. Everything here runs on the user-interface thread.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>
#include <lattix.h>

#include "lighting/VantorNamedEnvironmentTable.h"

class CVantorNamedEnvironment;

// The record every item of the tree carries as its item data: allocated
// per item, owned by the item, freed by FreeItemData.
struct CVantorEnvironmentTreeCtrlData {
  int m_nKind = 0;
  int m_nEnvironmentIndex = -1;   // -1 for the root
};

class CVantorEnvironmentTreeCtrl : public CTreeCtrl {
 public:
  // Item kinds; the image of an item that is on (or has no state) is its
  // kind, of one that is off its kind + kOffImage.
  enum ItemKind {
    kRoot = 0,
    kEnvironment = 1,
    kSunAndSky = 2,
    kBackgroundColors = 3,
    kBackgroundImage = 4,
    kClouds = 5,
    kHaze = 6,
    kGroundPlane = 7,
    kReflectedEnvironment = 8,
    kLightDomeManager = 9,
    kCurrentLightDome = 10,
    kAmbientLight = 11,
    kAlphaChannel = 12,
    kHDRImage = 13,
    kOffImage = 14,
  };

  CVantorEnvironmentTreeCtrl();
  ~CVantorEnvironmentTreeCtrl() override;

  HTREEITEM RootItem() const { return m_hRoot; }
  CVantorEnvironmentTreeCtrlData* ItemData(HTREEITEM item) const;

  // Deletes every item and builds the tree again from the table (the
  // default tree when the application has no table).
  void Rebuild();
  // Every environment item's image from its state; withChildren also the
  // images of their settings and the current light dome's text.
  void UpdateEnvironmentIcons(bool withChildren);
  // Switches one setting of one environment and shows its new image; false
  // when the tree has no such item or the setting has no state.
  bool UpdateChildItem(int environmentIndex, int kind, bool on);
  // Deletes the data of the item and of all its descendants.
  void FreeItemData(HTREEITEM item);
  // Frees the data of every item, deletes the items and forgets the root.
  void RemoveAll();
  // Adds the subtree of the live environment at index under the root and
  // either starts renaming it or scrolls it into view.
  bool InsertEnvironmentByIndex(int index, bool beginRename);
  // A new environment from the current engine document, inserted and
  // being renamed.
  bool AddNewEnvironment();
  // Selects a named environment item and starts editing its label (both
  // posted, so that they happen once the caller is done).
  void BeginRename(HTREEITEM item);
  // The dialog of the selected item's setting (double-click).
  void EditItem();

  using CTreeCtrl::GetItemState;
  using CTreeCtrl::SetItemState;
  using CTreeCtrl::GetItemImage;
  // 1 on, 0 off, -1 the kind has no state (or there is no engine document).
  int GetItemState(const CVantorEnvironmentTreeCtrlData* data) const;
  // Switches the setting; answers its previous state, or -1 when the kind
  // has none (nothing changed then).
  int SetItemState(const CVantorEnvironmentTreeCtrlData* data, bool on);
  // The image index for the item's kind and state.
  int GetItemImage(const CVantorEnvironmentTreeCtrlData* data) const;
  // The item's image and selected image from GetItemImage.
  void RefreshItemImage(HTREEITEM item);

  // The tool tip's text for an item ("" for none).
  LX_wString ToolTipText(HTREEITEM item) const;
  INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override;

  // ---- Context menus and clipboard (VantorEnvironmentTreeMenus.cpp)
  bool DisplayEnvironmentDefinitionContextMenu(HTREEITEM item, CPoint point, CVantorEnvironmentTreeCtrlData* data);

 protected:
  void PreSubclassWindow() override;

  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnDestroy();
  afx_msg void OnDblClk(NMHDR* notification, LRESULT* result);
  afx_msg void OnRClick(NMHDR* notification, LRESULT* result);
  afx_msg void OnBeginLabelEdit(NMHDR* notification, LRESULT* result);
  afx_msg void OnEndLabelEdit(NMHDR* notification, LRESULT* result);
  afx_msg BOOL OnToolTipText(UINT id, NMHDR* notification, LRESULT* result);
  DECLARE_MESSAGE_MAP()

 private:
  // Root and one "Default" environment without a record.
  bool BuildDefaultTree();
  HTREEITEM InsertRoot();
  HTREEITEM InsertDataItem(const wchar_t* text, int kind, int index, HTREEITEM parent);
  // A named environment item with its children; null (and nothing left
  // behind) when any insertion fails or the name is empty.
  HTREEITEM InsertEnvironmentItem(const wchar_t* name, const CVantorNamedEnvironment* record, int index,
                                  HTREEITEM parent);
  // The child of the root for the environment, or null.
  HTREEITEM FindEnvironmentItem(int index) const;
  // The text of the current light dome item at insertion.
  LX_wString LightDomeItemText(const CVantorNamedEnvironment* record) const;

  HTREEITEM m_hRoot = nullptr;
  // The last tip's text, kept alive while the tip shows.
  LX_String m_TipTextA;
  LX_wString m_TipTextW;
  CImageList m_ImageList;
};

// The selected item of a tree, with its environment made current for the
// object's life (the previous one is current again afterwards).
class CEnvTreeSelection {
 public:
  explicit CEnvTreeSelection(CVantorEnvironmentTreeCtrl& tree);
  CEnvTreeSelection(const CEnvTreeSelection&) = delete;
  CEnvTreeSelection& operator=(const CEnvTreeSelection&) = delete;

  bool IsValid() const { return m_pData != nullptr && m_Scope.IsValid(); }
  HTREEITEM Item() const { return m_hItem; }
  CVantorEnvironmentTreeCtrlData* Data() const { return m_pData; }
  CVantorTempCurrentEnvironment& Scope() { return m_Scope; }

 private:
  HTREEITEM m_hItem;
  CVantorEnvironmentTreeCtrlData* m_pData;
  CVantorTempCurrentEnvironment m_Scope;
};

// ---- The environment tree's clipboard (VantorEnvironmentTreeMenus.cpp)

// Puts the item's named environment on the clipboard.
bool CopyDataItemToClipboard(const CVantorEnvironmentTreeCtrlData* data);
// A named environment from the clipboard into the table: its new index, or
// -1.
int OnEnvTreeCtrlPaste();
// Whether the clipboard offers a named environment.
bool IsEnvironmentOnClipboard();
bool DisplayRootContextMenu(CVantorEnvironmentTreeCtrl& tree, HTREEITEM item, CVantorEnvironmentTreeCtrlData* data,
                            CPoint point);
bool DisplaySettingContextMenu(CVantorEnvironmentTreeCtrlData* data, CVantorEnvironmentTreeCtrl& tree, HTREEITEM item,
                               CPoint point);
