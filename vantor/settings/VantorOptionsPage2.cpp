#include "VantorOptionsPage2.h"

#include "core/VantorApp.h"
#include "core/VantorDialogLocalizer.h"
#include "core/VantorLocalize.h"
#include "core/VantorPlugIn.h"

namespace {
enum : int { IDD_VANTOR_SOUNDS = 13066, IDC_SOUNDS_PLACEHOLDER = 13220 };
}

BEGIN_MESSAGE_MAP(CVantorOptionsPage2, CQuarnOptionsDialogPage)
  ON_WM_HELPINFO()
END_MESSAGE_MAP()

CVantorOptionsPage2::CVantorOptionsPage2(HWND parent)
    : CQuarnOptionsDialogPage(IDD_VANTOR_SOUNDS, CWnd::FromHandle(parent)) {}

CVantorOptionsPage2::~CVantorOptionsPage2() = default;

const wchar_t* CVantorOptionsPage2::EnglishPageTitle() { return L"Sounds"; }

const wchar_t* CVantorOptionsPage2::LocalPageTitle() { return LocalizeString(L"Sounds", 1880); }

BOOL CVantorOptionsPage2::OnInitDialog() {
  CVantorDialogLocalizer localizer(this);
  CQuarnOptionsDialogPage::OnInitDialog();
  return TRUE;
}

bool CVantorOptionsPage2::OnApply() { return true; }

BOOL CVantorOptionsPage2::OnHelpInfo(HELPINFO*) {
  if (CVantorPlugIn* plugin = VantorApp().GetCurrentPlugIn(true))
    plugin->DisplayHelp(GetSafeHwnd() != nullptr ? GetSafeHwnd() : QuarnApp().MainWnd(), 82);
  return TRUE;
}

void AddVantorOptionsPage2Resources(win32::ResourceTable& table) {
  win32::DialogTemplate t;
  t.id = IDD_VANTOR_SOUNDS;
  t.caption = L"Sounds";
  t.style = WS_CHILD | DS_CONTROL;
  t.cx = 300;
  t.cy = 200;
  t.fontName = L"MS Shell Dlg";
  t.fontSize = 8;
  win32::DialogControl placeholder;
  placeholder.id = IDC_SOUNDS_PLACEHOLDER;
  placeholder.className = L"Static";
  placeholder.style = SS_LEFT | WS_CHILD | WS_VISIBLE;
  placeholder.x = 4;
  placeholder.y = 4;
  placeholder.cx = 292;
  placeholder.cy = 192;
  t.controls.push_back(placeholder);
  table.dialogs.push_back(t);
}
