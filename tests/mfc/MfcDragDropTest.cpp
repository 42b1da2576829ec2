// The drag loop of COleDataSource::DoDragDrop over the scripted user's drag
// steps: which drop target hears what, in which coordinates, and what the
// drag answers.
#include <afxole.h>

#include <cstring>
#include <string>
#include <vector>

#include "HeadlessTest.h"

namespace {

using headless::DragStep;

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// Writes down every call as "<call> <window name> <x>,<y> <keys>" and
// answers what the test sets.
class CRecordingTarget : public COleDropTarget {
 public:
  CRecordingTarget(std::string name, std::vector<std::string>* calls, CLIPFORMAT format)
      : m_name(std::move(name)), m_calls(calls), m_format(format) {}

  DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override {
    Note("enter", pWnd, point, dwKeyState);
    m_sawData = pDataObject->IsDataAvailable(m_format) != FALSE;
    return m_answer;
  }
  DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject*, DWORD dwKeyState, CPoint point) override {
    Note("over", pWnd, point, dwKeyState);
    POINT cursor{};
    GetCursorPos(&cursor);
    m_cursor = cursor;
    m_controlDown = GetKeyState(VK_CONTROL) < 0;
    return m_answer;
  }
  void OnDragLeave(CWnd* pWnd) override { m_calls->push_back("leave " + NameOf(pWnd)); }
  DROPEFFECT OnDropEx(CWnd* pWnd, COleDataObject*, DROPEFFECT dropDefault, DROPEFFECT dropList,
                      CPoint point) override {
    m_calls->push_back("dropex " + NameOf(pWnd) + " " + std::to_string(point.x) + "," + std::to_string(point.y) +
                       " effect " + std::to_string(dropDefault) + " of " + std::to_string(dropList));
    return m_dropExAnswer;
  }
  BOOL OnDrop(CWnd* pWnd, COleDataObject*, DROPEFFECT dropEffect, CPoint) override {
    m_calls->push_back("drop " + NameOf(pWnd) + " effect " + std::to_string(dropEffect));
    return m_dropAnswer;
  }

  DROPEFFECT m_answer = DROPEFFECT_COPY;
  DROPEFFECT m_dropExAnswer = static_cast<DROPEFFECT>(-1);
  BOOL m_dropAnswer = TRUE;
  bool m_sawData = false;
  POINT m_cursor{};
  bool m_controlDown = false;

 private:
  std::string NameOf(CWnd* pWnd) const {
    wchar_t text[32] = {};
    ::GetWindowTextW(pWnd->GetSafeHwnd(), text, 32);
    return Narrow(text);
  }
  void Note(const char* call, CWnd* pWnd, CPoint point, DWORD keys) {
    m_calls->push_back(std::string(call) + " " + NameOf(pWnd) + " " + std::to_string(point.x) + "," +
                       std::to_string(point.y) + " keys " + std::to_string(keys));
  }

  std::string m_name;
  std::vector<std::string>* m_calls;

 public:
  CLIPFORMAT m_format;
};

// A source that counts its questions, answers GiveFeedback's effects into a
// list and cancels the drag at the nth question (0: never).
class CCountingDropSource : public COleDropSource {
 public:
  SCODE QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState) override {
    if (++m_questions == m_cancelAt) return DRAGDROP_S_CANCEL;
    return COleDropSource::QueryContinueDrag(bEscapePressed, dwKeyState);
  }
  SCODE GiveFeedback(DROPEFFECT dropEffect) override {
    m_feedback.push_back(dropEffect);
    return COleDropSource::GiveFeedback(dropEffect);
  }
  int m_cancelAt = 0;
  int m_questions = 0;
  std::vector<DROPEFFECT> m_feedback;
};

