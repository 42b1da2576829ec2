// Reading the material transport stream: definitions placed into the import
// library or back into their source library on the search path, bitmaps
// extracted into the destination folder, host materials and plants pointed
// at what was read, and streams that are cut, forged or hostile, which
// write nothing outside the destination and the search path and empty no
// library.
#include <QuarnSdk.h>
#include <ox3objects.h>
#include <win32/files.h>
#include <win32/paths.h>
#include <win32/scripted_user.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TransportTestSupport.h"
#include "VantorTest.h"
#include "core/VantorPlugIn.h"
#include "libraries/LibraryAccessor.h"
#include "libraries/LibraryCtrlHelper.h"
#include "libraries/LibraryDefinition.h"
#include "libraries/MaterialTransferFile.h"
#include "libraries/TransportContentRecord.h"
#include "objects/VantorPlantUserData.h"
#include "render/DocumentFolderOverride.h"
#include "render/VantorSceneObjectTranslation.h"
#include "render/VantorToolkit.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// Serializes a real engine material, so a reader that checks the bytes accepts them. Only red
// varies between tests. The reds used (0.75, 0.5, 0.25, 0.125) are exact in binary, so a float
// read back later equals the double literal it is compared with; a red such as 0.1 would differ
// once widened.
Bytes MaterialBytes(float red) {
  COx3Material material;
  material.SetDiffuseColor(red, 0.25f, 0.5f);
  COx3WriteBuffer buffer;
  EXPECT_GT(material.Write(&buffer, 0), 0);
  return Bytes(buffer.Buffer(), buffer.Buffer() + buffer.BufferSize());
}

// The plant counterpart of MaterialBytes: the height is the value that tells one plant from
// another, and Value reads it back for libraries of type 1.
Bytes PlantBytes(double height) {
  COx3PlantDef plant;
  plant.SetHeight(height);
  COx3WriteBuffer buffer;
  EXPECT_GT(plant.Write(&buffer), 0);
  return Bytes(buffer.Buffer(), buffer.Buffer() + buffer.BufferSize());
}

// A transport stream built chunk by chunk, so that any part of it can be
// made wrong on purpose.
class Stream {
 public:
  // The text goes through the narrow WriteString, which puts a four-byte length in front of it.
  // The first letter therefore sits at byte 4 of the stream, the offset at which other tests alter
  // the header.
  Stream& Header(const char* text = "Vantor 2.0 material file") {
    EXPECT_TRUE(archive_.WriteString(text));
    return *this;
  }
  Stream& Begin(unsigned int typecode) {
    EXPECT_TRUE(archive_.BeginWriteChunk(typecode, int64_t(0)));
    return *this;
  }
  // Closes the innermost open chunk, so calls must nest: each Begin needs its own End before the
  // enclosing chunk can be closed. Every builder step returns the stream to let a whole file be
  // written as one expression.
  Stream& End() {
    EXPECT_TRUE(archive_.EndWriteChunk());
    return *this;
  }
  // A complete chunk of its own that holds nothing but the version numbers. Definition and Bitmap
  // write a second, separate version inside their data chunks, which these arguments do not
  // affect.
  Stream& Version(int major = 1, int minor = 0) {
    Begin(TRANSPORT_VERSION);
    EXPECT_TRUE(archive_.WriteChunkVersion(major, minor));
    return End();
  }
  // Header, body and version: what every record follows.
  Stream& Start() { return Header().Begin(TRANSPORT_BODY).Version(); }
  // Writes the empty end marker and then closes the body chunk that Start left open, hence the two
  // End calls in a row. A test that wants the marker left out calls End itself in place of Finish.
  Stream& Finish() { return Begin(TRANSPORT_END_OF_RECORDS).End().End(); }

  Stream& Material(const wchar_t* key, const wchar_t* name, const wchar_t* library, const Bytes& data) {
    return Definition(TRANSPORT_MATERIAL_RECORD, TRANSPORT_MATERIAL_DATA, TRANSPORT_MATERIAL_END, key, name, library,
                      data);
  }
  Stream& Plant(const wchar_t* key, const wchar_t* name, const wchar_t* library, const Bytes& data) {
    return Definition(TRANSPORT_PLANT_RECORD, TRANSPORT_PLANT_DATA, TRANSPORT_PLANT_END, key, name, library, data);
  }
  // The next definition or bitmap record's data chunk claims 0x80000000
  // bytes, more than its record holds.
  Stream& HostileLength() {
    // The request stays pending until the next Definition or Bitmap takes it through NoteHostile.
    // MaterialClaiming and Unknown do not look at the flag, so a request made before one of those
    // passes on to a later record.
    hostile_ = true;
    return *this;
  }
  // Shared layout of material and plant records. The record chunk holds a data chunk (version,
  // key, name, library, compressed engine bytes) followed by an empty end chunk. The key and the
  // names come before the bytes, which lets a reader name the definition in a message even when
  // what follows cannot be used.
  Stream& Definition(unsigned int record, unsigned int dataTypecode, unsigned int end, const wchar_t* key,
                     const wchar_t* name, const wchar_t* library, const Bytes& data) {
    Begin(record);
    // Must stand between the two Begin calls: the position noted here is where the data chunk
    // starts, so the forged length later hits that chunk and leaves the length of the enclosing
    // record true.
    NoteHostile();
    Begin(dataTypecode);
    EXPECT_TRUE(archive_.WriteChunkVersion(1, 0));
    EXPECT_TRUE(archive_.WriteString(key) && archive_.WriteString(name) && archive_.WriteString(library));
    EXPECT_TRUE(archive_.WriteCompressedBuffer(data.size(), data.data()));
    // The first End closes the data chunk, Begin and End write the empty end marker, and the last
    // End closes the record.
    return End().Begin(end).End().End();
  }
  // A material record whose compressed buffer claims a size its bytes
  // cannot give.
  Stream& MaterialClaiming(uint64_t size, const wchar_t* key) {
    Begin(TRANSPORT_MATERIAL_RECORD).Begin(TRANSPORT_MATERIAL_DATA);
    EXPECT_TRUE(archive_.WriteChunkVersion(1, 0));
    // The compressed buffer that follows is written field by field, since WriteCompressedBuffer
    // would store a size that agrees with its data. With a size of 1 << 40, the record claims a
    // terabyte while eight bytes are stored.
    EXPECT_TRUE(archive_.WriteString(key) && archive_.WriteString(L"Gold") && archive_.WriteString(L"Metals"));
    const unsigned char zlib[] = {0x78, 0x9c, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01};
    EXPECT_TRUE(archive_.WriteInt64(int64_t(size)) && archive_.WriteInt(0u) && archive_.WriteInt64(int64_t(8)) &&
                archive_.WriteByte(8, zlib));
    return End().Begin(TRANSPORT_MATERIAL_END).End().End();
  }
  // A bitmap record; count overrides the byte count written (the bytes
  // are written as they are).
  Stream& Bitmap(const wchar_t* path, const std::string& data, int64_t count = -1) {
    Begin(TRANSPORT_BITMAP_RECORD);
    NoteHostile();
    Begin(TRANSPORT_BITMAP_DATA);
    EXPECT_TRUE(archive_.WriteChunkVersion(1, 0));
    EXPECT_TRUE(archive_.WriteString(path));
    // The count is a signed 64-bit parameter so that -1 can mean "use the real size" while
    // 0xFFFFFFFF remains a value a test can ask for; it narrows to the unsigned 32-bit field here.
    // With data "tiny" and that count, the record announces 4294967295 bytes and holds four.
    EXPECT_TRUE(archive_.WriteInt(count >= 0 ? static_cast<unsigned int>(count) : unsigned(data.size())));
    if (!data.empty()) EXPECT_TRUE(archive_.WriteByte(data.size(), data.data()));
    return End().Begin(TRANSPORT_BITMAP_END).End().End();
  }
  // A record with a typecode of the caller's choice and a wide string as its content, for checking
  // that the reader skips it by its chunk length and carries on with the record after it.
  Stream& Unknown(unsigned int typecode) {
    Begin(typecode);
    EXPECT_TRUE(archive_.WriteString(L"from a later writer"));
    return End();
  }
  Bytes Take() {
    // Forged lengths are patched in only now, on the finished bytes, because a chunk's length is
    // not known until the chunk is closed. The typecode takes four bytes and the value eight, so
    // the length field starts 12 bytes into the chunk and is overwritten whole, as eight bytes.
    Bytes bytes = archive_.TakeBuffer();
    const uint64_t claimed = 0x80000000u;
    // The length follows the chunk's typecode and value.
    for (const size_t at : hostile_chunks_) std::memcpy(&bytes[at + 12], &claimed, 8);
    return bytes;
  }

