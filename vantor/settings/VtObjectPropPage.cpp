/*
 * Shows and edits the render properties that objects carry as user data, through a dialog page and
 * through a command-line form. UpdatePageFromSelection loads the first object's values into
 * m_Record and the controls and notes which fields vary over the selection. A control's
 * notification leads to ApplyField, which writes the named field to the selected renderable
 * objects. An orientation edit first changes m_Record and m_FrameSphere, and ApplyField then
 * writes the frame from m_Record. Both forms get the record to change from EditedRecord and mark
 * the plug-ins' scenes as changed afterwards.
 */
#include "VtObjectPropPage.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/VantorApp.h"
#include "core/VantorCommands.h"
#include "core/VantorDialogLocalizer.h"
#include "core/VantorLocalize.h"
#include "core/VantorPlugIn.h"
#include "decals/DecalRectangleGetters.h"
#include "decals/PlanarDecalMapEditor.h"
#include "decals/SphereCylinderDecalMapEditor.h"
#include "objects/TarskUserData.h"
#include "settings/PageTemplate.h"

namespace {

// The smallest tile count the command line takes.
constexpr double kTinyTileValue = 1.490116119385e-8;

struct ListText {
  const wchar_t* text;
  int id;
};
// The position in the list is the stored style less one: Thin is 0 here and 1 in the record, Thick
// is 1 here and 2 in the record. Reordering the items would change what is written.
const ListText kTransparencyItems[] = {{L"Thin", 1734}, {L"Thick", 1735}};
// The position in the list is the stored mapping kind itself, 0 for Default to 4 for Spherical.
// The tests on kind in UpdateMappingControls and the cases in EditOrientation use the same
// numbers.
const ListText kMappingItems[] = {
    {L"Default", 1729}, {L"Planar", 1730}, {L"Cube", 1731}, {L"Cylindrical", 1732}, {L"Spherical", 1733}};

// A record to edit: the object's own, or a new one with the defaults of
// which a copy is attached once something was changed on it. An object
// whose record this build cannot read gets none: that record is kept as
// stored.
struct EditedRecord {
  // Null when the object has a record that cannot be read or when memory ran out; users of this
  // struct test for it and skip the object.
  CVantorObjectUserData* record = nullptr;
  bool owned = false;
  explicit EditedRecord(CQuarnObject* object) {
    record = GetVantorObjectUserData(object);
    if (record == nullptr && GetVantorObjectRecordState(object) == VantorObjectRecordState::none) {
      record = new (std::nothrow) CVantorObjectUserData();
      owned = record != nullptr;
    }
  }
  ~EditedRecord() {
    // An owned record is deleted even after a successful Keep, because Keep attached a copy and
    // not this one. A new record on which nothing was changed disappears here without ever
    // reaching the object.
    if (owned) delete record;
  }
  // Attaches a copy of the new record to the object; true when the object
  // has it. The copy carries the copy count 1, so that the record goes
  // with its object when the object is copied.
  bool Keep(CQuarnObject* object) {
    // A record that was already on the object has been edited in place, so there is nothing to
    // attach.
    if (!owned) return true;
    auto* kept = new (std::nothrow) CVantorObjectUserData(*record);
    if (kept == nullptr) return false;
    // A refused attachment leaves the copy with this function, which has to delete it; after a
    // successful one it must no longer be touched here.
    if (!object->AttachAttributeUserData(kept)) {
      delete kept;
      return false;
    }
    return true;
  }
};

// The edited records sit on the objects and not in one plug-in, so every plug-in instance the
// application lists is told, not just the one this page was made for.
void MarkEveryPlugInSceneChanged() {
  CVantorApp& app = VantorApp();
  for (int i = 0; i < app.PlugInCount(); ++i)
    if (CVantorPlugIn* plugin = app.PlugInAt(i)) plugin->SetSceneChanged(true, true);
}

bool SameVector(const LX_3dVector& a, const LX_3dVector& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
bool SamePoint(const LX_3dPoint& a, const LX_3dPoint& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// Compares exactly, without a tolerance. ApplyField uses it to pass over objects that already hold
// the frame, so that they are neither given a record nor marked for baking again.
bool SameFrame(const CVantorObjectRenderProperties& a, const CVantorObjectRenderProperties& b) {
  return SamePoint(a.m_MappingOrigin, b.m_MappingOrigin) && SameVector(a.m_MappingXAxis, b.m_MappingXAxis) &&
         SameVector(a.m_MappingYAxis, b.m_MappingYAxis) && SameVector(a.m_MappingZAxis, b.m_MappingZAxis) &&
         a.m_dFrameAngle == b.m_dFrameAngle;
}

// Unitizes copies of the axes, so the lengths stored in the record do not matter to the plane.
// Axes that span no plane, such as two parallel ones, still give a plane through the record's
// origin.
LX_Plane FramePlaneOf(const CVantorObjectRenderProperties& record) {
  LX_3dVector x = record.m_MappingXAxis, y = record.m_MappingYAxis;
  x.Unitize();
  y.Unitize();
  LX_Plane plane;
  if (!plane.CreateFromFrame(record.m_MappingOrigin, x, y)) plane.origin = record.m_MappingOrigin;
  return plane;
}

void ShowHelp(CWnd* page, int topic) {
  CVantorPlugIn* plugin = VantorApp().GetCurrentPlugIn(true);
  if (plugin == nullptr) return;
  HWND owner = page != nullptr ? page->GetSafeHwnd() : nullptr;
  plugin->DisplayHelp(owner != nullptr ? owner : QuarnApp().MainWnd(), topic);
}

}  // namespace

// The two number edits are applied when they lose the focus and not on each keystroke, so a
// half-typed number is never written to the objects. The lists and buttons apply at once.
BEGIN_MESSAGE_MAP(CVtObjectPropPage, CQuarnObjectPropertiesDialogPage)
  ON_CBN_SELCHANGE(IDC_VTOP_TRANSPARENCY, &CVtObjectPropPage::OnTransparencyChange)
  ON_BN_CLICKED(IDC_VTOP_CAST_SHADOWS, &CVtObjectPropPage::OnCastShadows)
  ON_CBN_SELCHANGE(IDC_VTOP_MAPPING, &CVtObjectPropPage::OnMappingChange)
  ON_BN_CLICKED(IDC_VTOP_ORIENTATION, &CVtObjectPropPage::OnOrientation)
  ON_BN_CLICKED(IDC_VTOP_MATERIAL_UNITS, &CVtObjectPropPage::OnTileMode)
  ON_BN_CLICKED(IDC_VTOP_NUMBER_OF_TILES, &CVtObjectPropPage::OnTileMode)
  ON_EN_KILLFOCUS(IDC_VTOP_AROUND, &CVtObjectPropPage::OnAroundKillFocus)
  ON_EN_KILLFOCUS(IDC_VTOP_SECOND, &CVtObjectPropPage::OnSecondKillFocus)
  ON_WM_HELPINFO()
END_MESSAGE_MAP()

CVtObjectPropPage::CVtObjectPropPage(CVantorPlugIn* plugin)
    : CQuarnObjectPropertiesDialogPage(IDD_VT_OBJECT_PROPERTIES), m_pPlugIn(plugin), m_Fields(field_count) {}

CVtObjectPropPage::~CVtObjectPropPage() {
  // The window goes while the page is whole: the focused control's last
  // notifications reach a page whose controls still exist.
  if (GetSafeHwnd() != nullptr) DestroyWindow();
}

const wchar_t* CVtObjectPropPage::EnglishPageTitle() { return L"Vantor"; }

const wchar_t* CVtObjectPropPage::LocalPageTitle() { return LocalizeString(L"Vantor", 1888); }

// Asks the document anew on each call, and the page keeps no object pointers between calls. An
// object counts when it can give a render mesh; other selected objects are left out silently.
std::vector<CQuarnObject*> CVtObjectPropPage::RenderableSelection() {
  std::vector<CQuarnObject*> objects;
  CQuarnObjectIterator it;
  it.EnableSelectedFilter();
  for (CQuarnObject* object = it.First(); object != nullptr; object = it.Next())
    if (object->IsMeshable(LX::render_mesh)) objects.push_back(object);
  return objects;
}

// The page shows only while its own plug-in is the current renderer. One renderable object in the
// selection is enough; the object passed in counts only when nothing at all is selected, so a
// selection of nothing but unrenderable objects hides the page.
bool CVtObjectPropPage::ShowPageForSelection(const CQuarnObject* object) {
  if (m_pPlugIn == nullptr || LX_UuidCompare(QuarnApp().GetDefaultRenderApp(), m_pPlugIn->PlugInID()) != 0)
    return false;
  std::vector<CQuarnObject*> selection = RenderableSelection();
  if (!selection.empty()) return true;
  CQuarnObjectIterator it;
  it.EnableSelectedFilter();
  const bool nothingSelected = it.First() == nullptr;
  return nothingSelected && object != nullptr && object->IsMeshable(LX::render_mesh);
}

void CVtObjectPropPage::DoDataExchange(CDataExchange* pDX) {
  CQuarnObjectPropertiesDialogPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_VTOP_TRANSPARENCY, m_Transparency);
  DDX_Control(pDX, IDC_VTOP_MAPPING, m_Mapping);
  DDX_Control(pDX, IDC_VTOP_AROUND, m_AroundEdit);
  DDX_Control(pDX, IDC_VTOP_SECOND, m_SecondEdit);
}

BOOL CVtObjectPropPage::OnInitDialog() {
  CVantorDialogLocalizer localizer(this);
  m_AroundEdit.SetNonZero(true);
  // An empty edit is how the page shows a value that varies over the selection, so the edits must
  // accept being empty. ApplyField then declines to write that field.
  m_AroundEdit.SetAllowEmpty(true);
  m_SecondEdit.SetNonZero(true);
  m_SecondEdit.SetAllowEmpty(true);
  CQuarnObjectPropertiesDialogPage::OnInitDialog();
  Resizer().Add(this, IDC_VTOP_TRANSPARENCY, 3);
  Resizer().Add(this, IDC_VTOP_MAPPING, 3);
  // The lists can be filled only after the base class call above, during which DoDataExchange
  // attaches the combo box members to their windows.
  for (const ListText& item : kTransparencyItems) m_Transparency.AddString(LocalizeString(item.text, item.id));
  for (const ListText& item : kMappingItems) m_Mapping.AddString(LocalizeString(item.text, item.id));
  return TRUE;
}

// Answers false only for a missing control and leaves the text as it was then. An edit holding
// nothing but blanks gives an empty string, which callers treat as no value.
bool CVtObjectPropPage::TextOf(int id, CString& text) const {
  CWnd* control = GetDlgItem(id);
  if (control == nullptr) return false;
  control->GetWindowText(text);
  text.Trim();
  return true;
}

// Takes the box over all the objects but the frame from the first one alone. Radius 1.0 marks the
// frame as present: EditOrientation and EditRoundOrientation test for a radius above zero. With no
// objects, the box and the sphere are left in their reset state.
void CVtObjectPropPage::TakeSelectionFrame(const std::vector<CQuarnObject*>& objects) {
  m_FrameSphere = LX_Sphere();
  m_SelectionBox.Destroy();
  for (size_t i = 0; i < objects.size(); ++i) {
    if (const LX_Geometry* geometry = objects[i]->Geometry()) m_SelectionBox.Union(geometry->BoundingBox());
    if (i != 0) continue;
    CVantorObjectUserData defaults;
    const CVantorObjectUserData* record = GetVantorObjectUserData(objects[i]);
    m_FrameSphere.plane = FramePlaneOf(record != nullptr ? *record : defaults);
    m_FrameSphere.radius = 1.0;
  }
}

// The first renderable object fills m_Record, and each later one is compared with it field by
// field; one difference is enough to mark a field as varying. An object without a readable record
// takes part with the default values.
void CVtObjectPropPage::UpdatePageFromSelection(const CQuarnObject*) {
  m_bFilling = true;
  m_Fields.SetAll(CQnDialogFields::same);
  const std::vector<CQuarnObject*> objects = RenderableSelection();
  if (objects.empty()) return;
  TakeSelectionFrame(objects);
  for (size_t i = 0; i < objects.size(); ++i) {
    CVantorObjectUserData defaults;
    const CVantorObjectUserData* found = GetVantorObjectUserData(objects[i]);
    const CVantorObjectUserData& record = found != nullptr ? *found : defaults;
    if (i == 0) {
      // Copies only the render properties part, so m_Record does not take over the user data part
      // of the object's record.
      static_cast<CVantorObjectRenderProperties&>(m_Record) = record;
      continue;
    }
    if (record.m_nTransparencyStyle != m_Record.m_nTransparencyStyle) m_Fields.SetVaries(field_transparency);
    if (record.m_nCastShadows != m_Record.m_nCastShadows) m_Fields.SetVaries(field_cast_shadows);
    if (record.EngineMappingType() != m_Record.EngineMappingType()) m_Fields.SetVaries(field_mapping);
    if (record.m_nUseMaterialUnits != m_Record.m_nUseMaterialUnits) m_Fields.SetVaries(field_tile_mode);
    if (record.m_dTilesAround != m_Record.m_dTilesAround) m_Fields.SetVaries(field_tiles_around);
    // The second edit stands for two stored values, so a difference in either makes the field
    // vary.
    if (record.m_dTilesHeight != m_Record.m_dTilesHeight || record.m_dTilesVertical != m_Record.m_dTilesVertical)
      m_Fields.SetVaries(field_second_tile);
  }
  // The page can be asked to update before its window exists; then only the members are filled and
  // the controls are left out.
  if (GetSafeHwnd() != nullptr) {
    const int style = m_Record.m_nTransparencyStyle;
    // Selection -1 shows an empty list for a varying field. Otherwise style 1 selects item 0
    // (Thin) and style 2 item 1 (Thick), the reverse of the plus one in ApplyField.
    m_Transparency.SetCurSel(Varies(field_transparency) ? -1 : style >= 1 ? style - 1 : 1);
    m_Mapping.SetCurSel(Varies(field_mapping) ? -1 : m_Record.m_nMappingKind);
    CheckDlgButton(IDC_VTOP_CAST_SHADOWS, Varies(field_cast_shadows)    ? BST_INDETERMINATE
                                          : m_Record.m_nCastShadows != 0 ? BST_CHECKED
                                                                         : BST_UNCHECKED);
    const bool materialUnits = m_Record.m_nUseMaterialUnits != 0;
    // When the tile mode varies neither radio button is checked, and ApplyField takes that as no
    // choice made.
    CheckDlgButton(IDC_VTOP_MATERIAL_UNITS, !Varies(field_tile_mode) && materialUnits ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_VTOP_NUMBER_OF_TILES, !Varies(field_tile_mode) && !materialUnits ? BST_CHECKED : BST_UNCHECKED);
    if (Varies(field_tiles_around)) m_AroundEdit.SetWindowText(L"");
    else m_AroundEdit.SetValue(m_Record.m_dTilesAround);
  }
  // ApplyField reads an edit into its member only when the edit holds text, so for a varying field
  // these keep the first object's values.
  m_dTilesAround = m_Record.m_dTilesAround;
  m_dFilledTilesVertical = m_Record.m_dTilesVertical;
  m_dSecondValue = m_Record.m_dTilesHeight;
  if (GetSafeHwnd() != nullptr) {
    if (Varies(field_second_tile)) m_SecondEdit.SetWindowText(L"");
    else m_SecondEdit.SetValue(m_Record.m_nUseMaterialUnits != 0 ? m_Record.m_dTilesHeight : m_Record.m_dTilesVertical);
    UpdateMappingControls(false);
  }
  m_bFilling = false;
}

void CVtObjectPropPage::UpdateMappingControls(bool mappingChanged) {
  if (GetSafeHwnd() == nullptr) return;
  const int kind = m_Mapping.GetCurSel();
  const bool tiles = kind == 3 || kind == 4;
  // Default (0) has no frame to edit, and -1 means the mapping varies; both disable the button.
  // Tiling applies only to Cylindrical (3) and Spherical (4).
  if (CWnd* button = GetDlgItem(IDC_VTOP_ORIENTATION)) button->EnableWindow(kind >= 1 && kind <= 4);
  for (int id : {IDC_VTOP_MATERIAL_UNITS, IDC_VTOP_NUMBER_OF_TILES})
    if (CWnd* radio = GetDlgItem(id)) radio->EnableWindow(tiles);
  // The second edit is shared by both tiled mappings and changes its label with them. For other
  // kinds the label keeps its last text and is greyed out below.
  if (kind == 3) SetDlgItemText(IDC_VTOP_SECOND_LABEL, LocalizeString(L"&Height:", 1838));
  if (kind == 4) SetDlgItemText(IDC_VTOP_SECOND_LABEL, LocalizeString(L"&Tiles vertical:", 1839));
  const bool materialUnits = IsDlgButtonChecked(IDC_VTOP_MATERIAL_UNITS) == BST_CHECKED;
  if (tiles) {
    double value = 0.0;
    CString text;
    const bool read = TextOf(IDC_VTOP_SECOND, text) && !text.IsEmpty() && m_SecondEdit.GetValue(value, false);
    if (materialUnits) {
      if (read) m_dRememberedSecond = value;
      m_SecondEdit.SetValue(m_dFilledTilesVertical);
    } else if (IsDlgButtonChecked(IDC_VTOP_NUMBER_OF_TILES) == BST_CHECKED && read) {
      m_dRememberedSecond = value;
    }
  }
  const bool editable = tiles && !materialUnits;
  for (int id : {IDC_VTOP_AROUND, IDC_VTOP_SECOND, IDC_VTOP_AROUND_LABEL, IDC_VTOP_SECOND_LABEL})
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(editable);
  // ApplyField moves the mapping origin to the centre of m_SelectionBox. The frame is therefore
  // taken again only afterwards, so that the next orientation edit starts from the new origin and
  // not the old one.
  if (mappingChanged) ApplyField(field_mapping);
  TakeSelectionFrame(RenderableSelection());
}

bool CVtObjectPropPage::ApplyField(int field) {
  // While UpdatePageFromSelection fills the controls, m_bFilling keeps their notifications from
  // writing the shown values back to the objects.
  if (m_bFilling || GetSafeHwnd() == nullptr) return false;
  // What the controls show.
  const int transparency = m_Transparency.GetCurSel();
  const UINT shadows = IsDlgButtonChecked(IDC_VTOP_CAST_SHADOWS);
  const int mapping = m_Mapping.GetCurSel();
  const bool materialUnits = IsDlgButtonChecked(IDC_VTOP_MATERIAL_UNITS) == BST_CHECKED;
  const bool numberOfTiles = IsDlgButtonChecked(IDC_VTOP_NUMBER_OF_TILES) == BST_CHECKED;
  // A control without a definite state has no single value to hand out, so its field is refused
  // and each object keeps its own. This concerns only the field being applied: a varying mapping
  // does not stop a change of transparency.
  if (field == field_transparency && transparency < 0) return false;
  if (field == field_cast_shadows && shadows == BST_INDETERMINATE) return false;
  if (field == field_mapping && mapping < 0) return false;
  if (field == field_tile_mode && !materialUnits && !numberOfTiles) return false;
  CString aroundText, secondText;
  TextOf(IDC_VTOP_AROUND, aroundText);
  TextOf(IDC_VTOP_SECOND, secondText);
  if (field == field_tiles_around && aroundText.IsEmpty()) return false;
  if (field == field_second_tile && secondText.IsEmpty()) return false;
  // A value the edit refuses (not a number, out of range) writes nothing.
  if (!aroundText.IsEmpty() && !m_AroundEdit.GetValue(m_dTilesAround)) return false;
  if (!secondText.IsEmpty() && !m_SecondEdit.GetValue(m_dSecondValue)) return false;
  // Fewer than one tile around is raised to one: 0.25 typed in the edit is written as 1.0.
  const double tilesAround = std::max(m_dTilesAround, 1.0);
  if (materialUnits) {
    m_Record.m_dTilesHeight = m_dSecondValue;
  } else if (numberOfTiles) {
    if (m_Record.m_dTilesHeight != m_dRememberedSecond) m_dRememberedSecond = m_Record.m_dTilesHeight;
    m_Record.m_dTilesHeight = 1.0;
    m_Record.m_dTilesVertical = std::max(m_dSecondValue, 0.001);
  }

  bool anyChanged = false, baked = false, kept = false;
  for (CQuarnObject* object : RenderableSelection()) {
    // An object whose record was kept as stored is passed over while the others are still written.
    // The result is then false even if some objects changed.
    if (ReportKeptVantorObjectRecord(object)) {
      kept = true;
      continue;
    }
    EditedRecord edited(object);
    CVantorObjectUserData* r = edited.record;
    if (r == nullptr) continue;
    bool changed = false;
    switch (field) {
      case field_transparency:
        if (r->m_nTransparencyStyle != transparency + 1) r->m_nTransparencyStyle = transparency + 1, changed = true;
        break;
      case field_cast_shadows:
        // Compares on and off rather than the numbers, so any non-zero stored value counts as on
        // and is not rewritten as 1.
        if ((r->m_nCastShadows != 0) != (shadows == BST_CHECKED)) {
          r->m_nCastShadows = shadows == BST_CHECKED ? 1 : 0;
          changed = true;
        }
        break;
      case field_mapping:
        // A new kind puts the origin at the centre of the whole selection's box, the same point
        // for each object. Going from Planar (1) to Cube (2) moves the origin; choosing the kind
        // an object already has leaves its origin alone.
        if (r->m_nMappingKind != mapping) {
          r->m_nMappingKind = mapping;
          r->m_MappingOrigin = m_SelectionBox.Center();
          changed = true;
        }
        break;
      case field_frame:
        // Only the frame: the break angle is not shown here and stays each
        // object's own.
        if (!SameFrame(*r, m_Record)) {
          r->m_MappingOrigin = m_Record.m_MappingOrigin;
          r->m_MappingXAxis = m_Record.m_MappingXAxis;
          r->m_MappingYAxis = m_Record.m_MappingYAxis;
          r->m_MappingZAxis = m_Record.m_MappingZAxis;
          r->m_dFrameAngle = m_Record.m_dFrameAngle;
          changed = true;
        }
        break;
      case field_tile_mode: {
        const int mode = materialUnits ? 1 : 0;
        if (r->m_nUseMaterialUnits != mode) r->m_nUseMaterialUnits = mode, changed = true;
        break;
      }
      case field_tiles_around:
        if (r->m_dTilesAround != tilesAround) r->m_dTilesAround = tilesAround, changed = true;
        break;
      case field_second_tile:
        if (r->m_dTilesVertical != m_Record.m_dTilesVertical || r->m_dTilesHeight != m_Record.m_dTilesHeight) {
          if (r->m_nUseMaterialUnits == 0) {
            r->m_dTilesVertical = m_Record.m_dTilesVertical;
            r->m_dTilesHeight = m_Record.m_dTilesHeight;
          }
          changed = true;
        }
        break;
      default:
        break;
    }
    // Has to come before Keep: otherwise an object without a record would be given one holding
    // nothing but defaults.
    if (!changed) continue;
    if (!edited.Keep(object)) continue;
    anyChanged = true;
    // Only objects that carry this data and belong to a document are marked, and the display is
    // refreshed once after the loop instead of once per object.
    if (CTarskUserData* tarsk = GetTarskUserData(*object); tarsk != nullptr && object->Document() != nullptr) {
      tarsk->MarkForRebake();
      baked = true;
    }
  }
  if (anyChanged) MarkEveryPlugInSceneChanged();
  if (baked) {
    RefreshViewDisplayEngines(nullptr);
    if (CQuarnDoc* doc = QuarnApp().ActiveDoc()) doc->Redraw();
  }
  return anyChanged && !kept;
}

// The longest of three box edges, used to draw the frame at about the size of the selection: a box
// of 2 by 3 by 5 gives 5. A box without corners, as when nothing is selected, gives 0.0.
double CVtObjectPropPage::SelectionSize() const {
  LX_3dPoint corners[8];
  if (!m_SelectionBox.GetCorners(corners)) return 0.0;
  const double size = std::max({corners[0].DistanceTo(corners[1]), corners[1].DistanceTo(corners[2]),
                                corners[0].DistanceTo(corners[4])});
  return size > 0.0 ? size : m_SelectionBox.Diagonal().Length();
}

// Changes only m_Record and m_FrameSphere; OnOrientation writes the objects, and only after true.
// The kind comes from the list when it has a window, else from m_Record. Without a frame, the
// planar and cube mappings have one picked by three points.
bool CVtObjectPropPage::EditOrientation() {
  switch (m_Mapping.GetSafeHwnd() != nullptr ? m_Mapping.GetCurSel() : m_Record.m_nMappingKind) {
    case 1:
      return m_FrameSphere.radius > 0.0 ? EditPlanarOrientation(false) : PickOrientation();
    case 2:
      return m_FrameSphere.radius > 0.0 ? EditPlanarOrientation(true) : PickOrientation();
    case 3:
      return EditRoundOrientation(true);
    case 4:
      return EditRoundOrientation(false);
    default:
      return false;
  }
}

bool CVtObjectPropPage::EditPlanarOrientation(bool box) {
  const double size = SelectionSize();
  CVantorEditPlanarDecalMap editor;
  editor.m_bOfferMove = true;
  editor.m_bOfferAspect = true;
  editor.State().m_BoxDepth = box ? size : 0.0;
  const LX_Plane& frame = m_FrameSphere.plane;
  // The axes are stretched to the selection's size to give the editor a visible rectangle. The
  // lengths it hands back do no harm to the page's own frame, since FramePlaneOf unitizes the axes
  // when it reads a record.
  const CQuarnCommand::result result =
      editor.EditMapping(frame.origin, frame.xaxis.UnitVector() * size, frame.yaxis.UnitVector() * size);
  if (result != CQuarnCommand::success) {
    if (CQuarnDoc* doc = QuarnApp().ActiveDoc()) doc->Redraw();
    return false;
  }
  const CVantorEditPlanarDecalMapData& edited = editor.State();
  m_Record.SetMappingFrame(edited.m_Plane.origin, edited.m_XVector, edited.m_YVector);
  // Kept in step with m_Record, so that pressing the button again continues from the edited frame.
  m_FrameSphere.plane = edited.m_Plane;
  return true;
}

bool CVtObjectPropPage::PickOrientation() {
  CQuarnGetCorner getter;
  getter.SetCommandPrompt(L"Origin");
  getter.m_SecondPrompt = L"X-direction";
  getter.m_ThirdPrompt = L"Y-direction";
  if (getter.GetEdgeRectangle(1.0) != CQuarnGet::point) return false;
  const LX_3dPoint& origin = getter.FirstPoint();
  LX_Plane plane;
  // A y direction picked on the x direction's line gives no frame.
  if (!plane.CreateFromFrame(origin, getter.SecondPoint() - origin, getter.ThirdPoint() - origin)) {
    QuarnApp().Print(L"The three points give no mapping frame; it stays as it was.\n");
    return false;
  }
  m_Record.SetMappingFrameFromPoints(origin, getter.SecondPoint(), getter.ThirdPoint());
  m_FrameSphere.plane = plane;
  // From now on the frame counts as present, and EditOrientation opens the editor instead of
  // asking for points again.
  m_FrameSphere.radius = 1.0;
  return true;
}

bool CVtObjectPropPage::EditRoundOrientation(bool cylinder) {
  // Works on a copy: a cancelled edit returns before m_Record or m_FrameSphere is changed.
  LX_Sphere sphere = m_FrameSphere;
  // Without a frame the sphere is put around the selection. A box of 2 by 3 by 6 has a diagonal of
  // 7 and so gives a radius of 3.5.
  if (!(sphere.radius > 0.0)) sphere = LX_Sphere(m_SelectionBox.Center(), m_SelectionBox.Diagonal().Length() / 2.0);
  CVantorEditSphereOrCylinderDecalMap editor(cylinder);
  // The mapping has no extent to size: only the frame is edited.
  for (int index : {0, 2, 4}) editor.State().m_Enabled[index] = false;
  // The angles cover the full turn, and for a sphere the full height from pole to pole. They and
  // the cylinder's height serve the editor alone and are dropped afterwards; only the frame is
  // kept.
  double azimuthStart = 0.0, azimuthStop = 2.0 * LX_PI;
  CQuarnCommand::result result;
  if (cylinder) {
    double height = sphere.radius;
    result = editor.EditCylinder(nullptr, sphere, azimuthStart, azimuthStop, height);
  } else {
    double altitudeStart = -LX_PI / 2.0, altitudeStop = LX_PI / 2.0;
    result = editor.EditSphere(nullptr, sphere, azimuthStart, azimuthStop, altitudeStart, altitudeStop);
  }
  if (result != CQuarnCommand::success) return false;
  m_Record.SetMappingFrame(sphere.Center(), sphere.plane.xaxis, sphere.plane.yaxis);
  m_FrameSphere = sphere;
  return true;
}

void CVtObjectPropPage::OnTransparencyChange() { ApplyField(field_transparency); }

void CVtObjectPropPage::OnCastShadows() {
  // The user never leaves the box indeterminate over objects that agree.
  if (IsDlgButtonChecked(IDC_VTOP_CAST_SHADOWS) == BST_INDETERMINATE && !Varies(field_cast_shadows))
    CheckDlgButton(IDC_VTOP_CAST_SHADOWS, BST_UNCHECKED);
  // Over objects that differ, the box may still be indeterminate here; ApplyField then writes
  // nothing and each object keeps its own setting.
  ApplyField(field_cast_shadows);
}

void CVtObjectPropPage::OnMappingChange() { UpdateMappingControls(true); }

void CVtObjectPropPage::OnOrientation() {
  if (EditOrientation()) ApplyField(field_frame);
}

void CVtObjectPropPage::OnTileMode() {
  for (int id : {IDC_VTOP_AROUND, IDC_VTOP_SECOND})
    if (CWnd* edit = GetDlgItem(id)) edit->EnableWindow(TRUE);
  // Comes before ApplyField because it can put another value in the second edit, which ApplyField
  // reads. It also has the last word on whether the edits enabled above stay enabled.
  UpdateMappingControls(false);
  ApplyField(field_tile_mode);
}

void CVtObjectPropPage::OnAroundKillFocus() { ApplyField(field_tiles_around); }

void CVtObjectPropPage::OnSecondKillFocus() { ApplyField(field_second_tile); }

BOOL CVtObjectPropPage::OnHelpInfo(HELPINFO*) {
  ShowHelp(this, 77);
  return TRUE;
}

// ---- The command-line form

CQuarnCommand::result CVtObjectPropPage::RunScriptForm(const LX_SimpleArray<CQuarnObject*>& list) {
  // Works on the list handed in, not on the current selection as the dialog does. Null entries and
  // objects without a render mesh are dropped, and an empty result prints a message and still
  // counts as success.
  std::vector<CQuarnObject*> objects;
  for (int i = 0; i < list.Count(); ++i)
    if (list[i] != nullptr && list[i]->IsMeshable(LX::render_mesh)) objects.push_back(list[i]);
  if (objects.empty()) {
    QuarnApp().Print(LocalizeString(L"No renderable objects selected.\n", 1465));
    return CQuarnCommand::success;
  }
  // Holds what the prompt displays: the first object's values, or the defaults when it has no
  // readable record. The other objects may differ, and they take only the option that is picked.
  CVantorObjectUserData shown;
  if (const CVantorObjectUserData* first = GetVantorObjectUserData(objects.front()))
    static_cast<CVantorObjectRenderProperties&>(shown) = *first;
  double around = shown.m_dTilesAround;
  double height = shown.m_nUseMaterialUnits != 0 ? shown.m_dTilesVertical : shown.m_dTilesHeight;
  // An object whose record was kept as stored fails the form once the
  // options are read; the other objects take them.
  bool kept = false;
  // Each round rebuilds the options from shown and writes the picked one at once. Enter ends the
  // loop, while a cancel returns its own result and leaves the options written earlier in place.
  for (;;) {
    const int style = shown.m_nTransparencyStyle;
    // Keeps the index within the two items: style 2 gives 1, and a stored 5 is also held at 1.
    const int transparencyIndex = style >= 1 ? std::min(style - 1, 1) : style < 0 ? 1 : 0;
    bool castShadows = shown.m_nCastShadows != 0;
    const CQuarnCommandOptionValue transparency[] = {LocalizeCommandOptionValue(L"Thin", 1467),
                                                     LocalizeCommandOptionValue(L"Thick", 1468)};
    const CQuarnCommandOptionValue mappings[] = {
        LocalizeCommandOptionValue(L"Default", 1473), LocalizeCommandOptionValue(L"Planar", 1474),
        LocalizeCommandOptionValue(L"Cube", 1475), LocalizeCommandOptionValue(L"Cylindrical", 1476),
        LocalizeCommandOptionValue(L"Spherical", 1477)};
    const CQuarnCommandOptionValue tileModes[] = {LocalizeCommandOptionValue(L"MaterialUnits", 1479),
                                                  LocalizeCommandOptionValue(L"NumberOfTiles", 1480)};
    CQuarnGetOption get;
    get.SetCommandPrompt(LocalizeString(L"Vantor object properties", 1466));
    get.AcceptNothing();
    const int optTransparency =
        get.AddCommandOptionList(LocalizeCommandOptionName(L"Transparency", 1469), 2, transparency, transparencyIndex);
    const int optShadows =
        get.AddCommandOptionToggle(LocalizeCommandOptionName(L"CastShadows", 1470),
                                   LocalizeCommandOptionValue(L"No", 1471), LocalizeCommandOptionValue(L"Yes", 1472),
                                   castShadows, &castShadows);
    const int optMapping = get.AddCommandOptionList(LocalizeCommandOptionName(L"Mapping", 1478), 5, mappings,
                                                    std::clamp(shown.m_nMappingKind, 0, 4));
    // MaterialUnits is the first item, so a non-zero flag selects index 0. The write below turns
    // this round again: index 0 stores 1 and index 1 stores 0.
    const int optTileMode = get.AddCommandOptionList(LocalizeCommandOptionName(L"TileMode", 1481), 2, tileModes,
                                                     shown.m_nUseMaterialUnits != 0 ? 0 : 1);
    const int optAround = get.AddCommandOptionNumber(LocalizeCommandOptionName(L"Around", 1482), &around,
                                                     LocalizeString(L"Tiles around", 1483), false, kTinyTileValue);
    const int optHeight = get.AddCommandOptionNumber(LocalizeCommandOptionName(L"Height", 1484), &height,
                                                     LocalizeString(L"Tile height", 1485), false, kTinyTileValue);
    const CQuarnGet::result answer = get.GetOption();
    if (get.CommandResult() != CQuarnCommand::success) return get.CommandResult();
    if (answer == CQuarnGet::nothing) return kept ? CQuarnCommand::failure : CQuarnCommand::success;
    if (answer != CQuarnGet::option || get.Option() == nullptr) continue;
    const int picked = get.OptionIndex();
    // Has a meaning only for the list options. The toggle and the numbers deliver their answers
    // through castShadows, around and height.
    const int value = get.Option()->m_list_option_current;
    bool anyChanged = false;
    for (CQuarnObject* object : objects) {
      if (ReportKeptVantorObjectRecord(object)) {
        kept = true;
        continue;
      }
      EditedRecord edited(object);
      CVantorObjectUserData* r = edited.record;
      if (r == nullptr) continue;
      bool changed = false;
      // Writes and reports a change only when the value differs, so picking the value an object
      // already has attaches no record to it and marks no scene.
      auto set = [&changed](auto& field, auto v) {
        if (field != v) field = v, changed = true;
      };
      if (picked == optTransparency) set(r->m_nTransparencyStyle, value + 1);
      else if (picked == optShadows) set(r->m_nCastShadows, castShadows ? 1 : 0);
      else if (picked == optMapping) set(r->m_nMappingKind, value);
      else if (picked == optTileMode) set(r->m_nUseMaterialUnits, value == 0 ? 1 : 0);
      else if (picked == optAround) set(r->m_dTilesAround, around);
      else if (picked == optHeight) {
        if (r->m_nUseMaterialUnits != 0) set(r->m_dTilesVertical, height);
        else set(r->m_dTilesHeight, height);
      }
      if (picked == optTileMode && object == objects.front())
        height = r->m_nUseMaterialUnits != 0 ? r->m_dTilesVertical : r->m_dTilesHeight;
      if (changed && edited.Keep(object)) anyChanged = true;
      // The next round's prompt shows the first object as it stands after this change.
      if (object == objects.front()) static_cast<CVantorObjectRenderProperties&>(shown) = *r;
    }
    if (anyChanged) MarkEveryPlugInSceneChanged();
  }
}

// ---- Template

void AddObjectPropPageResources(win32::ResourceTable& table) {
  using namespace vantor_pages;
  // WS_GROUP stands on the first radio button only, so that the second joins its group and
  // checking one clears the other; they must stay next to each other. Cast shadows has three
  // states to be able to show a mixed selection. Labels with the id -1 are never looked up, while
  // the two tile labels have their own ids because UpdateMappingControls enables them and renames
  // the second.
  win32::DialogTemplate t = Page(IDD_VT_OBJECT_PROPERTIES, L"Vantor", 200, 190);
  t.controls = {
      Label(-1, L"General", 7, 7, 186),
      Label(-1, L"&Transparency style:", 14, 22, 80),
      DropList(IDC_VTOP_TRANSPARENCY, 100, 20, 90),
      Check(IDC_VTOP_CAST_SHADOWS, L"&Cast shadows", 14, 38, 120, BS_AUTO3STATE),
      Label(-1, L"Mapping and tiling", 7, 58, 186),
      DropList(IDC_VTOP_MAPPING, 14, 72, 90),
      Control(IDC_VTOP_ORIENTATION, L"Button", L"&Orientation...", BS_PUSHBUTTON | WS_TABSTOP, 110, 71, 80, 14),
      Control(IDC_VTOP_MATERIAL_UNITS, L"Button", L"Use &material units", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP,
              14, 92, 150, 10),
      Control(IDC_VTOP_NUMBER_OF_TILES, L"Button", L"Specify &number of tiles", BS_AUTORADIOBUTTON, 14, 106, 150, 10),
      Label(IDC_VTOP_AROUND_LABEL, L"Tiles &around:", 24, 124, 70),
      Edit(IDC_VTOP_AROUND, 100, 122, 60),
      Label(IDC_VTOP_SECOND_LABEL, L"Tiles &vertical:", 24, 140, 70),
      Edit(IDC_VTOP_SECOND, 100, 138, 60),
  };
  table.dialogs.push_back(t);
}
