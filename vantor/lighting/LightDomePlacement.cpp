#include "lighting/LightDomePlacement.h"

#include <algorithm>
#include <new>

#include "core/VantorApp.h"
#include "core/VantorCommandBodies.h"
#include "core/VantorLocalize.h"
#include "lighting/VantorLightDome.h"
#include "lighting/VantorLightDomeDialog.h"
#include "render/QnOxLight.h"
#include "render/VantorOxDoc.h"

namespace {

// Lines from the centre out, and lights on the sphere shining in: the
// display's lines are this long when the model gives no size.
constexpr double kDefaultLength = 10.0;

// The lights a preview made, deleted on every way out, and the dome's
// pointers to their engine lights with them.
class TemporaryLights {
 public:
  explicit TemporaryLights(CVantorLightDome& dome) : m_dome(dome) {}
  ~TemporaryLights() {
    m_dome.SetLightArray(nullptr, 0);
    for (CQnOxLight* light : m_down) delete light;
    for (CQnOxLight* light : m_up) delete light;
  }
  TemporaryLights(const TemporaryLights&) = delete;
  TemporaryLights& operator=(const TemporaryLights&) = delete;

  LX_SimpleArray<CQnOxLight*> m_down;
  LX_SimpleArray<CQnOxLight*> m_up;

 private:
  CVantorLightDome& m_dome;
};

// Keeps a conduit enabled for the life of a scope.
class EnabledConduit {
 public:
  explicit EnabledConduit(CQuarnDisplayConduit& conduit) : m_conduit(conduit) { m_conduit.Enable(); }
  ~EnabledConduit() { m_conduit.Disable(); }
  EnabledConduit(const EnabledConduit&) = delete;
  EnabledConduit& operator=(const EnabledConduit&) = delete;

 private:
  CQuarnDisplayConduit& m_conduit;
};

// A line per light of the half: from P (the light's location, or the
// centre) outwards against the light's direction.
void MakeLines(const LX_SimpleArray<CQnOxLight*>& lights, const LX_3dPoint& centre, bool useCentre, double length,
               LX_SimpleArray<CVantorDomeLine>& lines) {
  for (const CQnOxLight* light : lights) {
    const COx3Light* ox = light != nullptr ? light->OxLight() : nullptr;
    if (ox == nullptr) continue;
    double location[3] = {0, 0, 0}, direction[3] = {0, 0, 0};
    ox->GetLocation(location);
    ox->GetDirection(direction);
    LX_3dPoint p(location);
    if (useCentre && p.IsZero()) p = centre;
    // The engine keeps the direction as long as the light's distance to
    // its target; the lines all take the one length.
    LX_3dVector d(direction);
    if (!d.Unitize()) continue;
    lines.Append(CVantorDomeLine{p, p - d * length});
  }
}

// The lines, the points at their ends and the centre point as model
// objects, grouped; false when nothing could be added.
bool AddLinesToModel(CQuarnDoc& doc, const LX_SimpleArray<CVantorDomeLine>& down,
                     const LX_SimpleArray<CVantorDomeLine>& up, const LX_3dPoint& centre) {
  LX_ClassArray<CQuarnObjRef> added;
  for (const LX_SimpleArray<CVantorDomeLine>* lines : {&down, &up}) {
    for (const CVantorDomeLine& line : *lines) {
      if (const CQuarnObject* curve = doc.AddCurveObject(LX_LineCurve(line.m_From, line.m_To)))
        added.Append(CQuarnObjRef(curve));
      if (const CQuarnObject* point = doc.AddPointObject(line.m_To)) added.Append(CQuarnObjRef(point));
    }
  }
  if (added.Count() == 0) return false;
  if (const CQuarnObject* point = doc.AddPointObject(centre)) added.Append(CQuarnObjRef(point));
  LX_Group group;
  UniqueLightDomeGroupName(doc.GroupTable(), group.m_group_name);
  return doc.GroupTable().AddGroup(group, added.Count(), added.Array(), true) >= 0;
}

}  // namespace

// ---- The command's body

CQuarnCommand::result DisplayLightDomePlacement() {
  CWnd* waiting = LightDomeDialogWaiting;
  LightDomeDialogWaiting = nullptr;
  auto* dialog = dynamic_cast<CVantorLightDomeDialog*>(waiting);
  if (dialog == nullptr || dialog->LightDomeCopy() == nullptr) return CQuarnCommand::nothing;
  dialog->PushPickButton(true);
  const int result = dialog->LightDomeCopy()->PreviewPlacement();
  if (result == CQuarnCommand::cancel || result == CQuarnGet::exit_quarn) {
    // The dialog ends with its pick button pushed: it is not shown again.
    dialog->EndDialog(IDCANCEL);
  } else {
    dialog->PushPickButton(false);
  }
  return static_cast<CQuarnCommand::result>(result);
}