 private:
  void NoteHostile() {
    // Stores an offset and not a pointer, since the archive's buffer may move as it grows.
    // Clearing the flag afterwards limits the request to a single record.
    if (hostile_) hostile_chunks_.push_back(size_t(archive_.CurrentPosition()));
    hostile_ = false;
  }

  LX_MemoryArchive archive_{LX::archive_mode::write};
  bool hostile_ = false;
  std::vector<size_t> hostile_chunks_;
};

// One host material's name and library, to see what the renaming changed.
struct Named {
  // Both strings are kept exactly as the host holds them, path and extension included, so
  // comparing whole lists also catches a library reference that was rewritten when it should have
  // been left alone.
  std::wstring name;
  std::wstring library;
  bool operator==(const Named&) const = default;
};

// Fixture for reading built streams into a fresh home folder and document. Tests prepare libraries
// and host objects, call Read, then compare file snapshots, library values and the lists kept by
// the run and by the shared TransportReadContent.
class MaterialTransferReadTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    doc = Host().NewDocument();
    ASSERT_NE(doc, nullptr);
    for (const char* folder : {"dest", "doc", "outside"}) fs::create_directories(Linux(folder));
    *DocumentFolderOverride = LX_wString(Win("doc/model.qmd").c_str());
    App().Toolkit()->EmptyCachedLists();
    TransportReadContent->Empty();
  }
  void TearDown() override {
    // The override would otherwise still point into this test's home folder when the next test
    // starts. It and the run are released before the base class takes its own state down.
    DocumentFolderOverride->Empty();
    run.reset();
    VantorTest::TearDown();
  }

  std::string Linux(const std::string& relative) const { return Home() + "/" + relative; }
  std::wstring Win(const std::string& relative) const { return win32::ToWindowsPath(Linux(relative)); }
  std::string Support(const std::string& name) const { return ProductFolder() + "/Support/" + name; }
  // Library types are plain numbers throughout the fixture: 0 is a material library (.mlib) and 1
  // a plant library (.plib).
  std::string ImportLibrary(int type) const { return Support(type == 0 ? "VantorTransport.mlib" : "VantorTransport.plib"); }

  // Reads the bytes quietly into a new run with the destination folder
  // "dest"; configure changes the run's settings first.
  bool Read(const Bytes& bytes, const std::function<void(CVantorExportMaterials&)>& configure = {}) {
    // The run is held by the fixture and not by this call, so a test can look at its key, bitmap
    // and not-extracted lists afterwards. The next Read replaces it, which means those lists
    // describe the latest read alone.
    run = std::make_unique<CVantorExportMaterials>();
    run->m_DestinationFolder = Win("dest").c_str();
    // Runs after the destination is set, so that a test can also clear or change the destination.
    // The final true passed to Read below asks for no message boxes.
    if (configure) configure(*run);
    LX_MemoryArchive archive(bytes.data(), bytes.size(), LX::archive_mode::read);
    return run->Read(archive, nullptr, doc, true);
  }
  // With no import library name, each definition goes to the library its own record names: looked
  // up by file name on the search path, or made new when the search finds none. No VantorTransport
  // library is created in this mode, so file comparisons need not allow for one.
  static void BackIntoSource(CVantorExportMaterials& r) { r.m_ImportLibraryName.Empty(); }

  // A library of the type at a Linux path; materials get the red value,
  // plants the height.
  static void MakeLibrary(int type, const std::string& path, const std::vector<std::pair<const wchar_t*, float>>& items) {
    CLibraryCtrlHelper helper(type);
    CLibraryAccessor accessor(helper);
    const std::wstring windows = win32::ToWindowsPath(path);
    fs::create_directories(fs::path(path).parent_path());
    accessor.GetLibrary()->SetName(windows.c_str());
    // ASSERT leaves only this helper, and the calling test goes on; a failed setup is still
    // reported here, with the path.
    ASSERT_EQ(accessor.GetLibrary()->Create(0), 1) << path;
    for (const auto& [item, value] : items) {
      std::wstring folder = item;
      const size_t slash = folder.find_last_of(L'\\');
      folder = slash == std::wstring::npos ? L"" : folder.substr(0, slash + 1);
      // Creates the parent folders from the outside in. For "Paint\Walls\Red" the folder part is
      // "Paint\Walls\", so the loop makes "Paint\" and then "Paint\Walls\". Stepping past the
      // separator just found is what ends the loop. An item without a backslash, such as "Gold",
      // gives an empty folder part and creates nothing.
      for (size_t at = 0; (at = folder.find(L'\\', at)) != std::wstring::npos; ++at)
        accessor.GetLibrary()->CreateFolder(folder.substr(0, at + 1).c_str());
      CLibraryDefinition definition(helper, nullptr, nullptr);
      // Material and plant are both filled in whatever the type is, which keeps one code path for
      // the two kinds of library; the helper's type decides which of them matters.
      definition.m_material.SetDiffuseColor(value, 0.25f, 0.5f);
      definition.m_plant.SetHeight(value);
      ASSERT_TRUE(definition.Save(windows.c_str(), item)) << win32::ToUtf8(item);
    }
  }
  // The red value of a material (or the height of a plant) at the item
  // path of the library at a Linux path; -1 when it does not load.
  static double Value(int type, const std::string& path, const wchar_t* item) {
    CLibraryCtrlHelper helper(type);
    CLibraryDefinition definition(helper, nullptr, nullptr);
    // No test stores a red or a height of -1, so a missing library or item shows up as a plain
    // mismatch in the caller's comparison.
    if (!definition.Load(item, win32::ToWindowsPath(path).c_str())) return -1;
    if (type == 1) return definition.m_plant.Height();
    float rgb[3] = {};
    definition.m_material.DiffuseColor(rgb);
    return rgb[0];
  }

  // Every file below the home folder, as paths relative to it.
  std::set<std::string> Files() const {
    // Folders are left out, so creating or removing an empty one does not count as a change. Paths
    // come back relative to the home folder with forward slashes, the form the expected sets are
    // written in.
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(Home()))
      if (entry.is_regular_file()) files.insert(fs::relative(entry.path(), Home()).string());
    return files;
  }
  // The files that appeared since the snapshot.
  std::set<std::string> Added(const std::set<std::string>& before) const {
    // Compares names only: a file that existed before and was rewritten does not appear, and
    // neither does one that was deleted. Tests that care about overwriting therefore check the
    // contents as well.
    std::set<std::string> added;
    for (const std::string& file : Files())
      if (!before.count(file)) added.insert(file);
    return added;
  }
  static std::string FileText(const std::string& path) {
    // A file that cannot be opened gives an empty string, so comparing with non-empty text also
    // proves that the file exists.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // With vantor false the material has the same name and library but lacks the plug-in id, so the
  // renaming must pass it by. Tests add such a material to show that a matching name and library
  // alone are not enough.
  int AddHostMaterial(const wchar_t* name, const wchar_t* library, bool vantor = true) {
    LX_Material material;
    material.SetMaterialName(name);
    material.SetLibrary(library);
    if (vantor) material.SetMaterialPlugInUuid(VantorMaterialPlugInId);
    return doc->MaterialTable().AddMaterial(material, true);
  }
  std::vector<Named> HostMaterials() const {
    std::vector<Named> named;
    const CQuarnMaterialTable& table = doc->MaterialTable();
    for (int i = 0; i < table.MaterialCount(); ++i)
      named.push_back({table[i].MaterialName().Array(), table[i].Library().Array()});
    return named;
  }
  CQuarnObject* AddPlantObject(const wchar_t* name, const wchar_t* library) {
    LX_Mesh mesh = PlaneMesh(0.5);
    // The record is attached before the mesh is added to the document, because the object is made
    // from the mesh as it is at that moment. PlantOf later reads the record back through the
    // object returned here.
    auto* record = new CVantorPlantUserData();
    record->Plant.SetName(name);
    record->Plant.SetLibrary(library);
    EXPECT_TRUE(mesh.AttachUserData(record));
    return doc->AddMeshObject(mesh);
  }
  static Named PlantOf(const CQuarnObject* object) {
    // Expects an object made by AddPlantObject, since the record is used without a null check. The
    // sizes passed along match the two arrays, which start out zeroed.
    const CVantorPlantUserData* record = GetPlantUserData(object);
    wchar_t name[512] = {}, library[260] = {};
    record->Plant.Name(name, 512);
    record->Plant.Library(library, 260);
    return {name, library};
  }

  static std::vector<std::wstring> List(const LX_ClassArray<LX_wString>& list) {
    // Turns the SDK's string array into standard strings, so that lists can be compared whole,
    // order included, and printed when they differ.
    std::vector<std::wstring> out;
    for (const LX_wString& item : list) out.emplace_back(item.Array());
    return out;
  }

  CQuarnDoc* doc = nullptr;
  std::unique_ptr<CVantorExportMaterials> run;
};

