#include "SceneContent.h"

#include "Scene.h"
#include "ombrix/Ox3Doc.h"
#include "ombrix/Ox3Rpc.h"

#include <cmath>
#include <map>

namespace ox3 {

namespace {

bool Finite(const Vec3 &v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The content's picture as the tracer samples it; one per content and
// render, shared by every RPC that shows it.
std::shared_ptr<const Image> PictureOf(const RpcContent &content) {
  auto image = std::make_shared<Image>();
  image->width = content.imageWidth;
  image->height = content.imageHeight;
  image->channels = 4;
  image->bytes = content.rgba;
  return image;
}

// The way the billboard faces: towards the camera (parallel views: against
// the view direction), flattened onto the plane across the upright axis.
// Seen from straight along the axis, the content keeps the front it has in
// its own file (-y, turned with the RPC's x axis).
Vec3 Facing(const SceneCamera &camera, const Vec3 &location, const Vec3 &up,
            const Vec3 &xAxis) {
  Vec3 towards =
      camera.projection == 1 ? -camera.direction : camera.location - location;
  towards = Normalize(towards - up * Dot(towards, up));
  if (Length(towards) > 1e-6f && Finite(towards))
    return towards;
  const Vec3 front = Normalize(Cross(xAxis, up));
  if (Length(front) > 0)
    return front;
  Vec3 t, b;
  MakeFrame(up, t, b);
  return t;
}

} // namespace

// Each RPC is a quad of its content's size standing upright on its
// location, turned about its z axis to face the camera, textured with the
// content's picture whose transparent pixels are cut out.
void AddRpcMeshes(Scene &scene, COx3Doc &doc) {
  const float metres =
      float(scene.options.metres > 0 ? scene.options.metres : 1.0);
  std::map<const RpcContent *, std::shared_ptr<const Image>> pictures;
  for (COx3Rpc *rpc : doc.Rpcs()) {
    const std::shared_ptr<const RpcContent> content =
        rpc ? rpc->Content() : nullptr;
    if (!content)
      continue;
    double v[3];
    rpc->Location(v);
    const Vec3 location = Vec3::From(v);
    rpc->ZAxis(v);
    Vec3 up = Normalize(Vec3::From(v));
    if (!Finite(up) || Length(up) == 0)
      up = Vec3(0, 0, 1);
    rpc->XAxis(v);
    const Vec3 xAxis = Finite(Vec3::From(v)) ? Vec3::From(v) : Vec3(1, 0, 0);
    if (!Finite(location))
      continue;

    const Vec3 facing = Facing(scene.camera, location, up, xAxis);
    const Vec3 right = Normalize(Cross(up, facing));
    const float halfWidth = float(content->width) / metres * 0.5f,
                height = float(content->height) / metres;
    const Vec3 corners[4] = {location - right * halfWidth,
                             location + right * halfWidth,
                             location + right * halfWidth + up * height,
                             location - right * halfWidth + up * height};
    const float uv[8] = {0, 0, 1, 0, 1, 1, 0, 1};

    SceneMesh m;
    m.positions.reserve(12 + 1); // Embree's padding
    for (const Vec3 &c : corners)
      m.positions.insert(m.positions.end(), {c.x, c.y, c.z});
    for (int i = 0; i < 4; ++i)
      m.normals.insert(m.normals.end(), {facing.x, facing.y, facing.z});
    m.texture.assign(uv, uv + 8);
    m.triangles = {0, 1, 2, 0, 2, 3};
    m.material.diffuse = Vec3(1, 1, 1);
    m.material.alphaCutout = true;
    auto &picture = pictures[content.get()];
    if (!picture)
      picture = PictureOf(*content);
    m.material.texture = picture;
    m.glow.assign(scene.lights.size(), 0.0f);
    scene.meshes.push_back(std::move(m));
  }
}

} // namespace ox3
