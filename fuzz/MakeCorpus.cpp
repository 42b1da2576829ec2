// Writes the seed inputs of every fuzz program, each made by the project's
// own writers: records, a saved example model in both file forms and a
// model with the product's object records, the plug-ins' document data, a
// short archive, a tiny render's ".oxi", a small radiosity solution, a
// library, pictures of each format, RPC content, a registry, a profile, the
// example scripts and a script of automation calls, the clipboard and drag
// records, environment files and the environment tree's clipboard block,
// and material transport streams.
//
//   fuzz_make_corpus <corpus folder> <examples folder>
//
// Each seed goes to <corpus folder>/<program>/<name>. A seed of a program
// whose first byte picks the reader starts with that byte.
#include <QuarnSdk.h>
#include <ox3objects.h>
#include <stb_image_write.h>
#include <win32/paths.h>
#include <win32/registry.h>
#include <win32/scripted_user.h>
#include <win32/unicode.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ClipRecordPick.h"
#include "FuzzSupport.h"
#include "contentbrowser/LibraryClipRecord.h"
#include "core/VantorApp.h"
#include "core/VantorPlugIn.h"
#include "decals/VantorDecalUserData.h"
#include "decals/VantorOxDecal.h"
#include "libraries/MaterialTransferFile.h"
#include "libraries/TransportContentRecord.h"
#include "lighting/ClipboardMemFile.h"
#include "lighting/VantorEnvironmentTreeCtrl.h"
#include "lighting/VantorLightFixtureLightUserData.h"
#include "lighting/VantorLightFixtureObjectUserData.h"
#include "lighting/VantorLightFixtureUserData.h"
#include "lighting/VantorNamedEnvironment.h"
#include "lighting/VantorNamedEnvironmentTable.h"
#include "objects/TarskUserData.h"
#include "objects/VantorPlantUserData.h"
#include "objects/VantorRenderTextureUserData.h"
#include "objects/VantorRpcUserData.h"
#include "render/VantorOxDoc.h"

