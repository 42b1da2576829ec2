// Taking render materials off objects and layers (the command
// "VantorSetRenderMaterialToDefault").
//
// For chosen objects the command either gives them the default material
// (source "Object": material from the object, no material) or lets them
// take their material from their layer (source "Layer"). The source is
// remembered for the process, "Layer" at first. Its "Layers" option takes
// the render material off chosen layers instead.
//
// SetRenderMaterialToDefault itself is declared with the other command
// bodies (core/VantorCommandBodies.h).
#pragma once

#include <QuarnSdk.h>

// The "Layers" branch: asks for layers until at least one valid layer is
// chosen (false when the user cancels), then sets each one's render
// material to none.
bool SetLayerRenderMaterialsToDefault(const CQuarnCommandContext& context);

// The source setting: 0 "Layer", 1 "Object".
int DefaultMaterialSourceSetting();
void SetDefaultMaterialSourceSetting(int source);
