/*
 * Shades the parts of a viewport that a custom-size render would leave out, and lets the user
 * choose the views, the colour and the transparency. RenderAreaBands works out two rectangles from
 * the image and port sizes, RenderAreaBandsForView decides whether a view gets them, and the
 * conduit fills them when the scene channel is drawn. The dialog and the scripted prompts work
 * through shared globals and the application's window list, so the conduit picks up a change at
 * the next redraw. ShowRenderArea has to run first, because it creates the conduit's holder.
 */
#include "renderwindow/VantorShowRenderArea.h"

#include <algorithm>
#include <cmath>

#include "core/VantorApp.h"
#include "core/VantorCommandBodies.h"
#include "core/VantorDialogLocalizer.h"
#include "core/VantorHelpers.h"
#include "core/VantorLocalize.h"
#include "core/VantorPlugIn.h"
#include "renderwindow/DialogTemplateControls.h"

int RenderAreaMaskColor = 0;
int RenderAreaUserMaskColor = 0;
int RenderAreaMaskTransparency = 100;
bool RenderAreaShown = false;

namespace {

constexpr UINT kTemplateId = 13057;
constexpr int kViewList = 13011;
constexpr int kMaskGroup = 13212;
constexpr int kUseBackground = 13210;
constexpr int kColorButton = 13211;
constexpr int kTransparencyLabel = 13215;
constexpr int kSlider = 13214;
constexpr int kReadout = 13213;

int ClampedTransparency() { return std::clamp(RenderAreaMaskTransparency, 0, 100); }

COLORREF ViewportBackground() {
  return QuarnApp().AppSettings().AppearanceSettings().m_viewport_background_color.ToCOLORREF();
}

COLORREF MaskColor() {
  // The -1 is resolved at each draw, so the bands follow a later change of the viewport
  // background. The mask drops the high byte, leaving a plain RGB COLORREF.
  return RenderAreaMaskColor == -1 ? ViewportBackground() : static_cast<COLORREF>(RenderAreaMaskColor) & 0xFFFFFFu;
}

CVantorShowRenderRect*& Holder() {
  // Never destroyed by static destruction: released at unload.
  static CVantorShowRenderRect* holder = nullptr;
  return holder;
}

// A registered message gets its number at run time, and the message map stores this variable's
// address, so it has to be a lasting variable rather than a literal.
const UINT kColorChangedMessage = QuarnUiButtonColorChangedMessage();

bool RunInteractive(const CQuarnCommandContext& context, CVantorPlugIn* plugin, CVantorShowRenderRect& holder) {
  if (plugin == nullptr) return false;
  // Switched on before the dialog opens, so that the dialog's changes show in the views while it
  // is up.
  if (!RenderAreaShown) holder.m_Conduit.Enable();
  INT_PTR answer = IDCANCEL;
  {
    // Makes MFC look for the dialog's resources in the plug-in's own module; the closing brace
    // restores the previous state before the answer is handled.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CVantorShowRenderRectDlg dialog(context.Document(), plugin, CWnd::FromHandle(QuarnApp().MainWnd()));
    answer = dialog.DoModal();
  }
  if (answer == IDOK) {
    RenderAreaShown = true;
    return true;
  }
  if (!RenderAreaShown) holder.m_Conduit.Disable();
  return false;
}

bool RunScripted(const CQuarnCommandContext& context, CVantorShowRenderRect& holder) {
  CQuarnDoc* doc = context.Document();
  LX_SimpleArray<CQuarnView*> views;
  if (doc != nullptr) doc->GetViewList(views, true, true);
  LX_ClassArray<CQuarnCommandOptionValue> names;
  int chosen = 0;
  const CQuarnView* active = doc != nullptr ? doc->ActiveView() : nullptr;
  for (int i = 0; i < views.Count(); ++i) {
    const wchar_t* name = views[i]->ActiveViewport().Name();
    // An unnamed view still gets an entry, so that an index into names is also an index into
    // views.
    if (name == nullptr || *name == 0)
      names.Append(LocalizeCommandOptionValue(L"Unnamed view", 1281));
    else
      names.Append(CQuarnCommandOptionValue(name));
    if (views[i] == active) chosen = i;
  }

  if (!RenderAreaShown) holder.m_Conduit.Enable();
  RenderAreaShown = true;

  {
    CQuarnGetOption get;
    get.SetCommandPrompt(LocalizeString(L"Show render rectangle", 1282));
    get.AcceptNothing(true);
    const int viewOption = get.AddCommandOptionList(LocalizeCommandOptionName(L"View", 1283), names, chosen);
    const CQuarnGet::result result = get.GetOption();
    if (result == CQuarnGet::cancel || result == CQuarnGet::exit_quarn || result == CQuarnGet::no_result)
      return false;
    // The inner max keeps the upper bound from falling to -1 when there are no views, since
    // std::clamp needs a low bound not above the high one.
    if (result == CQuarnGet::option && get.OptionIndex() == viewOption && get.Option() != nullptr)
      chosen = std::clamp(get.Option()->m_list_option_current, 0, std::max(0, views.Count() - 1));
  }
  // Also the exit for a missing document: the list is then empty, chosen is 0 and 0 >= 0 holds, so
  // doc is not dereferenced below.
  if (chosen < 0 || chosen >= views.Count()) return false;
  CQuarnView* view = views[chosen];
  const HWND window = view->Window();
  const bool listed = VantorApp().IsRenderAreaWindow(window);

  CQuarnGetOption get;
  get.SetCommandPrompt(LocalizeString(L"Render rectangle", 1284));
  get.SetCommandPromptDefault(listed ? LocalizeString(L"Show", 1285) : LocalizeString(L"Hide", 1286));
  get.AcceptNothing(true);
  const int show = get.AddCommandOption(LocalizeCommandOptionName(L"Show", 1287));
  const int hide = get.AddCommandOption(LocalizeCommandOptionName(L"Hide", 1288));
  const int toggle = get.AddCommandOption(LocalizeCommandOptionName(L"Toggle", 1289));
  const CQuarnGet::result result = get.GetOption();
  // The prompt's default names the present state, so Enter leaves the list as it is.
  if (result == CQuarnGet::nothing) return true;
  if (result != CQuarnGet::option) return false;
  bool on = listed;
  if (get.OptionIndex() == show) on = true;
  else if (get.OptionIndex() == hide) on = false;
  else if (get.OptionIndex() == toggle) on = !listed;
  else return false;
  if (!VantorApp().SetRenderAreaWindow(window, on)) return false;
  doc->Regen();
  return true;
}

}  // namespace

