/*
 * Edits how a model is rendered: the view and projection, the image size in pixels or as a printed
 * size, and which kinds of objects are drawn. OnInitDialog copies the settings of the document and
 * the engine document into members, FillList shows them as rows, and the handlers from
 * RegisterHandlers change the members while keeping pixel and print sizes in step through
 * ApplySizeChoice and Recompute. OnApply writes the members back. The command-line form works
 * differently: it changes the document and the engine's view settings directly, answer by answer,
 * and uses m_bChanged to choose its result.
 */
#include "VantorOptionsRenderPage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/VantorApp.h"
#include "core/VantorDialogLocalizer.h"
#include "core/VantorHelpers.h"
#include "core/VantorLocalize.h"
#include "core/VantorPlugIn.h"
#include "render/QnOxViewSettings.h"
#include "render/RadiosityDialogs.h"
#include "render/VantorOxDoc.h"
#include "renderwindow/DialogTemplateControls.h"
#include "settings/VantorOptionsRenderPage2.h"

namespace {

// Two of these bits switch an effect on, and the two "No" bits switch one off.
// SpecialEffectsPrompt accounts for this with its onWhenSet column.
constexpr int kFlagSoftShadows = 16;
constexpr int kFlagNoBlurryReflections = 32;
constexpr int kFlagNoBlurryTransparency = 64;
constexpr int kFlagDepthOfField = 128;

// Expects low not to exceed high.
int Clamp(int value, int low, int high) { return std::min(std::max(value, low), high); }

// Nearest integer, halves away from zero, kept inside int.
int Round(double value) {
  // NaN and infinity become 0, since converting them to int is undefined.
  if (!std::isfinite(value)) return 0;
  // The limit is applied before the cast, because casting a double beyond the range of int is
  // undefined as well: 1e12 becomes 2147483647.
  return static_cast<int>(std::clamp(std::round(value), -2147483648.0, 2147483647.0));
}

LX_wString SizeText(int width, int height) {
  LX_wString text;
  text.Format(L"%d X %d", width, height);
  return text;
}

// The position in this list matters: m_nSizeChoice stores it plus 2.
std::vector<std::pair<int, int>> HostCustomRenderSizes(const CQuarnDoc& doc) {
  LX_SimpleArray<SIZE> listed;
  doc.Properties().GetCustomRenderSizes(listed);
  std::vector<std::pair<int, int>> sizes;
  for (int i = 0; i < listed.Count(); ++i) sizes.emplace_back(listed[i].cx, listed[i].cy);
  return sizes;
}

}  // namespace

// One entry for each of the five groups FillList passes to ExpandGroups; a sixth group would need
// a sixth entry. Being static, it outlives the single page object.
unsigned char CVantorOptionsRenderPage::s_expanded[5] = {1, 1, 1, 1, 1};

// Keeps plain pointers to the plug-in and the document, so both have to outlive the page. It only
// creates rows and sub-pages; values are read in OnInitDialog.
CVantorOptionsRenderPage::CVantorOptionsRenderPage(CVantorPlugIn* plugin, CQuarnDoc& doc, HWND parent)
    : CVantorOptionsListPage(13061, CWnd::FromHandle(parent), 65),
      m_View(LocalizeString(L"View to render", 784), nullptr, 0),
      m_Projection(LocalizeString(L"Rendered projection", 785), nullptr, 0),
      m_ResolutionGroup(LocalizeString(L"Rendering resolution", 816)),
      m_Size(L"", nullptr, 3),
      m_PixelWidth(LocalizeString(L"Width", 788), nullptr, 5),
      m_PixelHeight(LocalizeString(L"Height", 789), nullptr, 5),
      m_PrintWidth(LocalizeString(L"Width", 792), nullptr, 5),
      m_PrintHeight(LocalizeString(L"Height", 793), nullptr, 5),
      m_Preset(LocalizeString(L"Resolution", 794), nullptr, 5),
      m_PrintResolution(LocalizeString(L"Pixels per inch", 795), nullptr, 5),
      m_DisplayGroup(LocalizeString(L"Display in rendered viewports and output", 822)),
      m_OutputGroup(LocalizeString(L"Display in rendered output", 823)),
      m_pPlugIn(plugin),
      m_pDoc(&doc) {
  m_PixelsMode.SetLabel(LocalizeString(L"Image pixels", 786));
  m_MatchAspect.SetLabel(LocalizeString(L"Match viewport aspect ratio", 787));
  m_PrintMode.SetLabel(LocalizeString(L"Printed image size", 790));
  m_Units.SetLabel(LocalizeString(L"Inches, Millimeters", 791));
  m_Points.SetLabel(LocalizeString(L"Point objects", 800));
  m_Curves.SetLabel(LocalizeString(L"Curves ", 796));
  m_Dimensions.SetLabel(LocalizeString(L"Dimensions and text", 797));
  m_Isocurves.SetLabel(LocalizeString(L"Isocurves", 798));
  m_MeshEdges.SetLabel(LocalizeString(L"Mesh edges", 799));
  // Names all the row objects FillList puts into the list. They are members of the page, so a new
  // row has to be entered both here and there.
  KeepItems({&m_View, &m_Projection, &m_ResolutionGroup, &m_PixelsMode, &m_Size, &m_MatchAspect, &m_PixelWidth,
             &m_PixelHeight, &m_PrintMode, &m_Units, &m_PrintWidth, &m_PrintHeight, &m_Preset, &m_PrintResolution,
             &m_DisplayGroup, &m_Curves, &m_Dimensions, &m_Isocurves, &m_MeshEdges, &m_OutputGroup, &m_Points});
  AddPage(new CVantorOptionsRenderPage2(plugin, &doc, CWnd::FromHandle(parent)));
  CVantorOxDoc* oxdoc = OxDoc();
  // The radiosity sub-page is added only if an engine document exists and its render method is not
  // 2. This is decided once, when the page is built.
  if (oxdoc != nullptr && oxdoc->RenderMethod() != 2) {
    // Switches MFC to this module's state for the rest of the block, so that the dialog page finds
    // its resources in the plug-in instead of the host.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    AddPage(new CRadiosityOptionsDlgPage(plugin, this));
  }
}

