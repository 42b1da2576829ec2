/*
 * Lets the user choose whether a sound is played after a render, which wave file it is and how
 * long a render must last. The rows are members of the page, built in the constructor and put into
 * the list control by OnInitDialog. Two event handlers play the file and keep the Play button in
 * step with the file row, while OnListNotification swaps the placeholder text in and out. OnApply
 * copies the rows into the application's sound settings; NamesFile is the common test for whether
 * the row holds a real file.
 */
#include "VantorOptionsPage2.h"

#include "core/VantorApp.h"
#include "core/VantorDialogLocalizer.h"
#include "core/VantorLocalize.h"
#include "core/VantorPlugIn.h"
#include "renderwindow/VantorRenderCompleteSound.h"

namespace {
// The placeholder id appears in the template at the end and in the PlaceList call, and both must
// use the same one.
enum : int { IDD_VANTOR_SOUNDS = 13066, IDC_SOUNDS_PLACEHOLDER = 13220 };
// Explorer style, resizable, the file and its path must exist.
constexpr DWORD kWaveDialogFlags = 0x881800;
}  // namespace

// The file dialog is built once with the page and starts from the file stored at that moment.
CVantorOptionsPage2::CVantorOptionsPage2(HWND parent)
    : CVantorOptionsListPage(IDD_VANTOR_SOUNDS, CWnd::FromHandle(parent), 82),
      m_WaveDialog(TRUE, L"wav", VantorApp().RenderCompleteSound().m_SoundFile, kWaveDialogFlags,
                   LocalizeString(L"Sound files (*.wav)|*.wav||", 782), this),
      m_Heading(LocalizeString(L"Render completed", 776)),
      m_Enabled(LocalizeString(L"Render complete sound:", 777)),
      m_SoundFile(LocalizeString(L"Sound file:", 778)),
      m_Preview(LocalizeString(L"Preview sound file:", 779), LocalizeString(L"Play", 780)),
      m_MinimumTime(LocalizeString(L"Minimum render time in seconds:", 781)) {
  // The rows are members, not heap objects, so the list must not delete them when it is destroyed.
  for (CQuarnUiOptionsListCtrlItem* item : std::initializer_list<CQuarnUiOptionsListCtrlItem*>{
           &m_Heading, &m_Enabled, &m_SoundFile, &m_Preview, &m_MinimumTime})
    item->SetAutoDelete(false);
}

CVantorOptionsPage2::~CVantorOptionsPage2() = default;

const wchar_t* CVantorOptionsPage2::EnglishPageTitle() { return L"Sounds"; }

const wchar_t* CVantorOptionsPage2::LocalPageTitle() { return LocalizeString(L"Sounds", 1880); }

// The row's text is compared with this string to recognise an unnamed file, so the display and the
// tests must both take it from here.
const wchar_t* CVantorOptionsPage2::PlaceholderText() { return LocalizeString(L"No sound file specified", 783); }

// Null, an empty text and the placeholder in any letter case give false; "C:\ding.wav" gives true.
bool CVantorOptionsPage2::NamesFile(const wchar_t* text) {
  return text != nullptr && *text != 0 && _wcsicmp(text, PlaceholderText()) != 0;
}

