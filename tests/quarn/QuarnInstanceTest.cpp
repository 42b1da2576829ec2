// Blocks: the definition table and its events, nesting and its transforms,
// the render hand-over of references, and blocks in model files (also
// damaged ones).
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QuarnTestSupport.h"

namespace {

// ---- A user-data record for definitions and objects ----

const LX_ClassId* g_tag_class = nullptr;

// The text tells the tests which record they are looking at, and the point follows transforms. The
// class id comes from a global that the fixture sets, so the fixture has to be set up before a
// record is attached, copied, written or read.
class TagUserData : public LX_UserData {
 public:
  TagUserData() {
    LX_UuidFromString("3B7E1D0C-52A4-4F86-9C13-E8A40D6B2F71", m_userdata_uuid);
    m_userdata_copycount = 1;
  }
  const LX_ClassId* ClassId() const override { return g_tag_class; }
  bool Archive() const override { return true; }
  // Write and Read must handle the same fields in the same order, text and then point. The first
  // failing step ends the chain and its false goes back to the archive's caller.
  bool Write(LX_BinaryArchive& a) const override { return a.WriteString(m_text) && a.WritePoint(m_point); }
  bool Read(LX_BinaryArchive& a) override { return a.ReadString(m_text) && a.ReadPoint(m_point); }
  // The record's own point is moved first, then the base class is given the same transform.
  bool Transform(const LX_Xform& xform) override {
    m_point = xform * m_point;
    return LX_UserData::Transform(xform);
  }

  LX_wString m_text;
  LX_3dPoint m_point{0, 0, 0};
};

// With nothrow, a lack of memory gives a null pointer here instead of an exception.
LX_Object* CreateTag() { return new (std::nothrow) TagUserData(); }
// Both objects must be tags. If either cast fails, nothing is copied, the destination stays as it
// was and the result is false.
bool CopyTag(const LX_Object* s, LX_Object* d) {
  auto* src = dynamic_cast<const TagUserData*>(s);
  auto* dst = dynamic_cast<TagUserData*>(d);
  if (src == nullptr || dst == nullptr) return false;
  *dst = *src;
  return true;
}

// Gives back a bare new object. The tests pass it straight to an attach call and do not delete it
// themselves.
TagUserData* Tag(const wchar_t* text) {
  auto* tag = new TagUserData();
  tag->m_text = text;
  return tag;
}

// A temporary record is built just to read the uuid that its constructor sets. The result is null
// when the object has no such record, and also when the record found is of another class.
const TagUserData* TagOn(const LX_Object& object) {
  return dynamic_cast<const TagUserData*>(object.GetUserData(TagUserData().m_userdata_uuid));
}

// Vertices are added with x running fastest, then y, then z, so the corner at offsets x, y, z has
// index x + 2y + 4z; vertex 5 is the corner (1,0,1). The quads below depend on that numbering.
LX_Mesh UnitBox(const LX_3dPoint& at = {0, 0, 0}) {
  LX_Mesh mesh;
  for (int z = 0; z < 2; ++z)
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x) mesh.AppendVertex({at.x + x, at.y + y, at.z + z});
  // The corners of each quad run counterclockwise as seen from outside, so the normals point
  // outwards. Here the path 0, 2, 3 goes along +y and then +x, which gives the normal (0,0,-1) for
  // the bottom face.
  mesh.AppendQuad(0, 2, 3, 1);
  mesh.AppendQuad(4, 5, 7, 6);
  mesh.AppendQuad(0, 1, 5, 4);
  mesh.AppendQuad(2, 6, 7, 3);
  mesh.AppendQuad(0, 4, 6, 2);
  mesh.AppendQuad(1, 3, 7, 5);
  mesh.ComputeVertexNormals();
  return mesh;
}

LX_Xform Move(double x, double y, double z) {
  LX_Xform t;
  t.Translation(x, y, z);
  return t;
}

// Turns about the z axis through the origin, with the angle changed to radians for Rotation. At 90
// degrees the point (1,0,0) goes to (0,1,0).
LX_Xform Turn(double degrees) {
  LX_Xform r;
  r.Rotation(degrees * LX_PI / 180.0, LX_3dVector(0, 0, 1), LX_3dPoint(0, 0, 0));
  return r;
}

