// The render-to command's work: renders the active view at a chosen size
// without a render window and saves the image, copies it, or both. The
// command's state lasts for the process. Runs after the command's check
// that a Vantor plug-in is the host's current renderer.
#pragma once

#include <QuarnSdk.h>

// success, cancel or failure.
CQuarnCommand::result VantorRenderToCommand(const CQuarnCommandContext& context);
