// The library's own resources: the effects' settings dialogs. They are
// registered for the library's module while it is loaded.
#include <afxwin.h>

#include "postprocess/PostProcessResourceIds.h"

namespace {

constexpr auto Control = win32::ChildControl;

// Two units below the given y, which lines the text up with the edit box placed at the same y. The
// id -1 is shared by all labels, as no code looks them up.
win32::DialogControl Label(const wchar_t* text, int y) {
  return Control(-1, L"Static", text, SS_LEFT, 8, y + 2, 90, 10);
}
win32::DialogControl Edit(int id, int y) {
  return Control(id, L"Edit", L"", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 102, y, 60, 13);
}

win32::DialogTemplate Dialog(int id, const wchar_t* caption, int cy) {
  return win32::DialogHeader(id, caption, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 230, cy);
}

// Each label stands directly before its edit box: Windows gives a label's access key to the next
// control that can take the focus, and the Tab key follows this order as well. Rows are 18 units
// apart.
win32::DialogTemplate MakeGlowDialog() {
  win32::DialogTemplate t = Dialog(IDD_GLOW_SETTINGS, L"Glow Settings", 78);
  t.controls = {
      Label(L"&Threshold (0 - 1):", 8),
      Edit(IDC_GLOW_THRESHOLD, 8),
      Label(L"&Radius (pixels):", 26),
      Edit(IDC_GLOW_RADIUS, 26),
      Label(L"&Intensity (0 - 10):", 44),
      Edit(IDC_GLOW_INTENSITY, 44),
      Control(IDOK, L"Button", L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 172, 8, 50, 14),
      Control(IDCANCEL, L"Button", L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, 172, 26, 50, 14),
  };
  return t;
}

// The colour's text starts empty and is filled by the dialog's OnInitDialog. It sits at 46, the
// offset Label adds to row 44.
win32::DialogTemplate MakeDepthFogDialog() {
  win32::DialogTemplate t = Dialog(IDD_DEPTH_FOG_SETTINGS, L"Depth Fog Settings", 78);
  t.controls = {
      Label(L"&Start (0 - 1 of depth):", 8),
      Edit(IDC_FOG_START, 8),
      Label(L"&End (0 - 1 of depth):", 26),
      Edit(IDC_FOG_END, 26),
      Label(L"Fog colour:", 44),
      Control(IDC_FOG_COLOR_TEXT, L"Static", L"", SS_LEFT, 102, 46, 60, 10),
      Control(IDC_FOG_COLOR, L"Button", L"&Colour...", BS_PUSHBUTTON | WS_TABSTOP, 102, 58, 60, 14),
      Control(IDOK, L"Button", L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 172, 8, 50, 14),
      Control(IDCANCEL, L"Button", L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, 172, 26, 50, 14),
  };
  return t;
}

// Taller than the other two dialogs, since the Pick and Preview buttons need a row of their own
// from 70 to 84.
win32::DialogTemplate MakeColourBalanceDialog() {
  win32::DialogTemplate t = Dialog(IDD_COLOUR_BALANCE_SETTINGS, L"Colour Balance Settings", 96);
  t.controls = {
      Label(L"&Red gain (0 - 10):", 8),
      Edit(IDC_BALANCE_RED, 8),
      Label(L"&Green gain (0 - 10):", 26),
      Edit(IDC_BALANCE_GREEN, 26),
      Label(L"&Blue gain (0 - 10):", 44),
      Edit(IDC_BALANCE_BLUE, 44),
      Control(IDC_BALANCE_PICK, L"Button", L"Pick &Neutral Point...", BS_PUSHBUTTON | WS_TABSTOP, 8, 70, 90, 14),
      Control(IDC_BALANCE_PREVIEW, L"Button", L"&Preview", BS_PUSHBUTTON | WS_TABSTOP, 102, 70, 60, 14),
      Control(IDOK, L"Button", L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 172, 8, 50, 14),
      Control(IDCANCEL, L"Button", L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, 172, 26, 50, 14),
  };
  return t;
}

// Built on the first call and kept for good, because RegisterResources is given its address and
// not a temporary.
const win32::ResourceTable& Table() {
  static const win32::ResourceTable table = [] {
    win32::ResourceTable t;
    t.dialogs.push_back(MakeGlowDialog());
    t.dialogs.push_back(MakeDepthFogDialog());
    t.dialogs.push_back(MakeColourBalanceDialog());
    return t;
  }();
  return table;
}

// Built after the library's module state exists (its opener comes first).
struct Registration {
  // Declared with its value so that it is set before the constructor's body uses it, and kept so
  // that the destructor unregisters the same module.
  HMODULE module = AfxGetStaticModuleState()->m_hCurrentInstanceHandle;
  // The first call of Table happens inside this constructor, so the table is complete before the
  // registration is. Statics are destroyed in reverse order, which means the table still exists
  // when the destructor unregisters it.
  Registration() { win32::RegisterResources(module, &Table()); }
  ~Registration() { win32::UnregisterResources(module); }
} g_registration;

}  // namespace
