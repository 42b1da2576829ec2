/*
 * Drives the main window's menus by sending it, one after the other, the messages that a user's
 * clicks would cause, and runs a few further host commands. Menu and ListMenu both ask for a path,
 * let Walk open the popups along it and find the last title, and then act on the MenuPlace it
 * filled in. A popup must get its init message before its items are read, since the window may add
 * or gray them only then. The other commands hand their work to the shell, the render plug-in or
 * the help system.
 */
#include "MenuCommands.h"

#include <htmlhelp.h>

#include <string>
#include <vector>

namespace quarnhost {
namespace {

CQuarnApp& App() { return QuarnApp(); }

// Enter alone counts as an answer only with acceptNothing: the result is then true, text stays as
// it was, and *nothing is set. The flag is never set back to false here, so the caller must start
// it as false.
bool AskText(const wchar_t* prompt, LX_wString& text, bool acceptNothing, bool* nothing = nullptr) {
  CQuarnGetString get;
  get.SetCommandPrompt(prompt);
  get.AcceptNothing(acceptNothing);
  const CQuarnGet::result r = get.GetString();
  if (r == CQuarnGet::nothing && acceptNothing) {
    if (nothing != nullptr) *nothing = true;
    return true;
  }
  if (r != CQuarnGet::string) return false;
  text = get.String();
  return true;
}

// Items are read by position because a popup has no command id to ask by. The buffer holds 255
// characters and the closing zero; a longer title is cut. It starts zeroed, so an item without
// text gives an empty string.
std::wstring ItemLabel(HMENU menu, int position) {
  wchar_t text[256] = {};
  ::GetMenuStringW(menu, static_cast<UINT>(position), text, 256, MF_BYPOSITION);
  return QuarnMenuItemLabel(text);
}

// GetMenuState answers -1 for an item that does not exist. That value has all bits set and would
// pass for grayed, so it is excluded first.
bool Grayed(UINT state) { return state != static_cast<UINT>(-1) && (state & (MF_GRAYED | MF_DISABLED)) != 0; }

// Cuts at each ">" and trims nothing. For "File>Save" the first pass finds end = 4 and stores
// "File", the second starts at 5 and stores "Save". The result has at least one part: an empty
// path gives one empty title, and "File>" gives "File" and an empty title.
std::vector<std::wstring> SplitPath(const std::wstring& path) {
  std::vector<std::wstring> parts;
  size_t start = 0;
  for (;;) {
    const size_t end = path.find(L'>', start);
    parts.push_back(path.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
    if (end == std::wstring::npos) break;
    start = end + 1;
  }
  return parts;
}

// Where a path led: the menu that holds the last title and its position.
struct MenuPlace {
  // A position in its holder rather than a command id, so that the place can also name a popup.
  // Both fields mean something only after Walk answered true.
  HMENU holder = nullptr;
  int position = -1;
};

// Opens the popups of the path as a person would, each only when it is
// enabled once its parent is open; the last title is only found. False
// with the reason printed.
bool Walk(HWND window, const std::wstring& path, MenuPlace& place) {
  HMENU menu = ::GetMenu(window);
  if (menu == nullptr) {
    App().Print(L"Menu: the main window has no menu bar.\n");
    return false;
  }
  ::SendMessageW(window, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
  const std::vector<std::wstring> parts = SplitPath(path);
  std::wstring walked;
  for (size_t p = 0; p < parts.size(); ++p) {
    int found = -1;
    const int count = ::GetMenuItemCount(menu);
    // Stops at the first match, so of two items with the same title the upper one is taken.
    for (int i = 0; i < count && found < 0; ++i)
      if (win32::EqualNoCase(ItemLabel(menu, i), parts[p])) found = i;
    // Grows with each level, so that a message names the path up to the title that failed and not
    // the whole request.
    walked += (p > 0 ? L">" : L"") + parts[p];
    if (found < 0) {
      App().Print(L"Menu: there is no menu item \"%s\".\n", walked.c_str());
      return false;
    }
    // Returns before the popup and gray tests below: whether the last item may be a popup, or
    // grayed, is for the calling command to decide.
    if (p + 1 == parts.size()) {
      place.holder = menu;
      place.position = found;
      return true;
    }
    HMENU sub = ::GetSubMenu(menu, found);
    if (sub == nullptr) {
      App().Print(L"Menu: \"%s\" is not a popup menu.\n", walked.c_str());
      return false;
    }
    // The state is read only now, after the parent popup got its init message in the pass before,
    // because a window commonly updates its items while handling that message.
    if (Grayed(::GetMenuState(menu, static_cast<UINT>(found), MF_BYPOSITION))) {
      App().Print(L"Menu: the popup \"%s\" is grayed.\n", walked.c_str());
      return false;
    }
    ::SendMessageW(window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub), MAKELPARAM(found, FALSE));
    // The handler runs inside SendMessage and may have destroyed the window, and its menus with
    // it; the handles must not be used after that.
    if (!::IsWindow(window)) return false;
    menu = sub;
  }
  // Not reached, since SplitPath gives at least one part and the last part returns inside the
  // loop.
  return false;
}

HWND MainWindow() {
  HWND window = App().MainWnd();
  if (window == nullptr) App().Print(L"Menu: the host has no main window.\n");
  return window;
}

}  // namespace

CQuarnCommand::result MenuCommand(const CQuarnCommandContext&) {
  LX_wString path;
  if (!AskText(L"Menu item (titles joined by \">\")", path, false)) return CQuarnCommand::cancel;
  HWND window = MainWindow();
  MenuPlace place;
  if (window == nullptr || !Walk(window, path.Array(), place)) return CQuarnCommand::failure;
  const UINT position = static_cast<UINT>(place.position);
  // Tested before the id, because GetMenuItemID answers -1 for a popup and the message below would
  // be less exact.
  if (::GetSubMenu(place.holder, place.position) != nullptr) {
    App().Print(L"Menu: \"%s\" is a popup menu, not an item.\n", path.Array());
    return CQuarnCommand::failure;
  }
  const UINT id = ::GetMenuItemID(place.holder, place.position);
  // A separator normally has the id 0, and -1 means that the item has no id; neither can be sent
  // as a command.
  if (id == 0 || id == static_cast<UINT>(-1)) {
    App().Print(L"Menu: \"%s\" is not an item that can be chosen.\n", path.Array());
    return CQuarnCommand::failure;
  }
  const UINT state = ::GetMenuState(place.holder, position, MF_BYPOSITION);
  // Cleared first, so that a prompt found after WM_MENUSELECT was set by its handler and is not
  // left over from earlier.
  App().SetCommandPrompt(L"");
  ::SendMessageW(window, WM_MENUSELECT, MAKEWPARAM(id, state & 0xFFFF), reinterpret_cast<LPARAM>(place.holder));
  if (const wchar_t* prompt = App().CommandPrompt(); prompt != nullptr && *prompt != 0)
    App().Print(L"Prompt: %s\n", prompt);
  // Comes after the selection on purpose: a grayed item still shows its prompt, as it does under
  // the mouse, but WM_COMMAND is not sent for it.
  if (Grayed(state)) {
    App().Print(L"Menu: the item \"%s\" is grayed.\n", path.Array());
    return CQuarnCommand::failure;
  }
  ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, 0), 0);
  // Success means that the command was sent; the window's answer to WM_COMMAND is not looked at.
  return CQuarnCommand::success;
}

