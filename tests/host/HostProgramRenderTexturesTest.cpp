// Render textures end to end through quarn: a box whose faces have texture
// space of their own, a sphere beside it and a spotlight. The box is baked
// through the settings dialog into a PNG in a folder beside the model (the
// lit face brighter than the shadowed one, the sphere's shadow on the top);
// a shaded view shows the baked texture; the saved model opens again with
// its record and texture and bakes nothing; moving the light and
// regenerating changes the texture; a copy of the box gets its own file;
// removing render textures gives the box its previous material back. A
// model whose baking records name places outside the baking folder, or
// sizes no image can have, writes nothing outside that folder.
#include <QuarnSdk.h>
#include <sys/stat.h>
#include <win32/paths.h>
#include <win32/pictures.h>
#include <win32/unicode.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "HostTestSupport.h"
#include "VantorTest.h"
#include "core/VantorDocumentRecords.h"
#include "objects/TarskUserData.h"

namespace {

namespace fs = std::filesystem;

constexpr char kTarskClass[] = "7BAD31D8-FF3A-484D-95E8-44A89C5B5671";
constexpr char kRenderTextureClass[] = "D066B380-FD47-468E-8B84-2B654D3721DB";

// Where a point of the baking box lies in its texture space (see
// data/baking_box.obj): cell column and row, and the point's place across
// the cell (0..1 each way).
struct BoxTexel {
  int column, row;
  double across, up;
};
BoxTexel TopAt(double x, double y) { return {0, 0, x / 2, y / 2}; }
BoxTexel RightAt(double y, double z) { return {0, 1, y / 2, z}; }
BoxTexel LeftAt(double y, double z) { return {2, 1, (2 - y) / 2, z}; }

// A decoded picture, rows from the top.
struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;

  // The mean of red, green and blue over the 3 x 3 pixels around (x, y).
  double Brightness(int x, int y) const {
    double sum = 0;
    int n = 0;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int px = x + dx, py = y + dy;
        if (px < 0 || py < 0 || px >= width || py >= height) continue;
        const unsigned char* p = &rgb[(static_cast<size_t>(py) * width + px) * 3];
        sum += (p[0] + p[1] + p[2]) / 3.0;
        ++n;
      }
    return n > 0 ? sum / n : -1;
  }
  // The brightness of the box's texel: the bake lays texture space out with
  // v = 0 at the bottom row.
  double At(const BoxTexel& t) const {
    const double u = t.column / 3.0 + 0.01 + t.across * (1 / 3.0 - 0.02);
    const double v = t.row / 2.0 + 0.01 + t.up * (0.5 - 0.02);
    return Brightness(static_cast<int>(u * width), height - static_cast<int>(v * height) - 1);
  }
};

Picture ReadPicture(const std::string& path) {
  const std::vector<unsigned char> bytes = ReadBytes(path);
  win32::PicturePixels pixels;
  Picture picture;
  if (bytes.empty() ||
      !win32::DecodePicture(bytes.data(), bytes.size(), 3, win32::PixelType::bytes, pixels))
    return picture;
  picture.width = pixels.width;
  picture.height = pixels.height;
  picture.rgb = std::move(pixels.bytes);
  return picture;
}

// The modification time in nanoseconds; 0 when the file is missing.
long long ModifiedAt(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }
std::string Windows(const std::string& path) { return win32::ToUtf8(win32::ToWindowsPath(path)); }

class HostProgramRenderTexturesTest : public QuarnProgramTest<VantorTest> {
 protected:
  void SetUp() override {
    QuarnProgramTest<VantorTest>::SetUp();
    fs::create_directories(Path("bake"));
  }

