/*
 * Implements the host's built-in commands and registers them. Each command is a plain function
 * that HostCommand wraps, and AddHostCommands makes one wrapper per table row. A typical command
 * that works on a model checks that one is open, collects its input through getters, validates it,
 * and then changes the document and invalidates the views. Option values are written to variables
 * that outlive the prompt loops, since each answer starts a new getter. Cancel means that the
 * input ended early, failure that the request was refused or could not be carried out.
 */
#include "HostCommands.h"
#include "UserActions.h"

#include <QuarnSdk.h>

#include <sys/stat.h>

#include <cmath>
#include <cwctype>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

#include "AutomationCommands.h"
#include "BlockCommands.h"
#include "CurveCommands.h"
#include "DockBarCommands.h"
#include "MenuCommands.h"
#include "ObjImport.h"
#include "PageCommands.h"
#include "Primitives.h"
#include "RenderWindowCommands.h"

namespace quarnhost {

// Brings a typed path to Windows form. A path with a drive letter, such as C:\a.qmd, or one that
// starts with two backslashes is returned as typed; anything else, such as /tmp/a.qmd, is taken
// for a Linux path and converted. The size test comes first so that the two characters read exist.
std::wstring HostPath(const std::wstring& typed) {
  if (typed.size() >= 2 && std::iswalpha(static_cast<wint_t>(typed[0])) && typed[1] == L':') return typed;
  if (typed.rfind(L"\\\\", 0) == 0) return typed;
  return win32::ToWindowsPath(win32::ToUtf8(typed));
}

namespace {

using Body = CQuarnCommand::result (*)(const CQuarnCommandContext&);

// Adapts a plain function to the toolkit's command class: the toolkit calls the virtual methods,
// and RunCommand passes straight on to the function. The name is kept as a bare pointer, so it
// must live as long as the command; the string literals in the table do.
class HostCommand : public CQuarnCommand {
 public:
  HostCommand(const wchar_t* name, const char* id, Body body, bool transparent)
      : CQuarnCommand(transparent ? 1 : 0), m_name(name), m_body(body) {
    LX_UuidFromString(id, m_id);
  }
  LX_UUID CommandId() const override { return m_id; }
  const wchar_t* EnglishName() const override { return m_name; }
  result RunCommand(const CQuarnCommandContext& context) override { return m_body(context); }

 private:
  const wchar_t* m_name;
  Body m_body;
  LX_UUID m_id{};
};

CQuarnApp& App() { return QuarnApp(); }

// Tells the user when no model is open and returns null. Callers return failure at once, so no
// input of theirs has been read by then.
CQuarnDoc* RequireDoc(const CQuarnCommandContext& context) {
  if (context.Document() == nullptr) App().Print(L"No model is open.\n");
  return context.Document();
}

bool IsOption(const CQuarnCommandOption& o, const wchar_t* name) { return win32::EqualNoCase(o.EnglishOptionName(), name); }

using OptionAdder = std::function<void(CQuarnGet&)>;
using OptionHandler = std::function<bool(const CQuarnCommandOption&)>;

// Asks for a point; options picked on the way go to the handler (false cancels).
CQuarnCommand::result AskPoint(const wchar_t* prompt, LX_3dPoint& point, const OptionAdder& add,
                               const OptionHandler& handle) {
  // An option brings the same prompt back with a new getter, so several options may come before
  // the point. Both add and handle may be empty; with no handler an option ends the prompt as a
  // cancel. The point is written only on success.
  for (;;) {
    CQuarnGetPoint get;
    get.SetCommandPrompt(prompt);
    if (add) add(get);
    const CQuarnGet::result r = get.GetPoint();
    if (r == CQuarnGet::point) {
      point = get.Point();
      return CQuarnCommand::success;
    }
    if (r != CQuarnGet::option || get.Option() == nullptr || !handle || !handle(*get.Option()))
      return CQuarnCommand::cancel;
  }
}

// False when the input ends with anything but a string, and text then keeps its old value. Unlike
// the block commands' prompts, nothing is trimmed here.
bool AskString(const wchar_t* prompt, LX_wString& text) {
  CQuarnGetString get;
  get.SetCommandPrompt(prompt);
  if (get.GetString() != CQuarnGet::string) return false;
  text = get.String();
  return true;
}

// Where a new object goes: its name and layer.
struct Placement {
  LX_wString name;
  LX_wString layer;

  void AddOptions(CQuarnGet& get) {
    get.AddCommandOption(CQuarnCommandOptionName(L"Name"));
    get.AddCommandOption(CQuarnCommandOptionName(L"Layer"));
  }
  // False only when a follow-up prompt is ended, which cancels the command. Options that belong to
  // someone else give true, because number, colour and toggle options have already stored their
  // value through a pointer and need no more work.
  bool Handle(const CQuarnCommandOption& o) {
    if (IsOption(o, L"Name")) return AskString(L"Object name", name);
    if (IsOption(o, L"Layer")) return AskString(L"Layer name", layer);
    return true;
  }
  // The layer name is looked up only here, after the input is complete, so an unknown layer is
  // refused with a message before anything is added. Without a layer name the current layer is
  // used.
  bool Apply(CQuarnDoc& doc, CQuarnObjectAttributes& attributes) const {
    attributes.m_name = name;
    attributes.m_layer_index = doc.LayerTable().CurrentLayerIndex();
    if (layer.IsNotEmpty()) {
      const int index = doc.LayerTable().FindLayer(layer);
      if (index < 0) {
        App().Print(L"There is no layer named \"%s\"; nothing was added.\n", layer.Array());
        return false;
      }
      attributes.m_layer_index = index;
    }
    return true;
  }
};

// ---- Files ----

CQuarnCommand::result NewCommand(const CQuarnCommandContext&) {
  App().NewDocument();
  return CQuarnCommand::success;
}

CQuarnCommand::result OpenCommand(const CQuarnCommandContext&) {
  LX_wString typed;
  if (!AskString(L"Model file to open", typed)) return CQuarnCommand::cancel;
  return App().OpenDocument(HostPath(typed.Str()).c_str()) ? CQuarnCommand::success : CQuarnCommand::failure;
}

CQuarnCommand::result SaveCommand(const CQuarnCommandContext& context) {
  CQuarnDoc* doc = RequireDoc(context);
  if (doc == nullptr) return CQuarnCommand::failure;
  // The document's present path goes to SaveDocument without a prompt, and no file version is
  // passed, unlike in SaveAs.
  const LX_wString path = doc->GetPathName();
  return App().SaveDocument(path) ? CQuarnCommand::success : CQuarnCommand::failure;
}

CQuarnCommand::result SaveAsCommand(const CQuarnCommandContext& context) {
  CQuarnDoc* doc = RequireDoc(context);
  if (doc == nullptr) return CQuarnCommand::failure;
  // Declared outside the loop so that a Version given at one prompt still holds when the next
  // getter reads the file name. The option takes versions from 2 up to the current one.
  int version = QMD_CURRENT_VERSION;
  for (;;) {
    CQuarnGetString get;
    get.SetCommandPrompt(L"File name to save as");
    get.AddCommandOptionInteger(CQuarnCommandOptionName(L"Version"), &version, L"File version", 2, QMD_CURRENT_VERSION);
    const CQuarnGet::result r = get.GetString();
    if (r == CQuarnGet::option) continue;
    if (r != CQuarnGet::string) return CQuarnCommand::cancel;
    const std::wstring path = HostPath(get.String());
    return App().SaveDocument(path.c_str(), version) ? CQuarnCommand::success : CQuarnCommand::failure;
  }
}

CQuarnCommand::result ImportCommand(const CQuarnCommandContext& context) {
  CQuarnDoc* doc = RequireDoc(context);
  if (doc == nullptr) return CQuarnCommand::failure;
  LX_wString typed;
  if (!AskString(L"File to import", typed)) return CQuarnCommand::cancel;
  const std::wstring path = HostPath(typed.Str());
  // The extension keeps its dot: C:\m\chair.OBJ gives ".OBJ", which matches ".obj" because case is
  // ignored. A path without a dot gives an empty extension and ends at the message below.
  const size_t dot = path.find_last_of(L'.');
  const std::wstring extension = dot == std::wstring::npos ? L"" : path.substr(dot);
  if (win32::EqualNoCase(extension, L".obj")) {
    const int added = ImportObj(*doc, path);
    // Only a negative count is a failure; an import that adds zero objects still succeeds.
    if (added < 0) return CQuarnCommand::failure;
    doc->InvalidateViews();
    return CQuarnCommand::success;
  }
  if (win32::EqualNoCase(extension, L".qmd"))
    return App().ImportModel(path.c_str()) ? CQuarnCommand::success : CQuarnCommand::failure;
  App().Print(L"Import reads .obj and .qmd files; \"%s\" is neither. Nothing was imported.\n", path.c_str());
  return CQuarnCommand::failure;
}

// ---- Objects ----

CQuarnCommand::result AddMesh(CQuarnDoc& doc, const LX_Mesh& mesh, const Placement& placement, const wchar_t* what) {
  // A mesh without faces is how input that makes no shape shows itself here, so it is refused
  // before a layer is looked up or anything is added.
  if (mesh.FaceCount() == 0) {
    App().Print(L"%s: the input does not make a %s; nothing was added.\n", what, what);
    return CQuarnCommand::failure;
  }
  CQuarnObjectAttributes attributes;
  if (!placement.Apply(doc, attributes)) return CQuarnCommand::failure;
  if (doc.AddMeshObject(mesh, &attributes) == nullptr) return CQuarnCommand::failure;
  doc.InvalidateViews();
  return CQuarnCommand::success;
}

CQuarnCommand::result BoxCommand(const CQuarnCommandContext& context) {
  CQuarnDoc* doc = RequireDoc(context);
  if (doc == nullptr) return CQuarnCommand::failure;
  // One Placement serves both prompts, captured by reference in the lambdas. Name and Layer may
  // therefore be given before either corner, and a later answer replaces an earlier one.
  Placement p;
  auto add = [&](CQuarnGet& g) { p.AddOptions(g); };
  auto handle = [&](const CQuarnCommandOption& o) { return p.Handle(o); };
  LX_3dPoint c0, c1;
  if (AskPoint(L"First corner of the box", c0, add, handle) != CQuarnCommand::success ||
      AskPoint(L"Opposite corner of the box", c1, add, handle) != CQuarnCommand::success)
    return CQuarnCommand::cancel;
  return AddMesh(*doc, MakeBoxMesh(c0, c1), p, L"Box");
}

CQuarnCommand::result SphereCommand(const CQuarnCommandContext& context) {
  CQuarnDoc* doc = RequireDoc(context);
  if (doc == nullptr) return CQuarnCommand::failure;
  Placement p;
  auto add = [&](CQuarnGet& g) { p.AddOptions(g); };
  auto handle = [&](const CQuarnCommandOption& o) { return p.Handle(o); };
  LX_3dPoint center;
  if (AskPoint(L"Center of the sphere", center, add, handle) != CQuarnCommand::success) return CQuarnCommand::cancel;
  // This getter has no Name or Layer option, so the placement must be given before the centre.
  CQuarnGetNumber get;
  get.SetCommandPrompt(L"Radius");
  get.SetLowerLimit(0.0, true);
  if (get.GetNumber() != CQuarnGet::number) return CQuarnCommand::cancel;
  return AddMesh(*doc, MakeSphereMesh(center, get.Number()), p, L"Sphere");
}

CQuarnCommand::result PlaneCommand(const CQuarnCommandContext& context) {
  CQuarnDoc* doc = RequireDoc(context);
  if (doc == nullptr) return CQuarnCommand::failure;
  Placement p;
  auto add = [&](CQuarnGet& g) { p.AddOptions(g); };
  auto handle = [&](const CQuarnCommandOption& o) { return p.Handle(o); };
  LX_3dPoint c0, c1;
  if (AskPoint(L"First corner of the plane", c0, add, handle) != CQuarnCommand::success ||
      AskPoint(L"Opposite corner of the plane", c1, add, handle) != CQuarnCommand::success)
    return CQuarnCommand::cancel;
  return AddMesh(*doc, MakePlaneMesh(c0, c1), p, L"Plane");
}

// A one-face brep through four corners: flat when they lie in one plane,
// a twisted bilinear patch when they do not.
CQuarnCommand::result SrfPtCommand(const CQuarnCommandContext& context) {
  CQuarnDoc* doc = RequireDoc(context);
  if (doc == nullptr) return CQuarnCommand::failure;
  Placement p;
  auto add = [&](CQuarnGet& g) { p.AddOptions(g); };
  auto handle = [&](const CQuarnCommandOption& o) { return p.Handle(o); };
  static const wchar_t* const kPrompts[4] = {L"First corner of the surface", L"Second corner of the surface",
                                             L"Third corner of the surface", L"Fourth corner of the surface"};
  LX_3dPoint corners[4];
  for (int i = 0; i < 4; ++i)
    if (AskPoint(kPrompts[i], corners[i], add, handle) != CQuarnCommand::success) return CQuarnCommand::cancel;
  std::unique_ptr<LX_Brep> brep(QuarnCreate1FaceBrepFromPoints(corners, 4, 0.0));
  if (!brep) {
    App().Print(L"SrfPt: the corners do not span a surface; nothing was added.\n");
    return CQuarnCommand::failure;
  }
  CQuarnObjectAttributes attributes;
  // Asked while brep still owns the surface, so a refused layer frees it on return.
  if (!p.Apply(*doc, attributes)) return CQuarnCommand::failure;
  // The object takes over the surface. AddObject takes over the object only when it succeeds, so
  // the unique_ptr lets go after that; on failure it still owns the object and deletes it on
  // return.
  auto object = std::make_unique<CQuarnBrepObject>(brep.release(), attributes);
  if (!doc->AddObject(object.get())) return CQuarnCommand::failure;
  object.release();
  doc->InvalidateViews();
  return CQuarnCommand::success;
}

// ---- Lights ----

struct LightSettings {
  Placement placement;
  double intensity = 1.0;
  LX_Color color{255, 255, 255};
  double watts = 0.0;
  double angle = 30.0;
  double hotspot = 0.5;
  // Must be set before the first prompt, because AddOptions offers Angle and HotSpot only when it
  // is true, and Add applies them under the same condition.
  bool spot = false;