// The tolerance is needed because the cosine of 90 degrees does not come out as exactly zero in
// floating point, so turned points miss their round coordinates by a tiny amount.
bool Near(const LX_3dPoint& a, const LX_3dPoint& b) { return a.DistanceTo(b) < 1e-9; }

// What watchers hear of blocks and objects.
class BlockWatcher : public CQuarnEventWatcher {
 public:
  struct Event {
    table_event event;
    int index;
    std::wstring old_name;
    std::wstring old_tag;   // the old record's user data, when it had some
    std::wstring now_tag;   // the record in the table at the time
  };
  // The texts are copied while the event runs, since the record at this index may be changed again
  // before the test looks. Without an old record, or without a tag on it, the matching strings
  // stay empty.
  void InstanceDefinitionTableEvent(table_event event, const CQuarnInstanceDefinitionTable& table, int index,
                                    const LX_InstanceDefinition* old) override {
    Event e{event, index, {}, {}, {}};
    if (old != nullptr) {
      e.old_name = old->Name();
      if (const TagUserData* tag = TagOn(*old)) e.old_tag = tag->m_text.Str();
    }
    if (const TagUserData* tag = TagOn(table[index])) e.now_tag = tag->m_text.Str();
    events.push_back(e);
  }
  void OnAddObject(CQuarnDoc&, CQuarnObject& object) override {
    if (object.ObjectType() == LX::instance_reference) ++references_added;
  }
  // Instance references have their own count and every other kind of object goes into
  // objects_deleted, so a box taken into a block shows up there.
  void OnDeleteObject(CQuarnDoc&, CQuarnObject& object) override {
    if (object.ObjectType() == LX::instance_reference) ++references_deleted;
    else ++objects_deleted;
  }

  std::vector<Event> events;
  int references_added = 0;
  int references_deleted = 0;
  int objects_deleted = 0;
};

// A render job that keeps what the framework hands it.
class RecordingRender : public CQuarnSdkRender {
 public:
  explicit RecordingRender(CQuarnDoc* doc) : CQuarnSdkRender(doc, nullptr) {}
  struct Handed {
    const CQuarnObject* object;
    // The whole reference is kept because it carries the path through the blocks, which the tests
    // ask for after the job has finished. Of the mesh only the box is kept.
    CQuarnObjRef ref;
    std::wstring material;
    LX_BoundingBox box;
  };
  // The object is noted before the answer is given, so one that is declined appears in the list as
  // well. Without a skip object the answer is yes for everything.
  bool IncludeObjectMeshes(const CQuarnObjRef& ref) override {
    asked.push_back(ref.Object());
    return skip == nullptr || ref.Object() != skip;
  }
  bool AddObjectMeshes(const CQuarnObjRef& ref, const LX_Material& material, const LX_Mesh& mesh) override {
    handed.push_back({ref.Object(), ref, material.MaterialName().Str(), mesh.BoundingBox()});
    return true;
  }
  const CQuarnObject* skip = nullptr;
  std::vector<const CQuarnObject*> asked;
  std::vector<Handed> handed;
};

class QuarnInstanceTest : public QuarnTest {
 protected:
  void SetUp() override {
    QuarnTest::SetUp();
    // The class has to exist before any tag is attached. The global is set right after it, because
    // ClassId reads the global at every call.
    tag_class_ = std::make_unique<LX_ClassId>("TagUserData", "LX_UserData", CreateTag, CopyTag,
                                              "9E41C7B2-0D58-4A3F-B6E2-71C5F08A3D94");
    g_tag_class = tag_class_.get();
    doc_ = App().NewDocument();
    watcher_.Register();
    watcher_.Enable();
  }
  void TearDown() override {
    // The watcher goes first, so closing the document no longer reports to it. The document is
    // closed while the tag class still exists, since its objects may still hold tags, and only
    // then are the class and the global cleared.
    watcher_.UnRegister();
    App().CloseDocument();
    tag_class_.reset();
    g_tag_class = nullptr;
    QuarnTest::TearDown();
  }

