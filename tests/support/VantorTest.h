// The base fixture of the product's tests: the headless runtime (fake time,
// scripted user, temporary home) plus a fresh host with its main window and
// its own commands, and the product's render plug-ins created through
// InitVantorDLL and loaded by the host, as the two loader plug-ins would.
//
// Before the plug-ins load, the product is installed into the temporary
// home: the folders the plug-in checks for (<home>/Vantor/Support, Bin with
// the engine's three resource files, UNI with its three string files, Help)
// and the machine registry's "Paths" values that point at them.
//
// Set-up and tear-down put the host and the product's process-wide state
// back to their start (CQuarnApp::ResetState, CVantorApp::ResetForTests);
// the tear-down unloads the plug-ins through the host first.
#pragma once

#include <QuarnSdk.h>

#include <string>
#include <vector>

#include "HeadlessTest.h"
#include "core/VantorApp.h"
#include "core/VantorPlugIn.h"

extern "C" int InitVantorDLL(int plugin_type);

class VantorTest : public HeadlessTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The plug-in types the loaders create, in loading order (raytrace, then
  // photometric); a fixture that wants none answers an empty list.
  virtual std::vector<int> LoaderTypes() const { return {0, 1}; }
  // Whether the product is installed before the plug-ins load; without it
  // their loads fail for want of registry paths.
  virtual bool InstallsProduct() const { return true; }

  static CVantorApp& App() { return VantorApp(); }
  static CQuarnApp& Host() { return QuarnApp(); }
  // The first plug-in of each type in the application's list, or null.
  static CVantorPlugIn* Raytrace() { return App().FindPlugInByType(0); }
  static CVantorPlugIn* Photometric() { return App().FindPlugInByType(1); }

  // The host's command line.
  static std::wstring History() { return QuarnApp().CommandHistoryText(); }
  static bool HistoryHas(const std::wstring& text) { return History().find(text) != std::wstring::npos; }

  // The installed product: its folder (Linux path) and its Windows form.
  std::string ProductFolder() const { return Home() + "/Vantor"; }
  std::wstring ProductPath(const char* sub) const;
  // Lays out the product's folders and files under a Linux folder.
  static void MakeProductFolders(const std::string& root);
  // An engine string file (UTF-16LE with its byte-order mark) from ASCII text.
  static void WriteStringFile(const std::string& path, const std::string& text);
  // Sets a REG_SZ value of the product's "Paths" key in a hive.
  static void SetPathsValue(HKEY hive, const wchar_t* name, const std::wstring& value);
  // The product's key + "\Paths".
  static const wchar_t* PathsKey() { return L"Software\\Ostrel\\Vantor\\2.0\\Paths"; }
};
