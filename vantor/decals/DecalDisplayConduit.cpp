/*
 * Draws the decal display objects kept in each object's decal record while the host runs its
 * display channels. SetDecalDisplayConduitEnabled creates and enables the one conduit or disables
 * and destroys it; the host then calls ExecuteChannel, which passes each drawn object to
 * DrawObjectDecals. Drawing also widens the shared bounding box, which the bounding box channel
 * hands to the pipeline.
 */
#include "DecalDisplayConduit.h"

#include <memory>
#include <new>

#include "decals/DecalDisplayBoundingBox.h"
#include "decals/VantorDecalDisplayConduitObject.h"
#include "decals/VantorDecalUserData.h"

namespace {

constexpr UINT kPreDrawObjectsChannel = 0x80;
constexpr UINT kDrawObjectChannel = 0x10000;

// The one conduit, null while the display is off. Held here so that the
// conduit goes when the library unloads: the host must not call into code
// that is gone.
std::unique_ptr<CVantorDecalDisplayConduit> TheConduit;

LX_Color LockedObjectColour() { return QuarnApp().AppSettings().LockedObjectColor(false); }

}  // namespace

CVantorDecalDisplayConduit::CVantorDecalDisplayConduit()
    : CQuarnDisplayConduit(channel_all, false), m_WireframeColor(LockedObjectColour()) {}

bool CVantorDecalDisplayConduit::ExecuteChannel(CQuarnDisplayPipeline& pipeline, UINT channel, bool&) {
  switch (channel) {
    case channel_bounding_box:
      if (DecalDisplayBoundingBox.IsConstructed() && DecalDisplayBoundingBox->IsValid())
        pipeline.AddToSceneBoundingBox(*DecalDisplayBoundingBox);
      break;
    case kPreDrawObjectsChannel:
      // Fetched again before the objects are drawn, so that a changed setting shows without a new
      // conduit.
      m_WireframeColor = LockedObjectColour();
      break;
    case kDrawObjectChannel:
      DrawObjectDecals(pipeline);
      break;
    default:
      break;
  }
  return true;
}

void CVantorDecalDisplayConduit::DrawObjectDecals(CQuarnDisplayPipeline& pipeline) {
  const CQuarnChannelAttributes* attributes = pipeline.ChannelAttrs();
  // The object being drawn comes from the channel attributes; without one there is nothing to look
  // up.
  if (attributes == nullptr || attributes->m_pObject == nullptr) return;
  const CVantorDecalUserData* record = CVantorDecalUserData::FindOnObject(attributes->m_pObject);
  if (record == nullptr) return;

  LX_Xform xform;
  const bool transformed = pipeline.GetObjectTransform(attributes->m_nObjectIndex, xform);
  // Must be matched by the pop at the end, so leave no return in between.
  if (transformed) pipeline.PushModelTransform(xform);
  const bool shaded = pipeline.SupportsShading();
  for (int i = 0; i < record->DisplayObjectCount(); ++i) {
    const CVantorDecalDisplayConduitObject* object = record->DisplayObject(i);
    if (object == nullptr || object->Geometry() == nullptr) continue;
    if (transformed) {
      // A copy, so the display object keeps its untransformed box while the shared one takes the
      // moved box.
      LX_BoundingBox box = object->BoundingBox();
      if (box.IsValid() && box.Transform(xform)) {
        // The pipeline moves what is added by the pushed transform itself.
        pipeline.AddToSceneBoundingBox(object->BoundingBox());
        if (DecalDisplayBoundingBox.IsConstructed()) DecalDisplayBoundingBox->Union(box);
      }
    }
    if (shaded)
      pipeline.DrawShadedBrep(*object->Geometry(), &object->DisplayMaterial());
    else
      pipeline.DrawBrepWires(*object->Geometry(), m_WireframeColor.ToCOLORREF(), 1);
  }
  if (transformed) pipeline.PopModelTransform();
}

// Returns the earlier state, so that a caller can switch the display off and later restore it.
// When the conduit cannot be allocated, the result is false, which was then the earlier state too.
bool SetDecalDisplayConduitEnabled(bool on, CQuarnDoc* doc) {
  const bool was = DecalDisplayConduitEnabled();
  if (on == was) return was;
  if (on) {
    if (TheConduit == nullptr) {
      TheConduit.reset(new (std::nothrow) CVantorDecalDisplayConduit());
      if (TheConduit == nullptr) return false;
    }
    if (!TheConduit->IsEnabled()) TheConduit->Enable();
  } else {
    // Disabled before it is destroyed, so that the host is done with it first.
    if (TheConduit != nullptr) TheConduit->Disable();
    TheConduit.reset();
  }
  // Reached only when the state changed; the redraw makes the decals appear or vanish.
  if (doc == nullptr) doc = QuarnApp().ActiveDoc();
  if (doc != nullptr) doc->Regen();
  return was;
}

bool DecalDisplayConduitEnabled() { return TheConduit != nullptr && TheConduit->IsEnabled(); }
