// Writing and reading model files (format in quarn/QuarnModelFile.h).
#include "quarn/QuarnModelFile.h"

#include <cstring>
#include <functional>
#include <map>
#include <set>

#include "QuarnHost.h"
#include "quarn/QuarnApp.h"
#include "quarn/QuarnDoc.h"
#include "quarn/QuarnEventWatcher.h"
#include "quarn/QuarnPlugIn.h"

namespace {

// Sixteen characters with no terminating null; sizeof kSignature is therefore the exact length
// written, read and compared.
constexpr char kSignature[16] = {'Q', 'u', 'a', 'r', 'n', ' ', 'm', 'o', 'd', 'e', 'l', ' ', 'f', 'i', 'l', 'e'};

void Notify(const std::function<void(CQuarnEventWatcher&)>& f) { QuarnApp().NotifyWatchers(f); }

// Closes a chunk opened for writing on every way out.
class WriteChunk {
 public:
  WriteChunk(LX_BinaryArchive& a, unsigned int typecode, int64_t value) : m_a(a) { m_open = a.BeginWriteChunk(typecode, value); }
  // Chunks opened this way are marked version 1.0, which is what ReadChunk looks for: it takes
  // major 1 and does not look at the minor.
  WriteChunk(LX_BinaryArchive& a, unsigned int typecode) : m_a(a) { m_open = a.BeginWriteChunk(typecode, 1, 0); }
  ~WriteChunk() { if (m_open) m_a.EndWriteChunk(); }
  bool Open() const { return m_open; }
  // The flag is cleared before the call, so the destructor does not close the chunk a second time
  // even when closing fails. The destructor drops the result of EndWriteChunk, so a success path
  // has to call End and test it.
  bool End() {
    m_open = false;
    return m_a.EndWriteChunk();
  }

 private:
  LX_BinaryArchive& m_a;
  bool m_open = false;
};

// Closes a chunk opened for reading on every way out.
class ReadChunk {
 public:
  ReadChunk(LX_BinaryArchive& a, unsigned int typecode) : m_a(a) {
    int major = 0, minor = 0;
    m_open = a.BeginReadChunk(typecode, &major, &minor);
    // Open and usable are kept apart: a chunk of another major version is refused by Ok but still
    // closed by the destructor, because it was opened.
    m_ok = m_open && major == 1;
  }
  ~ReadChunk() { if (m_open) m_a.EndReadChunk(); }
  bool Ok() const { return m_ok; }
  bool End() {
    m_open = false;
    return m_a.EndReadChunk();
  }

 private:
  LX_BinaryArchive& m_a;
  bool m_open = false;
  bool m_ok = false;
};

// Tests a count from the file before the loop over its entries starts. Each entry is expected to
// take at least one chunk header: if a header took 12 bytes, 100 remaining bytes would admit 8
// entries and refuse 9. The product is formed in 64 bits, so a huge count cannot wrap round to a
// small one.
bool CountFits(LX_BinaryArchive& a, int count) {
  return count >= 0 && static_cast<uint64_t>(count) * LX_CHUNK_HEADER_SIZE <= a.CurrentChunkRemaining();
}

}  // namespace

// The data of one plug-in as opaque bytes. Write sets form to 0 for the current file version and
// to 1 for an older one.
struct QuarnPlugInBlock {
  LX_UUID plugin_id{};
  int form = 0;
  std::vector<unsigned char> bytes;
};

// A block definition as read: its record (with its user data) and objects.
struct QuarnDefinitionBlock {
  LX_InstanceDefinition record;
  std::vector<std::unique_ptr<CQuarnObject>> objects;
};

// Everything a model file holds, read and checked before the document changes.
struct QuarnModelContents {
  int version = QMD_CURRENT_VERSION;
  LX_ModelUnitsAndTolerances units;
  LX_ModelRenderSettings render_settings;
  LX_MeshParameters mesh_parameters;
  int current_layer = 0;
  int active_view = 0;
  std::vector<LX_ModelView> views;
  LX_ClassArray<LX_Layer> layers;
  LX_ClassArray<LX_Material> materials;
  LX_ClassArray<LX_Group> groups;
  std::vector<std::unique_ptr<QuarnDefinitionBlock>> definitions;
  std::vector<std::unique_ptr<CQuarnObject>> objects;
  std::vector<QuarnPlugInBlock> plugins;
  // What was left out of a damaged block table; the rest of the model is
  // sound and opens.
  std::vector<std::wstring> block_warnings;
};

// Write and Read are mirror images and must change together: header, settings, layers, materials,
// groups, blocks, objects, plug-in data and a closing length, in that order. Read fills a
// QuarnModelContents without touching a document; Open then replaces the document's content with
// it, or Merge adds it to what is there. Both empty the contents of blocks and objects, so one
// QuarnModelContents serves for one call.
class CQuarnModelFile {
 public:
  static bool Write(CQuarnDoc& doc, LX_BinaryArchive& a, int version, bool writeSettings, bool selectedOnly,
                    bool writeGeometry, bool writeUserData, bool writePlugInData, const LX_Xform* xform,
                    const CQuarnFileWriteOptions& options);
  static bool Read(LX_BinaryArchive& a, QuarnModelContents& m, std::wstring& reason);
  static void Open(CQuarnDoc& doc, QuarnModelContents& m, const wchar_t* path, bool reference,
                   const CQuarnFileReadOptions& options);
  static int Merge(CQuarnDoc& doc, QuarnModelContents& m, const wchar_t* path, bool reference,
                   const CQuarnFileReadOptions& options);

 private:
  static bool WriteObject(LX_BinaryArchive& a, const CQuarnObject& o, const CQuarnObjectAttributes& attributes,
                          bool writeUserData, const LX_Xform* xform);
  static bool ReadObject(LX_BinaryArchive& a, QuarnModelContents& m, std::wstring& reason);
  static bool ReadObjectRecord(LX_BinaryArchive& a, const QuarnModelContents& m, std::unique_ptr<CQuarnObject>& out,
                               std::wstring& reason);
  static bool WriteDefinitions(CQuarnDoc& doc, LX_BinaryArchive& a, bool selectedOnly, bool writeUserData,
                               const std::function<void(CQuarnObjectAttributes&)>& map);
  static bool ReadDefinitions(LX_BinaryArchive& a, QuarnModelContents& m);
  static void CheckDefinitions(QuarnModelContents& m);
  static void InstallDefinitions(CQuarnDoc& doc, QuarnModelContents& m, bool merge);
  static void ReadPlugInData(CQuarnDoc& doc, const QuarnModelContents& m, const wchar_t* path,
                             const CQuarnFileReadOptions& options, bool keepUnknown);
  static CQuarnObject* MakeObject(LX_Geometry* geometry);
};

