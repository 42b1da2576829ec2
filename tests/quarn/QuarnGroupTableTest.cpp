// The document's group table, and point and line objects: groups by name
// (deleted ones set aside), objects put into groups, and both kept by the
// model file.
#include <string>
#include <vector>

#include "QuarnTestSupport.h"

namespace {

// Writes the model to a memory archive and hands back its bytes. A failed write is recorded as a
// test failure but does not stop the test, so the caller still goes on with whatever was written.
std::vector<unsigned char> Save(CQuarnDoc& doc) {
  LX_MemoryArchive a(LX::archive_mode::write_model);
  EXPECT_TRUE(doc.Write3DM(a, L"C:\\models\\groups.qmd"));
  return a.TakeBuffer();
}

// With merge false the file takes the place of the document's contents and the open options are
// used; with merge true its contents join what is there and the import options are used.
bool Read(CQuarnDoc& doc, const std::vector<unsigned char>& bytes, bool merge) {
  LX_MemoryArchive a(bytes.data(), bytes.size(), LX::archive_mode::read_model);
  return doc.Read3DM(a, L"C:\\models\\groups.qmd", merge, false,
                     merge ? CQuarnFileReadOptions::ForImport() : CQuarnFileReadOptions::ForOpen());
}

LX_Group Named(const wchar_t* name) {
  LX_Group group;
  group.SetGroupName(name);
  return group;
}

// The names come in the order GroupMembers gives the objects, and the tests compare whole vectors,
// so a change of that order fails them as much as a missing member would.
std::vector<std::wstring> MemberNames(const CQuarnDoc& doc, int group) {
  LX_SimpleArray<const CQuarnObject*> members;
  doc.GroupTable().GroupMembers(group, members);
  std::vector<std::wstring> names;
  for (const CQuarnObject* o : members) names.push_back(o->Name().Array());
  return names;
}

class QuarnGroupTableTest : public QuarnTest {
 protected:
  void SetUp() override {
    QuarnTest::SetUp();
    doc_ = App().NewDocument();
    ASSERT_NE(doc_, nullptr);
  }
  const CQuarnObject* AddPoint(const wchar_t* name, const LX_3dPoint& p) {
    CQuarnObjectAttributes a;
    a.m_name = name;
    return doc_->AddPointObject(p, &a);
  }
  const CQuarnObject* AddLine(const wchar_t* name, const LX_3dPoint& from, const LX_3dPoint& to) {
    CQuarnObjectAttributes a;
    a.m_name = name;
    return doc_->AddCurveObject(LX_LineCurve(from, to), &a);
  }
  // Not owned here. The import test calls NewDocument again without setting this anew, so the
  // tests rely on the pointer staying good for the new model.
  CQuarnDoc* doc_ = nullptr;
};

TEST_F(QuarnGroupTableTest, NamesAreFoundWithoutRegardToCaseAndDeletedGroupsAreSetAside) {
  CQuarnGroupTable& groups = doc_->GroupTable();
  const int a = groups.AddGroup(Named(L"Lights"));
  ASSERT_EQ(a, 0);
  // With the last argument true, a name that differs only in case and an empty name both give -1.
  // Neither attempt takes a place, which is why the next group added gets index 1.
  EXPECT_EQ(groups.AddGroup(Named(L"LIGHTS"), 0, nullptr, true), -1);
  EXPECT_EQ(groups.AddGroup(Named(L""), 0, nullptr, true), -1);
  EXPECT_EQ(groups.FindGroup(L"lights"), a);
  EXPECT_EQ(groups.FindGroup(L""), -1);
  EXPECT_TRUE(groups.DeleteGroup(a));
  EXPECT_FALSE(groups.DeleteGroup(a));
  EXPECT_EQ(groups.FindGroup(L"Lights"), -1);
  // Passing false makes the search look at deleted groups too, so the same name that gave -1 just
  // above gives index 0 here.
  EXPECT_EQ(groups.FindGroup(L"Lights", false), a);
  // The name is free again; the deleted group keeps its place.
  EXPECT_EQ(groups.AddGroup(Named(L"Lights")), 1);
  // The count covers places, not live groups: the deleted one at 0 and the new one at 1.
  EXPECT_EQ(groups.GroupCount(), 2);
  EXPECT_EQ(groups.FindGroup(L"Lights"), 1);
  EXPECT_NE(LX_UuidCompare(groups[0].GroupId(), groups[1].GroupId()), 0);
}

TEST_F(QuarnGroupTableTest, ObjectsJoinLiveGroupsOfTheirDocumentOnly) {
  const CQuarnObject* line = AddLine(L"line", {0, 0, 0}, {1, 0, 0});
  const CQuarnObject* point = AddPoint(L"point", {1, 0, 0});
  ASSERT_TRUE(line && point);
  EXPECT_EQ(line->ObjectType(), LX::curve_object);
  EXPECT_EQ(point->ObjectType(), LX::point_object);
  const CQuarnObjRef both[] = {CQuarnObjRef(line), CQuarnObjRef(point)};
  CQuarnGroupTable& groups = doc_->GroupTable();
  const int g = groups.AddGroup(Named(L"Pair"), 2, both);
  EXPECT_EQ(MemberNames(*doc_, g), (std::vector<std::wstring>{L"line", L"point"}));
  // Adding again keeps one entry per group.
  EXPECT_TRUE(groups.AddToGroup(g, 1, both));
  // Only the first element of the array, the line, was passed the second time. A list that grew
  // with each call would hold 2 entries here.
  EXPECT_EQ(line->Attributes().GroupCount(), 1);

  // This point lives on the stack and was never added to a document, so a reference to it must be
  // turned away by the document's table.
  CQuarnPointObject outside({5, 5, 5});
  const CQuarnObjRef stray(&outside);
  EXPECT_FALSE(groups.AddToGroup(g, 1, &stray));
  EXPECT_FALSE(groups.AddToGroup(7, 1, both));
  EXPECT_TRUE(groups.DeleteGroup(g));
  EXPECT_FALSE(groups.AddToGroup(g, 1, both));
  doc_->DeleteObject(CQuarnObjRef(point));
  // A deleted group takes no new objects, yet the objects that joined before still answer for its
  // index. Only the point is missing, because it was itself deleted.
  EXPECT_EQ(MemberNames(*doc_, g), (std::vector<std::wstring>{L"line"}));
}

TEST_F(QuarnGroupTableTest, TheModelFileKeepsPointsLinesAndLiveGroups) {
  const CQuarnObject* line = AddLine(L"line", {0, 0, 0}, {2, 0, 0});
  const CQuarnObject* end = AddPoint(L"end", {2, 0, 0});
  const CQuarnObject* loose = AddPoint(L"loose", {0, 3, 0});
  const CQuarnObjRef lineRef(line), endRef(end), looseRef(loose);
  CQuarnGroupTable& groups = doc_->GroupTable();
  // Gone is made first so that it takes index 0 and Dome takes 1. Once Gone is left out of the
  // file, Dome moves to 0 and the objects' lists have to follow: the end point's two entries
  // become the single entry 0.
  const int gone = groups.AddGroup(Named(L"Gone"), 1, &looseRef);
  const int dome = groups.AddGroup(Named(L"Dome"), 1, &lineRef);
  groups.AddToGroup(dome, 1, &endRef);
  groups.AddToGroup(gone, 1, &endRef);
  groups.DeleteGroup(gone);
  const std::vector<unsigned char> first = Save(*doc_);

  ASSERT_TRUE(Read(*doc_, first, false));
  ASSERT_EQ(doc_->GroupTable().GroupCount(), 1);   // the deleted group is left out
  const int reread = doc_->GroupTable().FindGroup(L"Dome");
  ASSERT_EQ(reread, 0);
  EXPECT_EQ(MemberNames(*doc_, reread), (std::vector<std::wstring>{L"line", L"end"}));
  const auto* readLine = dynamic_cast<const CQuarnCurveObject*>(doc_->FindObjectByName(L"line"));
  ASSERT_NE(readLine, nullptr);
  EXPECT_EQ(readLine->Curve().PointAtEnd(), LX_3dPoint(2, 0, 0));
  const auto* readLoose = dynamic_cast<const CQuarnPointObject*>(doc_->FindObjectByName(L"loose"));
  ASSERT_NE(readLoose, nullptr);
  EXPECT_EQ(readLoose->Point().m_point, LX_3dPoint(0, 3, 0));
  // This point was in Gone only. Had its old index 0 been written as it stood, the point would now
  // appear in Dome, which has taken that index.
  EXPECT_EQ(readLoose->Attributes().GroupCount(), 0);
  EXPECT_EQ(doc_->FindObjectByName(L"end")->Attributes().GroupCount(), 1);
  EXPECT_EQ(Save(*doc_), first);

  // Imported, a group of a name the model has is shared.
  App().NewDocument();
  const CQuarnObject* mine = AddPoint(L"mine", {9, 9, 9});
  const CQuarnObjRef mineRef(mine);
  // Other takes index 0, so dome sits at 1 here while Dome is 0 in the file. Without mapping the
  // file's indices on import, the line and the end point would land in Other.
  doc_->GroupTable().AddGroup(Named(L"Other"));
  doc_->GroupTable().AddGroup(Named(L"dome"), 1, &mineRef);
  ASSERT_TRUE(Read(*doc_, first, true));
  EXPECT_EQ(doc_->GroupTable().GroupCount(), 2);
  EXPECT_EQ(MemberNames(*doc_, 1), (std::vector<std::wstring>{L"mine", L"line", L"end"}));
}

TEST_F(QuarnGroupTableTest, AModelWithoutGroupsKeepsItsBytesAndGroupsThatAreGoneAreLeftOut) {
  AddPoint(L"p", {1, 2, 3});
  const std::vector<unsigned char> plain = Save(*doc_);
  // The attributes' group list is written only for objects in groups.
  CQuarnObjectAttributes attributes;
  LX_MemoryArchive a(LX::archive_mode::write_model);
  ASSERT_TRUE(attributes.Write(a));
  int major = 0, minor = 0;
  LX_MemoryArchive back(a.Buffer(), a.SizeOfBuffer(), LX::archive_mode::read_model);
  ASSERT_TRUE(back.BeginReadChunk(LX_ANONYMOUS_CHUNK, &major, &minor));
  // An object in no group gets minor version 0, so its bytes hold no trace of the group list.
  EXPECT_EQ(minor, 0);
  back.EndReadChunk();

  // Deleted groups and indices of groups the table does not have are left
  // out of the objects' lists as they are written.
  const CQuarnObjRef ref(doc_->FindObjectByName(L"p"));
  const int g = doc_->GroupTable().AddGroup(Named(L"Only"), 1, &ref);
  doc_->GroupTable().DeleteGroup(g);
  CQuarnObjectAttributes bad = ref.Object()->Attributes();
  bad.m_group_list.Empty();
  // The index is put straight into a copy of the attributes, since AddToGroup refuses a group the
  // table lacks. The table has one place, 0, so 3 points past its end.
  bad.m_group_list.Append(3);
  ASSERT_TRUE(doc_->ModifyObjectAttributes(ref, bad, true));
  ASSERT_TRUE(Read(*doc_, Save(*doc_), false));
  EXPECT_EQ(doc_->FindObjectByName(L"p")->Attributes().GroupCount(), 0);
  // Equal bytes show that neither the deleted group nor the stray index left anything behind in
  // the file.
  EXPECT_EQ(Save(*doc_), plain);
}

}  // namespace