  // Called for each new getter. The options point at this struct's own fields, so values given at
  // one prompt are still there at the next, and the struct must stay where it is while a getter is
  // in use.
  void AddOptions(CQuarnGet& get) {
    placement.AddOptions(get);
    get.AddCommandOptionNumber(CQuarnCommandOptionName(L"Intensity"), &intensity, L"Intensity", false, 0.0, 1.0);
    get.AddCommandOptionColor(CQuarnCommandOptionName(L"Color"), &color, L"Light colour");
    get.AddCommandOptionNumber(CQuarnCommandOptionName(L"Watts"), &watts, L"Power in watts", false, 0.0);
    if (spot) {
      get.AddCommandOptionNumber(CQuarnCommandOptionName(L"Angle"), &angle, L"Cone half angle in degrees", false, 1.0,
                                 90.0);
      get.AddCommandOptionNumber(CQuarnCommandOptionName(L"HotSpot"), &hotspot, L"Hot spot", false, 0.0, 1.0);
    }
  }
  bool Handle(const CQuarnCommandOption& o) { return placement.Handle(o); }

  // The last step shared by the light commands. The caller must have set the style and the
  // geometry; this adds colour, intensity, power and, for a spot light, the cone. The name goes
  // both into the light itself and into the object's attributes. An unknown layer stops it before
  // the light table is touched.
  CQuarnCommand::result Add(CQuarnDoc& doc, LX_Light& light) const {
    light.SetDiffuse(color);
    light.SetIntensity(intensity);
    light.SetPowerWatts(watts);
    if (spot) {
      light.SetSpotAngleDegrees(angle);
      light.SetHotSpot(hotspot);
    }
    light.SetLightName(placement.name);
    CQuarnObjectAttributes attributes;
    if (!placement.Apply(doc, attributes)) return CQuarnCommand::failure;
    if (doc.LightTable().AddLight(light, &attributes) < 0) return CQuarnCommand::failure;
    doc.InvalidateViews();
    return CQuarnCommand::success;
  }
};

// Offers the light options at each point, so they may come before any of a light's points.
CQuarnCommand::result AskLightPoint(LightSettings& s, const wchar_t* prompt, LX_3dPoint& p) {
  return AskPoint(prompt, p, [&](CQuarnGet& g) { s.AddOptions(g); },
                  [&](const CQuarnCommandOption& o) { return s.Handle(o); });
}

CQuarnCommand::result PointLightCommand(const CQuarnCommandContext& context) {
  CQuarnDoc* doc = RequireDoc(context);
  if (doc == nullptr) return CQuarnCommand::failure;
  LightSettings s;
  LX_3dPoint location;
  if (AskLightPoint(s, L"Light location", location) != CQuarnCommand::success) return CQuarnCommand::cancel;
  LX_Light light;
  light.SetStyle(LX::world_point_light);
  light.SetLocation(location);
  return s.Add(*doc, light);
}

// A light along the segment between two points.
CQuarnCommand::result LinearLightCommand(const CQuarnCommandContext& context) {
  CQuarnDoc* doc = RequireDoc(context);
  if (doc == nullptr) return CQuarnCommand::failure;
  LightSettings s;
  LX_3dPoint start, end;
  if (AskLightPoint(s, L"Start of the light", start) != CQuarnCommand::success ||
      AskLightPoint(s, L"End of the light", end) != CQuarnCommand::success)
    return CQuarnCommand::cancel;
  const LX_3dVector length = end - start;
  if (length.IsTiny()) {
    App().Print(L"LinearLight: the two points must differ; nothing was added.\n");
    return CQuarnCommand::failure;
  }
  // The light shines level and square to its segment. For a segment of (4,0,0) the product with
  // the z axis is (0,-4,0), made (0,-1,0). An upright segment gives a zero product that cannot be
  // unitized, so the x axis stands in.
  LX_3dVector direction = LX_CrossProduct(length, LX_3dVector(0.0, 0.0, 1.0));
  if (!direction.Unitize()) direction = LX_3dVector(1.0, 0.0, 0.0);
  LX_Light light;
  light.SetStyle(LX::world_linear_light);
  light.SetLocation(start);
  // A vector from the start to the end, not a number: it holds both the length and the way the
  // segment runs.
  light.SetLength(length);
  light.SetDirection(direction);
  return s.Add(*doc, light);
}

// A light at one point aimed at another; the two must differ.
CQuarnCommand::result AimedLightCommand(const CQuarnCommandContext& context, LX::light_style style, bool spot,
                                        const wchar_t* fromPrompt, const wchar_t* toPrompt,
                                        const wchar_t* samePointsMessage) {
  CQuarnDoc* doc = RequireDoc(context);
  if (doc == nullptr) return CQuarnCommand::failure;
  LightSettings s;
  // Before the first prompt, since it decides which options are offered.
  s.spot = spot;
  LX_3dPoint from, to;
  if (AskLightPoint(s, fromPrompt, from) != CQuarnCommand::success ||
      AskLightPoint(s, toPrompt, to) != CQuarnCommand::success)
    return CQuarnCommand::cancel;
  // Coinciding points would leave the light without a direction.
  if ((to - from).IsTiny()) {
    // The message is itself the format string, so a caller must pass text without percent signs.
    App().Print(samePointsMessage);
    return CQuarnCommand::failure;
  }
  LX_Light light;
  light.SetStyle(style);
  light.SetLocation(from);
  // The vector is passed unscaled, as long as the distance between the two points.
  light.SetDirection(to - from);
  return s.Add(*doc, light);
}

CQuarnCommand::result SpotLightCommand(const CQuarnCommandContext& context) {
  return AimedLightCommand(context, LX::world_spot_light, true, L"Light location", L"Target",
                           L"SpotLight: the target is the light's own location; nothing was added.\n");
}

CQuarnCommand::result DirectionalLightCommand(const CQuarnCommandContext& context) {
  return AimedLightCommand(context, LX::world_directional_light, false, L"Light comes from", L"Light goes to",
                           L"DirectionalLight: the two points must differ; nothing was added.\n");
}

CQuarnCommand::result RectangularLightCommand(const CQuarnCommandContext& context) {
  CQuarnDoc* doc = RequireDoc(context);
  if (doc == nullptr) return CQuarnCommand::failure;
  LightSettings s;
  LX_3dPoint corner, width_end, length_end;
  if (AskLightPoint(s, L"Corner of the light", corner) != CQuarnCommand::success ||
      AskLightPoint(s, L"End of the width side", width_end) != CQuarnCommand::success ||
      AskLightPoint(s, L"End of the length side", length_end) != CQuarnCommand::success)
    return CQuarnCommand::cancel;
  const LX_3dVector width = width_end - corner, length = length_end - corner;
  // The order of the sides decides which way the light faces. With the width (2,0,0) and the
  // length (0,3,0) the product is (0,0,-6), made (0,0,-1), so the light faces down; with the two
  // sides exchanged it would face up.
  LX_3dVector direction = LX_CrossProduct(length, width);
  // Unitize fails when the three points lie on one line, where neither side needs to be tiny. It
  // also scales direction, which is set on the light below.
  if (width.IsTiny() || length.IsTiny() || !direction.Unitize()) {
    App().Print(L"RectangularLight: the three points do not span a rectangle; nothing was added.\n");
    return CQuarnCommand::failure;
  }
  LX_Light light;
  light.SetStyle(LX::world_rectangular_light);
  light.SetLocation(corner);
  light.SetWidth(width);
  light.SetLength(length);
  light.SetDirection(direction);
  return s.Add(*doc, light);
}

// ---- Units ----

struct UnitName {
  const wchar_t* name;
  LX::unit_system units;
};
// Used in both directions: to read the typed name, and to name the present unit in the refusal
// message.
constexpr UnitName kUnitNames[] = {
    {L"Microns", LX::microns}, {L"Millimeters", LX::millimeters}, {L"Centimeters", LX::centimeters},
    {L"Meters", LX::meters},   {L"Kilometers", LX::kilometers},   {L"Inches", LX::inches},
    {L"Feet", LX::feet},       {L"Miles", LX::miles},
};

// The model's unit system. What is drawn keeps its numbers: a script sets
// the units before it draws.
CQuarnCommand::result UnitsCommand(const CQuarnCommandContext& context) {
  CQuarnDoc* doc = RequireDoc(context);
  if (doc == nullptr) return CQuarnCommand::failure;
  LX_wString typed;
  if (!AskString(L"Model units", typed)) return CQuarnCommand::cancel;
  // A copy of the whole record. Only the unit system in it is replaced, so the tolerances go back
  // with the numbers they had.
  LX_ModelUnitsAndTolerances units = doc->Properties().UnitsAndTolerances();
  for (const UnitName& u : kUnitNames) {
    if (!win32::EqualNoCase(typed.Str(), u.name)) continue;
    units.m_unit_system = u.units;
    if (!doc->Properties().SetUnitsAndTolerances(units)) return CQuarnCommand::failure;
    App().Print(L"Model units: %s.\n", u.name);
    return CQuarnCommand::success;
  }
  // Stays as it is when the model's unit is not in the table.
  const wchar_t* current = L"unnamed";
  for (const UnitName& u : kUnitNames)
    if (u.units == units.m_unit_system) current = u.name;
  App().Print(L"Units: \"%s\" is none of Microns, Millimeters, Centimeters, Meters, Kilometers, Inches, Feet "
              L"and Miles; the model stays in %s.\n",
              typed.Array(), current);
  return CQuarnCommand::failure;
}

// ---- Layers and materials ----

CQuarnCommand::result LayerCommand(const CQuarnCommandContext& context) {
  CQuarnDoc* doc = RequireDoc(context);
  if (doc == nullptr) return CQuarnCommand::failure;
  LX_Color color;
  bool visible = true;
  // These flags tell a value the user gave from a default. A layer that exists already must change
  // only in what was given; without them it would take on the default colour and visibility.
  bool color_given = false, visible_given = false;
  LX_wString name;
  // Material: the layer's render material, by name; a name the material
  // table does not have adds a material of the layer's colour.
  LX_wString material_name;
  bool material_given = false;
  for (;;) {
    CQuarnGetString get;
    get.SetCommandPrompt(L"Layer name");
    const int color_option = get.AddCommandOptionColor(CQuarnCommandOptionName(L"Color"), &color);
    const int visible_option = get.AddCommandOptionToggle(CQuarnCommandOptionName(L"Visible"),
                                                          CQuarnCommandOptionValue(L"No"),
                                                          CQuarnCommandOptionValue(L"Yes"), visible, &visible);
    const int material_option = get.AddCommandOption(CQuarnCommandOptionName(L"Material"));
    const CQuarnGet::result r = get.GetString();
    if (r == CQuarnGet::option) {
      // The getter has already stored the colour or the toggle; what is left is to note which
      // option was used. Material needs a prompt for its name.
      color_given |= get.OptionIndex() == color_option;
      visible_given |= get.OptionIndex() == visible_option;
      if (get.OptionIndex() == material_option) {
        if (!AskString(L"Render material name", material_name)) return CQuarnCommand::cancel;
        material_given = true;
      }
      continue;
    }
    if (r != CQuarnGet::string) return CQuarnCommand::cancel;
    name = get.String();
    break;
  }
  CQuarnLayerTable& layers = doc->LayerTable();
  int index = layers.FindLayer(name);
  int material_index = -1;
  if (material_given) {
    // The material is settled before the layer because the layer stores its index. A name found in
    // the table is used as it is, without changing that material's colour.
    material_index = doc->MaterialTable().FindMaterial(material_name);
    if (material_index < 0) {
      if (material_name.IsEmpty()) {
        App().Print(L"Layer: a render material needs a name.\n");
        return CQuarnCommand::failure;
      }
      LX_Material material;
      material.SetMaterialName(material_name);
      // The new material takes the colour given here, else the colour of the layer if it exists,
      // else black.
      const LX_Color diffuse = color_given ? color : index >= 0 ? layers[index].Color() : LX_Color(0, 0, 0);
      material.SetDiffuse(diffuse);
      material_index = doc->MaterialTable().AddMaterial(material);
      if (material_index < 0) return CQuarnCommand::failure;
    }
  }
  if (index < 0) {
    LX_Layer layer;
    if (!layer.SetLayerName(name)) return CQuarnCommand::failure;
    if (color_given) layer.SetColor(color);
    // Set even without the option: a new layer is visible unless Visible was turned off.
    layer.SetVisible(visible);
    if (material_given) layer.SetRenderMaterialIndex(material_index);
    index = layers.AddLayer(layer);
    if (index < 0) return CQuarnCommand::failure;
  } else if (color_given || visible_given || material_given) {
    // A copy is changed and handed back to the table. A call with only the name of an existing
    // layer skips this and just makes the layer current.
    LX_Layer layer = layers[index];
    if (color_given) layer.SetColor(color);
    if (visible_given) layer.SetVisible(visible);
    if (material_given) layer.SetRenderMaterialIndex(material_index);
    if (!layers.ModifyLayer(layer, index)) return CQuarnCommand::failure;
  }
  // Done for new and existing layers alike. Objects added afterwards without a layer of their own
  // go here, as Placement::Apply shows.
  layers.SetCurrentLayerIndex(index);
  return CQuarnCommand::success;
}

// The mirror through the vertical plane that holds the line from p0 to p1.
bool MirrorXform(const LX_3dPoint& p0, const LX_3dPoint& p1, LX_Xform& xform) {
  // The normal is square to the line and to z, so it lies level. It cannot be unitized when the
  // points coincide or one is straight above the other, as no single upright plane is given then;
  // the result is false and xform is untouched.
  LX_3dVector n = LX_CrossProduct(p1 - p0, LX_3dVector(0, 0, 1));
  if (!n.Unitize()) return false;
  // The plane is the set of points whose product with n equals d. The matrix is the identity minus
  // twice n times n, with 2*d*n as the shift. For p0 (3,0,0) and p1 (3,1,0), n is (1,0,0) and d is
  // 3; the first row becomes -1 0 0 6, which takes x = 1 to 5.
  const double d = LX_3dVector(p0.x, p0.y, p0.z) * n;
  const double v[3] = {n.x, n.y, n.z};
  xform.Identity();
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) xform[r][c] = (r == c ? 1.0 : 0.0) - 2 * v[r] * v[c];
    xform[r][3] = 2 * d * v[r];
  }
  return true;
}

