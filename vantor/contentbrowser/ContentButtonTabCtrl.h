// The row of content buttons of a content control bar and the pages behind
// them, one page per content kind the bar shows.
#pragma once

#include <afxwin.h>

#include <memory>
#include <vector>

class CVantorContentPage;

class CContentButtonTabCtrl : public CWnd {
 public:
  CContentButtonTabCtrl();
  ~CContentButtonTabCtrl() override;

  // The control's window with a page for each of the kinds 1, 2, 4 and 8 in
  // the mask (in that order); the first page is active.
  BOOL Create(CWnd* pParent, UINT nID, int contentMask);

  // The OR of the kinds of the pages (kind 16 is ignored).
  int GetPageKinds() const;
  // Selects and shows the page of the kind; false when no page has it.
  bool ActivatePage(int kind);
  // The live page of the kind, or null.
  CVantorContentPage* FindPage(int kind) const;
  // The page shown, or null.
  CVantorContentPage* ActivePage() const;
  int PageCount() const { return static_cast<int>(m_Pages.size()); }

  // After a document opened or a new one started: the pages' environment
  // trees, and with (0, 0) also their content lists and library trees, show
  // the document anew.
  void RefreshPages(int a, int b);
  // The document closed: the pages' environment trees are emptied.
  void ClearEnvironmentTrees();

 private:
  std::vector<std::unique_ptr<CVantorContentPage>> m_Pages;
  int m_nActive = -1;
};
