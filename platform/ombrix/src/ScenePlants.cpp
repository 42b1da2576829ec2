#include "SceneContent.h"

#include "Scene.h"

namespace ox3 {

// Plants are not rendered yet.
void AddPlantMeshes(Scene&, COx3Doc&) {}

}  // namespace ox3