// ---- The bands

bool RenderAreaBands(int imageWidth, int imageHeight, int portWidth, int portHeight, RECT bands[2]) {
  // Cleared first so that a false return leaves two empty rectangles.
  bands[0] = bands[1] = RECT{0, 0, 0, 0};
  if (imageWidth <= 0 || imageHeight <= 0 || portWidth <= 0 || portHeight <= 0) return false;
  const double W = imageWidth, H = imageHeight;
  double pw = portWidth;
  const double ph = portHeight;
  // A landscape image in a portrait port: the port counts as wide as the
  // image's aspect makes its height.
  if (imageWidth > imageHeight && portHeight > portWidth) pw = std::trunc(pw * W / H);
  // For a 2000 x 1000 image in a 512 x 1024 port, pw has become 1024 by now, so p is 1 and a is 2.
  const double p = pw / ph, a = W / H;
  // Equal ratios such as 1920 x 1080 and 960 x 540 divide to the same double, so an exact
  // comparison is enough.
  if (p == a) return false;
  const LONG w = static_cast<LONG>(pw), h = static_cast<LONG>(ph);
  if (p < a) {
    // The image fills the width. With a = 2 in a 1001 x 1001 port its height is trunc(500.5) =
    // 500, and g is trunc(501 * 0.5) = 250. The bands cover 0..250 and 751..1001: equal heights,
    // with the odd pixel left to the image.
    const LONG g = static_cast<LONG>(std::trunc((ph - std::trunc(p * ph / a)) * 0.5));
    bands[0] = RECT{0, 0, w, g};
    bands[1] = RECT{0, h - g, w, h};
  } else {
    // The image fills the height, since pw / p is ph again. A square image in a 1000 x 500 port is
    // 500 wide, so g is 250 and the bands span x 0..250 and 750..1000.
    const LONG g = static_cast<LONG>(std::trunc((pw - std::trunc(a * (pw / p))) * 0.5));
    bands[0] = RECT{0, 0, g, h};
    bands[1] = RECT{w - g, 0, w, h};
  }
  // Also true when g rounds down to 0, as for a 1000 x 999 image in a 100 x 100 port; the bands
  // then have no area.
  return true;
}