// Wraps geometry in the document object that fits its class. The first cast that succeeds decides,
// and LX_Curve takes in the classes derived from it. On null the geometry still belongs to the
// caller; otherwise it goes with the new object. A geometry class without a branch here makes
// ReadObjectRecord refuse the record.
CQuarnObject* CQuarnModelFile::MakeObject(LX_Geometry* geometry) {
  if (auto* mesh = dynamic_cast<LX_Mesh*>(geometry)) {
    auto* o = new CQuarnMeshObject();
    o->SetMesh(mesh);
    return o;
  }
  if (auto* light = dynamic_cast<LX_Light*>(geometry)) {
    auto* o = new CQuarnLight();
    o->SetGeometry(light);
    return o;
  }
  if (auto* ref = dynamic_cast<LX_InstanceRef*>(geometry)) {
    auto* o = new CQuarnInstanceObject();
    o->SetGeometry(ref);
    return o;
  }
  if (auto* brep = dynamic_cast<LX_Brep*>(geometry)) {
    auto* o = new CQuarnBrepObject();
    o->SetBrep(brep);
    return o;
  }
  if (auto* point = dynamic_cast<LX_Point*>(geometry)) {
    auto* o = new CQuarnPointObject();
    o->SetGeometry(point);
    return o;
  }
  if (auto* curve = dynamic_cast<LX_Curve*>(geometry)) {
    auto* o = new CQuarnCurveObject();
    o->SetGeometry(curve);
    return o;
  }
  if (auto* dot = dynamic_cast<LX_TextDot*>(geometry)) {
    auto* o = new CQuarnTextDotObject();
    o->SetGeometry(dot);
    return o;
  }
  return nullptr;
}

bool CQuarnModelFile::WriteObject(LX_BinaryArchive& a, const CQuarnObject& o, const CQuarnObjectAttributes& attributes,
                                  bool writeUserData, const LX_Xform* xform) {
  const LX_Geometry* geometry = o.Geometry();
  std::unique_ptr<LX_Geometry> moved;
  if (xform != nullptr) {
    // The transform is applied to a duplicate, so writing a moved copy leaves the document's own
    // geometry where it is.
    moved.reset(dynamic_cast<LX_Geometry*>(geometry->DuplicateObject()));
    if (!moved || !moved->Transform(*xform)) return false;
    geometry = moved.get();
  }
  // Used as the source when user data is not wanted: the reader calls ReadObjectUserData at this
  // place in either case, so the section cannot simply be skipped.
  const LX_Object none;
  // ReadObjectRecord depends on this order. The class id comes first because the reader must
  // create the right object before it can read into it.
  WriteChunk record(a, QMD_RECORD);
  return record.Open() && a.WriteUuid(geometry->ClassId()->Uuid()) && geometry->Write(a) &&
         a.WriteObjectUserData(writeUserData ? static_cast<const LX_Object&>(*geometry) : none) &&
         attributes.Write(a) &&
         a.WriteObjectUserData(writeUserData ? static_cast<const LX_Object&>(o.Attributes()) : none) &&
         record.End();
}

