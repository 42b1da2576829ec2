// The headless host program.
//
//   quarn [--home DIR] [--plugins DIR ...] [--lang ID] [-c "COMMANDS"] [SCRIPT ...]
//   quarn --help
//
// --home     the folder for the host's registry and profile (default ~/.quarn)
// --plugins  a folder whose "*.qpi" plug-in files are loaded (default:
//            the folder of the program); may be given several times, the
//            folders are loaded in the order given
// --lang     the user-interface language id (default 1033)
// -c         commands to run; may be given several times
// SCRIPT     a file of commands (UTF-8; a leading byte-order mark is
//            skipped); lines whose first non-blank character is "#" are
//            comments. A path that is no regular file, a file that cannot
//            be read whole and a file holding a NUL byte are refused with
//            a line: nothing of that script runs
//
// On a home that holds no registry yet, the installer defaults ("*.qreg")
// of the (first) plug-in folder are imported into HKEY_LOCAL_MACHINE first
// (InstallerDefaults.h). Commands and scripts run in the order given; Linux
// paths on the command line become Z: paths. Everything printed goes to
// standard output, and so does what the person at the screen would see
// and a script cannot: every message box shown (its caption and text, then
// the button that answered it; the scripted user answers each box with its
// default button), every modal dialog nobody scripted (cancelled, unless
// it ends itself) with how it ended, every modeless dialog as it appears,
// and every request to the help viewer and to the shell. The toolkit's
// diagnostics (what exactly is damaged in a file that was refused) are not
// printed: they are appended to "quarn.log" in the home folder. Between
// two commands of a script the messages the windows posted (layouts,
// notifications) are handled, as on a screen that settled before the
// person acts again. The exit code is
// 0 when every command of every script and -c succeeded or had nothing to
// do; 1 when a script could not be read, or a command failed, was
// cancelled or was unknown at any depth: in the scripts given, or in one
// that a menu item, a drop, a timer, a plug-in or a page button started
// (each says so in a line; a failed command does not end its script, the
// other two do); 1 too for each thing the script asked the person to do
// that could not be done, printed as "Script error: ...", among them each
// answer queued with -_ScriptedUser that nothing used and each key for a
// render stage that was never pressed, told at the end of the run; 1 when
// the home cannot take the run's registry and profile; the code an exit
// request asked for when not 0; and 2 for a bad command line.
//
// --help prints the command line, where the README teaches writing
// scripts, and the commands of the host and of the plug-ins it loaded; it
// runs nothing and writes nothing into the home.
#pragma once

namespace quarnhost {

int RunQuarnProgram(int argc, char** argv);

}  // namespace quarnhost