CVantorOptionsRenderPage::~CVantorOptionsRenderPage() = default;

const wchar_t* CVantorOptionsRenderPage::EnglishPageTitle() { return L"Vantor"; }

const wchar_t* CVantorOptionsRenderPage::LocalPageTitle() { return LocalizeString(L"Vantor", 1881); }

// Can be null without a plug-in or an engine document. The dialog then works on the document's
// settings alone, while the command-line form fails.
CVantorOxDoc* CVantorOptionsRenderPage::OxDoc() const { return m_pPlugIn != nullptr ? m_pPlugIn->OxDoc() : nullptr; }

// Chooses among three formats. Whole numbers get one decimal, so 12 gives "12.0"; very small or
// very large values use the %g form; the others are rounded to the precision and lose their
// trailing zeros, so 2.5 at precision 2 gives "2.5".
LX_wString CVantorOptionsRenderPage::FormatNumber(double value, int precision) {
  wchar_t text[64];
  // The limit of 15 decimals also keeps the longest result of the fixed format well inside the
  // 64-character buffer.
  const int p = std::clamp(precision, 0, 15);
  if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15) {
    std::swprintf(text, 64, L"%.1lf", value);
    return text;
  }
  const double magnitude = std::fabs(value);
  // Fixed notation would show a tiny value as zero: 0.0000005 at precision 2 would be "0.00", but
  // here becomes "5e-07".
  if (magnitude < 1e-6 || magnitude > 1000000.0) {
    std::swprintf(text, 64, L"%.*g", p, value);
    return text;
  }
  std::swprintf(text, 64, L"%.*lf", p, value);
  std::wstring shown = text;
  // Zeros are cut only behind a decimal point. At precision 0 the value 120.4 prints as "120", and
  // its last zero must stay.
  if (shown.find(L'.') != std::wstring::npos) {
    while (!shown.empty() && shown.back() == L'0') shown.pop_back();
    // Puts one zero back when all decimals were cut: 8.004 at precision 2 goes from "8.00" to "8."
    // and ends as "8.0".
    if (!shown.empty() && shown.back() == L'.') shown += L'0';
  }
  return shown.c_str();
}

// A value without a case of its own reads as "Viewport". The drop-down offers -1, 3, 4 and 5, but
// a stored 2 still gets its name here.
LX_wString CVantorOptionsRenderPage::ProjectionName(int projection) {
  switch (projection) {
    case -1: return LocalizeString(L"Viewport", 807);
    case 2: return LocalizeString(L"3-Point perspective", 803);
    case 3: return LocalizeString(L"2-Point perspective", 804);
    case 4: return LocalizeString(L"Panorama projection", 805);
    case 5: return LocalizeString(L"Spherical projection", 806);
    default: return LocalizeString(L"Viewport", 808);
  }
}

void CVantorOptionsRenderPage::ShowReal(CQuarnUiOptionsListCtrlEditBox& edit, double value) {
  edit.SetNumber(value, FormatNumber(value, edit.DisplayPrecision()));
}

// ---- Opening

BOOL CVantorOptionsRenderPage::OnInitDialog() {
  CVantorDialogLocalizer localizer(this);
  CVantorOxDoc* oxdoc = OxDoc();
  if (oxdoc != nullptr) m_nProjection = oxdoc->m_nProjectionOverride;
  m_Settings = m_pDoc->Properties().RenderSettings();
  // A copy, so edits to the resolution stay on the page until OnApply hands them out. Without an
  // engine document the member keeps its defaults.
  if (oxdoc != nullptr && oxdoc->RenderResolution() != nullptr) m_Resolution = *oxdoc->RenderResolution();
  m_CustomSizes.clear();
  m_CustomSizes = HostCustomRenderSizes(*m_pDoc);
  // Scene switches found off are turned on in the document as soon as the page opens, not on
  // apply. OnApply sets them again in the settings it stores.
  if (!m_Settings.AllSceneSwitchesOn()) {
    m_Settings.SetSceneSwitches(true);
    m_pDoc->Properties().SetRenderSettings(m_Settings);
  }
  if (oxdoc != nullptr) m_ViewId = oxdoc->m_RenderViewId;
  // The client area of the active view supplies the "Viewport resolution" size and the aspect for
  // matching. Without a view window the members keep their earlier values.
  if (CQuarnView* view = QuarnApp().ActiveView(); view != nullptr && view->Window() != nullptr) {
    RECT client{};
    ::GetClientRect(view->Window(), &client);
    m_nViewportWidth = client.right - client.left;
    m_nViewportHeight = client.bottom - client.top;
  }
  // Brings a stored size into the range OnApply accepts. The edit rows set a higher minimum of 32
  // for typed values.
  m_nImageWidth = Clamp(m_Settings.m_image_width, 1, 10000);
  m_nImageHeight = Clamp(m_Settings.m_image_height, 1, 10000);
  m_dPrintWidth = m_Resolution.m_dWidth;
  m_dPrintHeight = m_Resolution.m_dHeight;
  m_dPrintResolution = m_Resolution.PresetResolution(m_Resolution.m_nPreset);
  // Comes last because FillList reads the members set above. The id is that of the static control
  // in this page's template.
  return OpenTwoColumnList(13184);
}

