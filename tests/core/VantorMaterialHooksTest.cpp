// The plug-in's material hooks and the library dialogs they run, on a
// library made in the temporary home: which host materials are the
// plug-in's own (with real loads), the overwrite warning's answers, the
// name dialog's place and checks, and the library browser's hand-back.
#include <QuarnSdk.h>
#include <ox3objects.h>
#include <win32/paths.h>
#include <win32/scripted_user.h>
#include <win32/unicode.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "VantorTest.h"
#include "core/VantorMaterialHelpers.h"
#include "core/VantorMaterialHooks.h"
#include "libraries/LibraryNameDialog.h"
#include "libraries/OverwriteLibraryObjectWarningDlg.h"
#include "libraries/VantorModalLibBrowserDlg.h"
#include "objects/TarskUserData.h"

namespace {

using headless::DialogScript;
using headless::ScriptedUser;
using headless::ShownKind;

class VantorMaterialHooksTest : public VantorTest {
 protected:
  // The base SetUp runs first because the library goes into the product folder. The library calls
  // report success differently: Create and Save give 1, CreateFolder gives 0. A failed ASSERT here
  // keeps the test body from running.
  void SetUp() override {
    VantorTest::SetUp();
    // In the support folder, where a library is found by its name.
    m_library = win32::ToWindowsPath(ProductFolder() + "/Support/Stone.mlib");
    COx3MaterialLibrary library;
    library.SetName(m_library.c_str());
    ASSERT_EQ(library.Create(0), 1);
    ASSERT_EQ(library.CreateFolder(L"Walls\\"), 0);
    ASSERT_EQ(library.CreateFolder(L"Woods\\"), 0);
    COx3Material brick;
    brick.SetColor(0.7f, 0.3f, 0.2f);
    brick.SetSpecularReflection(0.2f);
    ASSERT_EQ(brick.Save(L"Walls\\Brick", m_library.c_str(), nullptr), 1);
  }

  // What the library material makes of a host material, unstamped.
  LX_Material MadeFromLibrary() const {
    // Loads Brick from disk on each call and converts it. The stamp is then reset to nil, so a
    // test that finds the result to be the plug-in's own knows this came from comparing it with
    // the library, not from the stamp.
    COx3Material brick;
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_EQ(brick.Load(L"Walls\\Brick", m_library.c_str()), 1);
    LX_Material made;
    OxMaterialToLxMaterial(brick, made);
    made.SetMaterialPlugInUuid(LX_nil_uuid);
    return made;
  }

  static void Queue(const DialogScript& script) { ScriptedUser::QueueDialog(script); }