// Writes the model table after table and returns false at the first failure. What is in the
// archive by then is incomplete, so the caller has to discard it. The index maps are built before
// the tables, since layers, objects and block objects must agree on the new numbers.
bool CQuarnModelFile::Write(CQuarnDoc& doc, LX_BinaryArchive& a, int version, bool writeSettings, bool selectedOnly,
                            bool writeGeometry, bool writeUserData, bool writePlugInData, const LX_Xform* xform,
                            const CQuarnFileWriteOptions& options) {
  const LX_Object none;
  const uint64_t start = a.CurrentPosition();
  {
    WriteChunk header(a, QMD_HEADER);
    if (!header.Open() || !a.WriteChar(sizeof kSignature, kSignature) || !a.WriteInt(version) || !header.End())
      return false;
  }
  // Deleted layers and materials are left out; indices are renumbered.
  std::vector<int> layer_map(static_cast<size_t>(doc.LayerTable().LayerCount()), -1);
  std::vector<int> material_map(static_cast<size_t>(doc.MaterialTable().MaterialCount()), -1);
  // An entry of -1 marks a deleted item, the others get the next free number: materials A, deleted
  // B, C map to 0, -1, 1.
  int n = 0;
  for (int i = 0; i < doc.MaterialTable().MaterialCount(); ++i)
    if (!doc.MaterialTable()[i].IsDeleted()) material_map[static_cast<size_t>(i)] = n++;
  n = 0;
  for (int i = 0; i < doc.LayerTable().LayerCount(); ++i)
    if (!doc.LayerTable()[i].IsDeleted()) layer_map[static_cast<size_t>(i)] = n++;
  auto map_material = [&](int index) {
    return (index >= 0 && index < static_cast<int>(material_map.size())) ? material_map[static_cast<size_t>(index)] : -1;
  };
  // An object has to be on some layer, so a deleted or unknown one is replaced by the file's layer
  // 0, the first live layer, and not by -1 as for materials.
  auto map_layer = [&](int index) {
    const int mapped = (index >= 0 && index < static_cast<int>(layer_map.size())) ? layer_map[static_cast<size_t>(index)] : -1;
    return mapped < 0 ? 0 : mapped;
  };
  std::vector<int> group_map(static_cast<size_t>(doc.GroupTable().GroupCount()), -1);
  // After this loop n is the number of live groups and must keep that value: it decides below
  // whether a group table is written and is the count stored in it.
  n = 0;
  for (int i = 0; i < doc.GroupTable().GroupCount(); ++i)
    if (!doc.GroupTable()[i].IsDeleted()) group_map[static_cast<size_t>(i)] = n++;
  // Deleted groups are left out of the objects' lists too.
  auto map_groups = [&](CQuarnObjectAttributes& attributes) {
    LX_SimpleArray<int> groups;
    for (int g : attributes.m_group_list)
      if (g >= 0 && g < static_cast<int>(group_map.size()) && group_map[static_cast<size_t>(g)] >= 0)
        groups.Append(group_map[static_cast<size_t>(g)]);
    attributes.m_group_list = groups;
  };
  {
    WriteChunk settings(a, QMD_SETTINGS);
    const CQuarnDocProperties& p = doc.Properties();
    // Without writeSettings default values are written in place of the document's, so the layout
    // of the chunk stays the same. The view list is then empty, which makes Open create the
    // default views.
    const LX_ModelUnitsAndTolerances units = writeSettings ? p.UnitsAndTolerances() : LX_ModelUnitsAndTolerances();
    const LX_ModelRenderSettings rs = writeSettings ? p.RenderSettings() : LX_ModelRenderSettings();
    const LX_MeshParameters mp = writeSettings ? p.RenderMeshParameters() : LX_MeshParameters();
    LX_SimpleArray<CQuarnView*> views;
    if (writeSettings) doc.GetViewList(views);
    int active = 0;
    for (int i = 0; i < views.Count(); ++i)
      if (views[i] == doc.ActiveView()) active = i;
    bool ok = settings.Open() && units.Write(a) && rs.Write(a) && mp.Write(a) &&
              a.WriteInt(map_layer(doc.LayerTable().CurrentLayerIndex())) && a.WriteInt(active) &&
              a.WriteInt(views.Count());
    for (int i = 0; ok && i < views.Count(); ++i) ok = views[i]->ActiveViewport().View().Write(a);
    if (!ok || !settings.End()) return false;
  }
  {
    WriteChunk table(a, QMD_LAYER_TABLE);
    int count = 0;
    // Each live entry adds 1. The count is stored ahead of the records, so it has to match the
    // number that the loop below does not skip.
    for (int v : layer_map) count += v >= 0;
    bool ok = table.Open() && a.WriteInt(count);
    for (int i = 0; ok && i < doc.LayerTable().LayerCount(); ++i) {
      const CQuarnLayer& source = doc.LayerTable()[i];
      if (source.IsDeleted()) continue;
      // A plain LX_Layer copy takes the new indices, which leaves the document's layer as it is.
      // The user data is written from source, not from the copy.
      LX_Layer layer = source;
      layer.m_layer_index = layer_map[static_cast<size_t>(i)];
      layer.m_material_index = map_material(source.m_material_index);
      WriteChunk record(a, QMD_RECORD);
      ok = record.Open() && layer.Write(a) &&
           a.WriteObjectUserData(writeUserData ? static_cast<const LX_Object&>(source) : none) && record.End();
    }
    if (!ok || !table.End()) return false;
  }
  {
    WriteChunk table(a, QMD_MATERIAL_TABLE);
    int count = 0;
    for (int v : material_map) count += v >= 0;
    bool ok = table.Open() && a.WriteInt(count);
    for (int i = 0; ok && i < doc.MaterialTable().MaterialCount(); ++i) {
      const CQuarnMaterial& source = doc.MaterialTable()[i];
      if (source.IsDeleted()) continue;
      LX_Material material = source;
      material.m_material_index = material_map[static_cast<size_t>(i)];
      WriteChunk record(a, QMD_RECORD);
      ok = record.Open() && material.Write(a) &&
           a.WriteObjectUserData(writeUserData ? static_cast<const LX_Object&>(source) : none) && record.End();
    }
    if (!ok || !table.End()) return false;
  }
  if (n > 0) {
    WriteChunk table(a, QMD_GROUP_TABLE);
    bool ok = table.Open() && a.WriteInt(n);
    for (int i = 0; ok && i < doc.GroupTable().GroupCount(); ++i) {
      const CQuarnGroup& source = doc.GroupTable()[i];
      if (source.IsDeleted()) continue;
      LX_Group group = source;
      group.m_group_index = group_map[static_cast<size_t>(i)];
      WriteChunk record(a, QMD_RECORD);
      ok = record.Open() && group.Write(a) &&
           a.WriteObjectUserData(writeUserData ? static_cast<const LX_Object&>(source) : none) && record.End();
    }
    if (!ok || !table.End()) return false;
  }
  const auto map_attributes = [&](CQuarnObjectAttributes& attributes) {
    attributes.m_layer_index = map_layer(attributes.m_layer_index);
    attributes.m_material_index = map_material(attributes.m_material_index);
    map_groups(attributes);
  };
  if (writeGeometry && !WriteDefinitions(doc, a, selectedOnly, writeUserData, map_attributes)) return false;
  {
    std::vector<const CQuarnObject*> objects;
    // Without geometry the table is still written, with a count of 0, because Read requires the
    // chunk.
    if (writeGeometry) {
      for (int i = 0; i < doc.ObjectArrayCount(); ++i) {
        const CQuarnObject* o = doc.ObjectAt(i);
        if (o->IsDeleted() || (selectedOnly && !o->IsSelected())) continue;
        objects.push_back(o);
      }
    }
    WriteChunk table(a, QMD_OBJECT_TABLE);
    bool ok = table.Open() && a.WriteInt(static_cast<int>(objects.size()));
    for (size_t i = 0; ok && i < objects.size(); ++i) {
      CQuarnObjectAttributes attributes = objects[i]->Attributes();
      map_attributes(attributes);
      // The copy has the renumbered indices; the records written are the
      // original attributes' (a copy leaves out records not copied with it).
      ok = WriteObject(a, *objects[i], attributes, writeUserData, xform);
    }
    if (!ok || !table.End()) return false;
  }
  {
    std::vector<QuarnPlugInBlock> blocks;
    if (writePlugInData) {
      const bool older = version < QMD_CURRENT_VERSION;
      for (CQuarnPlugIn* p : QuarnApp().LoadedPlugIns()) {
        // A model is written whole or not at all: a file without the data
        // of a plug-in that has some would lose it for good once it
        // replaced the last one saved.
        bool ask = false, written = false;
        LX_MemoryArchive data(LX::archive_mode::write_model);
        try {
          ask = older ? p->SaveAsV3(options) : p->CallWriteDocument(options);
          written = ask && p->WriteDocument(doc, data, options);
        } catch (...) {
          // An exception counts as data that was wanted but not written, even if it came before
          // the plug-in had answered, so the save stops instead of going on without the data.
          ask = true;
          written = false;
        }
        if (!ask) continue;
        if (!written) {
          QuarnApp().Print(L"The plug-in \"%s\" could not write its data; the model is not saved.\n",
                           p->PlugInName());
          return false;
        }
        QuarnPlugInBlock b;
        b.plugin_id = p->PlugInID();
        b.form = older ? 1 : 0;
        b.bytes.assign(data.Buffer(), data.Buffer() + data.SizeOfBuffer());
        blocks.push_back(std::move(b));
      }
      // Data of plug-ins that are not loaded goes back as it came.
      for (const auto& kept : doc.m_kept_plugin_data) {
        CQuarnPlugIn* owner = QuarnApp().FindPlugIn(kept.plugin_id);
        // A loaded plug-in was asked above and its answer holds, also when it had nothing to
        // write. Adding the kept bytes as well could leave two blocks for one plug-in.
        if (owner != nullptr && QuarnApp().IsPlugInLoaded(owner)) continue;
        blocks.push_back({kept.plugin_id, kept.form, kept.bytes});
      }
    }
    WriteChunk table(a, QMD_PLUGIN_TABLE);
    bool ok = table.Open() && a.WriteInt(static_cast<int>(blocks.size()));
    for (size_t i = 0; ok && i < blocks.size(); ++i) {
      const QuarnPlugInBlock& b = blocks[i];
      WriteChunk record(a, QMD_PLUGIN_RECORD, static_cast<int64_t>(b.form));
      ok = record.Open() && a.WriteUuid(b.plugin_id);
      if (ok) {
        WriteChunk data(a, QMD_PLUGIN_DATA, 0);
        ok = data.Open() && (b.bytes.empty() || a.WriteByte(b.bytes.size(), b.bytes.data())) && data.End();
      }
      ok = ok && record.End();
    }
    if (!ok || !table.End()) return false;
  }
  // Taken before the closing chunk is opened, so it covers the header up to the plug-in table and
  // not itself. Read compares it with the distance it has read.
  const uint64_t length = a.CurrentPosition() - start;
  WriteChunk end(a, QMD_END_OF_FILE);
  return end.Open() && a.WriteInt64(static_cast<int64_t>(length)) && end.End();
}

