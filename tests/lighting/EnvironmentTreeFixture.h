// A host with both plug-ins, a new document and an Environment page under a
// test window, whose environment tree shows the application's table: "Day"
// (current) and "Dusk" (background image on, sun off, light dome on).
// Items are named by their path of labels, as a person reads them.
#pragma once

#include <QuarnSdk.h>
#include <ox3objects.h>
#include <win32/scripted_user.h>

#include <gtest/gtest.h>

#include <string>

#include "VantorTest.h"
#include "WindowRecorder.h"
#include "contentbrowser/VantorContentPage.h"
#include "lighting/VantorEnvironmentTreeCtrl.h"
#include "lighting/VantorNamedEnvironment.h"
#include "lighting/VantorNamedEnvironmentTable.h"
#include "render/VantorOxDoc.h"

class EnvironmentTreeFixture : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    ASSERT_NE(Host().NewDocument(), nullptr);
    App().SetCurrentIndex(0);
    doc = Raytrace()->OxDoc();
    ASSERT_NE(doc, nullptr);
    doc->Sun()->SetOn(true);
    doc->Environment()->SetBackgroundImageOn(false);
    Table().Empty();
    Table().AddDefault(doc);
    Table().GetAt(0)->m_Name = L"Day";
    // Dusk: the document's settings with background image on and sun off.
    doc->Environment()->SetBackgroundImageOn(true);
    doc->Sun()->SetOn(false);
    dusk = Table().AddFromDocument(doc);
    Table().GetAt(dusk)->m_Name = L"Dusk";
    Table().GetAt(dusk)->m_bUseLightDome = true;
    Table().GetAt(0)->LoadIntoDocument(*doc);
    App().UpdateFromOxDoc(Raytrace());

    parent_ = recorder_.Create(WS_OVERLAPPEDWINDOW, nullptr, 0, L"Environments", RECT{0, 0, 400, 900});
    page_ = new CVantorContentPage(8);
    ASSERT_TRUE(page_->Create(nullptr, L"Environment", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 900),
                              CWnd::FromHandle(parent_), 110));
    Tree().Rebuild();
  }
  void TearDown() override {
    if (::IsWindow(parent_)) ::DestroyWindow(parent_);
    VantorTest::TearDown();
  }

  static CVantorNamedEnvironmentTable& Table() { return *VantorApp().NamedEnvironmentTable(); }
  CVantorEnvironmentTreeCtrl& Tree() { return page_->EnvironmentTree(); }

  // The item at a path of labels below the root ("Day\Sun and Sky"), or
  // null.
  HTREEITEM Find(const std::wstring& path) {
    HTREEITEM item = Tree().RootItem();
    if (path.empty()) return item;
    size_t start = 0;
    while (item != nullptr && start <= path.size()) {
      const size_t end = path.find(L'\\', start);
      const std::wstring part = path.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
      HTREEITEM child = Tree().GetChildItem(item);
      while (child != nullptr && std::wstring(static_cast<const wchar_t*>(Tree().GetItemText(child))) != part)
        child = Tree().GetNextSiblingItem(child);
      item = child;
      if (end == std::wstring::npos) break;
      start = end + 1;
    }
    return item;
  }
  int Image(const std::wstring& path) {
    int image = -2, selected = -2;
    HTREEITEM item = Find(path);
    if (item == nullptr || !Tree().GetItemImage(item, image, selected)) return -2;
    EXPECT_EQ(image, selected) << "the selected image is the same";
    return image;
  }
  // The labels of an item's children, joined by '|'.
  std::wstring Children(HTREEITEM item) {
    std::wstring labels;
    for (HTREEITEM child = Tree().GetChildItem(item); child != nullptr; child = Tree().GetNextSiblingItem(child))
      labels += (labels.empty() ? L"" : L"|") + std::wstring(static_cast<const wchar_t*>(Tree().GetItemText(child)));
    return labels;
  }
  // The person acts on the tree (its items named under the root).
  bool Act(headless::UserAction action) {
    using Kind = headless::UserAction::Kind;
    if (action.kind == Kind::SelectItem || action.kind == Kind::RightClickItem ||
        action.kind == Kind::DoubleClickItem || action.kind == Kind::ExpandItem)
      action.text = action.text.empty() ? L"Render Environments" : L"Render Environments\\" + action.text;
    return headless::ScriptedUser::Perform(parent_, action);
  }
  static void Pump() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }

  CVantorOxDoc* doc = nullptr;
  int dusk = -1;
  WindowRecorder recorder_;
  HWND parent_ = nullptr;
  CVantorContentPage* page_ = nullptr;
};
