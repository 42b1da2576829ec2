// "Render Texture Settings" (13007): the output folder and file prefix of
// the document's baking settings, the image format, how file names are
// made, and per picked object (one row each in the texture list) the
// texture file name, width, height and fill colour. After OK,
// TextureFileForObject names each object's texture file.
#pragma once

#include <QuarnSdk.h>

#include "core/VantorDialog.h"

#define IDD_TARSK_SETTINGS 13007

class CTarskUserData;

class CTarskSettingsDlg : public CVantorDialog {
 public:
  CTarskSettingsDlg();
  ~CTarskSettingsDlg() override;

  // The host objects to bake (set by the caller before the dialog runs).
  LX_SimpleArray<const CQuarnObject*> m_Objects;

  CString m_Folder;
  CString m_Prefix;
  int m_nHeight = 512;
  int m_nWidth = 512;
  int m_nSequenceStart = 0;
  // 0 BMP, 1 JPG, 2 PNG.
  int m_nFileFormat = 1;
  // Radio groups: 0 when the process-wide flag is on.
  int m_nNaming = 0;
  int m_nFill = 0;
  int m_nHeightMode = 0;
  int m_nWidthMode = 0;
  int m_nOverwrite = 0;
};

// The object's texture file for the index-th listed object; also stores the
// name (and with auto sequencing the extension) in its record. Answers the
// path with the file format's extension.
LX_wString TextureFileForObject(int index, CTarskSettingsDlg& dialog);
// Names the object's texture by sequence ("<folder>\<prefix>NNN"), keeping
// a name that already follows folder and prefix. False without an object.
bool AssignSequencedTextureName(CTarskSettingsDlg& dialog, const CQuarnObject* object, LX_wString& name);
// "%s%03d" of the base and the document's next sequence number, which then
// goes up by 1.
LX_wString NextSequencedName(const wchar_t* base);
// "VantorRenderTexture_NNN" with the document's next default-name number,
// which then goes up by 1.
LX_wString DefaultRenderTextureName();
