// The decal commands and the page's side of them. The Decals page hands its
// state (the target objects, copies of its rows, the row being edited) to
// a command object and runs the command as a host script, so that picking
// in the viewports works; the command uses that state once and clears it,
// whatever the run's end.
#include <QuarnSdk.h>
#include <ox3objects.h>

#include <memory>

#include "core/VantorCommandClasses.h"
#include "core/VantorLocalize.h"
#include "decals/DecalDisplayConduit.h"
#include "decals/DecalMappingModeDlg.h"
#include "decals/DecalPlacement.h"
#include "decals/DecalPlacementEditors.h"
#include "decals/VantorDecalUserData.h"
#include "decals/VantorDecalsPage.h"
#include "decals/VantorOxDecal.h"

namespace {

// Runs a function when the scope ends, however it ends.
template <class F>
class AtExit {
 public:
  explicit AtExit(F f) : m_f(std::move(f)) {}
  AtExit(const AtExit&) = delete;
  AtExit& operator=(const AtExit&) = delete;
  ~AtExit() { m_f(); }

 private:
  F m_f;
};

// The owner of the engine's decal dialog: the host's main window, else the
// page.
HWND DialogOwner(CVantorDecalsPage& page) {
  HWND main = QuarnApp().MainWnd();
  return main != nullptr ? main : page.GetSafeHwnd();
}

void ShowDecalError(HWND owner, const wchar_t* text, int textId, const wchar_t* caption, int captionId, UINT icon) {
  QuarnMessageBox(owner, LocalizeString(text, textId), LocalizeString(caption, captionId), MB_OK | icon);
}

void NotFromPage(const wchar_t* command) {
  QuarnApp().Print(L"%s runs from the Decals page of the object properties.\n", command);
}

// Objects whose decal record could not be read take no decals: they leave
// the targets, and the user is told before a placement starts. True when
// one was left out.
bool LeaveOutKeptRecords(LX_SimpleArray<CQuarnObject*>& objects) {
  LX_SimpleArray<CQuarnObject*> kept;
  for (int i = 0; i < objects.Count(); ++i)
    if (!CVantorDecalUserData::TellWhenKept(objects[i])) kept.Append(objects[i]);
  const bool leftOut = kept.Count() < objects.Count();
  objects = kept;
  return leftOut;
}

}  // namespace

// ---- The page's side

bool CVantorDecalsPage::StartAddDecal(CDecalsListBox& listBox) {
  auto* command = static_cast<CCommandVantorAddDecal*>(g_pAddDecalCommand);
  if (command == nullptr) return false;
  GatherMeshableSelection(TargetObjects);
  const int selected = TargetObjects.Count();
  // An object the decal cannot go to fails the press, whatever the others
  // take: the user asked for a decal on it.
  if (LeaveOutKeptRecords(TargetObjects)) QuarnApp().NoteRunFailure();
  if (selected > 0 && TargetObjects.Count() < 1) return false;
  command->Page = this;
  DeletePendingRows();
  for (int i = 0; i < listBox.GetCount(); ++i)
    if (CVantorDecalsPageListItemData* row = listBox.Row(i); row != nullptr && row->Decal != nullptr)
      PendingRows.push_back(new CVantorDecalsPageListItemData(*row));
  command->ListBox = &listBox;
  command->MappingStyle = -1;
  QuarnApp().RunScript(L"! _VantorAddDecal", 1);
  return true;
}

bool CVantorDecalsPage::StartEditDecal(CDecalsListBox& listBox, int mode) {
  auto* command = static_cast<CCommandVantorEditDecalPlacement*>(g_pEditDecalPlacementCommand);
  const int current = listBox.GetSafeHwnd() != nullptr ? listBox.GetCurSel() : -1;
  if (command == nullptr || current < 0) return false;
  DeletePendingRows();
  GatherMeshableSelection(TargetObjects);
  LeaveOutKeptRecords(TargetObjects);
  if (TargetObjects.Count() < 1) return false;
  for (int i = 0; i < listBox.GetCount(); ++i) {
    CVantorDecalsPageListItemData* row = listBox.Row(i);
    if (row == nullptr || row->Decal == nullptr) continue;
    if (i == current) PendingRowIndex = static_cast<int>(PendingRows.size());
    PendingRows.push_back(new CVantorDecalsPageListItemData(*row));
  }
  if (PendingRowIndex < 0) {
    DeletePendingRows();
    return false;
  }
  command->Mode = mode;
  command->Page = this;
  QuarnApp().RunScript(L"! _VantorEditDecalPlacement", 1);
  return true;
}

// ---- VantorAddDecal

