/*
 * Checks the object layer from ids up: UUID text and order, the table of class ids, user data hung
 * on objects, allocation failure, arrays and the text log. The user data tests centre on
 * PointUserData, which the library can create only while a Registration is alive. Records are
 * written to bytes and read back with the class present or gone, which decides between a typed
 * record and an LX_UnknownUserData. The class id table, s_class_id and the allocation countdown
 * outlast a single call, so a test that changes them has to put them back before the next one
 * runs.
 */
#include <lattix.h>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "ErrorCapture.h"

namespace {

// ---- UUIDs ----

TEST(LattixUuid, TextFormsParseInAnyCaseAndPrintUpperCase) {
  // The three texts differ in letter case, braces and character width but must give one value.
  // Data1 holds the first eight digits and Data4[7] the last two, B9.
  LX_UUID a, b, c;
  ASSERT_TRUE(LX_UuidFromString("9D678BA2-38FE-49d5-B251-C947F86EF1B9", a));
  ASSERT_TRUE(LX_UuidFromString("{9d678ba2-38fe-49d5-b251-c947f86ef1b9}", b));
  ASSERT_TRUE(LX_UuidFromString(L"9D678BA2-38FE-49D5-B251-C947F86EF1B9", c));
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, c);
  EXPECT_EQ(a.Data1, 0x9D678BA2u);
  EXPECT_EQ(a.Data4[7], 0xB9);
  EXPECT_EQ(LX_UuidToString(a), L"9D678BA2-38FE-49D5-B251-C947F86EF1B9");
  // 32 hex digits and 4 hyphens make 36 characters; the 37th is the terminator.
  char text[37];
  EXPECT_STREQ(LX_UuidToString(a, text), "9D678BA2-38FE-49D5-B251-C947F86EF1B9");

  // In order: empty, one digit short, one too many, a wrong separator, a digit that is not hex, a
  // leading space, an unclosed brace, parentheses, and no hyphens.
  for (const char* bad : {"", "9D678BA2-38FE-49d5-B251-C947F86EF1B", "9D678BA2-38FE-49d5-B251-C947F86EF1B9A",
                          "9D678BA2_38FE-49d5-B251-C947F86EF1B9", "9D678BA2-38FE-49d5-B251-C947F86EF1BG",
                          " 9D678BA2-38FE-49d5-B251-C947F86EF1B9", "{9D678BA2-38FE-49d5-B251-C947F86EF1B9",
                          "(9D678BA2-38FE-49d5-B251-C947F86EF1B9)", "9D678BA238FE49d5B251C947F86EF1B9"}) {
    SCOPED_TRACE(bad);
    // Starts from a good id, so the nil check shows that a failed parse clears the output instead
    // of leaving the old value.
    LX_UUID u = a;
    EXPECT_FALSE(LX_UuidFromString(bad, u));
    EXPECT_TRUE(LX_UuidIsNil(u));
  }
  LX_UUID u;
  // The cast picks the narrow overload; a bare nullptr would fit the wide one as well.
  EXPECT_FALSE(LX_UuidFromString(static_cast<const char*>(nullptr), u));
}

TEST(LattixUuid, CompareIsATotalOrderAndCreateGivesVersion4) {
  // low and mid differ only in Data4: low ends in FF, mid begins with 01. The earlier byte has to
  // win, so low sorts first. high wins on Data1 alone, 2 against 1.
  LX_UUID low, mid, high;
  LX_UuidFromString("00000001-0000-0000-0000-0000000000FF", low);
  LX_UuidFromString("00000001-0000-0000-0100-000000000000", mid);
  LX_UuidFromString("00000002-0000-0000-0000-000000000000", high);
  EXPECT_LT(LX_UuidCompare(low, mid), 0);
  EXPECT_GT(LX_UuidCompare(mid, low), 0);
  EXPECT_LT(LX_UuidCompare(mid, high), 0);
  EXPECT_EQ(LX_UuidCompare(high, high), 0);
  EXPECT_LT(LX_UuidCompare(LX_nil_uuid, low), 0);

  const LX_UUID r1 = LX_CreateUuid(), r2 = LX_CreateUuid();
  EXPECT_NE(r1, r2);
  EXPECT_TRUE(LX_UuidIsNotNil(r1));
  // The top four bits of Data3 hold the version, 4 for random ids. The top two bits of Data4[0]
  // hold the variant and must be 10, so that byte lies in 0x80 to 0xBF.
  EXPECT_EQ(r1.Data3 >> 12, 4);
  EXPECT_EQ(r1.Data4[0] & 0xC0, 0x80);
}

