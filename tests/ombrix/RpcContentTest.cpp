// RPC content files: what the writer writes reads back, damaged or hostile
// files are refused before anything is taken from them (and an RPC that
// read one has nothing loaded), the preview comes in model units, and the
// document owns the RPCs it accepts.
#include "OmbrixScene.h"

#include <win32/unicode.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>

using namespace ombrix_test;

namespace {

// A quad standing on the origin and a 3 x 2 picture with a transparent
// right column.
ox3::RpcContent SmallContent() {
  ox3::RpcContent c;
  // The accented last letter takes two bytes in UTF-8, so the name has six characters but seven
  // bytes. Layout has to count bytes, or every offset after the name would be one too low.
  c.name = L"Figur\u00e9";
  c.width = 0.5;
  c.height = 1.5;
  // Four corners as x, y, z triples in metres, in the plane y = 0 and as wide and high as the
  // fields above say. Entry 8 is the z of the third corner, 1.5, which the preview test reads
  // again.
  c.vertices = {-0.25, 0, 0, 0.25, 0, 0, 0.25, 0, 1.5, -0.25, 0, 1.5};
  // Two triangles over corners 0 to 3, so 4 is the lowest index that is out of range.
  c.faces = {0, 1, 2, 0, 2, 3};
  c.imageWidth = 3;
  c.imageHeight = 2;
  c.rgba = {200, 20, 20,  255, 200, 20, 20,  255, 0, 0, 0, 0,
            20,  20, 200, 255, 20,  20, 200, 255, 0, 0, 0, 0};
  return c;
}

// Returns a value, so it can only use EXPECT: ASSERT needs a void function. A failed write is
// reported, yet the caller carries on with whatever string came back.
std::string Bytes(const ox3::RpcContent &c,
                  ox3::RpcImageCoding coding = ox3::RpcImageCoding::raw) {
  std::string bytes, error;
  EXPECT_TRUE(ox3::WriteRpcFile(c, coding, bytes, &error)) << error;
  return bytes;
}

// Truncates, so a second call on the same path replaces the file, which the refused-load test
// relies on. The stream closes on return, before an RPC opens the file. A failed ASSERT leaves
// only this helper, not the calling test.
void WriteFile(const std::string &path, const std::string &bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  ASSERT_TRUE(out.good());
}

// Overwrites bytes in place and never lengthens the file. It copies with memcpy because the
// offsets are not aligned: the width of SmallContent lies at byte 19. The type decides how many
// bytes change, so integer fields name it explicitly, while a double is deduced from its value.
template <class T> void Put(std::string &bytes, std::size_t offset, T value) {
  ASSERT_LE(offset + sizeof(T), bytes.size());
  std::memcpy(&bytes[offset], &value, sizeof(T));
}

// Where the fields of SmallContent's raw file lie.
struct Layout {
  // This is the offset of the name's length, not of its text, which starts four bytes later at 12.
  std::size_t name = 8, width, height, vertexCount, faceCount, vertices, faces,
              coding, imageWidth, imageHeight, pixels;
  explicit Layout(const ox3::RpcContent &c) {
    // With the seven bytes of SmallContent's name, width is at 19, height at 27, the counts at 35
    // and 39, vertices at 43, faces at 43 + 12 * 8 = 139, coding at 163 and pixels at 175. The 24
    // pixel bytes end the file at 199. These offsets hold for the raw coding; a PNG file differs
    // after the coding field.
    const std::size_t nameBytes = win32::ToUtf8(c.name).size();
    width = 12 + nameBytes;
    height = width + 8;
    vertexCount = height + 8;
    faceCount = vertexCount + 4;
    vertices = faceCount + 4;
    faces = vertices + c.vertices.size() * 8;
    coding = faces + c.faces.size() * 4;
    imageWidth = coding + 4;
    imageHeight = imageWidth + 4;
    pixels = imageHeight + 4;
  }
};

// Compares doubles exactly, since a round trip must keep every bit of a finite value. EXPECT
// rather than ASSERT lets one run list all the fields that differ.
void ExpectSame(const ox3::RpcContent &a, const ox3::RpcContent &b) {
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(a.width, b.width);
  EXPECT_EQ(a.height, b.height);
  EXPECT_EQ(a.vertices, b.vertices);
  EXPECT_EQ(a.faces, b.faces);
  EXPECT_EQ(a.imageWidth, b.imageWidth);
  EXPECT_EQ(a.imageHeight, b.imageHeight);
  EXPECT_EQ(a.rgba, b.rgba);
}

TEST(RpcFile, WrittenContentReadsBackInBothCodings) {
  TempFolder folder;
  const ox3::RpcContent c = SmallContent();
  for (ox3::RpcImageCoding coding :
       {ox3::RpcImageCoding::raw, ox3::RpcImageCoding::png}) {
    SCOPED_TRACE(int(coding));
    const std::string bytes = Bytes(c, coding);
    ox3::RpcContent read;
    std::string error;
    ASSERT_TRUE(ox3::ReadRpcFile(bytes.data(), bytes.size(), read, &error))
        << error;
    ExpectSame(read, c);

    // And through an engine RPC, from a file.
    WriteFile(folder.Linux("figure.rpc"), bytes);
    COx3Doc doc;
    // This RPC lives on the stack and is never given to the document, which would delete it.
    // Declared after the document, it is also destroyed before it.
    COx3Rpc rpc(&doc);
    rpc.SetFileName(folder.Windows("figure.rpc").c_str());
    ASSERT_GT(rpc.Load(), 0);
    ASSERT_EQ(rpc.IsLoaded(), 1);
    ExpectSame(*rpc.Content(), c);
  }
}

TEST(RpcFile, DamagedAndHostileFilesAreRefused) {
  const ox3::RpcContent c = SmallContent();
  const std::string good = Bytes(c);
  const Layout at(c);
  const double nan = std::numeric_limits<double>::quiet_NaN(),
               inf = std::numeric_limits<double>::infinity();
  // Each case gets its own copy of the good file and damages one aspect of it, so a refusal can be
  // traced to that aspect.
  struct Case {
    const char *what;
    std::function<void(std::string &)> damage;
  };
  // The values sit just past a boundary where there is one. Index 4 is the first beyond four
  // vertices, and an image height of 3 asks for 3 * 3 * 4 = 36 pixel bytes where 24 remain. The
  // lambdas hold the layout, nan and inf by reference, so they must run inside this test.
  const Case cases[] = {
      {"empty", [](std::string &b) { b.clear(); }},
      {"another magic", [](std::string &b) { b[0] = 'X'; }},
      {"version 2", [](std::string &b) { Put<uint32_t>(b, 4, 2); }},
      {"version 0", [](std::string &b) { Put<uint32_t>(b, 4, 0); }},
      {"name longer than the file",
       [&](std::string &b) { Put<uint32_t>(b, at.name, 0xFFFFFFFFu); }},
      {"name over the limit",
       [&](std::string &b) {
         Put<uint32_t>(b, at.name, ox3::kRpcMaxNameBytes + 1);
       }},
      {"name not UTF-8", [&](std::string &b) { b[at.name + 4] = char(0xFF); }},
      {"width NaN", [&](std::string &b) { Put(b, at.width, nan); }},
      {"width zero", [&](std::string &b) { Put(b, at.width, 0.0); }},
      {"width negative", [&](std::string &b) { Put(b, at.width, -1.0); }},
      {"height infinite", [&](std::string &b) { Put(b, at.height, inf); }},
      {"height absurd", [&](std::string &b) { Put(b, at.height, 1e9); }},
      {"no vertices",
       [&](std::string &b) { Put<uint32_t>(b, at.vertexCount, 0); }},
      {"hostile vertex count",
       [&](std::string &b) { Put<uint32_t>(b, at.vertexCount, 0xFFFFFFFFu); }},
      {"vertex count past the file",
       [&](std::string &b) { Put<uint32_t>(b, at.vertexCount, 100000); }},
      {"no faces", [&](std::string &b) { Put<uint32_t>(b, at.faceCount, 0); }},
      {"hostile face count",
       [&](std::string &b) { Put<uint32_t>(b, at.faceCount, 0x7FFFFFFFu); }},
      {"vertex NaN", [&](std::string &b) { Put(b, at.vertices + 8, nan); }},
      {"vertex infinite",
       [&](std::string &b) { Put(b, at.vertices + 16, -inf); }},
      {"vertex absurdly far",
       [&](std::string &b) { Put(b, at.vertices, 1e300); }},
      {"face index out of range",
       [&](std::string &b) { Put<uint32_t>(b, at.faces + 4, 4); }},
      {"face index negative",
       [&](std::string &b) { Put<int32_t>(b, at.faces + 8, -1); }},
      {"unknown image coding",
       [&](std::string &b) { Put<uint32_t>(b, at.coding, 7); }},
      {"image width zero",
       [&](std::string &b) { Put<uint32_t>(b, at.imageWidth, 0); }},
      {"image height zero",
       [&](std::string &b) { Put<uint32_t>(b, at.imageHeight, 0); }},
      {"image side absurd",
       [&](std::string &b) { Put<uint32_t>(b, at.imageWidth, 100000); }},
      {"image too many pixels",
       [&](std::string &b) {
         // Here the product is what counts: 8192 * 8192 is 67,108,864 pixels, or 268,435,456 bytes
         // as RGBA.
         Put<uint32_t>(b, at.imageWidth, 8192);
         Put<uint32_t>(b, at.imageHeight, 8192);
       }},
      {"image larger than its pixels",
       [&](std::string &b) { Put<uint32_t>(b, at.imageHeight, 3); }},
      {"a byte after the image", [](std::string &b) { b.push_back('\0'); }},
      {"PNG longer than the file",
       [&](std::string &b) {
         // Cuts off the coding and all that follows it, then appends a PNG tail: coding 1, the
         // byte length, the picture. The length claims 65536 bytes, but only 16 follow.
         b.resize(at.coding);
         const uint32_t png[2] = {1, 0x10000};
         b.append(reinterpret_cast<const char *>(png), sizeof png);
         b.append(16, '\0');
       }},
      {"PNG bytes that are no picture",
       [&](std::string &b) {
         b.resize(at.coding);
         // The length of 8 matches the eight bytes appended, so a length check finds nothing wrong
         // and the refusal has to come from decoding the picture.
         const uint32_t png[2] = {1, 8};
         b.append(reinterpret_cast<const char *>(png), sizeof png);
         b.append("notapng!");
       }},
  };

  TempFolder folder;
  COx3Doc doc;
  for (const Case &k : cases) {
    SCOPED_TRACE(k.what);
    std::string bytes = good;
    k.damage(bytes);
    ox3::RpcContent kept;
    // A marker in the output: it must survive the refusal, while the vectors, which start empty,
    // must stay so. Together they show that the reader fills its result only after the whole file
    // has passed.
    kept.name = L"kept";
    std::string error;
    EXPECT_FALSE(ox3::ReadRpcFile(bytes.data(), bytes.size(), kept, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(kept.name, L"kept"); // nothing taken from the file
    EXPECT_TRUE(kept.vertices.empty() && kept.rgba.empty());

    // An RPC that held content before has nothing after the refused load.
    WriteFile(folder.Linux("figure.rpc"), good);
    COx3Rpc rpc(&doc);
    rpc.SetFileName(folder.Windows("figure.rpc").c_str());
    // Must stop the test on failure. Without content loaded first, the checks after the second
    // load would pass without showing that old content is dropped.
    ASSERT_GT(rpc.Load(), 0);
    WriteFile(folder.Linux("figure.rpc"), bytes);
    EXPECT_EQ(rpc.Load(), 0);
    EXPECT_EQ(rpc.IsLoaded(), 0);
    EXPECT_EQ(rpc.PreviewGeometry(), nullptr);
    // The refusal also matters for ownership: the RPC is on the stack, and a document that
    // accepted it would later delete it.
    EXPECT_EQ(doc.AddRpc(&rpc), -1);
  }
}

TEST(RpcFile, EveryCutShortFileIsRefused) {
  for (ox3::RpcImageCoding coding :
       {ox3::RpcImageCoding::raw, ox3::RpcImageCoding::png}) {
    const std::string good = Bytes(SmallContent(), coding);
    // Tries each length from 0 to one byte short of the whole. The buffer stays complete and only
    // the size shrinks, so a reader that looked past the size would find good bytes, accept the
    // file and fail here.
    for (std::size_t size = 0; size < good.size(); ++size) {
      ox3::RpcContent out;
      EXPECT_FALSE(ox3::ReadRpcFile(good.data(), size, out))
          << "cut at " << size << " of " << good.size();
    }
  }
}

TEST(RpcFile, TheWriterRefusesWhatTheReaderWould) {
  struct Case {
    const char *what;
    std::function<void(ox3::RpcContent &)> spoil;
  };
  // Each case breaks one rule of valid content: 11 numbers cannot form triples, index 9 exceeds
  // four vertices, and four bytes are one pixel where six are due.
  const Case cases[] = {
      {"height NaN",
       [](ox3::RpcContent &c) {
         c.height = std::numeric_limits<double>::quiet_NaN();
       }},
      {"no vertices", [](ox3::RpcContent &c) { c.vertices.clear(); }},
      {"vertices not in triples",
       [](ox3::RpcContent &c) { c.vertices.pop_back(); }},
      {"face index out of range", [](ox3::RpcContent &c) { c.faces[5] = 9; }},
      {"pixels missing", [](ox3::RpcContent &c) { c.rgba.resize(4); }},
      {"image without size", [](ox3::RpcContent &c) { c.imageWidth = 0; }},
      {"name too long",
       [](ox3::RpcContent &c) {
         // The letter takes one byte in UTF-8, so this many characters are exactly one byte over
         // the limit.
         c.name.assign(ox3::kRpcMaxNameBytes + 1, L'n');
       }},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.what);
    ox3::RpcContent c = SmallContent();
    k.spoil(c);
    // Starts with text so that a partial write would show: a refused write must leave the caller's
    // string as it was.
    std::string bytes = "untouched", error;
    EXPECT_FALSE(ox3::WriteRpcFile(c, ox3::RpcImageCoding::raw, bytes, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(bytes, "untouched");
  }
}

TEST(RpcFile, MissingFileAndEmptyNameLoadNothing) {
  TempFolder folder;
  // An RPC may be made without a document. Loading then still answers 0 for a missing name or
  // file.
  COx3Rpc rpc(nullptr);
  EXPECT_EQ(rpc.Load(), 0); // no name
  rpc.SetFileName(folder.Windows("nowhere.rpc").c_str());
  EXPECT_EQ(rpc.Load(), 0);
  EXPECT_EQ(rpc.IsLoaded(), 0);
  EXPECT_EQ(rpc.PreviewGeometry(), nullptr);
}

TEST(RpcPreview, ComesInModelUnitsOfTheDocument) {
  TempFolder folder;
  const ox3::RpcContent c = SmallContent();
  WriteFile(folder.Linux("figure.rpc"), Bytes(c));
  // Metres per model unit: metres, millimetres, feet.
  for (double scale : {1.0, 0.001, 0.3048}) {
    SCOPED_TRACE(scale);
    // A new document for each scale, so no turn inherits units from the one before.
    COx3Doc doc;
    ASSERT_EQ(doc.SetScale(scale), 1);
    COx3Rpc rpc(&doc);
    rpc.SetFileName(folder.Windows("figure.rpc").c_str());
    const double away[3] = {10, 20, 30}; // the preview is not placed
    rpc.SetLocation(away);
    ASSERT_GT(rpc.Load(), 0);
    COx3RpcPreview *preview = rpc.PreviewGeometry();
    ASSERT_NE(preview, nullptr);
    ASSERT_EQ(preview->vertexCount, 4);
    ASSERT_EQ(preview->faceCount, 2);
    // Contents are in metres and the scale is metres per unit, so dividing gives units: 1.5 m
    // becomes 1500 at 0.001 and about 4.92 at 0.3048. Twelve numbers are four vertices of three.
    for (int i = 0; i < 12; ++i)
      EXPECT_DOUBLE_EQ(preview->vertices[i], c.vertices[std::size_t(i)] / scale)
          << i;
    for (int f = 0; f < 2; ++f)
      for (int k = 0; k < 3; ++k)
        EXPECT_EQ(preview->faces[f].vi[k],
                  int(c.faces[std::size_t(f * 3 + k)]));
    // Two previews live side by side until each is released.
    COx3RpcPreview *second = rpc.PreviewGeometry();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, preview);
    // The caller hands each preview back to the RPC that made it. The other one is read
    // afterwards, so the two must not share a vertex buffer.
    rpc.ReleasePreviewGeometry(preview);
    EXPECT_DOUBLE_EQ(second->vertices[8], 1.5 / scale);
    rpc.ReleasePreviewGeometry(second);
    rpc.ReleasePreviewGeometry(nullptr); // nothing of its own: ignored
  }
}

TEST(RpcDocument, AddRpcTakesLoadedContentOfItsOwnDocumentOnce) {
  TempFolder folder;
  WriteFile(folder.Linux("figure.rpc"), Bytes(SmallContent()));
  const std::wstring file = folder.Windows("figure.rpc");
  // Returns an RPC that nobody owns yet. The caller must put it in a unique_ptr or have a document
  // accept it, or it leaks.
  auto loaded = [&](COx3Doc *doc) {
    auto *rpc = new COx3Rpc(doc);
    rpc->SetFileName(file.c_str());
    EXPECT_GT(rpc->Load(), 0);
    return rpc;
  };
  COx3Doc doc, other;
  EXPECT_EQ(doc.AddRpc(nullptr), -1);
  // A refused RPC stays with its caller, hence the unique_ptr here and in the next two refusals.
  // They are declared after both documents and so are destroyed before them.
  std::unique_ptr<COx3Rpc> foreign(loaded(&other));
  EXPECT_EQ(doc.AddRpc(foreign.get()), -1);
  std::unique_ptr<COx3Rpc> homeless(loaded(nullptr));
  EXPECT_EQ(doc.AddRpc(homeless.get()), -1);
  std::unique_ptr<COx3Rpc> empty(new COx3Rpc(&doc));
  EXPECT_EQ(doc.AddRpc(empty.get()), -1);

  // Held as bare pointers because the document takes them over; a unique_ptr as well would delete
  // them twice.
  COx3Rpc *first = loaded(&doc);
  COx3Rpc *second = loaded(&doc);
  EXPECT_EQ(doc.AddRpc(first), 0);
  EXPECT_EQ(doc.AddRpc(second), 1);
  // Adding the same RPC again is refused, otherwise it would be listed, and later deleted, twice.
  EXPECT_EQ(doc.AddRpc(first), -1);
  ASSERT_EQ(doc.Rpcs().size(), 2u);
  EXPECT_EQ(doc.Rpcs()[0], first);
  EXPECT_EQ(doc.Rpcs()[1], second);
  EXPECT_TRUE(other.Rpcs().empty());

  // Emptying the geometry deletes them (the leak checker sees any left).
  doc.RemoveAllGeometry();
  // From here on first and second point to deleted objects and must not be used. Numbering
  // restarts too: the next RPC accepted gets 0.
  EXPECT_TRUE(doc.Rpcs().empty());
  EXPECT_EQ(doc.AddRpc(loaded(&doc)),
            0); // and the document's end deletes this one
}

#ifdef SHIPPED_RPC_FILE
TEST(RpcShipped, PersonIsAFigureAboutOneSeventyFiveTall) {
  ox3::RpcContent person;
  std::string error;
  ASSERT_TRUE(ox3::LoadRpcFile(SHIPPED_RPC_FILE, person, &error)) << error;
  EXPECT_EQ(person.name, L"Person");
  EXPECT_NEAR(person.height, 1.75, 0.05);
  double top = 0, bottom = 1e9;
  // The third number of each triple is the height. The start values lie outside the expected
  // result, so the first vertices replace them.
  for (int i = 0; i < person.VertexCount(); ++i) {
    top = std::max(top, person.vertices[std::size_t(i) * 3 + 2]);
    bottom = std::min(bottom, person.vertices[std::size_t(i) * 3 + 2]);
  }
  EXPECT_DOUBLE_EQ(bottom, 0.0);
  EXPECT_NEAR(top, 1.75, 0.1);
  // A red shirt, blue trousers, and transparent around them.
  int red = 0, blue = 0, clear = 0;
  for (std::size_t p = 0; p < person.rgba.size(); p += 4) {
    // Alpha is tested first, so a pixel below 128 counts as clear whatever its colour. A coloured
    // pixel must have more than twice each other channel: 200, 20, 20 is red, while greys and skin
    // tones may count as nothing.
    const unsigned char *px = &person.rgba[p];
    if (px[3] < 128)
      ++clear;
    else if (px[0] > 2 * px[1] && px[0] > 2 * px[2])
      ++red;
    else if (px[2] > 2 * px[0] && px[2] > 2 * px[1])
      ++blue;
  }
  const int pixels = person.imageWidth * person.imageHeight;
  EXPECT_GT(red, pixels / 10);
  EXPECT_GT(blue, pixels / 10);
  EXPECT_GT(clear, pixels / 4);
}
#endif

} // namespace
