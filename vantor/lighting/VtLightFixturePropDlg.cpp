#include "VtLightFixturePropDlg.h"

#include "core/VantorDialogLocalizer.h"

CVtLightFixturePropDlg::CVtLightFixturePropDlg(COx3LuminaireDef& fixture, CWnd* parent)
    : CVantorDialog(IDD_LIGHT_FIXTURE_PROPERTIES, parent), m_fixture(fixture) {}

bool CVtLightFixturePropDlg::Run(HWND parent, COx3LuminaireDef& fixture) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (parent == nullptr) parent = QuarnApp().MainWnd();
  CVtLightFixturePropDlg dialog(fixture, parent != nullptr ? CWnd::FromHandle(parent) : nullptr);
  return dialog.DoModal() == IDOK;
}

BOOL CVtLightFixturePropDlg::OnInitDialog() {
  CVantorDialogLocalizer localizer(this);
  CVantorDialog::OnInitDialog();
  struct Text {
    int id;
    int (COx3LuminaireDef::*get)(wchar_t*, int) const;
  };
  static const Text texts[] = {
      {IDC_LIGHT_FIXTURE_MODEL, &COx3LuminaireDef::Model},
      {IDC_LIGHT_FIXTURE_IMAGE, &COx3LuminaireDef::Image},
      {IDC_LIGHT_FIXTURE_MATERIAL, &COx3LuminaireDef::Material},
      {IDC_LIGHT_FIXTURE_MATERIAL_LIBRARY, &COx3LuminaireDef::MaterialLibrary},
  };
  for (const Text& text : texts) {
    wchar_t value[512] = {};
    (m_fixture.*text.get)(value, 512);
    SetDlgItemText(text.id, value);
  }
  CheckDlgButton(IDC_LIGHT_FIXTURE_AIMED, m_fixture.LuminaireAimedOnInsertion() != 0 ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

// ---------------------------------------------------------------- template

namespace {

constexpr auto Control = win32::ChildControl;

win32::DialogTemplate MakeLightFixtureDialog() {
  win32::DialogTemplate t;
  t.id = IDD_LIGHT_FIXTURE_PROPERTIES;
  t.caption = L"Light Fixture Properties";
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  t.cx = 260;
  t.cy = 130;
  t.fontName = L"MS Shell Dlg";
  t.fontSize = 8;
  t.controls = {
      Control(-1, L"Static", L"&Model:", SS_LEFT, 7, 9, 70, 8),
      Control(IDC_LIGHT_FIXTURE_MODEL, L"Edit", L"", ES_AUTOHSCROLL | ES_READONLY | WS_BORDER | WS_TABSTOP, 80, 7,
              173, 12),
      Control(-1, L"Static", L"&Picture:", SS_LEFT, 7, 27, 70, 8),
      Control(IDC_LIGHT_FIXTURE_IMAGE, L"Edit", L"", ES_AUTOHSCROLL | ES_READONLY | WS_BORDER | WS_TABSTOP, 80, 25,
              173, 12),
      Control(-1, L"Static", L"M&aterial:", SS_LEFT, 7, 45, 70, 8),
      Control(IDC_LIGHT_FIXTURE_MATERIAL, L"Edit", L"", ES_AUTOHSCROLL | ES_READONLY | WS_BORDER | WS_TABSTOP, 80,
              43, 173, 12),
      Control(-1, L"Static", L"Material &library:", SS_LEFT, 7, 63, 70, 8),
      Control(IDC_LIGHT_FIXTURE_MATERIAL_LIBRARY, L"Edit", L"",
              ES_AUTOHSCROLL | ES_READONLY | WS_BORDER | WS_TABSTOP, 80, 61, 173, 12),
      Control(IDC_LIGHT_FIXTURE_AIMED, L"Button", L"&Aim the fixture when it is inserted",
              BS_AUTOCHECKBOX | WS_DISABLED | WS_TABSTOP, 80, 81, 173, 10),
      Control(IDOK, L"Button", L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 149, 109, 50, 14),
      Control(IDCANCEL, L"Button", L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, 203, 109, 50, 14),
  };
  return t;
}

}  // namespace

void AddLightFixturePropDlgResources(win32::ResourceTable& table) { table.dialogs.push_back(MakeLightFixtureDialog()); }