// Ids come from no seed a process keeps: a forked child, holding its
// parent's memory, still makes other ids than the parent.
TEST(LattixUuid, AForkedProcessMakesOtherIdsThanItsParent) {
  // An id made before the fork sets up whatever state the generator keeps, so that the child
  // inherits it.
  LX_CreateUuid();
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const LX_UUID made = LX_CreateUuid();
    const bool sent = write(fds[1], &made, sizeof made) == ssize_t(sizeof made);
    // _exit skips the exit handlers and buffered output the child inherited from the test runner,
    // which would otherwise run a second time.
    _exit(sent ? 0 : 1);
  }
  // With the parent's write end closed, read returns 0 if the child dies without writing; left
  // open, the parent would wait forever.
  close(fds[1]);
  LX_UUID theirs{};
  const ssize_t got = read(fds[0], &theirs, sizeof theirs);
  close(fds[0]);
  int status = 0;
  // Reaps the child before the first assertion that could leave the test.
  waitpid(child, &status, 0);
  ASSERT_EQ(got, ssize_t(sizeof theirs));
  // Both processes have now made one id since the fork, so a generator living only in copied
  // memory would give the same value twice.
  const LX_UUID ours = LX_CreateUuid();
  EXPECT_NE(ours, theirs);
  EXPECT_TRUE(LX_UuidIsNotNil(theirs));
}

// ---- Class ids and user data ----

// A record with a point that moves with its object and an int.
class PointUserData : public LX_UserData {
 public:
  // Null except while a Registration exists; ClassId() hands out whatever is here.
  static const LX_ClassId* s_class_id;
  PointUserData() {
    // The id of the record, not of the class (that is kPointUuidText). It is the same for each
    // instance, so two of them clash on one object.
    LX_UuidFromString("6A1B2C3D-4E5F-4a6b-8c7d-9E0F1A2B3C4D", m_userdata_uuid);
    m_userdata_copycount = 1;
  }
  const LX_ClassId* ClassId() const override { return s_class_id; }
  bool Archive() const override { return true; }
  // Read must take the fields in the same order: the point, then the int.
  bool Write(LX_BinaryArchive& ar) const override { return ar.WritePoint(point) && ar.WriteInt(value); }
  bool Read(LX_BinaryArchive& ar) override { return ar.ReadPoint(point) && ar.ReadInt(&value); }
  // Moves the point itself and does not call the base class, so m_userdata_xform stays untouched
  // here, unlike in a plain LX_UserData.
  bool Transform(const LX_Xform& xform) override {
    point = xform * point;
    return true;
  }
  LX_Object* DuplicateObject() const override {
    auto* copy = LX_New<PointUserData>();
    // LX_New gives null when allocation fails, and that null is passed on to the caller. The
    // assignment also carries over the base class fields, such as the copy count.
    if (copy != nullptr) *copy = *this;
    return copy;
  }

  LX_3dPoint point;
  int value = 0;
};
const LX_ClassId* PointUserData::s_class_id = nullptr;

constexpr const char* kPointUuidText = "A7E3C2B1-55D4-4cc9-9B0a-1F2E3D4C5B6A";

LX_Object* CreatePointUserData() { return LX_New<PointUserData>(); }
bool CopyPointUserData(const LX_Object* src, LX_Object* dst) {
  // dynamic_cast gives null for a null pointer as well as for another type, so either case returns
  // false with the target unchanged.
  auto* s = dynamic_cast<const PointUserData*>(src);
  auto* d = dynamic_cast<PointUserData*>(dst);
  if (s == nullptr || d == nullptr) return false;
  *d = *s;
  return true;
}

// Registers PointUserData for the life of a test, like a module's static class id.
class Registration {
 public:
  Registration()
      : id_("PointUserData", "LX_UserData", CreatePointUserData, CopyPointUserData, kPointUuidText) {
    PointUserData::s_class_id = &id_;
  }
  // The destructor body runs before id_ is destroyed, so the static pointer is cleared before the
  // class id it points to goes away.
  ~Registration() { PointUserData::s_class_id = nullptr; }
  LX_ClassId& Id() { return id_; }

 private:
  LX_ClassId id_;
};