// Reads what WriteObject wrote; out is set only when the whole record is good. reason is filled
// for the cases that can be named and otherwise keeps what the caller put in it. The layer,
// material and group tables have to be in m already, as the indices are checked against them.
bool CQuarnModelFile::ReadObjectRecord(LX_BinaryArchive& a, const QuarnModelContents& m,
                                      std::unique_ptr<CQuarnObject>& out, std::wstring& reason) {
  ReadChunk record(a, QMD_RECORD);
  if (!record.Ok()) return false;
  LX_UUID class_uuid{};
  if (!a.ReadUuid(class_uuid)) return false;
  const LX_ClassId* id = LX_ClassId::ClassId(class_uuid);
  if (id == nullptr || !id->IsDerivedFrom(LX_Geometry::StaticClassId())) {
    reason = L"it holds an object of a kind this host does not know";
    return false;
  }
  std::unique_ptr<LX_Object> created(id->Create());
  auto* geometry = dynamic_cast<LX_Geometry*>(created.get());
  if (geometry == nullptr || !geometry->Read(a) || !a.ReadObjectUserData(*geometry)) return false;
  // For a moment the new object and created both point to the geometry. No return may come between
  // here and the release below except on null, or the geometry would be deleted twice.
  std::unique_ptr<CQuarnObject> object(MakeObject(geometry));
  if (!object) {
    reason = L"it holds an object of a kind this host does not know";
    return false;
  }
  created.release();   // the object owns the geometry now
  CQuarnObjectAttributes& attributes = object->m_attributes;
  if (!attributes.Read(a) || !a.ReadObjectUserData(attributes) || !record.End()) return false;
  // With 3 layers index 2 passes and 3 is refused. Negative values are let through; -1 is what
  // Write stores for an object without a material.
  if (attributes.m_layer_index >= m.layers.Count() || attributes.m_material_index >= m.materials.Count()) {
    reason = L"an object names a layer or material the file does not have";
    return false;
  }
  for (int g : attributes.m_group_list) {
    if (g >= m.groups.Count()) {
      reason = L"an object names a group the file does not have";
      return false;
    }
  }
  out = std::move(object);
  return true;
}

bool CQuarnModelFile::ReadObject(LX_BinaryArchive& a, QuarnModelContents& m, std::wstring& reason) {
  std::unique_ptr<CQuarnObject> object;
  if (!ReadObjectRecord(a, m, object, reason)) return false;
  m.objects.push_back(std::move(object));
  return true;
}

// Reads and checks the whole file before a document is touched. On failure m may be partly filled
// and is of no use; on success reason is empty, though block_warnings may tell of blocks left out.
bool CQuarnModelFile::Read(LX_BinaryArchive& a, QuarnModelContents& m, std::wstring& reason) {
  const uint64_t start = a.CurrentPosition();
  {
    ReadChunk header(a, QMD_HEADER);
    char signature[sizeof kSignature] = {};
    if (!header.Ok() || !a.ReadChar(sizeof signature, signature) ||
        std::memcmp(signature, kSignature, sizeof signature) != 0) {
      reason = L"it is not a Quarn model file";
      return false;
    }
    if (!a.ReadInt(&m.version) || m.version < 2 || m.version > QMD_CURRENT_VERSION) {
      reason = L"its file version is not one this host reads";
      return false;
    }
    if (!header.End()) return false;
  }
  // The default for the plain false returns from here on; places that know more overwrite it, and
  // it is cleared at the end.
  reason = L"the file is damaged or cut short";
  {
    ReadChunk settings(a, QMD_SETTINGS);
    int views = 0;
    if (!settings.Ok() || !m.units.Read(a) || !m.render_settings.Read(a) || !m.mesh_parameters.Read(a) ||
        !a.ReadInt(&m.current_layer) || !a.ReadInt(&m.active_view) || !a.ReadInt(&views) || !CountFits(a, views))
      return false;
    for (int i = 0; i < views; ++i) {
      LX_ModelView v;
      if (!v.Read(a)) return false;
      m.views.push_back(v);
    }
    if (!settings.End()) return false;
  }
  {
    ReadChunk table(a, QMD_LAYER_TABLE);
    int count = 0;
    if (!table.Ok() || !a.ReadInt(&count) || !CountFits(a, count)) return false;
    for (int i = 0; i < count; ++i) {
      ReadChunk record(a, QMD_RECORD);
      LX_Layer& layer = m.layers.AppendNew();
      if (!record.Ok() || !layer.Read(a) || !a.ReadObjectUserData(layer) || !record.End()) return false;
      // The position decides, not the stored index, so that an index in an object's attributes and
      // the place in m.layers agree. Materials and groups are treated alike.
      layer.m_layer_index = i;
    }
    if (!table.End()) return false;
  }
  {
    ReadChunk table(a, QMD_MATERIAL_TABLE);
    int count = 0;
    if (!table.Ok() || !a.ReadInt(&count) || !CountFits(a, count)) return false;
    for (int i = 0; i < count; ++i) {
      ReadChunk record(a, QMD_RECORD);
      LX_Material& material = m.materials.AppendNew();
      if (!record.Ok() || !material.Read(a) || !a.ReadObjectUserData(material) || !record.End()) return false;
      material.m_material_index = i;
    }
    if (!table.End()) return false;
  }
  // This has to wait until the materials are read, since the layer table comes first in the file.
  // A layer without a name is refused as well; Merge matches layers by name.
  for (const LX_Layer& layer : m.layers)
    if (layer.m_material_index >= m.materials.Count() || layer.LayerName().IsEmpty()) return false;
  {
    // The group table is there only when the model has groups.
    unsigned int typecode = 0;
    if (a.PeekAtChunkTypecode(&typecode) && typecode == QMD_GROUP_TABLE) {
      ReadChunk table(a, QMD_GROUP_TABLE);
      int count = 0;
      if (!table.Ok() || !a.ReadInt(&count) || !CountFits(a, count)) return false;
      for (int i = 0; i < count; ++i) {
        ReadChunk record(a, QMD_RECORD);
        LX_Group& group = m.groups.AppendNew();
        if (!record.Ok() || !group.Read(a) || !a.ReadObjectUserData(group) || !record.End()) return false;
        group.m_group_index = i;
      }
      if (!table.End()) return false;
    }
  }
  {
    // The block table is there only when the model has blocks.
    unsigned int typecode = 0;
    // Damage inside the table ends up in block_warnings and does not fail the read.
    // ReadDefinitions returns false when the table chunk itself does not open or close, as the
    // place of the next table is then unknown.
    if (a.PeekAtChunkTypecode(&typecode) && typecode == QMD_INSTANCE_DEFINITION_TABLE && !ReadDefinitions(a, m))
      return false;
  }
  {
    ReadChunk table(a, QMD_OBJECT_TABLE);
    int count = 0;
    if (!table.Ok() || !a.ReadInt(&count) || !CountFits(a, count)) return false;
    for (int i = 0; i < count; ++i)
      if (!ReadObject(a, m, reason)) return false;
    if (!table.End()) return false;
  }
  // Runs after the object table because it also drops document objects that refer to blocks which
  // are gone.
  CheckDefinitions(m);
  {
    ReadChunk table(a, QMD_PLUGIN_TABLE);
    int count = 0;
    if (!table.Ok() || !a.ReadInt(&count) || !CountFits(a, count)) return false;
    for (int i = 0; i < count; ++i) {
      unsigned int typecode = 0;
      int64_t value = 0;
      // ReadChunk does not fit, as this chunk carries the form of the data in place of a version.
      // Each level that was opened is closed by hand, also after a failure, so that begin and end
      // calls stay paired.
      if (!a.BeginReadChunk(&typecode, &value)) return false;
      QuarnPlugInBlock b;
      bool ok = typecode == QMD_PLUGIN_RECORD && (value == 0 || value == 1) && a.ReadUuid(b.plugin_id);
      b.form = static_cast<int>(value);
      if (ok) {
        unsigned int data_typecode = 0;
        int64_t data_value = 0;
        ok = a.BeginReadChunk(&data_typecode, &data_value);
        if (ok) {
          const uint64_t length = a.CurrentChunkLength();
          // The length is compared with the bytes at hand before resize, so a false length cannot
          // ask for a huge buffer.
          ok = data_typecode == QMD_PLUGIN_DATA && length <= a.CurrentChunkRemaining();
          if (ok) {
            b.bytes.resize(static_cast<size_t>(length));
            ok = length == 0 || a.ReadByte(b.bytes.size(), b.bytes.data());
          }
          if (!a.EndReadChunk()) ok = false;
        }
      }
      if (!a.EndReadChunk()) ok = false;
      if (!ok) return false;
      m.plugins.push_back(std::move(b));
    }
    if (!table.End()) return false;
  }
  // The same stretch that Write measured, again taken before the closing chunk is opened. A
  // mismatch means that something was lost or added on the way.
  const uint64_t length = a.CurrentPosition() - start;
  {
    ReadChunk end(a, QMD_END_OF_FILE);
    int64_t stored = 0;
    if (!end.Ok() || !a.ReadInt64(&stored) || static_cast<uint64_t>(stored) != length || !end.End()) return false;
  }
  if (!a.AtEnd()) {
    reason = L"there is data after the end of the model";
    return false;
  }
  reason.clear();
  return true;
}

