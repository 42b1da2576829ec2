// The scripted user's drag answers: queued in order, shown while pending,
// emptied by Reset.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "HeadlessTest.h"

using headless::DragStep;
using headless::ScriptedUser;
using ::testing::ElementsAre;

namespace {

using ScriptedUserDrag = HeadlessTest;

TEST_F(ScriptedUserDrag, DragAnswersAreTakenInOrderAndShownWhilePending) {
  // Move without a key argument reports the left button, MK_LBUTTON (0x1). The second move gives
  // MK_RBUTTON (0x2) and MK_SHIFT (0x4), listed together as 0x6.
  ScriptedUser::QueueDragAnswer({DragStep::Move(10, 20), DragStep::Move(30, 40, MK_RBUTTON | MK_SHIFT), DragStep::Drop()});
  ScriptedUser::QueueDragAnswer({DragStep::Escape()});
  // An answer without steps still takes a place in the queue, unlike the empty optional that
  // TakeDragAnswer returns when nothing is queued.
  ScriptedUser::QueueDragAnswer({});
  EXPECT_THAT(ScriptedUser::PendingAnswers(),
              ElementsAre(L"drag move 10,20 keys 0x1; move 30,40 keys 0x6; drop", L"drag escape", L"drag (no steps)"));

  const auto first = ScriptedUser::TakeDragAnswer();
  ASSERT_TRUE(first.has_value());
  ASSERT_EQ(first->size(), 3u);
  EXPECT_EQ((*first)[1].kind, DragStep::Kind::Move);
  EXPECT_EQ((*first)[1].point.x, 30);
  EXPECT_EQ((*first)[1].keyState, static_cast<DWORD>(MK_RBUTTON | MK_SHIFT));
  EXPECT_EQ((*first)[2].kind, DragStep::Kind::Drop);
  EXPECT_EQ(ScriptedUser::TakeDragAnswer()->front().kind, DragStep::Kind::Escape);
  EXPECT_THAT(ScriptedUser::PendingAnswers(), ElementsAre(L"drag (no steps)"));

  // The drag without steps is still pending here, so the empty result below shows that Reset
  // dropped it.
  ScriptedUser::Reset();
  EXPECT_FALSE(ScriptedUser::TakeDragAnswer().has_value());
}

}  // namespace