// Two top-level windows side by side with a target each: "A" at screen
// (100,100)-(300,300) and "B" at (400,100)-(600,300); a child "C" of A
// (client 50,50 to 100,100) and a popup "P" owned by B, neither with a
// target.
class MfcDragDrop : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    format_ = static_cast<CLIPFORMAT>(RegisterClipboardFormatW(L"MfcDragDropTest Data"));
    ASSERT_TRUE(a_.CreateEx(0, nullptr, L"A", WS_POPUP | WS_VISIBLE, 100, 100, 200, 200, nullptr, nullptr));
    ASSERT_TRUE(b_.CreateEx(0, nullptr, L"B", WS_POPUP | WS_VISIBLE, 400, 100, 200, 200, nullptr, nullptr));
    ASSERT_TRUE(c_.CreateEx(0, nullptr, L"C", WS_CHILD | WS_VISIBLE, 50, 50, 50, 50, a_.m_hWnd, nullptr));
    ASSERT_TRUE(p_.CreateEx(0, nullptr, L"P", WS_POPUP | WS_VISIBLE, 700, 100, 50, 50, b_.m_hWnd, nullptr));
    ASSERT_TRUE(targetA_.Register(&a_));
    ASSERT_TRUE(targetB_.Register(&b_));
  }
  void TearDown() override {
    targetA_.Revoke();
    targetB_.Revoke();
    p_.DestroyWindow();
    c_.DestroyWindow();
    b_.DestroyWindow();
    a_.DestroyWindow();
    HeadlessTest::TearDown();
  }

  DROPEFFECT Drag(std::vector<DragStep> steps, DWORD allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE,
                  COleDropSource* source = nullptr) {
    headless::ScriptedUser::QueueDragAnswer(std::move(steps));
    return DragUnscripted(allowed, source);
  }
  DROPEFFECT DragUnscripted(DWORD allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE, COleDropSource* source = nullptr) {
    COleDataSource data;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4);
    std::memcpy(GlobalLock(block), "drag", 4);
    GlobalUnlock(block);
    data.CacheGlobalData(format_, block);
    return data.DoDragDrop(allowed, nullptr, source);
  }

  CLIPFORMAT format_ = 0;
  CWnd a_, b_, c_, p_;
  std::vector<std::string> calls_;
  CRecordingTarget targetA_{"A", &calls_, 0};
  CRecordingTarget targetB_{"B", &calls_, 0};
};

TEST_F(MfcDragDrop, MovesOverTwoTargetsEnterLeaveAndDropInClientCoordinates) {
  targetA_.m_format = format_;
  const DROPEFFECT effect = Drag({DragStep::Move(110, 120), DragStep::Move(115, 125, MK_LBUTTON | MK_CONTROL),
                                  DragStep::Move(410, 130), DragStep::Move(420, 140), DragStep::Drop()});
  EXPECT_EQ(effect, DROPEFFECT_COPY);
  // As OLE does, the target the pointer enters is asked at once where a
  // drop would land, and again at every move over it.
  const std::vector<std::string> expected = {
      "enter A 10,20 keys 1", "over A 10,20 keys 1", "over A 15,25 keys 9",         "leave A",
      "enter B 10,30 keys 1", "over B 10,30 keys 1", "over B 20,40 keys 1",         "dropex B 20,40 effect 1 of 3",
      "drop B effect 1"};
  EXPECT_EQ(calls_, expected);
  EXPECT_TRUE(targetA_.m_sawData);  // the target reads the source's data
  // While the drag runs the cursor and the keys are where the steps put them;
  // afterwards the keys are released.
  EXPECT_EQ(targetA_.m_cursor.x, 115);
  EXPECT_EQ(targetA_.m_cursor.y, 125);
  EXPECT_TRUE(targetA_.m_controlDown);
  EXPECT_FALSE(GetKeyState(VK_CONTROL) < 0);
  EXPECT_FALSE(GetKeyState(VK_LBUTTON) < 0);

  const auto drags = Shown(headless::ShownKind::Drag);
  ASSERT_EQ(drags.size(), 1u);
  EXPECT_TRUE(drags[0].scripted);
  EXPECT_EQ(drags[0].result, DROPEFFECT_COPY);
  EXPECT_EQ(drags[0].text, L"move 110,120 keys 0x1; move 115,125 keys 0x9; move 410,130 keys 0x1; "
                           L"move 420,140 keys 0x1; drop");
}

