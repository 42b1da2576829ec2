#include "SceneContent.h"

#include "Scene.h"

namespace ox3 {

// RPC content is not rendered yet.
void AddRpcMeshes(Scene&, COx3Doc&) {}

}  // namespace ox3
