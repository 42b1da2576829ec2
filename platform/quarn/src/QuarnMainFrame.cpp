// The host's main window: an MFC window with the host's menu bar, which
// routes the commands, prompts and pop-up initialisation of plug-in menus
// to their plug-ins.
#include <afxwin.h>

#include <algorithm>

#include "QuarnDropHost.h"
#include "QuarnHost.h"
#include "quarn/QuarnLayerListCtrl.h"
#include "quarn/QuarnApp.h"
#include "quarn/QuarnPlugIn.h"

namespace {

constexpr UINT kFileNew = 0xE100, kFileSave = 0xE103, kFileExit = 0xE141;

// Searches submenus as well. GetMenuItemCount gives -1 for a handle that is no menu, so the loop
// then does not run and the answer is false.
bool MenuHasItem(HMENU menu, UINT id) {
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    if (HMENU sub = GetSubMenu(menu, i)) {
      if (MenuHasItem(sub, id)) return true;
    } else if (GetMenuItemID(menu, i) == id) {
      return true;
    }
  }
  return false;
}

bool MenuHasPopup(HMENU menu, HMENU popup) {
  // The popup itself counts, so a plug-in's top pop-up and those nested in it lead to the same
  // owner.
  if (menu == popup) return true;
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i)
    if (HMENU sub = GetSubMenu(menu, i); sub != nullptr && MenuHasPopup(sub, popup)) return true;
  return false;
}

CQuarnPlugIn* MenuOwner(HMENU popup, UINT id, bool byId) {
  for (const CQuarnHost::InsertedMenu& m : QuarnHostState().menus) {
    // A listed pop-up may have been destroyed in the meantime; such a handle is passed over. The
    // first entry that matches wins.
    if (!IsMenu(m.popup)) continue;
    if (byId ? MenuHasItem(m.popup, id) : MenuHasPopup(m.popup, popup)) return m.plugin;
  }
  return nullptr;
}

