/*
 * Serves the host's menu callbacks from two constant tables keyed by command id, one with
 * status-bar prompts and one with host scripts. A chosen item is looked up in the script table
 * first and goes through RunScriptIfCurrent, which refuses when no plug-in is current or its type
 * does not fit. Ids without a script row reach a switch that calls the feature directly. Each time
 * the popup opens, check marks and greying are set again from the current plug-in's type and
 * radiosity mode.
 */
#include "VantorPlugInMenu.h"

#include <QuarnSdk.h>
#include <afxwin.h>

#include "core/UpdateServer.h"
#include "core/VantorApp.h"
#include "contentbrowser/VantorContentTabManager.h"
#include "core/VantorCommandBodies.h"
#include "core/VantorCommands.h"
#include "core/VantorHelp.h"
#include "core/VantorLocalize.h"
#include "core/VantorPlugIn.h"
#include "render/VantorOxDoc.h"
#include "resources/VantorResourceIds.h"

namespace {

// text is the English wording and textId the number that goes with it to LocalizeString. Equal
// wording does not mean an equal number: 32785 uses 167 while 32839, with the same English, uses
// 190.
struct MenuPrompt {
  UINT id;
  int textId;
  const wchar_t* text;
};

// Ids without a row here keep the prompt the host had.
constexpr MenuPrompt kPrompts[] = {
    {32773, 196, L"Create daylight source"},
    {32774, 197, L"Switch to previous version of Vantor, you will need to restart Quarn for this to take affect"},
    {32785, 167, L"Display the Vantor material browser"},
    {32848, 167, L"Display the Vantor material browser"},
    {32786, 166, L"Display the Vantor plant browser"},
    {32799, 168, L"Display the Vantor light browser"},
    {32800, 169, L"Start the VantorControlBar command"},
    {32812, 182, L"Display the Vantor Environment browser"},
    {32813, 185, L"Edit the active environments sun settings"},
    {32815, 186, L"Display the Vantor render settings dialog"},
    {32816, 187, L"Add a plant"},
    {32821, 176, L"Render the active viewport with simple settings enabled"},
    {32822, 176, L"Render the active viewport with simple settings enabled"},
    {32827, 176, L"Render the active viewport with simple settings enabled"},
    {32828, 176, L"Render the active viewport with simple settings enabled"},
    {32823, 175, L"Select a rectangle and viewport to render"},
    {32831, 175, L"Select a rectangle and viewport to render"},
    {32825, 174, L"Render the active viewport"},
    {32826, 174, L"Render the active viewport"},
    {32832, 177, L"Calculate or display previously calculated radiosity solution"},
    {32834, 181, L"Enable radiosity"},
    {32837, 188, L"Export radiosity solution to file"},
    {32838, 189, L"Import saved radiosity solution from file"},
    {32839, 190, L"Display the Vantor material browser"},
    {32840, 193, L"Display Vantor help"},
    {32841, 194, L"Information about this version of Vantor"},
    {32842, 195, L"Create a single Quarn file which will contain all referenced materials, plants and bitmaps"},
    {32843, 170, L"Display the Vantor home page"},
    {32844, 171, L"Check for Vantor updates"},
    {32846, 172, L"Display getting started help topic"},
    {32847, 178, L"Clear all bitmap caches so the next render will reflect external bitmap modifications"},
    {32852, 191, L"Insert an RPC object"},
    {32853, 192, L"Create preview texture that will display in rendered viewports"},
    {32856, 183, L"Display the Vantor Plant browser"},
    {32858, 184, L"Display the Vantor Light browser"},
    {32860, 202, L"Set objects render material to the default material"},
    {32861, 198, L"Display area to be rendered in view"},
    {32863, 199, L"Render directly to a file or the clipboard"},
    {32864, 200, L"Edit Vantor material assigned to object"},
    {32865, 201, L"Update basic material properties to match Vantor material"},
    {32866, 203, L"Edit a plant inserted in the current model"},
    {32869, 180, L"Make Vantor Raytrace the current render plug-in"},
    {32870, 179, L"Make Vantor Photometric the current render plug-in"},
    {32871, 1700, L"Display the Vantor page in the Quarn Options Dialog"},
};

// The items that run a script; type -1 takes the current plug-in's own.
struct MenuScript {
  UINT id;
  // 0 or 1 ties the item to that plug-in type. With 1, as for VantorRadiosity, the command is
  // refused with a message while the raytrace plug-in is current.
  int requiredType;
  // Written without the leading "! _", which RunScriptIfCurrent adds.
  const wchar_t* script;
};

// An id listed here never reaches the switch in OnPlugInMenuCommand, so a case added there for the
// same id would not run. The first matching row wins.
constexpr MenuScript kScripts[] = {
    {32773, -1, L"VantorDaylight"},
    {32812, -1, L"VantorEnv"},
    {32813, -1, L"VantorSun"},
    {32815, -1, L"VantorDocumentProperties"},
    {32816, -1, L"VantorPlant"},
    {32821, -1, L"RenderPreview"},
    {32827, -1, L"RenderPreview"},
    {32822, -1, L"RenderPreviewWindow"},
    {32828, -1, L"RenderPreviewWindow"},
    {32823, -1, L"RenderWindow"},
    {32831, -1, L"RenderWindow"},
    {32825, -1, L"Render"},
    {32826, -1, L"Render"},
    {32832, 1, L"VantorRadiosity"},
    {32837, 1, L"VantorSaveRadiosity"},
    {32838, 1, L"VantorRestoreRadiosity"},
    {32839, -1, L"VantorControlBar _Material=_Visible _Enter"},
    {32840, -1, L"VantorHelp"},
    {32841, -1, L"VantorAbout"},
    {32842, -1, L"VantorTransport"},
    {32847, -1, L"VantorClearCache"},
    {32852, -1, L"VantorRPC"},
    {32853, -1, L"VantorCreateRenderTexture"},
    {32856, -1, L"VantorControlBar _Plant=_Visible _Enter"},
    {32858, -1, L"VantorControlBar _Light=_Visible _Enter"},
    {32860, -1, L"VantorSetRenderMaterialToDefault"},
    {32861, -1, L"VantorShowRenderArea"},
    {32863, -1, L"VantorRenderTo"},
    {32864, -1, L"VantorEditObjectMaterial"},
    {32865, -1, L"VantorUpdateGlMaterials"},
    {32866, -1, L"VantorEditPlant"},
    {32871, -1, L"OptionsPage _Vantor"},
};

// by tells how item is read: MF_BYCOMMAND for a command id, MF_BYPOSITION for a zero-based place
// in the menu. The wrong flag would address another item or none.
void SetEnabled(HMENU menu, UINT item, UINT by, bool enable) {
  ::EnableMenuItem(menu, item, by | (enable ? MF_ENABLED : MF_DISABLED | MF_GRAYED));
}

// Asks the host to make the raytrace (type 0) or photometric plug-in its
// current renderer; the host then tells both plug-ins.
void MakePlugInCurrent(int type) {
  const LX_UUID id = GetRenderPlugInUuid(type);
  const LX_wString text = LX_UuidToString(id);
  // Without an id to name there is nothing to ask the host for, so the current renderer stays as
  // it is.
  if (text.IsEmpty() || id == LX_nil_uuid) return;
  LX_wString script;
  script.Format(L"! _SetCurrentRenderPlugin %s", text.Array());
  QuarnApp().RunMenuScript(script);
}

// kind is handed on unchanged; the menu passes 1, 2, 4 or 8. The manager can be null, and then the
// user is told instead of a bar being opened.
void ShowContentBar(int kind) {
  if (CVantorContentTabManager* manager = VantorApp().ContentTabManager()) ShowControlBar(*manager, kind);
  else ReportNotAvailable(L"The content browser");
}

}  // namespace

