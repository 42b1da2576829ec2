// Getters: how a running command asks for input.
//
// In the headless host every answer comes from the script that runs the
// command: each Get call reads the next token(s) of that script.
//   !                 cancels (result cancel)
//   _Enter / Enter    finishes the getter (nothing when AcceptNothing,
//                     otherwise cancel)
//   _Name / Name      picks the command option with that English / local
//                     name: a toggle flips, a list, number or colour option
//                     reads its value from the next token
//   Name=Value        picks an option and gives its value at once (for a
//                     plain option the value becomes the next input)
//   a transparent command (one made with bTransparent, such as the host's
//                     SaveViewImage) runs with its own input while the
//                     getter waits; the getter then reads on. Getters that
//                     take any text (strings) take the name as text.
//   anything else     the getter's own kind of input: a number, a point
//                     "x,y,z" (or "x,y" with z 0), a string, an object (its
//                     name or id; see below for faces and pick points)
//
// Objects. A name or id picks the object. A pick point may follow it,
// "@x,y,z" (Ceiling@1,2,3), and becomes the reference's SelectionPoint.
// With sub-object selection on (EnableSubObjectSelect), a brep's face is
// picked by "<name>:<face index>" ("Ceiling":0, or Ceiling:0@1,2,3 with a
// pick point); the plain name of a brep with one face picks that face. A
// name that holds ':' or '@' itself is taken whole first.
// A script that has no more input cancels the getter. Input the getter
// cannot use prints a message that names the prompt, what the getter
// expects and the options it offers ("Invalid input \"Foo\" at \"Browse
// options\": an option is expected, or _Enter; the options are
// Mode=Materials|Plants, OnDoubleClick=Edit|Return.") and cancels; so does
// a Name=value that names neither an option nor an object. "quoted strings" are always
// taken literally (never as options, Enter or cancel).
//
// Registered window messages as input. A getter that accepts one or more
// (AcceptCustomWindowMessage) waits for them first: it processes the
// user-interface thread's messages until an accepted one arrives (result
// custom_window_message; CustomWindowMessage holds it) or the script
// cancels ("!" as its next input, or a "!" script started while the getter
// waits). Other script input stays for what runs next. Any thread posts
// such a message with PostCustomWindowMessage.
#pragma once

#include <windows.h>

#include <lattix.h>

#include <string>
#include <vector>

#include "quarn/QuarnCommand.h"
#include "quarn/QuarnCommandOption.h"
#include "quarn/QuarnObject.h"

class CQuarnView;
class CQuarnViewport;
class CQuarnDisplayPipeline;
class CQuarnHistory;
class LX_Surface;

class CQuarnCommandOption {
 public:
  enum option_type { simple_option, list_option, toggle_option, number_option, color_option };

  const wchar_t* EnglishOptionName() const { return m_name.EnglishName(); }
  const wchar_t* LocalOptionName() const { return m_name.LocalName(); }

  option_type m_type = simple_option;
  int m_option_index = 0;                 // 1-based, in the order added
  CQuarnCommandOptionName m_name;
  CQuarnCommandOptionValue m_value;       // simple options: the value shown
  LX_ClassArray<CQuarnCommandOptionValue> m_list_values;
  int m_list_option_current = -1;         // list options: the value chosen
  CQuarnCommandOptionValue m_toggle_off;
  CQuarnCommandOptionValue m_toggle_on;
  bool m_toggle_value = false;
  bool* m_toggle_target = nullptr;
  double m_number_value = 0.0;
  double* m_number_target = nullptr;
  int* m_integer_target = nullptr;
  bool m_bInteger = false;
  double m_lower = LX_UNSET_VALUE;
  double m_upper = LX_UNSET_VALUE;
  LX_wString m_prompt;
  LX_Color m_color_value;
  LX_Color* m_color_target = nullptr;
};

class CQuarnGet {
 public:
  enum result {
    no_result = 0,
    cancel = 1,
    nothing = 2,
    option = 3,
    number = 4,
    color = 5,
    undo = 6,
    miss = 7,
    point = 8,
    point2d = 9,
    line2d = 10,
    rect2d = 11,
    object = 12,
    string = 13,
    custom_window_message = 14,
    // The host is closing: the getter was asked while, or waited until,
    // the host was told to exit. Commands end without doing more.
    exit_quarn = 0x0FFFFFFF,
  };

