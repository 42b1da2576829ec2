// The host's curve commands.
//
//   Polyline [Name=<name>] <point> <point> ... _Enter | Close
//                 a polyline through the points (at least two); the option
//                 Close (offered from the third point on) joins the last
//                 point to the first and ends. A point equal to the one
//                 before it is left out.
//   Rectangle <corner> <corner>
//                 a closed polyline around a rectangle, given as the host's
//                 rectangle getter asks (options ThreePoint, Corners,
//                 Vertical choose the way).
// Each adds one curve object and prints what it added.
#pragma once

#include <QuarnSdk.h>

namespace quarnhost {

CQuarnCommand::result PolylineCommand(const CQuarnCommandContext& context);
CQuarnCommand::result RectangleCommand(const CQuarnCommandContext& context);

}  // namespace quarnhost
