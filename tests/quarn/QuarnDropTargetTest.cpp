// The host's drop protocol: the plug-in targets' slots and flags, which
// target keeps a drag, the places under the cursor and the drop's dispatch.
#include <afxole.h>
#include <win32/scripted_user.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "QuarnTestSupport.h"

namespace {

// Records what the host asked; answers as the base does unless told.
class RecordingTarget : public CQuarnDropTarget {
 public:
  // The log is held by reference and has to outlive the target. Several targets can share one log,
  // which then shows the order of calls between them; the name tells their entries apart.
  explicit RecordingTarget(std::vector<std::string>& log, std::string name, bool accepts = true)
      : m_log(log), m_name(std::move(name)), m_accepts(accepts) {}

  bool AcceptsDataObject(COleDataObject*) override {
    Note("accepts");
    return m_accepts;
  }
  DROPEFFECT OnDragEnter(CWnd* w, COleDataObject* d, DWORD k, CPoint p) override {
    Note("enter");
    // Logs the call and lets the base answer, so the effect comes from the host's own rules for
    // places and flags.
    return CQuarnDropTarget::OnDragEnter(w, d, k, p);
  }
  DROPEFFECT OnDragOver(CWnd* w, COleDataObject* d, DWORD k, CPoint p) override {
    Note("over");
    // The drag state is copied during the drag, because a test looks at the target after the drag
    // has ended, when the layer list pointer is null again.
    m_layer_list_seen = QuarnLayerListCtrl();
    m_started_in_command_seen = DragStartedWhileInCommand();
    m_right_seen = RightMouseDrag();
    const DROPEFFECT effect = CQuarnDropTarget::OnDragOver(w, d, k, p);
    // A target with windows of its own answers over them itself.
    return effect == DROPEFFECT_NONE && m_own_windows ? DROPEFFECT_COPY : effect;
  }
  // Returning true reports the drop as handled, and Drag then answers with the effect of the last
  // drag-over.
  bool OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint) override {
    Note("drop");
    return true;
  }
  DROPEFFECT OnDropEx(CWnd*, COleDataObject*, DROPEFFECT, DROPEFFECT, CPoint) override {
    Note("dropex");
    // The default of -1 means "not handled here", so the drop goes on to the other handlers. Any
    // other value ends it with that effect.
    return m_drop_ex;
  }
  void OnDragLeave(CWnd*) override { Note("leave"); }
  bool OnDropOnObject(const CQuarnObjRef& ref, CQuarnView* view, COleDataObject*, DROPEFFECT, CPoint) override {
    // Logs both the object and the viewport, such as "object:Crate@Perspective", so a hit in the
    // wrong view fails the comparison as well.
    Note("object:" + Narrow(ref.Object()->Name()) + "@" + Narrow(view->ActiveViewport().Name()));
    m_layer_list_at_drop = QuarnLayerListCtrl();
    return true;
  }
  bool OnDropOnLayerListCtrl(CQuarnLayerListCtrl* list, int layer, COleDataObject*, DROPEFFECT, CPoint) override {
    Note("layer:" + std::to_string(layer));
    m_layer_list_at_drop = QuarnLayerListCtrl();
    // The list handed to the drop has to be the application's own layer list.
    EXPECT_EQ(list, QuarnApp().LayerListCtrl());
    return true;
  }
  bool OnDropOnQuarnView(CQuarnView* view, COleDataObject*, DROPEFFECT, CPoint) override {
    Note("view:" + Narrow(view->ActiveViewport().Name()));
    return true;
  }
  void OnDropDone(CWnd*, COleDataObject*, DROPEFFECT effect, CPoint) override {
    Note("done:" + std::to_string(effect));
  }
  bool CustomGeometryFilter(const CQuarnObject* object, const LX_Geometry*, int) const override {
    // With no refused name every object passes, and the object pointer is not touched in that
    // case. Otherwise just the object with that name is turned down.
    return m_refused.empty() || object->Name() != m_refused.c_str();
  }