  std::wstring m_library;
};

TEST_F(VantorMaterialHooksTest, OwnMaterialsWithRealLibraryLoads) {
  struct Case {
    const char* name;
    LX_UUID stamp;
    bool sameAsLibrary;
    bool recoloured;
    bool own;
  };
  // The stamp is decisive when there is one: the plug-in's own id is enough without a library, and
  // a foreign id rules the material out even if its content matches. Only with a nil stamp does
  // the comparison with the library decide, and there one changed colour is enough to fail it.
  const Case cases[] = {
      {"stamped, nothing named", VantorMaterialPlugInId, false, false, true},
      {"another renderer's, naming the library material", LX_CreateUuid(), true, false, false},
      {"unstamped, equal to the library material", LX_nil_uuid, true, false, true},
      {"unstamped, its diffuse colour changed", LX_nil_uuid, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LX_Material material = c.sameAsLibrary ? MadeFromLibrary() : LX_Material();
    // Set after the material is made, since MadeFromLibrary always returns a nil stamp.
    material.SetMaterialPlugInUuid(c.stamp);
    if (c.recoloured) material.SetDiffuse(LX_Color(0, 255, 0));
    EXPECT_EQ(Raytrace()->IsOwnMaterial(material), c.own);
  }
  // The edit button follows the load.
  EXPECT_TRUE(Raytrace()->EnableEditMaterialButton(MadeFromLibrary()));
  // The material is otherwise equal to the library's, so the missing library name alone turns the
  // button off.
  LX_Material unnamed = MadeFromLibrary();
  unnamed.SetLibrary(L"");
  EXPECT_FALSE(Raytrace()->EnableEditMaterialButton(unnamed));
}

TEST_F(VantorMaterialHooksTest, OverwriteWarningAnswers) {
  struct Case {
    const char* name;
    const wchar_t* itemPath;
    DialogScript script;
    int answer;
    const wchar_t* library;   // afterwards
    const wchar_t* item;
  };
  // Yes, No and Escape give the values of IDYES, IDNO and IDCANCEL: 6, 7 and 2. Any other end,
  // here 5, gives 3, and so does an empty item path, for which no dialog is opened.
  const Case cases[] = {
      {"Yes", L"Walls\\Brick", DialogScript::ForTemplate(13041).Click(IDYES), 6, L"Stone", L"Walls\\Brick"},
      {"No", L"Walls\\Brick", DialogScript::ForTemplate(13041).Click(IDNO), 7, L"Stone", L"Walls\\Brick"},
      {"Escape", L"Walls\\Brick", DialogScript::ForTemplate(13041).End(IDCANCEL), 2, L"Stone", L"Walls\\Brick"},
      {"another end", L"Walls\\Brick", DialogScript::ForTemplate(13041).End(5), 3, L"Stone", L"Walls\\Brick"},
      {"no item path", L"", DialogScript::ForTemplate(13041).Click(IDYES), 3, L"Stone", L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, so the count at the end of the loop covers this call only.
    ScriptedUser::ClearLog();
    Queue(c.script);
    // The file starts with a marker text, which shows that none of these answers writes to it.
    LX_wString library = L"Stone", item = c.itemPath, file = L"unchanged";
    EXPECT_EQ(ShowOverwriteLibraryObjectWarning(library, 0, file, item), c.answer);
    EXPECT_STREQ(library, c.library);
    EXPECT_STREQ(item, c.item);
    EXPECT_STREQ(file, L"unchanged");
    EXPECT_EQ(ScriptedUser::Log(ShownKind::Dialog).size(), *c.itemPath != 0 ? 1u : 0u);
  }
  // The last case opens no dialog, so its script is still queued; it must not be left for a later
  // dialog.
  ScriptedUser::Reset();
}

TEST_F(VantorMaterialHooksTest, OverwriteWarningShowsThePathAndSavesAsAnotherName) {
  std::wstring path, message;
  // Two scripts are queued in the order the dialogs open: the warning 13041, then the name dialog
  // 13040 that Save As leads to. The texts are read inside Call because the controls exist only
  // while the dialog is open.
  Queue(DialogScript::ForTemplate(13041)
            .Call([&](HWND dialog) {
              wchar_t text[256] = {};
              ::GetDlgItemTextW(dialog, COverwriteLibraryObjectWarningDlg::IDC_PATH, text, 256);
              path = text;
              ::GetDlgItemTextW(dialog, COverwriteLibraryObjectWarningDlg::IDC_MESSAGE, text, 256);
              message = text;
            })
            .Click(COverwriteLibraryObjectWarningDlg::IDC_SAVE_AS));
  std::wstring place, caption;
  Queue(DialogScript::ForTemplate(13040)
            .Call([&](HWND dialog) {
              wchar_t text[256] = {};
              ::GetDlgItemTextW(dialog, CLibraryNameDialog::IDC_PLACE, text, 256);
              place = text;
              ::GetWindowTextW(dialog, text, 256);
              caption = text;
            })
            .SetText(CLibraryNameDialog::IDC_NAME, L"Old Brick")
            .Click(IDOK));
  // The file starts empty and is filled only through the name dialog. Only the last part of the
  // item changes: Walls\Brick with Old Brick typed becomes Walls\Old Brick.
  LX_wString library = L"Stone", item = L"Walls\\Brick", file;
  EXPECT_EQ(ShowOverwriteLibraryObjectWarning(library, 0, file, item), 1);
  EXPECT_EQ(path, m_library + L"\\Walls\\Brick");   // the file a Yes writes
  EXPECT_EQ(message, L"Material with this name already exists");
  EXPECT_EQ(place, L"Stone\\Walls");
  EXPECT_EQ(caption, L"Save Material Name");
  EXPECT_STREQ(library, L"Stone");
  EXPECT_STREQ(item, L"Walls\\Old Brick");
  EXPECT_EQ(std::wstring(file.Array()), m_library);   // chosen in the name dialog's tree

  // Save As, then Cancel in the name dialog: Cancel, nothing written back.
  Queue(DialogScript::ForTemplate(13041).Click(COverwriteLibraryObjectWarningDlg::IDC_SAVE_AS));
  // The three strings still hold the results of the first call, so the item must stay Walls\Old
  // Brick, and cancelling the second dialog gives 2 for the whole question.
  Queue(DialogScript::ForTemplate(13040).Click(IDCANCEL));
  EXPECT_EQ(ShowOverwriteLibraryObjectWarning(library, 1, file, item), 2);
  EXPECT_STREQ(item, L"Walls\\Old Brick");
}

TEST_F(VantorMaterialHooksTest, NameDialogRefusesBadNamesAndSplitsThePlace) {
  struct Case {
    const char* name;
    const wchar_t* typed;
    const wchar_t* refusal;   // null: accepted
  };
  const Case cases[] = {
      {"blank", L"", L"Name can not be blank"},
      {"a backslash", L"Brick\\Red", L"Invalid character in name"},
      {"a name", L"Oak", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedUser::ClearLog();
    DialogScript script = DialogScript::ForTemplate(13040).SetText(CLibraryNameDialog::IDC_NAME, c.typed).Click(IDOK);
    // A refused name leaves the dialog open after OK, so the script needs a second click to end
    // it. An accepted name has closed it already.
    if (c.refusal != nullptr) script.Click(IDCANCEL);
    Queue(script);
    LX_wString library = L"Stone", item = L"Woods\\Pine";
    EXPECT_EQ(AskMaterialSaveName(library, item, nullptr), c.refusal == nullptr);
    const auto boxes = ScriptedUser::Log(ShownKind::MessageBox);
    if (c.refusal != nullptr) {
      // ASSERT, because the lines below index the list and must not run when it is empty.
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, c.refusal);
      EXPECT_EQ(boxes[0].caption, L"Save Material Name");
      EXPECT_STREQ(item, L"Woods\\Pine");
    } else {
      EXPECT_TRUE(boxes.empty());
      EXPECT_STREQ(library, L"Stone");
      // The typed name replaces the last part and the folder stays: Woods\Pine becomes Woods\Oak.
      // After a refusal the item keeps its first value.
      EXPECT_STREQ(item, L"Woods\\Oak");
    }
  }
  // A name the library holds: Yes replaces it, No goes back to the name,
  // Cancel cancels the dialog.
  const struct {
    const char* name;
    int answer;
    bool ok;
  } replaces[] = {{"Yes", IDYES, true}, {"No", IDNO, false}, {"Cancel", IDCANCEL, false}};
  for (const auto& r : replaces) {
    SCOPED_TRACE(r.name);
    ScriptedUser::ClearLog();
    // The answer is queued before the dialog runs, because the question comes up while OK is being
    // handled.
    ScriptedUser::QueueMessageBoxAnswer(r.answer);
    DialogScript script = DialogScript::ForTemplate(13040).SetText(CLibraryNameDialog::IDC_NAME, L"Brick").Click(IDOK);
    // Only No returns to the open dialog and needs a further click. Yes accepts the name, and
    // Cancel in the message box ends the dialog by itself.
    if (r.answer == IDNO) script.Click(IDCANCEL);
    Queue(script);
    // The item starts as New, which the library does not hold; typing Brick gives Walls\Brick,
    // which SetUp saved, and that brings up the question.
    LX_wString library = L"Stone", item = L"Walls\\New";
    EXPECT_EQ(AskMaterialSaveName(library, item, nullptr), r.ok);
    const auto boxes = ScriptedUser::Log(ShownKind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"Stone\\Walls\\Brick\n\nAlready exists.\n\nReplace it?");
    EXPECT_STREQ(item, r.ok ? L"Walls\\Brick" : L"Walls\\New");
  }

  // The library stays the one given, a name or a path, while it names the
  // library chosen in the tree. One that is not there leaves the tree at
  // the first library, which the place then names.
  const std::wstring stonePath = m_library.substr(0, m_library.size() - 5);
  // The path is m_library without its last five characters, the extension .mlib. The rows thus
  // give the library as a name, as a path without extension and as a full path, and each form must
  // come back exactly as it was given.
  const struct {
    const wchar_t* library;
    const wchar_t* item;
    const wchar_t* libraryAfter;   // null: refused
    const wchar_t* itemAfter;
  } places[] = {
      {L"Stone", L"Oak", L"Stone", L"Oak"},   // no folder: the library's root
      {stonePath.c_str(), L"Walls\\Pine", stonePath.c_str(), L"Walls\\Oak"},
      {stonePath.c_str(), L"Pine", stonePath.c_str(), L"Oak"},
      {m_library.c_str(), L"Walls\\Pine", m_library.c_str(), L"Walls\\Oak"},
      {L"Nowhere", L"Walls\\Pine", L"Stone", L"Walls\\Oak"},
  };
  for (const auto& p : places) {
    SCOPED_TRACE(win32::ToUtf8(p.library));
    ScriptedUser::ClearLog();
    // AskMaterialSaveName settles a name and saves nothing: three rows end at Walls\Oak, yet none
    // of them meets the question about replacing.
    DialogScript script = DialogScript::ForTemplate(13040).SetText(CLibraryNameDialog::IDC_NAME, L"Oak").Click(IDOK);
    if (p.libraryAfter == nullptr) script.Click(IDCANCEL);
    Queue(script);
    LX_wString library = p.library, item = p.item;
    EXPECT_EQ(AskMaterialSaveName(library, item, nullptr), p.libraryAfter != nullptr);
    const auto boxes = ScriptedUser::Log(ShownKind::MessageBox);
    if (p.libraryAfter == nullptr) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, L"Error computing name, please click on library name");
      EXPECT_STREQ(library, p.library);
      EXPECT_STREQ(item, p.item);
    } else {
      EXPECT_TRUE(boxes.empty());
      EXPECT_STREQ(library, p.libraryAfter);
      EXPECT_STREQ(item, p.itemAfter);
    }
  }
}

TEST_F(VantorMaterialHooksTest, LibraryBrowserHandsBackTheItemItStartsAt) {
  std::wstring caption;
  Queue(DialogScript::ForTemplate(13058)
            .Call([&](HWND dialog) {
              wchar_t text[256] = {};
              ::GetWindowTextW(dialog, text, 256);
              caption = text;
            })
            .Click(IDOK));
  // The browser starts at this item, so the script can click OK without selecting anything.
  LX_wString library = m_library.c_str(), item = L"Walls\\Brick";
  EXPECT_TRUE(ShowModalLibBrowser(nullptr, library, 0, true, item));
  EXPECT_EQ(caption, L"Vantor Materials");
  // The library goes in with its extension and comes back without it, so callers must not expect
  // the string they passed.
  EXPECT_EQ(std::wstring(library.Array()), m_library.substr(0, m_library.size() - 5));
  EXPECT_STREQ(item, L"Walls\\Brick");

  // An item the library does not hold is no choice: the browser asks for
  // one and stays open until cancelled.
  ScriptedUser::ClearLog();
  // The first click is refused with the message box and leaves the browser open; the second ends
  // it.
  Queue(DialogScript::ForTemplate(13058).Click(IDOK).Click(IDCANCEL));
  // Set again because the first call wrote the shortened path into it.
  library = m_library.c_str();
  item = L"Walls\\Marble";
  EXPECT_FALSE(ShowModalLibBrowser(nullptr, library, 0, true, item));
  const auto boxes = ScriptedUser::Log(ShownKind::MessageBox);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, L"Vantor Warning");
  EXPECT_EQ(boxes[0].text, L"You must select a material");
  EXPECT_STREQ(item, L"Walls\\Marble");
}

