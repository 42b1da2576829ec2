// Records kept as they were stored: a model's record comes back byte for
// byte through open, save and copy, and a record made in the session is not
// saved.
#include <QuarnSdk.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/VantorKeptRecordBytes.h"
#include "core/VantorUserDataClass.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Every product class now reads its own fields and keeps bytes only for
// forms it does not read; this record stands for a class that keeps every
// stored record as it is.
class CKeptTestUserData : public LX_UserData {
  VANTOR_DECLARE_USERDATA(CKeptTestUserData)
 public:
  CKeptTestUserData() { m_userdata_uuid = ClassUuid(); }
  bool Write(LX_BinaryArchive& archive) const override { return m_KeptBytes.Write(archive); }
  bool Read(LX_BinaryArchive& archive) override { return m_KeptBytes.Read(archive); }
  bool Archive() const override { return m_KeptBytes.IsHeld(); }
  CVantorKeptRecordBytes m_KeptBytes;
};

}  // namespace

VANTOR_IMPLEMENT_USERDATA(CKeptTestUserData, "5B1C0E7A-2D44-4F0B-9C61-3E8A7D2F1B90")

namespace {

// Registered for the tests of this file.
struct KeptTestClassRegistration {
  KeptTestClassRegistration() { CKeptTestUserData::RegisterClassId(); }
  ~KeptTestClassRegistration() { CKeptTestUserData::UnregisterClassId(); }
};

const char* const kKeepingClasses[] = {
    "CKeptTestUserData",
};

// A user-data list as a model holds it: one record of the class with the
// given data, a copy count and a pending transform of its own.
Bytes ModelList(const LX_UUID& class_id, const Bytes& data) {
  LX_MemoryArchive a;
  LX_UUID application{};
  LX_UuidFromString("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0", application);
  LX_Xform pending;
  pending.Translation(1, 2, 3);
  EXPECT_TRUE(a.BeginWriteChunk(LX_USERDATA_LIST_CHUNK, 1, 0));
  EXPECT_TRUE(a.BeginWriteChunk(LX_USERDATA_CHUNK, 1, 0));
  EXPECT_TRUE(a.WriteUuid(class_id) && a.WriteUuid(class_id) && a.WriteUuid(application) && a.WriteInt(3) &&
              a.WriteXform(pending));
  EXPECT_TRUE(a.BeginWriteChunk(LX_USERDATA_DATA_CHUNK, int64_t{0}));
  if (!data.empty()) {
    EXPECT_TRUE(a.WriteByte(data.size(), data.data()));
  }
  EXPECT_TRUE(a.EndWriteChunk() && a.EndWriteChunk() && a.EndWriteChunk());
  return a.TakeBuffer();
}

Bytes SavedList(const LX_Object& object) {
  LX_MemoryArchive a;
  EXPECT_TRUE(a.WriteObjectUserData(object));
  return a.TakeBuffer();
}

}  // namespace

TEST(VantorKeptRecordBytes, EachClassSavesTheRecordItReadAndNothingItMade) {
  const KeptTestClassRegistration registration;
  // Data that no reader would take for defaults: a later version, text and
  // binary values.
  Bytes data = {9, 0, 0, 0, 4, 0, 0, 0, 0xFF, 0x00, 0x80};
  for (const char c : std::string("kept as stored")) data.push_back(static_cast<unsigned char>(c));
  const LX_Mesh nothing;
  const Bytes empty_list = SavedList(nothing);

  for (const char* name : kKeepingClasses) {
    SCOPED_TRACE(name);
    const LX_ClassId* id = LX_ClassId::ClassId(name);
    ASSERT_NE(id, nullptr);
    for (const Bytes& stored : {data, Bytes()}) {
      SCOPED_TRACE(stored.size());
      const Bytes model = ModelList(id->Uuid(), stored);
      LX_Mesh opened;
      LX_MemoryArchive in(model.data(), model.size());
      ASSERT_TRUE(in.ReadObjectUserData(opened));
      LX_UserData* record = opened.GetUserData(id->Uuid());
      ASSERT_NE(record, nullptr);
      EXPECT_EQ(record->ClassId(), id);   // the class itself, not unknown data
      EXPECT_TRUE(record->Archive());
      EXPECT_EQ(SavedList(opened), model);

      // A copy carries the bytes.
      std::unique_ptr<LX_Object> duplicate(record->Duplicate());
      auto* copy = dynamic_cast<LX_UserData*>(duplicate.get());
      ASSERT_NE(copy, nullptr);
      LX_Mesh copied;
      ASSERT_TRUE(copied.AttachUserData(copy));
      duplicate.release();
      EXPECT_EQ(SavedList(copied), model);
      // So does a copy of the object.
      const LX_Mesh copied_object(opened);
      LX_MemoryArchive written;
      ASSERT_NE(copied_object.GetUserData(id->Uuid()), nullptr);
      EXPECT_TRUE(copied_object.GetUserData(id->Uuid())->Write(written));
      EXPECT_EQ(Bytes(written.Buffer(), written.Buffer() + written.SizeOfBuffer()), stored);
    }

    // A record made in this session has nothing to save.
    LX_Mesh made;
    auto* fresh = dynamic_cast<LX_UserData*>(id->Create());
    ASSERT_NE(fresh, nullptr);
    ASSERT_TRUE(made.AttachUserData(fresh));
    EXPECT_FALSE(fresh->Archive());
    EXPECT_EQ(SavedList(made), empty_list);
  }
}

TEST(VantorKeptRecordBytes, ACutShortRecordAttachesNothing) {
  const KeptTestClassRegistration registration;
  const Bytes data = {1, 2, 3, 4, 5, 6, 7, 8};
  for (const char* name : kKeepingClasses) {
    SCOPED_TRACE(name);
    const Bytes model = ModelList(LX_ClassId::ClassId(name)->Uuid(), data);
    for (size_t n = 0; n < model.size(); ++n) {
      LX_Mesh opened;
      LX_MemoryArchive in(model.data(), n);
      EXPECT_FALSE(in.ReadObjectUserData(opened)) << n << " bytes";
      EXPECT_EQ(opened.UserDataCount(), 0) << n << " bytes";
    }
  }

  // Outside a chunk there is no record to take: what is held stays.
  CVantorKeptRecordBytes kept;
  const Bytes model = ModelList(LX_ClassId::ClassId(kKeepingClasses[0])->Uuid(), data);
  LX_MemoryArchive in(model.data(), model.size());
  EXPECT_FALSE(kept.Read(in));
  EXPECT_FALSE(kept.IsHeld());
  LX_MemoryArchive chunk;
  ASSERT_TRUE(chunk.BeginWriteChunk(LX_ANONYMOUS_CHUNK, 1, 0) && chunk.WriteByte(data.size(), data.data()) &&
              chunk.EndWriteChunk());
  const Bytes framed = chunk.TakeBuffer();
  LX_MemoryArchive first(framed.data(), framed.size());
  int major = 0, minor = 0;
  ASSERT_TRUE(first.BeginReadChunk(LX_ANONYMOUS_CHUNK, &major, &minor));
  ASSERT_TRUE(kept.Read(first));
  EXPECT_TRUE(first.EndReadChunk());
  EXPECT_EQ(kept.Bytes(), data);
  EXPECT_FALSE(kept.Read(first));
  EXPECT_EQ(kept.Bytes(), data);
  kept.Clear();
  EXPECT_FALSE(kept.IsHeld());
}
