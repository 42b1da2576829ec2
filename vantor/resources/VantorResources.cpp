/*
 * Assembles the library's resources in memory as one table. MakeTable begins with the icon and
 * menu built here, then passes the same table by reference through a chain of Add functions that
 * belong to the separate dialogs and pages, and finishes with the version data.
 * VantorResourceTable runs this on its first call and returns the same constant table from then
 * on. A new resource therefore has to be entered within MakeTable, since the table cannot be
 * changed afterwards.
 */
#include "VantorResources.h"

#include <cmath>

#include "VantorResourceIds.h"
#include "VantorImageStrips.h"
#include "ListButtonsBitmap.h"
#include "contentbrowser/VantorContentTabCOleDropTarget.h"
#include "contentbrowser/VantorContentListCtrl.h"
#include "core/AboutDlg.h"
#include "core/VantorVersion.h"
#include "decals/EditWavesDlg.h"
#include "decals/VantorWavePage.h"
#include "decals/DecalMappingModeDlg.h"
#include "decals/PlanarDecalProjectionDlg.h"
#include "decals/VantorDecalsPage.h"
#include "lighting/AmbientDialog.h"
#include "lighting/DaylightSourceDialog.h"
#include "lighting/HDRISimplifiedDialog.h"
#include "lighting/VantorLightDomeDialog.h"
#include "lighting/VantorLightPage.h"
#include "lighting/VtLightFixturePropDlg.h"
#include "libraries/LibraryNameDialog.h"
#include "libraries/MaterialExportImport.h"
#include "libraries/OverwriteLibraryObjectWarningDlg.h"
#include "libraries/NewLibraryObjectTypeDlg.h"
#include "libraries/SelLayersDialog.h"
#include "libraries/VantorModalLibBrowserDlg.h"
#include "libraries/VantorMaterialEditor.h"
#include "objects/TarskSettingsDlg.h"
#include "objects/VantorPlantPage.h"
#include "renderwindow/PauseRenderDlg.h"
#include "renderwindow/PostProcessDialog.h"
#include "renderwindow/RenderFrameResources.h"
#include "renderwindow/RenderStatsDlg.h"
#include "renderwindow/SaveImageDlg.h"
#include "renderwindow/ToneOperatorDlg.h"
#include "renderwindow/VantorShowRenderArea.h"
#include "renderwindow/WritingDibDlg.h"
#include "core/ProgressDlg.h"
#include "render/RadiosityDialogs.h"
#include "render/RadiosityModlessDlg.h"
#include "render/RadiositySolutionFiles.h"
#include "scripting/VantorScriptValues.h"
#include "settings/VantorOptionsRenderPage.h"
#include "settings/VantorObjProperties.h"
#include "settings/VantorRenderPage1.h"
#include "settings/VantorRenderPage2.h"
#include "settings/VtObjectPropPage.h"
#include "settings/VantorOptionsPage.h"
#include "settings/VantorOptionsPage2.h"

namespace {

// The plug-in's icon: a white "V" on a blue disc, 32 x 32 pixels with alpha.
win32::ImageResource MakeVantorIcon() {
  win32::ImageResource icon;
  // The render window's menu uses this id too. That is no clash, because Windows resource ids need
  // to be distinct only within one type.
  icon.id = IDR_RENDERFRAME;
  icon.width = icon.height = 32;
  // Alpha 0 everywhere makes the corners transparent, since the loop below skips pixels outside
  // the disc.
  icon.pixels.assign(32 * 32, 0x00000000u);
  // The middle of the pixel indices 0 to 31, so the disc is symmetrical.
  const double c = 15.5;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const double dx = x - c, dy = y - c;
      // Compares squared distances, which saves a square root. The limit is 240.25: pixel (0, 15)
      // gives 240.25 + 0.25 and stays transparent, while (1, 15) gives 210.5 and is painted, so
      // the disc covers columns 1 to 30.
      if (dx * dx + dy * dy > 15.5 * 15.5) continue;
      // As a number the value reads alpha, red, green, blue; stored little-endian its bytes lie in
      // the order blue, green, red, alpha.
      uint32_t pixel = 0xFF1E5AB4u;   // BGRA: opaque blue
      // The two strokes of the "V", from the top corners down to the middle.
      const double t = (y - 6) / 20.0;
      // t runs from 0 at row 6 to 1 at row 26. Rows outside that range stay plain blue, which ends
      // the strokes inside the disc.
      if (t >= 0.0 && t <= 1.0) {
        // The strokes start at columns 7 and 24 and meet at 15.5. Halfway down, at row 16, t is
        // 0.5 and they stand at 11.25 and 19.75.
        const double left = 7 + t * 8.5, right = 24 - t * 8.5;
        // The distance is measured along the row, so a stroke is three or four pixels wide:
        // columns 6 to 8 at row 6, columns 10 to 13 at row 16.
        if (std::fabs(x - left) < 2.0 || std::fabs(x - right) < 2.0) pixel = 0xFFFFFFFFu;
      }
      // Rows follow one another from the top, 32 pixels each, so pixel (7, 6) has index 6 * 32 + 7
      // = 199.
      icon.pixels[static_cast<size_t>(y) * 32 + static_cast<size_t>(x)] = pixel;
    }
  }
  return icon;
}