  virtual ~CQuarnGet();
  CQuarnGet(const CQuarnGet&) = delete;
  CQuarnGet& operator=(const CQuarnGet&) = delete;

  void SetCommandPrompt(const wchar_t* prompt) { m_prompt = prompt; }
  void SetCommandPromptDefault(const wchar_t* text) { m_prompt_default = text; }
  const wchar_t* CommandPrompt() const { return m_prompt; }

  void AcceptNothing(bool accept = true) { m_accept_nothing = accept; }
  // A typed number is answered as a number (zero only with acceptZero).
  void AcceptNumber(bool accept = true, bool acceptZero = true);
  void AcceptString(bool accept = true) { m_accept_string = accept; }

  // Options answer their 1-based index in the order added.
  void ClearCommandOptions();
  int AddCommandOption(const CQuarnCommandOptionName& name,
                       const CQuarnCommandOptionValue& value = CQuarnCommandOptionValue());
  int AddCommandOptionList(const CQuarnCommandOptionName& name, int count, const CQuarnCommandOptionValue* values,
                           int current);
  int AddCommandOptionList(const CQuarnCommandOptionName& name,
                           const LX_ClassArray<CQuarnCommandOptionValue>& values, int current);
  int AddCommandOptionToggle(const CQuarnCommandOptionName& name, const CQuarnCommandOptionValue& offValue,
                             const CQuarnCommandOptionValue& onValue, bool current, bool* toggle = nullptr);
  int AddCommandOptionNumber(const CQuarnCommandOptionName& name, double* value, const wchar_t* prompt = nullptr,
                             bool bIntegerValue = false, double lower = LX_UNSET_VALUE,
                             double upper = LX_UNSET_VALUE);
  int AddCommandOptionInteger(const CQuarnCommandOptionName& name, int* value, const wchar_t* prompt = nullptr,
                              double lower = LX_UNSET_VALUE, double upper = LX_UNSET_VALUE);
  int AddCommandOptionColor(const CQuarnCommandOptionName& name, LX_Color* color, const wchar_t* prompt = nullptr);
  int OptionCount() const { return m_options.Count(); }

  // The last Get's answer.
  result Result() const { return m_result; }
  // cancel for a cancelled get (and one ended by the host's exit), success
  // otherwise.
  CQuarnCommand::result CommandResult() const;
  // The option picked by the last get (result option), or null.
  const CQuarnCommandOption* Option() const;
  int OptionIndex() const { return m_option_index; }
  double Number() const { return m_number; }
  const wchar_t* String() const { return m_string; }
  const LX_3dPoint& Point() const { return m_point; }
  LX_Color Color() const { return m_color; }
  // The view the input came from: the active view.
  CQuarnView* View() const;

  // ---- Registered window messages (see above)
  void AcceptCustomWindowMessage(UINT message);
  void ClearCustomWindowMessages() { m_custom_messages.clear(); }
  // The message that ended the last get (result custom_window_message).
  const MSG& CustomWindowMessage() const { return m_custom_message; }
  // Posts the message to the host's main window, from any thread; false
  // without a main window.
  static bool PostCustomWindowMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

 protected:
  CQuarnGet();
  // One round of input. Tokens that are not Enter, cancel or an option go
  // to ParseInput.
  result GetInput();
  // Answers the result for a token of the getter's own kind, or no_result
  // when the token does not fit (GetInput then reports it and cancels).
  virtual result ParseInput(const std::wstring& token, bool quoted);
  // What the getter expects, for messages ("a number").
  virtual const wchar_t* Expected() const { return L"an option"; }
  // Whether every token is input of the getter's own kind (then no
  // transparent command runs from it). The base answers false.
  virtual bool TakesAnyText() const;
  // What is printed for input the getter cannot use: the input, the
  // prompt, what the getter expects and the options it offers.
  std::wstring InvalidInputText(const std::wstring& token) const;

  result m_result = no_result;
  // An answer that arrived while the getter waited (a click in a view, a
  // cancel): GetInput answers it once the input that brought it returns.
  result m_answer = no_result;
  bool m_accept_nothing = false;
  double m_number = 0.0;
  LX_wString m_string;
  LX_3dPoint m_point;
  LX_Color m_color;

 private:
  bool TakeOptionValue(CQuarnCommandOption& option, const std::wstring* given, bool* cancelled);

  CQuarnCommandOption* FindOption(const std::wstring& name, bool english);