void CQuarnModelFile::ReadPlugInData(CQuarnDoc& doc, const QuarnModelContents& m, const wchar_t* path,
                                     const CQuarnFileReadOptions& options, bool keepUnknown) {
  CQuarnApp& app = QuarnApp();
  for (const QuarnPlugInBlock& b : m.plugins) {
    CQuarnPlugIn* p = app.FindPlugIn(b.plugin_id);
    // On an open, the data of a plug-in that is not loaded is kept with the document, so that the
    // next Write can put it back. A merge passes false, and such data is dropped.
    if (p == nullptr || !app.IsPlugInLoaded(p)) {
      if (keepUnknown) doc.m_kept_plugin_data.push_back({b.plugin_id, b.form, b.bytes});
      continue;
    }
    LX_MemoryArchive data(b.bytes.data(), b.bytes.size(), LX::archive_mode::read_model);
    bool ok = false;
    // By now the document already has its new content, so a plug-in that fails or throws is
    // reported and the others still get their turn.
    try {
      ok = p->ReadDocument(doc, data, options);
    } catch (...) {
      ok = false;
    }
    if (!ok) app.Print(L"The plug-in \"%s\" could not read its data in \"%s\".\n", p->PlugInName(), path);
  }
}

// Replaces the content of doc with m. The order matters: watchers hear of the closing while the
// old content is still there, tables come before the objects that index them, blocks before the
// references to them, and plug-in data after the objects.
void CQuarnModelFile::Open(CQuarnDoc& doc, QuarnModelContents& m, const wchar_t* path, bool reference,
                           const CQuarnFileReadOptions& options) {
  CQuarnHost& host = QuarnHostState();
  const bool is_host_doc = host.doc.get() == &doc;
  if (is_host_doc && host.doc_open) Notify([&](CQuarnEventWatcher& w) { w.OnCloseDocument(doc); });
  doc.Reset(false);
  if (is_host_doc) host.doc_open = true;
  doc.m_path = path;
  Notify([&](CQuarnEventWatcher& w) { w.OnBeginOpenDocument(doc, path, false, reference); });
  doc.m_properties.m_units = m.units;
  doc.m_properties.m_render_settings = m.render_settings;
  doc.m_properties.m_mesh_parameters = m.mesh_parameters;
  doc.m_layers.Load(m.layers, m.current_layer);
  // Appended in file order, so a material's place in the table is the index the layers and objects
  // carry. This relies on the table being empty after Reset.
  for (const LX_Material& material : m.materials) {
    auto added = std::make_unique<CQuarnMaterial>();
    static_cast<LX_Material&>(*added) = material;
    doc.m_materials.m_materials.push_back(std::move(added));
  }
  for (const LX_Group& group : m.groups) doc.m_groups.Load(group);
  if (m.views.empty()) {
    doc.CreateDefaultViews();
  } else {
    for (const LX_ModelView& v : m.views) doc.AddView(v);
    doc.m_active_view = (m.active_view >= 0 && m.active_view < static_cast<int>(m.views.size())) ? m.active_view : 0;
  }
  InstallDefinitions(doc, m, false);
  for (auto& object : m.objects) {
    CQuarnObject* o = object.release();
    // Ownership passes to the document when Attach succeeds; if it refuses, the object is deleted
    // here and left out.
    if (!doc.Attach(o)) {
      delete o;
      continue;
    }
    if (auto* light = dynamic_cast<CQuarnLight*>(o)) doc.m_lights.Adopt(light);
  }
  m.objects.clear();
  doc.RefreshInstanceBoxes();
  ReadPlugInData(doc, m, path, options, true);
  Notify([&](CQuarnEventWatcher& w) { w.OnEndOpenDocument(doc, path, false, reference); });
  // Set last, because plug-ins and watchers have been called in between and may have marked the
  // document as changed.
  doc.m_modified = false;
}