bool RenderAreaBandsForView(const CQuarnDoc* doc, const CQuarnView* view, int portWidth, int portHeight,
                            RECT bands[2]) {
  bands[0] = bands[1] = RECT{0, 0, 0, 0};
  if (doc == nullptr) return false;
  const LX_ModelRenderSettings& settings = doc->Properties().RenderSettings();
  if (!settings.m_bCustomImageSize) return false;
  if (view != nullptr && !VantorApp().IsRenderAreaView(view)) return false;
  if (!RenderAreaBands(settings.m_image_width, settings.m_image_height, portWidth, portHeight, bands)) return false;
  if (LockAspectRatio) {
    bands[0] = bands[1] = RECT{0, 0, 0, 0};
    return false;
  }
  return true;
}

// ---- The conduit

CVantorShowRenderAreaConduit::CVantorShowRenderAreaConduit() : CQuarnDisplayConduit(channel_scene, false) {}

CVantorShowRenderAreaConduit::~CVantorShowRenderAreaConduit() = default;

bool CVantorShowRenderAreaConduit::ExecuteChannel(CQuarnDisplayPipeline& pipeline, UINT channel, bool&) {
  if (channel != channel_scene) return true;
  const CQuarnDoc* doc = pipeline.Document();
  if (doc == nullptr) doc = QuarnApp().ActiveDoc();
  const LX_Viewport& vp = pipeline.Viewport().VP();
  RECT bands[2];
  if (!RenderAreaBandsForView(doc, &pipeline.View(), vp.ScreenPortWidth(), vp.ScreenPortHeight(), bands))
    return true;
  const LX_Color previous = pipeline.SetDrawColor(pipeline.GridThickLineColor());
  const LX_Color color = LX_Color::FromCOLORREF(MaskColor());
  for (const RECT& band : bands)
    pipeline.FillTransparentRect(band.left, band.top, band.right - band.left, band.bottom - band.top, color,
                                 ClampedTransparency());
  pipeline.SetDrawColor(previous);
  return true;
}

// ---- The holder and the command

CVantorShowRenderRect* ShowRenderRect() { return Holder(); }

void ReleaseShowRenderArea() {
  CVantorShowRenderRect*& holder = Holder();
  if (holder == nullptr) return;
  // The conduit is disabled while it still exists. Setting the pointer to null afterwards makes a
  // second call do nothing and lets the next run create a new holder.
  holder->m_Conduit.Disable();
  delete holder;
  holder = nullptr;
}

bool ShowRenderArea(const CQuarnCommandContext& context, CVantorPlugIn* plugin) {
  CVantorShowRenderRect*& holder = Holder();
  if (holder == nullptr) {
    holder = new CVantorShowRenderRect();
    // The new conduit is not enabled yet; a true left over from before a release would make both
    // run paths skip Enable.
    RenderAreaShown = false;
  }
  return context.IsInteractive() ? RunInteractive(context, plugin, *holder) : RunScripted(context, *holder);
}

// ---- The dialog

BEGIN_MESSAGE_MAP(CVantorShowRenderRectDlg, CVantorDialog)
  ON_CONTROL(CLBN_CHKCHANGE, kViewList, &CVantorShowRenderRectDlg::OnViewCheckChange)
  ON_REGISTERED_MESSAGE(kColorChangedMessage, &CVantorShowRenderRectDlg::OnColorChanged)
  ON_BN_CLICKED(kUseBackground, &CVantorShowRenderRectDlg::OnUseViewportBackground)
  ON_WM_HSCROLL()
END_MESSAGE_MAP()