using Strings = std::vector<std::wstring>;

// ------------------------------------------------------ into the import library

TEST_F(MaterialTransferReadTest, DefinitionsGoIntoTheImportLibraryUnderTheirKeysAndBitmapsIntoTheDestination) {
  // A key is the library's bare file name followed by the item path: "Walls\Red" from "Paint" has
  // the key "Paint\Walls\Red". In the import library the key is the item path, which keeps equal
  // names from different libraries apart. The stored folders C:\Libs and D:\Plants play no part in
  // where anything lands.
  const Bytes stream = Stream()
                           .Start()
                           .Material(L"Metals\\Gold", L"Gold", L"C:\\Libs\\Metals.mlib", MaterialBytes(0.75f))
                           .Material(L"Paint\\Walls\\Red", L"Walls\\Red", L"Paint", MaterialBytes(0.5f))
                           .Plant(L"Trees\\Oak", L"Oak", L"D:\\Plants\\Trees.plib", PlantBytes(12.0))
                           .Bitmap(L"D:\\Maps\\brick.jpg", "brick bytes")
                           .Finish()
                           .Take();
  const std::set<std::string> before = Files();
  ASSERT_TRUE(Read(stream));

  EXPECT_DOUBLE_EQ(Value(0, ImportLibrary(0), L"Metals\\Gold"), 0.75);
  EXPECT_DOUBLE_EQ(Value(0, ImportLibrary(0), L"Paint\\Walls\\Red"), 0.5);
  EXPECT_DOUBLE_EQ(Value(1, ImportLibrary(1), L"Trees\\Oak"), 12.0);
  EXPECT_EQ(FileText(Linux("dest/brick.jpg")), "brick bytes");
  // Checking the whole set, and not just that the expected files exist, is what shows that nothing
  // was written to the folders the stream mentions.
  EXPECT_EQ(Added(before), (std::set<std::string>{"Vantor/Support/VantorTransport.mlib",
                                                  "Vantor/Support/VantorTransport.plib", "dest/brick.jpg"}));
  EXPECT_EQ(List(TransportReadContent->m_Materials), (Strings{L"Metals\\Gold", L"Paint\\Walls\\Red"}));
  EXPECT_EQ(List(TransportReadContent->m_Plants), (Strings{L"Trees\\Oak"}));
  // The bitmap is listed under the path stored in the stream, not under the path of the file
  // written to the destination.
  EXPECT_EQ(List(TransportReadContent->m_Bitmaps), (Strings{L"D:\\Maps\\brick.jpg"}));
}

