/*
 * Lets the user choose where and how the textures of the picked objects are baked, then names a
 * file for each. While opening, it sees to it that the objects carry records and notes the old
 * values of those already there. OnOK checks the fields, updates the shared folder, prefix and
 * sequence number and writes the fixed values into the records; on any other result DoModal undoes
 * the record changes through TakeBack. TextureFileForObject works from the dialog's own folder,
 * prefix and format, so the dialog object must outlive its run until the names are made.
 */
#include "TarskSettingsDlg.h"

#include <algorithm>
#include <new>

#include "TarskDocumentSettings.h"
#include "TarskUserData.h"
#include "core/VantorConfinedFiles.h"
#include "core/VantorDialogLocalizer.h"
#include "core/VantorLocalize.h"
#include "quarn/QuarnUiPageControls.h"

// The constructor turns these flags into radio positions, and the click handlers change them at
// once, before OK.
bool TarskAutoSequence = true;
bool TarskFixedWidth = true;
bool TarskFixedHeight = true;
bool TarskFixedFill = true;
COLORREF TarskFixedFillColor = RGB(255, 255, 255);

void ResetTarskSettingsDlgState() {
  TarskAutoSequence = true;
  TarskFixedWidth = true;
  TarskFixedHeight = true;
  TarskFixedFill = true;
  TarskFixedFillColor = RGB(255, 255, 255);
}

namespace {

// The host hands out its objects as const; the records live on them all
// the same.
CQuarnObject* Editable(const CQuarnObject* object) { return const_cast<CQuarnObject*>(object); }

// The numbers are the button positions in the radio group that begins at idc_bmp, so reordering
// those buttons means changing this switch too.
const wchar_t* ExtensionOfFormat(int format) {
  switch (format) {
    case 0: return L".bmp";
    case 1: return L".jpg";
    default: return L".png";
  }
}

// Leading blanks go.
void TrimBlanks(CString& text) {
  // Text made only of spaces and tabs ends up empty, which the empty checks in OnOK then catch.
  // Trailing blanks stay.
  int start = 0;
  while (start < text.GetLength() && (text[start] == L' ' || text[start] == L'\t')) ++start;
  if (start > 0) text = text.Mid(start);
}

}  // namespace

BEGIN_MESSAGE_MAP(CTarskSettingsDlg, CVantorDialog)
  ON_BN_CLICKED(CTarskSettingsDlg::idc_auto_sequence, &CTarskSettingsDlg::OnAutoSequence)
  ON_BN_CLICKED(CTarskSettingsDlg::idc_custom_names, &CTarskSettingsDlg::OnCustomNames)
  ON_BN_CLICKED(CTarskSettingsDlg::idc_fixed_width, &CTarskSettingsDlg::OnFixedWidth)
  ON_BN_CLICKED(CTarskSettingsDlg::idc_custom_width, &CTarskSettingsDlg::OnCustomWidth)
  ON_BN_CLICKED(CTarskSettingsDlg::idc_fixed_height, &CTarskSettingsDlg::OnFixedHeight)
  ON_BN_CLICKED(CTarskSettingsDlg::idc_custom_height, &CTarskSettingsDlg::OnCustomHeight)
  ON_BN_CLICKED(CTarskSettingsDlg::idc_fixed_fill, &CTarskSettingsDlg::OnFixedFill)
  ON_BN_CLICKED(CTarskSettingsDlg::idc_custom_fill, &CTarskSettingsDlg::OnCustomFill)
  ON_BN_CLICKED(CTarskSettingsDlg::idc_color, &CTarskSettingsDlg::OnColorButtonClicked)
  ON_BN_CLICKED(CTarskSettingsDlg::idc_browse, &CTarskSettingsDlg::OnBrowseFolder)
END_MESSAGE_MAP()

CTarskSettingsDlg::CTarskSettingsDlg()
    : CVantorDialog(IDD_TARSK_SETTINGS, nullptr),
      m_nSequenceStart(TarskDocumentNextSequence),
      m_nNaming(TarskAutoSequence ? 0 : 1),
      m_nFill(TarskFixedFill ? 0 : 1),
      m_nHeightMode(TarskFixedHeight ? 0 : 1),
      m_nWidthMode(TarskFixedWidth ? 0 : 1) {}

CTarskSettingsDlg::~CTarskSettingsDlg() = default;

const wchar_t* CTarskSettingsDlg::FormatExtension() const { return ExtensionOfFormat(m_nFileFormat); }

