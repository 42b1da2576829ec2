/*
 * Lets the user reshape a rectangle in the views by picking a control point and dragging it, round
 * after round, and hands the final frame back. CVantorEditPlanarDecalMapData holds the frame, and
 * its SetFrame stores a new one and rebuilds the control points and sprites in the same step.
 * PickAndDrag alternates between a pick getter and a drag getter, and Drag takes a finished drag's
 * frame into the state. EditPlanarDecal turns a decal's directions and sizes into sides, runs the
 * editor and writes the placement back after success.
 */
#include "PlanarDecalMapEditor.h"

#include <algorithm>

#include "core/VantorLocalize.h"
#include "decals/DecalPlacement.h"
#include "decals/DecalPlacementEditors.h"
#include "decals/PlanarDecalControlPoints.h"
#include "decals/PlanarDecalEditGetters.h"
#include "decals/VantorOxDecal.h"

namespace {

bool IsControlPoint(int index) { return index >= 0 && index < CVantorEditPlanarDecalMapData::kControlPointCount; }

// A frame the editor can show and drag: finite sides of some length that
// are not parallel.
bool IsEditableFrame(const LX_3dPoint& origin, const LX_3dVector& x, const LX_3dVector& y) {
  // The length tests come first because a tiny side has no reliable direction for the angle test
  // below.
  if (!origin.IsValid() || !x.IsValid() || !y.IsValid() || x.IsTiny() || y.IsTiny()) return false;
  // The cross product of two unit vectors is as long as the sine of their angle, so the limit does
  // not depend on the sides' lengths: sides of 0.01 and 1000 at right angles give 1 and pass.
  return LX_CrossProduct(x.UnitVector(), y.UnitVector()).Length() > 1e-9;
}

}  // namespace

// ---- The editing state

CVantorEditPlanarDecalMapData::CVantorEditPlanarDecalMapData() : m_ControlPoints(kControlPointCount) {
  // The flags have no initialiser in the class, so they must be filled here. The points are
  // computed later, by SetFrame.
  std::fill(std::begin(m_Enabled), std::end(m_Enabled), true);
}

// Runs the default constructor first so that the colours, which the assignment leaves alone, are
// initialised.
CVantorEditPlanarDecalMapData::CVantorEditPlanarDecalMapData(const CVantorEditPlanarDecalMapData& other)
    : CVantorEditPlanarDecalMapData() {
  *this = other;
}

CVantorEditPlanarDecalMapData& CVantorEditPlanarDecalMapData::operator=(const CVantorEditPlanarDecalMapData& other) {
  if (this == &other) return *this;
  // The colours stay this state's own: they come from the host's settings.
  m_ImageFileName = other.m_ImageFileName;
  m_ImageWidth = other.m_ImageWidth;
  m_ImageHeight = other.m_ImageHeight;
  m_Plane = other.m_Plane;
  m_XVector = other.m_XVector;
  m_YVector = other.m_YVector;
  // Points and sprites are taken over as already computed for this frame, so ComputeControlPoints
  // need not run here.
  m_ControlPoints = other.m_ControlPoints;
  std::copy(std::begin(other.m_Enabled), std::end(other.m_Enabled), std::begin(m_Enabled));
  m_Sprites = other.m_Sprites;
  m_HoveredIndex = other.m_HoveredIndex;
  m_bNames = other.m_bNames;
  m_BoxDepth = other.m_BoxDepth;
  return *this;
}

// The plane keeps directions but not the sides' lengths, so the sides are stored beside it. All
// three must be in place before ComputeControlPoints reads them.
void CVantorEditPlanarDecalMapData::SetFrame(const LX_3dPoint& origin, const LX_3dVector& x, const LX_3dVector& y) {
  m_Plane = LX_Plane(origin, x, y);
  m_XVector = x;
  m_YVector = y;
  ComputeControlPoints();
}

void CVantorEditPlanarDecalMapData::SetImageAndFrame(const wchar_t* imageFile, const LX_3dPoint& origin,
                                                     const LX_3dVector& x, const LX_3dVector& y) {
  m_ImageFileName = imageFile != nullptr ? imageFile : L"";
  SetFrame(origin, x, y);
}

