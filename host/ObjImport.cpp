/*
 * Turns an OBJ file into mesh objects of the document in two phases. The first parses the file
 * with tinyobj, splits each shape by material into StagedObject meshes, checks numbers and
 * indices, and names what is unnamed; it can give up at any check because the document is still
 * untouched. The second runs between the begin and end notices to the watchers and adds each
 * material at its first use, then the mesh that needs it. A new check that may refuse the file
 * therefore belongs in the first phase.
 */
#include "ObjImport.h"

#include <QuarnSdk.h>

#include <tiny_obj_loader.h>

#include <cmath>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "HostCommands.h"

namespace quarnhost {

namespace {

// Refuses infinity as well as NaN. An empty list passes, so a file without normals or texture
// coordinates is not held back here.
bool Finite(const std::vector<tinyobj::real_t>& values) {
  for (tinyobj::real_t v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

LX_Color ColorOf(const tinyobj::real_t c[3]) {
  LX_Color color;
  color.SetFractionalRGB(c[0], c[1], c[2]);
  return color;
}

// The file a material's texture names, as a Windows path beside the OBJ file.
std::wstring TexturePath(const std::string& folder, const std::string& name) {
  // The empty result tells ImportObj to add no texture. Otherwise "wood.png" with the folder
  // "/home/a/" becomes "/home/a/wood.png" before conversion, while a name with a leading "/" is
  // taken as it is.
  if (name.empty()) return {};
  const std::string path = (!name.empty() && name[0] == '/') ? name : folder + name;
  return win32::ToWindowsPath(path);
}

// A message of the OBJ reader with the files it names (the model's, its
// material library's) shown as the Windows paths the user knows them by.
std::string WithWindowsPaths(std::string text, const std::string& folder) {
  // An empty folder would be found at every position of the text, so there is nothing to search
  // for.
  if (folder.empty()) return text;
  // The reader sets the paths it names in brackets or quotes.
  static const char kEnds[] = "\t\r\n[]`'\"";
  for (size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at)) {
    // The path runs from the folder to the next bracket, quote, tab or line end. A space does not
    // end it, so file names with spaces are converted whole.
    size_t end = text.find_first_of(kEnds, at);
    if (end == std::string::npos) end = text.size();
    const std::string shown = win32::ToUtf8(win32::ToWindowsPath(text.substr(at, end - at)));
    text.replace(at, end - at, shown);
    // Goes on behind the inserted path. Searching it again could find the folder in it once more
    // and never finish.
    at += shown.size();
  }
  return text;
}

// One part of an OBJ shape that uses a single material; a shape with faces in three materials
// gives three of these, all with the shape's name. The material stays -1 for faces without one.
struct StagedObject {
  std::wstring name;
  int material = -1;   // index into the OBJ's materials
  LX_Mesh mesh;
};

}  // namespace

int ImportObj(CQuarnDoc& doc, const std::wstring& path) {
  CQuarnApp& app = QuarnApp();
  const std::string linux_path = win32::ToLinuxPath(path);
  const size_t slash = linux_path.find_last_of('/');
  // Keeps the closing "/", so that names can be appended directly: "/home/a/tri.obj" gives
  // "/home/a/". It is empty when the path has no "/".
  const std::string folder = slash == std::string::npos ? std::string() : linux_path.substr(0, slash + 1);

  tinyobj::ObjReaderConfig config;
  // Faces keep their own corner count, so that quads reach the mesh as quads; the loop below
  // splits larger faces itself.
  config.triangulate = false;
  config.vertex_color = false;
  config.mtl_search_path = folder;
  tinyobj::ObjReader reader;
  if (!reader.ParseFromFile(linux_path, config)) {
    std::string reason = reader.Error();
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r')) reason.pop_back();
    if (reason.empty()) reason = "the file cannot be read";
    app.Print(L"Unable to import \"%s\": %s. Nothing was imported.\n", path.c_str(),
              win32::FromUtf8(WithWindowsPaths(reason, folder)).c_str());
    return -1;
  }
  // A warning is printed but does not stop the import.
  if (!reader.Warning().empty()) {
    std::string warning = reader.Warning();
    while (!warning.empty() && (warning.back() == '\n' || warning.back() == '\r')) warning.pop_back();
    app.Print(L"Import of \"%s\": %s\n", path.c_str(), win32::FromUtf8(WithWindowsPaths(warning, folder)).c_str());
  }
  const tinyobj::attrib_t& attrib = reader.GetAttrib();
  const auto& shapes = reader.GetShapes();
  const auto& materials = reader.GetMaterials();
  // Prints the reason and answers -1, so that a check can refuse the file in one return statement.
  // It may be used only while the document is unchanged, since its message says that nothing was
  // imported.
  auto bad = [&](const wchar_t* why) {
    app.Print(L"Unable to import \"%s\": %s. Nothing was imported.\n", path.c_str(), why);
    return -1;
  };
  if (!Finite(attrib.vertices) || !Finite(attrib.normals) || !Finite(attrib.texcoords))
    return bad(L"it holds coordinates that are not numbers");
  // The reader's arrays are flat: 3 numbers for a position or normal, 2 for a texture coordinate.
  // With 24 numbers in vertices there are 8 positions, and valid indices run from 0 to 7.
  const int vertex_count = static_cast<int>(attrib.vertices.size() / 3);
  const int normal_count = static_cast<int>(attrib.normals.size() / 3);
  const int texcoord_count = static_cast<int>(attrib.texcoords.size() / 2);

  // Everything is staged and checked before the document changes.
  std::vector<StagedObject> staged;
  for (const tinyobj::shape_t& shape : shapes) {
    const tinyobj::mesh_t& m = shape.mesh;
    // Holds positions in staged rather than pointers, because push_back may move the objects. Both
    // maps start anew for each shape, so shapes never share an object or a vertex.
    std::map<int, size_t> by_material;   // material id -> staged object
    // Corners that agree in all four numbers share one mesh vertex. The material is part of the
    // key because the stored index counts within that material's own mesh; a position used by two
    // materials needs a vertex in each.
    std::map<std::tuple<int, int, int, int>, int> vertex_of;   // material, v, vt, vn -> mesh vertex
    size_t offset = 0;
    for (size_t f = 0; f < m.num_face_vertices.size(); ++f) {
      const int corners = m.num_face_vertices[f];
      if (corners < 3) return bad(L"a face has fewer than three corners");
      // Checked before any corner is read, so that the index list is not read past its end.
      if (offset + static_cast<size_t>(corners) > m.indices.size()) return bad(L"a face is cut short");
      const int material = f < m.material_ids.size() ? m.material_ids[f] : -1;
      if (material >= static_cast<int>(materials.size())) return bad(L"a face names a material that does not exist");
      // The size is the place the new object will get. When the material is already known, emplace
      // leaves its entry alone and that object is used again.
      auto [it, inserted] = by_material.emplace(material, staged.size());
      if (inserted) {
        StagedObject o;
        o.name = win32::FromUtf8(shape.name);
        o.material = material;
        staged.push_back(std::move(o));
      }
      // Good for this face only: the next face may add to staged and move its elements.
      StagedObject& object = staged[it->second];
      std::vector<int> v;
      for (int c = 0; c < corners; ++c) {
        const tinyobj::index_t& index = m.indices[offset + static_cast<size_t>(c)];
        // A position is required, but a negative normal or texture index means that the corner has
        // none and is allowed. Only their upper ends are checked here.
        if (index.vertex_index < 0 || index.vertex_index >= vertex_count ||
            index.normal_index >= normal_count || index.texcoord_index >= texcoord_count)
          return bad(L"a face names a vertex that does not exist");
        const auto key = std::make_tuple(material, index.vertex_index, index.texcoord_index, index.normal_index);
        auto found = vertex_of.find(key);
        if (found == vertex_of.end()) {
          const tinyobj::real_t* p = &attrib.vertices[3 * static_cast<size_t>(index.vertex_index)];
          LX_3dVector normal;
          LX_2dPoint tc;
          if (index.normal_index >= 0) {
            const tinyobj::real_t* n = &attrib.normals[3 * static_cast<size_t>(index.normal_index)];
            normal = LX_3dVector(n[0], n[1], n[2]);
          }
          if (index.texcoord_index >= 0) {
            const tinyobj::real_t* t = &attrib.texcoords[2 * static_cast<size_t>(index.texcoord_index)];
            tc = LX_2dPoint(t[0], t[1]);
          }
          // A null pointer marks a missing normal or texture coordinate, so that no zero vector
          // passes for real data.
          const int added = object.mesh.AppendVertex(LX_3dPoint(p[0], p[1], p[2]),
                                                      index.normal_index >= 0 ? &normal : nullptr,
                                                      index.texcoord_index >= 0 ? &tc : nullptr);
          found = vertex_of.emplace(key, added).first;
        }
        v.push_back(found->second);
      }
      // The corners of all faces follow each other in one list: after a quad at offset 0 the next
      // face starts at 4.
      offset += static_cast<size_t>(corners);
      if (corners == 3) {
        object.mesh.AppendTriangle(v[0], v[1], v[2]);
      } else if (corners == 4) {
        object.mesh.AppendQuad(v[0], v[1], v[2], v[3]);
      } else if (corners > 4) {
        // A fan around the first corner: five corners give 0-1-2, 0-2-3 and 0-3-4. This suits
        // convex faces.
        for (int c = 1; c + 1 < corners; ++c) object.mesh.AppendTriangle(v[0], v[c], v[c + 1]);
      }
    }
  }
  // Normals and texture coordinates stay only when every vertex has one.
  for (StagedObject& o : staged) {
    LX_Mesh& mesh = o.mesh;
    // The lists go by vertex number, so one with a different count cannot be matched to the
    // vertices and is dropped whole.
    if (mesh.m_N.Count() != mesh.m_V.Count()) mesh.m_N.Empty();
    if (mesh.m_T.Count() != mesh.m_V.Count()) mesh.m_T.Empty();
    // Also covers a mesh whose incomplete normals were just dropped: all its normals are then
    // computed, including those the file did give.
    if (!mesh.HasVertexNormals()) mesh.ComputeVertexNormals();
  }
  size_t with_faces = 0;
  for (const StagedObject& o : staged) with_faces += o.mesh.FaceCount() > 0;
  // The last check that can refuse the file; the steps after it change only staged names until the
  // watchers are told.
  if (with_faces == 0) return bad(L"it holds no faces");

  // A shape the file leaves unnamed (scanned and converted meshes name
  // none) is named after the file, so that the next command can pick it:
  // "tri", then "tri 2", "tri 3" ... past every name in use.
  std::vector<std::wstring> named;
  {
    const size_t base = linux_path.find_last_of('/') + 1;   // npos + 1 is 0
    std::string stem = linux_path.substr(base);
    const size_t dot = stem.find_last_of('.');
    // Only the last extension goes: "part.v2.obj" becomes "part.v2". A name whose only dot comes
    // first, such as ".obj", stays whole.
    if (dot != std::string::npos && dot > 0) stem.erase(dot);
    const std::wstring file_name = win32::FromUtf8(stem);
    auto in_use = [&](const std::wstring& name) {
      if (doc.FindObjectByName(name.c_str()) != nullptr) return true;
      // Names of staged objects count as well, because they are not in the document yet. Those
      // without faces are left out, as they are never added.
      for (const StagedObject& o : staged)
        if (o.mesh.FaceCount() > 0 && win32::EqualNoCase(o.name, name)) return true;
      return false;
    };
    // Shared by all unnamed objects, so numbers already tried are not tried again. If the document
    // holds "tri", the first object of tri.obj becomes "tri 2" and the next "tri 3".
    int next = 1;
    for (StagedObject& o : staged) {
      if (!o.name.empty() || o.mesh.FaceCount() == 0 || file_name.empty()) continue;
      std::wstring name;
      do {
        name = next == 1 ? file_name : file_name + L" " + std::to_wstring(next);
        ++next;
      } while (in_use(name));
      o.name = name;
      named.push_back(name);
    }
  }

  // No return statement may come between this notice and OnEndOpenDocument below, or watchers
  // would be left with an import that never ends.
  app.NotifyWatchers([&](CQuarnEventWatcher& w) { w.OnBeginOpenDocument(doc, path.c_str(), true, false); });
  // Maps a material of the file to its place in the document's table, with -1 for one not added
  // yet. Materials that no added object uses never enter the document.
  std::vector<int> material_index(materials.size(), -1);
  int added = 0;
  for (StagedObject& o : staged) {
    if (o.mesh.FaceCount() == 0) continue;
    CQuarnObjectAttributes attributes;
    attributes.m_layer_index = doc.LayerTable().CurrentLayerIndex();
    attributes.m_name = o.name.c_str();
    if (o.material >= 0) {
      // A reference, so that the index stored below is found by later objects with the same
      // material and the material is added once.
      int& index = material_index[static_cast<size_t>(o.material)];
      if (index < 0) {
        const tinyobj::material_t& source = materials[static_cast<size_t>(o.material)];
        LX_Material material;
        material.SetMaterialName(win32::FromUtf8(source.name).c_str());
        material.SetAmbient(ColorOf(source.ambient));
        material.SetDiffuse(ColorOf(source.diffuse));
        material.SetSpecular(ColorOf(source.specular));
        material.SetEmission(ColorOf(source.emission));
        // The file's shininess is scaled from 0 to 1000 onto the host's range: 250 becomes a
        // quarter of MaxShine.
        material.SetShine(source.shininess / 1000.0 * LX_Material::MaxShine());
        // Dissolve counts opacity, the opposite of transparency: 1 gives 0, and 0.3 gives 0.7.
        material.SetTransparency(1.0 - source.dissolve);
        material.SetIndexOfRefraction(source.ior);
        const std::wstring bitmap = TexturePath(folder, source.diffuse_texname);
        if (!bitmap.empty()) material.AddTexture(bitmap.c_str(), LX_Texture::bitmap_texture);
        const std::wstring bump = TexturePath(folder, source.bump_texname);
        if (!bump.empty()) material.AddTexture(bump.c_str(), LX_Texture::bump_texture);
        index = doc.MaterialTable().AddMaterial(material);
      }
      // Set only for objects with a material in the file; the others keep the default source of
      // the attributes.
      attributes.SetMaterialSource(LX::material_from_object);
      attributes.m_material_index = index;
    }
    // Counts only meshes the document took, so the number printed and returned can be lower than
    // the number staged.
    if (doc.AddMeshObject(o.mesh, &attributes) != nullptr) ++added;
  }
  app.NotifyWatchers([&](CQuarnEventWatcher& w) { w.OnEndOpenDocument(doc, path.c_str(), true, false); });
  app.Print(L"Imported %d object(s) from \"%s\".\n", added, path.c_str());
  if (!named.empty()) {
    std::wstring names;
    for (const std::wstring& name : named) names += (names.empty() ? L"\"" : L", \"") + name + L"\"";
    app.Print(L"Objects the file gives no name are named after it: %s.\n", names.c_str());
  }
  return added;
}

}  // namespace quarnhost