CQuarnCommand::result CCommandVantorAddDecal::RunCommand(const CQuarnCommandContext&) {
  if (ListBox == nullptr || Page == nullptr || Page->TargetObjects.Count() < 1) {
    NotFromPage(EnglishCommandName());
    return failure;
  }
  CVantorDecalsPage& page = *Page;
  CDecalsListBox& listBox = *ListBox;
  AtExit clear([this, &page] {
    Page = nullptr;
    ListBox = nullptr;
    page.TargetObjects.Empty();
    page.DeletePendingRows();
  });
  HWND pageWindow = page.GetSafeHwnd();

  // The image and its size.
  COx3ImageMap image;
  int width = 0, height = 0;
  try {
    if (image.Browse(pageWindow) <= 0) return cancel;
    image.GetInfo(&width, &height);
  } catch (...) {
    ShowDecalError(QuarnApp().MainWnd(), L"Invalid file", 410, L"Vantor Decal Error", 411, MB_ICONEXCLAMATION);
    return cancel;
  }
  if (width <= 0 || height <= 0) {
    ShowDecalError(pageWindow, L"Selected bitmap format is not supported.", 412, L"Vantor Decal Error", 413,
                   MB_ICONEXCLAMATION);
    return failure;
  }

  // The mapping style: asked, or preset (then mapped onto the outside and
  // projected both ways).
  int direction = 2;
  bool inside = false;
  if (MappingStyle < 0) {
    CDecalMappingModeDlg dialog(CWnd::FromHandle(pageWindow));
    if (dialog.DoModal() != IDOK) return cancel;
    MappingStyle = dialog.MappingStyle;
    direction = dialog.Direction;
    inside = dialog.MapToInside;
  }

  std::unique_ptr<CVantorOxDecal> decal;
  try {
    decal.reset(CreateVantorOxDecal(MappingStyle));
  } catch (...) {
    decal.reset();
  }
  if (decal == nullptr) {
    ShowDecalError(QuarnApp().MainWnd(), L"Out of memory, unable to allocate decal", 414, L"Decal Error", 415,
                   MB_ICONSTOP);
    return cancel;
  }
  decal->SetFlags(decal->Flags() | 2 | (inside ? 4 : 0));
  wchar_t fileName[261] = {};
  image.FileName(fileName, 261);
  decal->SetFileName(fileName);
  decal->SetProjection(MappingStyle);
  decal->SetProjectionDirection(direction);

  // Placement in the viewports; the page may cancel it meanwhile.
  listBox.PlacementRunning = true;
  listBox.PlacementCancelled = false;
  bool placed = false;
  switch (MappingStyle) {
    case 1: placed = PlaceNewPlanarDecal(decal.get(), &page, width, height); break;
    case 2: placed = PlaceNewCylindricalDecal(decal.get()); break;
    case 3: placed = PlaceNewSphericalDecal(decal.get(), &page); break;
    case 4: placed = true; break;  // UV decals follow the object's texture coordinates
    default: break;
  }
  listBox.PlacementRunning = false;
  if (listBox.PlacementCancelled) return cancel;
  if (!placed) {
    if (MappingStyle < 1 || MappingStyle > 4) {
      QuarnApp().Print(L"A decal of mapping style %d cannot be placed.\n", MappingStyle);
      return failure;
    }
    return cancel;
  }
  if (decal->Edit(DialogOwner(page), 1) == 0) return cancel;

  // The new row goes to every target after the rows the page had.
  auto* row = new CVantorDecalsPageListItemData();
  row->Decal = CloneVantorOxDecal(decal.get(), nullptr);
  row->CarrierCount = 1;
  row->Objects = page.TargetObjects;
  page.PendingRows.push_back(row);
  return page.ApplyRows(page.TargetObjects) ? success : cancel;
}

// ---- VantorEditDecalPlacement

CQuarnCommand::result CCommandVantorEditDecalPlacement::RunCommand(const CQuarnCommandContext&) {
  if (Page == nullptr || Page->TargetObjects.Count() < 1 || Page->PendingRows.empty() || Page->PendingRowIndex < 0 ||
      Page->PendingRowIndex >= static_cast<int>(Page->PendingRows.size()) ||
      Page->PendingRows[static_cast<size_t>(Page->PendingRowIndex)]->Decal == nullptr) {
    NotFromPage(EnglishCommandName());
    return failure;
  }
  CVantorDecalsPage& page = *Page;
  AtExit clear([this, &page] {
    Page = nullptr;
    page.TargetObjects.Empty();
    page.DeletePendingRows();
  });
  CVantorOxDecal* decal = page.PendingRows[static_cast<size_t>(page.PendingRowIndex)]->Decal;
  CDecalsListBox& listBox = page.ListBox();

  listBox.PlacementRunning = true;
  listBox.PlacementCancelled = false;
  // The decal display would hide the editor's own: off while it runs, and
  // on again afterwards when it was on, whatever the run's end.
  bool conduitWasOn = false;
  AtExit restoreConduit([&conduitWasOn] {
    if (conduitWasOn) SetDecalDisplayConduitEnabled(true);
  });
  bool edited = true;
  if (Mode == 0) {
    conduitWasOn = SetDecalDisplayConduitEnabled(false);
    switch (decal->Projection()) {
      case 1:
        edited = EditPlanarDecal(decal);
        break;
      case 2:
        edited = EditRoundDecalPlacement(decal, &page, true);
        break;
      case 3:
        edited = EditRoundDecalPlacement(decal, &page, false);
        break;
      default: break;  // UV decals have no placement: applied again as they are
    }
  }
  listBox.PlacementRunning = false;
  if (listBox.PlacementCancelled) return cancel;
  // An edit the user ended changes nothing and is no success.
  if (!edited) return cancel;
  if (Mode == 1 && decal->Edit(DialogOwner(page), 1) == 0) return cancel;
  page.ApplyRows(page.TargetObjects);
  return success;
}