// Adds the content of m to doc and returns the number of objects added. File indices mean nothing
// in the document, so each table yields a map from file index to document index, and attributes
// are translated through the maps before the objects go in.
int CQuarnModelFile::Merge(CQuarnDoc& doc, QuarnModelContents& m, const wchar_t* path, bool reference,
                           const CQuarnFileReadOptions& options) {
  Notify([&](CQuarnEventWatcher& w) { w.OnBeginOpenDocument(doc, path, true, reference); });
  std::vector<int> material_map;
  // No material of the same name is looked for first, as is done for layers and groups below.
  for (const LX_Material& material : m.materials) material_map.push_back(doc.MaterialTable().AddMaterial(material, true));
  auto map_material = [&](int index) {
    return (index >= 0 && index < static_cast<int>(material_map.size())) ? material_map[static_cast<size_t>(index)] : -1;
  };
  std::vector<int> layer_map;
  for (const LX_Layer& layer : m.layers) {
    // If the document has Default and Walls and the file has Walls and Doors, layer_map holds 1
    // for Walls and the index of the added layer for Doors. A matched layer keeps the document's
    // settings.
    int index = doc.LayerTable().FindLayer(layer.LayerName());
    if (index < 0) {
      LX_Layer copy = layer;
      copy.m_material_index = map_material(layer.m_material_index);
      index = doc.LayerTable().AddLayer(copy, true);
    }
    layer_map.push_back(index < 0 ? doc.LayerTable().CurrentLayerIndex() : index);
  }
  // Groups of a name the model has already are shared.
  std::vector<int> group_map;
  for (const LX_Group& group : m.groups) {
    int index = doc.GroupTable().FindGroup(group.GroupName());
    if (index < 0) index = doc.GroupTable().AddGroup(group, 0, nullptr, true);
    group_map.push_back(index);
  }
  // To be applied once to each object, since it replaces the file's indices; a second pass would
  // translate document indices as if they were the file's. Groups without a counterpart are
  // dropped from the list.
  const auto map_attributes = [&](CQuarnObjectAttributes& a) {
    a.m_layer_index = (a.m_layer_index >= 0 && a.m_layer_index < static_cast<int>(layer_map.size()))
                          ? layer_map[static_cast<size_t>(a.m_layer_index)]
                          : doc.LayerTable().CurrentLayerIndex();
    a.m_material_index = map_material(a.m_material_index);
    LX_SimpleArray<int> groups;
    for (int g : a.m_group_list)
      if (g >= 0 && g < static_cast<int>(group_map.size()) && group_map[static_cast<size_t>(g)] >= 0)
        groups.Append(group_map[static_cast<size_t>(g)]);
    a.m_group_list = groups;
  };
  for (auto& block : m.definitions)
    for (auto& object : block->objects) map_attributes(object->m_attributes);
  // Blocks of a name the model has already are shared; the others come in
  // (with new ids where theirs are taken), and every reference follows.
  InstallDefinitions(doc, m, true);
  int added = 0;
  CQuarnReadingRecord* reading = doc.ReadingRecord();
  for (auto& object : m.objects) {
    // A read into a block leaves out what a block cannot hold.
    if (reading != nullptr && dynamic_cast<const CQuarnLight*>(object.get()) != nullptr) continue;
    map_attributes(object->m_attributes);
    CQuarnObject* o = object.release();
    if (doc.AddObject(o)) {
      ++added;
      if (reading != nullptr) reading->m_object_ids.Append(o->ModelObjectId());
    } else {
      delete o;
    }
  }
  m.objects.clear();
  doc.RefreshInstanceBoxes();
  ReadPlugInData(doc, m, path, options, false);
  Notify([&](CQuarnEventWatcher& w) { w.OnEndOpenDocument(doc, path, true, reference); });
  doc.Changed();
  return added;
}

// ---- Blocks ----

bool CQuarnModelFile::WriteDefinitions(CQuarnDoc& doc, LX_BinaryArchive& a, bool selectedOnly, bool writeUserData,
                                       const std::function<void(CQuarnObjectAttributes&)>& map) {
  // Writes the block table, or nothing at all when no block qualifies; Read takes the missing
  // chunk as a model without blocks. The list is gathered first because the count precedes the
  // records.
  const CQuarnInstanceDefinitionTable& table = doc.InstanceDefinitionTable();
  std::vector<const CQuarnInstanceDefinition*> written;
  for (int i = 0; i < table.InstanceDefinitionCount(); ++i) {
    const CQuarnInstanceDefinition& def = table[i];
    if (def.IsDeleted()) continue;
    if (selectedOnly) {
      // Only the blocks the selected references need, nested ones included.
      bool used = false;
      for (int k = 0; !used && k < doc.ObjectArrayCount(); ++k) {
        const auto* ref = dynamic_cast<const CQuarnInstanceObject*>(doc.ObjectAt(k));
        if (ref == nullptr || ref->IsDeleted() || !ref->IsSelected()) continue;
        // A reference to a block that contains this one needs it as well: with Door placed in
        // House, a selected House reference writes both.
        used = LX_UuidCompare(ref->InstanceDefinitionUuid(), def.m_uuid) == 0 ||
               (ref->InstanceDefinition() != nullptr && ref->InstanceDefinition()->UsesDefinition(def.m_uuid));
      }
      if (!used) continue;
    }
    written.push_back(&def);
  }
  if (written.empty()) return true;
  const LX_Object none;
  WriteChunk chunk(a, QMD_INSTANCE_DEFINITION_TABLE);
  bool ok = chunk.Open() && a.WriteInt(static_cast<int>(written.size()));
  for (size_t i = 0; ok && i < written.size(); ++i) {
    const CQuarnInstanceDefinition& def = *written[i];
    WriteChunk record(a, QMD_RECORD);
    ok = record.Open() && static_cast<const LX_InstanceDefinition&>(def).Write(a) &&
         a.WriteObjectUserData(writeUserData ? static_cast<const LX_Object&>(def) : none) &&
         a.WriteInt(def.ObjectCount());
    for (int k = 0; ok && k < def.ObjectCount(); ++k) {
      const CQuarnObject& o = *def.Object(k);
      CQuarnObjectAttributes attributes = o.Attributes();
      map(attributes);
      // No transform is passed: block objects are in the block's own coordinates, and the
      // references in the object table are transformed. Moving both would apply the transform
      // twice.
      ok = WriteObject(a, o, attributes, writeUserData, nullptr);
    }
    ok = ok && record.End();
  }
  return ok && chunk.End();
}

