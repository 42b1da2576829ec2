// The light dome manager (template 13032): the named light domes of the
// table, and which one an environment uses.
#pragma once

class CVantorNamedEnvironment;
class CVantorOxDoc;

// Runs the manager over the host's main window for the environment; closing
// it with Close writes the engine document's settings back. Returns 1.
int ShowLightDomeManagerDialog(CVantorOxDoc* doc, CVantorNamedEnvironment* environment);
