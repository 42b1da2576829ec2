/*
 * Resets render materials in two ways, on picked objects or on chosen layers, and prints how many
 * were changed. The object command first offers its options once, then asks for objects, unless
 * the "Layers" option hands the whole job to SetLayerRenderMaterialsToDefault. Both ways edit a
 * copy of the attributes or layer and hand it back to the document, and both skip what is already
 * in the wanted state, so the counts tell real changes. g_source carries the last source from one
 * run to the next.
 */
#include "libraries/RenderMaterialToDefault.h"

#include "core/VantorCommandBodies.h"
#include "core/VantorLocalize.h"
#include "libraries/SelLayersDialog.h"

namespace {

int g_source = 0;

}  // namespace

int DefaultMaterialSourceSetting() { return g_source; }
// Any value but 0 is stored as 1, so g_source can serve directly as an index into the option list.
void SetDefaultMaterialSourceSetting(int source) { g_source = source != 0 ? 1 : 0; }

bool SetRenderMaterialToDefault(const CQuarnCommandContext& context) {
  CQuarnDoc* doc = context.Document();
  CQuarnGetOption options;
  options.SetCommandPrompt(LocalizeString(L"Material assignment options", 1271));
  // Lets Enter pass with the remembered source; it arrives below as CQuarnGet::nothing.
  options.AcceptNothing(true);
  const int layersOption = options.AddCommandOption(LocalizeCommandOptionName(L"Layers", 1272));
  // The order is the meaning: position 0 is stored as source 0, "Layer", and position 1 as source
  // 1, "Object".
  const CQuarnCommandOptionValue sources[2] = {LocalizeCommandOptionValue(L"Layer", 1274),
                                               LocalizeCommandOptionValue(L"Object", 1275)};
  const int sourceOption = options.AddCommandOptionList(LocalizeCommandOptionName(L"Source", 1273), 2, sources,
                                                        g_source == 1 ? 1 : 0);
  const CQuarnGet::result answer = options.GetOption();
  if (options.CommandResult() != CQuarnCommand::success) return false;
  if (answer == CQuarnGet::option) {
    const CQuarnCommandOption* picked = options.Option();
    if (picked == nullptr) return false;
    if (options.OptionIndex() == sourceOption) {
      // Stored at once, so the new source is kept even if the object selection that follows is
      // cancelled. The options are not offered again after this.
      g_source = picked->m_list_option_current != 0 ? 1 : 0;
    } else if (options.OptionIndex() == layersOption) {
      return SetLayerRenderMaterialsToDefault(context);
    }
  } else if (answer != CQuarnGet::nothing) {
    return false;
  }

  CQuarnGetObject get;
  get.SetCommandPrompt(LocalizeString(L"Select objects to modify material assignments for", 1276));
  get.EnableReferenceObjectSelect(false);
  get.GetObjects(1, 0);
  if (get.CommandResult() != CQuarnCommand::success || get.Result() != CQuarnGet::object) return false;

  const int source = g_source;
  int count = 0;
  for (int i = 0; i < get.ObjectCount(); ++i) {
    const CQuarnObject* object = get.Object(i).Object();
    if (object == nullptr || object->Document() == nullptr) continue;
    CQuarnObjectAttributes attributes = object->Attributes();
    const LX::object_material_source current = attributes.MaterialSource();
    if (source == 1) {
      // Both conditions are needed: an object set to its own material but with an index of 0 or
      // more still has one to remove.
      if (current == LX::material_from_object && object->ObjectMaterial().MaterialIndex() < 0) continue;
      attributes.SetMaterialSource(LX::material_from_object);
      attributes.m_material_index = -1;
    } else {
      // Only the source is switched in this branch; m_material_index keeps its value.
      if (current == LX::material_from_layer) continue;
      attributes.SetMaterialSource(LX::material_from_layer);
    }
    // Uses the object's own document, while the redraw below uses the one from the context, which
    // may be null.
    if (object->Document()->ModifyObjectAttributes(get.Object(i), attributes, context.IsInteractive())) ++count;
  }
  if (count > 0) {
    if (doc != nullptr) doc->Redraw();
    LX_wString line;
    if (source == 1)
      line.Format(LocalizeString(L"%d Objects material set to default\n", 1279), count);
    else
      line.Format(LocalizeString(L"%d Objects material set to \"by layer\"\n", 1280), count);
    QuarnApp().PrintText(line.Array());
  } else if (source == 1) {
    QuarnApp().PrintText(LocalizeString(L"Nothing to do, selected objects already using default material\n", 1277));
  } else {
    QuarnApp().PrintText(LocalizeString(
                                L"Nothing to do, selected objects material source already set to \"by layer\"\n", 1278));
  }
  return true;
}

bool SetLayerRenderMaterialsToDefault(const CQuarnCommandContext& context) {
  CQuarnDoc* doc = context.Document();
  if (doc == nullptr) return false;
  LX_SimpleArray<int> chosen;
  int result = 0;
  // SelectLayers gives a negative number to stop, 0 when no layer was found and otherwise the
  // number of layers. The list is emptied each round because the typed form of SelectLayers
  // appends to it.
  for (;;) {
    chosen.Empty();
    result = SelectLayers(*doc, chosen, context.IsInteractive());
    if (result < 0) return false;
    if (result > 0) break;
    QuarnApp().PrintText(LocalizeString(L"You must enter at least one valid layer name\n", 1268));
  }
  CQuarnLayerTable& table = doc->LayerTable();
  int count = 0;
  for (int index : chosen) {
    const CQuarnLayer* current = table.Layer(index);
    if (current == nullptr) continue;
    LX_Layer layer = *current;
    // Also takes care of a layer listed twice: once the first pass has set its index to -1, the
    // second skips it, so it counts once.
    if (layer.RenderMaterialIndex() < 0) continue;
    layer.SetRenderMaterialIndex(-1);
    if (table.ModifyLayer(layer, index, false)) ++count;
  }
  if (count > 0) {
    doc->Redraw();
    LX_wString line;
    line.Format(LocalizeString(L"%d Layers material set to default\n", 1270), count);
    QuarnApp().PrintText(line.Array());
  } else {
    QuarnApp().PrintText(LocalizeString(L"All of the specified layers were already using the default material\n", 1269));
  }
  return true;
}
