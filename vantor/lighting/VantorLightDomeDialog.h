// The light dome dialog (template 13009): edits a copy of the current named
// environment's light dome, or of a light dome of the table.
#pragma once

class CVantorNamedEnvironment;
class CVantorOxDoc;

// Runs the dialog over the host's main window for the environment's light
// dome; after OK the engine document's lighting is marked dirty and its
// settings are written back. Returns 1.
int ShowLightDomeDialog(CVantorOxDoc* doc, CVantorNamedEnvironment* environment);