CQuarnCommand::result MirrorCommand(const CQuarnCommandContext& context) {
  CQuarnDoc* doc = RequireDoc(context);
  if (doc == nullptr) return CQuarnCommand::failure;
  bool copy = true;
  const auto add = [&](CQuarnGet& g) {
    g.AddCommandOptionToggle(CQuarnCommandOptionName(L"Copy"), CQuarnCommandOptionValue(L"No"),
                             CQuarnCommandOptionValue(L"Yes"), copy, &copy);
  };
  // The toggle has already written to copy, so there is nothing to do but ask again.
  const auto handle = [](const CQuarnCommandOption&) { return true; };
  const CQuarnObject* object = nullptr;
  for (;;) {
    CQuarnGetObject get;
    get.SetCommandPrompt(L"Object to mirror");
    // An object selected beforehand is not taken; the one to mirror is picked at this prompt.
    get.EnablePreSelect(false);
    add(get);
    const CQuarnGet::result r = get.GetObjects(1, 1);
    if (r == CQuarnGet::option) continue;
    if (r != CQuarnGet::object) return CQuarnCommand::cancel;
    object = get.Object(0).Object();
    break;
  }
  LX_3dPoint p0, p1;
  if (AskPoint(L"Start of mirror plane", p0, add, handle) != CQuarnCommand::success ||
      AskPoint(L"End of mirror plane", p1, add, handle) != CQuarnCommand::success)
    return CQuarnCommand::cancel;
  LX_Xform mirror;
  if (!MirrorXform(p0, p1, mirror)) {
    App().Print(L"Mirror: the two points are the same; nothing was mirrored.\n");
    return CQuarnCommand::failure;
  }
  // The last argument says whether the original goes, so Copy=Yes passes false and keeps it.
  // MoveObject passes true for the same reason.
  if (doc->TransformObject(CQuarnObjRef(object), mirror, !copy) == nullptr) {
    App().Print(L"Mirror: the object could not be mirrored.\n");
    return CQuarnCommand::failure;
  }
  doc->InvalidateViews();
  return CQuarnCommand::success;
}

