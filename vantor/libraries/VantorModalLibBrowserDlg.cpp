/*
 * Runs a resizable modal dialog in which the user picks a library definition, and hands the choice
 * back as a library and an item path. m_showList decides whether the list or the tree shows the
 * definitions, feeds the preview pane and answers OK. ShowModalLibBrowser sets the double-click
 * mode before DoModal and reads m_result after it. The pane sizes m_previewHeight and
 * m_browserWidth are loaded in OnInitDialog, changed by dragging the bands between the panes,
 * turned into rectangles by LayoutControls and saved in OnDestroy.
 */
#include "libraries/VantorModalLibBrowserDlg.h"

#include <algorithm>

#include "core/VantorApp.h"
#include "core/VantorDialogLocalizer.h"
#include "core/VantorLocalize.h"
#include "core/VantorPlugIn.h"
#include "libraries/LibraryBrowserSelection.h"
#include "libraries/LibraryCtrlHelper.h"
#include "render/VantorOxDoc.h"

namespace {

// The number is known only at run time, so the message map refers to this variable through
// ON_REGISTERED_MESSAGE instead of using a constant.
const UINT kLibraryCtrlMessage = RegisterLibraryCtrlMessage();

// The saved shortcut panes of the browser's preview pane, per content type
// (lights keep none).
const wchar_t* const kPaneSets[] = {L"DE2F9CF9-634E-4535-A3CD-8E43393FF639",
                                    L"B2A29FAF-1315-4276-820A-EF436084883B"};

// Gap between tree, list and preview pane, in pixels.
constexpr int kGap = 6;

}  // namespace

BEGIN_MESSAGE_MAP(CVantorModalLibBrowserDlg, CVantorDialog)
  ON_COMMAND(CVantorModalLibBrowserDlg::IDC_TREE_ADD, &CVantorModalLibBrowserDlg::OnTreeAdd)
  ON_COMMAND(CVantorModalLibBrowserDlg::IDC_TREE_DELETE, &CVantorModalLibBrowserDlg::OnTreeDelete)
  ON_COMMAND(CVantorModalLibBrowserDlg::IDC_LIST_ADD, &CVantorModalLibBrowserDlg::OnListAdd)
  ON_COMMAND(CVantorModalLibBrowserDlg::IDC_LIST_DELETE, &CVantorModalLibBrowserDlg::OnListDelete)
  ON_COMMAND(CVantorModalLibBrowserDlg::IDC_SPLIT, &CVantorModalLibBrowserDlg::OnSplit)
  ON_UPDATE_COMMAND_UI(CVantorModalLibBrowserDlg::IDC_TREE_ADD, &CVantorModalLibBrowserDlg::OnUpdateTreeAdd)
  ON_UPDATE_COMMAND_UI(CVantorModalLibBrowserDlg::IDC_TREE_DELETE, &CVantorModalLibBrowserDlg::OnUpdateTreeDelete)
  ON_UPDATE_COMMAND_UI(CVantorModalLibBrowserDlg::IDC_LIST_ADD, &CVantorModalLibBrowserDlg::OnUpdateListAdd)
  ON_UPDATE_COMMAND_UI(CVantorModalLibBrowserDlg::IDC_LIST_DELETE, &CVantorModalLibBrowserDlg::OnUpdateListDelete)
  ON_WM_SETCURSOR()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_DESTROY()
  ON_REGISTERED_MESSAGE(kLibraryCtrlMessage, &CVantorModalLibBrowserDlg::OnLibraryCtrlMessage)
END_MESSAGE_MAP()

CVantorModalLibBrowserDlg::CVantorModalLibBrowserDlg(const wchar_t* itemPath, int contentType,
                                                     const wchar_t* library, CWnd* pParentWnd)
    : CVantorDialog(IDD_MODAL_LIB_BROWSER, pParentWnd),
      m_list(contentType),
      m_tree(contentType),
      m_initialLibrary(library != nullptr ? library : L""),
      m_initialItem(itemPath != nullptr ? itemPath : L"") {
  EnableResizing(true);
  // The tree shows the definitions exactly when the list does not.
  m_tree.Helper().m_showDefinitions = !m_showList;
  // kPaneSets has two entries, so content type 2 must not index it.
  if (contentType == 0 || contentType == 1) {
    LX_UUID id{};
    LX_UuidFromString(kPaneSets[contentType], id);
    m_preview.SetPaneSetId(id);
  }
  // The built-in light kinds are no definitions to choose.
  m_tree.m_showBuiltInLights = false;
}

