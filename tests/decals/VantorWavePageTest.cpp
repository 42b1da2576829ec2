// The Waves page and the Edit Waves dialog over two planes and a light:
// when the page is offered, the rows it lists, what Add, Edit and Delete
// store on the object and mark for the renders, and the dialog's fields,
// spins and refusals.
#include <QuarnSdk.h>
#include <ox3objects.h>
#include <win32/scripted_user.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KeptDecalRecord.h"
#include "TestMeshes.h"
#include "VantorTest.h"
#include "decals/EditWavesDlg.h"
#include "decals/VantorDecalUserData.h"
#include "decals/VantorWavePage.h"
#include "render/QnrEventWatcher.h"

using headless::DialogScript;
using headless::ScriptedUser;
using headless::ShownKind;
using D = CEditWavesDlg;
using P = CVantorWavePage;

namespace {

// The caller owns the returned wave. The dialog tests keep it in a unique_ptr, while the page
// tests hand it straight to AppendWave and do not use the pointer again.
COx3Wave* MakeWave(const wchar_t* name, float wavelength = 1.0f, float amplitude = 0.1f, float damping = 0.2f,
                   float phase = 0.3f) {
  auto* w = new COx3Wave();
  w->SetName(name);
  // Three different coordinates, so a location that was reset or had its axes swapped would show;
  // the dialog test looks for the 3 after an edit.
  const double at[3] = {1, 2, 3};
  w->SetLocation(at);
  w->SetWavelength(wavelength);
  w->SetAmplitude(amplitude);
  w->SetDamping(damping);
  w->SetPhase(phase);
  return w;
}

std::wstring NameOf(const COx3Wave& wave) {
  // Zeroed and four characters longer than the length passed to Name, so the text ends in a null
  // even if 256 characters are written.
  wchar_t name[260] = {};
  wave.Name(name, 256);
  return name;
}

// Reads what the control shows at that moment, so a script step can check a field before OK turns
// its text into a stored value.
std::wstring Text(HWND dialog, int id) {
  wchar_t buffer[260] = {};
  ::GetWindowTextW(::GetDlgItem(dialog, id), buffer, 260);
  return buffer;
}

// A click on the lower (down) arrow of a spin; Click presses the upper one.
void PressDown(HWND dialog, int spin) {
  HWND control = ::GetDlgItem(dialog, spin);
  // Client coordinates start at 0, so bottom - 1 is the last row inside the control: in a spin 20
  // pixels high the press lands at y = 19, on the lower arrow.
  RECT r{};
  ::GetClientRect(control, &r);
  ::SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, r.bottom - 1));
}

// Runs the page's Add button inside a command, so that its point getter
// reads the point that follows in the script: "_WavePageAdd 1,2,3".
class AddCommand : public CQuarnCommand {
 public:
  // Takes a reference to the fixture's pointer, not the page itself, because SetUp builds the
  // command while there is no page yet. A test must call Page() before it runs the script, or
  // RunCommand goes through a null pointer.
  explicit AddCommand(CVantorWavePage*& page) : m_page(page) {}
  LX_UUID CommandId() const override { return LX_UUID{0x5A1C3E77, 0x91B2, 0x4D0E, {1, 2, 3, 4, 5, 6, 7, 8}}; }
  const wchar_t* EnglishName() const override { return L"WavePageAdd"; }
  result RunCommand(const CQuarnCommandContext&) override {
    // SendMessage returns after the handler has run, so the point getter and the dialog are both
    // finished while this command is still the running one.
    m_page->SendMessage(WM_COMMAND, MAKEWPARAM(P::idc_add, BN_CLICKED),
                        LPARAM(::GetDlgItem(m_page->GetSafeHwnd(), P::idc_add)));
    // Success whatever the press led to, so a test that expects a failure asks Host().RunFailed()
    // and looks at the history and the record.
    return success;
  }

 private:
  CVantorWavePage*& m_page;
};