// Objects picked for Move and Copy: one or more, ended by Enter (objects
// already selected are taken as they are).
CQuarnCommand::result AskObjects(const wchar_t* prompt, std::vector<const CQuarnObject*>& objects) {
  CQuarnGetObject get;
  get.SetCommandPrompt(prompt);
  get.EnableGroupSelect(true);
  if (get.GetObjects(1, 0) != CQuarnGet::object) return CQuarnCommand::cancel;
  // Picks without an object are skipped, so the list holds no null pointers. If none remain, the
  // result is cancel, and callers can rely on at least one object after success.
  for (int i = 0; i < get.ObjectCount(); ++i)
    if (const CQuarnObject* object = get.Object(i).Object()) objects.push_back(object);
  return objects.empty() ? CQuarnCommand::cancel : CQuarnCommand::success;
}

// Moves one object through the host: the document replaces it by a moved
// duplicate (its user data transformed with it); a light is changed in the
// light table, its attributes' records transformed first.
bool MoveObject(CQuarnDoc& doc, const CQuarnObject* picked, const LX_Xform& xform) {
  // The pick is const, so it only supplies the id; the lookup gives the object as the document
  // holds it now, and one that can be changed. An id no longer found counts as a failed move.
  CQuarnObject* object = doc.LookupObject(picked->ModelObjectId());
  if (object == nullptr) return false;
  if (const auto* light = dynamic_cast<const CQuarnLight*>(object)) {
    const int index = doc.LightTable().FindLight(light->ModelObjectId());
    LX_Light moved = light->Light();
    // Works on a copy of the light, and both tests come before the user data is transformed. A
    // light that cannot be moved thus keeps its records where they were.
    if (index < 0 || !moved.Transform(xform)) return false;
    object->TransformAttributeUserData(xform);
    return doc.LightTable().ModifyLight(moved, index);
  }
  return doc.TransformObject(CQuarnObjRef(object), xform, true) != nullptr;
}

CQuarnCommand::result MoveCommand(const CQuarnCommandContext& context) {
  CQuarnDoc* doc = RequireDoc(context);
  if (doc == nullptr) return CQuarnCommand::failure;
  std::vector<const CQuarnObject*> objects;
  if (AskObjects(L"Objects to move", objects) != CQuarnCommand::success) return CQuarnCommand::cancel;
  LX_3dPoint from, to;
  // No options are offered at these prompts, and with no handler an option would cancel the
  // command.
  if (AskPoint(L"Point to move from", from, nullptr, nullptr) != CQuarnCommand::success ||
      AskPoint(L"Point to move to", to, nullptr, nullptr) != CQuarnCommand::success)
    return CQuarnCommand::cancel;
  LX_Xform xform;
  // From (1,2,0) to (4,6,0) each object shifts by (3,4,0).
  xform.Translation(to - from);
  int failed = 0;
  // One failure does not stop the rest: the others are still moved and stay moved, and the message
  // below gives the count.
  for (const CQuarnObject* object : objects) failed += MoveObject(*doc, object, xform) ? 0 : 1;
  doc->InvalidateViews();
  if (failed != 0) {
    App().Print(L"Move: %d of %d object(s) could not be moved.\n", failed, static_cast<int>(objects.size()));
    return CQuarnCommand::failure;
  }
  return CQuarnCommand::success;
}

// Copies go to one target point after another until Enter; each copy is a
// new object with user data copied as the toolkit copies it.
CQuarnCommand::result CopyCommand(const CQuarnCommandContext& context) {
  CQuarnDoc* doc = RequireDoc(context);
  if (doc == nullptr) return CQuarnCommand::failure;
  std::vector<const CQuarnObject*> objects;
  if (AskObjects(L"Objects to copy", objects) != CQuarnCommand::success) return CQuarnCommand::cancel;
  // By id: the objects stay the same while copies are added.
  std::vector<LX_UUID> ids;
  for (const CQuarnObject* object : objects) ids.push_back(object->ModelObjectId());
  LX_3dPoint from;
  if (AskPoint(L"Point to copy from", from, nullptr, nullptr) != CQuarnCommand::success) return CQuarnCommand::cancel;
  // Counts targets, not objects; it is used only to decide whether Enter is accepted.
  for (int copies = 0;; ++copies) {
    CQuarnGetPoint get;
    get.SetCommandPrompt(L"Point to copy to");
    get.SetBasePoint(from);
    // The first target is needed; after it Enter ends the command.
    get.AcceptNothing(copies > 0);
    const CQuarnGet::result r = get.GetPoint();
    if (r == CQuarnGet::nothing) return CQuarnCommand::success;
    if (r != CQuarnGet::point) return CQuarnCommand::cancel;
    LX_Xform xform;
    // Measured from the first base point each time, and applied to the originals. With the base at
    // the origin, targets (5,0,0) and (10,0,0) give copies shifted by 5 and by 10, not by 5 and
    // 15.
    xform.Translation(get.Point() - from);
    for (const LX_UUID& id : ids) {
      const CQuarnObject* object = doc->LookupObject(id);
      // The last argument false keeps the original, which the next target needs again. A failure
      // ends the command; copies made before it remain.
      if (object == nullptr || doc->TransformObject(CQuarnObjRef(object), xform, false) == nullptr) {
        App().Print(L"Copy: an object could not be copied.\n");
        doc->InvalidateViews();
        return CQuarnCommand::failure;
      }
    }
    doc->InvalidateViews();
  }
}

