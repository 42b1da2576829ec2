// The process-wide decal display: one host display conduit that draws the
// decal display objects of every drawn object (shaded views: textured;
// other views: outlines in the locked-object colour) and widens the views'
// bounding box by DecalDisplayBoundingBox. Off by default; the test command
// VantorTestDisplayDecals switches it, and the placement editor switches it
// off while its own conduit shows the decal being edited.
#pragma once

#include <QuarnSdk.h>

class CQuarnDoc;

class CVantorDecalDisplayConduit : public CQuarnDisplayConduit {
 public:
  // Every channel; made disabled.
  CVantorDecalDisplayConduit();

  // Channel 8: the scene box takes in DecalDisplayBoundingBox. Channel
  // 0x80: the wireframe colour follows the host's locked-object colour.
  // Channel 0x10000: the drawn object's decals, under the object's
  // transform when it is drawn inside a block. Always true.
  bool ExecuteChannel(CQuarnDisplayPipeline& pipeline, UINT channel, bool& terminate) override;

  LX_Color WireframeColor() const { return m_WireframeColor; }

 private:
  void DrawObjectDecals(CQuarnDisplayPipeline& pipeline);
  LX_Color m_WireframeColor;
};

// Switches the conduit on (made when there is none) or off (deleted);
// when the state changes the views of doc (the active document when null)
// are regenerated. Answers the previous state.
bool SetDecalDisplayConduitEnabled(bool on, CQuarnDoc* doc = nullptr);
// Whether the conduit exists and is enabled.
bool DecalDisplayConduitEnabled();