// Sets up the rows, builds the tree and then shows the members' values. The order of these three
// parts matters, since the enabled states at the end are worked out from row positions.
void CVantorOptionsRenderPage::FillList(COLORREF labelColor) {
  m_View.SetShowDropDownOnBeginEdit(true);
  m_Projection.SetShowDropDownOnBeginEdit(true);
  m_Size.SetShowDropDownOnBeginEdit(true);
  m_Preset.SetShowDropDownOnBeginEdit(true);
  m_PixelsMode.AddRadioButton(LocalizeString(L"Image pixels", 818));
  m_PrintMode.AddRadioButton(LocalizeString(L"Printed image size", 819));
  m_Units.AddRadioButton(LocalizeString(L"Inches", 820));
  m_Units.AddRadioButton(LocalizeString(L"Millimeters", 821));
  // Pixel sides are limited to 32 through 10000, the same upper limit that Recompute and OnApply
  // enforce.
  for (CQuarnUiOptionsListCtrlEditBox* edit : {&m_PixelWidth, &m_PixelHeight}) {
    edit->SetEditType(1);
    edit->SetMin(32);
    edit->SetMax(10000);
  }
  for (CQuarnUiOptionsListCtrlEditBox* edit : {&m_PrintWidth, &m_PrintHeight, &m_PrintResolution}) {
    edit->SetEditType(2);
    edit->SetMin(1.0);
    edit->SetDisplayPrecision(2);
  }
  m_PrintResolution.SetMax(1000);

  m_List.AddItem(&m_View);
  m_List.AddItem(&m_Projection);
  // The two modes are children of the resolution group, and each has its own rows below it.
  // SetEnabledStates relies on this sequence: pixel rows lie between the two mode rows, print rows
  // between the print mode and the display group.
  const int resolution = m_List.AddItem(&m_ResolutionGroup);
  m_PixelsMode.SetParentIndex(resolution);
  AddChildRows(m_List.AddItem(&m_PixelsMode), {&m_Size, &m_MatchAspect, &m_PixelWidth, &m_PixelHeight});
  m_PrintMode.SetParentIndex(resolution);
  AddChildRows(m_List.AddItem(&m_PrintMode),
               {&m_Units, &m_PrintWidth, &m_PrintHeight, &m_Preset, &m_PrintResolution});
  AddChildRows(m_List.AddItem(&m_DisplayGroup), {&m_Curves, &m_Dimensions, &m_Isocurves, &m_MeshEdges});
  AddChildRows(m_List.AddItem(&m_OutputGroup), {&m_Points});

  for (CQuarnUiOptionsListCtrlItem* item : std::initializer_list<CQuarnUiOptionsListCtrlItem*>{
           &m_PixelsMode, &m_Size, &m_MatchAspect, &m_PrintMode, &m_Units})
    item->SetIsFullRowItem(true);
  m_PixelsMode.SetIndentLevel(1);
  m_PrintMode.SetIndentLevel(1);
  ShowAsFullRows({&m_MatchAspect, &m_Curves, &m_Dimensions, &m_Isocurves, &m_MeshEdges, &m_Points});
  UseLabelColor({&m_PixelsMode, &m_PrintMode, &m_Units, &m_MatchAspect, &m_Curves, &m_Dimensions, &m_Isocurves,
                 &m_MeshEdges, &m_Points},
                labelColor);
  ExpandGroups({&m_ResolutionGroup, &m_PixelsMode, &m_PrintMode, &m_DisplayGroup, &m_OutputGroup}, s_expanded);

  // Fill the rows.
  CQuarnView* view = LX_UuidIsNil(m_ViewId) ? nullptr : QuarnApp().LookupView(m_ViewId);
  // An id that is nil, or whose view can no longer be found, is shown as "Active view".
  m_View.SetText(view != nullptr ? LX_wString(view->ActiveViewport().Name())
                                 : LX_wString(LocalizeString(L"Active view", 813)));
  m_Projection.SetText(ProjectionName(m_nProjection));
  UpdateProjectionEnabled();
  // Each mode is a column with a single button, and -1 means not selected. A stored mode other
  // than 0 or 1 falls back to pixels on the third line, so one of them is selected in any case.
  m_PixelsMode.SetSelectedButton(m_Resolution.m_nMode == 0 ? 0 : -1);
  m_PrintMode.SetSelectedButton(m_Resolution.m_nMode == 1 ? 0 : -1);
  if (m_Resolution.m_nMode != 0 && m_Resolution.m_nMode != 1) m_PixelsMode.SetSelectedButton(0);
  m_Units.SetSelectedButton(m_Resolution.m_nUnits != 0 ? 1 : 0);
  m_MatchAspect.SetCheck(LockAspectRatio ? 1 : 0);
  m_PixelWidth.SetNumber(m_nImageWidth);
  m_PixelHeight.SetNumber(m_nImageHeight);
  ShowReal(m_PrintWidth, m_dPrintWidth);
  ShowReal(m_PrintHeight, m_dPrintHeight);
  m_Preset.SetText(CVantorRenderResolution::PresetName(m_Resolution.m_nPreset));
  m_PrintResolution.SetLabel(m_Resolution.m_nUnits != 0 ? LocalizeString(L"Pixels per millimeter", 811)
                                                        : LocalizeString(L"Pixels per inch", 812));
  ShowReal(m_PrintResolution, m_dPrintResolution);
  // The choice is coded as 0 for the viewport's size, 1 for custom and 2 plus the index for a size
  // from the document's list. With 640 X 480 and 1920 X 1080 listed, a custom image of 1920 by
  // 1080 is found at index 1 and gives 3.
  m_nSizeChoice = m_Settings.m_bCustomImageSize ? 1 : 0;
  if (m_nSizeChoice == 1) {
    for (size_t i = 0; i < m_CustomSizes.size(); ++i) {
      if (m_CustomSizes[i].first == m_nImageWidth && m_CustomSizes[i].second == m_nImageHeight) {
        m_nSizeChoice = 2 + static_cast<int>(i);
        break;
      }
    }
  }
  UpdateSizeText();
  // In pixel mode the size choice also sets the print size. In print mode it must not run, since
  // it would replace the stored print size with one derived from pixels.
  if (!PrintMode()) ApplySizeChoice();
  else SetEnabledStates();
  m_Curves.SetCheck(m_Settings.m_bRenderCurves ? 1 : 0);
  m_Dimensions.SetCheck(m_Settings.m_bRenderAnnotation ? 1 : 0);
  m_Isocurves.SetCheck(m_Settings.m_bRenderIsoparams ? 1 : 0);
  m_MeshEdges.SetCheck(m_Settings.m_bRenderMeshEdges ? 1 : 0);
  m_Points.SetCheck(m_Settings.m_bRenderPoints ? 1 : 0);
}

void CVantorOptionsRenderPage::UpdateSizeText() {
  // A choice that points past the end of the list is shown as "Custom", which keeps the lookup
  // below in range.
  if (m_nSizeChoice == 0) m_Size.SetText(LocalizeString(L"Viewport resolution", 815));
  else if (m_nSizeChoice == 1 || m_nSizeChoice - 2 >= static_cast<int>(m_CustomSizes.size()))
    m_Size.SetText(LocalizeString(L"Custom", 814));
  else {
    const auto& size = m_CustomSizes[static_cast<size_t>(m_nSizeChoice - 2)];
    m_Size.SetText(SizeText(size.first, size.second));
  }
}

