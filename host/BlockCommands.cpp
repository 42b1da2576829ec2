#include "BlockCommands.h"

namespace quarnhost {

CQuarnCommand::result BlockCommand(const CQuarnCommandContext&) {
  QuarnApp().Print(L"Block is not available yet.\n");
  return CQuarnCommand::failure;
}

CQuarnCommand::result InsertCommand(const CQuarnCommandContext&) {
  QuarnApp().Print(L"Insert is not available yet.\n");
  return CQuarnCommand::failure;
}

}  // namespace quarnhost