CQuarnCommand::result SetObjectMaterialCommand(const CQuarnCommandContext& context) {
  CQuarnDoc* doc = RequireDoc(context);
  if (doc == nullptr) return CQuarnCommand::failure;
  // A fresh material that only supplies the starting diffuse and specular colours for the options.
  LX_Material props;
  double transparency = 0.0, shine = 0.0, reflectivity = 0.0, ior = 1.0;
  LX_Color diffuse = props.Diffuse(), specular = props.Specular();
  LX_wString texture, library;
  // Entry i belongs to option o[i] below, in the order Diffuse, Specular, Transparency, Shine,
  // Reflectivity, IOR, Texture, Library. The code that applies the values uses the same numbers,
  // so a new option must be added in each of these places.
  bool given[8] = {};
  const CQuarnObject* object = nullptr;
  for (;;) {
    CQuarnGetObject get;
    get.SetCommandPrompt(L"Object to give a material");
    get.EnablePreSelect(false);
    int o[8];
    o[0] = get.AddCommandOptionColor(CQuarnCommandOptionName(L"Diffuse"), &diffuse);
    o[1] = get.AddCommandOptionColor(CQuarnCommandOptionName(L"Specular"), &specular);
    o[2] = get.AddCommandOptionNumber(CQuarnCommandOptionName(L"Transparency"), &transparency, nullptr, false, 0, 1);
    o[3] = get.AddCommandOptionNumber(CQuarnCommandOptionName(L"Shine"), &shine, nullptr, false, 0,
                                      LX_Material::MaxShine());
    o[4] = get.AddCommandOptionNumber(CQuarnCommandOptionName(L"Reflectivity"), &reflectivity, nullptr, false, 0, 1);
    o[5] = get.AddCommandOptionNumber(CQuarnCommandOptionName(L"IOR"), &ior, nullptr, false, 1.0);
    o[6] = get.AddCommandOption(CQuarnCommandOptionName(L"Texture"));
    o[7] = get.AddCommandOption(CQuarnCommandOptionName(L"Library"));
    const CQuarnGet::result r = get.GetObjects(1, 1);
    if (r == CQuarnGet::option) {
      // Marks the option as used; numbers and colours are in their variables by now, while Texture
      // and Library still have to ask for their text.
      for (int i = 0; i < 8; ++i)
        if (get.OptionIndex() == o[i]) given[i] = true;
      if (get.OptionIndex() == o[6] && !AskString(L"Texture file", texture)) return CQuarnCommand::cancel;
      if (get.OptionIndex() == o[7] && !AskString(L"Library", library)) return CQuarnCommand::cancel;
      continue;
    }
    if (r != CQuarnGet::object) return CQuarnCommand::cancel;
    object = get.Object(0).Object();
    break;
  }
  // Asked before the material name is read, so a light is refused with the name still unread.
  if (object->ObjectType() == LX::light_object) {
    App().Print(L"Lights have no material.\n");
    return CQuarnCommand::failure;
  }
  LX_wString name;
  if (!AskString(L"Material name", name)) return CQuarnCommand::cancel;
  // A library named here must hold the material: the render plug-ins that
  // keep libraries are asked (the current one first), and one that has not
  // found it says where it looked. Without any that keeps libraries the
  // name stays a name.
  if (given[7]) {
    LX_Material probe;
    probe.SetMaterialName(name);
    probe.SetLibrary(library);
    CQuarnRenderPlugIn* current = App().CurrentRenderPlugIn();
    std::vector<CQuarnRenderPlugIn*> renderers;
    // The current renderer goes in front and is left out of the loop below, so it is not asked
    // twice. The cast there relies on the type test before it.
    if (current != nullptr) renderers.push_back(current);
    for (CQuarnPlugIn* p : App().LoadedPlugIns())
      if (p->PlugInType() == CQuarnPlugIn::render_plugin && p != current)
        renderers.push_back(static_cast<CQuarnRenderPlugIn*>(p));
    LX_wString why;
    bool found = false;
    for (CQuarnRenderPlugIn* renderer : renderers) {
      LX_wString where, told;
      // The first renderer that finds the material ends the search. Until then the first non-empty
      // explanation is kept, so the message comes from the earliest renderer that gave one, with
      // the current one ahead of the others.
      found = renderer->FindLibraryMaterial(probe, where, told);
      if (found) break;
      if (why.IsEmpty()) why = told;
    }
    if (!found && why.IsNotEmpty()) {
      App().Print(L"SetObjectMaterial: %s; nothing was changed.\n", why.Array());
      return CQuarnCommand::failure;
    }
  }
  CQuarnMaterialTable& materials = doc->MaterialTable();
  int index = materials.FindMaterial(name);
  // Starts from the material of that name when there is one, so properties not given keep their
  // values. Because it is changed in the table, other objects that use it change with it.
  LX_Material material;
  if (index >= 0) material = materials[index];
  material.SetMaterialName(name);
  if (given[0]) material.SetDiffuse(diffuse);
  if (given[1]) material.SetSpecular(specular);
  if (given[2]) material.SetTransparency(transparency);
  if (given[3]) material.SetShine(shine);
  if (given[4]) material.SetReflectivity(reflectivity);
  if (given[5]) material.SetIndexOfRefraction(ior);
  if (given[6]) {
    // The old bitmap goes first, so that the new one replaces it and is not added beside it.
    material.DeleteTexture(nullptr, LX_Texture::bitmap_texture);
    material.AddTexture(HostPath(texture.Str()).c_str(), LX_Texture::bitmap_texture);
  }
  // The library a renderer's library material of that name lives in.
  if (given[7]) material.SetLibrary(library);
  // True when at least one option was used. An existing material named without options is assigned
  // to the object as it stands, and the table is not touched.
  bool any = false;
  for (bool g : given) any |= g;
  if (index < 0) {
    index = materials.AddMaterial(material);
  } else if (any && !materials.ModifyMaterial(material, index)) {
    return CQuarnCommand::failure;
  }
  // A copy of the attributes. The source must be set along with the index: as long as the source
  // is not the object, the index stored in the object does not decide its material.
  CQuarnObjectAttributes attributes = object->Attributes();
  attributes.SetMaterialSource(LX::material_from_object);
  attributes.m_material_index = index;
  if (!doc->ModifyObjectAttributes(CQuarnObjRef(object), attributes)) return CQuarnCommand::failure;
  doc->InvalidateViews();
  // A library named here is only a name: no render plug-in has made the
  // material one of its own, so renders show the colours given here.
  if (given[7] && LX_UuidIsNil(materials[index].MaterialPlugInUuid()))
    App().Print(L"The material \"%s\" only names the library \"%s\": it renders with its own colours until a "
                L"render plug-in assigns it (PropertiesPage, Material, Assign).\n",
                name.Array(), library.Array());
  return CQuarnCommand::success;
}

// ---- Views ----

CQuarnCommand::result SetViewCommand(const CQuarnCommandContext& context) {
  CQuarnDoc* doc = RequireDoc(context);
  if (doc == nullptr) return CQuarnCommand::failure;
  // Everything is collected until Enter and applied together afterwards. Settings may come in any
  // order, and input that ends early leaves the view as it was.
  LX_wString view_name;
  LX_3dPoint camera, target, size;
  bool camera_given = false, target_given = false, size_given = false, lens_given = false, projection_given = false;
  double lens = 50.0;
  int projection = 0;
  bool display_given = false;
  int display = 0;
  for (;;) {
    CQuarnGetOption get;
    get.SetCommandPrompt(L"View settings (Enter applies them)");
    // Enter is always accepted, even before any setting; the view is then only made active.
    get.AcceptNothing();
    const int view_option = get.AddCommandOption(CQuarnCommandOptionName(L"View"));
    const int camera_option = get.AddCommandOption(CQuarnCommandOptionName(L"Camera"));
    const int target_option = get.AddCommandOption(CQuarnCommandOptionName(L"Target"));
    const int lens_option = get.AddCommandOptionNumber(CQuarnCommandOptionName(L"Lens"), &lens, L"Lens length in mm",
                                                       false, 1.0, 10000.0);
    const int size_option = get.AddCommandOption(CQuarnCommandOptionName(L"Size"));
    // The order counts: the list option answers with an index, and index 1 is read as Parallel
    // below, as it is for Shaded in the display list. The last choice is passed back in, so that
    // the next getter starts from it.
    const CQuarnCommandOptionValue projections[2] = {CQuarnCommandOptionValue(L"Perspective"),
                                                     CQuarnCommandOptionValue(L"Parallel")};
    const int projection_option =
        get.AddCommandOptionList(CQuarnCommandOptionName(L"Projection"), 2, projections, projection);
    const CQuarnCommandOptionValue displays[2] = {CQuarnCommandOptionValue(L"Wireframe"),
                                                  CQuarnCommandOptionValue(L"Shaded")};
    const int display_option = get.AddCommandOptionList(CQuarnCommandOptionName(L"Display"), 2, displays, display);
    const CQuarnGet::result r = get.GetOption();
    if (r == CQuarnGet::nothing) break;
    if (r != CQuarnGet::option) return CQuarnCommand::cancel;
    const int picked = get.OptionIndex();
    auto ask_point = [&](const wchar_t* prompt, LX_3dPoint& p) {
      CQuarnGetPoint gp;
      gp.SetCommandPrompt(prompt);
      if (gp.GetPoint() != CQuarnGet::point) return false;
      p = gp.Point();
      return true;
    };
    if (picked == view_option && !AskString(L"View name", view_name)) return CQuarnCommand::cancel;
    // The assignment inside the test is meant: it records that the point was given and cancels the
    // command when it was not.
    if (picked == camera_option && !(camera_given = ask_point(L"Camera location", camera))) return CQuarnCommand::cancel;
    if (picked == target_option && !(target_given = ask_point(L"Target", target))) return CQuarnCommand::cancel;
    // The size is typed as a point, with the width in x and the height in y; z is not used.
    if (picked == size_option && !(size_given = ask_point(L"Width,height in pixels", size))) return CQuarnCommand::cancel;
    if (picked == lens_option) lens_given = true;
    if (picked == projection_option) {
      projection_given = true;
      projection = get.Option()->m_list_option_current;
    }
    if (picked == display_option) {
      display_given = true;
      display = get.Option()->m_list_option_current;
    }
  }
  CQuarnView* view = view_name.IsEmpty() ? doc->ActiveView() : doc->FindView(view_name);
  if (view == nullptr) {
    App().Print(L"SetView: there is no view \"%s\"; nothing was changed.\n", view_name.Array());
    return CQuarnCommand::failure;
  }
  CQuarnViewport& viewport = view->ActiveViewport();
  // A copy. Until SetVP below takes it back, the refusals in between can return without having
  // changed the view.
  LX_Viewport vp = viewport.VP();
  LX_3dPoint new_target = viewport.Target();
  if (camera_given) vp.SetCameraLocation(camera);
  if (target_given) new_target = target;
  // The direction depends on both points, so it is worked out again when either changes. If only
  // the camera was given, the view turns towards its old target.
  if (camera_given || target_given) {
    LX_3dVector direction = new_target - vp.CameraLocation();
    if (direction.IsTiny()) {
      App().Print(L"SetView: the camera and the target are the same point; nothing was changed.\n");
      return CQuarnCommand::failure;
    }
    // Up is z unless the view looks along z, up or down, where z would give no up direction and y
    // is used. A camera at (0,0,10) looking at the origin has the direction (0,0,-10) and so gets
    // y.
    const LX_3dVector up = direction.IsParallelTo(LX_3dVector::ZAxis) != 0 ? LX_3dVector::YAxis : LX_3dVector::ZAxis;
    vp.SetCameraDirection(direction);
    vp.SetCameraUp(up);
  }
  if (projection_given) vp.SetProjection(projection == 1 ? LX::parallel_view : LX::perspective_view);
  if (lens_given) vp.SetCamera35mmLenseLength(lens);
  if (size_given) {
    // The range is tested through a negation, so that a NaN, which fails every comparison, is
    // refused as well. A width of 800.5 is in range but differs from its whole part 800, and is
    // refused too.
    const double w = size.x, h = size.y;
    // The range first: a double beyond int's range cannot be converted.
    if (!(w >= 1 && w <= 16384 && h >= 1 && h <= 16384) || w != static_cast<int>(w) || h != static_cast<int>(h)) {
      App().Print(L"SetView: the size must be two whole numbers of pixels; nothing was changed.\n");
      return CQuarnCommand::failure;
    }
    // The arguments are left, right, bottom and top, so the height as bottom and 0 as top make y
    // run downwards, as in window pixels.
    if (!vp.SetScreenPort(0, static_cast<int>(w), static_cast<int>(h), 0)) return CQuarnCommand::failure;
  }
  if (!viewport.SetVP(vp)) return CQuarnCommand::failure;
  // The viewport keeps its target apart from the camera settings in vp, hence the separate call
  // after SetVP has succeeded.
  viewport.SetTarget(new_target);
  doc->SetActiveView(view);
  if (display_given) view->SetDisplayMode(display == 1 ? CQuarnView::shaded_display : CQuarnView::wireframe_display);
  view->Invalidate();
  doc->SetModifiedFlag();
  return CQuarnCommand::success;
}