void CVantorOptionsRenderPage::UpdateProjectionEnabled() {
  CQuarnView* view = LX_UuidIsNil(m_ViewId) ? nullptr : QuarnApp().LookupView(m_ViewId);
  // A nil id or a view that was closed falls back to the active view, because the projection
  // override is offered for perspective views.
  if (view == nullptr) view = QuarnApp().ActiveView();
  m_Projection.SetIsEnabled(IsPerspectiveView(view));
}

// ---- Size, enabled states, recompute

void CVantorOptionsRenderPage::SetEnabledStates() {
  // Works by row position: rows before the print mode belong to pixels, rows after it to print. If
  // the first row is not in the list, the loop does not run.
  const int first = m_List.ItemIndex(&m_PixelsMode);
  const int print = m_List.ItemIndex(&m_PrintMode);
  const int last = m_List.ItemIndex(&m_DisplayGroup);
  const bool printMode = PrintMode();
  for (int i = first + 1; first >= 0 && i < last; ++i) {
    if (i == print) continue;
    CQuarnUiOptionsListCtrlItem* item = m_List.GetItem(i);
    // The preset can be changed in both modes, as it also sets the print size shown for a pixel
    // image. The resolution number is open only in print mode with preset 1, the one that takes a
    // typed value.
    if (item == &m_Preset) item->SetIsEnabled(true);
    else if (printMode && item == &m_PrintResolution) item->SetIsEnabled(m_Resolution.m_nPreset == 1);
    else item->SetIsEnabled(i < print ? !printMode : printMode);
  }
  // Must follow the loop: it reads the enabled state the loop gave m_Size and overrides the loop's
  // result for three rows. With a listed size of 1920 X 1080 in pixel mode, width and height are
  // therefore visible but locked.
  const bool custom = m_Size.IsEnabled() && m_nSizeChoice == 1;
  for (CQuarnUiOptionsListCtrlItem* item :
       std::initializer_list<CQuarnUiOptionsListCtrlItem*>{&m_MatchAspect, &m_PixelWidth, &m_PixelHeight})
    item->SetIsEnabled(custom);
}

// Turns the chosen size into pixel values, the aspect and the matching print size, and finally
// refreshes the enabled states. It reads the size from the viewport, the document's list or the
// settings loaded at opening.
void CVantorOptionsRenderPage::ApplySizeChoice() {
  int width = m_Settings.m_image_width, height = m_Settings.m_image_height;
  const int listed = m_nSizeChoice - 2;
  if (m_nSizeChoice == 0) {
    width = m_nViewportWidth;
    height = m_nViewportHeight;
    m_nLastListedSize = -1;
  } else if (m_nSizeChoice == 1) {
    // Switching to Custom starts from the listed size that was applied last, so the user can
    // adjust it. After the viewport choice there is none, and the size from the settings is used.
    if (m_nLastListedSize >= 0 && m_nLastListedSize < static_cast<int>(m_CustomSizes.size())) {
      width = m_CustomSizes[static_cast<size_t>(m_nLastListedSize)].first;
      height = m_CustomSizes[static_cast<size_t>(m_nLastListedSize)].second;
    }
  } else if (listed >= 0 && listed < static_cast<int>(m_CustomSizes.size())) {
    width = m_CustomSizes[static_cast<size_t>(listed)].first;
    height = m_CustomSizes[static_cast<size_t>(listed)].second;
    m_nLastListedSize = listed;
  }
  // The aspect is height divided by width, so 1920 by 1080 gives 0.5625. Testing both sides first
  // avoids a division by zero.
  if (width > 0 && height > 0) m_dAspect = static_cast<double>(height) / width;
  double resolution = 72.0;
  // A resolution row without a readable number counts as 72 pixels per unit. At 72, a width of
  // 1920 becomes a print width of 26.67.
  if (!m_PrintResolution.GetNumericValue(resolution)) resolution = 72.0;
  // A side of zero, as from a viewport without size, leaves the previous value and its row
  // untouched.
  if (width > 0) {
    m_nImageWidth = width;
    m_PixelWidth.SetNumber(width);
    m_dPrintWidth = width / resolution;
    ShowReal(m_PrintWidth, m_dPrintWidth);
  }
  if (height > 0) {
    m_nImageHeight = height;
    m_PixelHeight.SetNumber(height);
    m_dPrintHeight = height / resolution;
    ShowReal(m_PrintHeight, m_dPrintHeight);
  }
  SetEnabledStates();
}

// Reloads the resolution from the preset, then derives one pair of sizes from the other. In pixel
// mode the print size follows the pixels; in print mode the pixels follow the print size. Callers
// change their own value first and then call this.
void CVantorOptionsRenderPage::Recompute() {
  m_dPrintResolution = m_Resolution.PresetResolution(m_Resolution.m_nPreset);
  ShowReal(m_PrintResolution, m_dPrintResolution);
  m_PrintResolution.SetIsEnabled(m_Resolution.m_nPreset == 1);
  double resolution = 72.0;
  if (!m_PrintResolution.GetNumericValue(resolution)) resolution = 72.0;
  if (!PrintMode()) {
    // Without a positive resolution the print size stays as it was, which avoids dividing by zero.
    if (resolution > 0.0) {
      m_dPrintWidth = m_nImageWidth / resolution;
      m_dPrintHeight = m_nImageHeight / resolution;
    }
    ShowReal(m_PrintWidth, m_dPrintWidth);
    ShowReal(m_PrintHeight, m_dPrintHeight);
  } else {
    // A print width of 8.5 at 300 per unit gives 2550 pixels, while 40 at 300 would give 12000 and
    // is cut to 10000. The lower bound of 1 is applied in OnApply.
    m_nImageWidth = std::min(Round(m_dPrintWidth * resolution), 10000);
    m_nImageHeight = std::min(Round(m_dPrintHeight * resolution), 10000);
    m_PixelWidth.SetNumber(m_nImageWidth);
    m_PixelHeight.SetNumber(m_nImageHeight);
  }
}

// ---- Handlers