// Compares exactly, without a tolerance. The image, the hovered index and the enabled flags do not
// count.
bool CVantorEditPlanarDecalMapData::SameFrame(const CVantorEditPlanarDecalMapData& other) const {
  return m_Plane.origin == other.m_Plane.origin && m_XVector == other.m_XVector && m_YVector == other.m_YVector;
}

void CVantorEditPlanarDecalMapData::ComputeControlPoints() {
  const LX_3dPoint o = m_Plane.origin;
  const LX_3dVector& x = m_XVector;
  const LX_3dVector& y = m_YVector;
  m_ControlPoints.Empty();
  // PickAndDrag chooses the kind of drag by this order: 0, 2, 5 and 3 are the corners, 1, 7, 4 and
  // 6 the edge middles, 8 the centre, and 9 to 11, appended below, the rotate handles.
  const LX_3dPoint frame[9] = {
      o, o + x / 2, o + x, o + y, o + y + x / 2, o + y + x, o + y / 2, o + x + y / 2, o + x / 2 + y / 2};
  for (const LX_3dPoint& p : frame) m_ControlPoints.Append(p);
  // The handles stand a quarter of the shorter side from the origin, but
  // never closer than one unit, so that they stay apart from the corners.
  const double d = std::min(m_ControlPoints[1].DistanceTo(o), m_ControlPoints[6].DistanceTo(o)) / 2;
  // Points 1 and 6 are edge middles, so sides of 12 and 20 give distances of 6 and 10 and a handle
  // distance of 3, while sides of 2 and 20 give 0.5, which is raised to 1.
  const double r = d >= 1.0 ? d : 1.0;
  m_ControlPoints.Append(o + m_Plane.xaxis * r);
  m_ControlPoints.Append(o + m_Plane.yaxis * r);
  m_ControlPoints.Append(o + m_Plane.zaxis * r);
  BuildAxisSprites(m_Sprites, m_ControlPoints[0], m_ControlPoints[9], m_ControlPoints[10], m_ControlPoints[11]);
}

// EditDecal relies on the sizes being untouched after a failed read, since the caller's width and
// height then remain the aspect.
bool ReadDecalImageSize(CVantorEditPlanarDecalMapData& state) {
  if (state.m_ImageFileName.IsEmpty()) return false;
  CQuarnDib image;
  if (!image.ReadFromFile(state.m_ImageFileName)) return false;
  state.m_ImageWidth = image.Width();
  state.m_ImageHeight = image.Height();
  return true;
}

// ---- The editor

CVantorEditPlanarDecalMap::~CVantorEditPlanarDecalMap() = default;

// The sizes are -1 until they are set, and zero is refused too, so the option leads to
// FitImageAspect with a real ratio.
bool CVantorEditPlanarDecalMap::AspectOptionAvailable() const {
  return m_bOfferAspect && m_State.m_ImageWidth > 0 && m_State.m_ImageHeight > 0;
}

void CVantorEditPlanarDecalMap::FitImageAspect() {
  // Doubles keep the ratio from being cut to a whole number: 400 by 200 pixels on an X side of 10
  // gives a Y side of 10 * (200 / 400) = 5. An unknown size counts as 1, so two unknown sizes make
  // a square.
  const double width = m_State.m_ImageWidth > 0 ? m_State.m_ImageWidth : 1;
  const double height = m_State.m_ImageHeight > 0 ? m_State.m_ImageHeight : 1;
  LX_3dVector up = m_State.m_YVector.UnitVector();
  if (up.IsZero()) up = m_State.m_Plane.yaxis;
  m_State.SetFrame(m_State.m_Plane.origin, m_State.m_XVector, up * (m_State.m_XVector.Length() * (height / width)));
}

CQuarnCommand::result CVantorEditPlanarDecalMap::EditDecal(const wchar_t* imageFile, const LX_3dPoint& origin,
                                                           const LX_3dVector& x, const LX_3dVector& y) {
  if (!IsEditableFrame(origin, x, y)) {
    QuarnApp().Print(
        L"The decal's rectangle has no area; its placement cannot "
        L"be edited in the views.\n");
    return CQuarnCommand::failure;
  }
  // The name has to be in the state before ReadDecalImageSize, which opens the file the state
  // names.
  m_State.m_ImageFileName = imageFile != nullptr ? imageFile : L"";
  // A readable image's own size stands for the aspect instead of the
  // caller's.
  if (!m_State.m_ImageFileName.IsEmpty()) ReadDecalImageSize(m_State);
  m_State.SetImageAndFrame(imageFile, origin, x, y);
  return PickAndDrag(false);
}