CVantorModalLibBrowserDlg::~CVantorModalLibBrowserDlg() = default;

// ---------------------------------------------------------------- helpers

CRect CVantorModalLibBrowserDlg::ChildRect(const CWnd& child) const {
  // The result is in the dialog's client coordinates, the ones MoveWindow expects for a child, so
  // callers can change an edge and pass it straight back. A child without a window gives an empty
  // rectangle, whose width and height count as missing sizes in OnInitDialog.
  CRect rect;
  if (child.m_hWnd == nullptr) return rect;
  child.GetWindowRect(&rect);
  ScreenToClient(&rect);
  return rect;
}

CWnd* CVantorModalLibBrowserDlg::ActiveControl() {
  if (m_showList) return &m_list;
  return &m_tree;
}

CLibraryCtrlItem* CVantorModalLibBrowserDlg::ActiveSelection() {
  return m_showList ? m_list.GetSelectedItem() : m_tree.GetSelectedItem();
}

HTREEITEM CVantorModalLibBrowserDlg::CaretItem() const {
  return m_tree.m_hWnd != nullptr ? m_tree.GetNextItem(nullptr, TVGN_CARET) : nullptr;
}

// Each content type has a section of its own, so plants (type 1, suffix _1) and materials (suffix
// _0) remember separate sizes. On false the profile is null and the section is left as it came in.
bool CVantorModalLibBrowserDlg::ProfileSection(CString& section, CQuarnProfileContext*& profile) const {
  CVantorPlugIn* plugin = VantorApp().GetCurrentPlugIn(true);
  profile = plugin != nullptr ? plugin->ProfileContext() : nullptr;
  if (profile == nullptr) return false;
  CString base;
  VantorApp().GetProfileSection(base);
  section.Format(L"%s\\Dialogs\\CVantorModalLibBrowserDlg_%d", static_cast<const wchar_t*>(base),
                 ContentType());
  return true;
}

// An empty text means that the control has no tip yet, so it is added once and later calls replace
// its text. Before m_toolTips is created the call does nothing, which is why OnInitDialog creates
// it ahead of ApplyListVisibility.
void CVantorModalLibBrowserDlg::SetTip(CWnd& control, const wchar_t* text, int textId) {
  if (m_toolTips.m_hWnd == nullptr || control.m_hWnd == nullptr) return;
  const wchar_t* localized = LocalizeString(text, textId);
  CString existing;
  m_toolTips.GetText(existing, &control);
  if (existing.IsEmpty())
    m_toolTips.AddTool(&control, localized);
  else
    m_toolTips.UpdateTipText(localized, &control);
}

// Tells both controls the pane's client size, whichever of them is bound to it, with the width in
// the low word and the height in the high word. The message is posted, so it is handled after the
// current layout work has finished.
void CVantorModalLibBrowserDlg::PostPreviewSize() {
  if (m_preview.m_hWnd == nullptr) return;
  CRect client;
  m_preview.GetClientRect(&client);
  const LPARAM size = MAKELPARAM(client.Width(), client.Height());
  for (CWnd* control : {static_cast<CWnd*>(&m_tree), static_cast<CWnd*>(&m_list)})
    if (control->m_hWnd != nullptr) control->PostMessage(kLibraryCtrlMessage, 2, size);
}

// ---------------------------------------------------------------- start