TEST(LattixClassId, RegistrationKeepsTheUuidTextAndUnloadRemovesIt) {
  LX_UUID uuid;
  ASSERT_TRUE(LX_UuidFromString(kPointUuidText, uuid));
  // Counts are compared with this start value because the library's own classes are in the table
  // too.
  const int before = LX_ClassId::ClassIdCount();
  {
    Registration reg;
    ASSERT_TRUE(reg.Id().IsRegistered());
    EXPECT_EQ(LX_ClassId::ClassIdCount(), before + 1);
    // Compares the text as it was given, mixed case included, not a form reprinted from the parsed
    // value.
    EXPECT_STREQ(reg.Id().UuidString(), kPointUuidText);
    EXPECT_EQ(LX_ClassId::ClassId(uuid), &reg.Id());
    EXPECT_EQ(LX_ClassId::ClassId("PointUserData"), &reg.Id());
    EXPECT_EQ(reg.Id().BaseClass(), LX_UserData::StaticClassId());
    EXPECT_TRUE(reg.Id().IsDerivedFrom(LX_UserData::StaticClassId()));
    EXPECT_TRUE(reg.Id().IsDerivedFrom(LX_Object::StaticClassId()));
    EXPECT_FALSE(LX_UserData::StaticClassId()->IsDerivedFrom(&reg.Id()));
    // Create hands over ownership. The object is declared after reg and so is destroyed while its
    // class is still registered.
    std::unique_ptr<LX_Object> made(reg.Id().Create());
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsKindOf(LX_UserData::StaticClassId()));
  }
  EXPECT_EQ(LX_ClassId::ClassId(uuid), nullptr);
  EXPECT_EQ(LX_ClassId::ClassId("PointUserData"), nullptr);
  EXPECT_EQ(LX_ClassId::ClassIdCount(), before);
}

TEST(LattixClassId, DuplicatesAndBadUuidsAreRefusedAndReported) {
  ErrorCapture errors;
  Registration reg;
  // Each of the three breaks one rule: a taken name with a fresh uuid, a fresh name with a taken
  // uuid in other letter case (so the match is by value), and text that does not parse. Each is to
  // report one message.
  LX_ClassId same_name("PointUserData", "LX_UserData", nullptr, nullptr, "11111111-2222-3333-4444-555555555555");
  LX_ClassId same_uuid("OtherName", "LX_UserData", nullptr, nullptr, "a7e3c2b1-55d4-4CC9-9b0a-1f2e3d4c5b6a");
  LX_ClassId bad_uuid("ThirdName", "LX_UserData", nullptr, nullptr, "not a uuid");
  EXPECT_FALSE(same_name.IsRegistered());
  EXPECT_FALSE(same_uuid.IsRegistered());
  EXPECT_FALSE(bad_uuid.IsRegistered());
  EXPECT_EQ(errors.Messages().size(), 3u);
  EXPECT_EQ(LX_ClassId::ClassId("PointUserData"), &reg.Id());
  EXPECT_EQ(LX_ClassId::ClassId("OtherName"), nullptr);

  // Explicit removal frees the name for a later registration.
  reg.Id().Unregister();
  // Takes both the name and the uuid that reg held until now.
  LX_ClassId again("PointUserData", "LX_UserData", nullptr, nullptr, kPointUuidText);
  EXPECT_TRUE(again.IsRegistered());
}

TEST(LattixUserData, AttachRefusesDuplicatesAndStrays) {
  Registration reg;
  LX_Object object, other;
  // An object owns a record once AttachUserData succeeds. After a refusal the caller still owns
  // it, which is why second and nil are deleted by hand below.
  auto* first = new PointUserData;
  auto* second = new PointUserData;   // same userdata uuid
  ASSERT_TRUE(object.AttachUserData(first));
  EXPECT_FALSE(object.AttachUserData(second));
  EXPECT_FALSE(other.AttachUserData(first)) << "already attached elsewhere";
  // A plain record whose m_userdata_uuid was not set, so there is nothing to find it by.
  auto* nil = new LX_UserData;
  EXPECT_FALSE(object.AttachUserData(nil));
  EXPECT_FALSE(object.AttachUserData(nullptr));
  // Looked up with the id of second, yet first comes back, since both carry the same one.
  EXPECT_EQ(object.GetUserData(second->m_userdata_uuid), first);
  EXPECT_EQ(first->Owner(), &object);
  // Detaching gives the record back without deleting it, so other can take it next.
  EXPECT_TRUE(object.DetachUserData(first));
  EXPECT_EQ(object.FirstUserData(), nullptr);
  EXPECT_TRUE(other.AttachUserData(first));
  delete second;
  delete nil;
  // Deleting an attached record takes it off its object.
  delete first;
  EXPECT_EQ(other.FirstUserData(), nullptr);
}

