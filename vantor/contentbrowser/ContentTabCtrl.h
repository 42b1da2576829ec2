// The content tab strip: a standard tab control whose tabs select content
// pages, one page per content kind. A content tab dropped on a strip (the
// content tab drop target) adds a page of the dropped kind.
//
// Pages are child windows of the strip that delete themselves after their
// windows are destroyed; a page going tells the strip (ForgetPage). Control
// bars hold the button tab control instead; nothing in the plug-in makes a
// strip of its own.
#pragma once

#include <afxcmn.h>

#include <lattix.h>

class CVantorContentPage;
struct CVantorContentTabClipData;

class CContentTabCtrl : public CTabCtrl {
  DECLARE_DYNAMIC(CContentTabCtrl)
 public:
  CContentTabCtrl() = default;
  ~CContentTabCtrl() override;

  // A page of the kind (1, 2, 4, 8) with its tab; false when the strip has
  // a page of that kind, for another kind, or when the page cannot be made.
  bool AddPage(int kind);
  // The drop target's call: a page of the record's kind; when one was added
  // the strip is laid out for its size and repainted. Whether one was added.
  bool AddDroppedPage(const CVantorContentTabClipData& record, CContentTabCtrl* pStrip);
  // The page's window is going: its slot, its entry and its tab go.
  void ForgetPage(CVantorContentPage* pPage);

  int GetPageCount() const { return m_Pages.Count(); }
  CWnd* GetPage(int index) const;
  // The page in the kind's slot, or null.
  CVantorContentPage* KindPage(int kind) const;
  const CRect& TabArea() const { return m_rcTabArea; }
  const CRect& PageRect() const { return m_rcPage; }

  // Places the pages below the tabs for a client of that size; nothing
  // when the size is empty or no tab is selected. It does no default
  // processing of the current message (a drop calls it too).
  void Layout(int cx, int cy);

 protected:
  CVantorContentPage* CreatePage(int kind, const CString& caption, int tabImage);
  bool CreatePageWindow(CVantorContentPage* pPage, int tabImage, const CString& caption);

  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnDestroy();
  afx_msg void OnSelChange(NMHDR* pNotifyStruct, LRESULT* pResult);

  DECLARE_MESSAGE_MAP()

 private:
  static int SlotOf(int kind);

  LX_SimpleArray<CWnd*> m_Pages;
  CRect m_rcClient;
  CRect m_rcTabArea;
  CRect m_rcPage;
  // A general slot, then Materials, Plants, Lights and Environment.
  CVantorContentPage* m_pSlots[5] = {};
};