  LX_wString m_prompt;
  LX_wString m_prompt_default;
  bool m_accept_number = false;
  bool m_accept_zero = true;
  bool m_accept_string = false;
  LX_ClassArray<CQuarnCommandOption> m_options;
  int m_option_index = 0;
  std::vector<UINT> m_custom_messages;
  MSG m_custom_message{};

  result WaitForCustomWindowMessage();
};

// Bounds a number and parses text as a number; used by the getters.
bool QuarnParseNumber(const std::wstring& text, double* value);
// "x,y,z" or "x,y" (z 0).
bool QuarnParsePoint(const std::wstring& text, LX_3dPoint* point);
// "r,g,b" with components 0..255.
bool QuarnParseColor(const std::wstring& text, LX_Color* color);

class CQuarnGetString : public CQuarnGet {
 public:
  CQuarnGetString() = default;
  result GetString();
  // The default answered for Enter when AcceptNothing is on.
  void SetDefaultString(const wchar_t* text) { m_default = text; }

 protected:
  result ParseInput(const std::wstring& token, bool quoted) override;
  const wchar_t* Expected() const override { return L"a text"; }
  bool TakesAnyText() const override { return true; }

 private:
  LX_wString m_default;
};

class CQuarnGetNumber : public CQuarnGet {
 public:
  CQuarnGetNumber() = default;
  result GetNumber();
  void SetDefaultNumber(double value) { m_default = value; m_has_default = true; }
  void SetLowerLimit(double lower, bool strictly = false) { m_lower = lower; m_lower_strict = strictly; }
  void SetUpperLimit(double upper, bool strictly = false) { m_upper = upper; m_upper_strict = strictly; }

 protected:
  result ParseInput(const std::wstring& token, bool quoted) override;
  const wchar_t* Expected() const override { return L"a number"; }
  bool m_integer = false;

 private:
  double m_default = 0.0;
  bool m_has_default = false;
  double m_lower = LX_UNSET_VALUE;
  double m_upper = LX_UNSET_VALUE;
  bool m_lower_strict = false;
  bool m_upper_strict = false;
};

class CQuarnGetInteger : public CQuarnGetNumber {
 public:
  CQuarnGetInteger() { m_integer = true; }
  result GetInteger();
  int Integer() const { return static_cast<int>(m_number); }

 protected:
  const wchar_t* Expected() const override { return L"a whole number"; }
};

class CQuarnGetOption : public CQuarnGet {
 public:
  CQuarnGetOption() = default;
  result GetOption();
};

// Points. A typed point is "x,y,z" (or "x,y" with z 0). While GetPoint
// waits, the pointer may also move over a view and press and release its
// button there (in a script: -_ScriptedUser _Mouse, see the host's command
// list). Each move takes the world point under the pointer:
//   - with a plane constraint, where the pixel's line meets the plane;
//   - with a surface constraint, where that line meets the surface (the
//     surface point nearest the line where it misses);
//   - with a line constraint, the point of the (infinite) line nearest the
//     pixel's line;
//   - with a circle constraint, where the pixel's line meets the circle's
//     plane, then the circle point nearest that; where the line runs along
//     the plane, the circle point nearest the line;
//   - with a sphere constraint, where the pixel's line first meets the
//     sphere, else the sphere point nearest the line;
//   - with the construction-plane constraint, as with a plane constraint on
//     that view's construction plane (CQuarnViewport::ConstructionPlane),
//     moved through the base point when asked;
//   - without one, where the line meets the view's construction plane.
// Where the line runs along a plane (or meets it only behind a perspective
// camera), the point is taken on the line at the depth of the view's target
// (and, with a plane constraint, then onto the plane).
// Snap points come next: a point whose pixel lies within kSnapPixels of a
// snap point's pixel becomes that snap point exactly (the nearest wins, the
// first added of equally near ones). A point that snapped to none, without
// a constraint, lands on the construction plane's whole-unit grid while the
// host's grid snap is on (CQuarnAppSettings::GridSnap).
// The getter's OnMouseMove is called with the point, then the view draws a
// new frame with the getter's DynamicDraw over everything else (other views
// of the document draw theirs when next read). The button picks: GetPoint
// answers point at the press (a press makes the same move first), or with
// onMouseUp at the release (the press then changes nothing; the moves while
// the button is held carry MK_LBUTTON). A typed point is taken onto the
// constraint (its closest point there) and never snapped; one that has no
// single closest point (a circle's or a sphere's centre) prints a message
// and cancels.
//
// The geometry classes come from lattix: LX_Line, LX_Plane (lattix/plane.h),
// LX_Circle, LX_Sphere and LX_Surface (the parametric surfaces of the
// lattix surface header).
class CQuarnGetPoint : public CQuarnGet {
 public:
  CQuarnGetPoint();
  ~CQuarnGetPoint() override;
  result GetPoint();
  // The same; history is not recorded here (callers pass null). With
  // onMouseUp a pick by the pointer is taken when its button is released
  // (a drag: the press, moves with the button held, the release), not when
  // it is pressed.
  result GetPoint(CQuarnHistory* history, bool onMouseUp = false);
  // Whether the GetPoint that waits now picks at the release.
  bool PicksOnMouseUp() const { return m_on_mouse_up; }