BOOL CVantorModalLibBrowserDlg::OnInitDialog() {
  CVantorDialogLocalizer localizer(this);

  // The preview pane takes the place of its static; tree and list are the
  // template's controls.
  if (CWnd* placeholder = GetDlgItem(IDC_PREVIEW)) {
    // The rectangle must be read before the static is destroyed. The pane takes over the same
    // control id, so the resizer entry for IDC_PREVIEW below refers to the pane.
    const CRect rect = ChildRect(*placeholder);
    placeholder->DestroyWindow();
    m_preview.Create(WS_CHILD | WS_VISIBLE, rect, this, IDC_PREVIEW);
  }
  m_tree.SubclassDlgItem(IDC_TREE, this);
  m_list.SubclassDlgItem(IDC_LIST, this);

  switch (ContentType()) {
    case 1: SetWindowText(LocalizeString(L"Vantor Plants", 694)); break;
    case 2: SetWindowText(LocalizeString(L"Vantor Lights", 695)); break;
    default: SetWindowText(LocalizeString(L"Vantor Materials", 693)); break;
  }

  for (const int id : {IDC_TREE, IDC_LIST}) Resizer().Add(this, id, 3);
  Resizer().Add(this, IDC_PREVIEW, 11);
  for (const int id : {IDOK, IDCANCEL}) Resizer().Add(this, id, 10);
  SetMinimumSizeToCurrent();

  // The buttons show images of the 20-pixel list.
  CImageList* images = &VantorApp().ImageLists().List(6);
  // Each row gives the normal and the disabled image. The split button's pair follows m_showList
  // as it stands before the profile is read; ApplyListVisibility sets it again further down.
  const struct {
    CTrueColorImageListButton& button;
    int id;
    int image;
    int disabledImage;
  } buttons[] = {
      {m_treeAddButton, IDC_TREE_ADD, 2, 3},
      {m_listAddButton, IDC_LIST_ADD, 2, 3},
      {m_treeDeleteButton, IDC_TREE_DELETE, 4, 5},
      {m_listDeleteButton, IDC_LIST_DELETE, 4, 5},
      {m_splitButton, IDC_SPLIT, m_showList ? 12 : 14, m_showList ? 13 : 15},
  };
  for (const auto& b : buttons) {
    b.button.SubclassDlgItem(b.id, this);
    b.button.SetImageList(images);
    b.button.SetImages(b.image, b.disabledImage);
  }

  CString section;
  CQuarnProfileContext* profile = nullptr;
  const bool haveProfile = ProfileSection(section, profile);
  // A height that is already set is kept and the profile is not asked. If either size is still
  // missing after loading, both come from the template's layout: a saved height of 120 with a
  // width of 0 is dropped as a pair.
  if (m_previewHeight < 1) {
    if (haveProfile) {
      profile->LoadProfileInt(section, L"Preview height", &m_previewHeight);
      profile->LoadProfileInt(section, L"Browser width", &m_browserWidth);
    }
    if (m_previewHeight < 1 || m_browserWidth < 1) {
      m_previewHeight = ChildRect(m_preview).Height();
      m_browserWidth = ChildRect(m_tree).Width();
    }
  }
  // The tree's own mode is the starting value, so without a profile it stays as it is.
  if (ContentType() == 1) {
    int mode = m_tree.Helper().GetPlantPreviewMode();
    if (haveProfile) profile->LoadProfileInt(section, L"Plant preview display mode", &mode);
    m_tree.SetPlantPreviewMode(mode);
  }
  // Also covers a height that was set beforehand with a width that was not, a case in which the
  // block above is skipped.
  if (m_previewHeight < 1 || m_browserWidth < 1) {
    m_previewHeight = ChildRect(m_preview).Height();
    m_browserWidth = ChildRect(m_tree).Width();
  }
  // Without a profile the list is shown. The tree has to learn the mode here, before Initialize
  // fills it.
  bool showList = true;
  if (haveProfile) profile->LoadProfileBool(section, L"Show list control", &showList);
  m_showList = showList;
  m_tree.Helper().m_showDefinitions = !m_showList;

  CVantorDialog::OnInitDialog();
  m_toolTips.Create(this);

  // The tree's two buttons are squares of 24 pixels side by side.
  CRect add = ChildRect(m_treeAddButton);
  add.right = add.left + 24;
  add.bottom = add.top + 24;
  m_treeAddButton.MoveWindow(&add);
  const CRect remove(add.left + 27, add.top, add.left + 27 + 24, add.top + 24);
  m_treeDeleteButton.MoveWindow(&remove);
  // Keeps the vertical band from being dragged over the tree's two buttons. With the add button
  // and the tree starting at the same x, this is 27 + 24 + 6 = 57 pixels.
  m_minTreeWidth = remove.right - ChildRect(m_tree).left + kGap;

  m_tree.SetPartnerList(&m_list);

  // Start at the library and item given: a definition is selected in the
  // list when the list is shown, otherwise in the tree.
  m_initialising = true;
  std::wstring folder = m_initialItem.Array(), name;
  // The item path is cut after its last backslash: "Wood\Oak" gives the folder "Wood\" and the
  // name "Oak", and "Oak" alone gives an empty folder. A path ending in a backslash names a folder
  // and stays whole, as does every path when the list is hidden, because the tree then selects the
  // definition itself.
  if (m_showList && !folder.empty() && folder.back() != L'\\') {
    const size_t slash = folder.rfind(L'\\');
    name = slash == std::wstring::npos ? folder : folder.substr(slash + 1);
    folder = slash == std::wstring::npos ? std::wstring() : folder.substr(0, slash + 1);
  }
  m_tree.Initialize(m_showList ? nullptr : &m_preview, m_initialLibrary, folder.c_str());
  ApplyListVisibility(m_showList);
  // Comes after ApplyListVisibility, which binds the preview pane to the list.
  if (m_showList && !name.empty()) m_list.SelectItemByName(name.c_str());
  m_initialising = false;

  PostPreviewSize();
  return TRUE;
}