// Reads as many blocks as it can. A bad block costs a warning and is left out; a break in the
// framing ends the loop and keeps the blocks read so far.
bool CQuarnModelFile::ReadDefinitions(LX_BinaryArchive& a, QuarnModelContents& m) {
  int major = 0, minor = 0;
  if (!a.BeginReadChunk(QMD_INSTANCE_DEFINITION_TABLE, &major, &minor)) return false;
  int count = 0;
  if (major != 1) {
    m.block_warnings.push_back(L"the block table has a version this host does not read; no block was read");
  } else if (!a.ReadInt(&count) || !CountFits(a, count)) {
    m.block_warnings.push_back(L"the block table claims more blocks than it holds; no block was read");
    count = 0;
  }
  std::set<std::wstring> names;
  std::set<std::wstring> ids;
  for (int i = 0; i < count; ++i) {
    int record_major = 0, record_minor = 0;
    if (!a.BeginReadChunk(QMD_RECORD, &record_major, &record_minor)) {
      m.block_warnings.push_back(L"the block table is cut short after " + std::to_wstring(i) + L" blocks");
      break;
    }
    auto block = std::make_unique<QuarnDefinitionBlock>();
    std::wstring reason;
    int objects = 0;
    bool ok = record_major == 1 && block->record.Read(a) && a.ReadObjectUserData(block->record) &&
              a.ReadInt(&objects) && CountFits(a, objects);
    for (int k = 0; ok && k < objects; ++k) {
      std::unique_ptr<CQuarnObject> object;
      ok = ReadObjectRecord(a, m, object, reason);
      // A light in a block is read, so that the position stays right, and then dropped without a
      // warning; the rest of the block is kept.
      if (ok && dynamic_cast<CQuarnLight*>(object.get()) == nullptr) block->objects.push_back(std::move(object));
    }
    // Called whether or not the record read well: closing the chunk moves on to its end, so the
    // next block can still be read after a bad one.
    const bool framed = a.EndReadChunk();
    const std::wstring name = block->record.m_name.Str();
    const LX_wString id_text = LX_UuidToString(block->record.m_uuid);
    // Names are compared in lower case, so DOOR after Door counts as a second block of that name,
    // and the first one wins.
    LX_wString folded(name.c_str());
    folded.MakeLower();
    if (!ok || !block->record.IsValid()) {
      m.block_warnings.push_back(L"block " + std::to_wstring(i + 1) + L" does not read" +
                                 (reason.empty() ? std::wstring() : L" (" + reason + L")") + L" and was left out");
    } else if (!names.insert(folded.Str()).second ||
               !ids.insert(id_text.Str()).second) {
      m.block_warnings.push_back(L"a second block \"" + name + L"\" was left out");
    } else {
      m.definitions.push_back(std::move(block));
    }
    // If the chunk does not close, the start of the next record is unknown, so the loop stops.
    if (!framed) {
      m.block_warnings.push_back(L"the block table is damaged after " + std::to_wstring(i + 1) + L" blocks");
      break;
    }
  }
  return a.EndReadChunk();
}

// Makes the blocks consistent by leaving things out, so that afterwards no block contains itself
// and each reference names a block in m.definitions. Removing blocks can leave references without
// a target, hence the outer loop repeats until a pass changes nothing. If A and B contain each
// other and C uses A, the first pass drops A and B and then C's reference to A; the second finds
// nothing and ends it.
void CQuarnModelFile::CheckDefinitions(QuarnModelContents& m) {
  const auto find = [&](const LX_UUID& id) -> QuarnDefinitionBlock* {
    for (auto& block : m.definitions)
      if (LX_UuidCompare(block->record.m_uuid, id) == 0) return block.get();
    return nullptr;
  };
  const auto reference_of = [](const std::unique_ptr<CQuarnObject>& o) -> const LX_InstanceRef* {
    return dynamic_cast<const LX_InstanceRef*>(o->Geometry());
  };
  for (bool changed = true; changed;) {
    changed = false;
    // Blocks that contain themselves, directly or through others, go.
    std::map<const QuarnDefinitionBlock*, int> state;   // 1 being visited, 2 done
    std::set<const QuarnDefinitionBlock*> cyclic;
    std::function<void(const QuarnDefinitionBlock*, std::vector<const QuarnDefinitionBlock*>&)> visit =
        [&](const QuarnDefinitionBlock* block, std::vector<const QuarnDefinitionBlock*>& stack) {
          // The map gives 0 for a block not seen yet. A block stays at 1 while its contents are
          // followed, so meeting a 1 means a way back into the current path. Blocks at 2 are not
          // walked again, however often they are shared.
          state[block] = 1;
          stack.push_back(block);
          for (const auto& o : block->objects) {
            const LX_InstanceRef* ref = reference_of(o);
            const QuarnDefinitionBlock* nested = ref != nullptr ? find(ref->m_instance_definition_uuid) : nullptr;
            if (nested == nullptr) continue;
            if (state[nested] == 1) {
              // The cycle runs from the top of the stack down to nested. For House, Door, Knob
              // with Knob holding Door, Knob and Door are marked and House stays; it loses its
              // reference to Door below.
              for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
                cyclic.insert(*it);
                if (*it == nested) break;
              }
            } else if (state[nested] == 0) {
              visit(nested, stack);
            }
          }
          stack.pop_back();
          state[block] = 2;
        };
    for (const auto& block : m.definitions) {
      std::vector<const QuarnDefinitionBlock*> stack;
      if (state[block.get()] == 0) visit(block.get(), stack);
    }
    if (!cyclic.empty()) {
      std::wstring names;
      for (auto it = m.definitions.begin(); it != m.definitions.end();) {
        if (cyclic.count(it->get()) == 0) {
          ++it;
          continue;
        }
        names += (names.empty() ? L"\"" : L", \"") + std::wstring((*it)->record.m_name.Str()) + L"\"";
        it = m.definitions.erase(it);
      }
      m.block_warnings.push_back(L"the blocks " + names + L" contain each other and were left out");
      changed = true;
    }
    // References to blocks the file does not have go.
    for (auto& block : m.definitions) {
      auto& objects = block->objects;
      for (auto it = objects.begin(); it != objects.end();) {
        const LX_InstanceRef* ref = reference_of(*it);
        if (ref == nullptr || find(ref->m_instance_definition_uuid) != nullptr) {
          ++it;
          continue;
        }
        m.block_warnings.push_back(L"the block \"" + std::wstring(block->record.m_name.Str()) +
                                   L"\" refers to a block the file does not have; that reference was left out");
        it = objects.erase(it);
        changed = true;
      }
    }
  }
  int dropped = 0;
  // Document objects cannot be part of a cycle of blocks, so one pass at the end is enough for
  // them.
  for (auto it = m.objects.begin(); it != m.objects.end();) {
    const LX_InstanceRef* ref = reference_of(*it);
    if (ref == nullptr || find(ref->m_instance_definition_uuid) != nullptr) {
      ++it;
      continue;
    }
    ++dropped;
    it = m.objects.erase(it);
  }
  if (dropped > 0)
    m.block_warnings.push_back(std::to_wstring(dropped) +
                               L" reference(s) to blocks the file does not have were left out");
}

