// "Render Texture Settings" (13007): the output folder and file prefix of
// the document's baking settings, the image format, how file names are
// made, and per picked object (one row each in the texture list) the
// texture file name, width, height and fill colour. After OK,
// TextureFileForObject names each object's texture file.
//
// What OK does besides the document's folder and prefix: with fixed width,
// height or fill on, the dialog's width, height and fill colour go into
// every listed record; the "Seq start #" becomes the document's next
// sequence number (0 when the folder or prefix changed). A cancelled dialog
// takes back what it did: the records it made go, and the records that
// were there keep (or get back) their values.
#pragma once

#include <QuarnSdk.h>

#include <vector>

#include "QnTarskListCtrl.h"
#include "TarskUserData.h"
#include "core/VantorDialog.h"

#define IDD_TARSK_SETTINGS 13007

// Process-wide state of the dialog (lives while the host runs, not saved).
extern bool TarskAutoSequence;        // true at start
extern bool TarskFixedWidth;          // true at start
extern bool TarskFixedHeight;         // true at start
extern bool TarskFixedFill;           // true at start
extern COLORREF TarskFixedFillColor;  // white at start
// Back to the start values (test fixtures).
void ResetTarskSettingsDlgState();

// The sizes a texture may have, in pixels (what a record may hold).
constexpr int kTarskMinTextureSize = 1;
constexpr int kTarskMaxTextureSize = CTarskUserData::kMaxSize;
// The largest "Seq start #" taken (room left for the numbers after it).
constexpr int kTarskMaxSequenceStart = 999999999;

class CTarskSettingsDlg : public CVantorDialog {
 public:
  enum Control : int {
    idc_list = 13011,
    idc_folder = 13012,
    idc_browse = 13013,
    idc_auto_sequence = 13015,
    idc_fixed_width = 13016,
    idc_custom_width = 13017,
    idc_fixed_height = 13018,
    idc_custom_height = 13019,
    idc_bmp = 13020,
    idc_jpg = 13021,
    idc_png = 13022,
    idc_fixed_fill = 13023,
    idc_custom_fill = 13024,
    idc_width = 13025,
    idc_height = 13026,
    idc_color = 13027,
    idc_prefix = 13028,
    idc_sequence_start = 13029,
    idc_custom_names = 13030,
    idc_width_label = 13031,
    idc_height_label = 13032,
    idc_prefix_label = 13033,
    idc_sequence_label = 13034,
    idc_overwrite = 13035,
  };

  CTarskSettingsDlg();
  ~CTarskSettingsDlg() override;

  // Runs the dialog; 1 (IDOK) for OK. Anything else takes back the
  // records the dialog made and the edits of the records that were there.
  INT_PTR DoModal() override;

  // The host objects to bake (set by the caller before the dialog runs).
  LX_SimpleArray<const CQuarnObject*> m_Objects;

  CQuarnColorButton m_ColorButton;
  CQnTarskListCtrl m_List;
  CString m_Folder;
  CString m_Prefix;
  int m_nHeight = 512;
  int m_nWidth = 512;
  // The document's next sequence number when the dialog is made.
  int m_nSequenceStart = 0;
  // 0 BMP, 1 JPG, 2 PNG.
  int m_nFileFormat = 1;
  // Radio groups: 0 when the process-wide flag is on.
  int m_nNaming = 0;
  int m_nFill = 0;
  int m_nHeightMode = 0;
  int m_nWidthMode = 0;
  int m_nOverwrite = 0;

  // ".bmp", ".jpg" or ".png" for the file format (any other value ".png").
  const wchar_t* FormatExtension() const;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnAutoSequence();
  afx_msg void OnCustomNames();
  afx_msg void OnFixedWidth();
  afx_msg void OnCustomWidth();
  afx_msg void OnFixedHeight();
  afx_msg void OnCustomHeight();
  afx_msg void OnFixedFill();
  afx_msg void OnCustomFill();
  afx_msg void OnColorButtonClicked();
  afx_msg void OnBrowseFolder();

  void EnableSequenceControls(bool enable);
  void EnableWidthControls(bool enable);
  void EnableHeightControls(bool enable);
  void EnableFillControls(bool enable);

  DECLARE_MESSAGE_MAP()

 private:
  // The fields of a record that was on its object before the dialog, as
  // they were; a cancel puts them back.
  struct KeptRecord {
    CTarskUserData* record = nullptr;
    int width = 0;
    int height = 0;
    LX_wString fileName;
    LX_wString extension;
    LX_Color fill;
  };
  struct MadeRecord {
    CQuarnObject* object = nullptr;
    CTarskUserData* record = nullptr;
  };
  void TakeBack();
  std::vector<KeptRecord> m_Kept;
  std::vector<MadeRecord> m_Made;
};

// The object's texture file for the index-th listed object; also stores the
// name (and the file format's extension) in its record. Answers the path
// with the file format's extension (empty for an index out of range).
LX_wString TextureFileForObject(int index, CTarskSettingsDlg& dialog);
// Names the object's texture by sequence ("<folder>\<prefix>NNN"), keeping
// a name that already follows folder and prefix. With "Overwrite existing
// files" off, a new name skips names whose file exists. False without an
// object.
bool AssignSequencedTextureName(CTarskSettingsDlg& dialog, const CQuarnObject* object, LX_wString& name);
// "%s%03d" of the base and the document's next sequence number, which then
// goes up by 1.
LX_wString NextSequencedName(const wchar_t* base);
// "VantorRenderTexture_NNN" with the document's next default-name number,
// which then goes up by 1.
LX_wString DefaultRenderTextureName();

void AddTarskSettingsDlgResources(win32::ResourceTable& table);