// ---------------------------------------------------------------- the list

void CVantorModalLibBrowserDlg::ApplyListVisibility(bool show) {
  SetTip(m_treeAddButton, L"New library, folder, or item", 696);
  // At the start the mode equals m_showList, but the dialog is not visible yet, so the split
  // button still gets its images and tip.
  const bool changed = show != m_showList;
  if (changed || !IsWindowVisible()) {
    m_splitButton.SetImages(show ? 12 : 14, show ? 13 : 15);
    if (m_splitButton.m_hWnd != nullptr) m_splitButton.Invalidate();
    if (show)
      SetTip(m_splitButton, L"Hide list control", 697);
    else
      SetTip(m_splitButton, L"Show list control", 698);
    m_showList = show;
  }

  // The preview pane shows the selection of the control that shows the
  // definitions.
  if (show) {
    // In both branches the pane is taken from one control before it is given to the other, so the
    // two are not bound to it at the same time.
    m_tree.Helper().AttachPreviewWnd(nullptr);
    m_list.Helper().AttachPreviewWnd(&m_preview);
    SetTip(m_treeDeleteButton, L"Delete folder", 699);
  } else {
    m_list.Helper().AttachPreviewWnd(nullptr);
    m_tree.Helper().AttachPreviewWnd(&m_preview);
    SetTip(m_treeDeleteButton, L"Delete folder or item", 700);
  }
  m_tree.Helper().m_showDefinitions = !show;

  if (show) {
    SetTip(m_listAddButton, L"New item", 701);
    SetTip(m_listDeleteButton, L"Delete item", 702);
  }
  for (CWnd* control : {static_cast<CWnd*>(&m_list), static_cast<CWnd*>(&m_listAddButton),
                        static_cast<CWnd*>(&m_listDeleteButton)})
    if (control->m_hWnd != nullptr) control->ShowWindow(show ? SW_SHOW : SW_HIDE);

  LayoutControls();

  // At the start OnInitDialog selects the item itself, so nothing is carried over then.
  if (!changed || m_initialising) return;
  // The same item stays selected in the controls that now show it.
  m_initialising = true;
  CarryLibrarySelection(m_tree, m_list, show);
  m_initialising = false;
  Invalidate();
}