// A plain command: no flags and no children. The id is what the window receives in WM_COMMAND when
// the entry is chosen.
win32::MenuItem Item(UINT id, const wchar_t* text) { return win32::MenuItem{id, text, 0, {}}; }
win32::MenuItem Separator() { return win32::MenuItem{0, L"", MF_SEPARATOR, {}}; }
// A popup has id 0 because opening it is not a command. The entries are taken by value and moved
// on, so popups can be nested, as "&Utilities" is within "V&antor".
win32::MenuItem Popup(const wchar_t* text, std::vector<win32::MenuItem> items) {
  return win32::MenuItem{0, text, MF_POPUP, std::move(items)};
}

// Menu 12004. The first three popups (a test popup of the host's render
// commands and the older raytrace and photometric popups) are not used.
win32::MenuTemplate MakeVantorMenu() {
  win32::MenuTemplate menu;
  menu.id = IDR_VANTOR_MENU;
  // An ampersand marks the access key of the letter after it. Some commands occur in several
  // popups, ID_VANTOR_RENDER in three of them, so whatever is done by command id concerns more
  // than one entry. The unused popups still take up positions: "V&antor" has index 3 counted from
  // zero, and removing one before it would shift that.
  menu.items = {
      Popup(L"Host Render", {Item(ID_HOSTRENDER_TEST, L"Test"), Item(ID_HOSTRENDER_TEST2, L"Test &2")}),
      Popup(L"Ra&ytrace", {Item(ID_VANTOR_RENDER, L"&Render..."), Item(ID_VANTOR_RENDER_WINDOW, L"Render &Window")}),
      Popup(L"&Photometric",
            {Item(ID_VANTOR_RENDER, L"&Render..."), Item(ID_VANTOR_RENDER_WINDOW, L"Render &Window"), Separator(),
             Item(ID_VANTOR_RADIOSITY_CALCULATE, L"&Calculate...")}),
      Popup(L"V&antor",
            {
                Item(ID_VANTOR_RAYTRACE, L"Ra&ytrace"),
                Item(ID_VANTOR_PHOTOMETRIC, L"P&hotometric"),
                Separator(),
                Item(ID_VANTOR_RENDER, L"&Render..."),
                Item(ID_VANTOR_RENDER_WINDOW, L"Render &Window"),
                Separator(),
                Item(ID_VANTOR_RENDER_PREVIEW, L"Render &Preview..."),
                Item(ID_VANTOR_RENDER_PREVIEW_WINDOW, L"Render Preview Win&dow"),
                Separator(),
                Item(ID_VANTOR_MATERIALS, L"&Materials..."),
                Item(ID_VANTOR_PLANTS, L"&Plants..."),
                Item(ID_VANTOR_LIGHTS, L"&Lights..."),
                Item(ID_VANTOR_ENVIRONMENT, L"&Environment..."),
                Separator(),
                Item(ID_VANTOR_DAYLIGHT, L"Create &Daylight  Source..."),
                Item(ID_VANTOR_INSERT_RPC, L"&Insert RPC Objects..."),
                Separator(),
                Popup(L"&Utilities",
                      {Item(ID_VANTOR_SHOW_RENDER_AREA, L"Show Render &Area..."),
                       Item(ID_VANTOR_RENDER_TO, L"Render &To"), Separator(),
                       Item(ID_VANTOR_RENDER_TEXTURES, L"Create Render &Textures"),
                       Item(ID_VANTOR_TRANSPORT, L"Transport &Model and Materials..."),
                       Item(ID_VANTOR_REFRESH_BITMAPS, L"Refresh &Bitmaps"), Separator(),
                       Item(ID_VANTOR_EDIT_OBJECT_MATERIAL, L"&Edit Object Material"),
                       Item(ID_VANTOR_UPDATE_BASE_MATERIAL, L"&Update Base Material Properties"),
                       Item(ID_VANTOR_DEFAULT_MATERIAL, L"Set Render Material To &Default"), Separator(),
                       Item(ID_VANTOR_EDIT_PLANT, L"Edit &Plant")}),
                Separator(),
                Popup(L"Radiosit&y",
                      {Item(ID_VANTOR_RADIOSITY_ENABLE, L"&Enable"),
                       Item(ID_VANTOR_RADIOSITY_CALCULATE, L"&Calculate..."),
                       Item(ID_VANTOR_RADIOSITY_SAVE, L"&Save Solution..."),
                       Item(ID_VANTOR_RADIOSITY_RESTORE, L"&Restore Solution...")}),
                Separator(),
                Item(ID_VANTOR_WEB_SITE, L"Vantor &Web Site..."),
                Item(ID_VANTOR_CHECK_UPDATES, L"Check for &Updates..."),
                Separator(),
                Item(ID_VANTOR_HELP_TOPICS, L"&Help Topics..."),
                Item(ID_VANTOR_GETTING_STARTED, L"&Getting Started..."),
                Separator(),
                Item(ID_VANTOR_ABOUT, L"&About Vantor..."),
                Separator(),
                Item(ID_VANTOR_PROPERTIES, L"Pr&operties..."),
                Item(ID_VANTOR_OPTIONS, L"&Options"),
            }),
  };
  return menu;
}