// What a drag answers, and what the target under the cursor hears at its end.
// A drop the script asked for that nothing took is a script error.
TEST_F(MfcDragDrop, EndsOfADrag) {
  AllowScriptErrors();
  struct Case {
    const char* name;
    std::vector<DragStep> steps;
    DWORD allowed;
    DROPEFFECT answer;       // the target's enter / over answer
    DROPEFFECT dropExAnswer;
    BOOL dropAnswer;
    DROPEFFECT result;
    std::string lastCall;
  };
  const auto minusOne = static_cast<DROPEFFECT>(-1);
  const std::vector<Case> cases = {
      {"OnDrop takes it", {DragStep::Move(150, 150), DragStep::Drop()}, DROPEFFECT_COPY | DROPEFFECT_MOVE,
       DROPEFFECT_MOVE, minusOne, TRUE, DROPEFFECT_MOVE, "drop A effect 2"},
      {"OnDrop refuses", {DragStep::Move(150, 150), DragStep::Drop()}, DROPEFFECT_COPY, DROPEFFECT_COPY, minusOne,
       FALSE, DROPEFFECT_NONE, "drop A effect 1"},
      {"OnDropEx answers", {DragStep::Move(150, 150), DragStep::Drop()}, DROPEFFECT_COPY | DROPEFFECT_LINK,
       DROPEFFECT_COPY, DROPEFFECT_LINK, TRUE, DROPEFFECT_LINK, "dropex A 50,50 effect 1 of 5"},
      {"an effect the source does not allow", {DragStep::Move(150, 150), DragStep::Drop()}, DROPEFFECT_COPY,
       DROPEFFECT_MOVE, minusOne, TRUE, DROPEFFECT_NONE, "leave A"},
      {"Escape", {DragStep::Move(150, 150), DragStep::Escape()}, DROPEFFECT_COPY, DROPEFFECT_COPY, minusOne, TRUE,
       DROPEFFECT_NONE, "leave A"},
      {"a drop where no target is", {DragStep::Move(150, 150), DragStep::Move(350, 150), DragStep::Drop()},
       DROPEFFECT_COPY, DROPEFFECT_COPY, minusOne, TRUE, DROPEFFECT_NONE, "leave A"},
      {"a button released while moving", {DragStep::Move(150, 150), DragStep::Move(160, 160, 0)}, DROPEFFECT_COPY,
       DROPEFFECT_COPY, minusOne, TRUE, DROPEFFECT_COPY, "drop A effect 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls_.clear();
    targetA_.m_answer = c.answer;
    targetA_.m_dropExAnswer = c.dropExAnswer;
    targetA_.m_dropAnswer = c.dropAnswer;
    headless::ScriptedUser::ClearLog();
    EXPECT_EQ(Drag(c.steps, c.allowed), c.result);
    ASSERT_FALSE(calls_.empty());
    EXPECT_EQ(calls_.back(), c.lastCall);
    const bool missed = c.result == DROPEFFECT_NONE && c.steps.back().kind == DragStep::Kind::Drop;
    EXPECT_EQ(ScriptErrors().size(), missed ? 1u : 0u);
  }
}

TEST_F(MfcDragDrop, AnUnscriptedDragIsLoggedAndEndsAsEscape) {
  AllowScriptErrors();
  EXPECT_EQ(DragUnscripted(), DROPEFFECT_NONE);
  EXPECT_TRUE(calls_.empty());
  EXPECT_EQ(headless::ScriptedUser::FireCount(L"COleDataSource::DoDragDrop"), 1);
  const auto errors = ScriptErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(L"not scripted"), std::wstring::npos);
  const auto drags = Shown(headless::ShownKind::Drag);
  ASSERT_EQ(drags.size(), 1u);
  EXPECT_FALSE(drags[0].scripted);

  // Steps that stop short of a drop or Escape end as Escape too, and say so.
  headless::ScriptedUser::ClearLog();
  EXPECT_EQ(Drag({DragStep::Move(150, 150)}), DROPEFFECT_NONE);
  EXPECT_EQ(calls_.back(), "leave A");
  EXPECT_EQ(ScriptErrors().size(), 1u);
}