void CVantorModalLibBrowserDlg::LayoutControls() {
  // WM_SIZE can arrive before OnInitDialog has bound the three controls, and there is nothing to
  // place until then.
  if (m_tree.m_hWnd == nullptr || m_list.m_hWnd == nullptr || m_preview.m_hWnd == nullptr) return;
  CRect client;
  GetClientRect(&client);
  // A minimised dialog has an empty client area; laying out from it would spoil the rectangles
  // that the next layout starts from.
  if (client.IsRectEmpty()) return;

  CRect tree = ChildRect(m_tree), list = ChildRect(m_list), preview = ChildRect(m_preview);
  // The pane's bottom, the list's right edge and the tree's top left corner are the fixed points;
  // the other edges follow from the two stored sizes. With the bottom at 500, a height of 150, the
  // tree at x 10 and a width of 100, the preview starts at 350, the list ends at 344 and begins at
  // x 116, and the tree covers x 10 to 110 down to 500.
  const int bottom = preview.bottom;
  preview.top = bottom - m_previewHeight;
  tree.right = tree.left + m_browserWidth;
  tree.bottom = m_showList ? bottom : bottom - m_previewHeight - kGap;
  list.left = tree.right + kGap;
  list.top = tree.top;
  list.bottom = bottom - m_previewHeight - kGap;
  // With the list hidden, the tree and the pane share the full width. The hidden list is still
  // placed, because its right edge marks where the tree ends.
  if (m_showList) {
    preview.left = list.left;
  } else {
    preview.left = tree.left;
    tree.right = list.right;
  }
  m_tree.MoveWindow(&tree);
  m_list.MoveWindow(&list);
  m_preview.MoveWindow(&preview);

  // The bands lie inside the 6-pixel gaps, one pixel clear of the controls: a list ending at 344
  // and a pane starting at 350 give a band from 345 to 349. An empty vertical band contains no
  // point, so no width can be dragged while the list is hidden.
  m_horizontalBand = CRect(m_showList ? list.left : tree.left, list.bottom + 1, list.right, preview.top - 1);
  if (m_showList)
    m_verticalBand = CRect(tree.right + 1, tree.top, list.left - 1, tree.bottom);
  else
    m_verticalBand.SetRectEmpty();

  // The list's buttons sit on the button row at the list's left edge.
  CRect add = ChildRect(m_listAddButton);
  const int row = add.top;
  add.MoveToXY(list.left, row);
  m_listAddButton.MoveWindow(&add);
  CRect remove = ChildRect(m_listDeleteButton);
  remove.MoveToXY(add.right + 3, row);
  m_listDeleteButton.MoveWindow(&remove);
  // The split button follows the list's delete button, or the tree's when the list buttons are
  // hidden.
  CRect split = ChildRect(m_splitButton);
  if (m_showList)
    split.MoveToXY(remove.right + 3, row);
  else
    split.MoveToXY(ChildRect(m_treeDeleteButton).right + 3, row);
  m_splitButton.MoveWindow(&split);
  // The row is repainted across the whole width, since the buttons may have left places anywhere
  // along it.
  const CRect buttonRow(client.left, row, client.right, row + std::max(add.Height(), split.Height()));
  InvalidateRect(&buttonRow);
}

// ---------------------------------------------------------------- commands

void CVantorModalLibBrowserDlg::OnTreeAdd() { m_tree.AddNewItem(CaretItem(), 3); }

void CVantorModalLibBrowserDlg::OnTreeDelete() {
  if (HTREEITEM caret = CaretItem()) m_tree.DeleteItem(caret);
}

void CVantorModalLibBrowserDlg::OnListAdd() { m_list.AddNewDefinition(); }

void CVantorModalLibBrowserDlg::OnListDelete() {
  // A negative row means that nothing is selected.
  const int row = m_list.GetSelectedRow();
  if (row >= 0) m_list.DeleteRow(row);
}

void CVantorModalLibBrowserDlg::OnSplit() { ApplyListVisibility(!m_showList); }

void CVantorModalLibBrowserDlg::OnUpdateTreeAdd(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }

void CVantorModalLibBrowserDlg::OnUpdateTreeDelete(CCmdUI* pCmdUI) {
  pCmdUI->Enable(m_tree.GetSelectedItem() != nullptr);
}

void CVantorModalLibBrowserDlg::OnUpdateListAdd(CCmdUI* pCmdUI) {
  pCmdUI->Enable(m_list.m_hWnd != nullptr && m_tree.GetSelectedItem() != nullptr);
}

void CVantorModalLibBrowserDlg::OnUpdateListDelete(CCmdUI* pCmdUI) {
  pCmdUI->Enable(m_list.m_hWnd != nullptr && m_list.GetSelectedItem() != nullptr);
}

// ---------------------------------------------------------------- choosing

void CVantorModalLibBrowserDlg::OnOK() {
  // Only a definition ends the dialog; with a folder, a library or nothing selected, the warning
  // appears and the dialog stays open. The item is copied into m_result because the caller reads
  // it after DoModal, when the controls' windows are gone.
  const CLibraryCtrlItem* candidate = m_showList ? m_list.GetSelectedItem() : m_tree.GetSelectedItem();
  if (candidate != nullptr && candidate->m_kind == CLibraryCtrlItem::definition) {
    m_result = *candidate;
    EndDialog(IDOK);
    return;
  }
  const int type = m_list.GetContentType();
  const wchar_t* text = type == 0   ? LocalizeString(L"You must select a material", 705)
                        : type == 1 ? LocalizeString(L"You must select a plant", 706)
                        : type == 2 ? LocalizeString(L"You must select a light", 704)
                                    : LocalizeString(L"You must select an object", 703);
  QuarnMessageBox(m_hWnd, text, LocalizeString(L"Vantor Warning", 707), MB_ICONEXCLAMATION);
  if (m_list.m_hWnd != nullptr) m_list.SetFocus();
}