void CVantorOptionsRenderPage::RegisterHandlers() {
  using Note = CQuarnUiOptionsListCtrlNotification;
  using List = CQuarnUiOptionsListCtrl;

  SetComboHandlers(
      m_View,
      [this](int*) {
        // Rows and ids are rebuilt together, because the item data of a row is a position in
        // m_ViewportIds.
        m_View.ResetContent();
        m_ViewportIds.clear();
        m_View.SetCurSel(m_View.AddString(LocalizeString(L"Active view", 801)));
        LX_SimpleArray<CQuarnView*> views;
        m_pDoc->GetViewList(views, true, false);
        for (int i = 0; i < views.Count(); ++i) {
          if (views[i] == nullptr) continue;
          const CQuarnViewport& viewport = views[i]->ActiveViewport();
          const int at = m_View.AddString(viewport.Name());
          if (at < 0) continue;
          m_ViewportIds.push_back(viewport.ViewportId());
          // Stores the position plus one, so that 0 is left to mean "Active view": the first
          // viewport gets 1 and is read back from index 0. If the data cannot be stored, both the
          // row and the id are removed to keep the two in step.
          if (m_View.SetItemData(at, static_cast<DWORD_PTR>(m_ViewportIds.size())) == CB_ERR) {
            m_View.DeleteString(static_cast<UINT>(at));
            m_ViewportIds.pop_back();
            continue;
          }
          if (!LX_UuidIsNil(m_ViewId) && viewport.ViewportId() == m_ViewId) {
            m_View.SetCurSel(at);
            m_View.SetText(viewport.Name());
          }
        }
      },
      [this](int selected) { OnViewChange(selected); });

  SetComboHandlers(
      m_Projection,
      [this](int*) {
        for (int kind : {-1, 3, 4, 5}) {
          const int at = m_Projection.AddString(ProjectionName(kind));
          if (at < 0) continue;
          // The cast through intptr_t carries the sign, so -1 survives the trip through the
          // unsigned item data and is read back as -1 below.
          m_Projection.SetItemData(at, static_cast<DWORD_PTR>(static_cast<intptr_t>(kind)));
          if (kind == m_nProjection) {
            m_Projection.SetCurSel(at);
            m_Projection.SetText(ProjectionName(kind));
          }
        }
      },
      [this](int selected) {
        const int kind = static_cast<int>(static_cast<intptr_t>(m_Projection.GetItemData(selected)));
        // Choosing the projection already set does not count as a change.
        if (kind != m_nProjection) m_bChanged = true;
        m_nProjection = kind;
        m_Projection.SetText(ProjectionName(kind));
      });

  m_Events.SetHandler(&m_PixelsMode, List::radio_button_selected,
                      [this](CWnd*, Note*, int*) { OnModeChange(m_PixelsMode); });
  m_Events.SetHandler(&m_PrintMode, List::radio_button_selected,
                      [this](CWnd*, Note*, int*) { OnModeChange(m_PrintMode); });

  SetComboHandlers(
      m_Size,
      [this](int*) {
        // The rows are added in the order of the m_nSizeChoice codes, so the combo index is the
        // code itself. An extra or reordered row would break both this selection and the change
        // handler.
        m_Size.AddString(LocalizeString(L"Viewport resolution", 809));
        m_Size.AddString(LocalizeString(L"Custom", 810));
        for (const auto& size : m_CustomSizes) m_Size.AddString(SizeText(size.first, size.second));
        m_Size.SetCurSel(m_nSizeChoice);
      },
      [this](int selected) {
        if (selected == m_nSizeChoice) return;
        m_nSizeChoice = selected;
        m_bChanged = true;
        // Has to follow the new choice, since it reads m_nSizeChoice to find the size and to set
        // which rows are enabled.
        ApplySizeChoice();
        UpdateSizeText();
        Repaint();
      });

  m_Events.SetHandler(&m_MatchAspect, List::check_box_clicked, [this](CWnd*, Note*, int*) { OnMatchAspect(); });
  m_Events.SetHandler(&m_PixelWidth, List::end_edit, [this](CWnd*, Note*, int*) { OnPixelEdit(true); });
  m_Events.SetHandler(&m_PixelHeight, List::end_edit, [this](CWnd*, Note*, int*) { OnPixelEdit(false); });
  m_Events.SetHandler(&m_Units, List::radio_button_selected, [this](CWnd*, Note*, int*) { OnUnitChange(); });
  for (CQuarnUiOptionsListCtrlEditBox* edit : {&m_PrintWidth, &m_PrintHeight}) {
    m_Events.SetHandler(edit, List::end_edit, [this, edit](CWnd*, Note*, int*) {
      // One handler serves both print sides, with the captured row deciding which member it
      // updates.
      double& target = edit == &m_PrintWidth ? m_dPrintWidth : m_dPrintHeight;
      double value = target;
      // Ending an edit without a readable or different number changes nothing and does not mark
      // the page as changed.
      if (!edit->GetNumericValue(value) || value == target) return;
      target = value;
      m_bChanged = true;
      Recompute();
      Repaint();
    });
  }
  SetComboHandlers(
      m_Preset,
      [this](int*) {
        for (int preset = 1; preset <= 5; ++preset) {
          const LX_wString name = CVantorRenderResolution::PresetName(preset);
          // Presets without a name are left out, so a row's position may differ from its preset
          // number. The number therefore travels as item data.
          if (name.IsEmpty()) continue;
          const int at = m_Preset.AddString(name);
          if (at < 0) continue;
          m_Preset.SetItemData(at, static_cast<DWORD_PTR>(preset));
          if (preset == m_Resolution.m_nPreset) m_Preset.SetCurSel(at);
        }
      },
      [this](int selected) {
        const int preset = static_cast<int>(m_Preset.GetItemData(selected));
        if (preset < 1 || preset > 5 || preset == m_Resolution.m_nPreset) return;
        m_Resolution.m_nPreset = preset;
        m_Preset.SetText(CVantorRenderResolution::PresetName(preset));
        m_bChanged = true;
        Recompute();
        // Must follow Recompute, which opens the resolution row for preset 1 in either mode; this
        // call locks it again in pixel mode.
        SetEnabledStates();
        Repaint();
      });
  m_Events.SetHandler(&m_PrintResolution, List::end_edit, [this](CWnd*, Note*, int*) {
    double value = m_dPrintResolution;
    if (!m_PrintResolution.GetNumericValue(value) || value == m_dPrintResolution) return;
    m_dPrintResolution = value;
    if (!PrintMode() || m_Resolution.m_nPreset != 1) return;
    // Stored before Recompute, because that reloads m_dPrintResolution from the preset, and preset
    // 1 would otherwise bring back the earlier number.
    m_Resolution.m_dCustomResolution = value;
    m_bChanged = true;
    Recompute();
    Repaint();
  });
  // These boxes only mark the page as changed; their states are read from the rows in OnApply.
  for (CVtOptsCheckBox* box : {&m_Curves, &m_Dimensions, &m_Isocurves, &m_MeshEdges, &m_Points})
    m_Events.SetHandler(box, List::check_box_clicked, [this](CWnd*, Note*, int*) { m_bChanged = true; });
}

