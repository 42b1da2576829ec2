// The decals and surface waves of a host object: an ordered list of the
// product's engine decals and an ordered list of engine waves, owned by
// the record, saved with the object and following it when the host copies
// or transforms it.
//
// The record (version 1.6), in order: int major 1, int minor 6, int decal
// count; per decal: string image file, int mask type, int mask flags,
// colour mask colour, float mask range, float mask blur, int projection
// (1..5), int flags, point origin, vector up, vector across, double width,
// height and radius, float azimuth start and stop, altitude start and stop,
// float Strength, Bump, kDr, kDt, kt, Ior, Atten, Luminance, (minor 3 on)
// float TileX, TileY, nSh, kSh, colour ColorSh, (minor 5 on) int projection
// direction; then (minor 2 on) int wave count and per wave: string name,
// point location, float wavelength, amplitude, damping and phase. Colours
// are toolkit colours of the engine's three fractions.
//
// A record of another major version or a minor above 6 is kept as it was
// read and written back unchanged, with its copy count and pending
// transform; its lists are empty. So is a record that cannot be read whole
// (cut short, a projection out of range, a decal or wave count that is
// negative or more than the rest of the record can hold). Read answers
// true for both and leaves the lists as they were, so that an opened model
// carries the record as this class (IsKept): the pages and commands tell
// the user why (TellWhenKept) and never write into it. Reading a record of
// major 1 with a minor below 6 sets OlderDecalRecordRead.
//
// The record also keeps what the views draw for its planar, cylindrical
// and spherical decals (CVantorDecalDisplayConduitObject): a cache, never
// saved, rebuilt whenever the decal list changes through this class and by
// the callers that replace the list. Its box, the union of the displays'
// boxes, also grows the process-wide DecalDisplayBoundingBox.
#pragma once

#include <lattix.h>

#include <memory>
#include <vector>

#include "core/VantorKeptRecordBytes.h"
#include "core/VantorUserDataClass.h"

class COx3Wave;
class CQuarnObject;
class CVantorOxDecal;
class CVantorDecalDisplayConduitObject;

// Set when a decal record older than the current version was read; the
// product's engine document and the document data reader clear it.
extern bool OlderDecalRecordRead;

class CVantorDecalUserData : public LX_UserData {
  VANTOR_DECLARE_USERDATA(CVantorDecalUserData)
 public:
  CVantorDecalUserData();
  // Deep copies: the decals and waves are the copy's own.
  CVantorDecalUserData(const CVantorDecalUserData& source);
  CVantorDecalUserData& operator=(const CVantorDecalUserData& source);
  ~CVantorDecalUserData() override;

  // The object's record: on its attributes, else on its geometry; null
  // for a null object or one without it.
  static CVantorDecalUserData* FindOnObject(const CQuarnObject* object);

  // The base fields, clones of the source's decals (those that cannot be
  // cloned are left out) and copies of its waves. Returns this record.
  CVantorDecalUserData& CopyFrom(const CVantorDecalUserData& source);

  bool Write(LX_BinaryArchive& archive) const override;
  bool Read(LX_BinaryArchive& archive) override;
  bool Archive() const override { return true; }
  bool GetDescription(LX_wString& description) override;
  // Moves every decal and wave with the object: placement and sizes (a
  // transform that does not keep volumes scales them along the decal's
  // axes), and a mirror swaps a planar decal's projection direction or
  // turns a wrapped decal round and maps it to the other side.
  bool Transform(const LX_Xform& xform) override;

  // The lists. The record owns what they hold.
  CVantorOxDecal* FirstDecal() const { return m_pFirstDecal; }
  COx3Wave* FirstWave() const { return m_pFirstWave; }
  int DecalCount() const;
  int WaveCount() const;
  // Appends to the end of a list and takes ownership (null is ignored).
  void AppendDecal(CVantorOxDecal* decal);
  void AppendWave(COx3Wave* wave);
  void DeleteDecals();
  void DeleteWaves();

  // The display cache: rebuilding makes one display object for each
  // planar, cylindrical or spherical decal that can be shown, in list
  // order, and grows DecalDisplayBoundingBox by the record's box.
  void RebuildDisplayObjects();
  void DestroyDisplayObjects();
  int DisplayObjectCount() const { return static_cast<int>(m_DisplayObjects.size()); }
  const CVantorDecalDisplayConduitObject* DisplayObject(int index) const;
  // The union of the display objects' boxes; invalid without any.
  const LX_BoundingBox& DecalBox() const { return m_DecalBox; }
  // A record this build could not read (damaged, or of a newer version),
  // held as its bytes.
  bool IsKept() const { return m_KeptBytes.IsHeld(); }
  // Tells the user, on the command line, that the object's decals and
  // waves could not be read and are kept as they are; true when its record
  // is such a record.
  static bool TellWhenKept(const CQuarnObject* object);

 private:
  CVantorOxDecal* m_pFirstDecal = nullptr;
  COx3Wave* m_pFirstWave = nullptr;
  std::vector<std::unique_ptr<CVantorDecalDisplayConduitObject>> m_DisplayObjects;
  LX_BoundingBox m_DecalBox;
  CVantorKeptRecordBytes m_KeptBytes;
};
