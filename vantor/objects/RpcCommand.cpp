// The command that places RPC content.
#include "core/VantorCommandClasses.h"
#include "core/VantorCommands.h"

CQuarnCommand::result CCommandVantorRPC::RunCommand(const CQuarnCommandContext&) {
  ReportNotAvailable(EnglishCommandName());
  return CQuarnCommand::failure;
}

void CCommandVantorRPC::LoadProfile(const wchar_t* section, CQuarnProfileContext& pc) {
  CVantorCommand::LoadProfile(section, pc);
}

void CCommandVantorRPC::SaveProfile(const wchar_t* section, CQuarnProfileContext& pc) {
  CVantorCommand::SaveProfile(section, pc);
}