// Moves the blocks of m into the document's table in two passes: the first settles the final id of
// each block, the second builds the definitions and redirects references. One pass would not do,
// as a block may hold a reference to one that comes later in the file.
void CQuarnModelFile::InstallDefinitions(CQuarnDoc& doc, QuarnModelContents& m, bool merge) {
  CQuarnInstanceDefinitionTable& table = doc.m_idefs;
  // The file's block ids as the document knows them.
  std::vector<std::pair<LX_UUID, LX_UUID>> ids;
  std::vector<int> added;
  const auto remap = [&](LX_UUID& id) {
    for (const auto& [from, to] : ids)
      if (LX_UuidCompare(from, id) == 0) {
        id = to;
        return;
      }
  };
  std::vector<QuarnDefinitionBlock*> fresh;
  for (auto& block : m.definitions) {
    LX_UUID id = block->record.m_uuid;
    if (merge) {
      // A block of the same name in the document wins: the file's id is mapped to it, and the
      // file's own block objects are discarded with m.definitions.
      const int named = table.FindInstanceDefinition(block->record.m_name);
      if (named >= 0) {
        ids.push_back({block->record.m_uuid, table[named].m_uuid});
        continue;
      }
      // The name is new but the id is taken. If the file's Door has the id of the document's
      // Window, Door gets a new id, and the pair in ids leads its references there.
      if (table.FindInstanceDefinition(id, false) >= 0) id = LX_CreateUuid();
    }
    ids.push_back({block->record.m_uuid, id});
    block->record.m_uuid = id;
    fresh.push_back(block.get());
  }
  for (QuarnDefinitionBlock* block : fresh) {
    auto def = std::make_unique<CQuarnInstanceDefinition>();
    static_cast<LX_InstanceDefinition&>(*def) = block->record;
    // The records themselves, not copies: records a copy would leave out
    // (copy count 0, unknown classes) are kept all the same.
    def->PurgeUserData();
    def->MoveUserData(block->record);
    def->m_doc = &doc;
    def->m_index = table.InstanceDefinitionCount();
    // The list is built again from the objects that are attached, since lights and references
    // without a target may have been left out after the record was read.
    def->m_object_uuid.Empty();
    for (auto& object : block->objects) {
      if (auto* ref = dynamic_cast<LX_InstanceRef*>(object->Geometry())) remap(ref->m_instance_definition_uuid);
      CQuarnObject* o = object.release();
      doc.AttachDefinitionObject(o, true);
      def->m_objects.push_back(o);
      def->m_object_uuid.Append(o->ModelObjectId());
    }
    block->objects.clear();
    added.push_back(def->m_index);
    table.m_definitions.push_back(std::move(def));
  }
  for (auto& object : m.objects)
    if (auto* ref = dynamic_cast<LX_InstanceRef*>(object->Geometry())) remap(ref->m_instance_definition_uuid);
  m.definitions.clear();
  ++doc.m_idef_stamp;
  doc.RefreshInstanceBoxes();
  // Watchers are told after the last block is in the table, so a handler that looks at one block
  // finds those nested in it as well. An open sends no event for single blocks.
  if (merge) {
    for (int index : added)
      Notify([&](CQuarnEventWatcher& w) {
        w.InstanceDefinitionTableEvent(CQuarnEventWatcher::added_event, table, index, nullptr);
      });
  }
}

// ---- CQuarnDoc ----

bool CQuarnDoc::Write3DM(LX_BinaryArchive& archive, const wchar_t* path, int version, bool writeSettings,
                         bool selectedOnly, bool writeGeometry, bool writeUserData, bool writePlugInData,
                         const LX_Xform* xform, bool quiet, bool clearModified) {
  // Checked before the watchers are called, so a refused write sends neither the begin nor the end
  // event.
  if (!archive.WriteMode() || version < 2 || version > QMD_CURRENT_VERSION) {
    if (!quiet) QuarnApp().Print(L"A model can be written in file versions 2 to %d only.\n", QMD_CURRENT_VERSION);
    return false;
  }
  CQuarnFileWriteOptions options;
  options.SetMode(selectedOnly ? 0 : 2, true);
  options.SetMode(4, writeUserData);
  options.SetMode(5, writeGeometry);
  options.SetMode(6, version == 3);
  options.SetMode(7, version == 2);
  options.SetMode(9, quiet);
  const wchar_t* p = path != nullptr ? path : L"";
  Notify([&](CQuarnEventWatcher& w) { w.OnBeginSaveDocument(*this, p, selectedOnly); });
  const bool ok = CQuarnModelFile::Write(*this, archive, version, writeSettings, selectedOnly, writeGeometry,
                                         writeUserData, writePlugInData, xform, options);
  // The end event follows a failed write too, paired with the begin above.
  Notify([&](CQuarnEventWatcher& w) { w.OnEndSaveDocument(*this, p, selectedOnly); });
  // A failed write leaves the modified mark alone; without clearModified a caller can write a copy
  // and the document still counts as unsaved.
  if (ok && clearModified) m_modified = false;
  return ok;
}

bool CQuarnDoc::Read3DM(LX_BinaryArchive& archive, const wchar_t* path, bool merge, bool reference,
                        const CQuarnFileReadOptions& options, int layerStyle, LX_TextLog* errorLog) {
  const wchar_t* p = path != nullptr ? path : L"";
  // The file is read in full into contents and goes to Open or Merge only after that has
  // succeeded; this is why the message below can say that nothing was changed.
  QuarnModelContents contents;
  std::wstring reason;
  bool ok = archive.ReadMode();
  if (ok) ok = CQuarnModelFile::Read(archive, contents, reason);
  if (!ok) {
    if (reason.empty()) reason = L"the file is damaged or cut short";
    QuarnApp().Print(L"Unable to read \"%s\": %s. Nothing was changed.\n", p, reason.c_str());
    if (errorLog != nullptr) errorLog->Print(L"Unable to read \"%s\": %s.\n", p, reason.c_str());
    return false;
  }
  for (const std::wstring& warning : contents.block_warnings) {
    QuarnApp().Print(L"The blocks of \"%s\" are damaged: %s.\n", p, warning.c_str());
    if (errorLog != nullptr) errorLog->Print(L"The blocks of \"%s\" are damaged: %s.\n", p, warning.c_str());
  }
  if (merge) {
    const int added = CQuarnModelFile::Merge(*this, contents, p, reference, options);
    QuarnApp().Print(L"Imported %d objects from \"%s\".\n", added, p);
  } else {
    CQuarnModelFile::Open(*this, contents, p, reference, options);
  }
  return true;
}
