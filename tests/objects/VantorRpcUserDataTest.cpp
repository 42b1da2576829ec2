// The RPC record: its stored forms (foreign ones lose nothing), copies and
// moves; finding its content file; and the preview mesh made from the
// content.
#include <QuarnSdk.h>
#include <ox3objects.h>
#include <win32/paths.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RecordFixture.h"
#include "objects/VantorPlantUserData.h"
#include "objects/VantorRpcUserData.h"
#include "render/VantorSceneObjectTranslation.h"

using namespace records;

namespace {

const LX_UUID kRpcId = CVantorRpcUserData::ClassUuid();

class RpcRecordTest : public RecordTest {};

}  // namespace

TEST_F(RpcRecordTest, StoredFormsReadOrAreKept) {
  LX_Xform pending;
  // A quarter turn about z takes +x to +y. The stored location (1, 0, 0) must therefore be read as
  // (0, 1, 0) and the x axis (2, 0, 0) as the unit vector (0, 1, 0), while the z axis stays as it
  // is.
  pending.Rotation(LX_PI / 2, LX_3dVector(0, 0, 1), LX_3dPoint(0, 0, 0));
  const Bytes current =
      Data().Int(1).Int(0).String(L"C:\\Content\\Walker.rpc").Point(1, 0, 0).Vector(2, 0, 0).Vector(0, 0, 1).Take();
  {
    SCOPED_TRACE("1.0, saved with a transform");
    LX_Mesh opened;
    ASSERT_TRUE(OpenList(ModelList(kRpcId, current, pending), opened));
    auto* read = dynamic_cast<CVantorRpcUserData*>(opened.GetUserData(kRpcId));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(std::wstring(read->m_FileName.Array()), L"C:\\Content\\Walker.rpc");
    ExpectNear(read->m_Location, LX_3dPoint(0, 1, 0));
    ExpectNear(read->m_XAxis, LX_3dVector(0, 1, 0));   // turned and unitised
    ExpectNear(read->m_ZAxis, LX_3dVector(0, 0, 1));
    EXPECT_EQ(read->m_userdata_copycount, 1u);
    // The stored transform has been worked into the fields and must not remain as well. Otherwise
    // the second save and read below would turn the location again, from (0, 1, 0) to (-1, 0, 0).
    EXPECT_TRUE(read->m_userdata_xform.IsIdentity());
    // Saved again, it reads the same.
    LX_Mesh again;
    ASSERT_TRUE(OpenList(SavedList(opened), again));
    auto* reread = dynamic_cast<CVantorRpcUserData*>(again.GetUserData(kRpcId));
    ASSERT_NE(reread, nullptr);
    ExpectNear(reread->m_Location, LX_3dPoint(0, 1, 0));
  }

  struct Case {
    const char* name;
    Bytes data;
    bool keptAsRpcRecord;   // a default record holding the stored bytes
  };
  // Two outcomes are told apart. A version the class does not read gives an RPC record with
  // default fields that holds on to the stored bytes; a 1.0 record that ends too early gives no
  // RPC record, but its bytes stay with the mesh.
  const Case cases[] = {
      {"major version 2", Data().Int(2).Int(0).String(L"Later.rpc").Point(5, 5, 5).Int(7).Take(), true},
      {"a negative minor version", Data().Int(1).Int(-1).String(L"Odd.rpc").Take(), true},
      {"the z axis missing", Data().Int(1).Int(0).String(L"Walker.rpc").Point(1, 0, 0).Vector(1, 0, 0).Take(), false},
      {"the versions only", Data().Int(1).Int(0).Take(), false},
      {"nothing", Bytes(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes model = ModelList(kRpcId, c.data, pending);
    LX_Mesh opened;
    OpenList(model, opened);
    LX_UserData* record = opened.GetUserData(kRpcId);
    ASSERT_NE(record, nullptr);
    auto* rpc = dynamic_cast<CVantorRpcUserData*>(record);
    EXPECT_EQ(rpc != nullptr, c.keptAsRpcRecord);
    if (rpc != nullptr) {
      EXPECT_TRUE(rpc->m_FileName.IsEmpty());
      ExpectNear(rpc->m_Location, LX_3dPoint(0, 0, 0));
      ExpectNear(rpc->m_XAxis, LX_3dVector(1, 0, 0));
      ExpectNear(rpc->m_ZAxis, LX_3dVector(0, 0, 1));
      // A copy still saves the stored record.
      std::unique_ptr<LX_Object> copy(rpc->Duplicate());
      LX_MemoryArchive written;
      ASSERT_TRUE(dynamic_cast<CVantorRpcUserData&>(*copy).Write(written));
      EXPECT_EQ(Bytes(written.Buffer(), written.Buffer() + written.SizeOfBuffer()), c.data);
    }
    // The whole list is compared, so the stored transform has to come back unchanged along with
    // the bytes.
    EXPECT_EQ(SavedList(opened), model);
  }

  // Every proper prefix of a good record, this time without a stored transform: none may pass as
  // an RPC record, and each must be saved again exactly as it was.
  for (size_t n = 0; n < current.size(); ++n) {
    const Bytes model = ModelList(kRpcId, Bytes(current.begin(), current.begin() + std::ptrdiff_t(n)));
    LX_Mesh opened;
    OpenList(model, opened);
    EXPECT_EQ(dynamic_cast<CVantorRpcUserData*>(opened.GetUserData(kRpcId)), nullptr) << n << " bytes";
    EXPECT_EQ(SavedList(opened), model) << n << " bytes";
  }
}

TEST_F(RpcRecordTest, CopiesAndMoves) {
  CVantorRpcUserData source;
  EXPECT_EQ(LX_UuidCompare(source.m_application_uuid, App().GetCurrentPlugIn(true)->PlugInID()), 0);
  source.m_FileName = L"Walker.rpc";
  source.m_Location = LX_3dPoint(1, 2, 3);
  source.m_XAxis = LX_3dVector(0, 1, 0);
  source.m_ZAxis = LX_3dVector(0, 0, 1);
  // The copy count and the application id are set to values a new record does not have, so each
  // way of copying shows whether it takes them over or sets its own.
  source.m_userdata_copycount = 5;
  source.m_application_uuid = LX_nil_uuid;

  // The copy constructor (the render's moved copy) is this plug-in's, copy
  // count 1; the other copies take the source's identity.
  const CVantorRpcUserData constructed(source);
  EXPECT_EQ(constructed.m_userdata_copycount, 1u);
  EXPECT_EQ(LX_UuidCompare(constructed.m_application_uuid, App().GetCurrentPlugIn(true)->PlugInID()), 0);
  CVantorRpcUserData assigned;
  CopyRpcUserData(assigned, source);
  std::unique_ptr<LX_Object> duplicate(source.Duplicate());
  CVantorRpcUserData viaClass;
  ASSERT_TRUE(CVantorRpcUserData::StaticClassId()->Copy(&source, &viaClass));
  const std::vector<const CVantorRpcUserData*> copies = {
      &constructed, &assigned, dynamic_cast<const CVantorRpcUserData*>(duplicate.get()), &viaClass};
  for (const CVantorRpcUserData* copy : copies) {
    // The cast of the duplicate gives null if Duplicate made an object of another class, so this
    // check must come before the first use.
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(LX_UuidCompare(copy->m_userdata_uuid, kRpcId), 0);
    EXPECT_EQ(std::wstring(copy->m_FileName.Array()), L"Walker.rpc");
    ExpectNear(copy->m_Location, LX_3dPoint(1, 2, 3));
    ExpectNear(copy->m_XAxis, LX_3dVector(0, 1, 0));
  }
  EXPECT_EQ(assigned.m_userdata_copycount, 5u);
  CVantorPlantUserData plant;
  EXPECT_FALSE(CVantorRpcUserData::StaticClassId()->Copy(&plant, &assigned));

  // Scaled and turned: the axes stay unit vectors.
  LX_Xform scale, turn;
  scale.Scale(3, 3, 3);
  turn.Rotation(LX_PI / 2, LX_3dVector(1, 0, 0), LX_3dPoint(0, 0, 0));
  CVantorRpcUserData moved(source);
  // The product scales first and turns second. Location (1, 2, 3) becomes (3, 6, 9), and the
  // quarter turn about x, which takes y to z and z to -y, makes it (3, -9, 6). The axes would come
  // out with length 3, so they have to be unitised again.
  ASSERT_TRUE(moved.Transform(turn * scale));
  ExpectNear(moved.m_Location, LX_3dPoint(3, -9, 6));
  ExpectNear(moved.m_XAxis, LX_3dVector(0, 0, 1));
  ExpectNear(moved.m_ZAxis, LX_3dVector(0, -1, 0));

  LX_wString text;
  EXPECT_TRUE(moved.GetDescription(text));
  EXPECT_EQ(std::wstring(text.Array()), L"Vantor RPC file: Walker.rpc");
}