  CQuarnInstanceDefinitionTable& Table() { return doc_->InstanceDefinitionTable(); }

  // A block of the given objects (taken from the model).
  int MakeBlock(const wchar_t* name, std::vector<const CQuarnObject*> objects, const wchar_t* tag = nullptr) {
    LX_InstanceDefinition record;
    record.m_name = name;
    if (tag != nullptr) record.AttachUserData(Tag(tag));
    LX_SimpleArray<const CQuarnObject*> list;
    for (const CQuarnObject* o : objects) list.Append(o);
    // The result is the new block's index, or -1 when the table refuses it, for instance because
    // the name is taken.
    return Table().AddInstanceDefinition(record, list);
  }

  CQuarnObject* AddBox(const wchar_t* name, const LX_3dPoint& at = {0, 0, 0}, int material = -1) {
    CQuarnObjectAttributes a;
    a.m_name = name;
    // The index and the source are set together: with the index alone the attributes would keep
    // their default material source. A negative material leaves both at their defaults.
    if (material >= 0) {
      a.m_material_index = material;
      a.SetMaterialSource(LX::material_from_object);
    }
    return doc_->AddMeshObject(UnitBox(at), &a);
  }

  int AddMaterial(const wchar_t* name) {
    LX_Material m;
    m.SetMaterialName(name);
    return doc_->MaterialTable().AddMaterial(m);
  }

  // Inner block "Inner" (a box with its own material), block "Outer"
  // holding a reference to Inner moved by (10,0,0) and turned 90 degrees,
  // and one reference to Outer moved by (0,100,0).
  const CQuarnInstanceObject* BuildNested() {
    const int red = AddMaterial(L"Red");
    const int inner = MakeBlock(L"Inner", {AddBox(L"Crate", {0, 0, 0}, red)});
    // The right-hand transform acts first, so the box is turned and then moved: (1,0,0) becomes
    // (0,1,0) and then (10,1,0). In the other order the move itself would be turned as well.
    CQuarnInstanceObject* nested = Table().CreateInstanceObject(inner, Move(10, 0, 0) * Turn(90));
    const int outer = MakeBlock(L"Outer", {nested});
    return Table().CreateInstanceObject(outer, Move(0, 100, 0));
  }

  std::unique_ptr<LX_ClassId> tag_class_;
  CQuarnDoc* doc_ = nullptr;
  BlockWatcher watcher_;
};

// ---- The table ----

TEST_F(QuarnInstanceTest, BlockObjectsLeaveTheModelAndBelongToTheDefinition) {
  CQuarnObject* box = AddBox(L"Crate");
  box->AttachAttributeUserData(Tag(L"crate"));
  const int index = MakeBlock(L"Crates", {box}, L"block");
  ASSERT_EQ(index, 0);
  const CQuarnInstanceDefinition& def = Table()[index];
  EXPECT_FALSE(LX_UuidIsNil(def.Uuid()));
  ASSERT_EQ(def.ObjectCount(), 1);
  const CQuarnObject* inside = def.Object(0);
  EXPECT_TRUE(inside->IsInstanceDefinitionObject());
  EXPECT_EQ(inside->Document(), doc_);
  ASSERT_NE(TagOn(inside->Attributes()), nullptr);
  // Objects inside a block can still be found by their id, although they are neither counted among
  // the model's objects nor met by the iterator.
  EXPECT_EQ(doc_->LookupObject(inside->ModelObjectId()), inside);
  EXPECT_EQ(doc_->ObjectCount(), 0);   // the model box went into the block
  EXPECT_EQ(watcher_.objects_deleted, 1);
  CQuarnObjectIterator it(*doc_);
  EXPECT_EQ(it.First(), nullptr);
  ASSERT_NE(TagOn(def), nullptr);
  EXPECT_EQ(Table().FindInstanceDefinition(L"CRATES"), index);
  EXPECT_EQ(Table().FindInstanceDefinition(def.Uuid()), index);
  ASSERT_EQ(watcher_.events.size(), 1u);
  EXPECT_EQ(watcher_.events[0].event, CQuarnEventWatcher::added_event);

  EXPECT_EQ(MakeBlock(L"crates", {AddBox(L"Other")}), -1);   // the name is taken
  EXPECT_EQ(MakeBlock(L"Empty", {}), 1);                      // a block without objects yet
}

