// The base of the plug-in's pages that are built on the host's options
// list (the render settings page, its Advanced sub-page and the Sounds
// page). It holds the list and the page's table of handlers, and does what
// every such page does alike:
// - puts the list in place of the template's placeholder with the pages'
//   common look (no borders, indented items, labels in the button-face
//   colour);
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

#include "quarn/QuarnUiOptionsListCtrl.h"
#include "settings/VtOptsItems.h"

class CVantorPlugIn;
class CVantorOxDoc;

class CVantorOptionsListPage : public CQuarnOptionsDialogPage {
 public:
  CQuarnUiOptionsListCtrl m_List;

 protected:
  CVantorOptionsListPage(UINT templateId, CWnd* parent, int helpTopic);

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
