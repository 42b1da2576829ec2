// The host's block commands.
//
//   Block [Name=]<name> <objects> _Enter <base point>
//                 the objects become the block's, moved so that the base
//                 point is the block's origin (their user data with them);
//                 one reference to the block takes their place at the base
//                 point. A name already used redefines that block: it keeps
//                 its id and name, its objects are replaced and its own user
//                 data is dropped (watchers hear a modified event with the
//                 old record). Lights cannot be part of a block and stay.
//   Insert <name> [Name=<object name>] [Scale=<factor>] [Rotate=<degrees>] <point>
//                 places a reference to the block: scaled about its origin,
//                 turned about z, then moved to the point.
#pragma once

#include <QuarnSdk.h>

namespace quarnhost {

CQuarnCommand::result BlockCommand(const CQuarnCommandContext& context);
CQuarnCommand::result InsertCommand(const CQuarnCommandContext& context);

}  // namespace quarnhost
