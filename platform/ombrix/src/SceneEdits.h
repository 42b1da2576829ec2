// The count of edits of what renders see. Every engine call that changes
// what a render would see (a setting of a document, an entity, a light, a
// material, an image map, a decal, a wave, a plant, RPC content, the
// environment or the sun, and making or deleting one of them) notes one
// edit. Surface queries (SurfaceQuery.h) keep the scene they built until
// the next edit. An edit of something no document renders (the material
// of a preview) costs a rebuild, never a wrong answer.
#pragma once

#include <cstdint>

namespace ox3 {

// Counts one edit (any thread).
void NoteSceneEdit();
// The edits counted so far.
uint64_t SceneEditCount();

}  // namespace ox3