  std::wstring m_refused;
  // When set, OnDragOver changes a base answer of no effect into a copy, as a target does that
  // handles its own windows.
  bool m_own_windows = false;
  DROPEFFECT m_drop_ex = static_cast<DROPEFFECT>(-1);
  // Overwritten at each drag-over, so it describes the latest one, and goes back to null when a
  // later drag is not over the layer list.
  CQuarnLayerListCtrl* m_layer_list_seen = nullptr;
  CQuarnLayerListCtrl* m_layer_list_at_drop = nullptr;
  bool m_started_in_command_seen = false;
  bool m_right_seen = false;

 private:
  // Cuts each wide character to one byte, which keeps plain ASCII names intact. A null pointer
  // gives an empty string.
  static std::string Narrow(const wchar_t* text) {
    std::string s;
    for (; text != nullptr && *text; ++text) s += static_cast<char>(*text);
    return s;
  }
  void Note(const std::string& what) { m_log.push_back(m_name + " " + what); }
  std::vector<std::string>& m_log;
  std::string m_name;
  bool m_accepts;
};

// Builds a cube around c whose edge is twice h. The bits of the vertex number choose the sides:
// bit 0 for x, bit 1 for y, bit 2 for z, so vertex 5 lies at +x, -y, +z. The faces below rely on
// this numbering.
LX_Mesh BoxMesh(const LX_3dPoint& c, double h) {
  LX_Mesh mesh;
  for (int i = 0; i < 8; ++i)
    mesh.AppendVertex(LX_3dPoint(c.x + (i & 1 ? h : -h), c.y + (i & 2 ? h : -h), c.z + (i & 4 ? h : -h)));
  // The corners are listed so that the normals point outwards by the right-hand rule. Here 0 to 2
  // runs along +y and 2 to 3 along +x, which gives -z for the bottom face.
  mesh.AppendQuad(0, 2, 3, 1);
  mesh.AppendQuad(4, 5, 7, 6);
  mesh.AppendQuad(0, 1, 5, 4);
  mesh.AppendQuad(2, 6, 7, 3);
  mesh.AppendQuad(0, 4, 6, 2);
  mesh.AppendQuad(1, 3, 7, 5);
  return mesh;
}

// Sets up a main window and a document and plays the part of OLE. The helpers turn views, world
// points and layer rows into screen points, and Drag feeds such a point through the host's drop
// target. The targets write into log_, so a test that runs several drags clears it in between.
class QuarnDropTargetTest : public QuarnTest {
 protected:
  void SetUp() override {
    QuarnTest::SetUp();
    // The main window has to exist first: Drag finds the host's drop target through its handle.
    ASSERT_NE(App().CreateMainWindow(), nullptr);
    doc_ = App().NewDocument();
    ASSERT_NE(doc_, nullptr);
    // The format number is assigned when the name is registered, so it is fetched at run time
    // instead of being a constant.
    format_ = static_cast<CLIPFORMAT>(::RegisterClipboardFormatW(L"Drop Test Data"));
  }

  // The size is given as half an edge, so 5 makes a box 10 units wide.
  CQuarnMeshObject* AddBox(const wchar_t* name, const LX_3dPoint& centre, double half, int layer = 0) {
    CQuarnObjectAttributes attributes;
    attributes.m_name = name;
    attributes.m_layer_index = layer;
    return doc_->AddMeshObject(BoxMesh(centre, half), &attributes);
  }

  // Finds a view by the name of its active viewport and answers null when none matches.
  CQuarnView* View(const wchar_t* name) const {
    LX_SimpleArray<CQuarnView*> views;
    doc_->GetViewList(views);
    for (int i = 0; i < views.Count(); ++i)
      if (std::wstring(views[i]->ActiveViewport().Name()) == name) return views[i];
    return nullptr;
  }