// Overwrite makes no difference here: with it on or off, Metals\Gold goes from 0.25 to 0.75 and
// Earlier\Kept stays at 0.125. The setting does matter when definitions go back into their source
// library.
TEST_F(MaterialTransferReadTest, AnExistingImportLibraryKeepsItsOtherDefinitionsAndTakesTheNewOnes) {
  const Bytes good = Stream().Start().Material(L"Metals\\Gold", L"Gold", L"Metals", MaterialBytes(0.75f)).Finish().Take();
  Bytes refused = good;
  // Byte 4 is the "V" after the four-byte string length, and flipping bit 0x20 turns it into "v".
  // The read must refuse this before it touches the library, so the old 0.25 is still there
  // afterwards.
  refused[4] ^= 0x20;   // the header's first letter in the other case
  for (bool overwrite : {true, false}) {
    SCOPED_TRACE(overwrite);
    // The previous pass left Gold at 0.75, so the library is rebuilt to give both passes the same
    // start.
    fs::remove(ImportLibrary(0));
    MakeLibrary(0, ImportLibrary(0), {{L"Earlier\\Kept", 0.125f}, {L"Metals\\Gold", 0.25f}});
    auto configure = [&](CVantorExportMaterials& r) { r.m_bOverwriteImportLibrary = overwrite; };
    EXPECT_FALSE(Read(refused, configure));
    EXPECT_DOUBLE_EQ(Value(0, ImportLibrary(0), L"Metals\\Gold"), 0.25);
    EXPECT_TRUE(Read(good, configure));
    EXPECT_DOUBLE_EQ(Value(0, ImportLibrary(0), L"Metals\\Gold"), 0.75);
    EXPECT_DOUBLE_EQ(Value(0, ImportLibrary(0), L"Earlier\\Kept"), 0.125);
  }
}

// ---------------------------------------------------------------- bitmaps