// ---- Viewport display and region renders ----

// The named view, or the active one without a name; null (with a message)
// when there is none.
CQuarnView* PickView(CQuarnDoc& doc, const LX_wString& name, const wchar_t* command) {
  // The view name may be empty, so the two messages differ: one speaks of the active view, the
  // other names the view that was not found.
  CQuarnView* view = name.IsEmpty() ? doc.ActiveView() : doc.FindView(name);
  if (view == nullptr) {
    if (name.IsEmpty()) App().Print(L"%s: there is no active view.\n", command);
    else App().Print(L"%s: there is no view \"%s\".\n", command, name.Array());
  }
  return view;
}

CQuarnRenderPlugIn* RequireRenderer(const wchar_t* command) {
  CQuarnRenderPlugIn* renderer = App().CurrentRenderPlugIn();
  if (renderer == nullptr) App().Print(L"%s: no render plug-in is current, so nothing can be rendered.\n", command);
  return renderer;
}

// A region of a view, given as two corners in the view's client pixels.
CQuarnCommand::result RegionRender(const CQuarnCommandContext& context, bool preview, const wchar_t* command) {
  CQuarnDoc* doc = RequireDoc(context);
  if (doc == nullptr) return CQuarnCommand::failure;
  LX_wString view_name;
  bool in_window = false;
  auto add = [&](CQuarnGet& get) {
    get.AddCommandOption(CQuarnCommandOptionName(L"View"));
    get.AddCommandOptionToggle(CQuarnCommandOptionName(L"Window"), CQuarnCommandOptionValue(L"No"),
                               CQuarnCommandOptionValue(L"Yes"), in_window, &in_window);
  };
  // False only when View's own prompt is ended; Window has already stored its value in in_window.
  auto handle = [&](const CQuarnCommandOption& o) { return !IsOption(o, L"View") || AskString(L"View name", view_name); };
  LX_3dPoint corners[2];
  const wchar_t* prompts[2] = {L"First corner of the region, in the view's pixels", L"Opposite corner"};
  for (int i = 0; i < 2; ++i) {
    const CQuarnCommand::result r = AskPoint(prompts[i], corners[i], add, handle);
    // Passes on the cancel before a view or a renderer is looked for.
    if (r != CQuarnCommand::success) return r;
  }
  CQuarnView* view = PickView(*doc, view_name, command);
  if (view == nullptr) return CQuarnCommand::failure;
  // The view's own size in pixels is the limit for both corners.
  const int width = view->ActiveViewport().VP().ScreenPortWidth();
  const int height = view->ActiveViewport().VP().ScreenPortHeight();
  for (const LX_3dPoint& p : corners) {
    // The far edges are allowed because the corners bound the region: in a view 800 wide, x = 800
    // is the right edge of the last pixel column. The negation also refuses a NaN, and the test
    // against floor refuses fractions.
    if (!(p.x >= 0 && p.x <= width && p.y >= 0 && p.y <= height) || p.x != std::floor(p.x) ||
        p.y != std::floor(p.y)) {
      App().Print(L"%s: the corners must be whole pixels inside the view (0,0 to %d,%d).\n", command, width, height);
      return CQuarnCommand::failure;
    }
  }
  // The corners may come in any order. From (300,200) and (100,50) the rectangle is left 100, top
  // 50, right 300, bottom 200.
  const RECT rect{static_cast<LONG>(std::min(corners[0].x, corners[1].x)),
                  static_cast<LONG>(std::min(corners[0].y, corners[1].y)),
                  static_cast<LONG>(std::max(corners[0].x, corners[1].x)),
                  static_cast<LONG>(std::max(corners[0].y, corners[1].y))};
  // Two corners with the same x or the same y enclose no pixels.
  if (rect.right <= rect.left || rect.bottom <= rect.top) {
    App().Print(L"%s: the region is empty.\n", command);
    return CQuarnCommand::failure;
  }
  // Asked for last, so a script's input is all read, and a bad region is reported, whether or not
  // a renderer is current.
  CQuarnRenderPlugIn* renderer = RequireRenderer(command);
  if (renderer == nullptr) return CQuarnCommand::failure;
  return renderer->RenderWindow(context, preview, view, rect, in_window);
}

CQuarnCommand::result RenderWindowCommand(const CQuarnCommandContext& context) {
  return RegionRender(context, false, L"RenderWindow");
}

CQuarnCommand::result RenderPreviewWindowCommand(const CQuarnCommandContext& context) {
  return RegionRender(context, true, L"RenderPreviewWindow");
}

CQuarnCommand::result SaveViewImageCommand(const CQuarnCommandContext& context) {
  CQuarnDoc* doc = RequireDoc(context);
  if (doc == nullptr) return CQuarnCommand::failure;
  LX_wString view_name, typed;
  for (;;) {
    CQuarnGetString get;
    get.SetCommandPrompt(L"PNG file to save the view's image in");
    get.AddCommandOption(CQuarnCommandOptionName(L"View"));
    const CQuarnGet::result r = get.GetString();
    if (r == CQuarnGet::string) {
      typed = get.String();
      break;
    }
    if (r != CQuarnGet::option) return CQuarnCommand::cancel;
    // View is the only option here, so any option answer asks for the view's name.
    if (!AskString(L"View name", view_name)) return CQuarnCommand::cancel;
  }
  CQuarnView* view = PickView(*doc, view_name, L"SaveViewImage");
  if (view == nullptr) return CQuarnCommand::failure;
  // The pixels the view shows: a new frame is drawn first only when the
  // document or the view changed since the last one.
  view->UpdateFrame();
  const std::wstring path = HostPath(typed.Array());
  // The path goes to Windows form first and then to Linux form, so it may be typed in either. An
  // empty name is refused before a write is tried.
  if (typed.IsEmpty() || !win32::SaveWindowAsPng(view->Window(), win32::ToLinuxPath(path))) {
    App().Print(L"SaveViewImage: \"%s\" could not be written.\n", path.c_str());
    return CQuarnCommand::failure;
  }
  return CQuarnCommand::success;
}

CQuarnCommand::result RedrawCommand(const CQuarnCommandContext& context) {
  CQuarnDoc* doc = RequireDoc(context);
  if (doc == nullptr) return CQuarnCommand::failure;
  doc->Redraw();
  return CQuarnCommand::success;
}

// ---- Object user data ----

constexpr const wchar_t* kPlaceNames[2] = {L"attributes", L"geometry"};


// A record of the class holding the bytes, made by the toolkit's model
// reader itself from a one-record user-data list: a registered class reads
// it, and a class this process lacks (or whose reader refuses the bytes)
// keeps it as unknown user data. Null when nothing could be made.
LX_UserData* MakeRecord(const LX_UUID& class_id, const std::vector<unsigned char>& bytes) {
  // Writes by hand the chunks that a saved user-data list would have: a list chunk, in it one
  // record with its ids, copy count and transform, and innermost the bytes. The class id is
  // written for both of the first two ids and is also what the record is looked up by afterwards.
  LX_MemoryArchive out;
  LX_Xform identity;
  identity.Identity();
  bool ok = out.BeginWriteChunk(LX_USERDATA_LIST_CHUNK, 1, 0) && out.BeginWriteChunk(LX_USERDATA_CHUNK, 1, 0) &&
            out.WriteUuid(class_id) && out.WriteUuid(class_id) && out.WriteUuid(LX_nil_uuid) && out.WriteInt(1) &&
            out.WriteXform(identity) && out.BeginWriteChunk(LX_USERDATA_DATA_CHUNK, int64_t{0}) &&
            (bytes.empty() || out.WriteByte(bytes.size(), bytes.data()));
  // Closes as many chunks as were opened, also after a failed write. EndWriteChunk stands before
  // ok in the expression so that it is called even when ok is false already.
  for (int depth = out.ChunkDepth(); depth > 0; --depth) ok = out.EndWriteChunk() && ok;
  if (!ok) return nullptr;
  // Reads straight from the buffer of out, so out must still exist while in is used.
  LX_MemoryArchive in(out.Buffer(), out.SizeOfBuffer());
  LX_Object staging;
  in.ReadObjectUserData(staging);
  LX_UserData* record = staging.GetUserData(class_id);
  // The staging object owns what was read into it and would delete the record when it goes out of
  // scope. Detaching hands the record to the caller, who must attach or delete it.
  if (record == nullptr || !staging.DetachUserData(record)) return nullptr;
  return record;
}