TEST_F(QuarnInstanceTest, ChangingAndDeletingBlocksTellsTheWatchers) {
  const int index = MakeBlock(L"Lamp", {AddBox(L"Shade")}, L"fixture");
  CQuarnInstanceObject* placed = Table().CreateInstanceObject(index, Move(5, 0, 0));
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(watcher_.references_added, 1);

  // New geometry keeps the record and its user data.
  LX_SimpleArray<const CQuarnObject*> objects;
  objects.Append(AddBox(L"Bulb"));
  ASSERT_TRUE(Table().ModifyInstanceDefinitionGeometry(index, objects));
  // The first event came from adding the block and the second from the new geometry; placing the
  // reference in between caused none in this table.
  ASSERT_EQ(watcher_.events.size(), 2u);
  EXPECT_EQ(watcher_.events[1].event, CQuarnEventWatcher::modified_event);
  EXPECT_EQ(watcher_.events[1].old_name, L"Lamp");
  EXPECT_EQ(watcher_.events[1].old_tag, L"fixture");
  EXPECT_EQ(watcher_.events[1].now_tag, L"fixture");
  EXPECT_EQ(Table()[index].Object(0)->Name(), LX_wString(L"Bulb"));

  // A new record replaces the user data; the old record still has it.
  LX_InstanceDefinition record;
  // The record is built from scratch under the same name and without a tag, so the tag in the
  // table has to go while the one on the old record is still readable during the event.
  record.m_name = L"Lamp";
  ASSERT_TRUE(Table().ModifyInstanceDefinition(record, index));
  EXPECT_EQ(watcher_.events.back().old_tag, L"fixture");
  EXPECT_EQ(watcher_.events.back().now_tag, L"");
  EXPECT_EQ(TagOn(Table()[index]), nullptr);

  // In use: kept unless its references go with it.
  EXPECT_FALSE(Table().DeleteInstanceDefinition(index, false, true));
  ASSERT_TRUE(Table().DeleteInstanceDefinition(index, true, true));
  // A deleted block keeps its place, so its index can still be used to read it. It is no longer
  // found by name, though, and can no longer be placed.
  EXPECT_TRUE(Table()[index].IsDeleted());
  EXPECT_TRUE(placed->IsDeleted());
  EXPECT_EQ(watcher_.references_deleted, 1);
  EXPECT_EQ(watcher_.events.back().event, CQuarnEventWatcher::deleted_event);
  EXPECT_EQ(Table().FindInstanceDefinition(L"Lamp"), -1);
  EXPECT_EQ(Table().CreateInstanceObject(index, LX_Xform()), nullptr);
}

TEST_F(QuarnInstanceTest, ABlockCannotComeToContainItself) {
  const int a = MakeBlock(L"A", {AddBox(L"Box")});
  const int b = MakeBlock(L"B", {Table().CreateInstanceObject(a, LX_Xform())});
  const size_t events = watcher_.events.size();
  // The table already has B holding a reference to A. Putting a reference to A into A closes a
  // loop at once; putting a reference to B into A closes it as A, B, A.
  struct Case {
    const char* what;
    int into;
    int referenced;
  } cases[] = {{"itself", a, a}, {"through another block", a, b}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Placing either block in the model is allowed. Only moving that reference into A would make
    // the loop, so the refusal has to come from the geometry change.
    CQuarnInstanceObject* ref = Table().CreateInstanceObject(c.referenced, LX_Xform());
    ASSERT_NE(ref, nullptr);
    LX_SimpleArray<const CQuarnObject*> objects;
    objects.Append(ref);
    EXPECT_FALSE(Table().ModifyInstanceDefinitionGeometry(c.into, objects, true));
    EXPECT_FALSE(ref->IsDeleted());   // nothing changed
  }
  // The refused changes must also be silent, so the number of events is the one taken before the
  // loop.
  EXPECT_EQ(watcher_.events.size(), events);
  EXPECT_EQ(Table()[a].ObjectCount(), 1);
  // A block another block uses is kept.
  EXPECT_FALSE(Table().DeleteInstanceDefinition(a, true, true));
  // A singular placement is refused.
  EXPECT_EQ(Table().CreateInstanceObject(b, LX_Xform(0.0)), nullptr);
}

