// The lights of a light fixture's model, and the objects that glow with or
// cast no shadow from a light.
//
// Host lights cannot live in a block, so a fixture's model keeps each light
// as a point object at the light's location carrying a copy of the light
// (CVantorLightFixtureLightUserData); placed as a block, the points travel
// with it and the render job turns them into lights. Objects name, in their
// CVantorLightFixtureObjectUserData, the light they show glowing (a lamp
// shade) and the light they do not shadow (a bulb); the render job ties
// them to the engine's lights when the render starts.
//
// Everything here runs on the host's user-interface thread.
#pragma once

#include <QuarnSdk.h>

// Adds a fixture-light point for every light of the context's document and
// deletes the points of an earlier run. Prints how many lights were found
// and how many old points were deleted (in a message box too when the run
// is interactive). The host lights stay in the document. Always true.
bool CreateLightFixtureLights(const CQuarnCommandContext& context);

// Asks for renderable objects and then for one light, and names that light
// in each object's record: the light it glows with (glow true) or the
// light it casts no shadow from (glow false); the other id stays. The
// result of a get that was cancelled or gave nothing; failure when the
// picked object is not a light.
CQuarnCommand::result GlowOrDontShadowCommand(const CQuarnCommandContext& context, bool glow);
