// Material libraries made for a test: a library file holding materials at
// the given item paths (their folders made on the way).
#pragma once

#include <ox3objects.h>
#include <gtest/gtest.h>
#include <win32/paths.h>

#include <filesystem>
#include <initializer_list>
#include <string>

inline void MakeMaterialLibrary(const std::string& path, std::initializer_list<const wchar_t*> items) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  const std::wstring file = win32::ToWindowsPath(path);
  COx3MaterialLibrary library;
  library.SetName(file.c_str());
  ASSERT_EQ(library.Create(0), 1);
  for (const wchar_t* item : items) {
    const std::wstring text = item;
    const size_t slash = text.rfind(L'\\');
    if (slash != std::wstring::npos) library.CreateFolder(text.substr(0, slash + 1).c_str());
    COx3Material material;
    material.SetColor(0.7f, 0.3f, 0.2f);
    ASSERT_EQ(material.Save(item, file.c_str(), nullptr), 1);
  }
}
