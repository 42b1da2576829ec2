/*
 * Loads one library material and runs a modal dialog whose swatch button carries a rendered
 * picture of it. EditLibraryMaterial keeps the material on its own stack for the whole of DoModal,
 * so the pointer the dialog holds stays valid. The picture is made once, in OnInitDialog, and
 * passes through three bitmaps: the engine's preview, a 24-bit bitmap prefilled with the window
 * colour, and a copy that the button owns. The dialog template is built in code at the end and
 * handed to the resource table.
 */
#include "VantorMaterialEditor.h"

#include <ombrix/Ox3Material.h>
#include <ombrix/Ox3Preview.h>

#include "core/VantorApp.h"
#include "core/VantorDialogLocalizer.h"
#include "core/VantorPlugIn.h"
#include "render/VantorOxDoc.h"
#include "render/VantorToolkit.h"

int EditLibraryMaterial(const wchar_t* library, const wchar_t* name) {
  if (library == nullptr || *library == 0 || name == nullptr || *name == 0) return -1;
  CVantorApp& app = VantorApp();
  if (CVantorOxDoc* doc = app.GetCurrentOxDoc())
    if (CVantorToolkit* toolkit = app.Toolkit()) toolkit->SetCurrentDocument(doc);
  // Any failed load counts, not only a result of 0.
  COx3Material material;
  if (material.Load(name, library) < 1) return -2;

  // Makes this module's MFC state current until the function returns, so that the dialog template
  // is looked up in this module and not in the host program.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CVantorMaterialEditor editor(&material, CWnd::FromHandle(QuarnApp().MainWnd()));
  return editor.DoModal() == IDOK ? 1 : -3;
}

BEGIN_MESSAGE_MAP(CVantorMaterialEditor, CVantorDialog)
END_MESSAGE_MAP()

CVantorMaterialEditor::CVantorMaterialEditor(COx3Material* material, CWnd* pParentWnd)
    : CVantorDialog(IDD_VANTOR_MATERIAL_EDITOR, pParentWnd), m_pMaterial(material) {}

CVantorMaterialEditor::~CVantorMaterialEditor() = default;

void CVantorMaterialEditor::DoDataExchange(CDataExchange* pDX) {
  CVantorDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_MATERIAL_EDITOR_SWATCH, m_Swatch);
}

BOOL CVantorMaterialEditor::OnInitDialog() {
  CVantorDialogLocalizer localizer(this);
  // Has to come before any use of m_Swatch: the base call runs DoDataExchange, which binds
  // m_Swatch to the button's window.
  CVantorDialog::OnInitDialog();

  CVantorPlugIn* plugin = VantorApp().GetCurrentPlugIn(true);
  CVantorOxDoc* doc = plugin != nullptr ? plugin->OxDoc() : nullptr;
  if (doc == nullptr || m_pMaterial == nullptr) return TRUE;

  CRect client;
  m_Swatch.GetClientRect(&client);
  // A button of 86 by 80 pixels gets a picture of 80 by 74; one 6 pixels wide or high leaves
  // nothing to draw, and the dialog opens without a picture.
  client.DeflateRect(3, 3);
  if (client.Width() < 1 || client.Height() < 1) return TRUE;

  CQuarnUiDib dib;
  if (!dib.CreateDib(client.Width(), client.Height(), 24)) return TRUE;
  // The window colour first: what the engine cannot render stays plain.
  dib.Fill(::GetSysColor(COLOR_WINDOW));
  CClientDC screen(&m_Swatch);
  CDC dibDC;
  dibDC.CreateCompatibleDC(&screen);
  // The bitmap selected before is kept so that it can go back at the end: a bitmap cannot be
  // deleted while a device context still has it selected.
  CBitmap* dibBefore = dibDC.SelectObject(CBitmap::FromHandle(dib.Bitmap()));

  COx3MaterialPreview preview;
  preview.Init(m_Swatch.GetSafeHwnd(), doc);
  preview.SetMaterial(m_pMaterial);
  preview.SetPreviewScaleType(0);
  preview.Update(1);
  if (HBITMAP rendered = preview.PreviewDibSection()) {
    CDC previewDC;
    previewDC.CreateCompatibleDC(&dibDC);
    CBitmap* previewBefore = previewDC.SelectObject(CBitmap::FromHandle(rendered));
    dibDC.BitBlt(0, 0, dib.Width(), dib.Height(), &previewDC, 0, 0, SRCCOPY);
    previewDC.SelectObject(previewBefore);
  }

  // The button draws its normal bitmap: a copy of the swatch.
  CBitmap swatch;
  // The new bitmap takes its colour format from the bitmap selected in dibDC, so dib must still be
  // selected here. A fresh memory context holds a monochrome bitmap and would give a monochrome
  // copy.
  if (swatch.CreateCompatibleBitmap(&dibDC, dib.Width(), dib.Height())) {
    CDC swatchDC;
    swatchDC.CreateCompatibleDC(&dibDC);
    CBitmap* swatchBefore = swatchDC.SelectObject(&swatch);
    swatchDC.BitBlt(0, 0, dib.Width(), dib.Height(), &dibDC, 0, 0, SRCCOPY);
    swatchDC.SelectObject(swatchBefore);
    // The old bitmap goes first because Attach expects an empty object. Detach then passes the
    // handle on, so the local swatch does not delete it when it leaves scope.
    m_Swatch.m_bitmap.DeleteObject();
    m_Swatch.m_bitmap.Attach(swatch.Detach());
    m_Swatch.Invalidate();
  }
  dibDC.SelectObject(dibBefore);
  return TRUE;
}