// Both lists are cleared before the run, so that a second run does not undo the first, and after
// it, so that no record pointers are held once the dialog has closed. A dialog that could not be
// shown also counts as not OK.
INT_PTR CTarskSettingsDlg::DoModal() {
  m_Kept.clear();
  m_Made.clear();
  const INT_PTR result = CVantorDialog::DoModal();
  if (result != IDOK) TakeBack();
  m_Kept.clear();
  m_Made.clear();
  return result;
}

// Restores exactly the fields that KeptRecord holds; a further field made editable in the dialog
// has to be added there and in OnInitDialog as well.
void CTarskSettingsDlg::TakeBack() {
  for (const KeptRecord& kept : m_Kept) {
    kept.record->m_nWidth = kept.width;
    kept.record->m_nHeight = kept.height;
    kept.record->m_FileName = kept.fileName;
    kept.record->m_Extension = kept.extension;
    kept.record->m_FillColor = kept.fill;
  }
  for (const MadeRecord& made : m_Made) {
    // Only the pointers are compared, so a record that has meanwhile been replaced on its object
    // is not touched through the old pointer.
    if (GetTarskUserData(*made.object) != made.record) continue;  // no longer the dialog's to take
    // The record is deleted only once the detach has succeeded; until then the object still holds
    // it.
    if (made.object->DetachAttributeUserData(made.record)) delete made.record;
  }
}

void CTarskSettingsDlg::DoDataExchange(CDataExchange* pDX) {
  CVantorDialog::DoDataExchange(pDX);
  DDX_Control(pDX, idc_color, m_ColorButton);
  DDX_Control(pDX, idc_list, m_List);
  DDX_Text(pDX, idc_folder, m_Folder);
  DDX_Text(pDX, idc_prefix, m_Prefix);
  DDX_Text(pDX, idc_height, m_nHeight);
  // The fixed sizes go into the records: they must be sizes a texture may
  // have.
  if (pDX->m_bSaveAndValidate && TarskFixedHeight)
    DDV_MinMaxInt(pDX, m_nHeight, kTarskMinTextureSize, kTarskMaxTextureSize);
  // Each range check directly follows the exchange of its own field, because MFC returns the focus
  // to the control exchanged last when a check fails.
  DDX_Text(pDX, idc_width, m_nWidth);
  if (pDX->m_bSaveAndValidate && TarskFixedWidth)
    DDV_MinMaxInt(pDX, m_nWidth, kTarskMinTextureSize, kTarskMaxTextureSize);
  DDX_Text(pDX, idc_sequence_start, m_nSequenceStart);
  // With custom names the number is not checked here, and OnOK then ignores one that is out of
  // range.
  if (pDX->m_bSaveAndValidate && TarskAutoSequence) DDV_MinMaxInt(pDX, m_nSequenceStart, 0, kTarskMaxSequenceStart);
  // Each id is the first button of its group and the member receives the zero-based position, so
  // m_nNaming is 0 for automatic and 1 for custom names.
  DDX_Radio(pDX, idc_bmp, m_nFileFormat);
  DDX_Radio(pDX, idc_auto_sequence, m_nNaming);
  DDX_Radio(pDX, idc_fixed_fill, m_nFill);
  DDX_Radio(pDX, idc_fixed_height, m_nHeightMode);
  DDX_Radio(pDX, idc_fixed_width, m_nWidthMode);
  DDX_Check(pDX, idc_overwrite, m_nOverwrite);
}

BOOL CTarskSettingsDlg::OnInitDialog() {
  CVantorDialogLocalizer localizer(this);
  // The texts must be set before the base call, which copies the members into the controls. The
  // list and the colour button are bound to their windows by that same call, so they can be set up
  // only after it.
  m_Prefix = TarskDocumentFilePrefix.IsConstructed() ? TarskDocumentFilePrefix->Array() : L"";
  m_Folder = TarskDocumentFolder.IsConstructed() ? TarskDocumentFolder->Array() : L"";
  CVantorDialog::OnInitDialog();

  m_List.SetupColumns();
  EnableSequenceControls(TarskAutoSequence);
  EnableWidthControls(TarskFixedWidth);
  EnableHeightControls(TarskFixedHeight);
  EnableFillControls(TarskFixedFill);
  m_ColorButton.SetColor(TarskFixedFillColor);

  // Each object's record is (re)attached through the host, so that the
  // document knows it changed.
  for (int i = 0; i < m_Objects.Count(); ++i) {
    const CQuarnObject* object = m_Objects[i];
    if (object == nullptr) continue;
    CQuarnObject* editable = Editable(object);
    CTarskUserData* record = GetTarskUserData(*object);
    const bool made = record == nullptr;
    if (made) {
      record = new (std::nothrow) CTarskUserData();
      if (record == nullptr) continue;
    } else {
      // The values are saved before the record gets a row in which they can be edited.
      m_Kept.push_back(KeptRecord{record, record->m_nWidth, record->m_nHeight, record->m_FileName,
                                  record->m_Extension, record->m_FillColor});
      editable->DetachAttributeUserData(record);
    }
    // After a refused attach the record belongs to no object and is deleted here. Its entry in
    // m_Kept, the last one added, has to go first, or TakeBack would write through a dangling
    // pointer.
    if (!editable->AttachAttributeUserData(record)) {
      if (!made) m_Kept.pop_back();
      delete record;
      continue;
    }
    record->m_pOwner = object;
    // Noted only after the attach has succeeded, so TakeBack looks only at records that did reach
    // an object.
    if (made) m_Made.push_back(MadeRecord{editable, record});
    m_List.AddRow(record);
  }
  return TRUE;
}

