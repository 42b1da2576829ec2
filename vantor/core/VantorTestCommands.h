// Test and diagnostic commands for developers and support. Each is made
// once per process by CVantorCommands::AddTestCommands.
#pragma once

#include <QuarnSdk.h>

// Lists the light fixtures whose model exists only as a ".dwg" drawing
// (ListLightFixtureModels); always succeeds. A host test command with the
// host's own local name and help address.
class CCommandVantorTestLightConvert : public CQuarnTestCommand {
 public:
  CCommandVantorTestLightConvert() : CQuarnTestCommand(0, 0, nullptr) {}
  LX_UUID CommandId() const override;
  const wchar_t* EnglishName() const override { return L"VantorTestLightConvert"; }
  result RunCommand(const CQuarnCommandContext& context) override;
};