// ---------------------------------------------------------------- template

namespace {

constexpr auto Control = win32::ChildControl;

win32::DialogTemplate MakeMaterialEditorDialog() {
  win32::DialogTemplate t = win32::DialogHeader(IDD_VANTOR_MATERIAL_EDITOR, L"Material Editor",
                                                WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 300, 222);
  // CBitmapButton paints itself through owner drawing, so the swatch needs this style.
  const DWORD ownerDrawn = BS_OWNERDRAW | WS_TABSTOP;
  t.controls = {
      Control(IDC_MATERIAL_EDITOR_TABS, WC_TABCONTROLW, L"", WS_TABSTOP, 7, 7, 286, 180),
      Control(IDC_MATERIAL_EDITOR_SWATCH, L"Button", L"", ownerDrawn, 14, 26, 86, 86),
      Control(IDC_MATERIAL_EDITOR_BUTTON1, L"Button", L"", ownerDrawn, 14, 116, 26, 16),
      Control(IDC_MATERIAL_EDITOR_BUTTON2, L"Button", L"", ownerDrawn, 44, 116, 26, 16),
      Control(IDC_MATERIAL_EDITOR_BUTTON3, L"Button", L"", ownerDrawn, 74, 116, 26, 16),
      Control(-1, L"Static", L"Procedures", SS_LEFT, 110, 26, 100, 8),
      Control(IDC_MATERIAL_EDITOR_PROCEDURES, WC_TREEVIEWW, L"", WS_BORDER | WS_TABSTOP, 110, 36, 176, 112),
      Control(IDC_MATERIAL_EDITOR_NEW, L"Button", L"New", BS_PUSHBUTTON | WS_TABSTOP, 110, 152, 50, 14),
      Control(IDC_MATERIAL_EDITOR_DELETE, L"Button", L"Delete", BS_PUSHBUTTON | WS_TABSTOP, 164, 152, 50, 14),
      Control(-1, L"Static", L"Cube Size:", SS_LEFT, 14, 142, 40, 8),
      Control(IDC_MATERIAL_EDITOR_CUBE_SIZE, L"ComboBox", L"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 14, 152,
              86, 60),
      Control(IDOK, L"Button", L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 133, 201, 50, 14),
      Control(IDCANCEL, L"Button", L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, 188, 201, 50, 14),
      Control(IDHELP, L"Button", L"Help", BS_PUSHBUTTON | WS_TABSTOP, 243, 201, 50, 14),
  };
  return t;
}

}  // namespace

void AddVantorMaterialEditorResources(win32::ResourceTable& table) {
  table.dialogs.push_back(MakeMaterialEditorDialog());
}