class CQuarnMainFrame : public CWnd {
 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    CQuarnApp& app = QuarnApp();
    switch (message) {
      case WM_COMMAND: {
        const UINT id = LOWORD(wParam);
        // The host's own File commands are tested first, so a plug-in item with the same id would
        // not reach its plug-in.
        if (id == kFileNew) return app.RunMenuScript(L"! _New"), 0;
        if (id == kFileSave) return app.RunMenuScript(L"! _Save"), 0;
        if (id == kFileExit) return app.RunMenuScript(L"! _Exit"), 0;
        if (CQuarnPlugIn* p = MenuOwner(nullptr, id, true)) {
          p->OnPlugInMenuCommand(id);
          return 0;
        }
        break;
      }
      case WM_INITMENUPOPUP: {
        HMENU popup = reinterpret_cast<HMENU>(wParam);
        if (CQuarnPlugIn* p = MenuOwner(popup, 0, false)) {
          p->OnInitPlugInMenuPopups(popup, LOWORD(lParam));
          return 0;
        }
        break;
      }
      case WM_MENUSELECT: {
        const UINT id = LOWORD(wParam);
        if (CQuarnPlugIn* p = MenuOwner(nullptr, id, true)) {
          // The current prompt goes in as the starting text, so a plug-in that leaves the string
          // alone leaves the prompt as it was.
          LX_wString text = app.CommandPrompt();
          p->GetMenuMessageString(reinterpret_cast<HMENU>(lParam), id, text);
          app.SetCommandPrompt(text);
          return 0;
        }
        break;
      }
      case WM_DESTROY: {
        // Plug-in pop-ups belong to their plug-ins: they leave the menu bar
        // before the bar is destroyed with the window.
        HMENU bar = ::GetMenu(m_hWnd);
        for (const CQuarnHost::InsertedMenu& m : QuarnHostState().menus) {
          // Counting down keeps the remaining positions valid after a removal. RemoveMenu detaches
          // the pop-up without destroying it, whereas DeleteMenu would destroy it.
          for (int i = bar != nullptr ? GetMenuItemCount(bar) - 1 : -1; i >= 0; --i)
            if (GetSubMenu(bar, i) == m.popup) RemoveMenu(bar, static_cast<UINT>(i), MF_BYPOSITION);
        }
        break;
      }
      default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

}  // namespace

HWND CQuarnApp::CreateMainWindow() {
  if (MainWnd() != nullptr) return m_host->main_window;
  // Objects left from an earlier window are freed here, before the pointers in m_host are
  // overwritten below.
  QuarnDestroyMainFrame(*m_host);
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  AppendMenuW(file, MF_STRING, kFileNew, L"&New");
  AppendMenuW(file, MF_STRING, kFileSave, L"&Save");
  AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(file, MF_STRING, kFileExit, L"E&xit");
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"&File");
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(CreatePopupMenu()), L"&Help");
  auto* frame = new CQuarnMainFrame();
  if (!frame->CreateEx(0, nullptr, L"Quarn", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1600, 1000, nullptr, bar)) {
    delete frame;
    // Without a window the bar has no owner, so it is destroyed by hand, with the File and Help
    // menus in it. No plug-in pop-up has been inserted yet, so none is lost.
    DestroyMenu(bar);
    return nullptr;
  }
  m_host->main_frame = frame;
  m_host->main_window = frame->GetSafeHwnd();
  m_host->menu_bar = bar;
  // The layer list along the right edge, above the views; drags over the
  // main window and its children reach the host's one drop target.
  auto* layers = new CQuarnLayerListCtrl();
  if (layers->CreateEx(0, nullptr, L"Layers", WS_CHILD | WS_VISIBLE, 1400, 0, 200, 1000, frame->GetSafeHwnd(), nullptr))
    m_host->layer_list = layers;
  else
    delete layers;
  // Painted at once, as a shown window is, so that no paint stays pending.
  ::UpdateWindow(frame->GetSafeHwnd());
  if (m_host->layer_list != nullptr) ::UpdateWindow(m_host->layer_list->GetSafeHwnd());
  auto* drop = new CQuarnDropHost();
  if (drop->Register(frame))
    m_host->drop_host = drop;
  else
    delete drop;
  // Plug-in menus put in before the window existed.
  for (const CQuarnHost::InsertedMenu& m : m_host->menus) {
    // New menus go just before Help, the last entry. With File and Help the first goes to position
    // 1 and the next to 2, so they keep the order of the list.
    const int pos = std::max(GetMenuItemCount(bar) - 1, 0);
    InsertMenuW(bar, static_cast<UINT>(pos), MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(m.popup),
                m.title.c_str());
  }
  return m_host->main_window;
}

CWnd* CQuarnApp::MainFrame() const { return MainWnd() != nullptr ? m_host->main_frame : nullptr; }

CQuarnLayerListCtrl* CQuarnApp::LayerListCtrl() const { return MainWnd() != nullptr ? m_host->layer_list : nullptr; }

// Tears down in reverse order of creation: the drop target first, then the child list, then the
// frame. Each pointer is cleared after its delete, so a second call finds nothing to do, and a
// partly built host is accepted too.
void QuarnDestroyMainFrame(CQuarnHost& host) {
  if (host.drop_host != nullptr) {
    host.drop_host->Revoke();
    delete host.drop_host;
    host.drop_host = nullptr;
  }
  if (host.layer_list != nullptr) {
    // The window can be gone before its object, for instance when the frame was closed and took
    // its child along; then there is only the object to delete.
    if (host.layer_list->GetSafeHwnd() != nullptr && ::IsWindow(host.layer_list->GetSafeHwnd()))
      host.layer_list->DestroyWindow();
    delete host.layer_list;
    host.layer_list = nullptr;
  }
  if (host.main_frame != nullptr) {
    if (host.main_frame->GetSafeHwnd() != nullptr && ::IsWindow(host.main_frame->GetSafeHwnd()))
      host.main_frame->DestroyWindow();
    delete host.main_frame;
    host.main_frame = nullptr;
  }
  host.main_window = nullptr;
  host.menu_bar = nullptr;
}