const wchar_t* VantorMenuPrompt(UINT commandId) {
  for (const MenuPrompt& p : kPrompts)
    if (p.id == commandId) return LocalizeString(p.text, p.textId);
  // Null lets GetMenuMessageString tell "no prompt of ours" from a prompt, and leave the host's
  // text in place.
  return nullptr;
}

int RunScriptIfCurrent(int requiredType, const wchar_t* script) {
  if (script == nullptr || *script == 0) return 0;
  CVantorApp& app = VantorApp();
  // An index of -1 already means that no Vantor plug-in is current, so the accessor is not asked
  // in that case.
  CVantorPlugIn* current = app.CurrentIndex() == -1 ? nullptr : app.GetCurrentPlugIn(false);
  if (current == nullptr) {
    QuarnApp().Print(LocalizeString(L"Unable to run command, Vantor is not the current render plug-in\n", 156));
    return 0;
  }
  // Only 0 and 1 are compared with the current type; another value, such as -1, passes both tests.
  // For example, type 1 with a current plug-in of type 0 passes this test, fails the next one,
  // prints text 158 and returns 0.
  if (requiredType == 0 && current->Type() != 0) {
    QuarnApp().Print(
        LocalizeString(L"Unable to run command, Vantor Raytrace is not the current render plug-in\n", 157));
    return 0;
  }
  if (requiredType == 1 && current->Type() != 1) {
    QuarnApp().Print(
        LocalizeString(L"Unable to run command, Vantor Photometric is not the current render plug-in\n", 158));
    return 0;
  }
  LX_wString text;
  // The script "Render" becomes "! _Render". A script that already carried the prefix would get it
  // twice.
  text.Format(L"! _%s", script);
  return QuarnApp().RunMenuScript(text) ? 1 : 0;
}

