// Template 13007 "Render Texture Settings" and the texts of the dialog and
// its texture list.
#include "objects/TarskSettingsDlg.h"

// Appends one dialog template and its strings to the table. The order of the controls matters: it
// is the tab order, and together with WS_GROUP it decides which radio buttons exclude one another.
void AddTarskSettingsDlgResources(win32::ResourceTable& table) {
  using win32::ChildControl;
  using D = CTarskSettingsDlg;
  win32::DialogTemplate t = win32::DialogHeader(IDD_TARSK_SETTINGS, L"Render Texture Settings",
                                                WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 369, 214);
  // Without WS_GROUP a button continues the group begun before it.
  const DWORD radio = BS_AUTORADIOBUTTON;
  // Opens a new group, which runs to the next control with WS_GROUP. BMP opens one that JPG and
  // PNG join, and the overwrite box ends it. Dropping the flag would merge two choices, so that
  // picking one cleared the other.
  const DWORD first = BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP;
  // ES_AUTOHSCROLL lets a folder path longer than the field scroll while it is typed.
  const DWORD edit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
  const DWORD label = SS_LEFT;
  // Edits and labels may stand between the radio buttons of one group, as the prefix fields do
  // between automatic and custom names, provided they carry no WS_GROUP. The browse button, the
  // list and Cancel share a right edge: 344 + 18, 130 + 232 and 312 + 50 are all 362, which leaves
  // a margin of 7 in the width of 369.
  t.controls = {
      ChildControl(-1, L"Static", L"Folder Location:", label, 7, 9, 56, 8),
      ChildControl(D::idc_folder, L"Edit", L"", edit | WS_GROUP, 64, 7, 276, 12),
      ChildControl(D::idc_browse, L"Button", L"...", BS_PUSHBUTTON | WS_TABSTOP, 344, 7, 18, 12),
      ChildControl(-1, L"Button", L"File Format:", BS_GROUPBOX, 7, 24, 130, 26),
      ChildControl(D::idc_bmp, L"Button", L"BMP", first, 14, 35, 34, 10),
      ChildControl(D::idc_jpg, L"Button", L"JPG", radio, 54, 35, 34, 10),
      ChildControl(D::idc_png, L"Button", L"PNG", radio, 94, 35, 34, 10),
      ChildControl(D::idc_overwrite, L"Button", L"Overwrite existing files", BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP,
                   150, 35, 100, 10),
      // Naming: the prefix and start number go with automatic sequencing.
      ChildControl(D::idc_auto_sequence, L"Button", L"Auto file sequencing:", first, 7, 56, 90, 10),
      ChildControl(D::idc_prefix_label, L"Static", L"Prefix:", label, 100, 57, 26, 8),
      ChildControl(D::idc_prefix, L"Edit", L"", edit, 128, 55, 70, 12),
      ChildControl(D::idc_sequence_label, L"Static", L"Seq start #:", label, 206, 57, 42, 8),
      ChildControl(D::idc_sequence_start, L"Edit", L"", edit, 250, 55, 40, 12),
      ChildControl(D::idc_custom_names, L"Button", L"Custom file names:", radio, 7, 70, 90, 10),
      ChildControl(D::idc_fixed_width, L"Button", L"Fixed Width:", first, 7, 88, 60, 10),
      ChildControl(D::idc_width_label, L"Static", L"W:", label, 70, 89, 10, 8),
      ChildControl(D::idc_width, L"Edit", L"", edit, 82, 87, 40, 12),
      ChildControl(D::idc_custom_width, L"Button", L"Custom Width:", radio, 7, 100, 60, 10),
      ChildControl(D::idc_fixed_height, L"Button", L"Fixred Height:", first, 7, 118, 60, 10),
      ChildControl(D::idc_height_label, L"Static", L"H:", label, 70, 119, 10, 8),
      ChildControl(D::idc_height, L"Edit", L"", edit, 82, 117, 40, 12),
      ChildControl(D::idc_custom_height, L"Button", L"Custom Height:", radio, 7, 130, 60, 10),
      ChildControl(D::idc_fixed_fill, L"Button", L"Fixed Fill:", first, 7, 148, 60, 10),
      ChildControl(D::idc_color, L"Button", L"", BS_PUSHBUTTON | WS_TABSTOP, 70, 146, 52, 14),
      ChildControl(D::idc_custom_fill, L"Button", L"Custom Fill:", radio, 7, 162, 60, 10),
      ChildControl(D::idc_list, WC_LISTVIEWW, L"", LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_GROUP | WS_TABSTOP,
                   130, 84, 232, 104),
      ChildControl(IDOK, L"Button", L"OK", BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 258, 193, 50, 14),
      ChildControl(IDCANCEL, L"Button", L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, 312, 193, 50, 14),
  };
  table.dialogs.push_back(std::move(t));

  // The same word "Fixed" stands under three ids, so each use can be looked up by its own number;
  // the entries should not be merged.
  const std::pair<UINT, const wchar_t*> texts[] = {
      {1552, L"Texture Filename"},
      {1553, L"Width"},
      {1554, L"Height"},
      {1555, L"Fill"},
      {1561, L"VantorRenderTexture"},
      {1562, L"Folder location can not be empty"},
      {1563, L"Folder location does not exist, you must enter\na valid folder name."},
      {1564, L"File prefix can not be empty"},
      {1752, L"Auto Sequenced..."},
      {1753, L"Fixed"},
      {1754, L"Fixed"},
      {1755, L"Fixed"},
  };
  // The array ends with this function, but the literals its pointers refer to last as long as the
  // program.
  for (const auto& [id, text] : texts) table.strings.push_back({id, text});
}
