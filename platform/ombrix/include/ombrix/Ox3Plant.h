// A plant placed in a scene: which definition of which plant library it
// grows from, where it stands, how big it is and how it looks (prune,
// season, level of detail, random seed). A ground-cover plant covers an
// area instead of standing at a point: a rectangle of two tile sizes along
// its axes (tile type 0), or a triangle given by four coordinates in the
// plane of its axes (tile type 3).
//
// Units: location and axes are model coordinates; diameters, tile sizes
// and triangle coordinates are metres (the document's Scale, metres per
// model unit, converts).
//
// Serialised form (Write/Read): one engine record, tag "OPLT", version 1,
// whose payload holds in this order: name and library (counted UTF-8),
// location (3 doubles), x and y axes (6 doubles), height, diameter, prune
// (doubles), season, flags, level of detail, seed (int32), tile sizes (2
// doubles), tile type (int32), triangle coordinates s1, t1, s2, t2 (4
// doubles), then the definition values GetInfo last found: kind (int32),
// minimum and maximum diameter and height to radius (doubles), so that a
// plant read from a model knows it is a ground cover without its library.
// Version 2 adds the foliage density (float) after them; a plant at full
// foliage is written as version 1, so that it reads wherever version 1
// reads.
// Read refuses cut or trailing bytes, texts longer than the setters keep,
// values that are not finite and values out of range; it changes nothing
// then.
#pragma once

#include <string>

#include "ombrix/Ox3Entity.h"

class COx3Doc;
class COx3WriteBuffer;

// The engine's plant library dialog (COx3Doc::UIPlantLibrary): a modal
// window of this caption with a drop-down list of the plant libraries the
// engine finds (each shown by its file name without the extension), the
// list of the chosen library's plants (item paths, "Trees\\Oak"), OK and
// Cancel. A double click on a plant is OK.
#define OX3_PLANT_LIBRARY_CAPTION L"Plant Library"
enum {
  OX3_PLANT_LIBRARY_LIBRARIES = 1301,  // combo box
  OX3_PLANT_LIBRARY_PLANTS = 1302,     // list box
};

// Called by GenerateWireframe once per polyline with its points 0 to n
// (three doubles each); a non-zero answer lets the generation go on.
typedef int (*OX3_PLANT_WIREFRAME_CALLBACK)(int n, const double* points, void* context);

class COx3Plant : public COx3Entity {
 public:
  // Flags: the plant keeps its own season rather than the document's.
  enum { OX3_PLANT_OWN_SEASON = 0x10 };

  explicit COx3Plant(COx3Doc* doc = nullptr);
  // A copy of the same document that is not listed in it.
  COx3Plant(const COx3Plant& other);
  // Takes every setting of the other plant; the document and its list
  // membership stay.
  COx3Plant& operator=(const COx3Plant& other);
  ~COx3Plant() override;

  // The plant definition it grows from: its item path (at most 511
  // characters) and its library (at most 259), each cut to fit the buffer.
  int SetName(const wchar_t* name);
  int Name(wchar_t* buffer, int size = 512) const;
  int SetLibrary(const wchar_t* library);
  int Library(wchar_t* buffer, int size = 260) const;
  // Base point (model units).
  int SetLocation(const double point[3]);
  int Location(double point[3]) const;
  // The plant's x and y axes (unit vectors; a ground cover spreads along
  // them). World X and Y in a new plant.
  int SetAxes(const double x[3], const double y[3]);
  int Axes(double x[3], double y[3]) const;

  // Loads the definition named by name and library; > 0 when found (the
  // definition values below are valid then), 0 when not.
  int GetInfo();
  // From the loaded definition.
  int IsGroundcover() const;
  double MinDiameter() const;
  double MaxDiameter() const;
  // The definition's height over half its mean diameter.
  double HeightToRadius() const;

  // Diameter of the crown (metres).
  double Diameter() const;
  int SetDiameter(double diameter);
  // 0 .. 0.9: how much of the crown is cut away.
  double Prune() const;
  int SetPrune(double prune);
  // 0 early spring, 1 spring, 2 late spring, 3 summer, 4 late summer,
  // 5 autumn, 6 winter; used when the flag OX3_PLANT_OWN_SEASON is set,
  // else the document's season holds. -1 (no season of its own) is kept
  // too; other values are refused (0).
  int Season() const;
  int SetSeason(int season);
  int Flags() const;
  int SetFlags(int flags);
  // 1 low, 2 medium, 3 high.
  int LevelOfDetail() const;
  int SetLevelOfDetail(int level);
  // How much of its definition's foliage the plant carries: 0 .. 1 (1 in a
  // new plant). It thins the definition's leaf density, so a thinner crown
  // renders more ragged. Other values are refused (0).
  float FoliageDensity() const;
  int SetFoliageDensity(float density);
  int Seed() const;
  int SetSeed(int seed);

  // Ground cover: tile sizes (metres, rectangle type 0), tile type, and the
  // triangle coordinates of type 3: (0, 0) s1, (0, 1) t1, (1, 0) s2,
  // (1, 1) t2, the plane coordinates of the triangle's second and third
  // corners from the location along the axes (metres).
  double GroundcoverTileSizeX() const;
  double GroundcoverTileSizeY() const;
  int SetGroundcoverTileSizeX(double size);
  int SetGroundcoverTileSizeY(double size);
  // 0 or 3; other types are refused (0).
  int GroundcoverTileType() const;
  int SetGroundcoverTileType(int type);
  double GroundcoverTriangleCoord(int i, int j) const;
  int SetGroundcoverTriangleCoord(int i, int j, double value);

  // The plant's serialised form (definition reference and every setting
  // above): the bytes written (> 0) or -2 when memory runs out.
  int Write(COx3WriteBuffer* buffer) override;
  // Reads what Write wrote; > 0 on success, 0 for malformed or cut bytes
  // (nothing changes then).
  int Read(const void* bytes, int length) override;
  unsigned int EntityTag() const override;
  COx3Entity* Duplicate() const override;

  // The plant's outline as polylines in model coordinates (at its location,
  // its size and axes), one callback per polyline: a tree or shrub as its
  // trunk line, crown rings and two crown outlines, sized and cut as it
  // renders; a ground cover as the outline of its area (type 0 the tile
  // rectangle along the axes, type 3 the triangle; without tile sizes the
  // outline of one plant). The document (else the one the plant is listed
  // in; else none, 1 metre per unit) gives the scale. Stops after the callback
  // answers 0. Answers the polylines given, 0 when the definition cannot be
  // loaded.
  int GenerateWireframe(COx3Doc* doc, OX3_PLANT_WIREFRAME_CALLBACK callback, void* context);

  // Kept for the library editor's preview plants.
  int SetHeight(double height);
  double Height() const;

 private:
  friend class COx3Doc;  // keeps m_listed

  // In its document's plant list (AddPlant); never copied.
  bool m_listed = false;
  std::wstring m_name;
  std::wstring m_library;
  double m_location[3] = {0, 0, 0};
  double m_axes[2][3] = {{1, 0, 0}, {0, 1, 0}};
  double m_height = 1.0;
  double m_diameter = 1.0;
  double m_prune = 0.0;
  int m_season = 3;
  int m_flags = 0;
  int m_lod = 2;
  float m_foliage = 1.0f;
  int m_seed = 1;
  double m_tileSize[2] = {0, 0};
  int m_tileType = 0;
  double m_triangle[2][2] = {{0, 0}, {0, 0}};
  // From the definition (GetInfo).
  int m_kind = 0;
  double m_minDiameter = 0, m_maxDiameter = 0, m_heightToRadius = 0;
};