// Assigning a material marks the baked textures of the objects that use it
// (and of no other object) for baking again.
TEST_F(VantorMaterialHooksTest, AssigningMarksTheBakedTexturesOfTheMaterialsObjects) {
  CQuarnDoc* doc = Host().NewDocument();
  ASSERT_NE(doc, nullptr);
  // Draws two separate boxes, which become objects 0 and 1.
  ASSERT_TRUE(Host().RunScript(L"_Box -1,-1,0 1,1,2 _Box 3,3,0 4,4,1"));
  ASSERT_EQ(doc->ObjectArrayCount(), 2);
  LX_Material plain;
  plain.SetMaterialName(L"Plain");
  const int used = doc->MaterialTable().AddMaterial(plain);
  // Both entries are copies of the same material and differ only in their index, so marking by
  // name or content would wrongly reach the second object too.
  const int other = doc->MaterialTable().AddMaterial(plain);
  CTarskUserData* baked[2] = {};
  for (int i = 0; i < 2; ++i) {
    CQuarnObject* object = doc->ObjectAt(i);
    CQuarnObjectAttributes attributes = object->Attributes();
    // Makes the object's own material index count; without it the index set on the next line would
    // not decide which material the object uses.
    attributes.SetMaterialSource(LX::material_from_object);
    attributes.m_material_index = i == 0 ? used : other;
    ASSERT_TRUE(doc->ModifyObjectAttributes(CQuarnObjRef(object), attributes));
    // The object is fetched again after its attributes were modified, and the user data is
    // attached only then, so it sits on the attributes now in use.
    ASSERT_TRUE(doc->ObjectAt(i)->AttachAttributeUserData(new CTarskUserData()));
    baked[i] = GetTarskUserData(*doc->ObjectAt(i));
    ASSERT_NE(baked[i], nullptr);
  }
  // An index of -1 names no material: nothing is counted and nothing is marked, so the flag seen
  // later comes from the assignment.
  EXPECT_EQ(MarkTarskTexturesDirtyForMaterial(-1), 0);
  EXPECT_FALSE(baked[0]->m_bNeedsRebake);

  // OnAssignMaterial opens the library browser, so its answer has to be waiting before the call.
  Queue(DialogScript::ForTemplate(13058).Click(IDOK));
  // Works on a copy of the table entry. Its name is set to the item path and its library to the
  // file, so the browser starts at Brick and OK takes it.
  LX_Material material = doc->MaterialTable()[used];
  material.SetMaterialName(L"Walls\\Brick");
  material.SetLibrary(m_library.c_str());
  ASSERT_TRUE(Raytrace()->OnAssignMaterial(Host().MainWnd(), material));
  EXPECT_TRUE(IsVantorPlugInUuid(material.MaterialPlugInUuid()));
  // The browser names the library by its path.
  EXPECT_EQ(std::wstring(material.Library()), m_library.substr(0, m_library.size() - 5));
  // Read through the pointers fetched before the assignment: object 0 uses the assigned entry and
  // is marked, object 1 uses the other entry and is not.
  EXPECT_TRUE(baked[0]->m_bNeedsRebake);
  EXPECT_FALSE(baked[1]->m_bNeedsRebake);
}

}  // namespace