CVantorShowRenderRectDlg::CVantorShowRenderRectDlg(CQuarnDoc* doc, CVantorPlugIn* plugin, CWnd* parent)
    : CVantorDialog(kTemplateId, parent),
      m_pDoc(doc),
      m_pPlugIn(plugin),
      m_nSavedMaskColor(RenderAreaMaskColor),
      m_nSavedUserMaskColor(RenderAreaUserMaskColor),
      m_nSavedTransparency(RenderAreaMaskTransparency) {
  EnableResizing(true);
}

CVantorShowRenderRectDlg::~CVantorShowRenderRectDlg() = default;

void CVantorShowRenderRectDlg::DoDataExchange(CDataExchange* pDX) {
  CVantorDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kViewList, m_ViewList);
  DDX_Control(pDX, kColorButton, m_ColorButton);
  DDX_Control(pDX, kSlider, m_Slider);
  DDX_Control(pDX, kReadout, m_Readout);
  DDX_Check(pDX, kUseBackground, m_nUseViewportBackground);
}

BOOL CVantorShowRenderRectDlg::OnInitDialog() {
  {
    CVantorDialogLocalizer localizer(this);
    m_SavedViews = VantorApp().RenderAreaWindows();
    // Set before the base OnInitDialog, whose data exchange copies it to the check box.
    m_nUseViewportBackground = RenderAreaMaskColor == -1 ? 1 : 0;
    CVantorDialog::OnInitDialog();
  }
  Resizer().Add(this, kViewList, 15);
  for (const int id : {kMaskGroup, kUseBackground, kColorButton, kTransparencyLabel, kSlider}) Resizer().Add(this, id, 11);
  for (const int id : {kReadout, IDOK, IDCANCEL}) Resizer().Add(this, id, 10);
  SetMinimumSizeToCurrent();

  // The button shows the user's own colour even while the background is in use, so clearing the
  // box brings that colour back.
  m_ColorButton.SetColor(RenderAreaUserMaskColor == -1 ? ViewportBackground()
                                                       : static_cast<COLORREF>(RenderAreaUserMaskColor) & 0xFFFFFFu);
  m_Slider.SetRange(0, 100);
  m_Slider.SetLineSize(1);
  m_Slider.SetPageSize(10);
  m_Slider.SetPos(ClampedTransparency());
  ShowReadout(m_Slider.GetPos());
  m_ColorButton.EnableWindow(m_nUseViewportBackground == 0);

  if (m_pDoc != nullptr) {
    LX_SimpleArray<CQuarnView*> views;
    m_pDoc->GetViewList(views, true, true);
    for (CQuarnView* view : views) {
      const wchar_t* name = view->ActiveViewport().Name();
      if (name == nullptr || *name == 0) continue;
      const int item = m_ViewList.AddString(name);
      if (item < 0) continue;
      // The item index cannot stand in for the view index: with A, an unnamed view and B, B is
      // item 1 but view 2.
      m_ViewList.SetItemDataPtr(item, view);
      m_ViewList.SetCheck(item, VantorApp().IsRenderAreaWindow(view->Window()) ? 1 : 0);
    }
  }
  return TRUE;
}

void CVantorShowRenderRectDlg::ShowReadout(int position) {
  CString text;
  text.Format(LocalizeString(L"%d%%", 1290), position);
  m_Readout.SetWindowText(text);
}

void CVantorShowRenderRectDlg::RedrawViews() {
  if (m_pDoc == nullptr) return;
  for (int i = 0; i < m_ViewList.GetCount(); ++i) {
    // One regeneration serves the whole document, so the first tick found is enough; with none
    // ticked there is no shading to refresh.
    if (m_ViewList.GetCheck(i) == 1) {
      m_pDoc->Regen();
      return;
    }
  }
}

void CVantorShowRenderRectDlg::OnViewCheckChange() {
  const int item = m_ViewList.GetCurSel();
  if (item < 0) return;
  auto* view = static_cast<CQuarnView*>(m_ViewList.GetItemDataPtr(item));
  if (view == nullptr) return;
  // Redraws here rather than through RedrawViews, which would skip the redraw when the last tick
  // has just been cleared.
  if (VantorApp().SetRenderAreaWindow(view->Window(), m_ViewList.GetCheck(item) == 1) && m_pDoc != nullptr)
    m_pDoc->Regen();
}