TEST_F(MaterialTransferReadTest, OnlyAPlainLastComponentOfABitmapPathNamesAFileInTheDestination) {
  // Both kinds of slash separate components, and whatever comes before the last one is dropped, so
  // "..\..\..\climb.jpg" becomes dest/climb.jpg. Refused are an empty last component, a dot or
  // dot-dot, a colon anywhere in the component, and Windows device names. Device names match in
  // any letter case, with any extension after them, and with a space before the dot, as in "Aux
  // .txt".
  struct Case {
    const wchar_t* stored;
    const char* written;   // null: refused
  };
  const Case cases[] = {
      {L"D:\\Maps\\brick.jpg", "brick.jpg"},
      {L"D:/Maps/brick2.jpg", "brick2.jpg"},
      {L"plain.png", "plain.png"},
      {L"..\\..\\..\\climb.jpg", "climb.jpg"},
      {L"/etc/../../up.jpg", "up.jpg"},
      {L"D:\\Maps\\", nullptr},
      {L"D:\\Maps\\..", nullptr},
      {L"D:\\Maps\\.", nullptr},
      {L"", nullptr},
      {L"C:stream.jpg", nullptr},
      {L"D:\\Maps\\brick.jpg:hidden", nullptr},
      {L"D:\\Maps\\CON", nullptr},
      {L"nul.jpg", nullptr},
      {L"D:\\Maps\\Aux .txt", nullptr},
      {L"COM1.png", nullptr},
      {L"lpt9", nullptr},
      {L"prn.tar.gz", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(win32::ToUtf8(c.stored));
    // A clean destination for every case, so that after.jpg counts as newly added each time and a
    // leftover from one case cannot stand in for a missing file in the next.
    fs::remove_all(Linux("dest"));
    fs::create_directories(Linux("dest"));
    const std::set<std::string> before = Files();
    // The record after it is read all the same.
    ASSERT_TRUE(Read(Stream().Start().Bitmap(c.stored, "image").Bitmap(L"after.jpg", "next").Finish().Take(),
                     BackIntoSource));
    std::set<std::string> expected{"dest/after.jpg"};
    if (c.written != nullptr) expected.insert(std::string("dest/") + c.written);
    EXPECT_EQ(Added(before), expected);
    if (c.written != nullptr) EXPECT_EQ(FileText(Linux("dest/") + c.written), "image");
    // A refused name does not fail the read; it is simply absent from the run's list, which then
    // holds after.jpg alone.
    EXPECT_EQ(List(run->m_Bitmaps).size(), c.written != nullptr ? 2u : 1u);
  }
}

TEST_F(MaterialTransferReadTest, AnExistingBitmapIsReplacedOnlyWithOverwriteOnAndAnEmptyRecordMakesNoFile) {
  struct Case {
    bool overwrite;
    const char* after;
  };
  // A folder where a picture would go: that picture cannot be written.
  fs::create_directories(Linux("dest/blocked.jpg"));
  for (const Case& c : {Case{true, "new"}, Case{false, "old"}}) {
    SCOPED_TRACE(c.overwrite);
    // Restores "old" for each pass, as the first one replaces it. The temporary stream closes at
    // the end of the statement, so the text is on disk before the read begins.
    std::ofstream(Linux("dest/brick.jpg"), std::ios::trunc) << "old";
    ASSERT_TRUE(Read(Stream()
                         .Start()
                         .Bitmap(L"D:\\Maps\\brick.jpg", "new")
                         .Bitmap(L"D:\\Maps\\gone.jpg", "")
                         .Bitmap(L"D:\\Maps\\blocked.jpg", "lost")
                         .Finish()
                         .Take(),
                     [&](CVantorExportMaterials& r) { r.m_bOverwriteBitmaps = c.overwrite; }));
    // With overwrite off the file keeps "old", yet the bitmap is still listed as read below,
    // because a file of that name is in the destination for the model to use.
    EXPECT_EQ(FileText(Linux("dest/brick.jpg")), c.after);
    EXPECT_FALSE(fs::exists(Linux("dest/gone.jpg")));
    EXPECT_TRUE(fs::is_directory(Linux("dest/blocked.jpg")));
    // Only the picture that is in the destination counts: the empty record
    // made no file, and the blocked one could not be written.
    EXPECT_EQ(List(TransportReadContent->m_Bitmaps), (Strings{L"D:\\Maps\\brick.jpg"}));
  }
}

// ----------------------------------------------------- back into the source

TEST_F(MaterialTransferReadTest, BackIntoTheSourceTheLibraryIsFoundByFileNameOnTheSearchPathOnly) {
  // Only the file name of the stored library counts. The search finds Metals.mlib in the support
  // folder; a name the search does not find is created in the destination; a name that is empty,
  // dot-dot, a device, or contains a colon places nothing. In these libraries the item is stored
  // under its own name, "Gold", and not under the key.
  struct Case {
    const char* what;
    const wchar_t* library;   // as stored
    bool overwrite;
    const char* lands;        // the library (below home) that holds Gold afterwards; null: placed nowhere
    double value;             // Gold's red value there
  };
  const Case cases[] = {
      {"found, overwrite off keeps it", L"C:\\Libs\\Metals", false, "Vantor/Support/Metals.mlib", 0.25},
      {"found, overwrite on replaces it", L"C:\\Libs\\Metals", true, "Vantor/Support/Metals.mlib", 0.75},
      {"stored with its extension", L"C:\\Libs\\Metals.mlib", true, "Vantor/Support/Metals.mlib", 0.75},
      {"forward slashes", L"/srv/libs/Metals", true, "Vantor/Support/Metals.mlib", 0.75},
      {"missing: made in the destination", L"C:\\Libs\\Woods", true, "dest/Woods.mlib", 0.75},
      {"climbing: by its file name", L"..\\..\\Stone.mlib", true, "dest/Stone.mlib", 0.75},
      {"an existing file outside the search path", nullptr, true, "dest/Outside.mlib", 0.75},
      {"empty", L"", true, nullptr, 0},
      {"dot dot", L"C:\\Libs\\..", true, nullptr, 0},
      {"a drive", L"D:", true, nullptr, 0},
      {"a stream", L"Metals:x", true, nullptr, 0},
      {"a device", L"C:\\Libs\\con", true, nullptr, 0},
      {"a device with an extension", L"C:\\Libs\\NUL.mlib", true, nullptr, 0},
  };
  MakeLibrary(0, Linux("outside/Outside.mlib"), {{L"Gold", 0.125f}});
  const std::wstring outside = Win("outside/Outside.mlib");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Linux("dest"));
    fs::create_directories(Linux("dest"));
    // Rebuilt for each case at 0.25 and removed at the end of the pass, since a case with
    // overwrite on leaves it at 0.75. The cached lists are emptied right after, so that the lookup
    // does not work from a state in which the library was absent.
    MakeLibrary(0, Support("Metals.mlib"), {{L"Gold", 0.25f}});
    App().Toolkit()->EmptyCachedLists();
    const std::set<std::string> before = Files();
    // The null entry stands for a path that is known only at run time, because it lies below the
    // test's home folder. That file exists under exactly the stored path and must still be left at
    // 0.125, while a new Outside.mlib appears in the destination.
    const wchar_t* library = c.library != nullptr ? c.library : outside.c_str();
    ASSERT_TRUE(Read(Stream().Start().Material(L"Metals\\Gold", L"Gold", library, MaterialBytes(0.75f)).Finish().Take(),
                     [&](CVantorExportMaterials& r) {
                       BackIntoSource(r);
                       r.m_bOverwriteImportLibrary = c.overwrite;
                     }));
    // With overwrite off the library's own Gold is kept, but the key is still reported as placed,
    // since the library does hold that definition.
    EXPECT_EQ(List(run->m_MaterialKeys), c.lands != nullptr ? Strings{L"Metals\\Gold"} : Strings{});
    std::set<std::string> added;
    if (c.lands != nullptr) {
      EXPECT_DOUBLE_EQ(Value(0, Linux(c.lands), L"Gold"), c.value);
      // Libraries in the support folder existed before the snapshot, so only those made in the
      // destination show up as new files.
      if (std::string(c.lands).starts_with("dest/")) added.insert(c.lands);
    }
    EXPECT_EQ(Added(before), added);
    EXPECT_DOUBLE_EQ(Value(0, Linux("outside/Outside.mlib"), L"Gold"), 0.125);
    fs::remove(Support("Metals.mlib"));
  }
}

// The destination is the first choice for a library that has to be made, and the support folder
// takes over when the destination is empty. The stored "E:\Trees" has no extension, so .plib comes
// from the kind of record.
TEST_F(MaterialTransferReadTest, BackIntoTheSourceWithoutDestinationAPlantLibraryIsMadeInTheSupportFolder) {
  ASSERT_TRUE(Read(Stream().Start().Plant(L"Trees\\Oak", L"Oak", L"E:\\Trees", PlantBytes(9.0)).Finish().Take(),
                   [](CVantorExportMaterials& r) {
                     BackIntoSource(r);
                     r.m_DestinationFolder.Empty();
                   }));
  EXPECT_DOUBLE_EQ(Value(1, Support("Trees.plib"), L"Oak"), 9.0);
  EXPECT_EQ(List(TransportReadContent->m_Plants), (Strings{L"Trees\\Oak"}));
}