// ---- Transforms and the render hand-over ----

TEST_F(QuarnInstanceTest, NestedObjectsKnowTheirInstancePath) {
  const CQuarnInstanceObject* top = BuildNested();
  ASSERT_NE(top, nullptr);
  RecordingRender render(doc_);
  // The result is the number of meshes handed over: the single box inside Inner, reached through
  // both references.
  EXPECT_EQ(render.ProcessGeometryTableEx(), 1);
  ASSERT_EQ(render.handed.size(), 1u);
  const RecordingRender::Handed& h = render.handed[0];
  EXPECT_TRUE(h.object->IsInstanceDefinitionObject());
  EXPECT_EQ(h.material, L"Red");
  // The unit box turned 90 degrees about z, moved by (10,0,0) then (0,100,0).
  EXPECT_TRUE(Near(h.box.m_min, {9, 100, 0}));
  // The turn sends x from 0..1 to y 0..1, and y from 0..1 to x -1..0. Adding 10 to x and 100 to y
  // gives x 9..10 and y 100..101.
  EXPECT_TRUE(Near(h.box.m_max, {10, 101, 1}));
  // The reference was asked first, then the object inside.
  ASSERT_EQ(render.asked.size(), 2u);
  EXPECT_EQ(render.asked[0], top);

  LX_Xform x;
  LX_SimpleArray<CQuarnNestedReference> nested;
  // The answer is the top-level reference. The transform leads all the way from the box's own
  // space to the world, and the array lists the references below the top one, here just the one in
  // Outer.
  EXPECT_EQ(h.ref.GetInstanceTransformation(x, &nested), top);
  ASSERT_EQ(nested.Count(), 1);
  const CQuarnInstanceObject* inner = nested[0].m_object;
  EXPECT_EQ(inner, Table()[Table().FindInstanceDefinition(L"Outer")].Object(0));
  // Traced step by step, (1,0,0) is turned to (0,1,0), moved by Inner's reference to (10,1,0) and
  // by Outer's to (10,101,0).
  EXPECT_TRUE(Near(x * LX_3dPoint(1, 0, 0), {10, 101, 0}));
  // A record on the nested reference lives in Outer's space: X times the
  // inverse of the reference's transform places it in the world.
  const LX_Xform level = x * nested[0].m_xform.Inverse();
  EXPECT_TRUE(Near(level * LX_3dPoint(10, 0, 0), {10, 100, 0}));
  // With the nested transform taken out, what remains is the top reference's own transform, the
  // move by (0,100,0).
  EXPECT_TRUE(Near(level * LX_3dPoint(0, 0, 0), top->InstanceXform() * LX_3dPoint(0, 0, 0)));

  // Outside blocks there is no path.
  EXPECT_EQ(CQuarnObjRef(top).GetInstanceTransformation(x, &nested), nullptr);
  // Both outputs still held values from the call above, so this also shows that they are reset
  // when there is no path.
  EXPECT_TRUE(x.IsIdentity());
  EXPECT_EQ(nested.Count(), 0);

  // The reference's own meshes are the same placed meshes.
  LX_SimpleArray<const LX_Mesh*> meshes;
  ASSERT_EQ(top->GetMeshes(LX::render_mesh, meshes), 1);
  EXPECT_TRUE(Near(meshes[0]->BoundingBox().m_min, {9, 100, 0}));
  EXPECT_TRUE(Near(top->Geometry()->BoundingBox().m_max, {10, 101, 1}));

  // A job that does not render the reference by its meshes is still
  // handed what the reference holds.
  RecordingRender declining(doc_);
  declining.skip = top;
  EXPECT_EQ(declining.ProcessGeometryTableEx(), 1);
  EXPECT_EQ(declining.asked.front(), top);
}