// Takes the new view, and with it the image size if that follows the viewport. The view changes at
// once on the page but reaches the engine document in OnApply.
void CVantorOptionsRenderPage::OnViewChange(int selected) {
  const LX_UUID before = m_ViewId;
  const DWORD_PTR data = m_View.GetItemData(selected);
  if (data != 0) {
    const size_t index = static_cast<size_t>(data) - 1;
    // Undoes the plus one from filling the list; a position beyond the ids is ignored.
    if (index >= m_ViewportIds.size()) return;
    CQuarnView* view = QuarnApp().LookupView(m_ViewportIds[index]);
    // The view may have been closed since the list was filled. The earlier choice then stays in
    // force.
    if (view == nullptr) {
      UpdateProjectionEnabled();
      return;
    }
    m_View.SetText(view->ActiveViewport().Name());
    m_ViewId = m_ViewportIds[index];
  } else {
    m_View.SetText(LocalizeString(L"Active view", 802));
    m_ViewId = LX_UUID{};
  }
  if (!(m_ViewId == before)) {
    m_bChanged = true;
    // Only the "Viewport resolution" choice in pixel mode depends on which view is rendered. A
    // custom, listed or printed size stays as it is.
    if (!PrintMode() && m_nSizeChoice == 0) {
      CQuarnView* view = LX_UuidIsNil(m_ViewId) ? QuarnApp().ActiveView() : QuarnApp().LookupView(m_ViewId);
      if (view != nullptr && view->Window() != nullptr) {
        RECT client{};
        ::GetClientRect(view->Window(), &client);
        m_nViewportWidth = m_nImageWidth = client.right - client.left;
        m_nViewportHeight = m_nImageHeight = client.bottom - client.top;
        m_PixelWidth.SetNumber(m_nImageWidth);
        m_PixelHeight.SetNumber(m_nImageHeight);
        // Reads the viewport members set just above, so they have to be updated first. It brings
        // the aspect and the print size into line.
        ApplySizeChoice();
      }
    }
  }
  UpdateProjectionEnabled();
  Repaint();
}

// Makes two columns of one button each behave like a single radio group: selecting one clears the
// other with -1, which PrintMode and OnApply depend on.
void CVantorOptionsRenderPage::OnModeChange(CVtOptsRadioButtonColumn& column) {
  // A mode is not switched off by clicking it.
  if (column.SelectedButton() < 0) column.SetSelectedButton(0);
  if (&column == &m_PixelsMode) {
    m_PrintMode.SetSelectedButton(-1);
  } else {
    m_PixelsMode.SetSelectedButton(-1);
    // Entering print mode derives the pixels from the print size. Going back to pixels needs no
    // calculation, as the current pixel values simply remain.
    Recompute();
  }
  m_bChanged = true;
  SetEnabledStates();
  Repaint();
}

// Checking the box takes the aspect of the viewport and fits the height to it. The shared
// LockAspectRatio setting itself is not changed until OnApply.
void CVantorOptionsRenderPage::OnMatchAspect() {
  const bool checked = m_MatchAspect.GetCheck() == 1;
  if (checked != LockAspectRatio) m_bChanged = true;
  if (!checked) return;
  // A viewport without size gives no aspect.
  if (m_nViewportWidth <= 0 || m_nViewportHeight <= 0) return;
  const double aspect = static_cast<double>(m_nViewportHeight) / m_nViewportWidth;
  if (aspect == m_dAspect) return;
  m_dAspect = aspect;
  // The width is kept and the height follows: a 1600 by 900 viewport has the aspect 0.5625, so a
  // width of 1000 gives 562.5, rounded to 563.
  m_nImageHeight = Round(m_nImageWidth * aspect);
  m_PixelHeight.SetNumber(m_nImageHeight);
  Recompute();
}

// Handles both pixel sides, with the flag choosing the row and the member. An edit that leaves the
// number as it was ends before anything is marked as changed.
void CVantorOptionsRenderPage::OnPixelEdit(bool width) {
  CQuarnUiOptionsListCtrlEditBox& edit = width ? m_PixelWidth : m_PixelHeight;
  int& target = width ? m_nImageWidth : m_nImageHeight;
  int value = target;
  if (!edit.GetNumericValue(value) || value == target) return;
  target = value;
  m_bChanged = true;
  if (m_MatchAspect.GetCheck() == 1 && m_dAspect > 0.0) {
    // round(w x aspect), not round((w + 0.5) x aspect): the other side must
    // not grow by one at aspect 1.
    if (width) {
      // With an aspect of 0.75 a typed width of 800 gives a height of 600, and in the other branch
      // a typed height of 600 gives a width of 800. The test for a positive aspect also protects
      // that division.
      m_nImageHeight = Round(m_nImageWidth * m_dAspect);
      m_PixelHeight.SetNumber(m_nImageHeight);
    } else {
      m_nImageWidth = Round(m_nImageHeight / m_dAspect);
      m_PixelWidth.SetNumber(m_nImageWidth);
    }
  }
  // In pixel mode this brings the print size up to date with the new pixels.
  Recompute();
}