TEST(LattixUserData, TravelsWithItsObjectByTheCopyCountRule) {
  Registration reg;
  LX_Object object;
  auto* kept = new PointUserData;
  kept->value = 7;
  kept->point = LX_3dPoint(1, 0, 0);
  ASSERT_TRUE(object.AttachUserData(kept));
  auto* staying = new LX_UserData;   // copy count 0: not copied
  staying->m_userdata_uuid = LX_CreateUuid();
  ASSERT_TRUE(object.AttachUserData(staying));

  LX_Object copy(object);
  ASSERT_EQ(copy.UserDataCount(), 1);
  auto* copied = dynamic_cast<PointUserData*>(copy.GetUserData(kept->m_userdata_uuid));
  ASSERT_NE(copied, nullptr);
  EXPECT_NE(copied, kept);
  EXPECT_EQ(copied->value, 7);
  // The count rises by one with each generation: 1 on the original, 2 on the copy, 3 on the copy
  // of the copy.
  EXPECT_EQ(copied->m_userdata_copycount, 2u);
  LX_Object copy_of_copy;
  copy_of_copy = copy;
  EXPECT_EQ(copy_of_copy.FirstUserData()->m_userdata_copycount, 3u);

  // Transforms reach every record: the point moves, the default records the xform.
  LX_Xform move;
  move.Translation(0, 0, 5);
  object.Transform(move);
  EXPECT_EQ(kept->point, LX_3dPoint(1, 0, 5));
  EXPECT_EQ(staying->m_userdata_xform, move);
  EXPECT_EQ(copied->point, LX_3dPoint(1, 0, 0)) << "copies are independent";

  // The default duplication goes through the class id's create and copy functions.
  LX_UnknownUserData unknown;
  unknown.m_userdata_uuid = LX_CreateUuid();
  unknown.m_bytes = {1, 2, 3};
  std::unique_ptr<LX_Object> dup(unknown.Duplicate());
  auto* u = dynamic_cast<LX_UnknownUserData*>(dup.get());
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->m_bytes, unknown.m_bytes);

  // An allocation failure while copying leaves the record behind, nothing else.
  LX_SetAllocationFailure(1);
  // The object itself is on the stack, so the failing allocation falls on the record being
  // duplicated. The copy constructor must get through this and simply carry no user data.
  LX_Object starved(object);
  EXPECT_EQ(starved.UserDataCount(), 0);
  // Resets the countdown so that a failure still pending cannot hit later code.
  LX_SetAllocationFailure(0);
}

std::vector<unsigned char> WriteUserData(const LX_Object& object) {
  LX_MemoryArchive ar;
  EXPECT_TRUE(ar.WriteObjectUserData(object));
  return ar.TakeBuffer();
}

bool ReadUserData(const std::vector<unsigned char>& bytes, LX_Object& object) {
  // Returns the reader's verdict without checking it, because some tests expect false.
  LX_MemoryArchive ar(bytes.data(), bytes.size());
  return ar.ReadObjectUserData(object);
}

TEST(LattixUserData, UnknownRecordsAreKeptByteForByte) {
  std::vector<unsigned char> written;
  LX_UUID record_uuid;
  {
    Registration reg;
    LX_Object object;
    auto* ud = new PointUserData;
    ud->point = LX_3dPoint(1, 2, 3);
    ud->value = 42;
    ud->m_application_uuid = LX_CreateUuid();
    // Kept aside because the record is deleted with its object at the end of the block.
    record_uuid = ud->m_userdata_uuid;
    ASSERT_TRUE(object.AttachUserData(ud));
    // Does not override Archive(), whereas PointUserData returns true from it.
    auto* not_saved = new LX_UserData;
    not_saved->m_userdata_uuid = LX_CreateUuid();
    ASSERT_TRUE(object.AttachUserData(not_saved));
    written = WriteUserData(object);
  }
  // The class is gone (its module unloaded): the record is kept as it was.
  LX_Object reopened;
  ASSERT_TRUE(ReadUserData(written, reopened));
  auto* unknown = dynamic_cast<LX_UnknownUserData*>(reopened.GetUserData(record_uuid));
  ASSERT_NE(unknown, nullptr);
  // Reading is not copying, so the count is still the 1 it was saved with.
  EXPECT_EQ(unknown->m_userdata_copycount, 1u);
  // Writing the unknown record again must reproduce the class uuid, header and data exactly, or a
  // program without the class would spoil the file for one that has it.
  EXPECT_EQ(WriteUserData(reopened), written);

  // Moved while unknown: the transform waits in m_userdata_xform for the class's reader.
  LX_Xform move;
  move.Translation(10, 0, 0);
  reopened.Transform(move);
  const std::vector<unsigned char> moved = WriteUserData(reopened);
  {
    Registration reg;
    LX_Object loaded;
    ASSERT_TRUE(ReadUserData(moved, loaded));
    auto* point = dynamic_cast<PointUserData*>(loaded.GetUserData(record_uuid));
    ASSERT_NE(point, nullptr);
    // The point is still (1, 2, 3) and not (11, 2, 3): the bytes could not be moved while their
    // meaning was unknown. The class has to apply m_userdata_xform itself.
    EXPECT_EQ(point->point, LX_3dPoint(1, 2, 3));
    EXPECT_EQ(point->value, 42);
    EXPECT_EQ(point->m_userdata_xform, move);
  }
}

