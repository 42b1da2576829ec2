// The display conduit that shows baked (Tarsk) textures in shaded views.
// The application keeps one, made on the frame set-up and scene channels
// and disabled; reading a baked-texture record, a successful bake and the
// Display option enable it; the Display option and closing a document
// disable it.
//
// In the frame set-up of each object that is drawn with shaded surfaces and
// carries a CTarskUserData, the conduit gives the object's display material
// the record's image as its one bitmap texture, baking it first (quietly)
// when the record is marked for it and automatic update is on.
#pragma once

#include <QuarnSdk.h>

class CTarskDisplayConduit : public CQuarnDisplayConduit {
 public:
  // Frame set-up and scene.
  static constexpr unsigned int kShadedDisplayChannels = channel_frame_setup | channel_scene;

  explicit CTarskDisplayConduit(unsigned int channels = kShadedDisplayChannels) : CQuarnDisplayConduit(channels) {}
  ~CTarskDisplayConduit() override;

  unsigned int Channels() const { return ChannelMask(); }

  // Channel 0x100: ApplyBakedTexture. Channel 0x200 draws nothing: the
  // bake says nothing when it starts, so there is no message state to
  // reset once per frame. Always true.
  bool ExecuteChannel(CQuarnDisplayPipeline& pipeline, UINT channel, bool& terminate) override;
};

// The frame set-up of the object the channel attributes name: nothing
// without one, without display attributes that shade its surfaces, or
// without a record. A record marked for baking is baked first when
// automatic update is on (quiet, the active document; the mark is cleared
// when the bake succeeds, else the next draw tries again, except that the
// mark a model was saved with is tried once while it is open). The display
// material then gets the record's
// file as its bitmap, in decal mode, even when the file is not there yet.
void ApplyBakedTexture(CQuarnDisplayPipeline& pipeline, CTarskDisplayConduit& conduit);
