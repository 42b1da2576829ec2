#include "TarskDisplayConduit.h"

#include "objects/TarskBake.h"
#include "objects/TarskSettings.h"
#include "objects/TarskUserData.h"

CTarskDisplayConduit::~CTarskDisplayConduit() = default;

bool CTarskDisplayConduit::ExecuteChannel(CQuarnDisplayPipeline& pipeline, UINT channel, bool&) {
  if (channel == channel_frame_setup) ApplyBakedTexture(pipeline, *this);
  return true;
}

void ApplyBakedTexture(CQuarnDisplayPipeline& pipeline, CTarskDisplayConduit&) {
  const CQuarnObject* object = pipeline.ChannelAttrs()->m_pObject;
  if (object == nullptr) return;
  CQuarnDisplayAttributes* attributes = pipeline.DisplayAttrs();
  if (attributes == nullptr || !attributes->m_bShadeSurfaces) return;
  CTarskUserData* record = GetTarskUserData(*object);
  if (record == nullptr) return;

  // A record read from a model bakes only once its file has been kept to
  // the baking folder (when the model's opening finished), and what the
  // model asked for is tried once: every try bakes the whole image.
  if (TarskAutoUpdate && record->m_bNeedsRebake && !record->m_bFromFile &&
      !(record->m_bRebakeFromFile && record->m_bRebakeFromFileTried)) {
    record->m_bRebakeFromFileTried = record->m_bRebakeFromFile;
    TarskBakeOptions options(nullptr);
    options.m_bQuiet = true;
    if (BakeOneObject(options, object) == 0) {
      record = GetTarskUserData(*object);
      if (record == nullptr) return;
      record->m_bNeedsRebake = false;
    }
  }

  // The image the bake writes: the file name with its extension (a "."
  // put in when the extension lacks one), whether or not it exists yet.
  LX_wString file;
  if (!record->TextureFilePath(file)) file = record->m_FileName + record->m_Extension;
  CQuarnDisplayMaterial& material = attributes->m_material;
  material.m_bitmap_file = file;
  material.m_texture_mode = LX_Texture::decal_texture;
  material.m_texture_xform = LX_Xform::IdentityTransformation;
  material.m_bUseTexture = true;
}
