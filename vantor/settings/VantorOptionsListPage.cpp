/*
 * Builds and runs an options page around one list control. OpenTwoColumnList drives the opening
 * and calls the page's FillList and RegisterHandlers overrides on the way. Afterwards the list's
 * messages arrive in WindowProc, pass through OnListNotification and are dispatched by m_Events,
 * the table that the helpers here fill with handlers, expansion flags and the height hook. The
 * table keeps pointers and references to items and flags, so these must live as long as it is
 * used.
 */
#include "VantorOptionsListPage.h"

#include "core/VantorApp.h"
#include "core/VantorPlugIn.h"
#include "render/VantorOxDoc.h"

CVantorOptionsListPage::CVantorOptionsListPage(UINT templateId, CWnd* parent, int helpTopic)
    : CQuarnOptionsDialogPage(templateId, parent), m_nHelpTopic(helpTopic) {}

// The order matters: rows are added before the list is measured against them, and the height is
// noted before the layout sizes the list to its rows, which could otherwise make the noted height
// too small.
BOOL CVantorOptionsListPage::OpenTwoColumnList(UINT placeholderId) {
  COLORREF labelColor = 0;
  if (PlaceList(placeholderId, labelColor)) {
    FillList(labelColor);
    KeepListHeightOnExpand([this] { Repaint(); });
    LayOutListInTwoColumns();
    RegisterHandlers();
  }
  // Runs even when the list could not be placed, so the host's part of the page is set up either
  // way.
  CQuarnOptionsDialogPage::OnInitDialog();
  return TRUE;
}

// Empty here, as is RegisterHandlers, so that a page overrides just the steps it needs.
void CVantorOptionsListPage::FillList(COLORREF) {}

void CVantorOptionsListPage::RegisterHandlers() {}

void CVantorOptionsListPage::Repaint() {
  if (GetSafeHwnd() != nullptr) Invalidate();
}

// For items whose storage the page owns, such as its members; a list that deleted them would free
// memory that is not its own.
void CVantorOptionsListPage::KeepItems(std::initializer_list<CQuarnUiOptionsListCtrlItem*> items) {
  for (CQuarnUiOptionsListCtrlItem* item : items) item->SetAutoDelete(false);
}

// The parent is a row index, so that row must already be in the list. It is set before AddItem, so
// that the item enters the list as a child.
void CVantorOptionsListPage::AddChildRows(int parent, std::initializer_list<CQuarnUiOptionsListCtrlItem*> items) {
  for (CQuarnUiOptionsListCtrlItem* item : items) {
    item->SetParentIndex(parent);
    m_List.AddItem(item);
  }
}

// The groups must already be in the list, since they are looked up by index. Flags are matched by
// position: the third group uses flags[2].
void CVantorOptionsListPage::ExpandGroups(std::initializer_list<CQuarnUiOptionsListCtrlItem*> groups,
                                          unsigned char* flags) {
  for (CQuarnUiOptionsListCtrlItem* group : groups) {
    m_List.ExpandItem(m_List.ItemIndex(group), *flags != 0);
    // The table gets the address of the byte just read, so the flags must outlive the page's
    // handlers.
    m_Events.SetExpansionFlag(flags++, group);
  }
}

void CVantorOptionsListPage::ShowAsFullRows(std::initializer_list<CVtOptsCheckBox*> boxes) {
  for (CVtOptsCheckBox* box : boxes) {
    box->SetIsFullRowItem(true);
    // The label is read at this moment, so it has to be set before this call.
    box->SetCheckText(box->Label());
  }
}

void CVantorOptionsListPage::UseLabelColor(std::initializer_list<CQuarnUiOptionsListCtrlItem*> items,
                                           COLORREF labelColor) {
  for (CQuarnUiOptionsListCtrlItem* item : items) {
    item->SetUseLabelColors(true);
    item->SetLabelBackGroundColor(labelColor);
  }
}

// The handlers hold the combo by reference, so it must live as long as the table can dispatch to
// them.
void CVantorOptionsListPage::SetComboHandlers(CQuarnUiOptionsListCtrlComboBox& combo,
                                              std::function<void(int* result)> fill,
                                              std::function<void(int selected)> select) {
  using Note = CQuarnUiOptionsListCtrlNotification;
  m_Events.SetHandler(&combo, CQuarnUiOptionsListCtrl::combo_drop_down,
                      [&combo, fill = std::move(fill)](CWnd*, Note*, int* result) {
                        if (combo.GetSafeHwnd() == nullptr) {
                          *result = 0;
                          return;
                        }
                        fill(result);
                      });
  m_Events.SetHandler(&combo, CQuarnUiOptionsListCtrl::combo_close_up, [](CWnd*, Note*, int*) {});
  m_Events.SetHandler(&combo, CQuarnUiOptionsListCtrl::combo_selection_changed,
                      [&combo, select = std::move(select)](CWnd*, Note*, int*) {
                        if (combo.GetSafeHwnd() == nullptr) return;
                        const int selected = combo.GetCurSel();
                        // GetCurSel gives a negative index when nothing is selected; index 0 is a
                        // real choice and is passed on.
                        if (selected >= 0) select(selected);
                      });
}