  // Called for every mouse move while the getter waits: the world point
  // under the pointer (after the constraint), the viewport it came from,
  // and the pointer's pixel in the view (null for a move made by code).
  // The base records the point as the current point.
  virtual void OnMouseMove(CQuarnViewport& vp, UINT flags, const LX_3dPoint& point, const POINT* viewPoint);
  // Draws what the getter shows at the current point; called while the
  // view's frame is drawn after each move (overlay, in world coordinates).
  // The base draws the line from the point set by DrawLineFromPoint and
  // a small marker at the point.
  virtual void DynamicDraw(CQuarnDisplayPipeline& pipeline, const LX_3dPoint& point);

  // The point distances are measured from; with showDistance the host's
  // prompt shows the distance from it to the pointer after each move.
  void SetBasePoint(const LX_3dPoint& base, bool showDistance = false);
  bool BasePoint(LX_3dPoint& base) const;   // false when none
  // DynamicDraw's line runs from this point to the current point.
  void DrawLineFromPoint(const LX_3dPoint& start, bool showDistance = false);

  // Constraints (see above for how mouse and typed points are taken onto
  // them). A new constraint replaces the one before; ClearConstraints
  // removes it. False (nothing changes) for a plane, surface, line, circle
  // or sphere that is not valid. Elevator mode is not offered
  // here: allowElevator is recorded only. A pointer's point on a surface is
  // where the pixel's line meets it (found from the surface's middle, one
  // tangent plane after another; where the line misses the surface, the
  // surface point nearest to where it passes).
  bool Constrain(const LX_Plane& plane, bool allowElevator = false);
  // The getter keeps a pointer: the surface must outlive the constraint.
  bool Constrain(const LX_Surface& surface);
  // Onto the infinite line through the segment. allowPickingPointOffObject
  // is recorded only: this host has no object snaps to pick off.
  bool Constrain(const LX_Line& line, bool allowPickingPointOffObject = false);
  // Onto the circle: a typed point goes to the circle point nearest to it.
  bool Constrain(const LX_Circle& circle);
  // Onto the sphere: a mouse point where the pixel's line first meets it
  // (the sphere point nearest that line where it misses), a typed point to
  // its nearest sphere point.
  bool Constrain(const LX_Sphere& sphere);
  // Onto the construction plane of the view the point comes from (typed
  // points: of the active view), through the base point when there is one
  // and throughBasePoint (the base point as it is when the point is taken).
  // False without an open document view to take the plane from.
  bool ConstrainToConstructionPlane(bool throughBasePoint = true);
  void ClearConstraints();

  // Snap points (see above): mouse points within kSnapPixels of one
  // become that snap point exactly; typed points are not snapped.
  static constexpr double kSnapPixels = 10.0;
  void ClearSnapPoints();
  void AddSnapPoint(const LX_3dPoint& point);
  int SnapPointCount() const;
  // Replaces the point the last get answered (Point()) and the current
  // point by point, exactly: a caller that recognises what the user picked
  // puts the pick onto it.
  void SetPoint(const LX_3dPoint& point);

  // The current point (last mouse move or typed point) and whether there
  // is one. It stays with the getter across GetPoint calls.
  bool CurrentPoint(LX_3dPoint& point) const;
  // The view of the last mouse input of the last GetPoint; the active
  // view when that took typed input only.
  CQuarnView* View() const;