void EnableMenuItems(HMENU menu, bool enable) {
  // GetMenuItemCount gives -1 for a bad handle, and the loop then does not run.
  const int count = ::GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    const UINT id = ::GetMenuItemID(menu, i);
    // GetMenuItemID gives 0 for a separator and -1 for an item that opens a sub-menu. Neither is a
    // command id, so both are skipped, and items of nested sub-menus are not touched.
    if (id != 0 && id != static_cast<UINT>(-1)) SetEnabled(menu, id, MF_BYCOMMAND, enable);
  }
}

// Callers must test the returned handle, not position, because 0 is also the place of a real first
// item.
HMENU FindRadiosityMenu(HMENU menu, int& position) {
  position = 0;
  const int count = menu != nullptr ? ::GetMenuItemCount(menu) : 0;
  for (int i = 0; i < count; ++i) {
    HMENU sub = ::GetSubMenu(menu, i);
    // The sub-menu is recognised by its first command. Putting another item or a separator above
    // "Enable" in the resource would make this search fail, and the sub-menu's own entry would no
    // longer be greyed.
    if (sub != nullptr && ::GetMenuItemID(sub, 0) == ID_VANTOR_RADIOSITY_ENABLE) {
      position = i;
      return sub;
    }
  }
  return nullptr;
}

void OpenHomePage() {
  LX_wString address;
  // VANTOR_REDIRECT_PAGE is joined to the format at compile time, so it must be a wide string
  // literal, and a percent sign in it would be read as a format specifier. The home page goes in
  // as an argument and has no such limit.
  address.Format(VANTOR_REDIRECT_PAGE L"?url=%s&lcid=%d&src=Quarn 4.0", VANTOR_HOME_PAGE, VantorUiLanguageId());
  LX_wString script;
  // The quotes keep the address in one piece, since it ends in "Quarn 4.0" with a space.
  script.Format(L"! _Run \"%s\"", address.Array());
  QuarnApp().RunMenuScript(script);
}