TEST_F(QuarnInstanceTest, MaterialFromParentComesFromTheContainingReference) {
  const int blue = AddMaterial(L"Blue");
  const int green = AddMaterial(L"Green");
  CQuarnObject* box = AddBox(L"Box");
  CQuarnObjectAttributes a = box->Attributes();
  a.SetMaterialSource(LX::material_from_parent);
  // The source is changed while the box is still a model object, because making the block takes it
  // out of the model.
  ASSERT_TRUE(doc_->ModifyObjectAttributes(CQuarnObjRef(box), a));
  const int inner = MakeBlock(L"Inner", {box});

  // The inner box always says "from parent", so the cases differ only in the two references above
  // it. The search goes upwards and stops at the first one that names its own material; if none
  // does, the top reference's layer decides.
  struct Case {
    const char* what;
    int nested_material;   // -1: the nested reference says "from parent" too
    int top_material;
    const wchar_t* expected;
  } cases[] = {
      {"the nested reference's own", green, blue, L"Green"},
      {"up to the top-level reference", -1, blue, L"Blue"},
      {"the top-level reference's layer", -1, -1, L"Default"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CQuarnObjectAttributes na;
    na.m_material_index = c.nested_material;
    na.SetMaterialSource(c.nested_material >= 0 ? LX::material_from_object : LX::material_from_parent);
    CQuarnInstanceObject* nested = Table().CreateInstanceObject(inner, LX_Xform(), &na);
    // Each round needs a block name of its own, Outer0, Outer1 and so on, since the table refuses
    // a name that is in use.
    const std::wstring name = L"Outer" + std::to_wstring(n++);
    const int outer = MakeBlock(name.c_str(), {nested});
    CQuarnObjectAttributes ta;
    ta.m_material_index = c.top_material;
    ta.SetMaterialSource(c.top_material >= 0 ? LX::material_from_object : LX::material_from_parent);
    CQuarnInstanceObject* top = Table().CreateInstanceObject(outer, LX_Xform(), &ta);
    RecordingRender render(doc_);
    render.ProcessGeometryTableEx();
    // The front of the path is the top-level reference, so this picks the mesh that came through
    // this round's placement. The empty check has to come first, because an object outside blocks
    // has no front element to read.
    const auto it = std::find_if(render.handed.begin(), render.handed.end(), [&](const auto& h) {
      return !h.ref.InstancePath().empty() && h.ref.InstancePath().front() == top;
    });
    ASSERT_NE(it, render.handed.end());
    EXPECT_EQ(it->material, c.expected);
    doc_->DeleteObject(CQuarnObjRef(top));
  }
}

// ---- Model files ----

std::vector<unsigned char> Save(CQuarnDoc& doc) {
  LX_MemoryArchive a(LX::archive_mode::write_model);
  EXPECT_TRUE(doc.Write3DM(a, L"C:\\models\\blocks.qmd"));
  return a.TakeBuffer();
}

bool Open(CQuarnDoc& doc, const std::vector<unsigned char>& bytes) {
  LX_MemoryArchive a(bytes.data(), bytes.size(), LX::archive_mode::read_model);
  return doc.Read3DM(a, L"C:\\models\\blocks.qmd", false, false, CQuarnFileReadOptions::ForOpen());
}

// The id goes through an archive so that its bytes are laid out as in a model file; the struct's
// layout in memory need not match them.
std::vector<unsigned char> UuidBytes(const LX_UUID& id) {
  LX_MemoryArchive a(LX::archive_mode::write);
  a.WriteUuid(id);
  return a.TakeBuffer();
}

// Positions of a byte pattern.
std::vector<size_t> Find(const std::vector<unsigned char>& bytes, const std::vector<unsigned char>& pattern) {
  std::vector<size_t> at;
  // The search starts again one byte after each hit, so matches that overlap are found too.
  for (auto it = bytes.begin(); (it = std::search(it, bytes.end(), pattern.begin(), pattern.end())) != bytes.end();
       ++it)
    at.push_back(static_cast<size_t>(it - bytes.begin()));
  return at;
}

TEST_F(QuarnInstanceTest, BlocksSurviveSaveAndOpenByteForByte) {
  CQuarnObject* plain = AddBox(L"Plain", {50, 0, 0});
  plain->AttachAttributeUserData(Tag(L"plain"));
  const CQuarnInstanceObject* top = BuildNested();
  Table().InstanceDefinition(Table().FindInstanceDefinition(L"Inner"))->AttachUserData(Tag(L"inner block"));
  // The ids are noted before the file is opened, because opening replaces the objects and the old
  // pointers can no longer be used to find them.
  const LX_UUID outer_id = Table()[Table().FindInstanceDefinition(L"Outer")].Uuid();
  const LX_UUID top_id = top->ModelObjectId();

  const std::vector<unsigned char> first = Save(*doc_);
  ASSERT_TRUE(Open(*doc_, first));
  EXPECT_FALSE(HistoryHas(L"damaged"));
  ASSERT_EQ(Table().InstanceDefinitionCount(), 2);
  const int inner = Table().FindInstanceDefinition(L"Inner");
  ASSERT_GE(inner, 0);
  ASSERT_NE(TagOn(Table()[inner]), nullptr);
  EXPECT_EQ(TagOn(Table()[inner])->m_text, LX_wString(L"inner block"));
  EXPECT_EQ(Table()[inner].Object(0)->ObjectMaterial().MaterialName(), LX_wString(L"Red"));
  const auto* reopened = dynamic_cast<const CQuarnInstanceObject*>(doc_->LookupObject(top_id));
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(LX_UuidCompare(reopened->InstanceDefinitionUuid(), outer_id), 0);
  RecordingRender render(doc_);
  ASSERT_EQ(render.ProcessGeometryTableEx(), 2);
  // The plain box was added first and comes first in the job, so entry 1 is the mesh from the
  // nested reference. Its position shows that both transforms came through the file.
  EXPECT_TRUE(Near(render.handed[1].box.m_min, {9, 100, 0}));
  EXPECT_EQ(Save(*doc_), first);

  // Import shares blocks of the same name and brings the references along.
  LX_MemoryArchive a(first.data(), first.size(), LX::archive_mode::read_model);
  ASSERT_TRUE(doc_->Read3DM(a, L"C:\\models\\blocks.qmd", true, false, CQuarnFileReadOptions::ForOpen()));
  EXPECT_EQ(Table().InstanceDefinitionCount(), 2);
  // The plain box and the top reference are there twice now, 2 + 2, while the block count stays at
  // 2. Each set gives two meshes, hence four below.
  EXPECT_EQ(doc_->ObjectCount(), 4);
  RecordingRender merged(doc_);
  EXPECT_EQ(merged.ProcessGeometryTableEx(), 4);
}

TEST_F(QuarnInstanceTest, ADamagedBlockTableLosesOnlyTheDamage) {
  // Blocks X (a box), A (a reference to X, tagged) and B (a reference to
  // A); one reference to B and one to X in the model; a plain tagged box.
  CQuarnObject* plain = AddBox(L"Plain", {50, 0, 0});
  plain->AttachAttributeUserData(Tag(L"plain"));
  const int x = MakeBlock(L"X", {AddBox(L"Box")}, L"x block");
  const int a = MakeBlock(L"A", {Table().CreateInstanceObject(x, LX_Xform())}, L"a block");
  const int b = MakeBlock(L"B", {Table().CreateInstanceObject(a, LX_Xform())});
  Table().CreateInstanceObject(b, Move(0, 10, 0));
  Table().CreateInstanceObject(x, Move(0, 20, 0));
  const std::vector<unsigned char> x_id = UuidBytes(Table()[x].Uuid());
  const std::vector<unsigned char> b_id = UuidBytes(Table()[b].Uuid());
  const std::vector<unsigned char> sound = Save(*doc_);
  const std::vector<size_t> x_at = Find(sound, x_id);
  // X's record, A's reference to X, the model's reference to X.
  ASSERT_EQ(x_at.size(), 3u);
  const std::vector<size_t> table_at = Find(sound, {0x08, 0x00, 0x00, 0x10, 0, 0, 0, 0, 1, 0, 0, 0});
  ASSERT_EQ(table_at.size(), 1u);
  const size_t count_at = table_at[0] + LX_CHUNK_HEADER_SIZE;

  struct Case {
    const char* what;
    // Each works in place on a copy of the sound bytes, so the length stays the same. Flipping the
    // last of an id's 16 bytes makes it name no block; writing B's id over the one in A makes A
    // hold B, which already holds A.
    std::function<void(std::vector<unsigned char>&)> damage;
    const wchar_t* message;
    std::vector<const wchar_t*> blocks;   // the blocks that open
    int references;                       // model references that open
    // The plain box always gives one mesh. A second comes only if a surviving reference still
    // leads to X's box: with X's record gone, the reference to B opens but ends in nothing, so the
    // count is 1.
    int meshes;                           // meshes the render gets
  } cases[] = {
      {"a hostile block count",
       [&](std::vector<unsigned char>& f) { std::fill_n(f.begin() + static_cast<long>(count_at), 3, 0xFF); },
       L"claims more blocks than it holds", {}, 0, 1},
      {"a reference to a missing block",
       [&](std::vector<unsigned char>& f) { f[x_at[2] + 15] ^= 0x5A; },
       L"reference(s) to blocks the file does not have", {L"X", L"A", L"B"}, 1, 2},
      {"blocks that contain each other",
       [&](std::vector<unsigned char>& f) { std::copy(b_id.begin(), b_id.end(), f.begin() + static_cast<long>(x_at[1])); },
       L"contain each other", {L"X"}, 1, 2},
      {"a block record of an unknown version",
       [&](std::vector<unsigned char>& f) {
         // The first definition record's own chunk (inside its QMD_RECORD).
         const size_t record = count_at + 4 + LX_CHUNK_HEADER_SIZE;
         // The position skips the four bytes of the count and the header of the outer chunk.
         // Changing this byte makes the record unreadable; it belongs to X, the first block, so A
         // and B still open.
         f[record + 8] = 9;
       },
       L"does not read", {L"A", L"B"}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<unsigned char> file = sound;
    c.damage(file);
    // Cleared in each round, so that a message from an earlier case cannot stand in for one that
    // was not printed.
    App().ClearCommandHistory();
    // Damage in the blocks does not make the read fail: the file opens and the command history
    // tells what was lost.
    ASSERT_TRUE(Open(*doc_, file));
    EXPECT_TRUE(HistoryHas(L"The blocks of \"C:\\models\\blocks.qmd\" are damaged")) << History();
    EXPECT_TRUE(HistoryHas(c.message)) << History();
    std::vector<std::wstring> opened;
    for (int i = 0; i < Table().InstanceDefinitionCount(); ++i) opened.push_back(Table()[i].Name());
    EXPECT_EQ(opened, std::vector<std::wstring>(c.blocks.begin(), c.blocks.end()));
    // Every other object is there, its user data intact.
    const CQuarnObject* kept = doc_->FindObjectByName(L"Plain");
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(TagOn(kept->Attributes()), nullptr);
    EXPECT_EQ(TagOn(kept->Attributes())->m_text, LX_wString(L"plain"));
    EXPECT_EQ(doc_->ObjectCount(), 1 + c.references);
    // Some cases lose block A, so its tag is checked only when the block opened.
    const int a_index = Table().FindInstanceDefinition(L"A");
    if (a_index >= 0) {
      ASSERT_NE(TagOn(Table()[a_index]), nullptr);
      EXPECT_EQ(TagOn(Table()[a_index])->m_text, LX_wString(L"a block"));
    }
    // What opened renders and saves again.
    RecordingRender render(doc_);
    EXPECT_EQ(render.ProcessGeometryTableEx(), c.meshes);
    const std::vector<unsigned char> again = Save(*doc_);
    ASSERT_TRUE(Open(*doc_, again));
    // Compared with the save just made and not with the sound file, because what the damage cost
    // is gone for good. From here on, saving and opening must change nothing more.
    EXPECT_EQ(Save(*doc_), again);
  }
}

}  // namespace