// ---- The display

int CVantorLightDome::PreviewPlacement() {
  CVantorOxDoc* oxDoc = VantorApp().GetCurrentOxDoc();
  if (oxDoc == nullptr) return CQuarnCommand::failure;
  CQuarnDoc* doc = QuarnApp().ActiveDoc();
  if (doc == nullptr) return CQuarnCommand::failure;

  TemporaryLights lights(*this);
  if (BuildLightDomeLights(nullptr, lights.m_down, oxDoc, this, lights.m_up) < 1) return CQuarnCommand::nothing;

  LX_3dPoint centre(0, 0, 0);
  double length = kDefaultLength;
  const LX_BoundingBox box = doc->ZoomExtentsBoundingBox();
  const bool useBox = box.IsDegenerate() < 3;
  if (useBox) {
    centre = box.Center();
    length = std::max(1.0, box.Diagonal().Length() * 0.5);
  }
  LX_SimpleArray<CVantorDomeLine> down, up;
  MakeLines(lights.m_down, centre, useBox, length, down);
  MakeLines(lights.m_up, centre, useBox, length, up);

  // The lines reach out of the model's box: the views' planes must take
  // them in too.
  LX_BoundingBox shown = box;
  for (const LX_SimpleArray<CVantorDomeLine>* lines : {&down, &up}) {
    for (const CVantorDomeLine& line : *lines) {
      shown.Set(line.m_From, true);
      shown.Set(line.m_To, true);
    }
  }

  CQuarnGet::result got = CQuarnGet::cancel;
  CQuarnCommand::result commandResult = CQuarnCommand::cancel;
  bool createLines = false;
  {
    CVantorPreviewLightDomeConduit conduit(down, up, shown);
    EnabledConduit enabled(conduit);
    doc->Regen();
    CQuarnGetPoint get;
    get.SetCommandPrompt(LocalizeString(L"Down lights are red. Up lights are blue. Press Enter when done", 621));
    get.AcceptNothing();
    // The option's labels are copied by the getter; each comes from its own
    // call before the next one is made.
    const CQuarnCommandOptionName option(L"CreateLines", LocalizeString(L"CreateLines", 622));
    const CQuarnCommandOptionValue no(L"No", LocalizeString(L"No", 623));
    const CQuarnCommandOptionValue yes(L"Yes", LocalizeString(L"Yes", 624));
    get.AddCommandOptionToggle(option, no, yes, createLines, &createLines);
    do {
      got = get.GetPoint();
    } while (got == CQuarnGet::option);
    commandResult = get.CommandResult();
  }
  if (got == CQuarnGet::exit_quarn) {
    doc->Redraw();
    return CQuarnGet::exit_quarn;
  }
  if (createLines && commandResult == CQuarnCommand::success) AddLinesToModel(*doc, down, up, centre);
  doc->Redraw();
  return commandResult;
}

void UniqueLightDomeGroupName(const CQuarnGroupTable& groups, LX_wString& name) {
  const LX_wString base = LocalizeString(L"VantorLightDome", 620);
  for (int i = 0;; ++i) {
    name.Format(L"%s%2.2d", base.Array(), i);
    if (groups.FindGroup(name, true) < 0) return;
  }
}

// ---- The conduit

CVantorPreviewLightDomeConduit::CVantorPreviewLightDomeConduit(const LX_SimpleArray<CVantorDomeLine>& down,
                                                               const LX_SimpleArray<CVantorDomeLine>& up,
                                                               const LX_BoundingBox& box)
    : CQuarnDisplayConduit(channel_bounding_box | channel_overlay), m_Down(down), m_Up(up), m_Box(box) {}

bool CVantorPreviewLightDomeConduit::ExecuteChannel(CQuarnDisplayPipeline& pipeline, UINT channel, bool&) {
  if (channel == channel_bounding_box) {
    if (m_Box.IsValid()) pipeline.AddToSceneBoundingBox(m_Box);
  } else if (channel == channel_overlay) {
    DrawLines(pipeline, m_Down, kDownColor);
    DrawLines(pipeline, m_Up, kUpColor);
  }
  return true;
}

void CVantorPreviewLightDomeConduit::DrawLines(CQuarnDisplayPipeline& pipeline,
                                               const LX_SimpleArray<CVantorDomeLine>& lines, COLORREF color) const {
  for (const CVantorDomeLine& line : lines) {
    LX_Light light;
    light.SetStyle(LX::world_directional_light);
    light.SetLocation(line.m_To);
    light.SetDirection(line.m_From - line.m_To);
    pipeline.DrawLight(light, color);
    pipeline.DrawLine(line.m_From, line.m_To, color);
  }
}