// A document with a lamp and two planes, and helpers that keep apart the three things the tests
// compare: the rows the page lists, the waves stored on the object, and the change marks on the
// document and both renderers. A test sets the selection and records first, then calls Page(),
// then ClearMarks() just before the action it measures.
class WavePageTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    doc = Host().NewDocument();
    ASSERT_NE(doc, nullptr);
    // A light: selectable, never meshed.
    LX_Light light;
    light.SetStyle(LX::world_point_light);
    // AddLight gives an index, which is looked up again for the object itself. The table hands it
    // out const, but Select needs to change it.
    lamp = const_cast<CQuarnLight*>(doc->LightTable().Light(doc->LightTable().AddLight(light)));
    ASSERT_NE(lamp, nullptr);
    planeA = doc->AddMeshObject(PlaneMesh(2));
    planeB = doc->AddMeshObject(PlaneMesh(3));
    ASSERT_NE(planeA, nullptr);
    ASSERT_NE(planeB, nullptr);
    // The page is offered just for the default renderer, so the Raytrace page can show in these
    // tests and the Photometric one cannot.
    ASSERT_TRUE(Host().SetDefaultRenderApp(Raytrace()->PlugInID()));
    add = std::make_unique<AddCommand>(pagePointer);
  }
  void TearDown() override {
    // The page is a child of the host's main window and was built on a plug-in, so it goes before
    // the base class tears down. The command that refers to it goes next.
    page.reset();
    add.reset();
    VantorTest::TearDown();
  }

  void SelectOnly(std::initializer_list<CQuarnObject*> objects) {
    // Clears all three first, so the result does not depend on what an earlier step had selected.
    for (CQuarnObject* o : {lamp, planeA, planeB}) o->Select(false);
    for (CQuarnObject* o : objects) o->Select(true);
  }
  // Finds the object's record or attaches a new one, so repeated calls append to the same record.
  // The object holds it from then on, and the reference is good as long as it does.
  static CVantorDecalUserData& Record(CQuarnObject* object) {
    if (CVantorDecalUserData* r = CVantorDecalUserData::FindOnObject(object)) return *r;
    auto* r = new CVantorDecalUserData();
    // EXPECT rather than ASSERT, because a failed ASSERT returns without a value and does not
    // compile in a function that returns one.
    EXPECT_TRUE(object->AttachAttributeUserData(r));
    return *r;
  }
  // Builds the page's window and fills it from the selection as it is now; waves appended to a
  // record later are not in the list. A second call replaces the page of the first.
  CVantorWavePage& Page() {
    page = std::make_unique<CVantorWavePage>(Raytrace());
    pagePointer = page.get();
    EXPECT_TRUE(page->Create(IDD_VANTOR_WAVE_PAGE, CWnd::FromHandle(Host().MainWnd())));
    page->UpdatePageFromSelection();
    return *page;
  }
  // The click is sent, not posted: when this returns, the button's handler and the modal dialog it
  // opened are over. The dialog's script therefore has to be queued before the press.
  static void Press(CWnd& page, int id) { ::SendMessageW(::GetDlgItem(page.GetSafeHwnd(), id), BM_CLICK, 0, 0); }
  static void SelectRow(CVantorWavePage& page, int row) {
    page.List().SetCurSel(row);
    // SetCurSel sends no LBN_SELCHANGE of its own, so the notification a user's click would cause
    // is sent by hand. Without it the page would not learn of the selection and Edit and Delete
    // would stay disabled.
    page.SendMessage(WM_COMMAND, MAKEWPARAM(P::idc_list, LBN_SELCHANGE), LPARAM(page.List().GetSafeHwnd()));
  }
  static std::vector<std::wstring> Rows(CVantorWavePage& page) {
    std::vector<std::wstring> rows;
    for (int i = 0; i < page.RowCount(); ++i) {
      CString text;
      page.List().GetText(i, text);
      rows.emplace_back(text.GetString());
    }
    return rows;
  }
  // Reads the record, where Rows reads the list box, so a test can tell what is shown from what is
  // stored. An object without a record and a record without waves both give an empty list.
  static std::vector<std::wstring> StoredNames(CQuarnObject* object) {
    std::vector<std::wstring> names;
    if (const CVantorDecalUserData* r = CVantorDecalUserData::FindOnObject(object))
      for (const COx3Wave* w = r->FirstWave(); w != nullptr; w = w->Next()) names.push_back(NameOf(*w));
    return names;
  }
  // Building the document may already have left marks, so they are cleared for both plug-ins
  // before an action whose marks are checked.
  void ClearMarks() {
    doc->SetModifiedFlag(false);
    for (CVantorPlugIn* p : {Raytrace(), Photometric()}) p->EventWatcher().ClearDirtyFlags();
  }
  bool Marked() const {
    return doc->IsModified() && Raytrace()->EventWatcher().IsGeometryDirty() &&
           Photometric()->EventWatcher().IsGeometryDirty();
  }
  // Not the opposite of Marked: with the document modified but one watcher still clean, both are
  // false. A test of either kind thus fails on a half-marked state.
  bool Unmarked() const {
    return !doc->IsModified() && !Raytrace()->EventWatcher().IsGeometryDirty() &&
           !Photometric()->EventWatcher().IsGeometryDirty();
  }
  static bool Enabled(CWnd& page, int id) { return ::IsWindowEnabled(::GetDlgItem(page.GetSafeHwnd(), id)) != 0; }

  CQuarnDoc* doc = nullptr;
  CQuarnObject* lamp = nullptr;
  CQuarnObject* planeA = nullptr;
  CQuarnObject* planeB = nullptr;
  std::unique_ptr<CVantorWavePage> page;
  // The address AddCommand reads through its reference; the unique_ptr above owns the page.
  CVantorWavePage* pagePointer = nullptr;
  std::unique_ptr<AddCommand> add;
};

