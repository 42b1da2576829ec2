#include "VantorTestCommands.h"

#include "libraries/LibraryFiles.h"

LX_UUID CCommandVantorTestLightConvert::CommandId() const {
  return {0xC2EC0B2E, 0x640E, 0x4C57, {0x9C, 0x99, 0xBB, 0xE9, 0xA7, 0x05, 0x20, 0xD4}};
}

CQuarnCommand::result CCommandVantorTestLightConvert::RunCommand(const CQuarnCommandContext&) {
  ListLightFixtureModels();
  return success;
}
