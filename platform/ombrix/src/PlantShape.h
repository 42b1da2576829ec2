// The shape the engine gives a plant definition: a trunk and a crown, in
// metres, standing on the origin with z up. Previews draw it, and scene
// plants are made of it too, so a definition looks the same everywhere.
//
// From the definition: the crown's diameter is the mean of the minimum and
// maximum diameters, the whole plant is the definition's height tall. A
// tree has a trunk of 40 % of the height under an ellipsoid crown filling
// the upper 60 %; a shrub a short trunk (15 %) reaching into a crown that
// starts halfway up it and ends at the top; ground cover no trunk and a
// dome as tall as the plant. The
// crown's surface is lobed: branching sets the number of lobes (3 to 7
// around), leaf density how deep they are (a sparse crown is more ragged),
// the seed their phases. The same definition always gives the same shape.
//
// A placed plant's own settings change it further: the level of detail
// sets the tessellation (1 low, 2 medium, 3 high; 0 the coarse shape ground
// cover scatters in numbers), and prune (0 .. 0.9) cuts that fraction of
// the crown's height off its top, closing the cut with a flat cap.
//
// Its look (PlantLook) adds the bark and leaf materials from their
// libraries, the leaves coloured by the season.
#pragma once

#include <string>
#include <vector>

#include "Math.h"
#include "Scene.h"

class COx3Doc;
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

// The proportions of a definition's shape before its lobes (metres): what
// the mesh is built on and what a wireframe outlines.
struct PlantProfile {
  bool trunk = false;
  float trunkRadius = 0, trunkTop = 0;  // the trunk stands from 0 to trunkTop
  Vec3 crownCentre;
  float crownRadius = 0, crownHalfHeight = 0;
  // The crown's latitudes (radians, -pi/2 .. pi/2): from lo (-pi/2 a full
  // ellipsoid, 0 a dome) up to hi (below pi/2 where pruning cut it).
  float lo = 0, hi = 0;
  float diameter = 0;  // the definition's mean diameter
};

PlantProfile MakePlantProfile(const COx3PlantDef& plant, double prune = 0);

// levelOfDetail 0 .. 3 (see above; 3 is the previews' shape).
PlantShape MakePlantShape(const COx3PlantDef& plant, int levelOfDetail = 3, double prune = 0);

// Engine plant seasons: 0 early spring, 1 spring, 2 late spring, 3 summer,
// 4 late summer, 5 autumn, 6 winter. The leaf colour of a season from the
// leaf material's own colour, which is summer's: light greens in spring,
// yellowing in late summer, orange and red in autumn, brown in winter.
Vec3 SeasonLeafColor(const Vec3& summer, int season);

// A plant's frame from its axes: unit x, y made perpendicular to it,
// z = x cross y; world axes where they are degenerate.
void PlantAxes(const double xIn[3], const double yIn[3], Vec3& x, Vec3& y, Vec3& z);

struct PlantLook {
  PlantShape shape;
  SceneMaterial bark, leaves;
};

// The definition's shape with its materials (loaded from their libraries;
// brown bark and green leaves where one cannot be loaded), the leaves in
// the season's colour. The document's image cache serves their textures.
PlantLook MakePlantLook(const COx3PlantDef& plant, COx3Doc* doc, int season = 3, int levelOfDetail = 3,
                        double prune = 0);

}  // namespace ox3
