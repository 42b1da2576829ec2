// The plant a host object stands for: a whole engine plant (definition,
// location, axes, size, prune, season, level of detail, ground-cover tiles,
// seed) kept with the object, saved with the model and moved with the
// object when the host transforms it.
//
// The object is a display object made for the plant (the first curve of
// its wireframe, or the boundary mesh of a ground cover), or an object the
// user tagged as the plant.
#pragma once

#include <lattix.h>
#include <ox3objects.h>

#include "core/VantorKeptRecordBytes.h"
#include "core/VantorUserDataClass.h"

class CVantorPlantUserData : public LX_UserData {
  VANTOR_DECLARE_USERDATA(CVantorPlantUserData)
 public:
  CVantorPlantUserData();
  CVantorPlantUserData(const CVantorPlantUserData& other);
  CVantorPlantUserData& operator=(const CVantorPlantUserData& other);
  ~CVantorPlantUserData() override;

  bool Write(LX_BinaryArchive& archive) const override;
  bool Read(LX_BinaryArchive& archive) override;
  bool Archive() const override;
  bool GetDescription(LX_wString& description) override;
  bool Transform(const LX_Xform& xform) override;

  // The plant, for the current render plug-in's engine document.
  COx3Plant Plant;
  // The object is the user's own (a tagged object or a ground-cover
  // boundary mesh): the plant page never replaces it.
  bool UserSuppliedDisplay = false;
  // Set while a render has added this plant through a block instance.
  bool AddedToRender = false;
  // A record of a version this program does not read, kept as it was read
  // and written back unchanged.
  CVantorKeptRecordBytes m_KeptBytes;
};

// Copies the record (toolkit base, flags, plant, season); the target's
// plant makes its wireframe once so that its definition is loaded.
// Nothing when both are the same. Answers the target.
CVantorPlantUserData& CopyPlantUserData(const CVantorPlantUserData& source, CVantorPlantUserData& target);

// What a new placement gives a plant.
struct CVantorPlantPlacement {
  LX_wString name;
  LX_wString library;
  LX_3dPoint location;
  double tileSizeX = 0.0;  // metres
  double tileSizeY = 0.0;
};

// Prepares the record's plant for a new placement (location, definition,
// ground-cover tiles and axes, a diameter 15 % of the way from the
// definition's minimum to its maximum, a new seed). Always true.
bool SetupPlacedPlant(const CVantorPlantPlacement& placement, const LX_3dVector* xAxis, const LX_3dVector* yAxis,
                      CVantorPlantUserData& record);
