// The plug-in's document data driven through the quarn program: a model
// whose Vantor data holds a light dome the engine refuses, named
// environments and transport content is opened and saved again. The
// refused dome is reported and costs only itself; the environments and the
// transport content are in the saved model as they came.
#include <lattix.h>
#include <ox3objects.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ChunkBytes.h"
#include "HeadlessTest.h"
#include "HostTestSupport.h"

namespace {

using chunkbytes::Bytes;
using chunkbytes::Chunk;

constexpr unsigned int kPlugInTable = 0x10000006u, kEndOfFile = 0x1000007Fu, kPlugInData = 0x10000012u;
constexpr unsigned int kTable = 0x00050000u;

void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes Taken(LX_MemoryArchive& archive) { return {archive.Buffer(), archive.Buffer() + archive.SizeOfBuffer()}; }

// The light domes' item: one dome of 10 001 by 1 down lights.
Bytes RefusedDomeItem() {
  LX_MemoryArchive a(LX::archive_mode::write);
  EXPECT_TRUE(a.WriteBool(true) && a.BeginWriteChunk(kTable, 1, 0) && a.WriteInt(1) && a.EndWriteChunk());
  EXPECT_TRUE(a.BeginWriteChunk(LX_ANONYMOUS_CHUNK, 1, 0) && a.BeginWriteChunk(LX_ANONYMOUS_CHUNK, 1, 0));
  bool ok = a.WriteString(L"Huge");
  for (int count : {10001, 1, 0, 0}) ok = ok && a.WriteInt(count);
  for (int i = 0; i < 4; ++i) ok = ok && a.WriteFloat(0.5f);
  for (int i = 0; i < 4; ++i) ok = ok && a.WriteBool(false);
  ok = ok && a.WriteDouble(1.0) && a.WriteString(L"") && a.WriteFloat(5) && a.WriteFloat(3) && a.WriteInt(3) &&
       a.WriteInt(3) && a.WriteFloat(0.6f) && a.WriteFloat(0.6f);
  for (int i = 0; i < 4; ++i) ok = ok && a.WriteBool(true);
  EXPECT_TRUE(ok && a.WriteInt(0) && a.EndWriteChunk() && a.EndWriteChunk());
  return Taken(a);
}

struct Environment {
  std::wstring name;
  Bytes environment, sun, reflected;
  int sunOn = 0, alpha = 0, reserved = 0;
  bool domeOn = false;
};

template <class Engine>
Bytes EngineBytes(Engine& object) {
  COx3WriteBuffer buffer;
  object.Write(&buffer);
  return {buffer.Buffer(), buffer.Buffer() + buffer.BufferSize()};
}

// The model opens on the first record, which the engine document takes and
// hands back: its bytes are the engine's own. The second is never loaded.
const std::vector<Environment>& Environments() {
  static const std::vector<Environment> environments = [] {
    COx3Environment environment;
    const float red[3] = {0.9f, 0.1f, 0.1f};
    environment.SetBackgroundColor(red);
    environment.SetAlphaChannelOn(true);
    COx3Sun sun;
    sun.SetIntensity(0.8f);
    sun.SetOn(true);
    COx3GlobalReflectedEnv reflected;
    reflected.SetOn(true);
    return std::vector<Environment>{
        {L"Sunset", EngineBytes(environment), EngineBytes(sun), EngineBytes(reflected), 1, 1, 9, true},
        {L"Overcast", {7}, {}, Bytes(64, 0xC3), 0, 0, 0, false},
    };
  }();
  return environments;
}

// The named environments' item holding Environments().
Bytes EnvironmentsItem() {
  LX_MemoryArchive a(LX::archive_mode::write);
  EXPECT_TRUE(a.WriteBool(true) && a.BeginWriteChunk(kTable, 1, 0) && a.WriteInt(2) && a.EndWriteChunk());
  for (const Environment& e : Environments()) {
    EXPECT_TRUE(a.BeginWriteChunk(LX_ANONYMOUS_CHUNK, 1, 0) && a.BeginWriteChunk(kTable, 1, 0) &&
                a.WriteString(e.name.c_str()) && a.WriteCompressedBuffer(e.environment.size(), e.environment.data()) &&
                a.WriteCompressedBuffer(e.sun.size(), e.sun.data()) &&
                a.WriteCompressedBuffer(e.reflected.size(), e.reflected.data()) && a.WriteInt(e.sunOn) &&
                a.WriteBool(false) && a.WriteInt(0) && a.WriteBool(e.domeOn) && a.WriteInt(e.alpha) &&
                a.WriteInt(e.reserved) && a.WriteInt(-1) && a.EndWriteChunk() && a.EndWriteChunk());
  }
  return Taken(a);
}

Bytes ReadBuffer(LX_BinaryArchive& a) {
  size_t size = 0;
  bool failedCrc = false;
  if (!a.ReadCompressedBufferSize(&size)) return {0xEE};
  Bytes bytes(size);
  if (!a.ReadCompressedBuffer(size, bytes.data(), &failedCrc)) return {0xEE};
  return bytes;
}

// The named environments of an environments item, as written.
std::vector<Environment> ReadEnvironments(const Bytes& item) {
  std::vector<Environment> read;
  LX_MemoryArchive a(item.data(), item.size());
  bool present = false;
  int major = 0, minor = 0, count = 0;
  if (!a.ReadBool(&present) || !present || !a.BeginReadChunk(kTable, &major, &minor) || !a.ReadInt(&count) ||
      !a.EndReadChunk())
    return read;
  for (int i = 0; i < count; ++i) {
    Environment e;
    LX_wString name;
    bool own = false;
    int dome = 0, hdri = 0;
    if (!a.BeginReadChunk(LX_ANONYMOUS_CHUNK, &major, &minor) || !a.BeginReadChunk(kTable, &major, &minor) ||
        !a.ReadString(name))
      return read;
    e.name = static_cast<const wchar_t*>(name);
    e.environment = ReadBuffer(a);
    e.sun = ReadBuffer(a);
    e.reflected = ReadBuffer(a);
    if (!a.ReadInt(&e.sunOn) || !a.ReadBool(&own) || !a.ReadInt(&dome) || !a.ReadBool(&e.domeOn) ||
        !a.ReadInt(&e.alpha) || !a.ReadInt(&e.reserved) || !a.ReadInt(&hdri) || !a.EndReadChunk() || !a.EndReadChunk())
      return read;
    read.push_back(e);
  }
  return read;
}

// A model file's Vantor blocks (current form), each as its items.
struct Model {
  std::vector<Chunk> top;
  // Calls change(items) for every plug-in block of the current form.
  template <class Change>
  bool ForEachBlock(Change&& change) {
    for (Chunk& table : top) {
      if (table.typecode != kPlugInTable) continue;
      Bytes count(table.content.begin(), table.content.begin() + 4);
      auto records = chunkbytes::Split(table.content, 4);
      if (!records) return false;
      int blocks = 0;
      for (Chunk& record : *records) {
        if (record.value != 0) continue;
        Bytes id(record.content.begin(), record.content.begin() + 16);
        auto data = chunkbytes::Split(record.content, 16);
        if (!data || data->size() != 1 || data->front().typecode != kPlugInData) return false;
        Bytes& block = data->front().content;
        auto frame = chunkbytes::Split(block, 8);
        if (!frame || frame->size() != 1) return false;
        auto items = chunkbytes::Split(frame->front().content);
        if (!items || items->size() != 11) return false;
        change(*items);
        frame->front().content = chunkbytes::Join(*items);
        block = chunkbytes::Join(*frame, Bytes(block.begin(), block.begin() + 8));
        record.content = chunkbytes::Join(*data, id);
        ++blocks;
      }
      table.content = chunkbytes::Join(*records, count);
      return blocks == 2;
    }
    return false;
  }
  Bytes Assemble() {
    Bytes out;
    for (Chunk& c : top) {
      if (c.typecode == kEndOfFile) {
        const uint64_t length = out.size();
        c.content.assign(reinterpret_cast<const unsigned char*>(&length),
                         reinterpret_cast<const unsigned char*>(&length) + 8);
      }
      chunkbytes::Append(out, c);
    }
    return out;
  }
};

class HostProgramDocumentDataTest : public HeadlessTest {
 protected:
  QuarnRun Run(const std::string& commands) {
    return RunQuarn({"--home", Home() + "/home", "--plugins", VANTOR_PLUGIN_FOLDER, "-c", commands});
  }
};

TEST_F(HostProgramDocumentDataTest, EnvironmentsAndTransportContentSurviveARefusedDome) {
  const std::string model = Home() + "/house.qmd";
  const QuarnRun made = Run("_Box 0,0,0 1,1,1 _SaveAs \"" + model + "\"");
  ASSERT_EQ(made.exit_code, 0) << made.output;

  // A transport stream: its header and a body chunk.
  LX_MemoryArchive transport(LX::archive_mode::write);
  ASSERT_TRUE(transport.WriteString("Vantor 2.0 material file") && transport.BeginWriteChunk(0x00010000u, int64_t{0}) &&
              transport.WriteString(L"a material's bytes") && transport.EndWriteChunk());
  const Bytes stream = chunkbytes::Concat({{1}, Taken(transport)});

  auto top = chunkbytes::Split(ReadBytes(model));
  ASSERT_TRUE(top);
  Model file{*top};
  ASSERT_TRUE(file.ForEachBlock([&](std::vector<Chunk>& items) {
    items[2].content = RefusedDomeItem();
    items[7].content = EnvironmentsItem();
    items[9].content = stream;
  }));
  WriteFile(model, file.Assemble());

  const QuarnRun resaved = Run("_Open \"" + model + "\" _Save");
  ASSERT_EQ(resaved.exit_code, 0) << resaved.output;
  EXPECT_TRUE(resaved.Has("The plug-in \"Vantor Photometric 2.0\" could not read its data")) << resaved.output;
  // The stream cannot be extracted (its body holds no records): it is kept
  // and saved again as it came.
  EXPECT_TRUE(resaved.Has("Vantor transport extracted 0 materials, 0 plants and 0 bitmaps from this file."))
      << resaved.output;

  auto saved = chunkbytes::Split(ReadBytes(model));
  ASSERT_TRUE(saved);
  Model again{*saved};
  int blocks = 0;
  ASSERT_TRUE(again.ForEachBlock([&](std::vector<Chunk>& items) {
    ++blocks;
    EXPECT_EQ(items[9].content, stream);
    const std::vector<Environment> read = ReadEnvironments(items[7].content);
    ASSERT_EQ(read.size(), 2u);
    for (size_t i = 0; i < read.size(); ++i) {
      SCOPED_TRACE(i);
      const Environment& e = Environments()[i];
      EXPECT_EQ(read[i].name, e.name);
      EXPECT_EQ(read[i].environment, e.environment);
      EXPECT_EQ(read[i].sun, e.sun);
      EXPECT_EQ(read[i].reflected, e.reflected);
      EXPECT_EQ(read[i].sunOn, e.sunOn);
      EXPECT_EQ(read[i].alpha, e.alpha);
      EXPECT_EQ(read[i].reserved, e.reserved);
      EXPECT_EQ(read[i].domeOn, e.domeOn);
    }
  }));
  EXPECT_EQ(blocks, 2);
}

// A model opened and saved without an edit keeps its bytes, whichever
// Vantor plug-in is the current renderer, but for the aperture of the view
// settings: a read document keeps its own, which its next save writes.
TEST_F(HostProgramDocumentDataTest, AModelOpenedAndSavedWithoutAnEditKeepsItsBytes) {
  // Item 1, the render parameters: seven ints, three floats, an int and a
  // double come before the aperture.
  constexpr size_t kAperture = 7 * 4 + 3 * 4 + 4 + 8;
  // The opened document's engine document is made before the model's
  // views are read: no view gives it a focus, and its aperture is the one
  // of its starting values, focal distance 2, depth-of-field distance 1,
  // lens 1 and fuzz 10: 1 / (0.1 * (2 - 1) * (2 / 1 + 1)).
  const float own = static_cast<float>(1.0 / (0.1 * (2.0 - 1.0) * (2.0 / 1.0 + 1.0)));
  const auto aperture = [](const Bytes& item) {
    float value = 0;
    std::memcpy(&value, item.data() + kAperture, sizeof value);
    return value;
  };
  for (const char* renderer : {"Vantor Raytrace 2.0", "Vantor Photometric 2.0"}) {
    SCOPED_TRACE(renderer);
    const std::string home = Home() + "/" + renderer, first = home + "/first.qmd", second = home + "/second.qmd";
    const auto run = [&home](const std::string& commands) {
      return RunQuarn({"--home", home, "--plugins", VANTOR_PLUGIN_FOLDER, EXAMPLE_SCENE, "-c", commands});
    };
    const QuarnRun made = run(std::string("_SetCurrentRenderPlugIn \"") + renderer + "\" _SaveAs \"" + first + "\"");
    ASSERT_EQ(made.exit_code, 0) << made.output;
    // The renderer stays current in the home's profile: it is current when
    // the model opens.
    const QuarnRun saved = RunQuarn(
        {"--home", home, "--plugins", VANTOR_PLUGIN_FOLDER, "-c", "_Open \"" + first + "\" _SaveAs \"" + second + "\""});
    ASSERT_EQ(saved.exit_code, 0) << saved.output;

    auto before = chunkbytes::Split(ReadBytes(first)), after = chunkbytes::Split(ReadBytes(second));
    ASSERT_TRUE(before && after);
    std::vector<Bytes> apertures;
    Model original{*before}, resaved{*after};
    ASSERT_TRUE(original.ForEachBlock([&](std::vector<Chunk>& items) {
      ASSERT_GE(items[0].content.size(), kAperture + 4);
      // The first document took its focus from the scene's view: a copy of
      // its aperture would show.
      ASSERT_NE(aperture(items[0].content), own);
      apertures.emplace_back(items[0].content.begin() + kAperture, items[0].content.begin() + kAperture + 4);
    }));
    size_t block = 0;
    ASSERT_TRUE(resaved.ForEachBlock([&](std::vector<Chunk>& items) {
      ASSERT_GE(items[0].content.size(), kAperture + 4);
      ASSERT_LT(block, apertures.size());
      EXPECT_EQ(aperture(items[0].content), own);
      // The rest is compared with the first file's bytes.
      std::copy(apertures[block].begin(), apertures[block].end(), items[0].content.begin() + kAperture);
      ++block;
    }));
    EXPECT_EQ(block, apertures.size());
    const Bytes a = original.Assemble(), b = resaved.Assemble();
    ASSERT_EQ(a.size(), b.size());
    const auto differ = std::mismatch(a.begin(), a.end(), b.begin());
    EXPECT_TRUE(differ.first == a.end()) << "the saved model differs from byte " << (differ.first - a.begin());
  }
}

}  // namespace
