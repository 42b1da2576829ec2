// What the tests of the light dome dialog and of the manager share: a new
// model with the raytrace plug-in current and its current named
// environment, domes added to the table, and readers of live dialogs.
#pragma once

#include <QuarnSdk.h>
#include <gtest/gtest.h>
#include <win32/scripted_user.h>

#include <string>
#include <vector>

#include "VantorTest.h"
#include "lighting/VantorLightDome.h"
#include "lighting/VantorLightDomeTable.h"
#include "lighting/VantorNamedEnvironment.h"
#include "lighting/VantorNamedEnvironmentTable.h"
#include "render/VantorOxDoc.h"

inline std::wstring NameOf(const CVantorLightDome& dome) {
  LX_wString name;
  dome.GetName(name);
  return static_cast<const wchar_t*>(name);
}

inline std::wstring Text(HWND dialog, int id) {
  wchar_t text[512] = {};
  ::GetWindowTextW(::GetDlgItem(dialog, id), text, 512);
  return text;
}

// The texts of the message boxes shown since the log was cleared.
inline std::vector<std::wstring> BoxTexts() {
  std::vector<std::wstring> texts;
  for (const headless::Shown& box : headless::ScriptedUser::Log(headless::ShownKind::MessageBox))
    texts.push_back(box.text);
  return texts;
}

class LightDomeDialogFixture : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    ASSERT_NE(Host().NewDocument(), nullptr);
    App().SetCurrentIndex(0);
    doc = Raytrace()->OxDoc();
    ASSERT_NE(doc, nullptr);
    env = App().NamedEnvironmentTable()->GetCurrent();
    ASSERT_NE(env, nullptr);
    Raytrace()->EventWatcher().SetLightingDirty(false);
    headless::ScriptedUser::ClearLog();
  }
  CVantorLightDomeTable& Domes() { return *App().GetLightDomeTable(); }
  CVantorLightDome& Dome(int index) { return *Domes().GetAt(index); }
  // A dome of the name with 4 x 2 down and 3 x 1 up lights.
  int AddDome(const wchar_t* name) {
    auto* dome = new CVantorLightDome(doc);
    dome->SetName(name);
    dome->SetHorz(4);
    dome->SetVert(2);
    dome->SetUpHorz(3);
    dome->SetUpVert(1);
    return Domes().Append(dome);
  }

  CVantorOxDoc* doc = nullptr;
  CVantorNamedEnvironment* env = nullptr;
};
