// The baked texture of a host object: the image size, the texture file
// (name without extension, and the extension), the fill colour and whether
// the image must be baked again. A record that the host copies onto another
// object gets a texture file of its own when the object is added.
//
// Stored form (inside the toolkit's data chunk of the record):
//
//   int         major version       1
//   int         minor version       2
//   int         width               pixels, 1..4096
//   int         height              pixels, 1..4096
//   wide string file name           full path without extension
//   colour      fill colour
//   wide string extension           minor > 0 only (else ".jpg")
//   bool        needs re-bake       minor > 1 only (else false)
//
// No version value is refused. A record whose width or height lies outside
// 1..4096 (the settings dialog's range) is refused before anything else of
// it is read: the baking would otherwise allocate and evaluate what a
// received model asks for. The opening's end says so in one line, naming
// the object and the model (RefusedSizeOf). A refused or cut-short record
// leaves the fields as they were (the toolkit then keeps its bytes as
// unknown data). Reading, whatever its outcome, switches the display of
// baked textures on.
#pragma once

#include <lattix.h>

#include <functional>

#include "core/VantorUserDataClass.h"

class CQuarnDoc;
class CQuarnObject;

class CTarskUserData : public LX_UserData {
  VANTOR_DECLARE_USERDATA(CTarskUserData)
 public:
  // The largest width and height a record may have (and the smallest, 1):
  // the largest the settings dialog takes. Each texel is a surface
  // evaluation, and a model's record is baked while a view draws.
  static constexpr int kMaxSize = 4096;
  static constexpr int kMajorVersion = 1;
  static constexpr int kMinorVersion = 2;

  // 512 x 512, ".jpg", white, copied with its object (copy count 1), owned
  // by the current (else the first) render plug-in.
  CTarskUserData();
  // Both through CopyFrom: the owner and the read state stay behind.
  CTarskUserData(const CTarskUserData& other);
  CTarskUserData& operator=(const CTarskUserData& other);
  ~CTarskUserData() override;

  // A new record with this one's fields (CopyFrom).
  LX_Object* DuplicateObject() const override;
  bool Write(LX_BinaryArchive& archive) const override;
  bool Read(LX_BinaryArchive& archive) override;
  bool Archive() const override { return true; }
  // "Tarsked Texture settings".
  bool GetDescription(LX_wString& description) override;
  // A transform that changes sizes (its determinant is not 1) marks the
  // texture for baking again and refreshes the views; moves and turns
  // leave it valid. The toolkit's own handling follows.
  bool Transform(const LX_Xform& xform) override;

  // The toolkit base, width, height, fill colour, the two marks, file name
  // and extension of source; nothing for this record itself.
  CTarskUserData& CopyFrom(const CTarskUserData& source);

  // Marks the texture for baking again after a change made in this session
  // (a move that scales, a copy, a new material or decal): the display's
  // automatic re-bake tries it again, also after a try that failed.
  void MarkForRebake();

  // The file name with its extension (a "." put in when the extension has
  // none); false, with the path empty, when either is empty.
  bool TextureFilePath(LX_wString& path) const;
  // For a copied record: the first free name "<file name>_001", "_002", ...
  // (nothing at it, not even a link) becomes the record's, and the old
  // texture file, when it exists, is copied to it as a new file. False
  // when the record has no texture file.
  bool MakeUniqueTextureFile();
  // Whether the kept bytes are those of a record of this class refused for
  // its size (kept unread by the toolkit); width and height then hold it.
  static bool RefusedSizeOf(const LX_UserData& kept, int& width, int& height);

  int m_nWidth = 512;
  int m_nHeight = 512;
  LX_wString m_FileName;
  LX_wString m_Extension = L".jpg";
  LX_Color m_FillColor{255, 255, 255};
  bool m_bNeedsRebake = false;
  // The object the settings dialog listed the record for (never saved, not
  // copied).
  const CQuarnObject* m_pOwner = nullptr;
  // Set while the host replaces the record's object (its copy is no
  // duplicate then). Copied, never saved.
  bool m_bSkipDuplicate = false;
  // The versions of the form last read (0 for a record made here).
  int m_nMajorVersion = 0;
  int m_nMinorVersion = 0;
  // Set by a successful Read: the file name came from outside and has not
  // been confined to the document's baking folder yet. Not copied.
  bool m_bFromFile = false;
  // Set by a successful Read of a record marked for baking again: the
  // display's automatic re-bake tries what the model asks for once while
  // the model is open (a try bakes the whole image, also when the file
  // cannot be written). MarkForRebake clears it. Not copied.
  bool m_bRebakeFromFile = false;
  // Set when that one try was made. Not copied.
  bool m_bRebakeFromFileTried = false;
};

// The record on the object's attributes, or null.
CTarskUserData* GetTarskUserData(const CQuarnObject& object);
CTarskUserData* GetTarskUserData(const CQuarnObject* object);
// Makes the shaded views of the document (the active one for null) pick up
// changed textures and materials: each view's display engine forgets its
// cached materials and bitmaps (page layout views are left alone). Answers
// the last engine's answer, 0 when no view was asked.
int RefreshViewDisplayEngines(CQuarnDoc* doc);

// The folders a record read from a model is kept to
// (ConfineReceivedTextureFile).
struct TarskReceivedFolders {
  // Where the model keeps its baked textures (its own folder when it names
  // none inside it).
  LX_wString source;
  // The folder the model named for them, as it named it: full, or relative
  // to the model's folder ("." for that folder itself); empty when that
  // was not found inside.
  LX_wString named;
  // The folder the document bakes into: for a model opened, the source.
  LX_wString target;
  // The record comes into a document of another model (import, block).
  bool merged = false;
};

// Whether the record's file is one of the model's own textures: a plain
// name in the folder the model keeps them in, as the model named it
// (wherever that folder was when the model was saved) or as it is now;
// or, when the model names no baking folder inside its own (named empty:
// it baked them elsewhere, the documents folder say), a plain name of
// which the folder used instead (source) holds a file that is not a link:
// the texture shipped beside the model.
bool IsOwnTexture(const CTarskUserData& record, const TarskReceivedFolders& folders);
// Keeps the texture file of a record read from a model inside the
// document's baking folder (target), so that taking a received model in
// never writes a file anywhere else, nor replaces a file the program did
// not write there for that record:
// - an extension other than ".bmp", ".jpg" or ".png" (any case, the dot
//   optional) becomes ".jpg";
// - a model's own texture (IsOwnTexture: its file lies in the folder the
//   model keeps them in, as named or as it is now, or was shipped beside
//   the model and no other record has taken its name), in a model opened:
//   quietly "<target>\<its name>", wherever the folder was when it was
//   saved, and not marked for baking (unless the model marks it);
// - any other, and every one merged into another document: "<target>\"
//   and its last part (a last part that is not a plain name becomes
//   DefaultRenderTextureName()), or, when something is at that name or
//   `claimed` claims it for another record, the first free name
//   "<..>_001", "<..>_002", ... A merged texture of the model's own is
//   copied there from the model's folder when that really holds it.
//   Without its image at the new name, the record is marked for baking as
//   a model marks it (the bound of unasked bakes applies).
// Without a target folder the record names no file, and nothing is baked
// for it. A record without file name is left alone. Answers whether the
// record was changed; message then names the object (objectName) and the
// new path, unless it is the model's own texture moved with its folder.
bool ConfineReceivedTextureFile(CTarskUserData& record, const TarskReceivedFolders& folders,
                                const std::function<bool(const LX_wString&)>& claimed, const wchar_t* objectName,
                                LX_wString& message);