// Three values tell the outcomes apart: 0.75 comes from the stream, 0.25 was in the internal
// library and 0.125 in the one beside the model. The internal copy must take the new value and the
// other must not change.
TEST_F(MaterialTransferReadTest, ABuiltInLibraryIsLookedForUnderInternal) {
  MakeLibrary(0, Support("Internal/Ombrix Metals.mlib"), {{L"Gold", 0.25f}});
  // A library of the same name in the model's folder, which the search
  // visits first, is not the built-in one.
  MakeLibrary(0, Linux("doc/Ombrix Metals.mlib"), {{L"Gold", 0.125f}});
  App().Toolkit()->EmptyCachedLists();
  ASSERT_TRUE(Read(Stream()
                       .Start()
                       .Material(L"Ombrix Metals\\Gold", L"Gold", L"C:\\Engine\\Ombrix Metals", MaterialBytes(0.75f))
                       .Finish()
                       .Take(),
                   BackIntoSource));
  EXPECT_DOUBLE_EQ(Value(0, Support("Internal/Ombrix Metals.mlib"), L"Gold"), 0.75);
  EXPECT_DOUBLE_EQ(Value(0, Linux("doc/Ombrix Metals.mlib"), L"Gold"), 0.125);
}

// ------------------------------------------------------------- the renaming

TEST_F(MaterialTransferReadTest, HostMaterialsAndPlantsThatWereReadPointAtTheImportLibrary) {
  // Materials and plants are renamed independently of each other: a stream with plants alone must
  // still redirect plants. Renaming needs both the setting and a key that this read placed.
  struct Case {
    const char* what;
    bool materials;   // the stream carries Metals\Gold
    bool plants;      // the stream carries Trees\Oak
    bool changeNames;
  };
  const Case cases[] = {
      {"both read", true, true, true},
      {"plants alone still rename plants", false, true, true},
      {"materials alone", true, false, true},
      {"renaming off", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    doc = Host().NewDocument();
    ASSERT_NE(doc, nullptr);
    // Host and stream spell the library differently, "C:\Libs\Metals.mlib" here and "Metals"
    // there. Both come down to the key Metals\Gold, so this material is the one that gets renamed.
    AddHostMaterial(L"Gold", L"C:\\Libs\\Metals.mlib");
    AddHostMaterial(L"Silver", L"Metals");           // its key was not read
    AddHostMaterial(L"Gold", L"Metals", false);      // not a library material
    AddHostMaterial(L"Gold", L"");                   // no library: no key
    const CQuarnObject* oak = AddPlantObject(L"Oak", L"D:\\Plants\\Trees.plib");
    const CQuarnObject* pine = AddPlantObject(L"Pine", L"Trees");
    Stream stream;
    stream.Start();
    if (c.materials) stream.Material(L"Metals\\Gold", L"Gold", L"Metals", MaterialBytes(0.75f));
    if (c.plants) stream.Plant(L"Trees\\Oak", L"Oak", L"Trees", PlantBytes(9.0));
    ASSERT_TRUE(Read(stream.Finish().Take(), [&](CVantorExportMaterials& r) { r.m_bChangeNames = c.changeNames; }));

    const bool renameMaterials = c.materials && c.changeNames;
    const bool renamePlants = c.plants && c.changeNames;
    // Listed in the order in which the materials were added. A renamed material takes the full key
    // as its name and the import library without folder or extension as its library, because the
    // key is the item path there.
    const std::vector<Named> expected{
        renameMaterials ? Named{L"Metals\\Gold", L"VantorTransport"} : Named{L"Gold", L"C:\\Libs\\Metals.mlib"},
        {L"Silver", L"Metals"},
        {L"Gold", L"Metals"},
        {L"Gold", L""}};
    EXPECT_EQ(HostMaterials(), expected);
    const Named oakAfter =
        renamePlants ? Named{L"Trees\\Oak", L"VantorTransport"} : Named{L"Oak", L"D:\\Plants\\Trees.plib"};
    // The object pointers were taken before the read, so this also shows that the renaming changes
    // the plant record on the object that is already in the document.
    EXPECT_EQ(PlantOf(oak), oakAfter);
    EXPECT_EQ(PlantOf(pine), (Named{L"Pine", L"Trees"}));
  }
}

// ------------------------------------------------------------ damaged input

TEST_F(MaterialTransferReadTest, DamagedOrForgedStreamsReadWhatIsSoundAndWriteNowhereElse) {
  // Damage to the frame (header, body typecode, version, end marker) makes the read fail. Damage
  // inside one record costs only that record: it is named in m_NotExtracted, and the read goes on
  // and still succeeds. Most cases therefore put a bad record ahead of two sound ones and expect
  // the sound ones to arrive.
  const Bytes gold = MaterialBytes(0.75f);
  auto records = [&](Stream& s) -> Stream& {
    // Two sound records appended to whatever the case has built so far. It returns the stream it
    // was given, so the case can go on to Finish and Take before its local Stream goes out of
    // scope.
    return s.Material(L"Metals\\Gold", L"Gold", L"Metals", gold).Bitmap(L"D:\\Maps\\brick.jpg", "brick");
  };
  struct Case {
    const char* what;
    std::function<Bytes()> make;
    // The return value of Read alone. It can be false while records were placed: without the end
    // marker the stream fails, but Gold and the picture read before that point remain.
    bool result;
    Strings materials;   // keys placed
    bool bitmap;         // dest/brick.jpg written
    Strings notExtracted = {};
  };
  const Case cases[] = {
      {"sound", [&] { Stream s; return records(s.Start()).Finish().Take(); }, true, {L"Metals\\Gold"}, true},
      {"header in another case",
       [&] { Stream s; return records(s.Header("VANTOR 2.0 MATERIAL FILE").Begin(TRANSPORT_BODY).Version()).Finish().Take(); },
       false, {}, false},
      {"another header",
       [&] { Stream s; return records(s.Header("Vantor 1.0 material file").Begin(TRANSPORT_BODY).Version()).Finish().Take(); },
       false, {}, false},
      {"no header", [&] { return Bytes{}; }, false, {}, false},
      {"body of another typecode",
       [&] { Stream s; return records(s.Header().Begin(TRANSPORT_VERSION).Version()).Finish().Take(); }, false, {}, false},
      {"version 2.0",
       [&] { Stream s; return records(s.Header().Begin(TRANSPORT_BODY).Version(2, 0)).Finish().Take(); }, false, {}, false},
      {"version 1.7",
       [&] { Stream s; return records(s.Header().Begin(TRANSPORT_BODY).Version(1, 7)).Finish().Take(); }, true,
       {L"Metals\\Gold"}, true},
      {"no version chunk",
       [&] { Stream s; return records(s.Header().Begin(TRANSPORT_BODY)).Finish().Take(); }, false, {}, false},
      {"an unknown record between two",
       [&] {
         Stream s;
         s.Start().Material(L"Metals\\Gold", L"Gold", L"Metals", gold).Unknown(0x00990000u);
         return s.Material(L"Metals\\Iron", L"Iron", L"Metals", gold).Finish().Take();
       },
       true, {L"Metals\\Gold", L"Metals\\Iron"}, false},
      {"a bitmap count beyond its chunk",
       [&] {
         Stream s;
         s.Start().Bitmap(L"D:\\Maps\\huge.jpg", "tiny", 0xFFFFFFFFll);
         return records(s).Finish().Take();
       },
       true, {L"Metals\\Gold"}, true, {L"picture \"D:\\Maps\\huge.jpg\": its record is cut short"}},
      {"a compressed size beyond its bytes",
       [&] {
         Stream s;
         s.Start().MaterialClaiming(uint64_t(1) << 40, L"Metals\\Huge");
         return records(s).Finish().Take();
       },
       true, {L"Metals\\Gold"}, true, {L"material \"Metals\\Huge\": its record is damaged"}},
      {"engine bytes that do not parse",
       [&] {
         Stream s;
         s.Start().Material(L"Metals\\Junk", L"Junk", L"Metals", Bytes{'n', 'o', 't'});
         return records(s).Finish().Take();
       },
       true, {L"Metals\\Gold"}, true, {L"material \"Metals\\Junk\": its data is not one the renderer reads"}},
      {"data chunks that claim more than their records hold",
       [&] {
         Stream s;
         s.Start().HostileLength().Material(L"Metals\\Iron", L"Iron", L"Metals", gold);
         s.HostileLength().Plant(L"Trees\\Oak", L"Oak", L"Trees", PlantBytes(9.0));
         s.HostileLength().Bitmap(L"D:\\Maps\\wall.jpg", "wall");
         return records(s).Finish().Take();
       },
       true, {L"Metals\\Gold"}, true,
       {L"material \"Metals\\Iron\": its record is damaged", L"plant \"Trees\\Oak\": its record is damaged",
        L"picture \"D:\\Maps\\wall.jpg\": its record is damaged"}},
      {"a data chunk of another typecode",
       [&] {
         Stream s;
         s.Start().Begin(TRANSPORT_MATERIAL_RECORD).Begin(TRANSPORT_BITMAP_DATA).End().End();
         return records(s).Finish().Take();
       },
       true, {L"Metals\\Gold"}, true, {L"a material record: its record is damaged"}},
      {"no end of records",
       [&] { Stream s; return records(s.Start()).End().Take(); }, false, {L"Metals\\Gold"}, true},
  };
  // Same name and library as the Gold in the streams, but without the plug-in id, so no case may
  // rename it, including those in which Gold is placed.
  AddHostMaterial(L"Gold", L"Metals", false);
  const std::vector<Named> materials = HostMaterials();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Linux("dest"));
    fs::create_directories(Linux("dest"));
    // Both import libraries are removed so that their creation shows up as a new file in each case
    // that reaches that step.
    fs::remove(ImportLibrary(0));
    fs::remove(ImportLibrary(1));
    const std::set<std::string> before = Files();
    EXPECT_EQ(Read(c.make()), c.result);
    EXPECT_EQ(List(run->m_MaterialKeys), c.materials);
    // What a sound stream holds and was not placed is named with why.
    EXPECT_EQ(List(run->m_NotExtracted), c.notExtracted);
    std::set<std::string> expected;
    if (c.bitmap) expected.insert("dest/brick.jpg");
    // The import libraries are made only for a stream whose header and
    // version were accepted.
    if (!c.materials.empty() || c.result) {
      expected.insert("Vantor/Support/VantorTransport.mlib");
      expected.insert("Vantor/Support/VantorTransport.plib");
    }
    EXPECT_EQ(Added(before), expected);
    EXPECT_EQ(HostMaterials(), materials);
  }
}