void CVantorOptionsRenderPage::OnUnitChange() {
  const bool millimetres = m_Units.SelectedButton() == 1;
  const bool wasMillimetres = m_Resolution.m_nUnits != 0;
  // Selecting the unit already in use must stop here, or the print size would be scaled a second
  // time.
  if (millimetres == wasMillimetres) return;
  m_Resolution.m_nUnits = millimetres ? 1 : 0;
  m_PrintResolution.SetLabel(millimetres ? LocalizeString(L"Pixels per millimeter", 811)
                                         : LocalizeString(L"Pixels per inch", 812));
  // The printed size stays the same length and only its number changes: 10 inches become 254
  // millimeters, and switching back divides by 25.4 again.
  const double scale = millimetres ? LX::UnitScale(LX::inches, LX::millimeters)
                                   : LX::UnitScale(LX::millimeters, LX::inches);
  m_dPrintWidth *= scale;
  m_dPrintHeight *= scale;
  ShowReal(m_PrintWidth, m_dPrintWidth);
  ShowReal(m_PrintHeight, m_dPrintHeight);
  m_bChanged = true;
  Recompute();
  Repaint();
}

// ---- Apply

bool CVantorOptionsRenderPage::OnApply() {
  CVantorOxDoc* oxdoc = OxDoc();
  // An empty list means the rows were never set up, so their states must not be read as the user's
  // choices.
  if (m_List.GetItemCount() == 0) return true;
  if (oxdoc != nullptr) {
    oxdoc->m_RenderViewId = m_ViewId;
    oxdoc->m_nProjectionOverride = m_nProjection;
  }
  // A printed size results in computed pixels, so it is stored as a custom size. The code 1 also
  // sends the block below to its else branch, which takes those pixels.
  if (PrintMode()) m_nSizeChoice = 1;
  const bool match = m_MatchAspect.GetCheck() == 1;
  if (match != LockAspectRatio) SetLockAspectRatio(match);

  // Read again from the document rather than taken from m_Settings, so that fields this page does
  // not show keep their current values.
  LX_ModelRenderSettings settings = m_pDoc->Properties().RenderSettings();
  settings.m_bCustomImageSize = m_nSizeChoice > 0;
  const int listed = m_nSizeChoice - 2;
  if (listed >= 0 && listed < static_cast<int>(m_CustomSizes.size())) {
    settings.m_image_width = m_CustomSizes[static_cast<size_t>(listed)].first;
    settings.m_image_height = m_CustomSizes[static_cast<size_t>(listed)].second;
  } else {
    // Raises a side that was rounded down to 0, as a very small print size can give, to 1 pixel.
    settings.m_image_width = Clamp(m_nImageWidth, 1, 10000);
    settings.m_image_height = Clamp(m_nImageHeight, 1, 10000);
  }
  settings.m_image_dpi = m_dPrintResolution > 0.0 ? m_dPrintResolution : 72.0;
  settings.m_bRenderCurves = m_Curves.GetCheck() == 1;
  settings.m_bRenderAnnotation = m_Dimensions.GetCheck() == 1;
  settings.m_bRenderIsoparams = m_Isocurves.GetCheck() == 1;
  settings.m_bRenderMeshEdges = m_MeshEdges.GetCheck() == 1;
  settings.m_bRenderPoints = m_Points.GetCheck() == 1;
  settings.SetSceneSwitches(true);

  // No selected button in the pixel column means print mode, since OnModeChange keeps one of the
  // two selected.
  m_Resolution.m_nMode = m_PixelsMode.SelectedButton() < 0 ? 1 : 0;
  m_Resolution.m_nUnits = m_Units.SelectedButton() == 1 ? 1 : 0;
  m_Resolution.m_dWidth = m_dPrintWidth;
  m_Resolution.m_dHeight = m_dPrintHeight;
  // The resolution goes to the engine documents this helper visits, not just to the one the page
  // was opened from. Those without a resolution object are skipped.
  ForEachEngineDocument([this](CVantorPlugIn&, CVantorOxDoc& target) {
    if (target.RenderResolution() != nullptr) *target.RenderResolution() = m_Resolution;
  });
  StoreRenderSettings(m_pDoc, settings);
  return true;
}

// ---- Command-line form

CQuarnCommand::result CVantorOptionsRenderPage::RunScriptForm() {
  // Cleared at the start, because the flag decides at Enter whether the command reports success or
  // that nothing was done.
  m_bChanged = false;
  CVantorOxDoc* oxdoc = OxDoc();
  if (oxdoc == nullptr) return CQuarnCommand::failure;
  for (;;) {
    // The engine setting runs from 1 to 5 and the option list from 0 to 4. A stored 3 becomes
    // index 2, shown as "4xSlow", and choosing that entry stores 3 again.
    const int current = Clamp(oxdoc->ViewSettings().m_antialias, 1, 5) - 1;
    CQuarnGetOption get;
    get.SetCommandPrompt(LocalizeString(L"Vantor render options", 844));
    get.AcceptNothing(true);
    const int resolution = get.AddCommandOption(LocalizeCommandOptionName(L"Resolution", 845));
    const CQuarnCommandOptionValue levels[] = {
        LocalizeCommandOptionValue(L"Low", 847), LocalizeCommandOptionValue(L"Med", 848),
        LocalizeCommandOptionValue(L"4xSlow", 849), LocalizeCommandOptionValue(L"8xSlower", 850),
        LocalizeCommandOptionValue(L"16xSlowest", 851)};
    const int antialias = get.AddCommandOptionList(LocalizeCommandOptionName(L"Antialising", 846), 5, levels, current);
    const int effects = get.AddCommandOption(LocalizeCommandOptionName(L"SpecialEffects", 852));
    const CQuarnGet::result r = get.GetOption();
    if (r == CQuarnGet::nothing) return m_bChanged ? CQuarnCommand::success : CQuarnCommand::nothing;
    if (r != CQuarnGet::option || get.Option() == nullptr) return CQuarnCommand::cancel;
    if (get.OptionIndex() == resolution) {
      const CQuarnCommand::result result = ResolutionPrompt();
      // Anything but success from a nested prompt ends the whole form with that same result.
      if (result != CQuarnCommand::success) return result;
    } else if (get.OptionIndex() == effects) {
      const CQuarnCommand::result result = SpecialEffectsPrompt();
      if (result != CQuarnCommand::success) return result;
    } else if (get.OptionIndex() == antialias) {
      const int chosen = get.Option()->m_list_option_current;
      if (chosen >= 0 && chosen < 5) {
        // A choice counts as a change, so that it is saved with the model.
        oxdoc->ViewSettings().m_antialias = chosen + 1;
        m_bChanged = true;
      }
    }
    // Changes are already in place at this point, so the document is marked as modified on each
    // turn, not just when the command ends.
    if (m_bChanged) m_pDoc->SetModifiedFlag(true);
  }
}