namespace {

std::string g_root;

void Put(const std::string& program, const std::string& name, const std::string& bytes, int pick = -1) {
  std::filesystem::create_directories(g_root + "/" + program);
  std::ofstream out(g_root + "/" + program + "/" + name, std::ios::binary | std::ios::trunc);
  if (pick >= 0) out.put(char(pick));
  out << bytes;
  FUZZ_CHECK(bool(out));
}

std::string Text(const std::vector<unsigned char>& bytes) { return std::string(bytes.begin(), bytes.end()); }
std::string Text(const COx3WriteBuffer& b) { return std::string(reinterpret_cast<const char*>(b.Buffer()), size_t(b.BufferSize())); }
std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

template <class Record>
std::string Archived(const Record& record) {
  LX_MemoryArchive a(LX::archive_mode::write);
  FUZZ_CHECK(record.Write(a));
  return Text(a.TakeBuffer());
}

void ArchiveSeeds() {
  LX_Mesh mesh;
  const float corners[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  for (const auto& c : corners) mesh.m_V.AppendNew() = LX_3fPoint(c[0], c[1], c[2]);
  LX_MeshFace& face = mesh.m_F.AppendNew();
  face.vi[0] = 0, face.vi[1] = 1, face.vi[2] = 2, face.vi[3] = 3;
  Put("archive", "mesh", Archived(mesh), 0);
  LX_Material material;
  material.SetDiffuse(LX_Color(200, 30, 30));
  Put("archive", "material", Archived(material), 1);
  Put("archive", "layer", Archived(LX_Layer()), 2);
  Put("archive", "light", Archived(LX_Light()), 3);
  Put("archive", "attributes", Archived(LX_ModelObjectAttributes()), 4);
  Put("archive", "viewport", Archived(LX_Viewport()), 5);
  Put("archive", "view", Archived(LX_ModelView()), 6);
  Put("archive", "render_settings", Archived(LX_ModelRenderSettings()), 7);
  Put("archive", "units", Archived(LX_ModelUnitsAndTolerances()), 8);
  // A short archive of every kind of value the walk takes, each in a chunk
  // whose typecode's low bits name it.
  LX_MemoryArchive a(LX::archive_mode::write);
  const std::string text = "some text to compress, some text to compress, some text to compress";
  LX_SimpleArray<double> numbers;
  numbers.AppendNew() = 1.5;
  LX_ClassArray<LX_wString> strings;
  strings.AppendNew() = L"name";
  LX_SimpleArray<LX_UUID> ids;
  ids.AppendNew() = LX_UUID{};
  FUZZ_CHECK(a.BeginWriteChunk(0x40000000u, 1, 0) && a.BeginWriteChunk(0x40000001u, int64_t{0}) &&
             a.WriteString(L"wide") && a.WriteString("narrow") && a.EndWriteChunk() &&
             a.BeginWriteChunk(0x40000002u, int64_t{0}) && a.WriteArray(numbers) && a.WriteArray(strings) &&
             a.WriteArray(ids) && a.EndWriteChunk() && a.BeginWriteChunk(0x40000003u, int64_t{0}) &&
             a.WriteCompressedBuffer(text.size(), text.data()) && a.EndWriteChunk() &&
             a.BeginWriteChunk(0x40000004u, int64_t{0}) && a.WriteChunkVersion(1, 2) &&
             a.WriteXform(LX_Xform::IdentityTransformation) && a.WriteBoundingBox(LX_BoundingBox()) &&
             a.EndWriteChunk() && a.BeginWriteChunk(0x40000005u, int64_t{7}) && a.WriteInt(42) && a.EndWriteChunk() &&
             a.BeginWriteChunk(0x40000006u, int64_t{0}) && a.WriteCompressedBuffer(text.size(), text.data()) &&
             a.EndWriteChunk() && a.EndWriteChunk());
  Put("archive", "walk", Text(a.TakeBuffer()), 10);
  // A compressed buffer whose size claims a thousand times its stored
  // (compressed) bytes.
  std::string noise(200, '\0');
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = char((i * 7919u) >> 3);
  LX_MemoryArchive c(LX::archive_mode::write);
  FUZZ_CHECK(c.BeginWriteChunk(0x40000003u, int64_t{0}) && c.WriteCompressedBuffer(noise.size(), noise.data()) &&
             c.EndWriteChunk());
  std::string claim = Text(c.TakeBuffer());
  uint64_t stored = 0;
  std::memcpy(&stored, &claim[20 + 12], 8);
  const uint64_t thousandfold = stored * 1000;
  std::memcpy(&claim[20], &thousandfold, 8);
  Put("archive", "compressed_claiming_a_thousandfold", claim, 10);
}

void ModelSeeds(const std::string& examples) {
  fuzz::StartHostAsQuarn();
  CQuarnApp& app = QuarnApp();
  for (const char* name : {"scene", "room"}) {
    std::string script;
    std::istringstream lines(FileText(examples + "/" + name + ".qs"));
    for (std::string line; std::getline(lines, line);)
      if (line.find_first_not_of(" \t") != std::string::npos && line[line.find_first_not_of(" \t")] != '#')
        script += line + "\n";
    Put("script", name, script, 1);
    app.NewDocument();
    FUZZ_CHECK(app.RunScript(win32::FromUtf8(script).c_str(), 0));
    CQuarnDoc& doc = *app.ActiveDoc();
    for (int version : {QMD_CURRENT_VERSION, 3}) {
      LX_MemoryArchive a(LX::archive_mode::write_model);
      FUZZ_CHECK(doc.Write3DM(a, L"Z:\\fuzz\\model.qmd", version));
      const std::string bytes = Text(a.TakeBuffer());
      Put("model", std::string(name) + "_v" + std::to_string(version), bytes);
      if (version == QMD_CURRENT_VERSION) Put("archive", std::string(name) + "_model", bytes, 10);
      // The same model with a view port INT_MIN wide: its 640 x 480 port
      // (left, right, bottom, top) with the right edge at INT_MIN.
      const std::string port("\0\0\0\0\x80\x02\0\0\xe0\x01\0\0\0\0\0\0", 16);
      const size_t at = bytes.find(port);
      if (version == QMD_CURRENT_VERSION && at != std::string::npos) {
        std::string wide = bytes;
        wide.replace(at + 4, 4, std::string("\0\0\0\x80", 4));
        Put("model", std::string(name) + "_port_int_min_wide", wide);
      }
    }
    const std::vector<CQuarnPlugIn*> plugins = app.LoadedPlugIns();
    for (size_t i = 0; i < plugins.size(); ++i) {
      LX_MemoryArchive a(LX::archive_mode::write_model);
      const CQuarnFileWriteOptions options = CQuarnFileWriteOptions::ForSave();
      if (!plugins[i]->CallWriteDocument(options)) continue;
      FUZZ_CHECK(plugins[i]->WriteDocument(doc, a, options));
      Put("document_data", std::string(name) + "_plugin" + std::to_string(i), Text(a.TakeBuffer()), int(i));
    }
  }
  // A block that carries a transport stream, as the Transport command
  // saves it: the writer's own stream of the model.
  const std::vector<CQuarnPlugIn*> plugins = app.LoadedPlugIns();
  FUZZ_CHECK(!plugins.empty());
  auto* plugin = dynamic_cast<CVantorPlugIn*>(plugins[0]);
  FUZZ_CHECK(plugin != nullptr && plugin->OxDoc() != nullptr);
  plugin->m_bTransportSaveRequest = true;
  LX_MemoryArchive a(LX::archive_mode::write_model);
  FUZZ_CHECK(plugin->WriteDocument(*app.ActiveDoc(), a, CQuarnFileWriteOptions::ForSave()));
  Put("document_data", "room_transport_plugin0", Text(a.TakeBuffer()), 0);
  plugin->m_bTransportSaveRequest = false;
  plugin->OxDoc()->m_KeptTransport.clear();
  Put("script", "tokens", "_Box Name=\"a \"\"quoted\"\" name\" -1,-1,0 1,1,1 ! _Enter", 0);
  Put("script", "view_size_beyond_int", "_SetView Size=4294967296,480 _Enter", 1);
  // The plug-ins' automation objects, called by name with arguments in the
  // script's notation: the root, a named environment and its background
  // image map kept between calls, an image map object, and calls that
  // fail.
  Put("script", "plugin_object",
      "_PlugInObject \"Vantor Raytrace 2.0\" VantorNamedEnvironments _Enter "
      "_PlugInObject \"Vantor Raytrace 2.0\" VantorNamedEnvironmentCount False _Enter "
      "_PlugInObject \"Vantor Raytrace 2.0\" VantorGetEnvironment 0 Keep=env _Enter "
      "_PlugInObject env SetBackgroundColorMode 1 _Enter "
      "_PlugInObject env SetBackgroundColor 255 _Enter "
      "_PlugInObject env SetCloudSheetScale {1,2,3,4,5} _Enter "
      "_PlugInObject env SetHazeOn True _Enter "
      "_PlugInObject env BackgroundGradientColorAngles _Enter "
      "_PlugInObject env BackgroundImageMap Keep=bg _Enter "
      "_PlugInObject bg SetProjection 3 _Enter "
      "_PlugInObject bg SetPlanarScale {2,0.5} _Enter "
      "_PlugInObject bg Projection _Enter "
      "_PlugInObject Release=env "
      "_PlugInObject bg MaskColor _Enter "
      "_PlugInObject \"Vantor Photometric 2.0\" GetImageMapObject Keep=im _Enter "
      "_PlugInObject im SamplePixel {0,0} _Enter "
      "_PlugInObject im GetInfo _Enter "
      "_PlugInObject \"Vantor Raytrace 2.0\" VantorEnvironmentIndex \"Unnamed\" _Enter "
      "_PlugInObject \"Vantor Raytrace 2.0\" VantorNamedEnvironment 1e300 _Enter "
      "_PlugInObject \"Vantor Raytrace 2.0\" VantorNamedEnvironment {{1,2},Null,{}} _Enter "
      "_PlugInObject \"Vantor Raytrace 2.0\" VantorCurrentNamedEnvironment \"say \"\"hi\"\"\" _Enter",
      1);
  app.NewDocument();
}

// A model whose objects carry the product's newer records: a decal list
// (a planar decal and a wave), a light fixture (its placement record and
// the record of the light it brings), an RPC object, a render texture and
// a baked texture. Each is read back from the saved model before it
// becomes a seed. The host is started.
void RecordSeeds() {
  CQuarnApp& app = QuarnApp();
  app.NewDocument();
  CQuarnDoc& doc = *app.ActiveDoc();
  LX_Mesh quad;
  quad.AppendVertex({0, 0, 0});
  quad.AppendVertex({1, 0, 0});
  quad.AppendVertex({1, 1, 0});
  quad.AppendVertex({0, 1, 0});
  quad.AppendTriangle(0, 1, 2);
  quad.AppendTriangle(0, 2, 3);

  LX_Mesh decorated = quad;
  auto* decals = new CVantorDecalUserData();
  CVantorOxDecal* decal = CreateVantorOxDecal(1);
  FUZZ_CHECK(decal != nullptr);
  decal->SetFileName(L"C:\\Maps\\label.png");
  const double origin[3] = {0.5, 0.5, 0}, up[3] = {0, 1, 0}, across[3] = {1, 0, 0};
  decal->SetOrigin(origin);
  decal->SetUpVector(up);
  decal->SetAcrossVector(across);
  decal->SetWidth(0.5);
  decal->SetHeight(0.25);
  decals->AppendDecal(decal);
  auto* wave = new COx3Wave();
  wave->SetName(L"Ripple");
  wave->SetLocation(origin);
  wave->SetWavelength(0.5f);
  wave->SetAmplitude(0.25f);
  decals->AppendWave(wave);
  FUZZ_CHECK(decorated.AttachUserData(decals));
  auto* baked = new CTarskUserData();
  baked->m_nWidth = 256;
  baked->m_nHeight = 128;
  baked->m_FileName = L"C:\\Bake\\VCRT_000";
  baked->m_Extension = L".png";
  FUZZ_CHECK(decorated.AttachUserData(baked));
  CQuarnMeshObject* added = doc.AddMeshObject(decorated);
  FUZZ_CHECK(added != nullptr && added->Geometry() != nullptr);
  // Not copied with its object: attached to the document's copy.
  auto* texture = new CVantorRenderTextureUserData();
  texture->m_Name = L"C:\\Maps\\brick.jpg";
  texture->m_nPreviousMaterialIndex = 0;
  FUZZ_CHECK(added->Geometry()->AttachUserData(texture));

  LX_Mesh lamp = quad;
  auto* fixture = new CVantorLightFixtureUserData();
  fixture->m_FixtureName = L"Desk";
  fixture->m_Library = L"C:\\Vantor\\Libraries\\Vantor Lights.llib";
  fixture->m_fDimmer = 0.5f;
  FUZZ_CHECK(lamp.AttachUserData(fixture));
  auto* glow = new CVantorLightFixtureObjectUserData();
  LX_CreateUuid(glow->m_GlowLightId);
  FUZZ_CHECK(lamp.AttachUserData(glow));
  FUZZ_CHECK(doc.AddMeshObject(lamp) != nullptr);
  LX_Light bulb;
  bulb.SetLocation(LX_3dPoint(0.5, 0.5, 2));
  auto* fixtureLight = new CVantorLightFixtureLightUserData();
  fixtureLight->m_Light = bulb;
  LX_CreateUuid(fixtureLight->m_LightId);
  FUZZ_CHECK(bulb.AttachUserData(fixtureLight));
  FUZZ_CHECK(doc.LightTable().AddLight(bulb) >= 0);

  LX_Mesh figure = quad;
  auto* person = new CVantorRpcUserData();
  person->m_FileName = L"Person.rpc";
  person->m_Location = LX_3dPoint(2, 0, 0);
  FUZZ_CHECK(figure.AttachUserData(person));
  FUZZ_CHECK(doc.AddMeshObject(figure) != nullptr);

  LX_MemoryArchive a(LX::archive_mode::write_model);
  FUZZ_CHECK(doc.Write3DM(a, L"Z:\\fuzz\\model.qmd", QMD_CURRENT_VERSION));
  const std::string bytes = Text(a.TakeBuffer());
  // The render texture's record is read and then taken off on opening.
  const LX_UUID textureClass = CVantorRenderTextureUserData::ClassUuid();
  FUZZ_CHECK(bytes.find(std::string(reinterpret_cast<const char*>(&textureClass), sizeof textureClass)) !=
             std::string::npos);

  // Every other class is in the model as it reads it back.
  app.NewDocument();
  LX_MemoryArchive in(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), LX::archive_mode::read_model);
  FUZZ_CHECK(app.ActiveDoc()->Read3DM(in, L"Z:\\fuzz\\model.qmd", false, false, CQuarnFileReadOptions::ForOpen()));
  const LX_UUID classes[] = {CVantorDecalUserData::ClassUuid(),        CTarskUserData::ClassUuid(),
                             CVantorLightFixtureUserData::ClassUuid(), CVantorLightFixtureObjectUserData::ClassUuid(),
                             CVantorLightFixtureLightUserData::ClassUuid(), CVantorRpcUserData::ClassUuid()};
  for (const LX_UUID& id : classes) {
    bool found = false;
    for (int i = 0; i < app.ActiveDoc()->ObjectCount() && !found; ++i) {
      const CQuarnObject* object = app.ActiveDoc()->ObjectAt(i);
      found = object != nullptr && ((object->Geometry() != nullptr && object->Geometry()->GetUserData(id) != nullptr) ||
                                    object->Attributes().GetUserData(id) != nullptr);
    }
    FUZZ_CHECK(found);
  }
  Put("model", "records", bytes);
  app.NewDocument();
}

void AddQuad(COx3Mesh& mesh, float z, float half) {
  const float p[4][3] = {{-half, -half, z}, {half, -half, z}, {half, half, z}, {-half, half, z}};
  FUZZ_CHECK(mesh.Begin(4, 2) == 1);
  for (int i = 0; i < 4; ++i) FUZZ_CHECK(mesh.AddVertex(i, p[i], nullptr, nullptr, nullptr) == 1);
  FUZZ_CHECK(mesh.AddFace(0, 1, 2, 3) == 1 && mesh.End() == 1);
}

void EngineSeeds() {
  COx3Doc doc;
  COx3WriteBuffer b;
  auto put = [&](const char* name, int pick, auto&& write) {
    b.Reset();
    FUZZ_CHECK(write(&b) > 0);
    Put("engine_records", name, Text(b), pick);
  };
  put("document", 0, [&](COx3WriteBuffer* w) { return doc.Write(w); });
  COx3Mesh mesh(&doc);
  AddQuad(mesh, 0, 1);
  put("mesh", 1, [&](COx3WriteBuffer* w) { return mesh.Write(w); });
  COx3PointLight point(&doc, 0);
  put("point_light", 2, [&](COx3WriteBuffer* w) { return point.Write(w); });
  COx3SpotLight spot(&doc, 0);
  put("spot_light", 3, [&](COx3WriteBuffer* w) { return spot.Write(w); });
  COx3RectangularLight rect(&doc, 0);
  put("rectangular_light", 4, [&](COx3WriteBuffer* w) { return rect.Write(w); });
  COx3LinearLight linear(&doc, 0);
  put("linear_light", 5, [&](COx3WriteBuffer* w) { return linear.Write(w); });
  COx3ParallelLight parallel(&doc, 0);
  put("parallel_light", 6, [&](COx3WriteBuffer* w) { return parallel.Write(w); });
  COx3GoniometricLight gonio(&doc, 0);
  put("goniometric_light", 7, [&](COx3WriteBuffer* w) { return gonio.Write(w); });
  COx3DaylightSource daylight(&doc, 0);
  put("daylight", 8, [&](COx3WriteBuffer* w) { return daylight.Write(w); });
  COx3Environment environment(&doc);
  put("environment", 9, [&](COx3WriteBuffer* w) { return environment.Write(w); });
  COx3GlobalReflectedEnv reflected(&doc);
  put("reflected_environment", 10, [&](COx3WriteBuffer* w) { return reflected.Write(w); });
  COx3Sun sun(&doc);
  put("sun", 11, [&](COx3WriteBuffer* w) { return sun.Write(w); });
  COx3Material material;
  material.SetName(L"Red plastic");
  material.SetColor(0.8f, 0.1f, 0.1f);
  put("material", 12, [&](COx3WriteBuffer* w) { return material.Write(w, 0); });
  COx3PlantDef plant;
  put("plant", 13, [&](COx3WriteBuffer* w) { return plant.Write(w); });
  COx3LuminaireDef fixture;
  put("light_fixture", 14, [&](COx3WriteBuffer* w) { return fixture.Write(w); });
  // The same fixture whose first text claims more bytes than there are.
  std::string hostile = Text(b);
  const uint32_t claimed = 0xFFFFFFF0u;
  hostile.replace(10, 4, reinterpret_cast<const char*>(&claimed), 4);
  Put("engine_records", "light_fixture_hostile_length", hostile, 14);
  // Placed plants: a tree with every setting, a ground-cover triangle, and
  // the tree claiming a name longer than the record.
  COx3Plant tree(&doc);
  tree.SetName(L"Trees\\Oak");
  tree.SetLibrary(L"Ombrix Plants");
  const double location[3] = {1, 2, 3}, xAxis[3] = {0, 1, 0}, yAxis[3] = {-1, 0, 0};
  tree.SetLocation(location);
  tree.SetAxes(xAxis, yAxis);
  tree.SetDiameter(4);
  tree.SetPrune(0.3);
  tree.SetSeason(5);
  tree.SetFlags(COx3Plant::OX3_PLANT_OWN_SEASON);
  tree.SetLevelOfDetail(3);
  b.Reset();
  FUZZ_CHECK(tree.Write(&b) > 0);
  Put("plant_record", "tree", Text(b));
  std::string claiming = Text(b);
  claiming.replace(10, 4, reinterpret_cast<const char*>(&claimed), 4);
  Put("plant_record", "tree_hostile_length", claiming);
  COx3Plant cover(&doc);
  cover.SetName(L"Ground Cover\\Clover");
  cover.SetLibrary(L"Ombrix Plants");
  cover.SetGroundcoverTileType(3);
  cover.SetGroundcoverTriangleCoord(0, 0, 2);
  cover.SetGroundcoverTriangleCoord(1, 0, 1);
  cover.SetGroundcoverTriangleCoord(1, 1, 1.5);
  b.Reset();
  FUZZ_CHECK(cover.Write(&b) > 0);
  Put("plant_record", "ground_cover_triangle", Text(b));
  const char uni[] = "\xFF\xFEO\0X\0003\0U\0N\0I\0 \0001\0\n\0005\0000\0000\0003\0\t\0L\0o\0n\0d\0o\0n\0\n\0";
  Put("engine_records", "strings.uni", std::string(uni, sizeof uni - 1), 15);

  // A tiny render, saved as the engine's image file.
  COx3Doc scene;
  COx3Mesh floor(&scene);
  AddQuad(floor, 0, 4);
  auto* light = new COx3SpotLight(&scene, 0);
  const double at[3] = {3, -3, 5}, target[3] = {0, 0, 0};
  light->SetLocation(at);
  light->SetTarget(target);
  scene.AddLight(light, 1);
  COx3View view(&scene, L"seed");
  const double eye[3] = {0, -9, 5}, dir[3] = {0, 0.87, -0.49}, up[3] = {0, 0, 1};
  view.SetCameraLocation(eye);
  view.SetCameraDirection(dir);
  view.SetCameraUp(up);
  view.SetViewAngle(0.9);
  view.SetImageSize(6, 4);
  view.SetAntialias(0);
  view.SetSteppedMode(1);
  FUZZ_CHECK(view.StartRaytrace(nullptr, nullptr, 0, 0, 0, 1, 1) == 1);
  for (int guard = 0; view.StepRaytrace() && guard < 100000; ++guard) {
  }
  const std::string oxi = fuzz::ScratchFolder() + "/seed.oxi";
  FUZZ_CHECK(view.WriteImageFile(win32::ToWindowsPath(oxi).c_str(), 1) == 1);
  Put("image_file", "render.oxi", FileText(oxi), 0);

  // A small radiosity solution of the same floor under a point light.
  COx3Doc::SetRadiositySynchronous(true);
  COx3Doc room;
  room.SetScale(1.0);
  room.SetRenderMethod(1);
  COx3Mesh ground(&room);
  AddQuad(ground, 0, 2);
  COx3PointLight bulb(&room, 0);
  const double bulbAt[3] = {0, 0, 2};
  bulb.SetLocation(bulbAt);
  bulb.SetPower(100, 1);
  room.AddLight(&bulb, 0);
  COx3View roomView(&room, L"radiosity");
  roomView.SetThreadCount(1);
  room.SetRadiositySteps(2);
  FUZZ_CHECK(room.StartRadiosity(&roomView, nullptr, nullptr, 0) == 1);
  for (int guard = 0; room.IsCalculatingRadiosity() && guard < 100000; ++guard) win32::PumpMessages();
  win32::PumpMessages();
  const std::string vtr = fuzz::ScratchFolder() + "/seed.vtr";
  FUZZ_CHECK(room.WriteRadiosityFile(win32::ToWindowsPath(vtr).c_str(), nullptr, nullptr, 0, 0, 0) == 1);
  Put("radiosity_file", "floor.vtr", FileText(vtr));
  // The same floor with a decal and a wave on it.
  COx3Decal decal;
  decal.SetFileName(L"C:\\pictures\\label.png");
  decal.SetProjectionDirection(0);
  COx3Wave wave;
  wave.SetName(L"Ripple");
  ground.AddDecal(&decal);
  ground.AddWave(&wave);
  FUZZ_CHECK(room.WriteRadiosityFile(win32::ToWindowsPath(vtr).c_str(), nullptr, nullptr, 0, 0, 0) == 1);
  Put("radiosity_file", "decorated.vtr", FileText(vtr));
  ground.RemoveDecalsAndWaves();
  room.RemoveAllLights();
  COx3Doc::SetRadiositySynchronous(false);

  // A material library with a folder and a definition.
  const std::string lib = fuzz::ScratchFolder() + "/seed.mlib";
  COx3MaterialLibrary library;
  FUZZ_CHECK(library.SetName(win32::ToWindowsPath(lib).c_str()) != 0);
  FUZZ_CHECK(library.Create(1) == 1 && library.CreateFolder(L"Plastics\\") == 0);
  FUZZ_CHECK(material.Save(L"Plastics\\Red plastic", win32::ToWindowsPath(lib).c_str(), nullptr) == 1);
  const std::string saved = FileText(lib);
  Put("library", "materials.mlib", saved, 0);

  // The library as a writer killed half-way through committing a change
  // leaves it: the change's first pages written, the rest still the old
  // ones. (The journal that the next writable open rolls back lies beside
  // the file; the program reads the file alone.)
  const std::size_t pageSize = (std::size_t(uint8_t(saved[16])) << 8) | uint8_t(saved[17]);
  FUZZ_CHECK(pageSize >= 512 && saved.size() % pageSize == 0);
  FUZZ_CHECK(library.CreateFolder(L"Metals\\") == 0);
  for (const wchar_t* name : {L"Metals\\Steel", L"Metals\\Copper", L"Plastics\\Blue plastic"})
    FUZZ_CHECK(material.Save(name, win32::ToWindowsPath(lib).c_str(), nullptr) == 1);
  std::string torn = FileText(lib);
  const std::size_t pages = torn.size() / pageSize;
  for (std::size_t page = pages / 2; page < pages && (page + 1) * pageSize <= saved.size(); ++page)
    torn.replace(page * pageSize, pageSize, saved, page * pageSize, pageSize);
  Put("library", "killed_writer.mlib", torn, 0);

  // The first library with the B-tree page that holds its definition
  // damaged (no page type); everything an open reads is sound.
  std::string damaged = saved;
  const std::size_t definition = damaged.find("OMAT");
  FUZZ_CHECK(definition != std::string::npos && definition / pageSize >= 1);
  damaged[definition / pageSize * pageSize] = 0x01;
  Put("library", "damaged_page.mlib", damaged, 0);
}

// A small figure: two triangles, a picture with a transparent column.
void RpcSeeds() {
  ox3::RpcContent c;
  c.name = L"Seed";
  c.width = 0.5;
  c.height = 1.5;
  c.vertices = {-0.25, 0, 0, 0.25, 0, 0, 0.25, 0, 1.5, -0.25, 0, 1.5};
  c.faces = {0, 1, 2, 0, 2, 3};
  c.imageWidth = 3;
  c.imageHeight = 2;
  c.rgba = {200, 20, 20, 255, 200, 20, 20, 255, 0, 0, 0, 0, 20, 20, 200, 255, 20, 20, 200, 255, 0, 0, 0, 0};
  std::string raw, png;
  FUZZ_CHECK(ox3::WriteRpcFile(c, ox3::RpcImageCoding::raw, raw));
  FUZZ_CHECK(ox3::WriteRpcFile(c, ox3::RpcImageCoding::png, png));
  Put("rpc_file", "raw.rpc", raw);
  Put("rpc_file", "png.rpc", png);
  Put("rpc_file", "cut_short.rpc", raw.substr(0, raw.size() - 5));
}

void PictureSeeds() {
  const int w = 4, h = 3;
  unsigned char rgb[w * h * 3];
  float hdr[w * h * 3];
  for (int i = 0; i < w * h * 3; ++i) rgb[i] = static_cast<unsigned char>(i * 20), hdr[i] = float(i) / 7.0f;
  const std::string folder = fuzz::ScratchFolder();
  FUZZ_CHECK(stbi_write_png((folder + "/p.png").c_str(), w, h, 3, rgb, w * 3));
  FUZZ_CHECK(stbi_write_jpg((folder + "/p.jpg").c_str(), w, h, 3, rgb, 90));
  FUZZ_CHECK(stbi_write_bmp((folder + "/p.bmp").c_str(), w, h, 3, rgb));
  FUZZ_CHECK(stbi_write_tga((folder + "/p.tga").c_str(), w, h, 3, rgb));
  FUZZ_CHECK(stbi_write_hdr((folder + "/p.hdr").c_str(), w, h, 3, hdr));
  // Wide enough for run-length coded scan lines.
  float wide[16 * 2 * 3];
  for (int i = 0; i < 16 * 2 * 3; ++i) wide[i] = float(i % 5);
  FUZZ_CHECK(stbi_write_hdr((folder + "/rle.hdr").c_str(), 16, 2, 3, wide));
  for (const char* name : {"p.png", "p.jpg", "p.bmp", "p.tga", "p.hdr", "rle.hdr"})
    Put("picture", name, FileText(folder + "/" + name), 0);
  Put("image_file", "picture.png", FileText(folder + "/p.png"), 1);
  const std::string rle = FileText(folder + "/rle.hdr");
  Put("picture", "hdr_cut_short_in_runs", rle.substr(0, rle.size() - 5), 0);
  Put("image_file", "hdr_cut_short_in_runs", rle.substr(0, rle.size() - 5), 1);
  const std::string claim = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 11585 +X 11585\n";
  Put("picture", "hdr_53_bytes_claiming_11585", claim, 0);
  // The same header read as an environment image: refused before any
  // memory for the pixels is taken.
  Put("image_file", "hdr_53_bytes_claiming_11585", claim, 1);
  // A BMP header (54 bytes) and 7 bytes of pixels claiming 16000 x 16000.
  std::string bmp = "BM" + std::string(59, '\0');
  const uint32_t fields[][2] = {{2, 61}, {10, 54}, {14, 40}, {18, 16000}, {22, 16000}};
  for (const auto& f : fields) std::memcpy(&bmp[f[0]], &f[1], 4);
  bmp[26] = 1, bmp[28] = 24;
  Put("picture", "bmp_61_bytes_claiming_16000", bmp, 0);
}

void SettingsSeeds(const std::string& bin) {
  HKEY key = nullptr;
  FUZZ_CHECK(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Seed", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                             nullptr, &key, nullptr) == ERROR_SUCCESS);
  const wchar_t text[] = L"a \"text\"";
  const DWORD number = 42;
  const unsigned char blob[] = {1, 2, 0, 255};
  RegSetValueExW(key, L"Text", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text);
  RegSetValueExW(key, L"Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
  RegSetValueExW(key, L"Blob", 0, REG_BINARY, blob, sizeof blob);
  RegSetValueExW(key, L"Empty text", 0, REG_SZ, nullptr, 0);
  RegCloseKey(key);
  const std::string registry = fuzz::ScratchFolder() + "/registry.txt";
  FUZZ_CHECK(win32::SaveRegistry(registry));
  Put("registry", "registry.txt", FileText(registry));

  CQuarnProfileContext profile;
  profile.SaveProfileBool(L"Options", L"Flag", true);
  profile.SaveProfileInt(L"Options", L"Number", -7);
  profile.SaveProfileDouble(L"Options", L"Scale", 0.1);
  profile.SaveProfileColor(L"Plug-ins\\Vantor\\2.0", L"Colour", LX_Color(10, 20, 30));
  profile.SaveProfileString(L"Plug-ins\\Vantor\\2.0", L"Name", L"a \"quoted\"\ttext");
  const std::string saved = fuzz::ScratchFolder() + "/profile.txt";
  FUZZ_CHECK(profile.SaveFile(saved));
  Put("profile", "profile.txt", FileText(saved), 0);
  Put("profile", "Vantor.qreg", FileText(bin + "/Vantor.qreg"), 1);
}

}  // namespace

template <class Record>
std::string RecordBytes(const Record& record) {
  return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

// The clipboard and drag records: the library seed's material as a library
// tree puts it in a drag, a light fixture as a library list puts it on the
// clipboard, and a content tab's record rendered on request.
void ClipSeeds() {
  using fuzz::ClipPick, fuzz::ClipPath, fuzz::ClipWindow, fuzz::ClipReader;
  CLibraryClipRecord record;
  CLibraryClipRecord::Reset(kClipMaterial, record);
  CLibraryClipRecord::SetName(L"Red plastic", record);
  CLibraryClipRecord::SetString(record.folder, CLibraryClipRecord::kNameUnits, L"Plastics");
  CLibraryClipRecord::SetString(record.libraryPath, CLibraryClipRecord::kLibraryUnits,
                                L"C:\\Vantor\\Libraries\\Vantor Materials.mlib");
  CLibraryClipRecord::SetString(record.libraryName, CLibraryClipRecord::kLibraryUnits, L"Vantor Materials");
  record.treeItem = 7;
  record.fromLibraryControl = 1;
  Put("clip_record", "material_from_a_tree", RecordBytes(record),
      ClipPick{ClipPath::dataSource, ClipWindow::libraryTree, ClipReader::libraryItem, false}.Byte());

  CLibraryClipRecord::Reset(kClipLightFixture, record);
  CLibraryClipRecord::SetName(L"Desk lamp", record);
  CLibraryClipRecord::SetString(record.libraryPath, CLibraryClipRecord::kLibraryUnits,
                                L"C:\\Vantor\\Libraries\\Vantor Lights.llib");
  record.listIndex = record.listIndex2 = 2;
  record.fromLibraryControl = 1;
  Put("clip_record", "light_fixture_from_a_list", RecordBytes(record),
      ClipPick{ClipPath::clipboard, ClipWindow::libraryList, ClipReader::libraryItem, false}.Byte());

  const CVantorContentTabClipData tab{0, 2, 4};
  Put("clip_record", "content_tab", RecordBytes(tab),
      ClipPick{ClipPath::delayedRender, ClipWindow::tabStrip, ClipReader::contentTab, false}.Byte());

  // A library item dragged from the shell's library namespace, and files
  // dragged from a folder.
  {
    std::string item(54 + 5 + 1, '\0');
    const char16_t marker[5] = {u'*', u'Z', u'K', u'*', 0};
    std::memcpy(item.data() + 2, marker, sizeof marker);
    const auto put32 = [](std::string& bytes, size_t at, uint32_t value) {
      for (int i = 0; i < 4; ++i) bytes[at + i] = char(value >> (8 * i));
    };
    const auto named = [&](const char* name, int subKind) {
      std::string one = item;
      one.resize(54 + std::strlen(name) + 1);
      put32(one, 18, 0);
      put32(one, 22, uint32_t(subKind));
      put32(one, 46, uint32_t(std::strlen(name)));
      std::memcpy(one.data() + 54, name, std::strlen(name));
      one[0] = char(one.size() & 0xff);
      one[1] = char(one.size() >> 8);
      return one;
    };
    const std::string terminator(2, '\0');
    const std::string parent = terminator;
    const std::string list = named("Root", 3) + named("Vantor Materials", 3) + named("Paint", 3) + named("Red", 4) + terminator;
    std::string array(12, '\0');
    put32(array, 0, 1);
    put32(array, 4, 12);
    put32(array, 8, uint32_t(12 + parent.size()));
    array += parent + list;
    Put("clip_record", "shell_material", array,
        ClipPick{ClipPath::dataSource, ClipWindow::asStored, ClipReader::shellItems, false}.Byte());
    HGLOBAL files = win32::MakeShellIdListArray({L"Z:\\tmp\\Content\\scene.rpc", L"Z:\\tmp\\Content\\Oak.rpc"});
    if (files != nullptr) {
      const auto* bytes = static_cast<const char*>(::GlobalLock(files));
      Put("clip_record", "shell_files", std::string(bytes, ::GlobalSize(files)),
          ClipPick{ClipPath::clipboard, ClipWindow::asStored, ClipReader::shellItems, false}.Byte());
      ::GlobalUnlock(files);
      ::GlobalFree(files);
    }
  }
}

// Environment files as the environment page exports them: one whose name
// the fuzz program's table has (imported, it replaces that record) and one
// with a new name. The host is started.
void EnvironmentSeeds() {
  CVantorNamedEnvironmentTable* table = VantorApp().NamedEnvironmentTable();
  FUZZ_CHECK(table != nullptr && VantorApp().GetCurrentOxDoc() != nullptr);
  const int index = table->AddFromDocument(VantorApp().GetCurrentOxDoc());
  FUZZ_CHECK(index >= 0);
  for (const wchar_t* name : {L"Studio", L"Evening"}) {
    table->GetAt(index)->m_Name = name;
    const std::string path = fuzz::ScratchFolder() + "/" + win32::ToUtf8(name) + ".vtenv";
    headless::ScriptedUser::QueueFileAnswer(win32::ToWindowsPath(path));
    FUZZ_CHECK(table->Export(index));
    Put("environment_file", win32::ToUtf8(name), FileText(path), 0);
  }

  // The environment tree's block, as its Copy puts one on the clipboard:
  // pasted under its format and under another, and cut short.
  CVantorEnvironmentTreeCtrlData item;
  item.m_nKind = CVantorEnvironmentTreeCtrl::kEnvironment;
  item.m_nEnvironmentIndex = index;
  FUZZ_CHECK(CopyDataItemToClipboard(&item));
  const int pasted = OnEnvTreeCtrlPaste();   // the tree's Paste takes it
  FUZZ_CHECK(pasted >= 0 && table->Delete(pasted));
  FUZZ_CHECK(::OpenClipboard(nullptr));
  HGLOBAL copied = ::GetClipboardData(GetEnvironmentTreeClipFormat());
  const auto* bytes = copied != nullptr ? static_cast<const char*>(::GlobalLock(copied)) : nullptr;
  FUZZ_CHECK(bytes != nullptr);
  const std::string block(bytes, ::GlobalSize(copied));
  ::GlobalUnlock(copied);
  ::EmptyClipboard();
  ::CloseClipboard();
  using fuzz::ClipPick, fuzz::ClipPath, fuzz::ClipWindow, fuzz::ClipReader;
  const ClipPick own{ClipPath::clipboard, ClipWindow::asStored, ClipReader::environment, false};
  const ClipPick other{ClipPath::clipboard, ClipWindow::asStored, ClipReader::environment, true};
  Put("clip_record", "environment_block", block, own.Byte());
  Put("clip_record", "environment_block_other_format", block, other.Byte());
  Put("clip_record", "environment_block_cut_short", block.substr(0, block.size() / 2), own.Byte());
}

// Material transport streams as a model writes them: one with a library
// material whose texture travels as a bitmap and a plant whose bark is a
// library material, one with nothing to carry. The first byte picks the
// reading mode (0 into the import library, 1 back into the source). The
// host is started.
void TransportSeeds() {
  CQuarnDoc* doc = QuarnApp().ActiveDoc();
  FUZZ_CHECK(doc != nullptr);
  CVantorExportMaterials empty;
  LX_MemoryArchive nothing(LX::archive_mode::write);
  FUZZ_CHECK(empty.Write(VantorApp().GetCurrentOxDoc(), doc, nothing, true));
  Put("transport_stream", "empty", Text(nothing.TakeBuffer()), 0);

  const std::wstring folder = win32::ToWindowsPath(fuzz::ScratchFolder());
  const std::wstring metals = folder + L"\\Metals.mlib";
  const std::wstring trees = folder + L"\\Trees.plib";
  const std::wstring picture = folder + L"\\brick.jpg";
  std::ofstream(win32::ToLinuxPath(picture), std::ios::binary) << "brick picture bytes";
  COx3MaterialLibrary materials;
  materials.SetName(metals.c_str());
  FUZZ_CHECK(materials.Create(1) == 1);
  COx3Material gold;
  gold.SetColor(0.8f, 0.6f, 0.1f);
  gold.SetBitmapTexture(picture.c_str());
  FUZZ_CHECK(gold.Save(L"Gold", metals.c_str(), nullptr) == 1);
  COx3PlantLibrary plants;
  plants.SetName(trees.c_str());
  FUZZ_CHECK(plants.Create(1) == 1);
  COx3PlantDef oak(nullptr);
  oak.SetBarkMaterial(L"Metals", L"Gold");
  FUZZ_CHECK(oak.Save(L"Oak", trees.c_str(), nullptr) == 1);

  LX_Material host;
  host.SetMaterialName(L"Gold");
  host.SetLibrary(metals.c_str());
  host.SetMaterialPlugInUuid(VantorMaterialPlugInId);
  FUZZ_CHECK(doc->MaterialTable().AddMaterial(host, true) >= 0);
  LX_Mesh mesh;
  mesh.AppendVertex({0, 0, 0});
  mesh.AppendVertex({1, 0, 0});
  mesh.AppendVertex({0, 1, 0});
  mesh.AppendTriangle(0, 1, 2);
  auto* plant = new CVantorPlantUserData();
  plant->Plant.SetName(L"Oak");
  plant->Plant.SetLibrary(trees.c_str());
  FUZZ_CHECK(mesh.AttachUserData(plant) && doc->AddMeshObject(mesh) != nullptr);

  CVantorExportMaterials run;
  LX_MemoryArchive archive(LX::archive_mode::write);
  FUZZ_CHECK(run.Write(VantorApp().GetCurrentOxDoc(), doc, archive, true));
  FUZZ_CHECK(run.m_MaterialKeys.Count() == 1 && run.m_PlantKeys.Count() == 1 && run.m_Bitmaps.Count() == 1);
  const std::string stream = Text(archive.TakeBuffer());
  Put("transport_stream", "model", stream, 0);
  Put("transport_stream", "model_back_into_source", stream, 1);
}

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: fuzz_make_corpus <corpus folder> <examples folder>\n");
    return 2;
  }
  g_root = argv[1];
  ArchiveSeeds();
  EngineSeeds();
  PictureSeeds();
  RpcSeeds();
  SettingsSeeds(fuzz::ProgramFolder());
  ModelSeeds(argv[2]);
  RecordSeeds();
  ClipSeeds();
  EnvironmentSeeds();
  TransportSeeds();
  const std::string ies =
      "IESNA:LM-63-2002\n[TEST] seed\nTILT=NONE\n1 1000 1 5 1 1 2 0 0 0\n1 1 100\n0 10 20 30 90\n0\n"
      "1000 1000 1000 500 0\n";
  Put("ies", "fixture.ies", ies);
  Put("ies", "cut_short.ies", ies.substr(0, ies.size() - 8));
  std::string infinite = ies;
  infinite.replace(infinite.find("1000 1000 1000"), 9, "1000 inf");
  Put("ies", "infinite.ies", infinite);
  std::fflush(stdout);
  std::_Exit(0);   // the host and its plug-ins stay up until the process ends
}