// The label colour is worked out before the list is placed, so the caller has it even when the
// answer is false.
bool CVantorOptionsListPage::PlaceList(UINT placeholderId, COLORREF& labelColor) {
  const auto face = ColorRefToFloatColor(QuarnUiPaintManager().ColorButtonFace(), 1.0f);
  labelColor = FloatColorToColorRef(face[0], face[1], face[2]);
  if (!m_List.ReplaceDlgItem(this, placeholderId)) return false;
  m_List.SetBorders(0);
  m_List.ModifyListStyle(1, 136);
  m_List.SetIndentItems(true);
  m_List.SetLabelBkGrndColor(labelColor);
  return true;
}

void CVantorOptionsListPage::LayOutListInTwoColumns() {
  m_List.SizeToContent();
  RECT client{};
  GetClientRect(&client);
  // Integer division: a client width of 401 gives a column of 200.
  m_List.SetFixedColumnWidth((client.right - client.left) / 2);
  m_List.RecalcLayout();
  Resizer().Add(this, 13184, 15);
}

// Call this while the list still has its full height, because that height becomes the limit for
// every later expansion.
void CVantorOptionsListPage::KeepListHeightOnExpand(std::function<void()> repaint) {
  RECT rect{};
  m_List.GetWindowRect(&rect);
  m_nListHeight = rect.bottom - rect.top;
  m_Events.SetPreHook([this, repaint = std::move(repaint)](CQuarnUiOptionsListCtrlNotification* note, int*) {
    if (note->m_event_code != CQuarnUiOptionsListCtrl::item_expanded || m_List.GetSafeHwnd() == nullptr) return false;
    RECT list{};
    m_List.GetWindowRect(&list);
    // GetWindowRect answers in screen coordinates, but MoveWindow places a child in its parent's
    // client coordinates.
    ScreenToClient(&list);
    // The full height is restored before sizing to the rows. Otherwise a list that had shrunk for
    // a collapsed group would have its reduced height as the starting point when the group opens
    // again.
    m_List.MoveWindow(list.left, list.top, list.right - list.left, m_nListHeight);
    m_List.SizeToContent();
    m_List.RecalcLayout();
    if (repaint) repaint();
    return false;
  });
}

void CVantorOptionsListPage::OnListNotification(CQuarnUiOptionsListCtrlNotification* note, int* result) {
  m_Events.Dispatch(this, note, result);
}

// A type without a plug-in, or a plug-in without an engine document, is passed over, so the
// callback can rely on both references.
void CVantorOptionsListPage::ForEachEngineDocument(const std::function<void(CVantorPlugIn&, CVantorOxDoc&)>& copy) {
  CVantorApp& app = VantorApp();
  for (int type : {0, 1}) {
    CVantorPlugIn* plugin = app.FindPlugInByType(type);
    CVantorOxDoc* oxdoc = plugin != nullptr ? plugin->OxDoc() : nullptr;
    if (oxdoc != nullptr) copy(*plugin, *oxdoc);
  }
}

void CVantorOptionsListPage::StoreRenderSettings(CQuarnDoc* doc, const LX_ModelRenderSettings& settings) {
  if (doc == nullptr) return;
  doc->Properties().SetRenderSettings(settings);
  // Marks the document as having unsaved changes, even when the new settings equal the old ones.
  doc->SetModifiedFlag(true);
}

LRESULT CVantorOptionsListPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == CQuarnUiOptionsListCtrl::m_custom_win_msg_id) {
    // The handlers answer through the int that lParam points to, so the 0 returned here says just
    // that the message was handled.
    OnListNotification(reinterpret_cast<CQuarnUiOptionsListCtrlNotification*>(wParam), reinterpret_cast<int*>(lParam));
    return 0;
  }
  if (message == WM_HELP) {
    if (CVantorPlugIn* plugin = VantorApp().GetCurrentPlugIn(true))
      plugin->DisplayHelp(GetSafeHwnd() != nullptr ? GetSafeHwnd() : QuarnApp().MainWnd(), m_nHelpTopic);
    // Answered as handled even without a current plug-in, so the host page does not see the help
    // request.
    return TRUE;
  }
  return CQuarnOptionsDialogPage::WindowProc(message, wParam, lParam);
}
