/*
 * Shows a picture as a window that closes on a click, with version and date texts painted over it,
 * and builds the dialog template and the picture itself. OnInitDialog settles the picture's size
 * and the texts once, and OnPaint only reads them. AddAboutDlgResources has to register the bitmap
 * under the id that OnInitDialog loads.
 */
#include "core/AboutDlg.h"

#include <algorithm>
#include <cmath>

#include "core/VantorApp.h"
#include "core/VantorCommandBodies.h"
#include "core/VantorDialogLocalizer.h"
#include "core/VantorLocalize.h"
#include "core/VantorPlugIn.h"
#include "core/VantorVersion.h"

BEGIN_MESSAGE_MAP(CAboutDlg, CVantorDialog)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg(CWnd* pParentWnd) : CVantorDialog(IDD_ABOUTBOX, pParentWnd) {}

CAboutDlg::~CAboutDlg() = default;

BOOL CAboutDlg::OnInitDialog() {
  CVantorDialogLocalizer localizer(this);
  CVantorDialog::OnInitDialog();
  // When the bitmap does not load, the width and height stay 0 and OnPaint skips the copy.
  if (m_Bitmap.LoadBitmap(IDB_ABOUT)) {
    BITMAP info{};
    m_Bitmap.GetBitmap(&info);
    m_nWidth = info.bmWidth;
    m_nHeight = info.bmHeight;
  }
  CRect window, client;
  GetWindowRect(&window);
  GetClientRect(&client);
  // The difference between window and client size is the border. Adding it to the picture's size
  // makes the client area fit exactly: with a window 4 pixels wider than its client, a 320 pixel
  // picture gives a width of 324.
  SetWindowPos(nullptr, 0, 0, m_nWidth + window.Width() - client.Width(), m_nHeight + window.Height() - client.Height(),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Centring depends on the final size, so it follows the resize.
  CenterWindow();

  m_strVersion = LocalizeString(L"Version 2.0", 105);
  static const wchar_t* const kMonths[12] = {L"Jan", L"Feb", L"Mar", L"Apr", L"May", L"Jun",
                                             L"Jul", L"Aug", L"Sep", L"Oct", L"Nov", L"Dec"};
  CString months[12];
  // Month names use consecutive text ids, 107 for January to 118 for December.
  for (int i = 0; i < 12; ++i) months[i] = LocalizeString(kMonths[i], 107 + i);
  int day = 0, month = 0, year = 0;
  if (GetPlugInFileDate(VantorApp().GetCurrentPlugIn(true), &day, &month, &year, nullptr, nullptr, nullptr) == 0)
    day = month = year = 0;
  // The clamp keeps the index inside the table when the date could not be read: month 0 gives
  // index 0, and the text becomes "0-Jan-0".
  m_strBuildDate.Format(L"%d-%s-%d", day, months[std::clamp(month - 1, 0, 11)].GetString(), year);
  return TRUE;
}

void CAboutDlg::OnPaint() {
  CPaintDC dc(this);
  CDC memory;
  if (m_Bitmap.GetSafeHandle() != nullptr && memory.CreateCompatibleDC(&dc)) {
    CBitmap* old = memory.SelectObject(&m_Bitmap);
    dc.BitBlt(0, 0, m_nWidth, m_nHeight, &memory, 0, 0, SRCCOPY);
    memory.SelectObject(old);
  }
  CBrush black(RGB(0, 0, 0));
  const CRect frame(0, 0, m_nWidth, m_nHeight);
  dc.FrameRect(&frame, &black);
  CFont font;
  font.CreatePointFont(75, L"Verdana", &dc);
  // The old font goes back before the local font is destroyed, since a font must not be deleted
  // while a context still has it selected.
  CFont* oldFont = dc.SelectObject(&font);
  dc.SetTextColor(RGB(192, 192, 192));
  dc.SetBkMode(TRANSPARENT);
  CString text;
  text.Format(L"%s, %s", m_strVersion.GetString(), m_strBuildDate.GetString());
  dc.TextOut(10, 10, text);
  text.Format(L"Toolkit version: %d", 157);
  dc.TextOut(10, 38, text);
  dc.SelectObject(oldFont);
}

void CAboutDlg::OnLButtonDown(UINT, CPoint) { EndDialog(IDOK); }

bool ShowAboutDialog() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CAboutDlg dialog(CWnd::FromHandle(QuarnApp().MainWnd()));
  return dialog.DoModal() == IDOK;
}

// ---------------------------------------------------------------- resources

namespace {

// Our own artwork, 320 x 120: a night-blue band that brightens towards a
// horizon glow, with a lens of light rising from the lower right and a thin
// rule under the text lines.
win32::ImageResource MakeAboutBitmap() {
  win32::ImageResource image;
  image.id = IDB_ABOUT;
  image.width = 320;
  image.height = 120;
  image.pixels.resize(static_cast<size_t>(image.width) * image.height);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const double t = y / 119.0;
      double r = 12 + 40 * t * t, g = 20 + 60 * t * t, b = 48 + 90 * t;
      // The glow's centre lies at x 250, y 150, below the last row, so only its upper part shows.
      // It falls from 1 at the centre to 0 at the edge of an ellipse with radii 90 and 70, and
      // squaring it softens that edge.
      const double dx = (x - 250) / 90.0, dy = (y - 150) / 70.0;
      const double glow = std::max(0.0, 1.0 - std::sqrt(dx * dx + dy * dy));
      r += 200 * glow * glow, g += 150 * glow * glow, b += 60 * glow * glow;
      if (y == 30 && x >= 10 && x < 200) r = g = b = 110;
      // Near the glow a channel can pass 255; without the clamp it would spill into the
      // neighbouring channel when the pixel is packed.
      const auto c = [](double v) { return static_cast<uint32_t>(std::clamp(v, 0.0, 255.0)); };
      image.pixels[static_cast<size_t>(y) * image.width + x] = 0xFF000000u | (c(r) << 16) | (c(g) << 8) | c(b);
    }
  }
  return image;
}

}  // namespace

void AddAboutDlgResources(win32::ResourceTable& table) {
  // Any size: the window takes the picture's.
  win32::DialogTemplate t =
      win32::DialogHeader(IDD_ABOUTBOX, L"About Vantor", WS_POPUP | WS_BORDER | DS_MODALFRAME, 100, 40);
  table.dialogs.push_back(std::move(t));
  table.bitmaps.push_back(MakeAboutBitmap());
}
