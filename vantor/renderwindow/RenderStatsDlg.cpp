/*
 * Shows the figures of a finished render in a resizable dialog. The constructor copies the
 * statistics, so later changes to the caller's structure don't show. OnInitDialog turns them into
 * localized lines once, and nothing updates the text while the dialog is open. The text control is
 * attached by DoDataExchange during the base OnInitDialog, so text can be set only after that.
 */
#include "renderwindow/RenderStatsDlg.h"

#include <cmath>

#include "core/VantorDialogLocalizer.h"
#include "core/VantorLocalize.h"
#include "renderwindow/DialogTemplateControls.h"

CRenderStatsDlg::CRenderStatsDlg(const RenderStatistics& statistics, CWnd* pParentWnd)
    : CVantorDialog(IDD_RENDER_STATS, pParentWnd), m_Statistics(statistics) {
  EnableResizing(true);
}

void CRenderStatsDlg::DoDataExchange(CDataExchange* pDX) {
  CVantorDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_RENDER_STATS_TEXT, m_Text);
}

// Each larger unit is truncated and taken off before the next: 3725900 ms is 3725.9 s, which gives
// 1 hour, then 2 minutes of the remaining 125.9 s, then 5 of the remaining 5.9 s, so "1:2:5".
// Hours don't roll over into days.
CString CRenderStatsDlg::TimeText(unsigned int milliseconds) {
  const double t = milliseconds / 1000.0;
  const double hours = std::trunc(t / 3600.0);
  const double minutes = std::trunc((t - 3600.0 * hours) / 60.0);
  const double seconds = std::trunc(t - (3600.0 * hours + 60.0 * minutes));
  CString text;
  text.Format(L"%d:%d:%d", static_cast<int>(hours), static_cast<int>(minutes), static_cast<int>(seconds));
  return text;
}

BOOL CRenderStatsDlg::OnInitDialog() {
  {
    CVantorDialogLocalizer localizer(this);
    Resizer().Add(this, IDC_RENDER_STATS_TEXT, 15);
    Resizer().Add(this, IDOK, 10);
    // The size the dialog has at this point becomes the smallest the user can drag it to.
    SetMinimumSizeToCurrent();
    CVantorDialog::OnInitDialog();
  }
  const RenderStatistics& s = m_Statistics;
  const CString time = TimeText(static_cast<unsigned int>(s.m_nRenderTime));
  struct Line {
    const wchar_t* format;
    int id;
    int value;
  };
  // What LocalizeString returns is used as the format string, so a translation of any of these
  // lines must keep exactly one %d for the int value.
  const Line lines[] = {
      {L"Mesh count: %d", 1504, s.m_nMeshCount},
      {L"Mesh face count: %d", 1505, s.m_nMeshFaceCount},
      {L"Light count: %d", 1506, s.m_nLightCount},
      {L"Plant count: %d", 1507, s.m_nPlantCount},
      {L"Decal count: %d", 1508, s.m_nDecalCount},
      {L"Wave count: %d", 1509, s.m_nWaveCount},
      {L"Number of pixels rendered: %d", 1510, s.m_nPixelsRendered},
      {L"Eye rays: %d", 1511, s.m_nEyeRays},
      {L"Reflection rays: %d", 1512, s.m_nReflectionRays},
      {L"Refraction rays: %d", 1513, s.m_nRefractionRays},
      {L"Shadow rays: %d", 1516, s.m_nShadowRays},
      {L"Screen grid memory: %d", 1517, s.m_nScreenGridMemory},
  };
  CString text;
  text.Format(LocalizeString(L"Render resolution: %d x %d", 1502), s.m_nImageWidth, s.m_nImageHeight);
  m_Text.SetText(text);
  text.Format(LocalizeString(L"Render time: %s", 1503), static_cast<const wchar_t*>(time));
  m_Text.AppendText(L"\n" + text);
  for (const Line& line : lines) {
    text.Format(LocalizeString(line.format, line.id), line.value);
    m_Text.AppendText(L"\n" + text);
  }
  return TRUE;
}

// ---------------------------------------------------------------- template

void AddRenderStatsDlgResources(win32::ResourceTable& table) {
  // WS_THICKFRAME provides the border the user drags to resize the dialog.
  win32::DialogTemplate t = win32::DialogHeader(IDD_RENDER_STATS, L"Render Statistics",
                                                WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, 200, 141);
  t.controls = {
      DialogControl(IDC_RENDER_STATS_TEXT, QUARN_RICHEDIT_CLASS, L"", 0x18c4 | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 7,
                    7, 186, 108),
      DialogControl(IDOK, L"Button", L"Close", BS_DEFPUSHBUTTON | WS_TABSTOP, 143, 120, 50, 14),
  };
  table.dialogs.push_back(std::move(t));
}
