// Fixtures of the plant and RPC record tests: a host with both render
// plug-ins, a new model and a plant library in the temporary home ("Plants.plib": the
// tree "Oak", 2 to 12 m across, and the ground cover "Clover"), and the
// user-data lists a model file holds, built and taken apart in memory.
#pragma once

#include <QuarnSdk.h>
#include <ox3objects.h>
#include <win32/paths.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VantorTest.h"

namespace records {

using Bytes = std::vector<unsigned char>;

// A user-data list as a model holds it: one record of the class with the
// given data, copy count 3 and the pending transform.
inline Bytes ModelList(const LX_UUID& class_id, const Bytes& data,
                       const LX_Xform& pending = LX_Xform::IdentityTransformation) {
  LX_MemoryArchive a;
  LX_UUID application{};
  LX_UuidFromString("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0", application);
  EXPECT_TRUE(a.BeginWriteChunk(LX_USERDATA_LIST_CHUNK, 1, 0));
  EXPECT_TRUE(a.BeginWriteChunk(LX_USERDATA_CHUNK, 1, 0));
  EXPECT_TRUE(a.WriteUuid(class_id) && a.WriteUuid(class_id) && a.WriteUuid(application) && a.WriteInt(3) &&
              a.WriteXform(pending));
  EXPECT_TRUE(a.BeginWriteChunk(LX_USERDATA_DATA_CHUNK, int64_t{0}));
  if (!data.empty()) EXPECT_TRUE(a.WriteByte(data.size(), data.data()));
  EXPECT_TRUE(a.EndWriteChunk() && a.EndWriteChunk() && a.EndWriteChunk());
  return a.TakeBuffer();
}

// The object's user data as a model saves it.
inline Bytes SavedList(const LX_Object& object) {
  LX_MemoryArchive a;
  EXPECT_TRUE(a.WriteObjectUserData(object));
  return a.TakeBuffer();
}

// Reads a list onto the object; the archive's answer.
inline bool OpenList(const Bytes& list, LX_Object& object) {
  LX_MemoryArchive in(list.data(), list.size());
  return in.ReadObjectUserData(object);
}

// Archive primitives into plain bytes.
class Data {
 public:
  Data& Int(int i) { return Do(m_archive.WriteInt(i)); }
  Data& Bool(bool b) { return Do(m_archive.WriteBool(b)); }
  Data& Raw(const Bytes& bytes) { return Do(bytes.empty() || m_archive.WriteByte(bytes.size(), bytes.data())); }
  Data& String(const wchar_t* s) { return Do(m_archive.WriteString(s)); }
  Data& Color(int r, int g, int b) { return Do(m_archive.WriteColor(LX_Color(r, g, b))); }
  Data& Point(double x, double y, double z) { return Do(m_archive.WritePoint(LX_3dPoint(x, y, z))); }
  Data& Vector(double x, double y, double z) { return Do(m_archive.WriteVector(LX_3dVector(x, y, z))); }
  Bytes Take() { return m_archive.TakeBuffer(); }

 private:
  Data& Do(bool ok) {
    EXPECT_TRUE(ok);
    return *this;
  }
  LX_MemoryArchive m_archive;
};

// The engine's serialised form of a plant.
inline Bytes PlantBytes(const COx3Plant& plant) {
  COx3WriteBuffer buffer;
  const int n = const_cast<COx3Plant&>(plant).Write(&buffer);
  EXPECT_GT(n, 0);
  return n > 0 ? Bytes(buffer.Buffer(), buffer.Buffer() + n) : Bytes();
}

inline void ExpectNear(const LX_3dPoint& a, const LX_3dPoint& b, double tolerance = 1e-9) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}
inline void ExpectNear(const LX_3dVector& a, const LX_3dVector& b, double tolerance = 1e-9) {
  ExpectNear(LX_3dPoint(a), LX_3dPoint(b), tolerance);
}
// Three doubles as the engine hands them out.
inline void ExpectNear(const double* a, const LX_3dVector& b, double tolerance = 1e-9) {
  ExpectNear(LX_3dVector(a), b, tolerance);
}

inline LX_3dPoint Location(const COx3Plant& plant) {
  double p[3] = {};
  plant.Location(p);
  return {p[0], p[1], p[2]};
}

inline std::wstring Name(const COx3Plant& plant) {
  wchar_t name[512] = {};
  plant.Name(name, 512);
  return name;
}

class RecordTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    // An open model, so that the plug-ins have their engine documents.
    ASSERT_NE(Host().NewDocument(), nullptr);
    m_Library = win32::ToWindowsPath(Home() + "/Plants.plib");
    COx3PlantLibrary library;
    library.SetName(m_Library.c_str());
    ASSERT_EQ(library.Create(0), 1);
    COx3PlantDef oak(nullptr);
    oak.SetKind(COx3PlantDef::tree);
    oak.SetDiameters(2.0, 12.0);
    oak.SetHeight(8.0);
    ASSERT_EQ(oak.Save(L"Oak", m_Library.c_str(), nullptr), 1);
    COx3PlantDef clover(nullptr);
    clover.SetKind(COx3PlantDef::groundCover);
    clover.SetDiameters(0.2, 0.4);
    clover.SetHeight(0.1);
    ASSERT_EQ(clover.Save(L"Clover", m_Library.c_str(), nullptr), 1);
  }

  // A plant of the library's definition, loaded.
  void Define(COx3Plant& plant, const wchar_t* name) const {
    plant.SetName(name);
    plant.SetLibrary(m_Library.c_str());
    ASSERT_GT(plant.GetInfo(), 0) << "definition " << std::string(name, name + wcslen(name));
  }

  std::wstring m_Library;
};

}  // namespace records