TEST_F(WavePageTest, OfferedForExactlyOneMeshableObjectOfTheDefaultRenderer) {
  struct Case {
    const char* what;
    std::vector<CQuarnObject*> selected;
    // Passed to ShowsForSelection and counted when nothing is selected: planeA alone offers the
    // page, but planeA given while the lamp is selected does not.
    CQuarnObject* given;
    bool photometricPage;
    bool shown;
  };
  const Case cases[] = {
      {"nothing selected, a plane given", {}, planeA, false, true},
      {"nothing selected, a lamp given", {}, lamp, false, false},
      {"nothing selected, nothing given", {}, nullptr, false, false},
      {"one plane", {planeA}, nullptr, false, true},
      {"two planes", {planeA, planeB}, nullptr, false, false},
      {"a lamp and a plane", {lamp, planeB}, nullptr, false, true},
      {"the lamp alone", {lamp}, planeA, false, false},
      {"one plane, the other renderer's page", {planeA}, nullptr, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (CQuarnObject* o : {lamp, planeA, planeB}) o->Select(false);
    for (CQuarnObject* o : c.selected) o->Select(true);
    // No window is created here; the question is answered from the selection, the given object and
    // the page's plug-in.
    CVantorWavePage shown(c.photometricPage ? Photometric() : Raytrace());
    EXPECT_EQ(shown.ShowsForSelection(c.given), c.shown);
  }

  // With the light selected too, the page works on the plane.
  SelectOnly({lamp, planeB});
  Record(planeB).AppendWave(MakeWave(L"On B"));
  CVantorWavePage& p = Page();
  EXPECT_EQ(p.FirstMeshableSelection(), planeB);
  EXPECT_EQ(Rows(p), std::vector<std::wstring>{L"On B"});
}

TEST_F(WavePageTest, AWaveWithoutNameIsListedUnnamedAndStoredSoAtTheNextApply) {
  SelectOnly({planeA});
  CVantorDecalUserData& record = Record(planeA);
  record.AppendWave(MakeWave(L""));
  record.AppendWave(MakeWave(L"Ripple"));
  CVantorWavePage& p = Page();
  EXPECT_EQ(Rows(p), (std::vector<std::wstring>{L"Unnamed", L"Ripple"}));
  EXPECT_EQ(StoredNames(planeA), (std::vector<std::wstring>{L"", L"Ripple"})) << "nothing applied yet";
  // No row is selected in a freshly filled list, so there is nothing to edit or delete yet.
  EXPECT_FALSE(Enabled(p, P::idc_edit));
  EXPECT_FALSE(Enabled(p, P::idc_delete));

  ClearMarks();
  ASSERT_TRUE(p.ApplyWaves());
  EXPECT_EQ(StoredNames(planeA), (std::vector<std::wstring>{L"Unnamed", L"Ripple"}));
  EXPECT_TRUE(Marked()) << "the stored name changed";
}

TEST_F(WavePageTest, EditingOnlyTheWavelengthUpdatesTheObjectsWaveAndMarksTheRenders) {
  SelectOnly({planeA});
  Record(planeA).AppendWave(MakeWave(L"Ripple", 1.0f));
  CVantorWavePage& p = Page();
  SelectRow(p, 0);
  EXPECT_TRUE(Enabled(p, P::idc_edit));

  // OK without a change: the record has a wave like it, nothing is marked.
  ClearMarks();
  ScriptedUser::QueueDialog(DialogScript::ForTemplate(IDD_EDIT_WAVES).Click(IDOK));
  Press(p, P::idc_edit);
  EXPECT_TRUE(Unmarked());

  ScriptedUser::QueueDialog(DialogScript::ForTemplate(IDD_EDIT_WAVES).SetText(D::idc_wavelength, L"3.5").Click(IDOK));
  Press(p, P::idc_edit);
  const CVantorDecalUserData* record = CVantorDecalUserData::FindOnObject(planeA);
  ASSERT_EQ(record->WaveCount(), 1);
  EXPECT_DOUBLE_EQ(record->FirstWave()->Wavelength(), 3.5);
  EXPECT_FLOAT_EQ(record->FirstWave()->Amplitude(), 0.1f);
  EXPECT_EQ(NameOf(*record->FirstWave()), L"Ripple");
  EXPECT_EQ(Rows(p), std::vector<std::wstring>{L"Ripple"});
  EXPECT_EQ(p.List().GetCurSel(), 0);
  EXPECT_TRUE(Marked()) << "the record had waves before; the change still reaches the renders";

  // A new name replaces the row's text; a cancelled edit changes nothing.
  ScriptedUser::QueueDialog(DialogScript::ForTemplate(IDD_EDIT_WAVES).SetText(D::idc_name, L"Swell").Click(IDOK));
  Press(p, P::idc_edit);
  EXPECT_EQ(Rows(p), std::vector<std::wstring>{L"Swell"});
  EXPECT_EQ(StoredNames(planeA), std::vector<std::wstring>{L"Swell"});
  // The rename above has set the marks, so they are cleared again to show that the cancelled edit
  // sets none.
  ClearMarks();
  ScriptedUser::QueueDialog(DialogScript::ForTemplate(IDD_EDIT_WAVES).SetText(D::idc_name, L"Gone").Click(IDCANCEL));
  Press(p, P::idc_edit);
  EXPECT_EQ(StoredNames(planeA), std::vector<std::wstring>{L"Swell"});
  EXPECT_EQ(p.List().GetCurSel(), 0);
  EXPECT_TRUE(Unmarked());
}

TEST_F(WavePageTest, DeletingARowSelectsTheSameIndexOrTheNewLastRow) {
  SelectOnly({planeA});
  for (const wchar_t* name : {L"a", L"b", L"c", L"d"}) Record(planeA).AppendWave(MakeWave(name));
  CVantorWavePage& p = Page();
  SelectRow(p, 3);
  // With a, b, c, d listed, deleting index 3 leaves three rows, so the selection falls back to 2.
  // Deleting index 0 below keeps 0, which is then b.
  Press(p, P::idc_delete);
  EXPECT_EQ(p.List().GetCurSel(), 2);
  EXPECT_EQ(StoredNames(planeA), (std::vector<std::wstring>{L"a", L"b", L"c"}));
  SelectRow(p, 0);
  Press(p, P::idc_delete);
  EXPECT_EQ(p.List().GetCurSel(), 0);
  EXPECT_EQ(Rows(p), (std::vector<std::wstring>{L"b", L"c"}));
  EXPECT_EQ(StoredNames(planeA), (std::vector<std::wstring>{L"b", L"c"}));
  // No row is selected by hand between these presses: the first deletes b and leaves c selected at
  // 0, and the second deletes c and leaves no selection.
  Press(p, P::idc_delete);
  Press(p, P::idc_delete);
  EXPECT_EQ(p.RowCount(), 0);
  EXPECT_EQ(p.List().GetCurSel(), -1);
  EXPECT_FALSE(Enabled(p, P::idc_delete));
  EXPECT_TRUE(StoredNames(planeA).empty());
}

TEST_F(WavePageTest, AddPicksTheLocationEditsTheWaveAndStoresIt) {
  SelectOnly({planeA});
  CVantorWavePage& p = Page();
  ClearMarks();
  ScriptedUser::QueueDialog(DialogScript::ForTemplate(IDD_EDIT_WAVES).SetText(D::idc_amplitude, L"0.5").Click(IDOK));
  EXPECT_TRUE(Host().RunScript(L"_WavePageAdd 4,5,6", 0)) << win32::ToUtf8(History());
  // Read through to the end of the test, so the later applies have to change this same record, not
  // put another in its place.
  const CVantorDecalUserData* record = CVantorDecalUserData::FindOnObject(planeA);
  ASSERT_NE(record, nullptr) << "made and attached on the first apply";
  ASSERT_EQ(record->WaveCount(), 1);
  const COx3Wave& wave = *record->FirstWave();
  EXPECT_EQ(NameOf(wave), L"Unnamed");
  double at[3] = {};
  wave.Location(at);
  EXPECT_EQ(at[0], 4.0);
  EXPECT_EQ(at[1], 5.0);
  EXPECT_EQ(at[2], 6.0);
  EXPECT_FLOAT_EQ(wave.Amplitude(), 0.5f);
  EXPECT_EQ(p.List().GetCurSel(), 0);
  EXPECT_TRUE(Enabled(p, P::idc_edit));
  EXPECT_TRUE(Marked());

  // A cancelled dialog adds nothing.
  ScriptedUser::QueueDialog(DialogScript::ForTemplate(IDD_EDIT_WAVES).Click(IDCANCEL));
  // The point is still taken before the dialog is cancelled. The run's own result is not checked,
  // just that no row or wave was added.
  Host().RunScript(L"_WavePageAdd 0,0,0", 0);
  EXPECT_EQ(p.RowCount(), 1);
  EXPECT_EQ(record->WaveCount(), 1);

  // Location in the dialog picks another point; the dialog is shown again
  // after the pick.
  bool shownAgain = false;
  ScriptedUser::QueueDialog(DialogScript::ForTemplate(IDD_EDIT_WAVES)
                                .Click(D::idc_location)
                                .Call([&](HWND d) { shownAgain = ::IsWindowVisible(d) != 0; })
                                .Click(IDOK));
  // Two points for two picks: 0,0,0 answers Add, and 7,8,9 answers the dialog's Location button
  // and replaces it.
  EXPECT_TRUE(Host().RunScript(L"_WavePageAdd 0,0,0 7,8,9", 0)) << win32::ToUtf8(History());
  ASSERT_EQ(record->WaveCount(), 2);
  record->FirstWave()->Next()->Location(at);
  EXPECT_EQ(at[0], 7.0);
  EXPECT_EQ(at[2], 9.0);
  EXPECT_TRUE(shownAgain);
  EXPECT_EQ(p.List().GetCurSel(), 1);
}

TEST_F(WavePageTest, ARecordOfANewerVersionIsKeptAndNotChanged) {
  SelectOnly({planeA});
  // Major version 2: held as its bytes.
  auto* kept = ReadStoredDecalRecord(2, 0, 7);
  ASSERT_NE(kept, nullptr);
  ASSERT_TRUE(kept->IsKept());
  // The plane holds the record from here on; the pointer is kept to check afterwards that the same
  // record is still unread and has no waves.
  ASSERT_TRUE(planeA->AttachAttributeUserData(kept));
  CVantorWavePage& p = Page();
  ClearMarks();
  // Told before the location is asked: no point is taken, no wave edited,
  // and the press fails.
  Host().RunScript(L"_WavePageAdd 1,1,1", 0);
  EXPECT_TRUE(HistoryHas(L"could not be read (damaged or of a newer version); they were kept and not changed."))
      << win32::ToUtf8(History());
  EXPECT_TRUE(Host().RunFailed());
  EXPECT_EQ(p.RowCount(), 0);
  EXPECT_EQ(kept->WaveCount(), 0);
  EXPECT_TRUE(kept->IsKept());
  EXPECT_TRUE(Unmarked());
}

TEST_F(WavePageTest, TheScriptedFormSaysItIsNotScriptable) {
  // Works without a window and with an empty object list: the form prints its line and reports
  // success, not failure.
  CVantorWavePage p(Raytrace());
  LX_SimpleArray<CQuarnObject*> objects;
  EXPECT_EQ(p.RunScriptForm(objects), CQuarnCommand::success);
  EXPECT_TRUE(HistoryHas(L"This option is not scriptable"));
}

// ---- The dialog

class EditWavesDialogTest : public VantorTest {};

TEST_F(EditWavesDialogTest, FieldsSpinsAndLimits) {
  struct Case {
    const char* what;
    float damping, amplitude, phase;  // stored before
    std::function<void(DialogScript&)> script;
    const wchar_t* name;
    // The order differs from the stored values above: amplitude comes before damping here, but
    // damping before amplitude there.
    float wavelength, wantAmplitude, wantDamping, wantPhase;
  };
  // A spin step is 0.01, so two clicks take 0.5 to 0.52, and five steps at once take 0.1 to 0.15.
  // Damping wraps from its top of 1 to 0, while amplitude and phase stop at 0 on the way down.
  const Case cases[] = {
      {"damping spin up from 1.00 starts again at 0", 1.0f, 0.1f, 0.3f,
       [](DialogScript& s) { s.Click(D::idc_damping_spin); }, L"W", 1.0f, 0.1f, 0.0f, 0.3f},
      {"damping spin up from 0.5 steps by 0.01", 0.5f, 0.1f, 0.3f,
       [](DialogScript& s) { s.Click(D::idc_damping_spin).Click(D::idc_damping_spin); }, L"W", 1.0f, 0.1f, 0.52f,
       0.3f},
      {"amplitude spin down from 0.00 keeps 0", 0.2f, 0.0f, 0.3f,
       [](DialogScript& s) { s.Call([](HWND d) { PressDown(d, D::idc_amplitude_spin); }); }, L"W", 1.0f, 0.0f, 0.2f,
       0.3f},
      {"phase spin down steps below and stops at 0", 0.2f, 0.1f, 0.015f,
       [](DialogScript& s) {
         // One step takes 0.015 to 0.005; the second would give -0.005, so the value is held at 0.
         s.Call([](HWND d) { PressDown(d, D::idc_phase_spin); });
         s.Call([](HWND d) { PressDown(d, D::idc_phase_spin); });
       },
       L"W", 1.0f, 0.1f, 0.2f, 0.0f},
      {"a spin moved by several steps at once", 0.2f, 0.1f, 0.3f,
       [](DialogScript& s) { s.SetPosition(D::idc_amplitude_spin, 5); }, L"W", 1.0f, 0.15f, 0.2f, 0.3f},
      {"amplitude has no upper end", 0.2f, 7.0f, 0.3f, [](DialogScript& s) { s.Click(D::idc_amplitude_spin); }, L"W",
       1.0f, 7.01f, 0.2f, 0.3f},
      {"a stored damping of 1.5 shows as 1 and is saved as 1", 1.5f, 0.1f, 0.3f,
       [](DialogScript& s) { s.Call([](HWND d) { EXPECT_EQ(Text(d, D::idc_damping), L"1"); }); }, L"W", 1.0f, 0.1f,
       1.0f, 0.3f},
      {"every field typed, the name trimmed", 0.2f, 0.1f, 0.3f,
       [](DialogScript& s) {
         // The phase of 1.25 is taken as typed, although a damping above 1 is refused in the next
         // test.
         s.SetText(D::idc_name, L"  Big swell  ")
             .SetText(D::idc_wavelength, L"2.5")
             .SetText(D::idc_amplitude, L"0.75")
             .SetText(D::idc_damping, L"0.4")
             .SetText(D::idc_phase, L"1.25");
       },
       L"Big swell", 2.5f, 0.75f, 0.4f, 1.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<COx3Wave> wave(MakeWave(L"W", 1.0f, c.amplitude, c.damping, c.phase));
    DialogScript script = DialogScript::ForTemplate(IDD_EDIT_WAVES);
    c.script(script);
    // OK comes after the case's own steps, and the script is queued once it is complete, before
    // EditWaveModal opens the dialog.
    script.Click(IDOK);
    ScriptedUser::QueueDialog(script);
    ASSERT_TRUE(EditWaveModal(*wave));
    EXPECT_EQ(NameOf(*wave), c.name);
    EXPECT_FLOAT_EQ(static_cast<float>(wave->Wavelength()), c.wavelength);
    // A fixed tolerance, far smaller than a 0.01 step: adding steps may round differently from the
    // literal, and EXPECT_FLOAT_EQ leaves almost no room around 0.
    EXPECT_NEAR(wave->Amplitude(), c.wantAmplitude, 1e-6);
    EXPECT_NEAR(wave->Damping(), c.wantDamping, 1e-6);
    EXPECT_NEAR(wave->Phase(), c.wantPhase, 1e-6);
    double at[3] = {};
    wave->Location(at);
    EXPECT_EQ(at[2], 3.0) << "the location kept";
    EXPECT_TRUE(ScriptedUser::Log(ShownKind::ScriptError).empty());
  }
}

TEST_F(EditWavesDialogTest, ValuesTheEditsRefuseKeepTheDialogOpenAndTheWaveUntouched) {
  // Typed damping has to lie within 0 to 1, wavelength above 0 and amplitude not below 0; text
  // that is no number and an empty field are refused too. A typed 1.5 is thus turned down,
  // although a stored 1.5 is shown as 1.
  const struct {
    int field;
    const wchar_t* text;
  } cases[] = {
      {D::idc_damping, L"1.5"}, {D::idc_damping, L"-0.1"}, {D::idc_damping, L"lots"},
      {D::idc_wavelength, L"0"}, {D::idc_amplitude, L"-1"}, {D::idc_phase, L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.field) + " " + win32::ToUtf8(c.text));
    // The log is emptied on each pass because the check below expects exactly one message box.
    ScriptedUser::ClearLog();
    std::unique_ptr<COx3Wave> wave(MakeWave(L"W", 1.0f, 0.1f, 0.2f, 0.3f));
    bool openAfterOk = false;
    // The valid new name is typed along with the bad value: if OK stored fields one by one, it
    // would reach the wave before the refusal. The final Cancel is needed because the refused
    // dialog stays open and EditWaveModal would not return.
    ScriptedUser::QueueDialog(DialogScript::ForTemplate(IDD_EDIT_WAVES)
                                  .SetText(D::idc_name, L"Changed")
                                  .SetText(c.field, c.text)
                                  .Click(IDOK)
                                  .Call([&](HWND d) { openAfterOk = ::IsWindow(d) && ::IsWindowVisible(d); })
                                  .Click(IDCANCEL));
    EXPECT_FALSE(EditWaveModal(*wave));
    EXPECT_TRUE(openAfterOk);
    EXPECT_EQ(ScriptedUser::Log(ShownKind::MessageBox).size(), 1u) << "the edit says why";
    EXPECT_EQ(NameOf(*wave), L"W");
    EXPECT_FLOAT_EQ(wave->Damping(), 0.2f);
    EXPECT_DOUBLE_EQ(wave->Wavelength(), 1.0);
  }
}

}  // namespace
