#include "RenderTextureCommands.h"

#include "core/VantorCommandBodies.h"
#include "core/VantorCommandClasses.h"
#include "core/VantorCommands.h"

bool CVantorGetRenderableObects::CustomGeometryFilter(const CQuarnObject*, const LX_Geometry*) const { return false; }

CQuarnCommand::result RemoveRenderTexturesFromObjects(const CQuarnCommandContext&, CQuarnGetObject&) {
  ReportNotAvailable(L"VantorCreateRenderTexture");
  return CQuarnCommand::failure;
}

CQuarnCommand::result CreateRenderTexturesCommand(const CQuarnCommandContext&) {
  ReportNotAvailable(L"VantorCreateRenderTexture");
  return CQuarnCommand::failure;
}

CQuarnCommand::result CCommandVantorRenderTexture::RunCommand(const CQuarnCommandContext&) {
  ReportNotAvailable(EnglishCommandName());
  return CQuarnCommand::failure;
}
