// The host's dialog base over MFC's CDialog.
//
// A host dialog carries a localisation id (the UUID that tells the host's
// dialog localisation whose translations apply; nil until someone sets it)
// and a localiser that remembers whether the dialog has been localised.
// Localize() localises the dialog's caption and the text of each of its
// controls once, through QnLocalizeString with the control id as text id
// (0 for the caption); under language 1033 the texts stay as they are.
// EnableSaveDialogPositionAndSize is recorded for the host.
//
// A modal dialog can hand the host the input for a while (a button that
// picks in the views runs a getter inside the dialog's modal loop):
// PushPickButton(true) hides the dialog and enables its owner, false
// disables the owner again and shows the dialog.
//
// A dialog whose resizing is switched on (EnableResizing) can be sized by
// the user: its resizer (Resizer) keeps the registered controls in place
// and the window no smaller than the resizer's minimum size.
#pragma once

#include <afxwin.h>

#include <lattix.h>

#include "quarn/QuarnUiControls.h"

class CQuarnUiLocalizeDialog {
 public:
  bool HasBeenLocalized() const { return m_localized; }
  void SetLocalized(bool localized) { m_localized = localized; }

 private:
  bool m_localized = false;
};

class CQuarnDialog : public CDialog {
  DECLARE_DYNAMIC(CQuarnDialog)
 public:
  CQuarnDialog();
  explicit CQuarnDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  explicit CQuarnDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
  ~CQuarnDialog() override;

  const LX_UUID& LocalizationId() const { return m_localization_id; }
  void SetLocalizationId(const LX_UUID& id) { m_localization_id = id; }
  CQuarnUiLocalizeDialog& Localizer() { return m_localizer; }
  const CQuarnUiLocalizeDialog& Localizer() const { return m_localizer; }
  // False when the dialog has no window yet.
  virtual bool Localize();

  void EnableSaveDialogPositionAndSize(bool enable = true) { m_save_position = enable; }
  bool SavesDialogPositionAndSize() const { return m_save_position; }

  // See the top of this file. A second push (or release) in a row changes
  // nothing; without a window nothing happens.
  void PushPickButton(bool push);
  bool IsPickButtonPushed() const { return m_pick_pushed; }

  void EnableResizing(bool enable = true) { m_resizable = enable; }
  bool IsResizable() const { return m_resizable; }
  CQuarnUiDialogItemResizer& Resizer() { return m_resizer; }
  // Makes the window's size now its minimum size.
  void SetMinimumSizeToCurrent();

 protected:
  LX_UUID m_localization_id{};
  CQuarnUiLocalizeDialog m_localizer;
  bool m_save_position = false;
  bool m_resizable = false;
  bool m_pick_pushed = false;
  CQuarnUiDialogItemResizer m_resizer;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  DECLARE_MESSAGE_MAP()
};

// The host's colour dialog, opened on the colour given (through the window
// system's colour dialog and so the scripted user). True with the chosen
// colour written back (alpha kept) when the user confirms; false, colour
// unchanged, otherwise.
bool QuarnColorDialog(HWND parent, LX_Color& color);
