/*
 * Builds the render window's two menus as templates in memory and adds them to the resource table,
 * together with the prompts of some commands. Small helpers make the entries and the plain menu is
 * nested from them. The filter variant starts from that plain menu and then changes it, so an edit
 * to the plain menu reaches both. AddRenderFrameResources is the entry point and only appends to
 * the table.
 */
#include "renderwindow/RenderFrameResources.h"

#include <afxres.h>

#include <string>

#include "resources/VantorResourceIds.h"

namespace {

win32::MenuItem Item(UINT id, const wchar_t* text) { return win32::MenuItem{id, text, 0, {}}; }
win32::MenuItem Separator() { return win32::MenuItem{0, L"", MF_SEPARATOR, {}}; }
// A popup has no command of its own, hence id 0. Code that looks for one has to compare its
// caption, as the filter menu does.
win32::MenuItem Popup(const wchar_t* text, std::vector<win32::MenuItem> items) {
  return win32::MenuItem{0, text, MF_POPUP, std::move(items)};
}

win32::MenuTemplate MakeRenderFrameMenu() {
  win32::MenuTemplate menu;
  menu.id = IDR_RENDERFRAME;
  menu.items = {
      Popup(L"&File", {Item(ID_RENDER_SAVE_AS, L"Save &As..."), Item(ID_RENDER_PRINT, L"&Print"), Separator(),
                       Item(ID_RENDER_EXPORT_OXI, L"&Export to OXI file"),
                       Item(ID_RENDER_EXPORT_HDR, L"Export to HDR file"),
                       Item(ID_RENDER_EXPORT_EPIX, L"Export to EPIX"), Separator(),
                       Item(ID_RENDER_EXIT, L"E&xit")}),
      Popup(L"&Edit", {Item(ID_RENDER_COPY, L"&Copy")}),
      Popup(L"&View",
            {Item(ID_RENDER_ZOOM_NORMAL, L"&Normal Viewing 1:1"),
             Popup(L"Zoom &In",
                   {Item(ID_RENDER_ZOOM_IN_10, L"In 10x"), Item(ID_RENDER_ZOOM_IN_9, L"In 9x"),
                    Item(ID_RENDER_ZOOM_IN_8, L"In 8x"), Item(ID_RENDER_ZOOM_IN_7, L"In 7x"),
                    Item(ID_RENDER_ZOOM_IN_6, L"In 6x"), Item(ID_RENDER_ZOOM_IN_5, L"In 5x"),
                    Item(ID_RENDER_ZOOM_IN_4, L"In 4x"), Item(ID_RENDER_ZOOM_IN_3, L"In 3x"),
                    Item(ID_RENDER_ZOOM_IN_2, L"In 2x")}),
             Popup(L"Zoom &Out",
                   {Item(ID_RENDER_ZOOM_OUT_2, L"Out 2x"), Item(ID_RENDER_ZOOM_OUT_3, L"Out 3x"),
                    Item(ID_RENDER_ZOOM_OUT_4, L"Out 4x"), Item(ID_RENDER_ZOOM_OUT_5, L"Out 5x"),
                    Item(ID_RENDER_ZOOM_OUT_6, L"Out 6x"), Item(ID_RENDER_ZOOM_OUT_7, L"Out 7x"),
                    Item(ID_RENDER_ZOOM_OUT_8, L"Out 8x"), Item(ID_RENDER_ZOOM_OUT_9, L"Out 9x"),
                    Item(ID_RENDER_ZOOM_OUT_10, L"Out 10x")}),
             Separator(), Item(ID_RENDER_TOOLBARS, L"ToolBars"), Item(ID_RENDER_STATUS_BAR, L"Status bar"),
             Separator(), Item(ID_RENDER_SHOW_ALPHA, L"Show &Alpha"),
             Item(ID_RENDER_SHOW_ZBUFFER, L"Show &ZBuffer")}),
      Popup(L"&Image", {Item(ID_RENDER_EXPOSURE_CONTROL, L"&Exposure Control..."),
                        Item(ID_RENDER_POST_PROCESSING, L"&Post Processing"),
                        Item(ID_RENDER_IMAGE_INFORMATION, L"I&mage Information")}),
      Popup(L"&Help", {Item(ID_RENDER_DISPLAY_HELP, L"Display Help")}),
  };
  return menu;
}

// The same menu with the filter popup after the Image menu and Undo and
// Redo before Copy.
win32::MenuTemplate MakeRenderFrameFilterMenu() {
  win32::MenuTemplate menu = MakeRenderFrameMenu();
  menu.id = IDR_RENDERFRAME_FILTER;
  // The Edit popup is found by its exact caption, ampersand included. If that caption changes in
  // MakeRenderFrameMenu, nothing matches and the menu comes out without Undo and Redo.
  for (win32::MenuItem& popup : menu.items) {
    if (popup.text == L"&Edit")
      popup.children.insert(popup.children.begin(), {Item(ID_EDIT_UNDO, L"&Undo\tCtrl+Z"),
                                               Item(ID_EDIT_REDO, L"&Redo\tCtrl+Y"), Separator()});
  }
  std::vector<win32::MenuItem> filters{Item(ID_RENDER_NO_FILTER, L"No Filter Plug-ins installed")};
  // The numbers count from 1: id 32821 gives FILTER_1 and 32840 gives FILTER_20. Id 32841 is left
  // out of the loop and gets its own text below, so 21 placeholders fill an unbroken id range.
  for (UINT id = ID_RENDER_FILTER_1; id < ID_RENDER_FILTER_LAST; ++id) {
    const std::wstring text = L"FILTER_" + std::to_wstring(id - ID_RENDER_FILTER_1 + 1);
    filters.push_back(Item(id, text.c_str()));
  }
  filters.push_back(Item(ID_RENDER_FILTER_LAST, L"FILTER_LAST"));
  // end() - 1 is the Help popup, so Filter lands between Image and Help. This relies on Help
  // staying last in the base menu.
  menu.items.insert(menu.items.end() - 1, Popup(L"&Filter", std::move(filters)));
  return menu;
}

}  // namespace

void AddRenderFrameResources(win32::ResourceTable& table) {
  table.menus.push_back(MakeRenderFrameMenu());
  table.menus.push_back(MakeRenderFrameFilterMenu());
  // A prompt belongs to its command by having the same id as the menu item. The zoom steps and the
  // exports, for example, get none here.
  table.strings.push_back({ID_RENDER_SAVE_AS, L"Save rendered image to file"});
  table.strings.push_back({ID_RENDER_COPY, L"Copy rendered image to Windows clipboard"});
  table.strings.push_back({ID_RENDER_PRINT, L"Print rendered image"});
  table.strings.push_back({ID_RENDER_EXIT, L"Close render window"});
  table.strings.push_back({ID_RENDER_DISPLAY_HELP, L"Display help"});
  table.strings.push_back({ID_RENDER_EXPOSURE_CONTROL, L"Adjust Image"});
}
