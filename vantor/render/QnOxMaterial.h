// Host materials into engine materials.
//
// A renderer that follows the host's render settings gets the host's
// shading model (diffuse, transparent and translucent colours, an explicit
// hotspot from the shine); the product's renderer gets colour, specular
// colour and a specular reflection from the shine. The engine document
// makes its default material with the same conversion.
//
// Everything here runs on the host's user-interface thread.
#pragma once

#include <lattix.h>
#include <ox3objects.h>

class CQnRenderPlugIn;

// Converts the host material's transparency, diffuse and specular colours
// and shine into the engine material, for the plug-in's way of rendering (a
// null plug-in stands for a renderer that follows the host's settings).
void LxMaterialToOxMaterial(const LX_Material& hostMaterial, COx3Material& engineMaterial,
                            const CQnRenderPlugIn* plugin);

// The hotspot sharpness (Phong exponent) the host's shine gives in the host
// shading model: about 1 for the least shine above 0, 301 for the most.
float HostShineToHotspotSharpness(double shine);
