// The host's command for the automation objects of plug-ins.
//
//   PlugInObject <target> <member> [argument ...] [Keep=<name>] _Enter
//       Calls a member of an object by name through IDispatch (as a method
//       or property get) and prints "<member>: <value>".
//       <target> is a loaded plug-in's English name or id (the host asks it
//       for its object, GetPlugInObjectInterface(IID_IDispatch)) or the
//       name of an object kept before.
//       Arguments:  12        VT_I4 (VT_I8 when it does not fit 32 bits)
//                   0.5 1e300 VT_R8
//                   True False VT_BOOL
//                   "text"    VT_BSTR
//                   Null      VT_NULL
//                   {a,b,c}   a one-dimensional array of VARIANT, lower
//                             bound 0, its elements written the same way
//                             (nested arrays too; quotes inside a word are
//                             taken away by the script's reader, so an
//                             array cannot hold strings here)
//       Values print in the same notation; also "Empty" for VT_EMPTY,
//       "<object>" for an object, reals with %g, a reference as what it
//       refers to.
//       Keep=<name> keeps the object the member answers under the name for
//       later calls (the name must be free: neither kept nor a loaded
//       plug-in's name or id).
//   PlugInObject Release=<name>
//       Releases the object kept under the name.
// The command fails, with a message, when the target, the member or a kept
// name is unknown, a plug-in has no object, an argument cannot be read, a
// name to keep is taken or the answer is no object, or the call fails; a
// member that raises an error prints "<member>: error <code>" (the error's
// own code). Kept objects are released before the plug-ins unload.
#pragma once

#include <QuarnSdk.h>

#include <string>

namespace quarnhost {

CQuarnCommand::result PlugInObjectCommand(const CQuarnCommandContext& context);

// How the command reads one argument word (unquoted) into a variant; false
// when the word is none of the forms above. For tests.
bool ParseAutomationArgument(const std::wstring& word, VARIANT& value);
// How the command prints a value. For tests.
std::wstring FormatAutomationValue(const VARIANT& value);

}  // namespace quarnhost
