// A plant definition of a plant library: what kind of plant grows, how big,
// with which bark and leaf materials and maps, and the generator's
// parameters with its seed. Plants placed in a scene (COx3Plant) name their
// definition by item path and library.
#pragma once

#include "ombrix/Ox3Base.h"
#include "ombrix/Ox3Material.h"

#include <string>
#include <vector>

class COx3WriteBuffer;

// Control ids of the "Edit Plant" dialog (Edit), for scripts.
enum {
  OX3_PLANT_EDIT_KIND = 1201,          // 0 tree, 1 shrub, 2 ground cover
  OX3_PLANT_EDIT_MIN_DIAMETER = 1202,
  OX3_PLANT_EDIT_MAX_DIAMETER = 1203,
  OX3_PLANT_EDIT_HEIGHT = 1204,
  OX3_PLANT_EDIT_BARK_LIBRARY = 1205,
  OX3_PLANT_EDIT_BARK_MATERIAL = 1206,
  OX3_PLANT_EDIT_LEAF_LIBRARY = 1207,
  OX3_PLANT_EDIT_LEAF_MATERIAL = 1208,
  OX3_PLANT_EDIT_MAPS = 1209,          // map file names separated by ";"
  OX3_PLANT_EDIT_SEED = 1210,
  OX3_PLANT_EDIT_BRANCHING = 1211,
  OX3_PLANT_EDIT_LEAF_DENSITY = 1212,
  OX3_PLANT_EDIT_NAME = 1213,          // item path
  OX3_PLANT_EDIT_LIBRARY = 1214,       // library reference
};

class COx3PlantDef : public COx3Base {
 public:
  enum Kind { tree = 0, shrub = 1, groundCover = 2 };

  // The document is not used (plants are defined independently of one).
  explicit COx3PlantDef(void* doc = nullptr);
  COx3PlantDef(const COx3PlantDef& other) = default;
  COx3PlantDef& operator=(const COx3PlantDef& other) = default;
  ~COx3PlantDef() override;

  // Library load and save (see ombrix/Ox3Library.h): item path and library
  // reference. 1 on success, else 0 with the definition unchanged. Name and
  // Library report the place of the last successful load or save. Save
  // writes only into an existing plant library and an existing folder; the
  // time is ignored.
  virtual int Load(const wchar_t* itemPath, const wchar_t* library);
  virtual int Save(const wchar_t* itemPath, const wchar_t* library, const void* time);
  // Save as a new definition only: a definition of that name (in any case)
  // in the folder is kept and -1 answered; taking the name and writing are
  // one change of the library, so that two writers never both get it.
  int SaveNew(const wchar_t* itemPath, const wchar_t* library);
  // The modal "Edit Plant" dialog over the parent: OK applies the fields
  // that hold valid values and answers 1; Cancel changes nothing and
  // answers 0. Mode 1 also saves the plant under the edited name into the
  // edited library and answers 1 only when that save succeeded.
  virtual int Edit(HWND parent, int mode);

  // Serialises the definition (versioned, self-contained): answers the
  // bytes written (> 0), or -2 when memory runs out.
  virtual int Write(COx3WriteBuffer* buffer);
  // Reads what Write wrote; 1 on success, 0 for truncated or malformed
  // bytes (the definition is then unchanged).
  virtual int Read(const void* bytes, int size);

  int Name(wchar_t* buffer, int size = 512) const;
  int Library(wchar_t* buffer, int size = 260) const;

  int SetKind(int kind);   // 0..2
  int GetKind() const;
  // Metres; 0 < minimum <= maximum, height > 0.
  int SetDiameters(double minimum, double maximum);
  double MinimumDiameter() const;
  double MaximumDiameter() const;
  int SetHeight(double height);
  double Height() const;
  // Bark and leaf materials: a library name (no folder, no extension) and
  // the material's item path in it; empty texts for none.
  int SetBarkMaterial(const wchar_t* library, const wchar_t* itemPath);
  int SetLeafMaterial(const wchar_t* library, const wchar_t* itemPath);
  const std::wstring& BarkLibrary() const { return m_barkLibrary; }
  const std::wstring& BarkMaterial() const { return m_barkMaterial; }
  const std::wstring& LeafLibrary() const { return m_leafLibrary; }
  const std::wstring& LeafMaterial() const { return m_leafMaterial; }
  // Image files the plant's materials and leaves use.
  int AddMapFileName(const wchar_t* fileName);
  void EmptyMapFileNames();
  const std::vector<std::wstring>& MapFileNames() const { return m_maps; }
  // Generator parameters: branching and leaf density 0..1, seed any.
  int SetSeed(int seed);
  int Seed() const;
  int SetBranching(double branching);
  double Branching() const;
  int SetLeafDensity(double density);
  double LeafDensity() const;

  // The materials as "<library>\<separator><item path>" (the separator one
  // character, ':'), bark first; free with ReleasePlantMaterialList.
  COx3MapListNode* PlantMaterialList() const;
  static void ReleasePlantMaterialList(COx3MapListNode* list);
  // The map file names; free with ReleasePlantMapList.
  COx3MapListNode* PlantMapList() const;
  static void ReleasePlantMapList(COx3MapListNode* list);

 private:
  int SaveAs(const wchar_t* itemPath, const wchar_t* library, bool replace);

  std::wstring m_name;
  std::wstring m_library;
  int m_kind = tree;
  double m_minDiameter = 2.0;
  double m_maxDiameter = 4.0;
  double m_height = 6.0;
  std::wstring m_barkLibrary, m_barkMaterial;
  std::wstring m_leafLibrary, m_leafMaterial;
  std::vector<std::wstring> m_maps;
  int m_seed = 1;
  double m_branching = 0.5;
  double m_leafDensity = 0.5;
};