CQuarnCommand::result AttachUserDataCommand(const CQuarnCommandContext& context) {
  CQuarnDoc* doc = RequireDoc(context);
  if (doc == nullptr) return CQuarnCommand::failure;
  // 0 for the attributes, 1 for the geometry: the order of the option's values and of kPlaceNames,
  // which is indexed with it.
  int place = 0;
  const CQuarnObject* picked = nullptr;
  for (;;) {
    CQuarnGetObject get;
    get.SetCommandPrompt(L"Object to attach a record to");
    get.EnablePreSelect(false);
    const CQuarnCommandOptionValue places[2] = {CQuarnCommandOptionValue(L"Attributes"),
                                                CQuarnCommandOptionValue(L"Geometry")};
    const int place_option = get.AddCommandOptionList(CQuarnCommandOptionName(L"On"), 2, places, place);
    const CQuarnGet::result r = get.GetObjects(1, 1);
    if (r == CQuarnGet::option) {
      if (get.OptionIndex() == place_option) place = get.Option()->m_list_option_current;
      continue;
    }
    if (r != CQuarnGet::object) return CQuarnCommand::cancel;
    picked = get.Object(0).Object();
    break;
  }
  // Every input is taken before any is judged, so that a refused one leaves
  // the rest of the script in step.
  LX_wString class_text, file_text;
  if (!AskString(L"Class id of the record", class_text) || !AskString(L"File holding the record's bytes", file_text))
    return CQuarnCommand::cancel;

  LX_UUID class_id{};
  // A nil id is refused along with text that is no id, since the record is found and compared by
  // this id.
  if (!LX_UuidFromString(class_text.Array(), class_id) || LX_UuidIsNil(class_id)) {
    App().Print(L"AttachUserData: \"%s\" is not a class id; nothing was attached.\n", class_text.Array());
    return CQuarnCommand::failure;
  }
  const std::wstring path = HostPath(file_text.Str());
  std::vector<unsigned char> bytes;
  if (!ReadFileBytes(path, bytes)) {
    App().Print(L"AttachUserData: the file \"%s\" cannot be read; nothing was attached.\n", path.c_str());
    return CQuarnCommand::failure;
  }
  // The pick is const; the lookup by id gives the object that can be changed.
  CQuarnObject* object = doc->LookupObject(picked->ModelObjectId());
  LX_Geometry* geometry = object != nullptr ? object->Geometry() : nullptr;
  if (object == nullptr || (place == 1 && geometry == nullptr)) {
    App().Print(L"AttachUserData: the object has no %s to carry a record; nothing was attached.\n",
                kPlaceNames[place]);
    return CQuarnCommand::failure;
  }
  // Each place takes one record of a class, and the two places are judged apart: a record on the
  // geometry does not hinder one of the same class on the attributes.
  const LX_UserData* present = place == 1 ? geometry->GetUserData(class_id) : object->GetAttributeUserData(class_id);
  if (present != nullptr) {
    App().Print(L"AttachUserData: the %s of the object already carry a record %s; nothing was attached.\n",
                kPlaceNames[place], class_text.Array());
    return CQuarnCommand::failure;
  }
  LX_UserData* record = MakeRecord(class_id, bytes);
  // A successful attach passes the record to the object. When there is no record or the attach
  // fails, it still belongs to this function and is deleted below; deleting null does nothing.
  const bool attached =
      record != nullptr && (place == 1 ? geometry->AttachUserData(record) : object->AttachAttributeUserData(record));
  if (!attached) {
    delete record;
    App().Print(L"AttachUserData: no record could be made of the file; nothing was attached.\n");
    return CQuarnCommand::failure;
  }
  const LX_ClassId* made = record->ClassId();
  App().Print(L"Attached a record of %d bytes to the %s of the object, as %S.\n", static_cast<int>(bytes.size()),
              kPlaceNames[place], made != nullptr ? made->ClassName() : "user data");
  doc->SetModifiedFlag();
  return CQuarnCommand::success;
}

// One line per record of a place: what the model file would hold of it.
void ListRecords(const LX_Object& owner, const wchar_t* place) {
  for (const LX_UserData* record = owner.FirstUserData(); record != nullptr; record = record->Next()) {
    // Unknown user data has a class id of its own; the id that the data was saved under is kept in
    // a separate field, and that is the one worth listing.
    LX_UUID class_id = LX_nil_uuid;
    if (const auto* unknown = dynamic_cast<const LX_UnknownUserData*>(record))
      class_id = unknown->m_unknownclass_uuid;
    else if (const LX_ClassId* id = record->ClassId())
      class_id = id->Uuid();
    // The record is written to memory only to measure it. Its length and CRC let two listings be
    // compared, for instance before and after a save, without printing the bytes. One that fails
    // to write gets a line of its own and the list goes on.
    LX_MemoryArchive written;
    if (!record->Write(written)) {
      App().Print(L"  %s  class %s  record %s  copies %u  cannot be written\n", place,
                  LX_UuidToString(class_id).Array(), LX_UuidToString(record->m_userdata_uuid).Array(),
                  record->m_userdata_copycount);
      continue;
    }
    App().Print(L"  %s  class %s  record %s  copies %u  length %u  crc %08X%s\n", place,
                LX_UuidToString(class_id).Array(), LX_UuidToString(record->m_userdata_uuid).Array(),
                record->m_userdata_copycount, static_cast<unsigned>(written.SizeOfBuffer()),
                LX_CRC32(0, written.SizeOfBuffer(), written.Buffer()), record->Archive() ? L"" : L"  (not saved)");
  }
}

CQuarnCommand::result ListGroupsCommand(const CQuarnCommandContext& context) {
  CQuarnDoc* doc = RequireDoc(context);
  if (doc == nullptr) return CQuarnCommand::failure;
  const CQuarnGroupTable& groups = doc->GroupTable();
  int listed = 0;
  for (int i = 0; i < groups.GroupCount(); ++i) {
    // A deleted group keeps its place in the table, so the index loop has to pass over it.
    if (groups[i].IsDeleted()) continue;
    LX_SimpleArray<const CQuarnObject*> members;
    groups.GroupMembers(i, members);
    int curves = 0, points = 0;
    for (const CQuarnObject* o : members) {
      // Each comparison adds 1 or 0. Members that are neither curves nor points count only in the
      // total.
      curves += o->ObjectType() == LX::curve_object;
      points += o->ObjectType() == LX::point_object;
    }
    App().Print(L"Group \"%s\": %d object(s), %d curve(s), %d point(s)\n", groups[i].GroupName().Array(),
                members.Count(), curves, points);
    ++listed;
  }
  if (listed == 0) App().Print(L"No groups.\n");
  return CQuarnCommand::success;
}

CQuarnCommand::result ListUserDataCommand(const CQuarnCommandContext& context) {
  CQuarnDoc* doc = RequireDoc(context);
  if (doc == nullptr) return CQuarnCommand::failure;
  CQuarnObjectIterator it(*doc);
  // Lights are asked for explicitly, so that their records are listed with those of the other
  // objects.
  it.IncludeLights(true);
  int objects = 0;
  for (const CQuarnObject* object = it.First(); object != nullptr; object = it.Next(), ++objects) {
    App().Print(L"Object \"%s\" %s\n", object->Name().Array(), LX_UuidToString(object->ModelObjectId()).Array());
    ListRecords(object->Attributes(), kPlaceNames[0]);
    // An object may have no geometry; its attributes are listed in any case.
    if (object->Geometry() != nullptr) ListRecords(*object->Geometry(), kPlaceNames[1]);
  }
  if (objects == 0) App().Print(L"The model has no objects.\n");
  return CQuarnCommand::success;
}

// ---- Renderers and plug-ins ----

CQuarnCommand::result SetCurrentRenderPlugInCommand(const CQuarnCommandContext&) {
  LX_wString typed;
  if (!AskString(L"Render plug-in name or id", typed)) return CQuarnCommand::cancel;
  CQuarnPlugIn* p = App().FindPlugIn(typed);
  // The name may belong to a plug-in that is known but not loaded, or to one that does not render;
  // both are refused like an unknown name, and the current renderer is kept.
  if (p == nullptr || !App().IsPlugInLoaded(p) || p->PlugInType() != CQuarnPlugIn::render_plugin) {
    App().Print(L"No render plug-in \"%s\" is loaded; the current renderer stays.\n", typed.Array());
    return CQuarnCommand::failure;
  }
  if (!App().SetDefaultRenderApp(p->PlugInID())) return CQuarnCommand::failure;
  App().Print(L"The current renderer is \"%s\".\n", p->PlugInName());
  return CQuarnCommand::success;
}

CQuarnCommand::result RenderCommand(const CQuarnCommandContext& context) {
  if (RequireDoc(context) == nullptr) return CQuarnCommand::failure;
  CQuarnRenderPlugIn* renderer = App().CurrentRenderPlugIn();
  if (renderer == nullptr) {
    bool any = false;
    // Tells the two cases apart for the message: a loaded renderer that only has to be chosen, or
    // none at all.
    for (CQuarnPlugIn* p : App().LoadedPlugIns()) any |= p->PlugInType() == CQuarnPlugIn::render_plugin;
    App().Print(any ? L"Render: no render plug-in is current; choose one with SetCurrentRenderPlugIn.\n"
                    : L"Render: no render plug-in is loaded, so nothing can be rendered.\n");
    return CQuarnCommand::failure;
  }
  // The false asks for a full render, not a preview.
  return renderer->Render(context, false);
}