  // The screen point of a view's client point, with the view on top.
  static POINT InView(CQuarnView* view, POINT p) {
    ::SetWindowPos(view->GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::ClientToScreen(view->GetSafeHwnd(), &p);
    return p;
  }
  // Where a world point shows in a view, as a screen point.
  static POINT Projected(CQuarnView* view, const LX_3dPoint& world) {
    LX_Xform toScreen;
    view->ActiveViewport().VP().GetXform(LX::world_cs, LX::screen_cs, toScreen);
    const LX_3dPoint s = toScreen * world;
    // The screen coordinates are cut to whole pixels and then treated as client coordinates of the
    // view, which InView moves to the screen.
    return InView(view, POINT{static_cast<LONG>(s.x), static_cast<LONG>(s.y)});
  }
  static POINT OnLayerRow(int layer) {
    CQuarnLayerListCtrl* list = QuarnApp().LayerListCtrl();
    RECT row{};
    EXPECT_TRUE(list->GetRowRect(list->RowOfLayer(layer), row));
    // Aims at the middle of the row, away from the borders it shares with its neighbours.
    POINT p{(row.left + row.right) / 2, (row.top + row.bottom) / 2};
    ::SetWindowPos(list->GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::ClientToScreen(list->GetSafeHwnd(), &p);
    return p;
  }

  // Drives the host's drop target as OLE does for a drag to a screen point:
  // enter, over, then the drop or the leave. Answers the effect the drag
  // ended with.
  DROPEFFECT Drag(POINT screen, bool drop, DWORD keys = MK_LBUTTON) {
    COleDropTarget* host = COleDropTarget::FromWindow(App().MainWnd());
    EXPECT_NE(host, nullptr);
    // A gtest ASSERT cannot be used in a function that returns a value, so the failure is recorded
    // above and the function is left by hand.
    if (host == nullptr) return DROPEFFECT_NONE;
    COleDataSource source;
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, 4);
    // Copies four bytes without a terminating zero, which exactly fills the block. A movable block
    // has to be locked to get its address.
    std::memcpy(::GlobalLock(block), "data", 4);
    ::GlobalUnlock(block);
    // The data source takes over the block, so it is not freed here.
    source.CacheGlobalData(format_, block);
    COleDataObject data;
    // GetInterface adds no reference, and FALSE keeps the data object from releasing the pointer.
    // The source therefore has to outlive data, as the order of declaration ensures.
    data.Attach(static_cast<LPDATAOBJECT>(source.GetInterface(&IID_IDataObject)), FALSE);
    CWnd* main = CWnd::FromHandle(App().MainWnd());
    POINT client = screen;
    ::ScreenToClient(App().MainWnd(), &client);
    // The drop target expects the point in client coordinates of the main window, not of the view
    // under the cursor.
    const CPoint at(client.x, client.y);
    DROPEFFECT effect = host->OnDragEnter(main, &data, keys, at);
    // Replaces the answer of OnDragEnter: what the drop depends on is the last drag-over.
    effect = host->OnDragOver(main, &data, keys, at);
    // As OLE: a drag whose last answer was no effect is not dropped.
    if (!drop || effect == DROPEFFECT_NONE) {
      host->OnDragLeave(main);
      return DROPEFFECT_NONE;
    }
    // OnDropEx is asked first. An answer of -1 sends the drop on to OnDrop; any other is the final
    // effect, so a handler that returns DROPEFFECT_MOVE makes Drag answer 2.
    const DROPEFFECT ex = host->OnDropEx(main, &data, effect, DROPEFFECT_COPY | DROPEFFECT_MOVE, at);
    if (ex != static_cast<DROPEFFECT>(-1)) return ex;
    return host->OnDrop(main, &data, effect, at) ? effect : DROPEFFECT_NONE;
  }

  CQuarnDoc* doc_ = nullptr;
  CLIPFORMAT format_ = 0;
  std::vector<std::string> log_;
};

#if defined(__GNUC__) && defined(__x86_64__)
// Under the Itanium C++ ABI a pointer to a virtual member holds 1 + the
// byte offset of its slot in the virtual table.
template <class F>
long SlotOf(F member) {
  // Mirrors the two words of a member pointer. The size check guards that assumption, and memcpy
  // reads the bits without an invalid cast.
  struct Raw {
    long ptr;
    long adj;
  } raw{};
  static_assert(sizeof(F) == sizeof(Raw));
  std::memcpy(&raw, &member, sizeof raw);
  // Removes the 1 and divides by the pointer size. With 8-byte pointers the third slot is stored
  // as 17, and (17 - 1) / 8 gives 2.
  return (raw.ptr - 1) / static_cast<long>(sizeof(void*));
}

// Pins the order of the virtual methods. Adding one in the middle or moving one changes the index
// of those behind it, and callers that were built against the old table would reach the wrong
// method.
TEST(QuarnDropTargetSlots, HostSlotsComeFirstInTheHostsOrder) {
  EXPECT_EQ(SlotOf(&CQuarnDropTarget::AcceptsDataObject), 0);
  EXPECT_EQ(SlotOf(&CQuarnDropTarget::OnDragEnter), 1);
  EXPECT_EQ(SlotOf(&CQuarnDropTarget::OnDragOver), 2);
  EXPECT_EQ(SlotOf(&CQuarnDropTarget::OnDrop), 3);
  EXPECT_EQ(SlotOf(&CQuarnDropTarget::OnDropEx), 4);
  EXPECT_EQ(SlotOf(&CQuarnDropTarget::OnDragLeave), 5);
  EXPECT_EQ(SlotOf(&CQuarnDropTarget::OnDropOnObject), 6);
  EXPECT_EQ(SlotOf(&CQuarnDropTarget::OnDropOnLayerListCtrl), 7);
  EXPECT_EQ(SlotOf(&CQuarnDropTarget::OnDropOnQuarnView), 8);
  EXPECT_EQ(SlotOf(&CQuarnDropTarget::ResetDropFlags), 9);
  EXPECT_EQ(SlotOf(&CQuarnDropTarget::OnDropDone), 10);
  EXPECT_EQ(SlotOf(&CQuarnDropTarget::CustomGeometryFilter), 11);
  // The destructor takes the slots after these (12 and 13 under this ABI).
}
#endif

// Pins the defaults a plug-in target starts from: the places are switched off, and a place that is
// switched on later answers with a copy.
TEST_F(QuarnDropTargetTest, BaseAcceptsNothingAndAllowsNoPlace) {
  CQuarnDropTarget target;
  EXPECT_FALSE(target.AllowDropOnObject());
  EXPECT_FALSE(target.AllowDropOnQuarnLayerListControl());
  EXPECT_FALSE(target.AllowDropOnQuarnView());
  EXPECT_FALSE(target.AllowOnDropEx());
  EXPECT_FALSE(target.AllowDropWhileInQuarnCommand());
  EXPECT_FALSE(target.DeselectAllOnDrag());
  EXPECT_EQ(target.DefaultOnEventReturnCode(), DROPEFFECT_COPY);
  EXPECT_FALSE(target.DragStartedWhileInCommand());
  EXPECT_FALSE(target.RightMouseDrag());
  EXPECT_EQ(target.QuarnLayerListCtrl(), nullptr);
  EXPECT_FALSE(target.AcceptsDataObject(nullptr));
  EXPECT_EQ(target.OnDropEx(nullptr, nullptr, DROPEFFECT_COPY, DROPEFFECT_COPY, CPoint()), static_cast<DROPEFFECT>(-1));
  EXPECT_TRUE(target.CustomGeometryFilter(nullptr, nullptr, -1));

  // A base target switched on keeps nothing: the drag has no effect.
  AddBox(L"Crate", LX_3dPoint(0, 0, 0), 5);
  target.EnableQuarnDropTarget(true);
  // The place under the cursor is allowed here, so the missing effect comes from
  // AcceptsDataObject, which the base answers with false.
  target.EnableAllowDropOnObject();
  EXPECT_EQ(Drag(Projected(View(L"Perspective"), LX_3dPoint(0, 0, 0)), true), DROPEFFECT_NONE);
}

// All three targets allow the view, so the choice depends on accepting alone. A is asked and
// refuses, B accepts and gets the rest of the drag, and C does not appear in the log because it is
// not asked.
TEST_F(QuarnDropTargetTest, FirstAcceptingTargetKeepsTheDrag) {
  RecordingTarget refusing(log_, "A", false), first(log_, "B"), second(log_, "C");
  for (RecordingTarget* t : {&refusing, &first, &second}) {
    t->EnableQuarnDropTarget(true);
    t->EnableAllowDropOnQuarnView();
  }
  EXPECT_EQ(Drag(InView(View(L"Top"), {100, 100}), true), DROPEFFECT_COPY);
  EXPECT_EQ(log_, (std::vector<std::string>{"A accepts", "B accepts", "B enter", "B over", "B view:Top", "B done:1"}));
}

TEST_F(QuarnDropTargetTest, DropGoesByThePlaceLastFound) {
  AddBox(L"Crate", LX_3dPoint(0, 0, 0), 5);
  // The lambda is called on the spot to build a named layer within the call.
  const int walls = doc_->LayerTable().AddLayer([] {
    LX_Layer l;
    l.SetLayerName(L"Walls");
    return l;
  }());
  ASSERT_GE(walls, 0);
  // One drag: the places the target allows, where the cursor goes, whether the button is released
  // there, and the calls and effect that should follow.
  struct Case {
    const char* name;
    bool object, layer, view;
    int place;  // 0 the box in Perspective, 1 empty space in Perspective, 2 the Walls row
    bool drop;
    std::vector<std::string> tail;  // after "T accepts", "T enter", "T over"
    DROPEFFECT effect;
  };
  // An object that is not allowed falls back to the view behind it when views are allowed. A layer
  // row has no such fallback: "layer row refused" allows views and still ends in a leave, since
  // the cursor is not over a view.
  const Case cases[] = {
      {"object", true, false, true, 0, true, {"T object:Crate@Perspective", "T done:1"}, DROPEFFECT_COPY},
      {"object refused, view", false, false, true, 0, true, {"T view:Perspective", "T done:1"}, DROPEFFECT_COPY},
      {"empty space, view", true, false, true, 1, true, {"T view:Perspective", "T done:1"}, DROPEFFECT_COPY},
      {"empty space, no view", true, true, false, 1, true, {"T leave"}, DROPEFFECT_NONE},
      {"layer row", true, true, true, 2, true, {"T layer:" + std::to_string(walls), "T done:1"}, DROPEFFECT_COPY},
      {"layer row refused", true, false, true, 2, true, {"T leave"}, DROPEFFECT_NONE},
      {"cancelled", true, true, true, 0, false, {"T leave"}, DROPEFFECT_NONE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_.clear();
    // A new target for each case goes out of scope before the next one starts, so flags do not
    // carry over and one target at a time is there to be asked.
    RecordingTarget target(log_, "T");
    target.EnableQuarnDropTarget(true);
    target.EnableAllowDropOnObject(c.object);
    target.EnableAllowDropOnQuarnLayerListControl(c.layer);
    target.EnableAllowDropOnQuarnView(c.view);
    // Place 0 aims at the centre of the box at the origin, and place 1 at a point 5 pixels in from
    // the view's corner, which the box does not cover.
    const POINT at = c.place == 0   ? Projected(View(L"Perspective"), LX_3dPoint(0, 0, 0))
                     : c.place == 1 ? InView(View(L"Perspective"), {5, 5})
                                    : OnLayerRow(walls);
    std::vector<std::string> expected{"T accepts", "T enter", "T over"};
    expected.insert(expected.end(), c.tail.begin(), c.tail.end());
    // The drag has to run before the log is compared, since it is what fills it.
    EXPECT_EQ(Drag(at, c.drop), c.effect);
    EXPECT_EQ(log_, expected);
  }
}

TEST_F(QuarnDropTargetTest, DropOutsideTheHostsPlacesGoesToOnDrop) {
  RecordingTarget target(log_, "T");
  // No place is allowed, so the base answers no effect and this flag turns it into a copy. Without
  // that the drag would end in a leave and OnDrop would not be reached.
  target.m_own_windows = true;
  target.EnableQuarnDropTarget(true);
  EXPECT_EQ(Drag(InView(View(L"Top"), {10, 10}), true), DROPEFFECT_COPY);
  EXPECT_EQ(log_, (std::vector<std::string>{"T accepts", "T enter", "T over", "T drop", "T done:1"}));
}

// Goes through DoDragDrop instead of the Drag helper, so the drag loop itself has to find the host
// under the cursor and pass the calls on.
TEST_F(QuarnDropTargetTest, DragTheProductStartsReachesTheHostThroughTheDragLoop) {
  RecordingTarget target(log_, "T");
  target.EnableQuarnDropTarget(true);
  target.EnableAllowDropOnQuarnView();
  for (const bool drop : {true, false}) {
    log_.clear();
    const POINT at = InView(View(L"Front"), {30, 40});
    // The steps are queued before DoDragDrop, because that call runs the whole drag and returns
    // when it is over.
    headless::ScriptedUser::QueueDragAnswer(
        {headless::DragStep::Move(at.x, at.y), drop ? headless::DragStep::Drop() : headless::DragStep::Escape()});
    COleDataSource source;
    EXPECT_EQ(source.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE), drop ? DROPEFFECT_COPY : DROPEFFECT_NONE);
    // Guards the index size() - 2 below. The end of the log is compared and not the whole, so the
    // test does not depend on how many drag-overs the loop sends.
    ASSERT_GE(log_.size(), 3u);
    EXPECT_EQ(log_[log_.size() - 2], drop ? "T view:Front" : "T over");
    EXPECT_EQ(log_.back(), drop ? "T done:1" : "T leave");
  }
}

TEST_F(QuarnDropTargetTest, NearestObjectTheFilterPassesTakesTheDrop) {
  CQuarnView* view = View(L"Perspective");
  const LX_3dPoint camera = view->ActiveViewport().VP().CameraLocation();
  AddBox(L"Far", LX_3dPoint(0, 0, 0), 5);
  // Half the camera position lies midway on the line from the camera to the origin, so both boxes
  // fall under the same pixel and the small one is in front.
  AddBox(L"Near", LX_3dPoint(camera.x / 2, camera.y / 2, camera.z / 2), 1);
  const POINT at = Projected(view, LX_3dPoint(0, 0, 0));
  struct Case {
    const wchar_t* refused;
    const char* expected;
  } const cases[] = {{L"", "T object:Near@Perspective"}, {L"Near", "T object:Far@Perspective"}};
  // With nothing refused the nearer box takes the drop. When the filter turns down "Near", the
  // search has to go on to the box behind it instead of giving up.
  for (const Case& c : cases) {
    log_.clear();
    RecordingTarget target(log_, "T");
    target.m_refused = c.refused;
    target.EnableQuarnDropTarget(true);
    target.EnableAllowDropOnObject();
    EXPECT_EQ(Drag(at, true), DROPEFFECT_COPY);
    // Accepts, enter, over, object and done make five entries, so the object call is at index 3.
    ASSERT_EQ(log_.size(), 5u);
    EXPECT_EQ(log_[3], c.expected);
  }
}

TEST_F(QuarnDropTargetTest, LayerListAnswersWhileTheDragIsOverIt) {
  RecordingTarget target(log_, "T");
  target.EnableQuarnDropTarget(true);
  target.EnableAllowDropOnQuarnLayerListControl();
  EXPECT_EQ(Drag(OnLayerRow(0), true), DROPEFFECT_COPY);
  EXPECT_EQ(target.m_layer_list_seen, App().LayerListCtrl());
  EXPECT_EQ(target.m_layer_list_at_drop, App().LayerListCtrl());
  EXPECT_EQ(target.QuarnLayerListCtrl(), nullptr);  // the drag is over
  // This drag allows no place under the cursor, yet the target still gets the drag-over, which
  // overwrites the pointer seen earlier with null.
  Drag(InView(View(L"Top"), {10, 10}), false);
  EXPECT_EQ(target.m_layer_list_seen, nullptr);
}

TEST_F(QuarnDropTargetTest, DropExHandledEndsTheDropWithoutOnDrop) {
  RecordingTarget target(log_, "T");
  target.EnableQuarnDropTarget(true);
  target.EnableAllowDropOnQuarnView();
  // Set while the flag is still off, so the first drop shows that the value is ignored: it ends
  // with the copy effect, "done:1".
  target.m_drop_ex = DROPEFFECT_MOVE;
  // Only with the flag on does the host ask OnDropEx.
  Drag(InView(View(L"Top"), {10, 10}), true);
  EXPECT_EQ(log_.back(), "T done:1");
  log_.clear();
  target.EnableAllowOnDropEx();
  EXPECT_EQ(Drag(InView(View(L"Top"), {10, 10}), true), DROPEFFECT_MOVE);
  // With the flag on there is no "T view" entry, and OnDropDone gets the effect OnDropEx returned:
  // 2 for a move.
  EXPECT_EQ(log_, (std::vector<std::string>{"T accepts", "T enter", "T over", "T dropex", "T done:2"}));
}

// Runs a hook as the body of a command, so a test can perform a whole drag while the application
// counts the command as running.
class DragInCommand : public CQuarnCommand {
 public:
  LX_UUID CommandId() const override { return LX_nil_uuid; }
  const wchar_t* EnglishName() const override { return L"DragInCommand"; }
  result RunCommand(const CQuarnCommandContext&) override {
    // Without a hook the command does nothing and still succeeds.
    if (drag) drag();
    return success;
  }
  std::function<void()> drag;
};

TEST_F(QuarnDropTargetTest, NoPlaceWhileACommandRunsUnlessAllowed) {
  // Static, because the application is given a pointer to it that has to stay valid until
  // UnregisterCommand.
  static DragInCommand command;
  App().RegisterCommand(&command);
  AddBox(L"Crate", LX_3dPoint(0, 0, 0), 5);
  for (const bool allowed : {false, true}) {
    SCOPED_TRACE(allowed);
    log_.clear();
    RecordingTarget target(log_, "T");
    target.EnableQuarnDropTarget(true);
    target.EnableAllowDropOnObject();
    target.EnableAllowDropWhileInQuarnCommand(allowed);
    DROPEFFECT effect = 0;
    // The hook captures the loop's locals by reference and runs inside RunScript below, while they
    // still exist. The right button is passed to check RightMouseDrag in the same run.
    command.drag = [&] { effect = Drag(Projected(View(L"Perspective"), LX_3dPoint(0, 0, 0)), true, MK_RBUTTON); };
    EXPECT_TRUE(App().RunScript(L"_DragInCommand", 0));
    EXPECT_EQ(effect, allowed ? DROPEFFECT_COPY : DROPEFFECT_NONE);
    EXPECT_TRUE(target.m_started_in_command_seen);
    EXPECT_TRUE(target.m_right_seen);
    // The first three entries are the same in both runs: the target is asked and sees the drag
    // even when it may not take the drop. The fourth tells the runs apart.
    EXPECT_EQ(log_[3], allowed ? "T object:Crate@Perspective" : "T leave");
  }
  // The command outlives the test, so the hook is dropped along with its references to locals that
  // no longer exist.
  command.drag = nullptr;
  App().UnregisterCommand(&command);
}

TEST_F(QuarnDropTargetTest, EnteringAViewUnselectsAllWhenAsked) {
  CQuarnMeshObject* box = AddBox(L"Crate", LX_3dPoint(0, 0, 0), 5);
  for (const bool deselect : {false, true}) {
    // Selected again at the start of each run, because the run before may have changed the
    // selection.
    ASSERT_TRUE(box->Select(true));
    RecordingTarget target(log_, "T");
    target.EnableQuarnDropTarget(true);
    target.EnableDeselectAllOnDrag(deselect);
    // The drag is cancelled, which shows that entering the view is enough to clear the selection;
    // no drop is needed.
    Drag(InView(View(L"Top"), {10, 10}), false);
    EXPECT_EQ(box->IsSelected(false), !deselect);
    // Over the layer list no view is entered.
    ASSERT_TRUE(box->Select(true));
    // Repeated over the layer list with the same flag, where the selection has to survive in both
    // runs.
    Drag(OnLayerRow(0), false);
    EXPECT_TRUE(box->IsSelected(false));
  }
}

// Makes the host's calls one at a time, because the target has to be destroyed between enter and
// over, which Drag runs in one go.
TEST_F(QuarnDropTargetTest, TargetDestroyedDuringTheDragHearsNothingMore) {
  auto target = std::make_unique<RecordingTarget>(log_, "T");
  target->EnableQuarnDropTarget(true);
  target->EnableAllowDropOnQuarnView();
  COleDropTarget* host = COleDropTarget::FromWindow(App().MainWnd());
  ASSERT_NE(host, nullptr);
  COleDataSource source;
  COleDataObject data;
  // The source holds no data at all: the recording target accepts whatever it is offered.
  data.Attach(static_cast<LPDATAOBJECT>(source.GetInterface(&IID_IDataObject)), FALSE);
  CWnd* main = CWnd::FromHandle(App().MainWnd());
  POINT p = InView(View(L"Top"), {10, 10});
  ::ScreenToClient(App().MainWnd(), &p);
  EXPECT_EQ(host->OnDragEnter(main, &data, MK_LBUTTON, CPoint(p.x, p.y)), DROPEFFECT_COPY);
  // The host kept this target at enter. From here on it has to notice that the target is gone,
  // answer no effect and refuse the drop.
  target.reset();
  EXPECT_EQ(host->OnDragOver(main, &data, MK_LBUTTON, CPoint(p.x, p.y)), DROPEFFECT_NONE);
  EXPECT_FALSE(host->OnDrop(main, &data, DROPEFFECT_COPY, CPoint(p.x, p.y)));
}

TEST_F(QuarnDropTargetTest, LayerRowsSkipDeletedLayersAndEndAtTheLastRow) {
  CQuarnLayerTable& layers = doc_->LayerTable();
  auto add = [&](const wchar_t* name) {
    LX_Layer l;
    l.SetLayerName(name);
    return layers.AddLayer(l);
  };
  const int a = add(L"A"), b = add(L"B"), c = add(L"C");
  // The index of a deleted layer is not given to another, so c keeps its index while its row moves
  // up to follow a directly.
  ASSERT_TRUE(layers.DeleteLayer(b));
  CQuarnLayerListCtrl* list = App().LayerListCtrl();
  ASSERT_NE(list, nullptr);
  const int h = CQuarnLayerListCtrl::kLayerRowHeight;
  const int rows = list->RowCount();
  EXPECT_EQ(list->RowOfLayer(b), -1);
  EXPECT_EQ(list->LayerIndexOfRow(list->RowOfLayer(c)), c);
  EXPECT_EQ(list->RowOfLayer(c), list->RowOfLayer(a) + 1);
  // Checks the edges of the rows. The last pixel of a row still belongs to it: for row 2 that is y
  // = 3 * h - 1. The first pixel below the last row, y = rows * h, belongs to none.
  EXPECT_EQ(list->HitTestLayer(CPoint(5, list->RowOfLayer(c) * h + h - 1)), c);
  EXPECT_EQ(list->HitTestLayer(CPoint(5, rows * h)), -1);
  EXPECT_EQ(list->HitTestLayer(CPoint(-1, 0)), -1);
}

TEST_F(QuarnDropTargetTest, FullSelectHonoursLocking) {
  CQuarnMeshObject* box = AddBox(L"Crate", LX_3dPoint(0, 0, 0), 5);
  // Changes a copy of the layer and hands it back through ModifyLayer, which is what makes the
  // lock take effect in the table.
  CQuarnLayer layer = doc_->LayerTable()[0];
  layer.SetLocked(true);
  ASSERT_TRUE(doc_->LayerTable().ModifyLayer(layer, 0));
  // The last argument decides whether the lock counts: false makes the selection fail and leaves
  // the box unselected, true selects it in spite of the lock.
  EXPECT_FALSE(box->Select(true, true, true, false));
  EXPECT_FALSE(box->IsSelected(false));
  EXPECT_TRUE(box->Select(true, true, true, true));
  EXPECT_TRUE(box->IsSelected(true));
  // Unselecting works on the locked layer without overriding the lock, so an object selected
  // earlier can still be released.
  EXPECT_TRUE(box->Select(false, true, true, false));
  EXPECT_FALSE(box->IsSelected(false));
}

}  // namespace
