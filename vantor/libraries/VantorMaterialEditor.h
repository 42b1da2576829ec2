// The material editor: one material definition of a material library shown
// in dialog 104 "Material Editor", whose swatch button (1039) shows the
// engine's rendered preview of the material. The dialog changes nothing;
// its result only tells whether the user confirmed it.
#pragma once

#include <afxext.h>

#include "core/VantorDialog.h"

class COx3Material;

// Dialog template 104 and its controls. The dialog itself talks only to the
// swatch; the others are there for the person to see.
#define IDD_VANTOR_MATERIAL_EDITOR 104
#define IDC_MATERIAL_EDITOR_TABS 1000
#define IDC_MATERIAL_EDITOR_SWATCH 1039
#define IDC_MATERIAL_EDITOR_BUTTON1 1040
#define IDC_MATERIAL_EDITOR_BUTTON2 1041
#define IDC_MATERIAL_EDITOR_BUTTON3 1042
#define IDC_MATERIAL_EDITOR_CUBE_SIZE 1156
#define IDC_MATERIAL_EDITOR_PROCEDURES 1237
#define IDC_MATERIAL_EDITOR_DELETE 13055
#define IDC_MATERIAL_EDITOR_NEW 13087

// Loads the definition (item path `name`) from the material library
// (`library`: a name on the search path or a file path) and shows it in the
// editor over the host's main window:
//   -1  library or name null or empty (the engine is not touched);
//   -2  the definition cannot be loaded;
//    1  the dialog ended with OK;
//   -3  it ended in any other way (Cancel, Esc).
int EditLibraryMaterial(const wchar_t* library, const wchar_t* name);

class CVantorMaterialEditor : public CVantorDialog {
 public:
  // The material is shown, never changed, and stays the caller's.
  CVantorMaterialEditor(COx3Material* material, CWnd* pParentWnd);
  ~CVantorMaterialEditor() override;

  // The swatch button (control 1039 once the dialog is up).
  CBitmapButton& Swatch() { return m_Swatch; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  // Renders the material's preview into the swatch: the button's client
  // area less 3 pixels on every side, filled with the window colour first
  // so that a preview the engine cannot give leaves it plain. Without a
  // current render plug-in (or its engine document) the swatch stays empty.
  BOOL OnInitDialog() override;

  DECLARE_MESSAGE_MAP()

 private:
  COx3Material* m_pMaterial = nullptr;
  CBitmapButton m_Swatch;
};

// Adds dialog template 104 to the library's resources.
void AddVantorMaterialEditorResources(win32::ResourceTable& table);