  QuarnRun Run(const std::string& commands) const {
    return Quarn(VANTOR_PLUGIN_FOLDER,
                 {"-c", "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" " + commands + " -_ScriptedUser _Log"});
  }

  // The settings dialog as the person at the screen fills it in: the
  // baking folder, PNG, 256 x 256 (the fixed width and height), OK.
  std::string SettingsAnswer() const {
    return "-_ScriptedUser _Dialog 13007 SetText=13012," + Quoted(Windows(Path("bake"))) +
           " Click=13022 Click=13016 SetText=13025,256 Click=13018 SetText=13026,256 Click=1 _Enter ";
  }

  // The scene: the box, a sphere to its left, above it, and a spotlight
  // further left, low, so that the sphere's shadow falls across the middle
  // of the box's top and the box's left face is lit while its right face
  // is turned away.
  static std::string Scene() {
    return "_Import " + Quoted(std::string(HOST_TEST_DATA) + "/baking_box.obj") +
           " _Sphere Name=Ball -1,1,2 0.4 _SpotLight Name=Spot Angle=60 -4,1,3.5 1,1,0.5 ";
  }

  // The top view, looking down on the box's top from above its middle.
  static std::string TopView() {
    return "_SetView View=Top Camera=1,1,10 Target=1,1,0 Lens=50 Size=200,200 Projection=Perspective "
           "Display=Shaded _Enter ";
  }

  // Builds, bakes and saves the scene (model.qmd) and keeps views of it
  // before and after the bake; the texture is bake/VCRT_000.png.
  void BakeScene() {
    const QuarnRun run = Run(Scene() + TopView() + "-_SaveViewImage View=Top " + Quoted(Path("before.png")) + " " +
                             SettingsAnswer() + "_VantorCreateRenderTexture Box _Enter " +
                             "-_SaveViewImage View=Top " + Quoted(Path("after.png")) + " _SaveAs " +
                             Quoted(Path("model.qmd")));
    ASSERT_EQ(run.exit_code, 0) << run.output;
    ASSERT_TRUE(run.Has("Log: Dialog 13007")) << run.output;
    ASSERT_TRUE(fs::exists(Texture())) << run.output;
  }

  std::string Texture() const { return Path("bake/VCRT_000.png"); }
};

TEST_F(HostProgramRenderTexturesTest, TheBakedTextureShowsLightShadowAndTheSphere) {
  ASSERT_NO_FATAL_FAILURE(BakeScene());
  const Picture texture = ReadPicture(Texture());
  ASSERT_EQ(texture.width, 256);
  ASSERT_EQ(texture.height, 256);
  // The left face looks at the light; the right face is turned away.
  const double lit = texture.At(LeftAt(1, 0.5)), dark = texture.At(RightAt(1, 0.5));
  EXPECT_GT(lit, dark + 40) << lit << " " << dark;
  // On the top, the sphere's shadow crosses the middle; the strip along
  // the front edge is lit.
  const double strip = texture.At(TopAt(1, 0.15)), shadow = texture.At(TopAt(1, 1));
  EXPECT_GT(strip, shadow + 20) << strip << " " << shadow;
  // Texels outside every face keep the white fill.
  EXPECT_EQ(texture.Brightness(0, 0), 255.0);

  // The shaded view shows the texture on the box: the top's middle is
  // darker than its front strip now, and was not before the bake.
  const Picture before = ReadPicture(Path("before.png")), after = ReadPicture(Path("after.png"));
  ASSERT_EQ(after.width, 200);
  ASSERT_EQ(before.width, 200);
  // The box's top spans the view's middle; find its front edge below the
  // middle (y = 0 lies towards the bottom of a view that looks down with
  // +y up).
  int edge = 100;
  while (edge < 199 && std::abs(before.Brightness(100, edge + 1) - before.Brightness(100, 100)) < 10) ++edge;
  ASSERT_GT(edge, 110);
  ASSERT_LT(edge, 199);
  const int stripRow = 100 + (edge - 100) * 85 / 100;
  EXPECT_NEAR(before.Brightness(100, stripRow), before.Brightness(100, 100), 10);
  EXPECT_GT(after.Brightness(100, stripRow), after.Brightness(100, 100) + 20)
      << after.Brightness(100, stripRow) << " " << after.Brightness(100, 100);
}

// The saved model carries the record and finds its texture; opening and
// showing it bakes nothing. Moving the light and regenerating bakes the
// texture again (the shadow leaves the top); a copy of the box gets a
// texture file of its own.
TEST_F(HostProgramRenderTexturesTest, ReopeningBakesNothingRegeneratingFollowsTheLightCopiesGetTheirOwnFile) {
  ASSERT_NO_FATAL_FAILURE(BakeScene());
  const std::vector<unsigned char> baked = ReadBytes(Texture());
  const long long bakedAt = ModifiedAt(Texture());

  const QuarnRun reopened = Run("_Open " + Quoted(Path("model.qmd")) + " _ListUserData " + TopView() +
                                "-_SaveViewImage View=Top " + Quoted(Path("reopened.png")));
  ASSERT_EQ(reopened.exit_code, 0) << reopened.output;
  EXPECT_TRUE(reopened.Has(std::string("attributes  class ") + kTarskClass)) << reopened.output;
  EXPECT_EQ(ReadBytes(Texture()), baked);
  EXPECT_EQ(ModifiedAt(Texture()), bakedAt);
  EXPECT_FALSE(reopened.Has("The baked texture of")) << reopened.output;
  const Picture shown = ReadPicture(Path("reopened.png"));
  const Picture after = ReadPicture(Path("after.png"));
  ASSERT_EQ(shown.width, 200);
  EXPECT_NEAR(shown.Brightness(100, 100), after.Brightness(100, 100), 10);

  const Picture first = ReadPicture(Texture());
  const QuarnRun moved = Run("_Open " + Quoted(Path("model.qmd")) +
                             " _Move Spot _Enter 0,0,0 2,0,0 _VantorRenderTexture RegenerateTextures "
                             "_Copy Box _Enter 0,0,0 0,5,0 _Enter " + TopView() + "-_SaveViewImage View=Top " +
                             Quoted(Path("copied.png")));
  ASSERT_EQ(moved.exit_code, 0) << moved.output;
  const Picture second = ReadPicture(Texture());
  ASSERT_EQ(second.width, 256);
  // The light moved right by 2: the sphere's shadow now ends before the box.
  EXPECT_GT(second.At(TopAt(1, 1)), first.At(TopAt(1, 1)) + 20)
      << second.At(TopAt(1, 1)) << " " << first.At(TopAt(1, 1));
  const std::string copy = Path("bake/VCRT_000_001.png");
  ASSERT_TRUE(fs::exists(copy)) << moved.output;
  const Picture copied = ReadPicture(copy);
  EXPECT_EQ(copied.width, 256);
  EXPECT_EQ(copied.height, 256);
}

// A model that carries a render texture of the earlier kind: removing
// render textures takes it and the baked texture off and gives the box the
// material it had, with the bitmap the record kept.
TEST_F(HostProgramRenderTexturesTest, RemovingRenderTexturesRestoresThePreviousMaterial) {
  ASSERT_NO_FATAL_FAILURE(BakeScene());
  LX_MemoryArchive legacy;
  ASSERT_TRUE(legacy.WriteInt(1) && legacy.WriteInt(0) &&
              legacy.WriteString(win32::ToWindowsPath(Path("brick.png")).c_str()) && legacy.WriteInt(1) &&
              legacy.WriteInt(0));
  {
    std::ofstream out(Path("legacy.bin"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(legacy.Buffer()), static_cast<std::streamsize>(legacy.SizeOfBuffer()));
  }
  const QuarnRun run = Run("_Open " + Quoted(Path("model.qmd")) + " _AttachUserData Box " + kRenderTextureClass +
                           " " + Quoted(Path("legacy.bin")) +
                           " _VantorCreateRenderTexture DeleteTexture=Yes Box _Enter _ListUserData _SaveAs " +
                           Quoted(Path("removed.qmd")));
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_FALSE(run.Has(std::string("class ") + kRenderTextureClass)) << run.output;
  EXPECT_FALSE(run.Has(std::string("class ") + kTarskClass)) << run.output;
  EXPECT_FALSE(run.Has("Log: Dialog 13007")) << run.output;

  ASSERT_TRUE(Host().OpenDocument(win32::ToWindowsPath(Path("removed.qmd")).c_str()));
  const CQuarnObject* box = Host().ActiveDoc()->FindObjectByName(L"Box");
  ASSERT_NE(box, nullptr);
  EXPECT_GE(box->ObjectMaterial().FindTexture(win32::ToWindowsPath(Path("brick.png")).c_str(),
                                              LX_Texture::bitmap_texture),
            0);
  EXPECT_EQ(GetTarskUserData(*box), nullptr);
}

// A received model: the baking folder it names is taken only inside the
// model's own folder (else the model's folder is, and one line says so),
// and baking records that name other places are kept to that folder when
// the model opens (with a message for each); records with sizes no image
// can have are refused. Showing the model and regenerating its textures,
// on a fresh home, writes only inside that folder.
TEST_F(HostProgramRenderTexturesTest, AReceivedModelWritesNothingOutsideItsBakingFolder) {
  struct Row {
    const char* what;
    std::string stored;     // the baking folder the model names (Windows path)
    std::string baking;     // where its textures go (Linux path)
    bool told;              // one line says that the stored folder is not taken
  };
  // Written with the other separator: the lines show it with "\".
  const std::string documents = "C:/users/user/Documents";
  const Row rows[] = {
      {"a folder inside the model's folder", Windows(Path("received/bake")), Path("received/bake"), false},
      {"a folder elsewhere", Windows(Path("victim")), Path("received"), true},
      {"the folder beside it by way of ..", Windows(Path("received")) + "\\..\\victim", Path("received"), true},
      {"the sender's documents folder, saved unnamed", documents, Path("received"), true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    for (const char* folder : {"received", "victim", "outside", "deep", "home"}) fs::remove_all(Path(folder));
    fs::create_directories(Path("received/bake"));
    fs::create_directories(Path("victim"));
    fs::create_directories(Path("outside"));
    fs::create_directories(Path("deep/down"));
    // Files of the person who opens the model, where the stored folder
    // points: in a folder of theirs and in their documents folder.
    const std::string victims[] = {Path("victim/photo.jpg"), Path("home/drive_c/users/user/Documents/photo.jpg")};
    for (const std::string& victim : victims) {
      fs::create_directories(fs::path(victim).parent_path());
      std::ofstream(victim, std::ios::binary) << "a photograph of the person's own";
    }

    CQuarnDoc* doc = Host().NewDocument();
    ASSERT_NE(doc, nullptr);
    const std::wstring stored = win32::FromUtf8(row.stored);
    SetTarskDocumentSettings(stored.c_str(), 0, L"VCRT_", 0);
    LX_Material stone;
    stone.SetMaterialName(L"Stone");
    const int material = doc->MaterialTable().AddMaterial(stone);
    struct Hostile {
      const wchar_t* object;
      std::wstring file;
      const wchar_t* extension;
      int width, height;
    };
    const std::wstring bake = win32::ToWindowsPath(row.baking);
    const std::wstring outside = win32::ToWindowsPath(Path("outside")) + L"\\outx";
    const Hostile hostile[] = {
        {L"Etc", L"/etc/etcx", L".jpg", 64, 64},
        {L"Up", L"..\\..\\upx", L".png", 64, 64},
        {L"Exe", bake + L"\\exex", L".exe", 64, 64},
        {L"Elsewhere", outside, L".bmp", 64, 64},
        {L"Huge", bake + L"\\hugex", L".png", 100000, 100000},
        // Larger than the settings dialog takes.
        {L"Large", bake + L"\\largex", L".png", 8192, 8192},
        {L"Negative", bake + L"\\negx", L".png", -5, 64},
        // In the folder the model names, marked for baking again.
        {L"Photo", stored + L"\\photo", L".jpg", 64, 64},
    };
    for (const Hostile& h : hostile) {
      LX_Mesh quad;
      const LX_3dVector up(0, 0, 1);
      const LX_2dPoint tc[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
      const LX_3dPoint corner[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
      for (int i = 0; i < 4; ++i) quad.AppendVertex(corner[i], &up, &tc[i]);
      quad.AppendQuad(0, 1, 2, 3);
      CQuarnObjectAttributes attributes;
      attributes.m_name = h.object;
      attributes.m_material_index = material;
      attributes.SetMaterialSource(LX::material_from_object);
      CQuarnObject* object = doc->AddMeshObject(quad, &attributes);
      ASSERT_NE(object, nullptr);
      auto* record = new CTarskUserData();
      record->m_FileName = h.file.c_str();
      record->m_Extension = h.extension;
      record->m_nWidth = h.width;
      record->m_nHeight = h.height;
      record->m_bNeedsRebake = true;
      ASSERT_TRUE(object->AttachAttributeUserData(record));
    }
    ASSERT_TRUE(Host().SaveDocument(win32::ToWindowsPath(Path("received/received.qmd")).c_str()));
    const std::vector<std::string> places = {"/etc/etcx",          "/etc/etcx.jpg",         Path("../../upx"),
                                             Path("../../upx.png"), Path("../../upx.jpg"), Path("outside/outx.bmp")};
    std::vector<bool> there;
    for (const std::string& place : places) there.push_back(fs::exists(place));

    const QuarnRun run = Run("_Open " + Quoted(Path("received/received.qmd")) + " " + TopView() +
                             "-_SaveViewImage View=Top " + Quoted(Path("received.png")) +
                             " _VantorRenderTexture RegenerateTextures");
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const std::string folder = Windows(row.baking);
    std::string shown = row.stored;
    std::replace(shown.begin(), shown.end(), '/', '\\');
    const std::string notice = "The baking folder this model names, \"" + shown +
                               "\", is not in the model's folder; its baked textures go to \"" +
                               Windows(Path("received")) + "\".\n";
    EXPECT_EQ(run.Has(notice), row.told) << notice << "\n" << run.output;
    EXPECT_EQ(run.Has("The baking folder this model names"), row.told) << run.output;
    for (const char* line : {"The baked texture of \"Etc\" is kept in the baking folder: ",
                             "The baked texture of \"Up\" is kept in the baking folder: ",
                             "The baked texture of \"Exe\" is kept in the baking folder: ",
                             "The baked texture of \"Elsewhere\" is kept in the baking folder: "})
      EXPECT_TRUE(run.Has(line + folder + "\\")) << line << "\n" << run.output;
    EXPECT_EQ(run.Has("The baked texture of \"Photo\" is kept in the baking folder: " + folder + "\\photo.jpg"),
              row.told)
        << run.output;
    // Each refusal names the object and the model, once.
    const std::string model = Windows(Path("received/received.qmd"));
    for (const auto& [size, object] : {std::pair{"100000 x 100000", "Huge"}, std::pair{"8192 x 8192", "Large"},
                                       std::pair{"-5 x 64", "Negative"}}) {
      const std::string line = std::string("A baked texture of ") + size + " pixels on \"" + object + "\" in \"" +
                               model + "\" is kept unread: a texture is 1 to 4096 pixels wide and high.\n";
      EXPECT_TRUE(run.Has(line)) << line << run.output;
    }
    size_t refusals = 0;
    for (size_t at = run.Where("A baked texture of "); at != std::string::npos;
         at = run.output.find("A baked texture of ", at + 1))
      ++refusals;
    EXPECT_EQ(refusals, 3u) << run.output;
    for (size_t i = 0; i < places.size(); ++i) EXPECT_EQ(fs::exists(places[i]), there[i]) << places[i];
    EXPECT_TRUE(fs::is_empty(Path("outside")));
    for (const std::string& victim : victims) EXPECT_EQ(ReadText(victim), "a photograph of the person's own");
    // What was written went into the baking folder, with the allowed
    // extensions; the records of impossible sizes wrote nothing.
    for (const char* name : {"etcx.jpg", "upx.png", "exex.jpg", "outx.bmp", "photo.jpg"})
      EXPECT_TRUE(fs::exists(row.baking + "/" + name)) << name << "\n" << run.output;
    for (const auto& entry : fs::recursive_directory_iterator(Path("received"))) {
      const std::string name = entry.path().filename().string();
      EXPECT_EQ(name.find("hugex"), std::string::npos) << name;
      EXPECT_EQ(name.find("largex"), std::string::npos) << name;
      EXPECT_EQ(name.find("negx"), std::string::npos) << name;
      const std::string extension = entry.path().extension().string();
      EXPECT_TRUE(entry.is_directory() || name == "received.qmd" || extension == ".jpg" || extension == ".png" ||
                  extension == ".bmp")
          << name;
    }
  }
}

}  // namespace