LRESULT CVantorModalLibBrowserDlg::OnLibraryCtrlMessage(WPARAM code, LPARAM lParam) {
  switch (code) {
    // A double click in one of the controls. It counts only when the controls' own double-click
    // actions are off and it comes from the control that shows the definitions. The kind is
    // checked before OnOK is called, so a double click on a folder does not bring up the warning.
    case 6: {
      if (m_list.m_doubleClickActions) return 0;
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      CWnd* active = ActiveControl();
      if (header == nullptr || active->m_hWnd == nullptr || header->hwndFrom != active->m_hWnd) return 0;
      const CLibraryCtrlItem* selected = ActiveSelection();
      if (selected == nullptr || selected->m_kind != CLibraryCtrlItem::definition) return 0;
      OnOK();
      return 1;
    }
    case 8: {
      // Posted with the pane's index: the pane is looked up as it is now.
      if (m_list.m_doubleClickActions || lParam < 0 || lParam >= m_preview.PaneCount()) return 0;
      // The panes may have changed while the message waited in the queue, so the pane must still
      // exist and still show the selected item; otherwise the double click is dropped.
      const CLibraryCtrlPreviewPaneItem* pane = m_preview.Pane(static_cast<int>(lParam));
      if (pane == nullptr) return 0;
      const CLibraryCtrlItem* selected = ActiveSelection();
      if (selected == nullptr || selected->m_kind != CLibraryCtrlItem::definition) return 0;
      if (!SameLibraryItem(*selected, *pane)) return 0;
      OnOK();
      return 1;
    }
    // The sender names the item itself, so neither the selection nor the kind is checked. The item
    // is copied before the dialog ends. If it is no definition, ShowModalLibBrowser still answers
    // true but leaves library and itemPath as they were.
    case 15: {
      const auto* item = reinterpret_cast<const CLibraryCtrlItem*>(lParam);
      if (item == nullptr) return 0;
      m_result = *item;
      EndDialog(IDOK);
      return 1;
    }
    default:
      return 0;
  }
}

// ---------------------------------------------------------------- sizing

LRESULT CVantorModalLibBrowserDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // No preview is rendered while the user sizes the dialog: the preview
  // pane is bound to neither control until the sizing ends.
  if (message == WM_ENTERSIZEMOVE) {
    m_tree.Helper().AttachPreviewWnd(nullptr);
    m_list.Helper().AttachPreviewWnd(nullptr);
  }
  // The base class handles the message first, so LayoutControls starts from the controls as that
  // handling left them.
  const LRESULT result = CVantorDialog::WindowProc(message, wParam, lParam);
  if (message == WM_SIZE) LayoutControls();
  if (message == WM_EXITSIZEMOVE) {
    (m_showList ? m_list.Helper() : m_tree.Helper()).AttachPreviewWnd(&m_preview);
    // The controls learn the final size once, after the pane is bound again.
    PostPreviewSize();
  }
  return result;
}

BOOL CVantorModalLibBrowserDlg::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  // WM_SETCURSOR carries no position, so the pointer is asked for directly. TRUE ends the
  // handling; passing the message on would let the default cursor replace this one.
  CPoint point;
  ::GetCursorPos(&point);
  ScreenToClient(&point);
  if (m_horizontalBand.PtInRect(point) || m_draggingHorizontal) {
    ::SetCursor(::LoadCursorW(nullptr, IDC_SIZENS));
    return TRUE;
  }
  if (m_verticalBand.PtInRect(point) || m_draggingVertical) {
    ::SetCursor(::LoadCursorW(nullptr, IDC_SIZEWE));
    return TRUE;
  }
  return CVantorDialog::OnSetCursor(pWnd, nHitTest, message);
}

void CVantorModalLibBrowserDlg::OnLButtonDown(UINT nFlags, CPoint point) {
  // The horizontal band wins where both contain the point, so a drag moves along one axis only.
  const bool horizontal = m_horizontalBand.PtInRect(point) != FALSE;
  const bool vertical = !horizontal && m_verticalBand.PtInRect(point) != FALSE;
  if (!horizontal && !vertical) {
    CVantorDialog::OnLButtonDown(nFlags, point);
    return;
  }
  m_draggingHorizontal = horizontal;
  m_draggingVertical = vertical;
  m_dragStart = point;
  m_dragRect = horizontal ? m_horizontalBand : m_verticalBand;
  // With the mouse captured, moves and the button release reach the dialog even when the pointer
  // is over a child control or outside the window.
  SetCapture();
  DrawDragRect(&m_dragRect);
}

