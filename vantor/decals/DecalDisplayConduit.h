// The process-wide decal display: one host display conduit that draws the
// decal display objects of every drawn object (shaded views: textured;
// other views: outlines in the locked-object colour) and widens the views'
// bounding box by DecalDisplayBoundingBox. Off by default.
#pragma once

class CQuarnDoc;

// Switches the conduit on (made when there is none) or off (deleted);
// when the state changes the views of doc (the active document when null)
// are regenerated. Answers the previous state.
bool SetDecalDisplayConduitEnabled(bool on, CQuarnDoc* doc = nullptr);
// Whether the conduit exists and is enabled.
bool DecalDisplayConduitEnabled();
