// The shape the engine gives a plant definition: a trunk and a crown, in
// metres, standing on the origin with z up. Previews draw it, and scene
// plants are made of it too, so a definition looks the same everywhere.
//
// From the definition: the crown's diameter is the mean of the minimum and
// maximum diameters, the whole plant is the definition's height tall. A
// tree has a trunk of 40 % of the height under an ellipsoid crown filling
// the upper 60 %; a shrub a short trunk (15 %) under a crown from there to
// the top; ground cover no trunk and a dome as tall as the plant. The
// crown's surface is lobed: branching sets the number of lobes (3 to 7
// around), leaf density how deep they are (a sparse crown is more ragged),
// the seed their phases. The same definition always gives the same shape.
#pragma once

#include <vector>

class COx3PlantDef;

namespace ox3 {

struct PlantPart {
  enum Kind { bark = 0, leaves = 1 };
  Kind kind = bark;
  std::vector<float> positions;  // x, y, z per vertex
  std::vector<float> normals;    // unit, per vertex
  std::vector<unsigned> triangles;
};

struct PlantShape {
  std::vector<PlantPart> parts;  // the trunk (when there is one), then the crown
  float bounds[2][3] = {};       // lowest and highest corner
};

PlantShape MakePlantShape(const COx3PlantDef& plant);

}  // namespace ox3
