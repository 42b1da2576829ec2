// The base of the plug-in's pages that are built on the host's options
// list (the render settings page, its Advanced sub-page and the Sounds
// page). It holds the list and the page's table of handlers, and does what
// every such page does alike:
// - puts the list in place of the template's placeholder with the pages'
//   common look (no borders, indented items, labels in the button-face
//   colour);
// - for the render pages, the opening: the list placed, the page's rows
//   added and filled, the list laid out in two columns and the page's
//   handlers registered, with the rows' common settings (child rows,
//   groups that keep their expanded state, check boxes as full rows, the
//   drop-down lists' handlers);
// - keeps the list at its first height when a group is expanded or
//   collapsed, so that it grows and shrinks with its rows;
// - routes the list's notification to the handlers (OnListNotification)
//   and F1 to the page's help topic;
// - for the render pages, the end of apply: what goes into every render
//   plug-in's engine document, and the document's render settings stored
//   and the document marked modified.
#pragma once

#include <QuarnSdk.h>

#include <functional>
#include <initializer_list>

#include "quarn/QuarnUiOptionsListCtrl.h"
#include "settings/VtOptsItems.h"

class CVantorPlugIn;
class CVantorOxDoc;

class CVantorOptionsListPage : public CQuarnOptionsDialogPage {
 public:
  CQuarnUiOptionsListCtrl m_List;

 protected:
  CVantorOptionsListPage(UINT templateId, CWnd* parent, int helpTopic);

  // The opening of a page whose list fills it in two columns: the list in
  // place of the placeholder; the page's rows added and filled (FillList);
  // the list kept at its height on expand (repainting the page), laid out
  // in two columns; the page's handlers registered (RegisterHandlers).
  // Then the host page's own opening. Where the list cannot take the
  // placeholder's place the page stays empty. TRUE.
  BOOL OpenTwoColumnList(UINT placeholderId);
  // Adds the page's rows to the list and fills them; labelColor is the
  // colour of the labels.
  virtual void FillList(COLORREF labelColor);
  virtual void RegisterHandlers();
  // Redraws the page while it has a window.
  void Repaint();

  // The items stay the page's own: the list never deletes them.
  static void KeepItems(std::initializer_list<CQuarnUiOptionsListCtrlItem*> items);
  // Adds the items to the list, in order, as rows under the row at parent.
  void AddChildRows(int parent, std::initializer_list<CQuarnUiOptionsListCtrlItem*> items);
  // Expands or collapses each group as its flag says; from then on the
  // group's expanded state goes into its flag (flags: one a group).
  void ExpandGroups(std::initializer_list<CQuarnUiOptionsListCtrlItem*> groups, unsigned char* flags);
  // The check boxes as full rows whose check text is their label.
  static void ShowAsFullRows(std::initializer_list<CVtOptsCheckBox*> boxes);
  // The items' labels in the colour.
  static void UseLabelColor(std::initializer_list<CQuarnUiOptionsListCtrlItem*> items, COLORREF labelColor);
  // The combo's handlers: its drop-down filled by `fill` (the result stays 1
  // unless fill changes it), nothing on close-up, and `select` called with
  // the index chosen (never while nothing is). While the combo has no
  // window neither is called and a drop-down answers 0.
  void SetComboHandlers(CQuarnUiOptionsListCtrlComboBox& combo, std::function<void(int* result)> fill,
                        std::function<void(int selected)> select);

  // The list in place of the placeholder, with the common look; false (the
  // page stays empty) when the list could not take its place. labelColor
  // is the colour of the labels.
  bool PlaceList(UINT placeholderId, COLORREF& labelColor);
  // Notes the list's height now; from then on an expanded or collapsed
  // group sizes the list to its rows within that height, then `repaint`.
  void KeepListHeightOnExpand(std::function<void()> repaint);
  // Sizes the list to its rows, gives labels and controls half the page's
  // width each, and lets list control 13184 follow the page's size.
  void LayOutListInTwoColumns();
  // Every notification of the list; the default dispatches it through the
  // table of handlers.
  virtual void OnListNotification(CQuarnUiOptionsListCtrlNotification* note, int* result);

  // Calls `copy` with each render plug-in that has an engine document
  // (raytrace, then photometric).
  static void ForEachEngineDocument(const std::function<void(CVantorPlugIn&, CVantorOxDoc&)>& copy);
  // The document's render settings become `settings`; the document is
  // marked modified. Nothing without a document.
  static void StoreRenderSettings(CQuarnDoc* doc, const LX_ModelRenderSettings& settings);

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  OptionsItemEventTable m_Events;
  int m_nListHeight = 0;

 private:
  int m_nHelpTopic = 0;
};
