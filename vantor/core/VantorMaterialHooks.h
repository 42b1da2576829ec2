// The plug-in's answers to the host's material user interface that the
// scene translation needs as well.
//
// Everything here runs on the host's user-interface thread.
#pragma once

#include <QuarnSdk.h>

// Whether the host material is one of the plug-in's: stamped with a Vantor
// id (the material plug-in id or a render plug-in id), or unstamped and
// exactly what its named library material makes of a host material. A
// material stamped by another renderer never is.
bool IsVantorOwnMaterial(const LX_Material& material);
