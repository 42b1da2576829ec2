// The host's text window and text dump, and the object iterator's states
// (model objects by state, block definitions' objects, deleted objects).
#include "QuarnTestSupport.h"

#include <win32/scripted_user.h>

namespace {

class QuarnTextOutTest : public QuarnTest {};

TEST_F(QuarnTextOutTest, TheWindowShowsTheDumpsIndentedTextUnderItsTitle) {
  CQuarnTextDump dump;
  LX_TextLog& log = dump.TextLog();
  log.Print(L"%s\n", L"Heading");
  // The indent covers lines begun from here to PopIndent, so just the middle line gets the two
  // leading spaces: "Heading" was already ended by its newline, and "end" is printed afterwards.
  log.PushIndent();
  // Text printed through "%s" stays text, a "%" included.
  log.Print(L"%s\n", L"50%s of 100%d.png");
  log.PopIndent();
  log.Print(L"end");
  std::wstring title, text;
  // This has to come before the first DisplayText, since LastShown reports false only while no
  // window has been shown since the host was reset.
  EXPECT_FALSE(CQuarnTextOut::LastShown(title, text));

  for (const bool interactive : {true, false}) {
    EXPECT_EQ(CQuarnTextOut::DisplayText(dump, interactive, L"A Report"), CQuarnCommand::success);
    ASSERT_TRUE(CQuarnTextOut::LastShown(title, text));
    EXPECT_EQ(title, L"A Report");
    EXPECT_EQ(text, L"Heading\n  50%s of 100%d.png\nend");
    // The log's last entry is the window of this pass; the flags tell an interactive showing (1)
    // from a silent one (0).
    const auto shown = headless::ScriptedUser::Log(headless::ShownKind::TextWindow);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().flags, interactive ? 1u : 0u);
  }
  // A window without a title or text still shows (and says nothing).
  EXPECT_EQ(CQuarnTextOut::DisplayText(static_cast<const wchar_t*>(nullptr), false, nullptr), CQuarnCommand::success);
  // Both strings still hold the report from the loop, so finding them empty proves that LastShown
  // overwrote them.
  ASSERT_TRUE(CQuarnTextOut::LastShown(title, text));
  EXPECT_TRUE(title.empty() && text.empty());
}

TEST_F(QuarnTextOutTest, IteratorStatesSelectModelObjectsBlockObjectsAndDeletedOnes) {
  CQuarnDoc* doc = App().NewDocument();
  ASSERT_NE(doc, nullptr);
  auto add = [doc](const wchar_t* name) {
    CQuarnObjectAttributes attributes;
    attributes.m_name = name;
    return doc->AddPointObject(LX_3dPoint(0, 0, 0), &attributes);
  };
  add(L"Model");
  LX_SimpleArray<const CQuarnObject*> members;
  members.Append(add(L"Member"));
  LX_InstanceDefinition block;
  block.SetName(L"Block");
  // Building the definition takes the original out of the model. That is why "Member" is expected
  // twice below, among the block objects and among the deleted ones.
  ASSERT_GE(doc->InstanceDefinitionTable().AddInstanceDefinition(block, members, false, true), 0);
  ASSERT_TRUE(doc->DeleteObject(CQuarnObjRef(add(L"Gone"))));
  // A deleted block's objects are gone from every walk.
  LX_SimpleArray<const CQuarnObject*> others;
  others.Append(add(L"Dropped"));
  LX_InstanceDefinition dropped;
  dropped.SetName(L"Dropped");
  const int droppedIndex = doc->InstanceDefinitionTable().AddInstanceDefinition(dropped, others, false, true);
  ASSERT_GE(droppedIndex, 0);
  ASSERT_TRUE(doc->InstanceDefinitionTable().DeleteInstanceDefinition(droppedIndex, true, true));

  struct Case {
    int states;
    std::wstring names;  // in walking order
  };
  const Case cases[] = {
      {CQuarnObjectIterator::undeleted_objects, L"Model;"},
      {CQuarnObjectIterator::idef_objects, L"Member;"},
      {CQuarnObjectIterator::undeleted_objects | CQuarnObjectIterator::idef_objects, L"Model;Member;"},
      {CQuarnObjectIterator::deleted_objects, L"Member;Gone;Dropped;"},
  };
  for (const Case& c : cases) {
    CQuarnObjectIterator it(*doc, c.states);
    std::wstring names;
    // Joining the names checks membership and order in one comparison: the combined states walk
    // "Model" before "Member", and the deleted objects come in the order they were added.
    for (const CQuarnObject* o = it.First(); o != nullptr; o = it.Next()) names += std::wstring(o->Name()) + L";";
    EXPECT_EQ(names, c.names) << c.states;
  }
}

}  // namespace