  // What the host shows while a point is asked. The headless host records
  // them; they change nothing a script gives. This host has neither object
  // snaps nor ortho switched on, so their permissions are recorded only.
  // The pointer's cursor (null: the host's own).
  void SetGetPointCursor(HCURSOR cursor) { m_cursor = cursor; }
  HCURSOR GetPointCursor() const { return m_cursor; }
  // Elevator mode (a height above the point picked) unless forbidden (0).
  void PermitElevatorMode(int permit) { m_elevator = permit; }
  int ElevatorModePermitted() const { return m_elevator; }
  // Object snaps unless forbidden.
  void PermitObjectSnap(bool permit) { m_object_snap = permit; }
  bool ObjectSnapPermitted() const { return m_object_snap; }
  // Ortho (points at right angles from the base point) unless forbidden.
  void PermitOrthoSnap(bool permit) { m_ortho_snap = permit; }
  bool OrthoSnapPermitted() const { return m_ortho_snap; }

  // ---- The host's side of mouse input
  // The point getter that waits for input now (the innermost getter, when
  // it is a point getter), or null.
  static CQuarnGetPoint* WaitingGetPoint();
  // The world point under a view pixel, after the constraint and the
  // snaps (see above); false when the pixel maps to no point.
  bool PointUnderPixel(const CQuarnViewport& vp, double viewX, double viewY, LX_3dPoint& point) const;
  // A pointer move to a pixel of a view of the document: the move above.
  // False (nothing happens) when the getter does not wait, the view is of
  // another document or the pixel maps to no point.
  bool MouseMove(CQuarnView& view, POINT viewPoint, UINT flags = 0);
  // A click there: the move (unless the pointer is already there), the
  // view becomes the active one, then GetPoint answers point with it.
  bool MousePick(CQuarnView& view, POINT viewPoint, UINT flags = MK_LBUTTON);
  // The button pressed / released there: picks (MousePick) when this
  // GetPoint picks at that moment (see onMouseUp), and answers whether it
  // picked; otherwise nothing happens.
  bool MouseButtonDown(CQuarnView& view, POINT viewPoint, UINT flags);
  bool MouseButtonUp(CQuarnView& view, POINT viewPoint, UINT flags);
  // Ends the wait as a cancel: GetPoint answers cancel once the input that
  // runs while it waits (a transparent command) returns.
  void CancelWait();

 protected:
  result ParseInput(const std::wstring& token, bool quoted) override;
  const wchar_t* Expected() const override { return L"a point x,y,z"; }

 private:
  enum class constraint { none, plane, surface, line, circle, sphere, construction_plane };
  // A typed point moved onto the constraint; false when it has no single
  // closest point there.
  bool Constrained(const LX_3dPoint& point, LX_3dPoint& on) const;
  // The point on a pixel's line nearest the surface constraint.
  bool PointOnSurface(const LX_Line& line, LX_3dPoint& point) const;
  // The plane a pointer in the viewport picks on (for typed points: of the
  // active view) without a constraint or with the plane ones.
  LX_Plane PickPlane(const CQuarnViewport* vp) const;
  // The constrained point under the pixel, before snapping.
  bool ConstrainedUnderPixel(const CQuarnViewport& vp, double viewX, double viewY, LX_3dPoint& point,
                             bool& onPickPlane) const;
  void ShowDistance(const LX_3dPoint& point) const;

  HCURSOR m_cursor = nullptr;
  int m_elevator = 1;
  bool m_object_snap = true;
  bool m_ortho_snap = true;
  std::vector<LX_3dPoint> m_snap_points;

  bool m_has_current = false;
  LX_3dPoint m_current;
  bool m_has_base = false;
  LX_3dPoint m_base;
  bool m_has_line_from = false;
  LX_3dPoint m_line_from;
  bool m_show_distance = false;
  constraint m_constraint = constraint::none;
  LX_Plane m_plane;
  bool m_allow_elevator = false;
  const LX_Surface* m_surface = nullptr;
  LX_Line m_line;
  LX_Circle m_circle;
  LX_Sphere m_sphere;
  bool m_through_base = false;
  // The GetPoint that waits now picks at the release.
  bool m_on_mouse_up = false;
  // Views drew this getter's feedback during the current GetPoint.
  bool m_drew = false;
  // Where the pointer last moved during the current GetPoint.
  CQuarnView* m_last_view = nullptr;
  POINT m_last_pixel{};
};

// Objects are named by their name or their id (with or without braces).
// With pre-selection enabled (the default) objects already selected in
// the document are taken without reading input when they pass the filters.
class CQuarnGetObject : public CQuarnGet {
 public:
  CQuarnGetObject() = default;
  // minimum 1 and maximum 1 picks one object; maximum 0 reads until Enter.
  result GetObjects(int minimum = 1, int maximum = 1);
  int ObjectCount() const { return m_objects.Count(); }
  const CQuarnObjRef& Object(int index) const;