LRESULT CVantorShowRenderRectDlg::OnColorChanged(WPARAM, LPARAM) {
  // Masked to 24 bits, the colour cannot turn into -1, the value for the viewport background.
  // RenderAreaUserMaskColor waits for OK.
  RenderAreaMaskColor = static_cast<int>(m_ColorButton.GetColor() & 0xFFFFFFu);
  RedrawViews();
  return 0;
}

void CVantorShowRenderRectDlg::OnUseViewportBackground() {
  // Read from the control, because a click does not update m_nUseViewportBackground; only a data
  // exchange does.
  const bool checked = IsDlgButtonChecked(kUseBackground) == BST_CHECKED;
  RenderAreaMaskColor = checked ? -1 : static_cast<int>(m_ColorButton.GetColor() & 0xFFFFFFu);
  m_ColorButton.EnableWindow(!checked);
  RedrawViews();
}

void CVantorShowRenderRectDlg::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  CVantorDialog::OnHScroll(nSBCode, nPos, pScrollBar);
  const int position = m_Slider.GetPos();
  ShowReadout(position);
  // While the thumb is dragged only the readout follows.
  if (nSBCode == TB_THUMBTRACK) return;
  RenderAreaMaskTransparency = position;
  RedrawViews();
}

void CVantorShowRenderRectDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  const int color = static_cast<int>(m_ColorButton.GetColor() & 0xFFFFFFu);
  // Stored even when the background is in use, so the choice is there the next time the box is
  // cleared.
  RenderAreaUserMaskColor = color;
  RenderAreaMaskColor = m_nUseViewportBackground != 0 ? -1 : color;
  RenderAreaMaskTransparency = m_Slider.GetPos();
  EndDialog(IDOK);
}

void CVantorShowRenderRectDlg::OnCancel() {
  RenderAreaMaskColor = m_nSavedMaskColor;
  RenderAreaUserMaskColor = m_nSavedUserMaskColor;
  RenderAreaMaskTransparency = m_nSavedTransparency;
  // Ticks were applied to the application's list at once, so the saved list has to replace it. The
  // regeneration does not depend on the ticks, because a view unticked in the dialog may have to
  // be shaded again.
  VantorApp().SetRenderAreaWindows(m_SavedViews);
  if (m_pDoc != nullptr) m_pDoc->Regen();
  EndDialog(IDCANCEL);
}

void AddShowRenderRectDlgResources(win32::ResourceTable& table) {
  win32::DialogTemplate dialog =
      win32::DialogHeader(kTemplateId, L"Show Render Rectangle",
                          WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME, 190, 190);
  const DWORD button = BS_PUSHBUTTON | WS_TABSTOP;
  // CCheckListBox needs an owner-drawn list box, and LBS_HASSTRINGS makes the list keep the text
  // given to AddString. Positions and sizes are in dialog units.
  dialog.controls = {
      DialogControl(kViewList, L"ListBox", L"",
                    LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 7, 7,
                    176, 70),
      DialogControl(kMaskGroup, L"Button", L"Mask color", BS_GROUPBOX, 7, 82, 176, 44),
      DialogControl(kUseBackground, L"Button", L"Use viewport background color", BS_AUTOCHECKBOX | WS_TABSTOP, 14,
                    94, 160, 10),
      DialogControl(kColorButton, L"Button", L"Color", button, 14, 108, 50, 14),
      DialogControl(kTransparencyLabel, L"Static", L"Mask transparency", SS_LEFT, 7, 132, 120, 9),
      DialogControl(kSlider, TRACKBAR_CLASSW, L"", TBS_HORZ | TBS_AUTOTICKS | WS_TABSTOP, 7, 143, 140, 16),
      DialogControl(kReadout, L"Static", L"Static", SS_LEFT, 152, 146, 31, 9),
      DialogControl(IDOK, L"Button", L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 76, 169, 50, 14),
      DialogControl(IDCANCEL, L"Button", L"Cancel", button, 133, 169, 50, 14),
  };
  table.dialogs.push_back(dialog);
}