// Fills a local table step by step. Nothing here looks for an id entered twice, so a new resource
// needs one that is still free within its type.
win32::ResourceTable MakeTable() {
  win32::ResourceTable table;
  table.icons.push_back(MakeVantorIcon());
  table.menus.push_back(MakeVantorMenu());
  AddRenderFrameResources(table);
  AddWritingDibDlgResources(table);
  AddHDRISimplifiedDialogResources(table);
  AddLightDomeDialogResources(table);
  AddPauseRenderDlgResources(table);
  AddSaveImageDlgResources(table);
  AddRenderStatsDlgResources(table);
  AddToneOperatorDlgResources(table);
  AddProgressDlgResources(table);
  AddRadiosityDialogResources(table);
  // Not a repeat of the call before it: the names differ by one letter, and these are two separate
  // functions.
  AddRadiosityDialogsResources(table);
  AddRadiositySolutionFileResources(table);
  AddPostProcessDialogResources(table);
  AddShowRenderRectDlgResources(table);
  AddLightFixturePropDlgResources(table);
  AddAmbientDialogResources(table);
  AddDaylightSourceDialogResources(table);
  AddAboutDlgResources(table);
  // Draws its bitmaps pixel by pixel instead of loading them, one for each entry of
  // CVantorImageListSet::kStrips. This work is a reason to build the table just once.
  AddImageStripResources(table);
  AddOptionsRenderPageResources(table);
  AddObjectPropPageResources(table);
  AddLightPageResources(table);
  AddWavePageResources(table);
  AddEditWavesDlgResources(table);
  AddDecalsPageResources(table);
  AddPlantPageResources(table);
  AddMaterialExportImportResources(table);
  AddPlanarDecalProjectionDlgResources(table);
  AddObjRadiosityPageResources(table);
  AddRenderPage1Resources(table);
  AddRenderPage2Resources(table);
  AddVantorOptionsPageResources(table);
  AddVantorOptionsPage2Resources(table);
  AddOverwriteLibraryObjectWarningDlgResources(table);
  AddNewLibraryObjectTypeDlgResources(table);
  AddLibraryNameDialogResources(table);
  AddModalLibBrowserDlgResources(table);
  AddSelLayersDialogResources(table);
  // Adds a single drawn bitmap of 64 x 16 pixels, four button pictures side by side.
  AddListButtonsBitmapResources(table);
  AddVantorMaterialEditorResources(table);
  AddContentTabDropTargetResources(table);
  AddVantorContentListCtrlResources(table);
  AddDecalMappingModeDlgResources(table);
  // Adds strings as well as a dialog, so leaving out such a call can also cost texts that are
  // looked up by id.
  AddTarskSettingsDlgResources(table);
  AddScriptValueResources(table);
  VantorDate built;
  // The date is used only if the build text could be parsed. Otherwise the version fields are left
  // as the table's construction set them, and the rest of the table is still returned.
  if (ParseBuildDate(VantorBuildDateText(), built)) {
    table.hasVersion = true;
    table.version = MakeVantorVersionResource(built);
  }
  return table;
}

}  // namespace

// The static local is initialised on the first call, and C++ makes other threads wait until that
// is done. The reference stays valid until the program's statics are destroyed, so callers need
// not copy the table. Functions called from MakeTable must work on the table passed to them:
// calling this one there would re-enter the unfinished initialisation, which is undefined
// behaviour.
const win32::ResourceTable& VantorResourceTable() {
  static const win32::ResourceTable table = MakeTable();
  return table;
}
