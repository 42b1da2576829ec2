// The plant a host object stands for: a whole engine plant (definition,
// location, axes, size, prune, season, level of detail, ground-cover tiles,
// seed) kept with the object, saved with the model and moved with the
// object when the host transforms it.
//
// The object is a display object made for the plant (the first curve of
// its wireframe, or the boundary mesh of a ground cover), or an object the
// user tagged as the plant.
//
// Stored form (inside the toolkit's data chunk of the record):
//
//   int   major version 1
//   int   minor version 1
//   int   n, the byte count of the engine plant's serialised form
//   n     the engine plant's bytes (COx3Plant::Write)
//   bool  UserSuppliedDisplay (minor version 1 and later)
//
// A record of another major version, or one whose plant bytes the engine
// cannot read, is kept as it was read and written back unchanged; such a
// record holds no plant for the render.
#pragma once

#include <lattix.h>
#include <ox3objects.h>

#include "core/VantorKeptRecordBytes.h"
#include "core/VantorUserDataClass.h"

class CVantorPlantUserData : public LX_UserData {
  VANTOR_DECLARE_USERDATA(CVantorPlantUserData)
 public:
  // The application id of the current (else the first) render plug-in,
  // copy count 1, both flags off.
  CVantorPlantUserData();
  CVantorPlantUserData(const CVantorPlantUserData& other);
  // CopyPlantUserData.
  CVantorPlantUserData& operator=(const CVantorPlantUserData& other);
  ~CVantorPlantUserData() override;

  LX_Object* DuplicateObject() const override;
  // False (after a line on the command line) when the plant does not
  // serialise.
  bool Write(LX_BinaryArchive& archive) const override;
  bool Read(LX_BinaryArchive& archive) override;
  bool Archive() const override { return true; }
  bool GetDescription(LX_wString& description) override;
  // Moves the plant's location. A ground cover's axes turn and its tiles
  // scale with the transform (a mirror moves it only); another plant's
  // diameter scales with the cube root of the determinant, kept within
  // its definition's limits.
  bool Transform(const LX_Xform& xform) override;

  // Whether the record holds a plant this build read or made (not a
  // record kept as stored).
  bool HoldsPlant() const { return !m_KeptBytes.IsHeld(); }

  // The plant. It is tied to no engine document: engine documents come
  // and go (a model is read before its engine document is made) while the
  // record lives on with its object.
  COx3Plant Plant;
  // The object is the user's own (a tagged object or a ground-cover
  // boundary mesh): the plant page never replaces it.
  bool UserSuppliedDisplay = false;
  // Set while a render has added this plant through a block instance.
  bool AddedToRender = false;
  // A record this build cannot read, kept as read.
  CVantorKeptRecordBytes m_KeptBytes;
};

// Copies the record (toolkit base, flags, plant, season); the target's
// plant makes its wireframe once when there is an engine document, so that
// its definition is loaded. Nothing when both are the same. Answers the
// target.
CVantorPlantUserData& CopyPlantUserData(const CVantorPlantUserData& source, CVantorPlantUserData& target);

// The finest ground-cover tile a plant takes (metres): a cover finer than a
// millimetre shows as nothing in a render.
inline constexpr double kSmallestGroundCoverTile = 0.001;

// Whether a ground-cover tile size (metres) can be rendered: finite, not
// below kSmallestGroundCoverTile, and, in model units (metresPerUnit, the
// engine document's scale), within the scene range.
bool UsableGroundCoverTile(double metres, double metresPerUnit);

// What a new placement gives a plant.
struct CVantorPlantPlacement {
  LX_wString name;
  LX_wString library;
  LX_3dPoint location;
  double tileSizeX = 0.0;  // metres
  double tileSizeY = 0.0;
};

// Prepares the record's plant for a new placement (location, definition,
// its library by its short reference when it is installed (see
// ShortLibraryReference), ground-cover tiles and axes, a diameter 15 % of the way from the
// definition's minimum to its maximum, a new seed). Always true.
bool SetupPlacedPlant(const CVantorPlantPlacement& placement, const LX_3dVector* xAxis, const LX_3dVector* yAxis,
                      CVantorPlantUserData& record);
