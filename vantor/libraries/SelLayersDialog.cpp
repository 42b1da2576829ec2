/*
 * Lets the user choose layers and delivers their table indexes, from a list box when interactive
 * and from a typed line of names otherwise. The dialog keeps each layer's index as item data from
 * filling the list to OnOK, which gathers the selected ones in m_Layers. SelectLayers hides the
 * difference behind one result: -1 to stop, or the number of layers delivered, which can be 0.
 */
#include "libraries/SelLayersDialog.h"

#include <vector>

#include "core/VantorDialogLocalizer.h"
#include "core/VantorLocalize.h"

BEGIN_MESSAGE_MAP(CSelLayersDialog, CVantorDialog)
  ON_LBN_SELCHANGE(IDC_SEL_LAYERS_LIST, &CSelLayersDialog::OnSelChange)
END_MESSAGE_MAP()

CSelLayersDialog::CSelLayersDialog(CQuarnDoc& doc, CWnd* parent)
    : CVantorDialog(IDD_SEL_LAYERS, parent), m_Doc(doc) {
  EnableResizing(true);
}

void CSelLayersDialog::DoDataExchange(CDataExchange* pDX) {
  CVantorDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SEL_LAYERS_LIST, m_List);
}

BOOL CSelLayersDialog::OnInitDialog() {
  CVantorDialogLocalizer localizer(this);
  // Must come before any use of m_List, which has no window until DDX_Control has run.
  CVantorDialog::OnInitDialog();
  Resizer().Add(this, IDC_SEL_LAYERS_LIST, 15);
  Resizer().Add(this, IDOK, 10);
  Resizer().Add(this, IDCANCEL, 10);
  SetMinimumSizeToCurrent();

  const CQuarnLayerTable& table = m_Doc.LayerTable();
  LX_SimpleArray<const CQuarnLayer*> layers;
  // Without a sorted list the layers are taken in table order, leaving out deleted ones.
  if (table.GetSortedList(layers, true) <= 0) {
    layers.Empty();
    for (int i = 0; i < table.LayerCount(); ++i)
      if (!table[i].IsDeleted()) layers.Append(&table[i]);
  }
  for (const CQuarnLayer* layer : layers) {
    if (layer == nullptr || layer->LayerName().IsEmpty()) continue;
    const int item = m_List.AddString(layer->LayerName());
    // A row number is not a layer index, because rows follow the sorted order and nameless layers
    // are skipped. AddString reports failure with a negative number.
    if (item >= 0) m_List.SetItemData(item, static_cast<DWORD_PTR>(layer->LayerIndex()));
  }
  return TRUE;
}

// Runs only on a change of selection. OK pressed before that with nothing selected gives an empty
// result, so SelectLayers returns 0.
void CSelLayersDialog::OnSelChange() {
  if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(m_List.GetSelCount() > 0);
}

void CSelLayersDialog::OnOK() {
  const int count = m_List.GetSelCount();
  if (count >= 0) {
    std::vector<int> items(static_cast<size_t>(count) + 1);
    const int read = count > 0 ? m_List.GetSelItems(count, items.data()) : 0;
    // If GetSelItems fails it returns a negative number and the loop adds nothing.
    for (int i = 0; i < read; ++i) m_Layers.Append(static_cast<int>(m_List.GetItemData(items[static_cast<size_t>(i)])));
  }
  EndDialog(IDOK);
}

int SelectLayers(CQuarnDoc& doc, LX_SimpleArray<int>& layers, bool interactive) {
  if (interactive) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CSelLayersDialog dialog(doc, CWnd::FromHandle(QuarnApp().MainWnd()));
    if (dialog.DoModal() != IDOK) return -1;
    // Replaces the caller's list, whereas the typed branch below appends to it.
    layers = dialog.ChosenLayers();
    return layers.Count();
  }
  CQuarnGetString get;
  get.SetCommandPrompt(LocalizeString(L"Layer names, separate names with a ;", 1565));
  get.GetString();
  if (get.CommandResult() != CQuarnCommand::success || get.Result() != CQuarnGet::string) return -1;
  const std::wstring text = get.String() != nullptr ? get.String() : L"";
  // An empty line counts as giving up, but a lone ";" gives 0, on which a caller can ask again.
  if (text.empty()) return -1;
  int appended = 0;
  size_t start = 0;
  // For "A;;B" the pieces are "A", an empty one that is skipped, and "B", where the missing
  // separator makes end the text length 4; start then becomes 5 and the loop stops. Spaces around
  // a name are kept, unknown names are passed over silently, and a repeated name is appended
  // twice.
  while (start <= text.size()) {
    const size_t end = std::min(text.find(L';', start), text.size());
    const std::wstring name = text.substr(start, end - start);
    if (!name.empty()) {
      const int index = doc.LayerTable().FindLayer(name.c_str(), true);
      if (index >= 0) {
        layers.Append(index);
        ++appended;
      }
    }
    start = end + 1;
  }
  return appended;
}

void AddSelLayersDialogResources(win32::ResourceTable& table) {
  win32::DialogTemplate t = win32::DialogHeader(
      IDD_SEL_LAYERS, L"Select Layers", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME, 160, 180);
  // The list box has no LBS_SORT, so the rows stay in the order in which OnInitDialog adds them.
  // The multiple selection styles are what GetSelCount and GetSelItems depend on.
  t.controls = {
      win32::ChildControl(IDC_SEL_LAYERS_LIST, L"ListBox", L"",
                          LBS_NOTIFY | LBS_MULTIPLESEL | LBS_EXTENDEDSEL | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 7, 7,
                          146, 146),
      win32::ChildControl(IDOK, L"Button", L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 49, 159, 50, 14),
      win32::ChildControl(IDCANCEL, L"Button", L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, 103, 159, 50, 14),
  };
  table.dialogs.push_back(std::move(t));
}
