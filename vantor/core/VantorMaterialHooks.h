// The plug-in's answers to the host's material user interface (the
// callbacks themselves are CVantorPlugIn's, defined in VantorMaterialHooks.cpp)
// and what the scene translation needs of them.
//
// Everything here runs on the host's user-interface thread.
#pragma once

#include <QuarnSdk.h>

// Whether the host material is one of the plug-in's: stamped with a Vantor
// id (the material plug-in id or a render plug-in id), or unstamped and
// exactly what its named library material makes of a host material. A
// material stamped by another renderer never is.
bool IsVantorOwnMaterial(const LX_Material& material);

// Marks the baked textures of every object of the active document whose
// render material has this table index, so that they are baked again, and
// refreshes the views when any was marked. A negative index marks nothing.
// Answers how many were marked.
int MarkTarskTexturesDirtyForMaterial(int materialIndex);
