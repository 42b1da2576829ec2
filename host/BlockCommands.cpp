/*
 * Makes named blocks out of picked objects and places references to them. Both commands read all
 * their input first and change the document only after the last prompt, so input that ends early
 * returns cancel with the model as it was. BlockCommand works on transformed copies, hands them to
 * the instance definition table, and only when the table has taken them deletes the originals and
 * puts one reference in their place. InsertCommand looks the block up by name and builds one
 * transform for the new reference. A refusal prints its reason and returns failure.
 */
#include "BlockCommands.h"

#include <memory>
#include <vector>

namespace quarnhost {

namespace {

CQuarnApp& App() { return QuarnApp(); }

// False when the input ends with anything but a string; name is then untouched. Blank text trims
// to an empty name and still returns true.
bool AskName(const wchar_t* prompt, LX_wString& name) {
  CQuarnGetString get;
  get.SetCommandPrompt(prompt);
  if (get.GetString() != CQuarnGet::string) return false;
  name = get.String();
  name.TrimLeftAndRight();
  return true;
}

// The new block's name, typed at its prompt or given as Name=, as every
// command that adds something takes its name.
bool AskBlockName(LX_wString& name) {
  for (;;) {
    CQuarnGetString get;
    get.SetCommandPrompt(L"Block name");
    get.AddCommandOption(CQuarnCommandOptionName(L"Name"));
    const CQuarnGet::result r = get.GetString();
    if (r == CQuarnGet::option) continue;   // its value is the next input
    if (r != CQuarnGet::string) return false;
    name = get.String();
    name.TrimLeftAndRight();
    return true;
  }
}

}  // namespace

CQuarnCommand::result BlockCommand(const CQuarnCommandContext& context) {
  CQuarnDoc* doc = context.Document();
  if (doc == nullptr) {
    App().Print(L"No model is open.\n");
    return CQuarnCommand::failure;
  }
  LX_wString name;
  if (!AskBlockName(name)) return CQuarnCommand::cancel;
  if (name.IsEmpty()) {
    App().Print(L"A block needs a name.\n");
    return CQuarnCommand::failure;
  }
  CQuarnGetObject objects;
  objects.SetCommandPrompt(L"Objects for the block (Enter when done)");
  objects.EnablePreSelect(false);
  if (objects.GetObjects(1, 0) != CQuarnGet::object) return CQuarnCommand::cancel;
  CQuarnGetPoint base;
  base.SetCommandPrompt(L"Base point");
  if (base.GetPoint() != CQuarnGet::point) return CQuarnCommand::cancel;
  const LX_3dPoint origin = base.Point();

  // The objects move so that the base point becomes the block's origin;
  // the copies (with their user data moved alike) are what the block
  // takes. Lights cannot be part of a block.
  LX_Xform toBlock;
  // With the base point at (10,5,0), a point at (12,5,0) moves to (2,0,0) in the block; the
  // reference placed at (10,5,0) shows it at (12,5,0) again.
  toBlock.Translation(-origin.x, -origin.y, -origin.z);
  // Entry i of originals is the object that copy i was made from. An object that is null, is a
  // light or cannot be copied and transformed enters neither list, so it is not deleted later and
  // stays in the model.
  std::vector<std::unique_ptr<CQuarnObject>> copies;
  std::vector<const CQuarnObject*> originals;
  int lights = 0;
  for (int i = 0; i < objects.ObjectCount(); ++i) {
    const CQuarnObject* object = objects.Object(i).Object();
    if (object == nullptr) continue;
    if (object->ObjectType() == LX::light_object) {
      ++lights;
      continue;
    }
    std::unique_ptr<CQuarnObject> copy(object->DuplicateObject());
    if (copy == nullptr || copy->Geometry() == nullptr || !copy->Geometry()->Transform(toBlock)) continue;
    copy->TransformAttributeUserData(toBlock);
    copies.push_back(std::move(copy));
    originals.push_back(object);
  }
  if (lights > 0) App().Print(L"Lights cannot be part of a block; %d light(s) stay where they are.\n", lights);
  if (copies.empty()) {
    App().Print(L"There is nothing to make a block of.\n");
    return CQuarnCommand::failure;
  }
  // Plain pointers for the table call; copies still owns the objects and must outlive it.
  LX_SimpleArray<const CQuarnObject*> given;
  for (const auto& copy : copies) given.Append(copy.get());

  CQuarnInstanceDefinitionTable& table = doc->InstanceDefinitionTable();
  int index = table.FindInstanceDefinition(name);
  const bool redefine = index >= 0;
  if (redefine) {
    // A redefinition keeps the block's id and name; the block's own user
    // data does not come along.
    LX_InstanceDefinition record;
    record.m_uuid = table[index].m_uuid;
    record.m_name = table[index].m_name;
    record.m_us = doc->Properties().ModelUnitSystem();
    // A refusal comes before any original is deleted, so the early return leaves the picked
    // objects in the model.
    if (!table.ModifyInstanceDefinition(record, index, &given)) {
      App().Print(L"The block \"%s\" cannot contain itself; nothing was changed.\n", name.Array());
      return CQuarnCommand::failure;
    }
  } else {
    LX_InstanceDefinition record;
    record.m_name = name;
    record.m_us = doc->Properties().ModelUnitSystem();
    index = table.AddInstanceDefinition(record, given);
    if (index < 0) {
      App().Print(L"The block \"%s\" could not be made.\n", name.Array());
      return CQuarnCommand::failure;
    }
  }
  // The originals go only now that the table has taken the copies; deleted earlier, they would be
  // lost if the table refused.
  for (const CQuarnObject* object : originals) doc->DeleteObject(CQuarnObjRef(object), true, true);
  LX_Xform place;
  place.Translation(origin.x, origin.y, origin.z);
  if (table.CreateInstanceObject(index, place) == nullptr) {
    App().Print(L"The block \"%s\" was made but could not be placed.\n", name.Array());
    return CQuarnCommand::failure;
  }
  App().Print(redefine ? L"Block \"%s\" redefined with %d object(s).\n" : L"Block \"%s\" defined with %d object(s).\n",
              name.Array(), static_cast<int>(copies.size()));
  doc->InvalidateViews();
  return CQuarnCommand::success;
}

CQuarnCommand::result InsertCommand(const CQuarnCommandContext& context) {
  CQuarnDoc* doc = context.Document();
  if (doc == nullptr) {
    App().Print(L"No model is open.\n");
    return CQuarnCommand::failure;
  }
  LX_wString name;
  if (!AskName(L"Name of the block to insert", name)) return CQuarnCommand::cancel;
  CQuarnInstanceDefinitionTable& table = doc->InstanceDefinitionTable();
  const int index = table.FindInstanceDefinition(name);
  if (index < 0) {
    App().Print(L"There is no block named \"%s\".\n", name.Array());
    return CQuarnCommand::failure;
  }
  // These live outside the loop because each option answer starts a new getter, and the options
  // write their values here.
  double scale = 1.0;
  double degrees = 0.0;
  LX_3dPoint point;
  CQuarnObjectAttributes attributes;
  attributes.m_layer_index = doc->LayerTable().CurrentLayerIndex();
  for (;;) {
    CQuarnGetPoint get;
    get.SetCommandPrompt(L"Insertion point");
    const int nameOption = get.AddCommandOption(CQuarnCommandOptionName(L"Name"));
    get.AddCommandOptionNumber(CQuarnCommandOptionName(L"Scale"), &scale, L"Scale factor", false, 1e-6, 1e6);
    get.AddCommandOptionNumber(CQuarnCommandOptionName(L"Rotate"), &degrees, L"Rotation angle in degrees");
    const CQuarnGet::result r = get.GetPoint();
    if (r == CQuarnGet::option) {
      // Scale and Rotate have stored their numbers through the pointers above; Name needs a prompt
      // of its own.
      if (get.OptionIndex() == nameOption && !AskName(L"Object name", attributes.m_name)) return CQuarnCommand::cancel;
      continue;
    }
    if (r != CQuarnGet::point) return CQuarnCommand::cancel;
    point = get.Point();
    break;
  }
  // Scaled about the block's origin, turned about z, then moved into place.
  LX_Xform s, r, t;
  s.Scale(scale, scale, scale);
  r.Rotation(degrees * LX_PI / 180.0, LX_3dVector(0.0, 0.0, 1.0), LX_3dPoint(0.0, 0.0, 0.0));
  t.Translation(point.x, point.y, point.z);
  // The rightmost transform acts first. With Scale=2, Rotate=90 and the point (10,0,0), the
  // block's point (1,0,0) goes to (2,0,0), then (0,2,0), then (10,2,0).
  if (table.CreateInstanceObject(index, t * r * s, &attributes) == nullptr) {
    App().Print(L"The block \"%s\" could not be inserted.\n", name.Array());
    return CQuarnCommand::failure;
  }
  App().Print(L"Block \"%s\" inserted.\n", name.Array());
  doc->InvalidateViews();
  return CQuarnCommand::success;
}

}  // namespace quarnhost
