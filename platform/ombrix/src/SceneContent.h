// Scene content that is not a mesh of the document: plants (single plants
// and ground cover, grown from their definitions) and RPC content (a
// billboard facing the camera). Each adds its meshes to the snapshot a
// render takes, after the document's own meshes.
#pragma once

class COx3Doc;

namespace ox3 {

class Scene;

void AddPlantMeshes(Scene& scene, COx3Doc& doc);
void AddRpcMeshes(Scene& scene, COx3Doc& doc);

}  // namespace ox3
