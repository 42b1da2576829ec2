// Host objects that the product's render job turns into engine objects of
// their own instead of translating their render meshes: plants (single
// plants and ground cover), RPC content objects, and the lights of light
// fixtures placed as blocks.
//
// The job keeps these objects' own meshes out of the scene (a plant's
// display curve or boundary mesh, an RPC preview) and adds what their
// records describe: copies of the record's engine plant (a ground cover
// gives one plant per triangle of its render mesh), engine RPC content
// loaded from the record's file, and the fixture's lights.
//
// Everything here runs on the host's user-interface thread.
#pragma once

#include <QuarnSdk.h>

class COx3Plant;
class CQnOxDoc;
class CQnOxRender;
class CVantorLightFixtureLightUserData;
class CVantorLightFixtureObjectUserData;
class CVantorPlantUserData;
class CVantorRpcUserData;

// ---- Finding the records
// The plant record on the object's attributes, else on its geometry; null.
CVantorPlantUserData* GetPlantUserData(const CQuarnObject* object);
// The RPC record on the object's attributes; null.
CVantorRpcUserData* GetRpcUserData(const CQuarnObject* object);
// The fixture records (light of a fixture; glow and no-shadow lights of a
// fixture's object) on the attributes, else on the geometry; null.
CVantorLightFixtureLightUserData* GetLightFixtureLightUserData(const CQuarnObject* object);
CVantorLightFixtureObjectUserData* GetLightFixtureObjectUserData(const CQuarnObject* object);

// ---- What the records and the host give
// The block instance that the referenced geometry belongs to (the
// reference in the model, for geometry of nested blocks too) and the
// transformation from the geometry's definition into the world. False
// (instance null, identity) when the object is no block geometry.
bool FindBlockInstance(const CQuarnObjRef& object, const CQuarnObject*& instance, LX_Xform& xform);
// The engine plant a plant record holds; null when it holds none.
const COx3Plant* EmbeddedPlant(const CVantorPlantUserData& plant);
// The ids of the lights a fixture's object glows for and casts no shadow
// from (nil when the record names none).
void FixtureObjectLightIds(const CVantorLightFixtureObjectUserData& record, LX_UUID& noShadowLightId,
                           LX_UUID& glowLightId);
// The host light a fixture light record holds, with its id; false when it
// holds none.
bool FixtureLight(const CVantorLightFixtureLightUserData& record, LX_Light& light, LX_UUID& lightId);

// True for a block reference whose definition holds, directly or in nested
// blocks, an object with plant or RPC data.
bool BlockHoldsPlantOrRpc(const CQuarnObject* object);
// True when the document places a fixture light (a fixture-light point in
// a block) or has an object tied to a light for glow or no shadow: both
// are made while the geometry is handed over, so a new set of lights
// needs the geometry handed over again.
bool DocumentHoldsFixtureLightsOrTies(const CQuarnDoc& doc);

// ---- What a render says of content it leaves out
// Why the record's content could not be added to a render: its file was
// not found, its file could not be read (for a plant: its library, or the
// plant in it), or the record could not be read (UnreadRecordReason).
LX_wString PlantLeftOutReason(const CVantorPlantUserData& plant);
LX_wString RpcLeftOutReason(const CVantorRpcUserData& rpc);
// The object as such a note names it: its name in quotes, else its id;
// inside a block reference, followed by the reference's.
LX_wString LeftOutObjectName(const CQuarnObject& object, const CQuarnObject* instance);

// ---- Translation
// A plant record into engine plants of the document. A plant inside a block
// instance that moves it is added as a moved copy of the record (the record
// stays as it is); fromBlockInstance says the record is the instance's own.
// False without an object or when nothing was added.
bool AddPlantObject(CVantorPlantUserData* plant, const CQuarnObjRef& object, CQnOxDoc* doc, bool fromBlockInstance,
                    const LX_Mesh* renderMesh);
// Copies of the record's engine plant into the document's plant list and
// the engine document: with a render mesh, a ground cover gives one plant
// per triangle (tile type 3, the triangle in metres; quads are skipped);
// otherwise one plant. False when the record holds no plant, the plant's
// definition cannot be found or no copy can be made.
bool AddPlantEntities(CVantorPlantUserData& plant, CQnOxDoc* doc, const LX_Mesh* renderMesh);
// The RPC content of an object (moved by its block instance, when it lies
// in one) into the engine document; false when there is no engine
// document or the content cannot be made, resolved or added.
bool AddRpcObject(CQnOxRender& job, CVantorRpcUserData* rpc, const CQuarnObjRef& object);
// A plant or RPC record placed by a transform (from the space of the
// object that carries it into the world): the record itself for the
// identity, else a moved copy (the record stays as it is). False when
// nothing was added.
bool AddPlacedPlant(CVantorPlantUserData& plant, const LX_Xform& xform, CQnOxDoc* doc, const LX_Mesh* renderMesh);
bool AddPlacedRpc(CQnOxRender& job, const CVantorRpcUserData& rpc, const LX_Xform& xform);
// The light of a fixture placed as a block instance, moved by the
// instance's transformation, as a fixture light of the job, dimmed by the
// instance's fixture record (none: not dimmed). handled is set when the
// object is such a light; the answer is then the render job's, or true
// with no light when the instance's fixture is off.
bool AddFixtureLight(CQnOxRender& job, const CQuarnObjRef& object, bool& handled);
