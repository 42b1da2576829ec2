#include "HDRISimplifiedDialog.h"

CHDRISimplifiedDialog::CHDRISimplifiedDialog(CVantorHDRI& record, CVantorLightDome& dome, CWnd* parent)
    : CVantorDialog(IDD_HDRI_SIMPLIFIED, parent), m_Record(record), m_Dome(dome) {}

namespace {

win32::DialogControl Button(int id, const wchar_t* text, DWORD style, int x) {
  win32::DialogControl c;
  c.id = id;
  c.className = L"Button";
  c.text = text;
  c.style = style | WS_CHILD | WS_VISIBLE | WS_TABSTOP;
  c.x = x;
  c.y = 60;
  c.cx = 50;
  c.cy = 14;
  return c;
}

}  // namespace

void AddHDRISimplifiedDialogResources(win32::ResourceTable& table) {
  win32::DialogTemplate t;
  t.id = IDD_HDRI_SIMPLIFIED;
  t.caption = L"High Dynamic Range Image";
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  t.cx = 180;
  t.cy = 82;
  t.fontName = L"MS Shell Dlg";
  t.fontSize = 8;
  t.controls = {Button(IDOK, L"OK", BS_DEFPUSHBUTTON, 64), Button(IDCANCEL, L"Cancel", BS_PUSHBUTTON, 122)};
  table.dialogs.push_back(t);
}