void CVantorModalLibBrowserDlg::OnMouseMove(UINT nFlags, CPoint point) {
  if (!m_draggingHorizontal && !m_draggingVertical) {
    CVantorDialog::OnMouseMove(nFlags, point);
    return;
  }
  // Used as a step for the limits below, so it is kept at 1 or more even if the tree reports no
  // height.
  const int itemHeight = std::max<int>(1, m_tree.GetItemHeight());
  const CRect tree = ChildRect(m_tree), list = ChildRect(m_list), preview = ChildRect(m_preview);
  // The rectangle is worked out afresh from the band's place at the start of the drag and the
  // whole distance moved. Limits applied on the way therefore leave no trace, and moving the
  // pointer back brings the band back.
  CRect rect = m_draggingHorizontal ? m_horizontalBand : m_verticalBand;
  if (m_draggingHorizontal) {
    rect.OffsetRect(0, point.y - m_dragStart.y);
    // Leaves two tree rows above and below the band. With rows of 16 pixels, the tree's top at 40
    // and the pane's bottom at 500, the band stays between 72 and 468. If there is no room for
    // both limits, the one applied last wins.
    const int lowest = tree.top + 2 * itemHeight;
    const int highest = preview.bottom - 2 * itemHeight;
    if (rect.top < lowest) rect.OffsetRect(0, lowest - rect.top);
    if (rect.bottom > highest) rect.OffsetRect(0, highest - rect.bottom);
  } else {
    rect.OffsetRect(point.x - m_dragStart.x, 0);
    const int leftmost = tree.left + m_minTreeWidth;
    const int rightmost = list.right - itemHeight;
    if (rect.left < leftmost) rect.OffsetRect(leftmost - rect.left, 0);
    if (rect.right > rightmost) rect.OffsetRect(rightmost - rect.right, 0);
  }
  // The controls stay put during the drag; OnLButtonUp moves them to match this rectangle.
  m_dragRect = rect;
  DrawDragRect(&m_dragRect);
}

void CVantorModalLibBrowserDlg::OnLButtonUp(UINT nFlags, CPoint point) {
  if (!m_draggingHorizontal && !m_draggingVertical) {
    CVantorDialog::OnLButtonUp(nFlags, point);
    return;
  }
  ::ReleaseCapture();
  DrawDragRect(nullptr);
  CRect tree = ChildRect(m_tree), list = ChildRect(m_list), preview = ChildRect(m_preview);
  if (m_draggingHorizontal) {
    m_horizontalBand = m_dragRect;
    if (m_showList) {
      // The same one-pixel spacing as in LayoutControls: a band dropped at 295 to 299 ends the
      // list at 294 and starts the pane at 300. With its bottom at 500 the pane is 200 high, and
      // LayoutControls arrives at the same edges from that height.
      list.bottom = m_horizontalBand.top - 1;
      m_list.MoveWindow(&list);
    } else {
      tree.bottom = m_horizontalBand.top - 1;
      m_tree.MoveWindow(&tree);
    }
    preview.top = m_horizontalBand.bottom + 1;
    m_preview.MoveWindow(&preview);
  } else {
    m_verticalBand = m_dragRect;
    tree.right = m_verticalBand.left;
    list.left = m_verticalBand.left + kGap;
    preview.left = list.left;
    m_tree.MoveWindow(&tree);
    m_list.MoveWindow(&list);
    m_preview.MoveWindow(&preview);
  }
  m_draggingHorizontal = m_draggingVertical = false;
  // The sizes are read back from the moved windows, because LayoutControls places everything from
  // these two fields and would otherwise undo the drag.
  m_previewHeight = ChildRect(m_preview).Height();
  // With the list hidden the tree spans the full width, so the stored width is kept for when the
  // list returns.
  if (m_showList) m_browserWidth = ChildRect(m_tree).Width();
  // Bands and buttons follow the controls.
  LayoutControls();
  PostPreviewSize();
}

