// The headless host program.
//
//   quarn [--home DIR] [--plugins DIR] [--lang ID] [-c "COMMANDS"] [SCRIPT ...]
//
// --home     the folder for the host's registry and profile (default ~/.quarn)
// --plugins  the folder whose "*.qpi" plug-in files are loaded (default:
//            the folder of the program)
// --lang     the user-interface language id (default 1033)
// -c         commands to run; may be given several times
// SCRIPT     a file of commands; lines whose first non-blank character is
//            "#" are comments
//
// On a home that holds no registry yet, the installer defaults ("*.qreg")
// of the plug-in folder are imported into HKEY_LOCAL_MACHINE first
// (InstallerDefaults.h). Commands and scripts run in the order given; Linux
// paths on the command line become Z: paths. Everything printed goes to
// standard output, and so does every message box shown: its caption and
// text, then the button that answered it (the scripted user answers each
// box with its default button). The exit code is 0 when every command of
// every script and -c succeeded or had nothing to do; 1 when one failed,
// was cancelled or was unknown (each says so in a line; a failed command
// does not end its script, the other two do); the code an exit request
// asked for when not 0; and 2 for a bad command line.
#pragma once

namespace quarnhost {

int RunQuarnProgram(int argc, char** argv);

}  // namespace quarnhost