// ---- Enabling

void CTarskSettingsDlg::EnableSequenceControls(bool enable) {
  // The labels are switched together with their fields, and an id without a control is skipped.
  for (int id : {int(idc_prefix_label), int(idc_prefix), int(idc_sequence_label), int(idc_sequence_start)})
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(enable ? TRUE : FALSE);
}

void CTarskSettingsDlg::EnableWidthControls(bool enable) {
  for (int id : {int(idc_width_label), int(idc_width)})
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(enable ? TRUE : FALSE);
}

void CTarskSettingsDlg::EnableHeightControls(bool enable) {
  for (int id : {int(idc_height_label), int(idc_height)})
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(enable ? TRUE : FALSE);
}

void CTarskSettingsDlg::EnableFillControls(bool enable) {
  if (CWnd* control = GetDlgItem(idc_color)) control->EnableWindow(enable ? TRUE : FALSE);
}

namespace {

// UpdateWindow paints at once instead of waiting for the message queue to run empty. Without a
// window there is nothing to paint.
void RepaintNow(CWnd& list) {
  if (!::IsWindow(list.m_hWnd)) return;
  list.Invalidate(TRUE);
  list.UpdateWindow();
}

}  // namespace

// The flag changes before the repaint, so that drawing which depends on it sees the new mode. The
// other mode handlers keep the same order.
void CTarskSettingsDlg::OnAutoSequence() {
  TarskAutoSequence = true;
  EnableSequenceControls(true);
  RepaintNow(m_List);
}

void CTarskSettingsDlg::OnCustomNames() {
  TarskAutoSequence = false;
  EnableSequenceControls(false);
  RepaintNow(m_List);
}

void CTarskSettingsDlg::OnFixedWidth() {
  TarskFixedWidth = true;
  EnableWidthControls(true);
  RepaintNow(m_List);
}

void CTarskSettingsDlg::OnCustomWidth() {
  TarskFixedWidth = false;
  EnableWidthControls(false);
  RepaintNow(m_List);
}

void CTarskSettingsDlg::OnFixedHeight() {
  TarskFixedHeight = true;
  EnableHeightControls(true);
  RepaintNow(m_List);
}

void CTarskSettingsDlg::OnCustomHeight() {
  TarskFixedHeight = false;
  EnableHeightControls(false);
  RepaintNow(m_List);
}

void CTarskSettingsDlg::OnFixedFill() {
  TarskFixedFill = true;
  EnableFillControls(true);
  RepaintNow(m_List);
}

void CTarskSettingsDlg::OnCustomFill() {
  TarskFixedFill = false;
  EnableFillControls(false);
  RepaintNow(m_List);
}

// The colour reaches the records only in OnOK, and only while fixed fill is on.
void CTarskSettingsDlg::OnColorButtonClicked() {
  TarskFixedFillColor = m_ColorButton.GetColor();
  RepaintNow(m_List);
}

// Starts from the text in the edit field, since m_Folder does not follow typing until the next
// data exchange.
void CTarskSettingsDlg::OnBrowseFolder() {
  CString start;
  GetDlgItemText(idc_folder, start);
  CQuarnUiDirDialog dialog(this);
  dialog.SetTitle(L"Select Folder for Tarsked Textures");
  dialog.SetPrompt(L"Selected folder:");
  dialog.SetInitialFolder(start);
  if (dialog.DoModal() != IDOK) return;
  m_Folder = dialog.Folder();
  SetDlgItemText(idc_folder, m_Folder);
}