BOOL CVantorOptionsPage2::OnInitDialog() {
  CVantorDialogLocalizer localizer(this);
  CQuarnOptionsDialogPage::OnInitDialog();
  COLORREF labelColor = 0;
  // Without the list no row is added, and the zero item count is what OnApply later tests.
  if (!PlaceList(IDC_SOUNDS_PLACEHOLDER, labelColor)) return TRUE;

  const CVantorRenderCompleteSound& sound = VantorApp().RenderCompleteSound();
  m_Heading.SetIsFullRowItem(true);
  m_Enabled.SetIsFullRowItem(true);
  // The order here is the order of the rows on the page.
  for (CQuarnUiOptionsListCtrlItem* item : std::initializer_list<CQuarnUiOptionsListCtrlItem*>{
           &m_Heading, &m_Enabled, &m_SoundFile, &m_Preview, &m_MinimumTime})
    m_List.AddItem(item);

  m_Enabled.SetCheckText(m_Enabled.Label());
  m_Enabled.SetUseLabelColors(true);
  m_Enabled.SetLabelBackGroundColor(labelColor);
  m_Enabled.SetCheck(sound.m_bEnabled ? 1 : 0);

  m_SoundFile.SetUseLabelColors(true);
  m_SoundFile.SetLabelBackGroundColor(labelColor);
  m_SoundFile.SetDialogType(20);
  m_SoundFile.SetFileDialog(&m_WaveDialog, false);
  m_SoundFile.SetText(sound.m_SoundFile);

  m_Preview.SetIsEnabled(!sound.m_SoundFile.IsEmpty());

  m_MinimumTime.SetMin(0);
  // The number is handed over with its own text, formatted as a whole number: 30 shows as "30".
  LX_wString seconds;
  seconds.Format(L"%d", sound.m_nMinimumRenderTime);
  m_MinimumTime.SetNumber(static_cast<double>(sound.m_nMinimumRenderTime), seconds);
  m_MinimumTime.SetIncludeSpinner(false);
  m_MinimumTime.SetEditType(1);

  m_List.Invalidate();
  using Note = CQuarnUiOptionsListCtrlNotification;
  m_Events.SetHandler(&m_Preview, CQuarnUiOptionsListCtrl::push_button_clicked, [this](CWnd*, Note*, int* result) {
    if (result != nullptr) *result = 1;
    // Tested again at the click, so that the placeholder is never handed to the player as a path.
    if (NamesFile(m_SoundFile.Text())) PlayRenderCompleteSound(m_SoundFile.Text());
  });
  m_Events.SetHandler(&m_SoundFile, CQuarnUiOptionsListCtrl::end_edit, [this](CWnd*, Note*, int*) {
    const bool named = NamesFile(m_SoundFile.Text());
    // Repaints only when the button's state really changes, for example when the first file is
    // named or the last one cleared.
    if (named == m_Preview.IsEnabled()) return;
    m_Preview.SetIsEnabled(named);
    m_List.Invalidate();
  });

  // Comes after the rows were filled, because it overrides them: with no stored file the row shows
  // the placeholder and the check box opens unchecked, even if the stored flag was on.
  if (sound.m_SoundFile.IsEmpty()) {
    m_SoundFile.SetText(PlaceholderText());
    m_Enabled.SetCheck(0);
  }
  return TRUE;
}

// Swaps the text before passing the notification on. NamesFile treats the empty text and the
// placeholder alike, so the Play button's state does not depend on the swap.
void CVantorOptionsPage2::OnListNotification(CQuarnUiOptionsListCtrlNotification* note, int* result) {
  if (note != nullptr && note->m_item == &m_SoundFile) {
    if (note->m_event_code == CQuarnUiOptionsListCtrl::begin_edit &&
        _wcsicmp(m_SoundFile.Text(), PlaceholderText()) == 0)
      m_SoundFile.SetText(L"");
    else if (note->m_event_code == CQuarnUiOptionsListCtrl::end_edit && *m_SoundFile.Text() == 0)
      m_SoundFile.SetText(PlaceholderText());
  }
  CVantorOptionsListPage::OnListNotification(note, result);
}

bool CVantorOptionsPage2::OnApply() {
  if (m_List.GetItemCount() == 0) return true;
  CVantorRenderCompleteSound& sound = VantorApp().RenderCompleteSound();
  sound.m_bEnabled = m_Enabled.GetCheck() == 1;
  int seconds = 0;
  // A row without a readable number leaves the stored time as it was, and a negative one is stored
  // as 0.
  if (m_MinimumTime.GetNumericValue(seconds)) sound.m_nMinimumRenderTime = seconds < 0 ? 0 : seconds;
  // The placeholder is turned back into an empty name, the form OnInitDialog recognises as no
  // file.
  sound.m_SoundFile = NamesFile(m_SoundFile.Text()) ? m_SoundFile.Text() : L"";
  return true;
}

// The template holds just one static control, which marks the area the list takes over.
void AddVantorOptionsPage2Resources(win32::ResourceTable& table) {
  win32::DialogTemplate t = win32::DialogHeader(IDD_VANTOR_SOUNDS, L"Sounds", WS_CHILD | DS_CONTROL, 300, 200);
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