void CVantorModalLibBrowserDlg::OnDestroy() {
  CString section;
  CQuarnProfileContext* profile = nullptr;
  // Runs however the dialog was closed, so sizes and mode are kept after Cancel too. The value
  // names must match those read in OnInitDialog.
  if (ProfileSection(section, profile)) {
    profile->SaveProfileInt(section, L"Preview height", m_previewHeight);
    profile->SaveProfileInt(section, L"Browser width", m_browserWidth);
    profile->SaveProfileBool(section, L"Show list control", m_showList);
    if (ContentType() == 1)
      profile->SaveProfileInt(section, L"Plant preview display mode", m_tree.Helper().GetPlantPreviewMode());
  }
  CVantorDialog::OnDestroy();
}

// ---------------------------------------------------------------- entry

bool ShowModalLibBrowser(HWND parent, LX_wString& library, int contentType, bool activation, LX_wString& itemPath) {
  if (parent == nullptr) parent = QuarnApp().MainWnd();
  if (parent == nullptr) return false;
  CVantorPlugIn* plugin = VantorApp().GetCurrentPlugIn(true);
  if (plugin != nullptr && plugin->OxDoc() != nullptr) {
    if (COx3Toolkit* toolkit = plugin->OxToolkit()) toolkit->SetCurrentDocument(plugin->OxDoc());
    plugin->OxDoc()->UpdateScale();
  }
  // From here to the end of the function the dialog's resources are looked up in this module.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CVantorModalLibBrowserDlg dialog(itemPath, contentType, library, CWnd::FromHandle(parent));
  // With activation a double click chooses; the controls' own double-click
  // actions (edit, insert) are off.
  dialog.m_tree.m_doubleClickActions = !activation;
  dialog.m_list.m_doubleClickActions = !activation;
  // Any other ending leaves library and itemPath untouched.
  if (dialog.DoModal() != IDOK) return false;
  if (dialog.m_result.m_kind == CLibraryCtrlItem::definition) {
    // The library's path is preferred; its name is used when the item has no path.
    library = dialog.m_result.m_libraryPath.IsEmpty() ? dialog.m_result.m_libraryName
                                                       : dialog.m_result.GetLibraryPath(false);
    itemPath = dialog.m_result.GetItemPath(false);
  }
  return true;
}

// ---------------------------------------------------------------- template

void AddModalLibBrowserDlgResources(win32::ResourceTable& table) {
  using win32::ChildControl;
  using D = CVantorModalLibBrowserDlg;
  // Positions are in dialog units and show the layout with the list visible. LayoutControls takes
  // its fixed edges from here: the tree (26 + 268) and the preview (200 + 94) both end at 294, and
  // the list and the preview both end at 71 + 144 = 215. Changing one of a pair alone would break
  // the alignment.
  win32::DialogTemplate t =
      win32::DialogHeader(IDD_MODAL_LIB_BROWSER, L"Vantor Materials",
                          WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_THICKFRAME, 222, 319);
  const DWORD image = BS_OWNERDRAW | WS_TABSTOP;
  t.controls = {
      ChildControl(D::IDC_SPLIT, L"Button", L"Split", image, 71, 7, 14, 14),
      ChildControl(D::IDC_LIST, WC_LISTVIEWW, L"",
                   LVS_LIST | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_EDITLABELS | LVS_SORTASCENDING | WS_BORDER |
                       WS_TABSTOP,
                   71, 26, 144, 170),
      ChildControl(D::IDC_TREE_DELETE, L"Button", L"", image, 27, 7, 14, 14),
      ChildControl(D::IDC_TREE_ADD, L"Button", L"", image, 7, 7, 14, 14),
      ChildControl(D::IDC_LIST_DELETE, L"Button", L"", image, 105, 7, 14, 14),
      ChildControl(D::IDC_LIST_ADD, L"Button", L"", image, 88, 7, 14, 14),
      ChildControl(D::IDC_PREVIEW, L"Static", L"", SS_SUNKEN, 71, 200, 144, 94),
      ChildControl(D::IDC_TREE, WC_TREEVIEWW, L"",
                   TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | TVS_EDITLABELS |
                       WS_BORDER | WS_TABSTOP,
                   7, 26, 60, 268),
      ChildControl(IDOK, L"Button", L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 111, 298, 50, 14),
      ChildControl(IDCANCEL, L"Button", L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, 165, 298, 50, 14),
  };
  table.dialogs.push_back(std::move(t));
}