TEST(LattixUserData, ARecordItsClassCannotReadIsKeptAsUnknown) {
  // A record whose data is shorter than its class reads (written by another version).
  LX_Object object;
  // Claims to be a PointUserData but holds 3 bytes, too few for even the first coordinate, so
  // PointUserData::Read fails once the class is registered.
  auto* short_record = new LX_UnknownUserData;
  LX_UuidFromString(kPointUuidText, short_record->m_unknownclass_uuid);
  short_record->m_userdata_uuid = LX_CreateUuid();
  short_record->m_bytes = {1, 2, 3};
  ASSERT_TRUE(object.AttachUserData(short_record));
  const std::vector<unsigned char> written = WriteUserData(object);

  Registration reg;
  LX_Object loaded;
  ASSERT_TRUE(ReadUserData(written, loaded));
  auto* kept = dynamic_cast<LX_UnknownUserData*>(loaded.GetUserData(short_record->m_userdata_uuid));
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->m_bytes, short_record->m_bytes);

  ErrorCapture errors;
  LX_Object truncated;
  // Here the bytes end before the chunks do, which fails the whole read. The short record above
  // sat in a complete chunk, so only its class reader failed.
  const std::vector<unsigned char> cut(written.begin(), written.end() - 10);
  EXPECT_FALSE(ReadUserData(cut, truncated));
}

TEST(LattixUserData, ADamagedRecordIsPassedOverAndTheRestAreRead) {
  LX_Object object;
  std::vector<LX_UUID> ids;
  for (unsigned char i = 0; i < 3; ++i) {
    auto* ud = new LX_UnknownUserData;
    ud->m_unknownclass_uuid.Data1 = 0x100u + i;   // fixed ids: no chance match of the pattern below
    ud->m_userdata_uuid.Data1 = 0x200u + i;
    ud->m_bytes = {i};
    ids.push_back(ud->m_userdata_uuid);
    ASSERT_TRUE(object.AttachUserData(ud));
  }
  std::vector<unsigned char> bytes = WriteUserData(object);
  // Break the typecode of the second record's data chunk.
  const unsigned char data_typecode[4] = {0x03, 0x80, 0x00, 0x20};
  int seen = 0;
  for (size_t i = 0; i + 4 <= bytes.size(); ++i) {
    // seen goes up only on a match, so the second match stops the loop with i at the chunk to
    // damage.
    if (std::memcmp(&bytes[i], data_typecode, 4) == 0 && ++seen == 2) {
      bytes[i] ^= 0xFF;
      break;
    }
  }
  // If the pattern no longer occurs twice, the test stops here instead of reading undamaged bytes.
  ASSERT_EQ(seen, 2);
  ErrorCapture errors;
  LX_Object loaded;
  // False means that something was lost, not that nothing was loaded: the first and third records
  // are there.
  EXPECT_FALSE(ReadUserData(bytes, loaded));
  EXPECT_NE(loaded.GetUserData(ids[0]), nullptr);
  EXPECT_EQ(loaded.GetUserData(ids[1]), nullptr);
  EXPECT_NE(loaded.GetUserData(ids[2]), nullptr);
  EXPECT_TRUE(errors.Any());
}

// ---- Allocation ----

