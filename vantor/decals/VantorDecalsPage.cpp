#include "VantorDecalsPage.h"

#include "core/VantorLocalize.h"
#include "decals/VantorOxDecal.h"

// ---- Rows

CVantorDecalsPageListItemData::CVantorDecalsPageListItemData(const CVantorDecalsPageListItemData& source) {
  *this = source;
}

CVantorDecalsPageListItemData& CVantorDecalsPageListItemData::operator=(const CVantorDecalsPageListItemData& source) {
  if (this == &source) return *this;
  CVantorOxDecal* copy = CloneVantorOxDecal(source.Decal, nullptr);
  delete Decal;
  Decal = copy;
  CarrierCount = source.CarrierCount;
  Label = source.Label;
  Objects = source.Objects;
  return *this;
}

CVantorDecalsPageListItemData::~CVantorDecalsPageListItemData() { delete Decal; }

// ---- List box

void CDecalsListBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CDecalsListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}

CVantorDecalsPageListItemData* CDecalsListBox::Row(int index) const {
  if (GetSafeHwnd() == nullptr || index < 0 || index >= GetCount()) return nullptr;
  return static_cast<CVantorDecalsPageListItemData*>(GetItemDataPtr(index));
}

// ---- Page

CVantorDecalsPage::CVantorDecalsPage(CVantorPlugIn* plugin)
    : CQuarnObjectPropertiesDialogPage(IDD_VANTOR_DECALS_PAGE), m_List(plugin), m_pPlugIn(plugin) {}

CVantorDecalsPage::~CVantorDecalsPage() { DeletePendingRows(); }

const wchar_t* CVantorDecalsPage::EnglishPageTitle() { return L"Decals"; }

const wchar_t* CVantorDecalsPage::LocalPageTitle() { return LocalizeString(L"Decals", 1859); }

bool CVantorDecalsPage::ShowsForSelection(const CQuarnObject*) { return false; }
void CVantorDecalsPage::FillFromSelection() {}
CQuarnCommand::result CVantorDecalsPage::RunScriptForm(const LX_SimpleArray<CQuarnObject*>&) {
  QuarnApp().Print(L"%ls", LocalizeString(L"This option is not scriptable\n", 408));
  return CQuarnCommand::success;
}
void CVantorDecalsPage::GatherMeshableSelection(LX_SimpleArray<CQuarnObject*>& objects) const { objects.Empty(); }
bool CVantorDecalsPage::ApplyRows(const LX_SimpleArray<CQuarnObject*>&) { return false; }
bool CVantorDecalsPage::ApplyToSelection() { return false; }
void CVantorDecalsPage::UpdateButtons() {}
void CVantorDecalsPage::CancelPlacement() {}
int CVantorDecalsPage::RowCount() const { return m_List.GetSafeHwnd() != nullptr ? m_List.GetCount() : 0; }

void CVantorDecalsPage::DeletePendingRows() {
  for (CVantorDecalsPageListItemData* row : PendingRows) delete row;
  PendingRows.clear();
  PendingRowIndex = -1;
}

void CVantorDecalsPage::DoDataExchange(CDataExchange* pDX) { CQuarnObjectPropertiesDialogPage::DoDataExchange(pDX); }
BOOL CVantorDecalsPage::OnInitDialog() { return CQuarnObjectPropertiesDialogPage::OnInitDialog(); }
BOOL CVantorDecalsPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  return CQuarnObjectPropertiesDialogPage::OnCommand(wParam, lParam);
}

void AddDecalsPageResources(win32::ResourceTable&) {}