// Tries every length from zero to one byte short of the whole, so the cut falls inside each chunk
// header, string and data block in turn. A partial read may leave complete records behind, but it
// must report failure.
TEST_F(MaterialTransferReadTest, AStreamCutAtAnyByteFailsAndKeepsTheImportLibrary) {
  const Bytes whole = Stream()
                          .Start()
                          .Material(L"Metals\\Gold", L"Gold", L"Metals", MaterialBytes(0.75f))
                          .Plant(L"Trees\\Oak", L"Oak", L"Trees", PlantBytes(9.0))
                          .Bitmap(L"brick.jpg", "brick")
                          .Finish()
                          .Take();
  MakeLibrary(0, ImportLibrary(0), {{L"Earlier\\Kept", 0.125f}});
  AddHostMaterial(L"Silver", L"Metals");
  const std::vector<Named> materials = HostMaterials();
  const std::set<std::string> allowed{"Vantor/Support/VantorTransport.mlib", "Vantor/Support/VantorTransport.plib",
                                      "dest/brick.jpg"};
  // Taken once, before the loop: files left by earlier cuts stay visible, and each pass checks
  // that everything added so far is on the allowed list.
  const std::set<std::string> before = Files();
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    SCOPED_TRACE(cut);
    ASSERT_FALSE(Read(Bytes(whole.begin(), whole.begin() + cut)));
    for (const std::string& file : Added(before)) ASSERT_TRUE(allowed.count(file)) << file;
  }
  EXPECT_DOUBLE_EQ(Value(0, ImportLibrary(0), L"Earlier\\Kept"), 0.125);
  EXPECT_EQ(HostMaterials(), materials);
  // The uncut stream must succeed after all the failures, which shows that the cuts caused them
  // and that the library left behind can still be written to.
  EXPECT_TRUE(Read(whole));
}

// ------------------------------------------------------------------- files