// ---- OK

void CTarskSettingsDlg::OnOK() {
  // A name or size still being typed in the list counts.
  m_List.EndCellEdit(false);
  // On a failed exchange or range check MFC has already told the user, and the dialog stays open.
  if (!UpdateData(TRUE)) return;

  // The checks work on copies, so a refused entry leaves the members as typed. Trailing
  // backslashes go because the naming adds its own: "D:\Maps\" with the prefix "VCRT_" gives
  // "D:\Maps\VCRT_".
  CString folder = m_Folder;
  TrimBlanks(folder);
  while (!folder.IsEmpty() && folder[folder.GetLength() - 1] == L'\\') folder = folder.Left(folder.GetLength() - 1);
  if (folder.IsEmpty()) {
    MessageBox(LocalizeString(L"Folder location can not be empty", 1562), nullptr, MB_OK);
    return;
  }
  if (!CQuarnFileUtilities::DirExists(folder)) {
    MessageBox(LocalizeString(L"Folder location does not exist, you must enter\na valid folder name.", 1563), nullptr,
               MB_OK);
    return;
  }
  CString prefix = m_Prefix;
  TrimBlanks(prefix);
  if (prefix.IsEmpty()) {
    MessageBox(LocalizeString(L"File prefix can not be empty", 1564), nullptr, MB_OK);
    return;
  }
  // The prefix begins the names of files in the folder: it may not lead
  // out of it.
  if (!IsPlainPrefix(prefix.GetString())) {
    MessageBox(LocalizeString(L"The file prefix is part of a file name: it can not hold \\, /, :, .., *, ?, \", <, > "
                              L"or |.",
                              2794),
               nullptr, MB_OK);
    return;
  }
  // The trimmed texts are stored because the file names are later built from these members.
  m_Folder = folder;
  m_Prefix = prefix;
  // The radios as they stand are the modes from now on (their handlers
  // keep the two the same while a person clicks).
  TarskAutoSequence = m_nNaming == 0;
  TarskFixedWidth = m_nWidthMode == 0;
  TarskFixedHeight = m_nHeightMode == 0;
  TarskFixedFill = m_nFill == 0;

  // Another folder or prefix starts a sequence of its own.
  const bool moved = folder.CompareNoCase(TarskDocumentFolder->Array()) != 0 ||
                     prefix.CompareNoCase(TarskDocumentFilePrefix->Array()) != 0;
  // A typed start of 12 is used while folder and prefix stay the same, but becomes 0 when either
  // changes. A difference in letter case alone is no change.
  if (moved) m_nSequenceStart = 0;
  if (m_nSequenceStart >= 0 && m_nSequenceStart <= kTarskMaxSequenceStart) TarskDocumentNextSequence = m_nSequenceStart;
  *TarskDocumentFilePrefix = prefix.GetString();
  *TarskDocumentFolder = folder.GetString();

  // The fixed values are what every listed texture gets.
  for (int i = 0; i < m_Objects.Count(); ++i) {
    // Entries without an object or a record are passed over. Where a fixed mode is on, its value
    // replaces what was typed in the row; where it is off, the row's own value stays.
    CTarskUserData* record = m_Objects[i] != nullptr ? GetTarskUserData(*m_Objects[i]) : nullptr;
    if (record == nullptr) continue;
    if (TarskFixedWidth) record->m_nWidth = m_nWidth;
    if (TarskFixedHeight) record->m_nHeight = m_nHeight;
    if (TarskFixedFill)
      record->m_FillColor.SetRGB(GetRValue(TarskFixedFillColor), GetGValue(TarskFixedFillColor),
                                 GetBValue(TarskFixedFillColor));
  }
  // The dialog is closed directly because MFC's own OnOK would exchange the data again and put the
  // untrimmed texts back into the members.
  EndDialog(IDOK);
}

// ---------------------------------------------------------------- names

namespace {

// The object's record, or a new one attached to it; null when none can be
// had.
CTarskUserData* RecordOf(const CQuarnObject& object) {
  // A record made here is not entered in m_Made, so TakeBack does not remove it.
  if (CTarskUserData* record = GetTarskUserData(object)) return record;
  auto* made = new (std::nothrow) CTarskUserData();
  if (made == nullptr) return nullptr;
  if (!Editable(&object)->AttachAttributeUserData(made)) {
    delete made;
    return nullptr;
  }
  return made;
}

// Whether the name continues base with a digit: a name given by sequence
// for this folder and prefix.
bool IsSequencedFor(const LX_wString& name, const LX_wString& base) {
  // The name must be longer than the base, which also keeps the index below in range. For the base
  // "D:\Maps\VCRT_", "D:\Maps\VCRT_007" matches and "D:\Maps\VCRT_oak" does not.
  if (name.Length() <= base.Length()) return false;
  if (!name.Left(base.Length()).EqualNoCase(base)) return false;
  const wchar_t next = name[base.Length()];
  return next >= L'0' && next <= L'9';
}

}  // namespace