TEST(LattixAllocation, TheNthAllocationFails) {
  // The countdown is one-shot. With 2, the first call succeeds, the second gives null and the
  // third succeeds again, leaving -1 for "not armed".
  LX_SetAllocationFailure(2);
  EXPECT_EQ(LX_AllocationFailureCountdown(), 2);
  void* a = lxmalloc(16);
  void* b = lxmalloc(16);
  void* c = lxmalloc(16);
  EXPECT_NE(a, nullptr);
  EXPECT_EQ(b, nullptr);
  EXPECT_NE(c, nullptr);
  EXPECT_EQ(LX_AllocationFailureCountdown(), -1);
  lxfree(a);
  lxfree(c);

  auto* block = static_cast<char*>(lxmalloc(4));
  std::memcpy(block, "abc", 4);
  LX_SetAllocationFailure(1);
  // As with the standard realloc, a failure returns null and the caller still owns the old block.
  EXPECT_EQ(lxrealloc(block, 1 << 20), nullptr);
  EXPECT_STREQ(block, "abc") << "the old block is intact";
  lxfree(block);

  // Armed again before each call because it fires once. operator new throws, while LX_New and
  // Create return null, so callers need a different check for each.
  LX_SetAllocationFailure(1);
  EXPECT_THROW(new LX_Object, std::bad_alloc);
  LX_SetAllocationFailure(1);
  EXPECT_EQ(LX_New<LX_UserData>(), nullptr);
  LX_SetAllocationFailure(1);
  EXPECT_EQ(LX_UserData::StaticClassId()->Create(), nullptr);
  LX_SetAllocationFailure(-1);
  std::unique_ptr<LX_Object> fine(new LX_Object);
  EXPECT_NE(fine, nullptr);
  // The product does not fit in size_t, so the request must be refused rather than wrapped to
  // another size.
  EXPECT_EQ(lxcalloc(SIZE_MAX / 2, 4), nullptr);
  EXPECT_EQ(lxmalloc(0), nullptr);
}

// ---- Arrays and text log ----

TEST(LattixArrays, SimpleAndClassArraysShareTheirSurface) {
  // Room for 2, so the ten appends force the array to grow.
  LX_SimpleArray<int> a(2);
  for (int i = 0; i < 10; ++i) a.Append(i);
  a.Append(a[0]);   // an element of itself while the array grows
  EXPECT_EQ(a.Count(), 11);
  EXPECT_EQ(*a.Last(), 0);
  EXPECT_EQ(a.At(11), nullptr);
  EXPECT_EQ(a.At(-1), nullptr);
  // From 0..9, 0 the insert gives 100, 0, 1..9, 0, and Remove(1) drops the first 0. Eleven
  // elements remain, which sort to 0, 1..9, 100.
  a.Insert(0, 100);
  a.Remove(1);
  EXPECT_EQ(a[0], 100);
  EXPECT_EQ(a[1], 1);
  a.QuickSort([](const int* x, const int* y) { return *x < *y ? -1 : (*x > *y ? 1 : 0); });
  EXPECT_EQ(a[0], 0);
  EXPECT_EQ(*a.Last(), 100);
  EXPECT_EQ(a.Search(100), a.Count() - 1);
  a.SetCount(20);
  EXPECT_EQ(a[19], 0) << "new elements start zeroed";
  // Empty drops the elements but keeps the memory, so capacity stays at 20 or more.
  a.Empty();
  EXPECT_EQ(a.Count(), 0);
  EXPECT_GE(a.Capacity(), 20);

  LX_ClassArray<LX_wString> names;
  names.Append(L"b");
  names.AppendNew() = L"a";
  // b, a becomes b, c, a, which sorts to a, b, c and puts the key at index 2.
  names.Insert(1, L"c");
  names.QuickSort([](const LX_wString* x, const LX_wString* y) { return x->Compare(*y); });
  EXPECT_EQ(names[0], L"a");
  EXPECT_EQ(names[2], L"c");
  const LX_wString key(L"c");
  EXPECT_EQ(names.Search(&key, [](const LX_wString* x, const LX_wString* y) { return x->Compare(*y); }), 2);
  EXPECT_EQ(names.At(3), nullptr);
}

TEST(LattixTextLog, IndentsEveryLine) {
  LX_wString text;
  LX_TextLog log(text);
  log.Print(L"Missing:\n");
  log.PushIndent();
  // In the wide form %s takes a wide string and %S a narrow one. One call prints two lines, and
  // both must get the two-space indent.
  log.Print(L"%s\n%S\n", L"a.jpg", "b.jpg");
  log.PopIndent();
  log.Print("%d\n", 3);
  EXPECT_EQ(text, L"Missing:\n  a.jpg\n  b.jpg\n3\n");
}

}  // namespace