// Works on a copy of the settings and stores it at the end, so leaving early, even after the width
// was entered, keeps the document as it was.
CQuarnCommand::result CVantorOptionsRenderPage::ResolutionPrompt() {
  LX_ModelRenderSettings settings = m_pDoc->Properties().RenderSettings();
  CQuarnGetOption get;
  get.SetCommandPrompt(LocalizeString(L"Use viewport resolution?", 824));
  get.SetCommandPromptDefault(settings.m_bCustomImageSize ? LocalizeString(L"No", 826) : LocalizeString(L"Yes", 825));
  get.AcceptNothing(true);
  const int yes = get.AddCommandOption(LocalizeCommandOptionName(L"Yes", 827));
  const int no = get.AddCommandOption(LocalizeCommandOptionName(L"No", 828));
  const CQuarnGet::result r = get.GetOption();
  // Enter keeps the current choice, which the prompt shows as its default. With a custom size in
  // use, Enter therefore goes on to ask for width and height.
  bool custom = settings.m_bCustomImageSize;
  if (r == CQuarnGet::option) {
    m_bChanged = true;
    custom = get.OptionIndex() == no;
    if (get.OptionIndex() != yes && get.OptionIndex() != no) return CQuarnCommand::cancel;
  } else if (r != CQuarnGet::nothing) {
    return get.CommandResult() != CQuarnCommand::success ? get.CommandResult() : CQuarnCommand::cancel;
  }
  if (!custom) {
    settings.m_bCustomImageSize = false;
  } else {
    // The stored size is brought into the range of the prompts first, because it is offered as
    // their default.
    int width = Clamp(settings.m_image_width, 1, 10000), height = Clamp(settings.m_image_height, 1, 10000);
    // A side from 1 to 10000 pixels, starting from its value.
    const auto getSide = [](const wchar_t* prompt, int promptId, int& side) {
      CQuarnGetInteger get;
      get.SetCommandPrompt(LocalizeString(prompt, promptId));
      get.SetDefaultNumber(side);
      get.SetLowerLimit(1);
      get.SetUpperLimit(10000);
      if (get.GetInteger() != CQuarnGet::number) return false;
      side = get.Integer();
      return true;
    };
    // The height is asked for only after a width was accepted.
    if (!getSide(L"Width", 829, width) || !getSide(L"Height", 830, height)) return CQuarnCommand::failure;
    settings.m_bCustomImageSize = true;
    settings.m_image_width = width;
    settings.m_image_height = height;
  }
  m_pDoc->Properties().SetRenderSettings(settings);
  m_bChanged = true;
  return CQuarnCommand::success;
}

CQuarnCommand::result CVantorOptionsRenderPage::SpecialEffectsPrompt() {
  CVantorOxDoc* oxdoc = OxDoc();
  if (oxdoc == nullptr) return CQuarnCommand::failure;
  struct Toggle {
    const wchar_t* name;
    int nameId;
    const wchar_t* on;
    int onId;
    const wchar_t* off;
    int offId;
    int bit;
    // Tells whether a set bit means On, so that one pair of loops can handle both the enabling and
    // the disabling flags.
    bool onWhenSet;
  };
  static const Toggle toggles[] = {
      {L"SoftShadows", 832, L"On", 834, L"Off", 833, kFlagSoftShadows, true},
      {L"TransparencyBlurry", 835, L"On", 836, L"Off", 837, kFlagNoBlurryTransparency, false},
      {L"ReflectionsBlurry", 838, L"On", 839, L"Off", 840, kFlagNoBlurryReflections, false},
      {L"DepthOfField", 841, L"On", 843, L"Off", 842, kFlagDepthOfField, true},
  };
  for (;;) {
    // A reference into the engine's view settings, so a toggle takes effect at once and the next
    // turn shows it.
    int& flags = oxdoc->ViewSettings().m_renderFlags;
    CQuarnGetOption get;
    get.SetCommandPrompt(LocalizeString(L"Special Effects", 831));
    get.AcceptNothing(true);
    int indices[4] = {};
    for (int i = 0; i < 4; ++i) {
      const Toggle& t = toggles[i];
      const bool set = (flags & t.bit) != 0;
      // The effect is on when the bit's state equals onWhenSet. For TransparencyBlurry a clear bit
      // 64 compares false with false and is shown as On.
      indices[i] = get.AddCommandOptionToggle(LocalizeCommandOptionName(t.name, t.nameId),
                                              LocalizeCommandOptionValue(t.off, t.offId),
                                              LocalizeCommandOptionValue(t.on, t.onId), set == t.onWhenSet);
    }
    const CQuarnGet::result r = get.GetOption();
    if (r == CQuarnGet::nothing) return CQuarnCommand::success;
    if (r != CQuarnGet::option || get.Option() == nullptr) return CQuarnCommand::cancel;
    for (int i = 0; i < 4; ++i) {
      if (get.OptionIndex() != indices[i]) continue;
      const bool on = get.Option()->m_toggle_value;
      // The same comparison in reverse gives the bit to write: switching ReflectionsBlurry off
      // compares false with false, so bit 32 is set. The other bits are kept.
      const bool set = on == toggles[i].onWhenSet;
      flags = set ? (flags | toggles[i].bit) : (flags & ~toggles[i].bit);
      m_bChanged = true;
    }
  }
}

// Registers the template under the id the constructor passes to its base class. Its one static
// control is where the list opens in OnInitDialog.
void AddOptionsRenderPageResources(win32::ResourceTable& table) {
  win32::DialogTemplate t = win32::DialogHeader(13061, L"", WS_CHILD | DS_CONTROL, 230, 250);
  t.controls = {DialogControl(13184, L"Static", L"", 0, 5, 5, 220, 240)};
  table.dialogs.push_back(std::move(t));
}
