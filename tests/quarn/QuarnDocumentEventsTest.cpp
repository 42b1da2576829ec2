// Document changes reach registered, enabled event watchers in order.
#include <memory>
#include <string>
#include <vector>

#include "QuarnTestSupport.h"
#include "TestMeshes.h"

namespace {

// Drives a document through edits, saving, opening, importing and closing, and compares what a
// watcher heard with an exact list of strings. Recorder turns a callback into one log line, so a
// missing, extra or misplaced notification makes the whole comparison fail. The first test walks
// one document through a fixed sequence. The second sets up watchers in different states of
// registration and checks which of them stay silent. A watcher has to be both registered and
// enabled before document changes reach it.
std::wstring Name(const CQuarnObject& o) { return o.Name().Array(); }

class Recorder : public CQuarnEventWatcher {
 public:
  std::vector<std::wstring> log;
  // Empty unless a test sets it, so OnAddObject tests it before calling.
  std::function<void()> on_add;   // runs inside OnAddObject

  void OnEnableEventWatcher(bool enabled) override { log.push_back(enabled ? L"enabled" : L"disabled"); }
  void OnNewDocument(CQuarnDoc&) override { log.push_back(L"new"); }
  void OnCloseDocument(CQuarnDoc&) override { log.push_back(L"close"); }
  // The merge flag picks the prefix, which keeps an import and a plain open apart in the log.
  void OnBeginOpenDocument(CQuarnDoc&, const wchar_t* path, bool merge, bool) override {
    log.push_back(std::wstring(merge ? L"begin-import:" : L"begin-open:") + path);
  }
  // Logs the object count instead of the path, so the entry shows what the document holds once
  // reading has ended: 1 after the open and 2 after the import in the first test.
  void OnEndOpenDocument(CQuarnDoc& doc, const wchar_t*, bool merge, bool) override {
    log.push_back(std::wstring(merge ? L"end-import:" : L"end-open:") + std::to_wstring(doc.ObjectCount()));
  }
  void OnBeginSaveDocument(CQuarnDoc&, const wchar_t* path, bool) override {
    log.push_back(std::wstring(L"begin-save:") + path);
  }
  void OnEndSaveDocument(CQuarnDoc&, const wchar_t*, bool) override { log.push_back(L"end-save"); }
  void OnDocumentPropertiesChanged(CQuarnDoc&) override { log.push_back(L"properties"); }
  void OnAddObject(CQuarnDoc&, CQuarnObject& o) override {
    // The entry is written before the hook runs, so it is in the log whatever the hook does to
    // other watchers.
    log.push_back(L"add:" + Name(o));
    if (on_add) on_add();
  }
  void OnDeleteObject(CQuarnDoc&, CQuarnObject& o) override { log.push_back(L"delete:" + Name(o)); }
  void OnUnDeleteObject(CQuarnDoc&, CQuarnObject& o) override { log.push_back(L"undelete:" + Name(o)); }
  void OnReplaceObject(CQuarnDoc&, CQuarnObject& a, CQuarnObject& b) override {
    log.push_back(L"replace:" + Name(a) + L">" + Name(b));
  }
  // Shows the old and new material index as a pair. An object that goes from no material to the
  // first one gives "material -1>0".
  void OnModifyObjectAttributes(CQuarnDoc&, CQuarnObject& o, const CQuarnObjectAttributes& old) override {
    log.push_back(L"attributes:" + Name(o) + L":material " + std::to_wstring(old.m_material_index) + L">" +
                  std::to_wstring(o.Attributes().m_material_index));
  }
  void OnSelectObject(CQuarnDoc&, const CQuarnObject& o) override { log.push_back(L"select:" + Name(o)); }
  // The current name is read from the table at index i and the previous one from old. Without an
  // old record the suffix is dropped, as in "layer:0:Walls" against "layer:3:Outer walls:was
  // Walls".
  void LayerTableEvent(table_event e, const CQuarnLayerTable& t, int i, const LX_Layer* old) override {
    log.push_back(L"layer:" + std::to_wstring(e) + L":" + t[i].LayerName().Str() +
                  (old ? L":was " + old->LayerName().Str() : L""));
  }
  void MaterialTableEvent(table_event e, const CQuarnMaterialTable& t, int i, const LX_Material* old) override {
    log.push_back(L"material:" + std::to_wstring(e) + L":" + t[i].MaterialName().Str() +
                  (old ? L":was " + old->MaterialName().Str() : L""));
  }
  // Logs the light's index, with the old intensity as a whole percentage: 0.5 * 100 is cut to int
  // and gives "was 50".
  void LightTableEvent(table_event e, const CQuarnLightTable& t, int i, const LX_Light* old) override {
    log.push_back(L"light:" + std::to_wstring(e) + L":" + std::to_wstring(i) +
                  (old ? L":was " + std::to_wstring(static_cast<int>(old->Intensity() * 100)) : L""));
  }
};

CQuarnObjectAttributes Named(const wchar_t* name) {
  CQuarnObjectAttributes a;
  a.m_name = name;
  return a;
}

using QuarnDocumentEventsTest = QuarnTest;

TEST_F(QuarnDocumentEventsTest, EveryChangeReachesTheWatcherInOrder) {
  Recorder r;
  ASSERT_TRUE(r.Register());
  // Enabling comes before NewDocument, so the log begins with "enabled" and then "new".
  r.Enable(true);
  CQuarnDoc* doc = App().NewDocument();
  CQuarnObjectAttributes a = Named(L"Box");
  CQuarnObject* box = doc->AddMeshObject(TriangleMesh(), &a);
  LX_Layer walls;
  walls.SetLayerName(L"Walls");
  const int layer = doc->LayerTable().AddLayer(walls);
  walls.SetLayerName(L"Outer walls");
  // The same local layer is renamed and sent back under the index AddLayer gave, so the event
  // carries the earlier name as its old record.
  doc->LayerTable().ModifyLayer(walls, layer);
  LX_Material red;
  red.SetMaterialName(L"Red");
  const int material = doc->MaterialTable().AddMaterial(red);
  red.SetMaterialName(L"Dark red");
  doc->MaterialTable().ModifyMaterial(red, material);
  LX_Light lamp;
  lamp.SetIntensity(0.5);
  const int light = doc->LightTable().AddLight(lamp);
  lamp.SetIntensity(0.25);
  doc->LightTable().ModifyLight(lamp, light);
  // Deleting is logged as "light:1:0" with no "was" part: unlike the modification, it passes no
  // old light.
  doc->LightTable().DeleteLight(light);
  CQuarnObjectAttributes changed = box->Attributes();
  changed.m_material_index = material;
  changed.SetMaterialSource(LX::material_from_object);
  doc->ModifyObjectAttributes(CQuarnObjRef(box), changed);
  box->Select();
  doc->DeleteObject(CQuarnObjRef(box));
  // The pointer is used again after DeleteObject, so a deleted object has to stay alive for
  // undelete to bring it back.
  doc->UndeleteObject(box);
  // The replacement gets no name, which is why the log shows "replace:Box>" and later a bare
  // "add:" when the saved model is imported.
  auto* replacement = new CQuarnMeshObject(TriangleMesh());
  ASSERT_TRUE(doc->ReplaceObject(CQuarnObjRef(box), replacement));
  LX_ModelRenderSettings settings = doc->Properties().RenderSettings();
  settings.m_ambient_light = LX_Color(10, 10, 10);
  // Each of the two property setters gives its own "properties" entry, so the expected list has
  // two in a row.
  doc->Properties().SetRenderSettings(settings);
  LX_ModelUnitsAndTolerances units;
  units.m_unit_system = LX::meters;
  doc->Properties().SetUnitsAndTolerances(units);
  // The model is written to memory. The paths passed along with the archives show up in the
  // callbacks, while the content comes from the buffer.
  LX_MemoryArchive file(LX::archive_mode::write_model);
  ASSERT_TRUE(doc->Write3DM(file, L"C:\\model.qmd"));
  LX_MemoryArchive reading(file.Buffer(), file.SizeOfBuffer(), LX::archive_mode::read_model);
  // Opening without merge first closes the current content, so "close" comes before "begin-open".
  // Objects read by an open are not announced one by one; the import below does announce its
  // material and object.
  ASSERT_TRUE(doc->Read3DM(reading, L"C:\\model.qmd", false, false, CQuarnFileReadOptions::ForOpen()));
  // A second archive over the same buffer starts reading from the beginning again, so the import
  // adds a copy of the one saved object and the count reaches 2.
  LX_MemoryArchive merging(file.Buffer(), file.SizeOfBuffer(), LX::archive_mode::read_model);
  ASSERT_TRUE(doc->Read3DM(merging, L"C:\\other.qmd", true, false, CQuarnFileReadOptions::ForImport()));
  App().CloseDocument();

  const std::vector<std::wstring> expected = {
      L"enabled",
      L"new",
      L"add:Box",
      L"layer:0:Walls",
      L"layer:3:Outer walls:was Walls",
      L"material:0:Red",
      L"material:3:Dark red:was Red",
      L"light:0:0",
      L"light:3:0:was 50",
      L"light:1:0",
      L"attributes:Box:material -1>0",
      L"select:Box",
      L"delete:Box",
      L"undelete:Box",
      L"replace:Box>",
      L"properties",
      L"properties",
      L"begin-save:C:\\model.qmd",
      L"end-save",
      L"close",
      L"begin-open:C:\\model.qmd",
      L"end-open:1",
      L"begin-import:C:\\other.qmd",
      L"material:0:Dark red",
      L"add:",
      L"end-import:2",
      L"close",
  };
  EXPECT_EQ(r.log, expected);
}

TEST_F(QuarnDocumentEventsTest, UnregisteredDisabledAndDestroyedWatchersHearNothing) {
  // Created before any watcher is registered, so none of the logs below holds a "new" entry.
  CQuarnDoc* doc = App().NewDocument();
  Recorder unregistered, disabled, listener;
  unregistered.Register();
  unregistered.Enable(true);
  // Unregistering after enabling leaves "enabled" as the one entry: neither the unregistering
  // itself nor the later additions add to it.
  unregistered.UnRegister();
  // Registered but not enabled, so its log has to stay empty.
  disabled.Register();
  listener.Register();
  listener.Enable(true);
  // Held by pointer so that the listener's hook can destroy it while an addition is being
  // announced. It is registered after the listener.
  auto doomed = std::make_unique<Recorder>();
  doomed->Register();
  doomed->Enable(true);
  {
    Recorder scoped;   // destroyed at the end of the block: it unregisters itself
    scoped.Register();
    scoped.Enable(true);
  }
  // The listener destroys another watcher in the middle of a notification;
  // the destroyed one is not called afterwards.
  listener.on_add = [&doomed] { doomed.reset(); };
  CQuarnObjectAttributes a = Named(L"A");
  doc->AddMeshObject(TriangleMesh(), &a);
  a = Named(L"B");
  // The hook runs again here with doomed already empty; resetting an empty unique_ptr does
  // nothing. The "add:B" entry shows that the listener still hears changes after destroying
  // another watcher.
  doc->AddMeshObject(TriangleMesh(), &a);
  EXPECT_EQ(unregistered.log, std::vector<std::wstring>{L"enabled"});
  EXPECT_TRUE(disabled.log.empty());
  EXPECT_EQ(listener.log, (std::vector<std::wstring>{L"enabled", L"add:A", L"add:B"}));
  EXPECT_EQ(doomed, nullptr);
  EXPECT_FALSE(unregistered.IsRegistered());
}

}  // namespace