CQuarnCommand::result CVantorEditPlanarDecalMap::EditMapping(const LX_3dPoint& origin, const LX_3dVector& x,
                                                             const LX_3dVector& y) {
  if (!IsEditableFrame(origin, x, y)) {
    QuarnApp().Print(
        L"The mapping's rectangle has no area; it cannot be "
        L"edited in the views.\n");
    return CQuarnCommand::failure;
  }
  // The flag is set for this run and put back whatever PickAndDrag returns; the refusal above
  // leaves before it is touched.
  const bool names = m_State.m_bNames;
  m_State.m_bNames = true;
  m_State.SetImageAndFrame(L"", origin, x, y);
  const CQuarnCommand::result r = PickAndDrag(true);
  m_State.m_bNames = names;
  return r;
}

CQuarnCommand::result CVantorEditPlanarDecalMap::PickAndDrag(bool mapping) {
  for (;;) {
    // A new getter is built from the current state in each round, so it starts from the frame the
    // last drag left.
    m_State.m_HoveredIndex = -1;
    CVantorEditPlanarDecalMapGetControlPoint get(m_State);
    get.SetCommandPrompt(LocalizeString(L"Select control point or press Enter when done", mapping ? 1790 : 1787));
    int moveOption = -1, aspectOption = -1;
    if (!mapping && m_bOfferMove) moveOption = get.AddCommandOption(LocalizeCommandOptionName(L"Move", 1788));
    if (AspectOptionAvailable())
      aspectOption = get.AddCommandOption(LocalizeCommandOptionName(L"UseImageAspectRatio", mapping ? 1791 : 1789));

    const CQuarnGet::result r = get.GetControlPoint();
    if (get.CommandResult() != CQuarnCommand::success) return get.CommandResult();
    if (r == CQuarnGet::nothing) return CQuarnCommand::success;
    if (r == CQuarnGet::option) {
      // A base point move that does not succeed ends the edit, whereas the results of Move and
      // Rotate on a picked point are dropped below and the loop goes on.
      if (get.OptionIndex() == moveOption) {
        const CQuarnCommand::result moved = MoveFromBasePoint();
        if (moved != CQuarnCommand::success) return moved;
      } else if (get.OptionIndex() == aspectOption) {
        FitImageAspect();
      }
      continue;
    }
    if (r != CQuarnGet::point) return CQuarnCommand::success;

    const int index = IsControlPoint(get.State().m_HoveredIndex) ? get.State().m_HoveredIndex : -1;
    m_State.m_HoveredIndex = index;
    // A click that matches no control point starts a new round instead of ending the edit.
    if (index < 0) continue;
    const LX_3dPoint picked = get.Point();
    // The rotate handles are tested first so that they turn a mapping too; by its other points a
    // mapping is moved, not stretched.
    if (index >= 9) {
      Rotate(index, picked);
    } else if (mapping || index == 8) {
      Move(index, picked);
    } else {
      // An Escape during a stretch gives up the whole edit.
      const CQuarnCommand::result stretched = Stretch(index, picked);
      if (stretched != CQuarnCommand::success) return stretched;
    }
  }
}

namespace {

// Runs one drag getter on the editor's state; a drag that ended with a
// point hands its frame back.
template <typename Getter, typename Run>
CQuarnCommand::result Drag(CVantorEditPlanarDecalMapData& state, Run run) {
  Getter get(state);
  const CQuarnGet::result r = run(get);
  // A drag that ended without a point and without an error returns success and leaves the frame as
  // it was.
  if (get.CommandResult() != CQuarnCommand::success || r != CQuarnGet::point) return get.CommandResult();
  const CVantorEditPlanarDecalMapData& working = get.WorkingState();
  // Just the frame is taken over, through SetFrame, so the getter's flags and hovered index do not
  // reach the editor's state.
  state.SetFrame(working.m_Plane.origin, working.m_XVector, working.m_YVector);
  return CQuarnCommand::success;
}

}  // namespace