bool CVantorPlugIn::OnInitPlugInMenuPopups(HMENU popup, int) {
  // The host calls in from outside this module. This switches MFC to the DLL's own module state,
  // so that resources are looked up here, and restores the former state on return.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  ::CheckMenuItem(popup, ID_VANTOR_RAYTRACE, MF_BYCOMMAND | MF_UNCHECKED);
  ::CheckMenuItem(popup, ID_VANTOR_PHOTOMETRIC, MF_BYCOMMAND | MF_UNCHECKED);
  CVantorPlugIn* plugin = VantorApp().GetCurrentPlugIn(true);
  // With no current Vantor plug-in both renderer items stay unchecked, as just set, and the
  // radiosity items keep their last state.
  if (plugin == nullptr) return true;
  int position = 0;
  HMENU radiosity = FindRadiosityMenu(popup, position);
  if (plugin->Type() == 1) {
    ::CheckMenuRadioItem(popup, ID_VANTOR_RAYTRACE, ID_VANTOR_PHOTOMETRIC, ID_VANTOR_PHOTOMETRIC, MF_BYCOMMAND);
    if (radiosity != nullptr) {
      // Addressed by position because the entry that opens a sub-menu has no command id that
      // GetMenuItemID would return.
      SetEnabled(popup, static_cast<UINT>(position), MF_BYPOSITION, true);
      // This must come before the loop below: it enables every radiosity item, and the loop then
      // greys calculate, save and restore again while the mode is off.
      EnableMenuItems(radiosity, true);
    }
    const bool on = IsRadiosityMode(plugin);
    for (UINT id : {ID_VANTOR_RADIOSITY_CALCULATE, ID_VANTOR_RADIOSITY_SAVE, ID_VANTOR_RADIOSITY_RESTORE})
      SetEnabled(popup, id, MF_BYCOMMAND, on);
    // Stays enabled even while the mode is off, since this item is what turns it on.
    SetEnabled(popup, ID_VANTOR_RADIOSITY_ENABLE, MF_BYCOMMAND, true);
    ::CheckMenuItem(popup, ID_VANTOR_RADIOSITY_ENABLE, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
  } else {
    ::CheckMenuRadioItem(popup, ID_VANTOR_RAYTRACE, ID_VANTOR_PHOTOMETRIC, ID_VANTOR_RAYTRACE, MF_BYCOMMAND);
    SetEnabled(popup, ID_VANTOR_RADIOSITY_ENABLE, MF_BYCOMMAND, false);
    ::CheckMenuItem(popup, ID_VANTOR_RADIOSITY_ENABLE, MF_BYCOMMAND | MF_UNCHECKED);
    if (radiosity != nullptr) {
      // Radiosity belongs to type 1 only. The entry and its items are both greyed here, and the
      // branch above undoes both when the photometric plug-in becomes current.
      SetEnabled(popup, static_cast<UINT>(position), MF_BYPOSITION, false);
      EnableMenuItems(radiosity, false);
    }
  }
  return true;
}

void CVantorPlugIn::GetMenuMessageString(HMENU, UINT commandId, LX_wString& message) const {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // The bounds are the lowest and highest ids in kPrompts. A row added outside them would never be
  // shown unless the range is widened too.
  if (commandId < 32773 || commandId > 32871) return;
  if (const wchar_t* prompt = VantorMenuPrompt(commandId)) message = prompt;
}

// Answers true for every id, also when a script was refused or no case matched; the user learns of
// a refused script from the command line, not from the result.
bool CVantorPlugIn::OnPlugInMenuCommand(UINT commandId) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CVantorApp& app = VantorApp();
  CVantorPlugIn* plugin = app.GetCurrentPlugIn(true);
  for (const MenuScript& s : kScripts) {
    if (s.id != commandId) continue;
    // A row with -1 takes the type of the plug-in that is current now: "Render" goes out with 1
    // under the photometric plug-in and 0 under the raytrace one. With no plug-in it stays -1, and
    // RunScriptIfCurrent does the reporting.
    const int type = s.requiredType >= 0 ? s.requiredType : (plugin != nullptr ? plugin->Type() : -1);
    RunScriptIfCurrent(type, s.script);
    return true;
  }
  // These commands skip the check in RunScriptIfCurrent, so showing a content bar or choosing a
  // renderer does not depend on Vantor being current.
  switch (commandId) {
    case 32774:
      SwitchToPreviousVersion();
      break;
    case 32785:
    case 32848:
      ShowContentBar(1);
      break;
    case 32786:
      ShowContentBar(2);
      break;
    case 32799:
      ShowContentBar(4);
      break;
    case 32800:
      ShowContentBar(8);
      break;
    case ID_VANTOR_RADIOSITY_ENABLE:
      SetRadiosityMode(plugin, !IsRadiosityMode(plugin));
      break;
    case ID_VANTOR_WEB_SITE:
      OpenHomePage();
      break;
    case ID_VANTOR_CHECK_UPDATES:
      if (plugin != nullptr) CheckForUpdates(*plugin);
      break;
    case ID_VANTOR_GETTING_STARTED:
      if (plugin != nullptr) plugin->DisplayHelp(QuarnApp().MainWnd(), 86);
      break;
    case ID_VANTOR_RAYTRACE:
      // Has to work while another renderer is current, as this is how the user switches to Vantor.
      MakePlugInCurrent(0);
      break;
    case ID_VANTOR_PHOTOMETRIC:
      MakePlugInCurrent(1);
      break;
    default:
      break;
  }
  return true;
}