LX_wString NextSequencedName(const wchar_t* base) {
  LX_wString name;
  // Three digits are the least, not the most: 7 gives "007" and 1000 gives "1000". A null base
  // leaves the number alone.
  name.Format(L"%s%03d", base != nullptr ? base : L"", TarskDocumentNextSequence);
  ++TarskDocumentNextSequence;
  return name;
}

LX_wString DefaultRenderTextureName() {
  LX_wString name;
  // Carries neither folder nor extension; TextureFileForObject adds both. The text before the
  // number is localized and may differ by language.
  name.Format(L"%s_%03d", LocalizeString(L"VantorRenderTexture", 1561), TarskDocumentNextDefaultName);
  ++TarskDocumentNextDefaultName;
  return name;
}

bool AssignSequencedTextureName(CTarskSettingsDlg& dialog, const CQuarnObject* object, LX_wString& name) {
  if (object == nullptr) return false;
  LX_wString base;
  base.Format(L"%s\\%s", dialog.m_Folder.GetString(), dialog.m_Prefix.GetString());
  CTarskUserData* record = RecordOf(*object);
  if (record == nullptr) return false;
  const wchar_t* extension = ExtensionOfFormat(dialog.m_nFileFormat);
  // An object keeps its sequence number while folder and prefix stay.
  if (!IsSequencedFor(record->m_FileName, base)) {
    // With overwriting off, a counter at 3 and an existing file numbered 003, the object gets 004
    // and the counter ends at 5. Skipped numbers are not used again.
    LX_wString next = NextSequencedName(base);
    // Without overwriting, a file of another texture (or of anyone) stays.
    if (dialog.m_nOverwrite == 0)
      while (CQuarnFileUtilities::FileExists(next + extension)) next = NextSequencedName(base);
    record->m_FileName = next;
  }
  name = record->m_FileName;
  // Set even when the name is kept, so going from JPG to PNG changes the extension but not the
  // number.
  record->m_Extension = extension;
  return true;
}

LX_wString TextureFileForObject(int index, CTarskSettingsDlg& dialog) {
  if (index < 0 || index >= dialog.m_Objects.Count()) return LX_wString();
  LX_wString folder(dialog.m_Folder.GetString());
  if (folder.IsEmpty() || folder[folder.Length() - 1] != L'\\') folder += L"\\";
  const CQuarnObject* object = dialog.m_Objects[index];
  const wchar_t* extension = ExtensionOfFormat(dialog.m_nFileFormat);
  LX_wString name;
  if (TarskAutoSequence) {
    if (!AssignSequencedTextureName(dialog, object, name)) {
      // Reached when there is no object or no record could be had. The number is still used up,
      // but the name is stored nowhere and existing files are not looked for.
      name.Format(L"%s\\%s%03d", dialog.m_Folder.GetString(), dialog.m_Prefix.GetString(),
                  TarskDocumentNextSequence);
      ++TarskDocumentNextSequence;
    }
  } else {
    CTarskUserData* record = object != nullptr ? RecordOf(*object) : nullptr;
    if (record != nullptr) {
      if (record->m_FileName.IsNotEmpty()) {
        // A typed name keeps only its file part: textures go to the folder.
        // Windows takes either slash as a separator.
        const int slash = std::max(record->m_FileName.ReverseFind(L'\\'), record->m_FileName.ReverseFind(L'/'));
        // In "sub/a\wood" the separators are at 3 and 5, so the text from 6 on, "wood", is kept.
        // Without a separator the search gives -1 and the whole name stays.
        record->m_FileName = folder + record->m_FileName.Mid(slash + 1);
      } else {
        // Once stored, this name is found again by the branch above, so a later call does not use
        // another number.
        record->m_FileName = folder + DefaultRenderTextureName();
      }
      record->m_Extension = extension;
      name = record->m_FileName;
    } else {
      name = folder + DefaultRenderTextureName();
    }
  }
  // The record keeps name and extension apart; they are joined only in the returned path.
  return name + extension;
}