CQuarnCommand::result ListMenuCommand(const CQuarnCommandContext&) {
  LX_wString path;
  bool bar = false;
  if (!AskText(L"Menu (titles joined by \">\", Enter for the menu bar)", path, true, &bar))
    return CQuarnCommand::cancel;
  HWND window = MainWindow();
  if (window == nullptr) return CQuarnCommand::failure;
  HMENU menu = ::GetMenu(window);
  if (!bar) {
    MenuPlace place;
    if (!Walk(window, path.Array(), place)) return CQuarnCommand::failure;
    // Walk only found this popup, so it still has to be opened here before its items are listed.
    HMENU sub = ::GetSubMenu(place.holder, place.position);
    if (sub == nullptr) {
      App().Print(L"Menu: \"%s\" is not a popup menu.\n", path.Array());
      return CQuarnCommand::failure;
    }
    ::SendMessageW(window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub), MAKELPARAM(place.position, FALSE));
    menu = sub;
  }
  if (menu == nullptr) return CQuarnCommand::failure;
  App().Print(L"Menu %s:\n", bar ? L"bar" : path.Array());
  const int count = ::GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    const UINT state = ::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
    const bool popup = ::GetSubMenu(menu, i) != nullptr;
    // For a popup, GetMenuState puts the number of its items in the high byte. One with 8 items
    // gives 0x0800, the value of MF_SEPARATOR, and would be listed as a line without the popup
    // test.
    if (!popup && (state & MF_SEPARATOR)) {
      App().Print(L"  ---\n");
      continue;
    }
    std::wstring line = L"  " + ItemLabel(menu, i) + (popup ? L" >" : L"");
    if (state & MF_CHECKED) line += L" [checked]";
    if (Grayed(state)) line += L" [grayed]";
    App().Print(L"%s\n", line.c_str());
  }
  return CQuarnCommand::success;
}