TEST_F(MaterialTransferReadTest, AFileIsReadIntoItsOwnFolderAndAFailureSaysSoOnce) {
  // ReadFile is given no destination here, so the picture lands next to the file, in "import". Its
  // first argument is the quiet flag: false lets a failure show its message box, true suppresses
  // it.
  const Bytes stream = Stream()
                           .Start()
                           .Material(L"Metals\\Gold", L"Gold", L"Metals", MaterialBytes(0.75f))
                           .Bitmap(L"D:\\Maps\\brick.jpg", "brick")
                           .Finish()
                           .Take();
  fs::create_directories(Linux("import"));
  std::ofstream(Linux("import/shared.vtmat"), std::ios::binary).write(reinterpret_cast<const char*>(stream.data()),
                                                                      std::streamsize(stream.size()));
  CVantorExportMaterials good;
  ASSERT_TRUE(good.ReadFile(false, doc, nullptr, Win("import/shared.vtmat").c_str()));
  EXPECT_EQ(FileText(Linux("import/brick.jpg")), "brick");
  EXPECT_DOUBLE_EQ(Value(0, ImportLibrary(0), L"Metals\\Gold"), 0.75);
  EXPECT_TRUE(Shown(headless::ShownKind::MessageBox).empty());

  struct Case {
    const char* file;
    std::string contents;   // empty: no file
    std::wstring text;      // the one box
  };
  const std::wstring missing = Win("import/missing.vtmat");
  const std::wstring forged = Win("import/forged.vtmat");
  // The forged file is the good stream with the six letters after the four-byte length replaced by
  // lower-case ones. It opens normally and fails on the header, which gives a different message
  // from a file that cannot be opened.
  const Case cases[] = {
      {"import/missing.vtmat", "", L"Error reading file " + missing},
      {"import/forged.vtmat", std::string(stream.begin(), stream.end()).replace(4, 6, "vantor"),
       L"Invalid material file.\n\n" + forged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    headless::ScriptedUser::ClearLog();
    if (!c.contents.empty()) std::ofstream(Linux(c.file), std::ios::binary) << c.contents;
    CVantorExportMaterials failing;
    EXPECT_FALSE(failing.ReadFile(false, doc, nullptr, Win(c.file).c_str()));
    const std::vector<headless::Shown> boxes = Shown(headless::ShownKind::MessageBox);
    // Exactly one box: a failure noticed deeper in the read must not be reported a second time by
    // ReadFile. The log is cleared before each attempt, since it would otherwise still hold the
    // boxes of the one before.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.text);
    EXPECT_EQ(boxes[0].caption, L"Vantor");
    headless::ScriptedUser::ClearLog();
    EXPECT_FALSE(failing.ReadFile(true, doc, nullptr, Win(c.file).c_str()));
    EXPECT_TRUE(Shown(headless::ShownKind::MessageBox).empty());
  }
}

}  // namespace

namespace {

// ------------------------------------------------------------- round trips

class MaterialTransferRoundTripTest : public transport::TransportTest {};

// Uses the writer's own output in place of a hand-built stream, so the two sides are checked
// against each other. The model itself uses only Gold; Iron is named by the plant, and it must
// still arrive in the import library.
TEST_F(MaterialTransferRoundTripTest, WhatAModelWritesIsReadIntoTheImportLibraryAndTheModelPointsAtIt) {
  const std::wstring picture = MakePicture(Support(L"brick.jpg"), 17);
  MakeMaterialLibrary(Support(L"Metals.mlib"), {{L"Gold", picture}, {L"Iron", L""}});
  MakePlantLibrary(Support(L"Trees.plib"), L"Oak", L"Metals", L"Iron", L"Iron", {});
  AddLibraryMaterial(L"Gold", Support(L"Metals.mlib"));
  const CQuarnObject* oak = AddPlant(L"Oak", Support(L"Trees.plib"));
  ASSERT_NE(oak, nullptr);
  CVantorExportMaterials writer;
  const transport::Bytes stream = WriteToMemory(writer);
  const transport::Bytes pictureBytes = ReadBytes(picture);

  // The destination is a separate folder, so the picture found there can only have come from the
  // stream and not from the original in the support folder.
  CreateDirectoryW(InHome(L"dest").c_str(), nullptr);
  CVantorExportMaterials reader;
  reader.m_DestinationFolder = InHome(L"dest").c_str();
  LX_MemoryArchive archive(stream.data(), stream.size(), LX::archive_mode::read);
  ASSERT_TRUE(reader.Read(archive, oxdoc, doc, true));

  // The read list must match the written one in order as well as content.
  EXPECT_EQ(List(TransportReadContent->m_Materials), List(TransportWriteContent->m_Materials));
  EXPECT_EQ(List(TransportReadContent->m_Plants), (std::vector<std::wstring>{L"Trees\\Oak"}));
  EXPECT_EQ(List(TransportReadContent->m_Bitmaps), (std::vector<std::wstring>{picture}));
  EXPECT_EQ(ReadBytes(InHome(L"dest\\brick.jpg")), pictureBytes);
  for (const wchar_t* name : {L"Gold", L"Iron"}) {
    SCOPED_TRACE(win32::ToUtf8(name));
    COx3Material source, copy;
    ASSERT_EQ(source.Load(name, Support(L"Metals.mlib").c_str()), 1);
    // The copy is loaded under its key, "Metals\Gold", from the import library and the source
    // under its plain name from its own library. Equal colours show that the definition came
    // through unchanged under the new path.
    ASSERT_EQ(copy.Load((std::wstring(L"Metals\\") + name).c_str(), Support(L"VantorTransport.mlib").c_str()), 1);
    float a[3] = {}, b[3] = {};
    source.Color(a);
    copy.Color(b);
    EXPECT_EQ(std::vector<float>(a, a + 3), std::vector<float>(b, b + 3));
  }
  COx3PlantDef tree(nullptr);
  EXPECT_EQ(tree.Load(L"Trees\\Oak", Support(L"VantorTransport.plib").c_str()), 1);

  // Gold is the first material the test added, so it sits at index 0. The plant is read through
  // the pointer obtained before writing, as its record is updated in place.
  const CQuarnMaterial& gold = doc->MaterialTable()[0];
  EXPECT_EQ(std::wstring(gold.MaterialName().Array()), L"Metals\\Gold");
  EXPECT_EQ(std::wstring(gold.Library().Array()), L"VantorTransport");
  wchar_t name[512] = {}, library[260] = {};
  GetPlantUserData(oak)->Plant.Name(name, 512);
  GetPlantUserData(oak)->Plant.Library(library, 260);
  EXPECT_EQ(std::wstring(name), L"Trees\\Oak");
  EXPECT_EQ(std::wstring(library), L"VantorTransport");
}

}  // namespace
