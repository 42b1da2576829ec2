// Plant libraries for the engine's plant tests, made in the test's home.
#pragma once

#include <gtest/gtest.h>
#include <ox3objects.h>
#include <win32/paths.h>

#include <string>

#include "HeadlessTest.h"

namespace ombrix_test {

// Two plant libraries in the test's home: "Garden" with an oak (a tree of
// 2 to 12 m, 10 m tall) in a folder and clover (ground cover) at the root,
// and "Hedges" with a boxwood.
class EnginePlant : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    garden = win32::ToWindowsPath(Home() + "/Garden.plib");
    hedges = win32::ToWindowsPath(Home() + "/Hedges.plib");
    MakeLibrary(garden);
    MakeLibrary(hedges);
    COx3PlantLibrary file;
    ASSERT_EQ(file.SetName(garden.c_str()), 1);
    ASSERT_EQ(file.CreateFolder(L"Trees\\"), 0);
    COx3PlantDef oak;
    oak.SetKind(COx3PlantDef::tree);
    oak.SetDiameters(2, 12);
    oak.SetHeight(10);
    ASSERT_EQ(oak.Save(L"Trees\\Oak", garden.c_str(), nullptr), 1);
    COx3PlantDef clover;
    clover.SetKind(COx3PlantDef::groundCover);
    clover.SetDiameters(0.2, 0.4);
    clover.SetHeight(0.1);
    ASSERT_EQ(clover.Save(L"Clover", garden.c_str(), nullptr), 1);
    COx3PlantDef boxwood;
    boxwood.SetKind(COx3PlantDef::shrub);
    boxwood.SetDiameters(0.5, 1);
    boxwood.SetHeight(1);
    ASSERT_EQ(boxwood.Save(L"Boxwood", hedges.c_str(), nullptr), 1);
  }

  static void MakeLibrary(const std::wstring& path) {
    COx3PlantLibrary file;
    file.SetName(path.c_str());
    ASSERT_EQ(file.Create(0), 1);
  }

  void Oak(COx3Plant& plant) {
    plant.SetName(L"Trees\\Oak");
    plant.SetLibrary(garden.c_str());
  }

  std::wstring garden, hedges;
};

}  // namespace ombrix_test