CQuarnCommand::result ListPlugInsCommand(const CQuarnCommandContext&) {
  const std::vector<CQuarnPlugIn*> loaded = App().LoadedPlugIns();
  if (loaded.empty()) App().Print(L"No plug-ins are loaded.\n");
  for (CQuarnPlugIn* p : loaded) App().Print(L"%s  %s\n", p->PlugInName(), LX_UuidToString(p->PlugInID()).Array());
  return CQuarnCommand::success;
}

CQuarnCommand::result ExitCommand(const CQuarnCommandContext&) {
  App().RequestExit(0);
  return CQuarnCommand::success;
}

}  // namespace

// Reads a whole file into bytes. On failure it returns false and leaves bytes as it was, because
// the data is gathered in a local vector and swapped in only at the end. An empty file succeeds
// with no bytes.
bool ReadFileBytes(const std::wstring& path, std::vector<unsigned char>& bytes) {
  const std::string linux_path = win32::ToLinuxPath(path);
  struct stat st {};
  // Only regular files pass: a directory or a device can be opened as a stream, but has no
  // contents to read to an end.
  if (::stat(linux_path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  std::ifstream in(linux_path, std::ios::binary);
  if (!in) return false;
  std::vector<unsigned char> read;
  try {
    // The stream buffer iterators take each byte as it is, white space included. A file too large
    // for memory is reported as unreadable and does not end the process.
    read.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (in.bad()) return false;
  bytes.swap(read);
  return true;
}

void AddHostCommands() {
  static bool added = false;
  // Further calls do nothing. The user actions and the commands below are thus set up once,
  // however often the host calls this.
  if (added) return;
  added = true;
  AddUserActions();
  AddDockBarActions();
  struct Entry {
    const wchar_t* name;
    const char* id;
    Body body;
    // Runs while another command waits for input.
    bool transparent = false;
  };
  // One row per command: the name typed at the prompt, its fixed id and its function. Ids must be
  // valid UUID text and differ from one another, since CommandId returns them as the command's
  // identity. A trailing true marks a command that may run inside another one; rows without it are
  // not transparent.
  static const Entry entries[] = {
      {L"New", "8FBB3AF8-561F-4434-9F6D-94E973C46429", NewCommand},
      {L"Open", "244A777E-ACC1-4740-BB3C-CD3F11A559EB", OpenCommand},
      {L"Save", "69091EEB-98FF-4916-9492-094ED7F08CDB", SaveCommand},
      {L"SaveAs", "9B264128-EB69-4120-B493-35C5118FFAE2", SaveAsCommand},
      {L"Import", "2B19972F-6CFF-474E-BB17-9819C28DB327", ImportCommand},
      {L"Box", "90A87519-EF00-4460-B485-9418E57EAFF6", BoxCommand},
      {L"Sphere", "87F17F52-A090-4AF2-9C2C-6D7CCE681759", SphereCommand},
      {L"Plane", "D725B780-97DB-4E5D-AA82-B28F44AD3341", PlaneCommand},
      {L"SrfPt", "4D5554FB-C7DC-495B-B02A-ED5C7BD9FE21", SrfPtCommand},
      {L"Polyline", "0B6F3E94-2C7A-4D15-9E83-A47D1C50F2B6", PolylineCommand},
      {L"Rectangle", "D3A85C12-6F4E-4B97-8A20-5E19B7C4D603", RectangleCommand},
      {L"PointLight", "542D1152-1F9F-420B-9235-91E37A1C9987", PointLightCommand},
      {L"LinearLight", "6B0E4F27-93D1-4A8C-B5E2-1C7A0D38F964", LinearLightCommand},
      {L"SpotLight", "EB87DB53-AD32-4A53-9051-CF63DED79F90", SpotLightCommand},
      {L"DirectionalLight", "2FDB16A8-107C-48A1-9535-4ECFFEDFFE70", DirectionalLightCommand},
      {L"RectangularLight", "481516C9-8483-4885-B7B4-C23AAB401E37", RectangularLightCommand},
      {L"Layer", "482FF7D7-63FC-408B-919B-7CEE194C56E7", LayerCommand},
      {L"Units", "C4E2B7A1-5D3F-4A86-9E21-7B0C3D58F6A4", UnitsCommand},
      {L"Mirror", "6D1E4F2A-93B7-4C05-A8E1-2F7B9C3D5E61", MirrorCommand},
      {L"Move", "3B8E52D1-7A4C-4F09-B6E3-9D21C5A07F48", MoveCommand},
      {L"Copy", "C71F0A94-2E5B-4D83-A9C6-4B17E8D3F250", CopyCommand},
      {L"SetObjectMaterial", "3A296769-981F-45C9-AB2F-EAA6406D065A", SetObjectMaterialCommand},
      {L"SetView", "EEBC372D-D106-4AD3-A292-83B43C3B2C58", SetViewCommand},
      {L"SetCurrentRenderPlugIn", "8375B063-5533-4132-86B4-2C1B50348A92", SetCurrentRenderPlugInCommand},
      {L"Render", "89D21B16-9B65-47B8-80B3-26B87F485211", RenderCommand},
      {L"ListPlugIns", "E13C2A75-0558-4C87-8733-F1108B82A8FD", ListPlugInsCommand},
      {L"PlugInObject", "7E3A9C51-2D84-4B6F-A0E7-C5193F8D2B64", PlugInObjectCommand},
      {L"AttachUserData", "5E0C7A41-2B9D-4F63-8A17-D34C6B02E958", AttachUserDataCommand},
      {L"ListUserData", "A7F3D215-6C84-4E0B-B952-1F8E03CA6D7B", ListUserDataCommand},
      {L"ListGroups", "6F2C8B41-9D3E-4A75-B0E8-3C5D17A92F64", ListGroupsCommand},
      {L"Exit", "ABF4EB1A-49F5-4C12-A3D3-1296A3605F53", ExitCommand},
      {L"UseRenderWindow", "6B1E4C2D-93A7-4F05-8D6E-2C7B19A4E3F1", UseRenderWindowCommand},
      {L"ScriptedUser", "0D8F3A61-5B2C-4E97-A1D4-7F6E28C93B05", ScriptedUserCommand, true},
      {L"RenderSettings", "C93A1E57-2D4B-4F86-B0E3-5A17D8F26C49", RenderSettingsCommand},
      {L"SaveClipboardImage", "4E7B2A90-C1D3-4B58-9F06-E2A83D5C71B4", SaveClipboardImageCommand},
      {L"SavePrintedPages", "A15D6F38-7E2B-4C09-83A4-B6F1C0D92E57", SavePrintedPagesCommand},
      {L"Menu", "3F6B8C21-7A4D-4E95-B2C8-19D5E07A6F43", MenuCommand},
      {L"ListMenu", "8C2E5A17-D94B-4F03-A6E1-52B7C3D98E20", ListMenuCommand},
      {L"Run", "E5A1C7D3-2B84-4F6E-9D05-7C3A1B8E4F92", RunCommand},
      {L"RenderPreview", "71D4B9E2-5C3A-4B86-8F17-A2E96D0C5B38", RenderPreviewCommand},
      {L"CommandHelp", "B9E3D156-8A2F-4C7B-93E0-6F1D4A5C2B87", CommandHelpCommand},
      {L"OptionsPage", "5A7C2E91-3D4B-4F68-9E12-B0C7D5A3F846", OptionsPageCommand},
      {L"DocumentPropertiesPage", "C3E81B46-7F25-4D9A-A6B3-12E9F0D47C58", DocumentPropertiesPageCommand},
      {L"PropertiesPage", "8B4D1F73-E6A2-4C05-9D38-F5A2B7C1E069", PropertiesPageCommand},
      {L"Select", "2F9A6C14-B83E-4D71-A5E0-C4D19B7F3A62", SelectCommand},
      {L"SelNone", "E07B3D58-1A96-4F2C-8B4E-6D3C0A9F1E75", SelNoneCommand},
      {L"RenderWindow", "5C8E1D2A-7B43-4F96-A0D1-E3B92C6F7A15", RenderWindowCommand},
      {L"RenderPreviewWindow", "9A2F6B37-1C5D-4E80-B7A4-D06E3F81C29B", RenderPreviewWindowCommand},
      {L"SaveViewImage", "E1B74C05-3D9A-4A26-8F5B-72C0D4E9A6F3", SaveViewImageCommand, true},
      {L"Redraw", "2D6A9F13-B8E4-4C57-91A0-5F3E7B2C8D46", RedrawCommand, true},
      {L"Block", "6C3F9E27-A14B-4D85-B0E6-3D92F7A1C548", BlockCommand},
      {L"Insert", "B82D4A16-5E7C-4F39-9A03-E61C8D2F7B45", InsertCommand},
      {L"ControlBars", "4C7D2E19-8B3A-4F56-A1E0-D29C6B7F3E84", ControlBarsCommand},
  };
  // Kept for the life of the process, as a host's built-in commands are.
  static std::vector<std::unique_ptr<HostCommand>>* commands = new std::vector<std::unique_ptr<HostCommand>>();
  // The vector holds pointers, so a command keeps its address while the vector grows, and pointers
  // to it stay valid.
  for (const Entry& e : entries) commands->push_back(std::make_unique<HostCommand>(e.name, e.id, e.body, e.transparent));
}

}  // namespace quarnhost