// The target goes to the shell whole, as the file to open: nothing of it
// becomes a command line.
CQuarnCommand::result RunCommand(const CQuarnCommandContext&) {
  LX_wString target;
  if (!AskText(L"File or address to open", target, false)) return CQuarnCommand::cancel;
  App().Print(L"Opening %s\n", target.Array());
  const HINSTANCE result = ::ShellExecuteW(App().MainWnd(), L"open", target, nullptr, nullptr, SW_SHOWNORMAL);
  // ShellExecute returns a number dressed as a handle: values above 32 mean success, the others
  // are error codes.
  if (reinterpret_cast<INT_PTR>(result) <= 32) {
    App().Print(L"The shell could not open %s.\n", target.Array());
    return CQuarnCommand::failure;
  }
  return CQuarnCommand::success;
}

CQuarnCommand::result RenderPreviewCommand(const CQuarnCommandContext& context) {
  if (context.Document() == nullptr) {
    App().Print(L"No model is open.\n");
    return CQuarnCommand::failure;
  }
  CQuarnRenderPlugIn* renderer = App().CurrentRenderPlugIn();
  if (renderer == nullptr) {
    App().Print(L"RenderPreview: no render plug-in is current; choose one with SetCurrentRenderPlugIn.\n");
    return CQuarnCommand::failure;
  }
  // The plug-in's own result becomes the result of the command.
  return renderer->Render(context, true);
}

CQuarnCommand::result CommandHelpCommand(const CQuarnCommandContext&) {
  LX_wString name;
  if (!AskText(L"Command name", name, false)) return CQuarnCommand::cancel;
  const wchar_t* typed = name.Array();
  while (*typed == L'_' || *typed == L'-') ++typed;
  // The name is looked up without its script prefixes, so "_-Line" is searched as "Line". The
  // second lookup, with the other flag, runs only when the first finds nothing.
  CQuarnCommand* command = App().FindCommand(typed, true);
  if (command == nullptr) command = App().FindCommand(typed, false);
  if (command == nullptr) {
    App().Print(L"CommandHelp: there is no command \"%s\".\n", name.Array());
    return CQuarnCommand::failure;
  }
  LX_wString url;
  // An answer of true with an empty address counts as having no address and falls through to
  // DoHelp.
  if (command->ContextHelpURL(url) && url.IsNotEmpty()) {
    ::HtmlHelpW(App().MainWnd(), url, HH_DISPLAY_TOPIC, 0);
    App().Print(L"Help: %s\n", url.Array());
    return CQuarnCommand::success;
  }
  App().Print(L"Help: the help of %s\n", command->EnglishCommandName());
  command->DoHelp();
  return CQuarnCommand::success;
}

}  // namespace quarnhost
