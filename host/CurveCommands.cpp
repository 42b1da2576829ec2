/*
 * Adds polylines to the model from points given at prompts. PolylineCommand gathers its points one
 * at a time, RectangleCommand gets four corners from the host's rectangle getter, and both pass a
 * point list to AddPolyline, which alone changes the document and prints the result. A closed
 * curve is written by repeating the first point at the end of the list, so a rectangle is passed
 * on as five points.
 */
#include "CurveCommands.h"

namespace quarnhost {

namespace {

CQuarnApp& App() { return QuarnApp(); }

// Adds the polyline on the current layer and tells what was added.
CQuarnCommand::result AddPolyline(CQuarnDoc& doc, const LX_SimpleArray<LX_3dPoint>& points, const LX_wString& name,
                                  const wchar_t* what) {
  const LX_PolylineCurve curve(points);
  CQuarnObjectAttributes attributes;
  attributes.m_name = name;
  attributes.m_layer_index = doc.LayerTable().CurrentLayerIndex();
  // A null answer means that the document took no curve, so the views are left alone and only the
  // refusal is told.
  const CQuarnCurveObject* object = doc.AddCurveObject(curve, &attributes);
  if (object == nullptr) {
    App().Print(L"%s: the points do not make a curve; nothing was added.\n", what);
    return CQuarnCommand::failure;
  }
  doc.InvalidateViews();
  App().Print(L"%s added: %s polyline of %d points, %s.\n", what, curve.IsClosed() ? L"a closed" : L"an open",
              curve.PointCount(), LX_UuidToString(object->ModelObjectId()).Array());
  return CQuarnCommand::success;
}

}  // namespace

CQuarnCommand::result PolylineCommand(const CQuarnCommandContext& context) {
  CQuarnDoc* doc = context.Document();
  if (doc == nullptr) {
    App().Print(L"No model is open.\n");
    return CQuarnCommand::failure;
  }
  LX_SimpleArray<LX_3dPoint> points;
  LX_wString name;
  // A new getter each turn, because the prompt, the rubber line and the options offered depend on
  // how many points there are.
  for (;;) {
    CQuarnGetPoint get;
    get.SetCommandPrompt(points.Count() == 0 ? L"Start of polyline" : L"Next point of polyline");
    const int name_option = get.AddCommandOption(CQuarnCommandOptionName(L"Name"));
    // Closing needs a third point, or the curve would only run out and back.
    const int close_option = points.Count() >= 3 ? get.AddCommandOption(CQuarnCommandOptionName(L"Close")) : -1;
    if (points.Count() > 0) get.DrawLineFromPoint(points[points.Count() - 1]);
    // Enter ends the input only once two points are in; before that it is no accepted answer.
    get.AcceptNothing(points.Count() >= 2);
    const CQuarnGet::result r = get.GetPoint();
    if (r == CQuarnGet::point) {
      // Only an exact repeat of the last point is dropped. An earlier point may be visited again,
      // so a path can cross or touch itself.
      if (points.Count() > 0 && get.Point() == points[points.Count() - 1]) {
        App().Print(L"Polyline: the point is the one before it again; it was left out.\n");
        continue;
      }
      points.Append(get.Point());
      continue;
    }
    if (r == CQuarnGet::nothing) break;
    if (r == CQuarnGet::option && get.OptionIndex() == name_option) {
      CQuarnGetString ask;
      ask.SetCommandPrompt(L"Object name");
      if (ask.GetString() != CQuarnGet::string) return CQuarnCommand::cancel;
      name = ask.String();
      continue;
    }
    if (r == CQuarnGet::option && get.OptionIndex() == close_option) {
      points.Append(points[0]);
      break;
    }
    return CQuarnCommand::cancel;
  }
  if (points.Count() < 2) {
    App().Print(L"Polyline: a polyline needs at least two points; nothing was added.\n");
    return CQuarnCommand::cancel;
  }
  return AddPolyline(*doc, points, name, L"Polyline");
}

CQuarnCommand::result RectangleCommand(const CQuarnCommandContext& context) {
  CQuarnDoc* doc = context.Document();
  if (doc == nullptr) {
    App().Print(L"No model is open.\n");
    return CQuarnCommand::failure;
  }
  CArgsQuarnGetPlane args;
  args.SetFirstPointPrompt(CArgsQuarnGetPlane::corners_mode, L"First corner of rectangle");
  args.SetSecondPointPrompt(CArgsQuarnGetPlane::corners_mode, L"Other corner of rectangle");
  LX_3dPoint corners[4];
  const CQuarnCommand::result r = QuarnGetRectangle(args, corners);
  // The getter's own result is passed on, which keeps a cancel apart from a failure.
  if (r != CQuarnCommand::success) return r;
  LX_SimpleArray<LX_3dPoint> points;
  for (const LX_3dPoint& corner : corners) points.Append(corner);
  points.Append(corners[0]);
  return AddPolyline(*doc, points, LX_wString(), L"Rectangle");
}

}  // namespace quarnhost
