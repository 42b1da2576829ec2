// Controls of the pages in the host's dialogs.
//
// CQuarnUiStatic: a static text. With SetTextIsFilePath on, a text too wide
// for the control is shown shortened as a path ("C:\...\folder\file"); the
// window text stays whole (GetWindowText), DisplayText is what shows.
//
// CQuarnUiSeparator: a label with a line after it, heading a group of
// controls.
//
// CQuarnUiListBoxEx: a list of editable text entries. An entry is edited
// in place in an edit box over the entry (a child of the list, id
// EditControlId(), with a browse button "..." id BrowseButtonId()). The
// edit ends when another entry is edited or moved, or by EndEditing;
// until then Entries() answers the edited text in its place. Committing an
// empty text on a new entry drops it. While an entry is edited the browse button calls
// the list's BrowseForFolder hook, which may put a text into the edit
// (SetEditText). The list's buddy (CQuarnUiListBoxExBuddy) carries the
// buttons New, Delete, Up and Down.
//
// CQuarnUiListBoxExBuddy: takes the place of an owner-drawn button of the
// template (SubclassDlgItem) and makes its four buttons as its children,
// with the ids ButtonId(kind): the buddy's own id times 10 plus 1 New,
// 2 Delete, 3 Up, 4 Down, so that two buddies on one page do not share
// ids. The buttons' pictures come from a bitmap strip resource of the
// module whose resources were current when the buddy was made (four images
// side by side, in the order of the kinds; the colour of the strip's first
// pixel is its background). With a strip each button is a bitmap button
// (BS_BITMAP, its image set with BM_SETIMAGE) that keeps its name as its
// window text; without one (id 0, or no such resource) the buttons show
// their names.
//
// CQuarnUiDirDialog: the folder dialog, over the shell's SHBrowseForFolderW.
// It shows its title as the window caption, its prompt above the folders
// and starts at the initial folder.
//
// CQnDialogFields: the varies-flags record of a page that edits several
// objects at once: one state per field, "same" (all objects agree),
// "varies" (they differ; the control shows nothing) or "changed" (the
// user changed it).
#pragma once

#include <afxwin.h>

#include <vector>

class CQuarnUiStatic : public CStatic {
 public:
  CQuarnUiStatic() = default;
  ~CQuarnUiStatic() override = default;

  void SetTextIsFilePath(bool on);
  bool TextIsFilePath() const { return m_file_path; }
  // The text as the control shows it in its width now.
  CString DisplayText() const;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  bool m_file_path = false;
};

class CQuarnUiSeparator : public CStatic {
 public:
  CQuarnUiSeparator() = default;
  ~CQuarnUiSeparator() override = default;
};

class CQuarnUiListBoxExBuddy;

class CQuarnUiListBoxEx : public CListBox {
 public:
  CQuarnUiListBoxEx();
  ~CQuarnUiListBoxEx() override;

  // Edits entry index in place; index GetCount() (or -1) edits a new entry
  // at the end. False when the list has no window or the index is out of
  // range. An edit already running is committed first.
  bool BeginEditing(int index);
  // Ends the edit: commit writes its text into the entry (a new entry with
  // an empty text is dropped), otherwise the entry stays as it was.
  bool EndEditing(bool commit);
  bool IsEditing() const { return m_editing >= 0; }
  int EditingIndex() const { return m_editing; }
  // The in-place edit's text; SetEditText does nothing unless editing.
  void SetEditText(const wchar_t* text);
  CString GetEditText() const;

  // The buddy's buttons: a new entry edited at the end; the selected entry
  // deleted, or moved one up or down (keeping it selected). False when
  // there is nothing to do.
  bool NewEntry();
  bool DeleteSelected();
  bool MoveSelectedUp();
  bool MoveSelectedDown();
  // The browse button of the in-place edit: calls BrowseForFolder while an
  // entry is edited.
  bool Browse();

  // The entries in order.
  std::vector<CString> Entries() const;
  void SetEntries(const std::vector<CString>& entries);

  UINT EditControlId() const;
  UINT BrowseButtonId() const;

 protected:
  // Called while an entry is edited, when the user asks to browse; may
  // SetEditText. The host's default does nothing.
  virtual void BrowseForFolder() {}
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  friend class CQuarnUiListBoxExBuddy;
  void MakeEditWindows(int index);
  void DestroyEditWindows();
  int m_editing = -1;       // entry edited; -1 none
  bool m_editing_new = false;
  HWND m_edit = nullptr;
  HWND m_browse = nullptr;
};

class CQuarnUiListBoxExBuddy : public CButton {
 public:
  enum button_kind { new_button = 1, delete_button = 2, up_button = 3, down_button = 4 };
  // bitmapId: the strip of the buttons' pictures (0: text buttons).
  explicit CQuarnUiListBoxExBuddy(UINT bitmapId = 0);
  ~CQuarnUiListBoxExBuddy() override;

  // Attaches the list the buttons edit; the buttons are made once the
  // buddy has a window. False for null.
  bool SetListbox(CQuarnUiListBoxEx* list);
  CQuarnUiListBoxEx* Listbox() const { return m_list; }
  UINT ButtonId(button_kind kind) const;
  UINT BitmapId() const { return m_bitmap_id; }
  // Enables the buttons as the list's state allows (called after changes).
  void UpdateButtons();

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void MakeButtons();
  // The strip cut into one bitmap per button; false without a strip.
  bool LoadImages();
  UINT m_bitmap_id = 0;
  HINSTANCE m_resources = nullptr;
  HBITMAP m_images[4] = {};
  CQuarnUiListBoxEx* m_list = nullptr;  // not owned
  bool m_made = false;
};

class CQuarnUiDirDialog {
 public:
  explicit CQuarnUiDirDialog(CWnd* parent = nullptr);

  void SetTitle(const wchar_t* title) { m_title = title; }
  void SetPrompt(const wchar_t* prompt) { m_prompt = prompt; }
  void SetInitialFolder(const wchar_t* folder) { m_initial = folder; }
  // IDOK with the chosen folder (Folder) or IDCANCEL.
  INT_PTR DoModal();
  const CString& Folder() const { return m_folder; }

 private:
  CWnd* m_parent = nullptr;
  CString m_title, m_prompt, m_initial, m_folder;
};

class CQnDialogFields {
 public:
  enum field_state { same = 0, varies = 1, changed = 2 };
  explicit CQnDialogFields(int count = 0);

  int Count() const { return static_cast<int>(m_states.size()); }
  void SetCount(int count);
  // Every field to the state.
  void SetAll(field_state state);
  // Out-of-range fields are ignored (Get answers same).
  void Set(int field, field_state state);
  field_state Get(int field) const;
  bool Varies(int field) const { return Get(field) == varies; }
  bool Changed(int field) const { return Get(field) == changed; }
  void SetVaries(int field, bool on = true) { Set(field, on ? varies : same); }
  void SetChanged(int field, bool on = true) { Set(field, on ? changed : same); }

 private:
  std::vector<field_state> m_states;
};