CQuarnCommand::result CVantorEditPlanarDecalMap::Stretch(int index, const LX_3dPoint& picked) {
  if (!IsControlPoint(index)) return CQuarnCommand::failure;
  return Drag<CVantorEditPlanarDecalMapStretch>(
      m_State, [&](CVantorEditPlanarDecalMapStretch& get) { return get.GetStretch(index, picked); });
}

CQuarnCommand::result CVantorEditPlanarDecalMap::Move(int index, const LX_3dPoint& basePoint) {
  if (!IsControlPoint(index)) return CQuarnCommand::failure;
  return Drag<CVantorEditPlanarDecalMapMove>(
      m_State, [&](CVantorEditPlanarDecalMapMove& get) { return get.GetMove(index, basePoint); });
}

// The picked point is unused, because the handle's index alone selects the turn.
CQuarnCommand::result CVantorEditPlanarDecalMap::Rotate(int index, const LX_3dPoint&) {
  if (index < 9 || index > 11) return CQuarnCommand::failure;
  return Drag<CVantorEditPlanarDecalMapRotate>(
      m_State, [&](CVantorEditPlanarDecalMapRotate& get) { return get.GetRotate(index); });
}

CQuarnCommand::result CVantorEditPlanarDecalMap::MoveFromBasePoint() {
  CVantorEditPlanarDecalMapGetControlPoint get(m_State);
  get.SetCommandPrompt(LocalizeString(L"Select base control point for move", 1792));
  // The rotate handles cannot serve as a base point, so they are switched off for this pick.
  for (int i = 0; i < CVantorEditPlanarDecalMapData::kControlPointCount; ++i) get.State().m_Enabled[i] = i <= 8;
  get.m_bDrawArrows = false;
  get.m_bShowToolTips = false;
  const CQuarnGet::result r = get.GetControlPoint();
  if (get.CommandResult() != CQuarnCommand::success) return get.CommandResult();
  if (r != CQuarnGet::point) return get.CommandResult();
  const int index = get.State().m_HoveredIndex;
  if (index < 0 || index > 8 || index >= m_State.m_ControlPoints.Count()) return CQuarnCommand::failure;
  return Move(index, m_State.m_ControlPoints[index]);
}

bool EditPlanarDecalPlacement(const wchar_t* imageFile, LX_3dPoint& origin, LX_3dVector& x, LX_3dVector& y, int width,
                              int height) {
  CVantorEditPlanarDecalMap editor;
  editor.m_bOfferMove = true;
  editor.m_bOfferAspect = true;
  // A negative size is not copied and leaves the default of -1, so the aspect option then depends
  // on the image file.
  if (width >= 0) editor.State().m_ImageWidth = width;
  if (height >= 0) editor.State().m_ImageHeight = height;
  if (editor.EditDecal(imageFile, origin, x, y) != CQuarnCommand::success) return false;
  // Reached after success alone, so a cancelled edit also discards the drags completed before it.
  origin = editor.State().m_Plane.origin;
  x = editor.State().m_XVector;
  y = editor.State().m_YVector;
  return true;
}

// ---- The decal's side

bool EditPlanarDecal(CVantorOxDecal* decal) {
  if (decal == nullptr) return false;
  double o[3] = {}, u[3] = {}, a[3] = {};
  decal->Origin(o);
  decal->UpVector(u);
  decal->AcrossVector(a);
  const double width = decal->Width(), height = decal->Height();
  const LX_3dPoint origin(o[0], o[1], o[2]);
  // The decal keeps directions and sizes apart; the editor wants the sides.
  LX_3dVector up = LX_3dVector(u[0], u[1], u[2]).UnitVector() * height;
  LX_3dVector across = LX_3dVector(a[0], a[1], a[2]).UnitVector() * width;
  wchar_t file[520] = {};
  decal->FileName(file, 520);
  // Ends the string even if the call filled the whole buffer.
  file[519] = 0;
  LX_3dPoint editedOrigin = origin;
  // The sizes stand for the image's aspect until its file is read.
  if (!EditPlanarDecalPlacement(file, editedOrigin, across, up, static_cast<int>(width), static_cast<int>(height)))
    return false;
  // The placement goes in as three points, with the up corner before the across corner, the
  // reverse of the editor's X and Y order.
  return SetPlanarDecalPlacement(decal, editedOrigin, editedOrigin + up, editedOrigin + across);
}