TEST_F(MfcDragDrop, TheEventFiresBeforeTheStepsAreTaken) {
  // A hook on the event can still queue the drag it answers.
  headless::ScriptedUser::OnEvent(L"COleDataSource::DoDragDrop", 1, [] {
    headless::ScriptedUser::QueueDragAnswer({DragStep::Move(450, 150), DragStep::Drop()});
  });
  EXPECT_EQ(DragUnscripted(), DROPEFFECT_COPY);
  EXPECT_EQ(calls_.back(), "drop B effect 1");
}

// A window without a target passes the drag to its nearest parent (a child
// window) or owner (a popup) that has one, in that window's coordinates.
TEST_F(MfcDragDrop, AWindowWithoutATargetPassesTheDragUp) {
  EXPECT_EQ(::WindowFromPoint(POINT{160, 160}), c_.m_hWnd);
  EXPECT_EQ(Drag({DragStep::Move(160, 160), DragStep::Move(710, 110), DragStep::Drop()}), DROPEFFECT_COPY);
  const std::vector<std::string> expected = {"enter A 60,60 keys 1",          "over A 60,60 keys 1",
                                             "leave A",                       "enter B 310,10 keys 1",
                                             "over B 310,10 keys 1",          "dropex B 310,10 effect 1 of 3",
                                             "drop B effect 1"};
  EXPECT_EQ(calls_, expected);
}

TEST_F(MfcDragDrop, TheDropSourceIsAskedAtEveryStepAndCanCancel) {
  CCountingDropSource source;
  EXPECT_EQ(Drag({DragStep::Move(150, 150), DragStep::Move(450, 150), DragStep::Drop()},
                 DROPEFFECT_COPY | DROPEFFECT_MOVE, &source),
            DROPEFFECT_COPY);
  EXPECT_EQ(source.m_questions, 3);
  EXPECT_EQ(source.m_feedback, (std::vector<DROPEFFECT>{DROPEFFECT_COPY, DROPEFFECT_COPY}));

  CCountingDropSource cancelling;
  cancelling.m_cancelAt = 2;
  calls_.clear();
  EXPECT_EQ(Drag({DragStep::Move(150, 150), DragStep::Move(160, 160), DragStep::Drop()},
                 DROPEFFECT_COPY, &cancelling),
            DROPEFFECT_NONE);
  EXPECT_EQ(calls_, (std::vector<std::string>{"enter A 50,50 keys 1", "over A 50,50 keys 1", "leave A"}));
}

TEST_F(MfcDragDrop, ATargetRevokedDuringTheDragHearsNoMore) {
  headless::ScriptedUser::QueueDragAnswer({DragStep::Move(150, 150), DragStep::Escape()});
  // Revoked after the enter: the leave goes nowhere.
  class CRevokingTarget : public CRecordingTarget {
   public:
    using CRecordingTarget::CRecordingTarget;
    DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* data, DWORD keys, CPoint point) override {
      const DROPEFFECT effect = CRecordingTarget::OnDragEnter(pWnd, data, keys, point);
      Revoke();
      return effect;
    }
  } revoking("A", &calls_, 0);
  targetA_.Revoke();
  ASSERT_TRUE(revoking.Register(&a_));
  EXPECT_EQ(DragUnscripted(DROPEFFECT_COPY), DROPEFFECT_NONE);
  EXPECT_EQ(calls_, (std::vector<std::string>{"enter A 50,50 keys 1"}));
}

}  // namespace