  // A mask of LX::object_type values; 0 accepts every kind.
  void SetGeometryFilter(unsigned int filter) { m_filter = filter; }
  void EnablePreSelect(bool enable = true) { m_preselect = enable; }
  void EnableReferenceObjectSelect(bool enable = true) { m_reference = enable; }
  // Brep faces can be picked (see the top of this file); a face passes the
  // surface filter (LX::surface_object).
  void EnableSubObjectSelect(bool enable = true) { m_subobjects = enable; }
  // With group selection, an object picked (by name, id or SelAll) that
  // belongs to a group brings the group's other members that pass the
  // filters too; they count towards the maximum.
  void EnableGroupSelect(bool enable = true) { m_groups = enable; }
  // The default accepts every object that passes the type filter.
  virtual bool CustomGeometryFilter(const CQuarnObject* object, const LX_Geometry* geometry) const;

 protected:
  result ParseInput(const std::wstring& token, bool quoted) override;
  const wchar_t* Expected() const override { return L"an object"; }

 private:
  bool Accepts(const CQuarnObject* object, int faceIndex = -1) const;
  // The reference for an object picked by name, with the face and pick point given.
  CQuarnObjRef MakeRef(const CQuarnObject* object, int faceIndex, const LX_3dPoint* point) const;

  unsigned int m_filter = 0;
  bool m_preselect = true;
  bool m_reference = false;
  bool m_subobjects = false;
  bool m_groups = false;
  LX_ClassArray<CQuarnObjRef> m_objects;
};

// How a rectangle is given to QuarnGetRectangle. Three ways:
//   three_point_mode  the first corner, the end of the first edge, then a
//                     point that sets the height (its distance from the
//                     first edge, at right angles to it);
//   corners_mode      two opposite corners in the construction plane (the
//                     world x-y plane at the height of the first corner);
//   vertical_mode     the first edge in the construction plane, then a
//                     point whose height above it sets the upright side.
// While a point is asked, the allowed ways are command options
// ("ThreePoint", "Corners", "Vertical"); picking one starts again at the
// first point in that way.
class CArgsQuarnGetPlane {
 public:
  enum plane_mode { three_point_mode = 0, corners_mode = 1, vertical_mode = 2 };

  CArgsQuarnGetPlane();

  void SetAllowThreePoint(bool allow) { m_allow[three_point_mode] = allow; }
  void SetAllowCorners(bool allow) { m_allow[corners_mode] = allow; }
  void SetAllowVertical(bool allow) { m_allow[vertical_mode] = allow; }
  bool Allows(int mode) const { return mode >= 0 && mode < 3 && m_allow[mode]; }

  // The way asked first (a way that is not allowed falls back to the first
  // allowed one).
  void SetGetMode(int mode) { m_mode = mode; }
  int GetMode() const { return m_mode; }

  // Prompts of the first, second and third point of a way (corners_mode
  // asks two points only).
  void SetFirstPointPrompt(int mode, const wchar_t* prompt);
  void SetSecondPointPrompt(int mode, const wchar_t* prompt);
  void SetThirdPointPrompt(int mode, const wchar_t* prompt);
  const wchar_t* PointPrompt(int mode, int point) const;

  // A first point the caller already has (picked before the rectangle was
  // asked): the way asked first starts at its second point. Picking
  // another way asks all of that way's points.
  void SetFirstPoint(const LX_3dPoint& point) {
    m_first_point = point;
    m_has_first_point = true;
  }
  void ClearFirstPoint() { m_has_first_point = false; }
  bool GetFirstPoint(LX_3dPoint& point) const {
    if (m_has_first_point) point = m_first_point;
    return m_has_first_point;
  }

 private:
  bool m_allow[3] = {true, true, true};
  int m_mode = corners_mode;
  LX_3dPoint m_first_point;
  bool m_has_first_point = false;
  LX_wString m_prompts[3][3];
};

// Asks for a rectangle. On success corners[0..3] hold its corners in order
// around it (corners[1] - corners[0] is the first edge, corners[3] -
// corners[0] the second) and args.GetMode() the way that gave it. A
// rectangle without area prints a message and cancels; so does input that
// is not a point. Answers success or cancel.
CQuarnCommand::result QuarnGetRectangle(CArgsQuarnGetPlane& args, LX_3dPoint corners[4]);
