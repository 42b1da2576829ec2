// The plug-in's additions to the host's options list (the Sounds page and
// the render settings pages are built on it):
// - CVtOptsCheckBox and CVtOptsRadioButtonColumn paint their background in
//   the item's label colour when it uses label colours;
// - CQuarnUiOptionsListCtrlFileNameEditBox, a read-only file name with a
//   "..." browse button while it is edited and an optional question before
//   the Delete key clears the name;
// - OptionsItemEventTable, through which a page routes the list's
//   notifications to its handlers and remembers whether its group headers
//   are expanded;
// - the two colour conversions the pages derive label colours with.
#pragma once

#include <afxdlgs.h>
#include <afxwin.h>

#include <QuarnSdk.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "quarn/QuarnUiOptionsListCtrl.h"

// r, g, b in 0..1: each times 255, truncated, its low 8 bits; red lowest.
COLORREF FloatColorToColorRef(float red, float green, float blue);
// (red / 255, green / 255, blue / 255, fourth).
std::array<float, 4> ColorRefToFloatColor(COLORREF color, float fourth);

class CVtOptsCheckBox : public CQuarnUiOptionsListCtrlCheckBox {
  DECLARE_DYNCREATE(CVtOptsCheckBox)
 public:
  CVtOptsCheckBox() : CQuarnUiOptionsListCtrlCheckBox(nullptr, nullptr, 0) {}

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CVtOptsRadioButtonColumn : public CQuarnUiOptionsListCtrlRadioButtonColumn {
  DECLARE_DYNCREATE(CVtOptsRadioButtonColumn)
 public:
  CVtOptsRadioButtonColumn() : CQuarnUiOptionsListCtrlRadioButtonColumn(nullptr, nullptr, 0) {}

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// Fills the window's client area with the item's label colour when the
// item uses label colours and has one; false leaves the erasing to the
// host.
bool EraseWithLabelColor(CWnd& wnd, const CQuarnUiOptionsListCtrlItem& item, HDC dc);

class CQuarnUiOptionsListCtrlFileNameEditBox;

// The "..." button of a file-name item being edited.
class CQnUiOptionsListCtrlFileNameEditBoxButton : public CButton {
 public:
  explicit CQnUiOptionsListCtrlFileNameEditBoxButton(CQuarnUiOptionsListCtrlFileNameEditBox* item) : m_item(item) {}

 protected:
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

 private:
  CQuarnUiOptionsListCtrlFileNameEditBox* m_item;
};

class CQuarnUiOptionsListCtrlFileNameEditBox : public CQuarnUiOptionsListCtrlEditBox {
 public:
  explicit CQuarnUiOptionsListCtrlFileNameEditBox(const wchar_t* label);
  ~CQuarnUiOptionsListCtrlFileNameEditBox() override;

  // Dialog type 20 uses the MFC file dialog (given, or made on demand);
  // any other is the host file dialog's kind.
  void SetDialogType(int type) { m_dialog_type = type; }
  int DialogType() const { return m_dialog_type; }
  void SetFileDialog(CFileDialog* dialog, bool owned);
  CFileDialog* FileDialog() const { return m_pFileDialog; }
  void SetConfirmClear(bool on) { m_bConfirmClear = on; }
  void SetDeleteClears(bool on) { m_bDeleteClears = on; }
  bool Browsing() const { return m_bBrowsing; }
  CQnUiOptionsListCtrlFileNameEditBoxButton* BrowseButton() const { return m_pButton; }

  bool BeginEditItem() override;
  void OnDrawItem(CDC* dc, const RECT& rect) override;
  void OnEnKillfocus() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  // The "..." button's click.
  void OnBrowse();

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void DestroyButton();

  CQnUiOptionsListCtrlFileNameEditBoxButton* m_pButton = nullptr;
  bool m_bBrowsing = false;
  CQuarnGetFileDialog m_HostFileDialog;
  CFileDialog* m_pFileDialog = nullptr;
  bool m_bOwnsFileDialog = false;
  bool m_bConfirmClear = false;
  bool m_bDeleteClears = true;
  int m_dialog_type = 2;
};

// A page's handlers of its options list's notifications, per item and
// code, and the flags its group headers keep their expanded state in.
class OptionsItemEventTable {
 public:
  using Handler = std::function<void(CWnd* page, CQuarnUiOptionsListCtrlNotification* note, int* result)>;
  // Runs before the table; true: the notification was handled.
  using PreHook = std::function<bool(CQuarnUiOptionsListCtrlNotification* note, int* result)>;

  void SetPreHook(PreHook hook) { m_pre_hook = std::move(hook); }
  // Replaces the handler of an entry with the same item and code, else
  // adds one. True.
  bool SetHandler(CQuarnUiOptionsListCtrlItem* item, int code, Handler handler);
  // Nothing for a null flag or item; a listed item takes the new flag.
  void SetExpansionFlag(unsigned char* flag, CQuarnUiOptionsListCtrlItem* item);
  // The item's expanded state into its flag (listed items only).
  void StoreExpansionState(CQuarnUiOptionsListCtrlItem* item);
  // The body of a page's notification handler: 1 when a handler ran (the
  // result is then 1 unless the handler changed it), else 0.
  int Dispatch(CWnd* page, CQuarnUiOptionsListCtrlNotification* note, int* result);
  int HandlerCount() const { return static_cast<int>(m_handlers.size()); }

 private:
  struct Entry {
    CQuarnUiOptionsListCtrlItem* item;
    int code;
    Handler handler;
  };
  struct Flag {
    CQuarnUiOptionsListCtrlItem* item;
    unsigned char* flag;
  };
  std::vector<Entry> m_handlers;
  std::vector<Flag> m_flags;
  PreHook m_pre_hook;
};
