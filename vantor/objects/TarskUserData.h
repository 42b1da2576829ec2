// The baked texture of a host object: the image size, the texture file
// (name without extension, and the extension), the fill colour and whether
// the image must be baked again. A record that the host copies onto another
// object gets a texture file of its own when the object is added.
//
// Reading and writing the fields, transforming and the baking itself come
// with the texture baking; until then a stored record is kept as it was
// read.
#pragma once

#include <lattix.h>

#include "core/VantorKeptRecordBytes.h"
#include "core/VantorUserDataClass.h"

class CQuarnDoc;
class CQuarnObject;

class CTarskUserData : public LX_UserData {
  VANTOR_DECLARE_USERDATA(CTarskUserData)
 public:
  // 512 x 512, ".jpg", white, copied with its object (copy count 1).
  CTarskUserData();
  CTarskUserData(const CTarskUserData&) = default;
  CTarskUserData& operator=(const CTarskUserData&) = default;
  ~CTarskUserData() override;

  // Until the fields are read, a stored record is kept as it was read and
  // written back unchanged; a record made here is not saved.
  bool Write(LX_BinaryArchive& archive) const override { return m_KeptBytes.Write(archive); }
  bool Read(LX_BinaryArchive& archive) override { return m_KeptBytes.Read(archive); }
  bool Archive() const override { return m_KeptBytes.IsHeld(); }
  CVantorKeptRecordBytes m_KeptBytes;

  // The file name with its extension (a "." put in when the extension has
  // none); false, with the path empty, when either is empty.
  bool TextureFilePath(LX_wString& path) const;
  // For a copied record: the first free name "<file name>_001", "_002", ...
  // becomes the record's, and the old texture file, when it exists, is
  // copied to it. False when the record has no texture file.
  bool MakeUniqueTextureFile();

  int m_nWidth = 512;
  int m_nHeight = 512;
  LX_wString m_FileName;
  LX_wString m_Extension = L".jpg";
  LX_Color m_FillColor{255, 255, 255};
  bool m_bNeedsRebake = false;
  // Set while the host replaces the record's object (its copy is no
  // duplicate then).
  bool m_bSkipDuplicate = false;
};

// The record on the object's attributes, or null.
CTarskUserData* GetTarskUserData(const CQuarnObject& object);
// Makes the views of the document (the active one for null) show changed
// textures again; answers how many views were asked.
int RefreshViewDisplayEngines(CQuarnDoc* doc);
