// Material export and import around the transport run: the progress
// dialog's two states and its hand-off from the worker thread, the import
// options dialog and the values it keeps for the process, and the command
// results of export and import.
#include <QuarnSdk.h>
#include <win32/clock.h>
#include <win32/messages.h>
#include <win32/paths.h>
#include <win32/scripted_user.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "VantorTest.h"
#include "contentbrowser/DeferredDropScript.h"
#include "libraries/MaterialExportImport.h"
#include "libraries/TransportContentRecord.h"

namespace {

using headless::DialogScript;
using headless::ScriptedUser;
using headless::ShownKind;

// Text longer than 511 characters comes back cut. The buffer starts zeroed, so a control without
// text gives an empty string.
std::wstring ItemText(HWND dialog, int id) {
  wchar_t text[512] = {};
  ::GetDlgItemTextW(dialog, id, text, 512);
  return text;
}

int BarPosition(HWND dialog) {
  return static_cast<int>(::SendMessageW(::GetDlgItem(dialog, IDC_TRANSFER_PROGRESS), PBM_GETPOS, 0, 0));
}

std::wstring WindowText(HWND window) {
  wchar_t text[512] = {};
  ::GetWindowTextW(window, text, 512);
  return text;
}

// The button with the id IDOK is the dialog's Close. It is disabled while a run is going, so the
// tests also use it as the sign that the run has ended.
bool CloseEnabled(HWND dialog) { return ::IsWindowEnabled(::GetDlgItem(dialog, IDOK)) != FALSE; }

// What a person sees of the progress dialog at one moment.
struct ProgressView {
  std::wstring caption;
  std::wstring text;
  bool closeEnabled = false;
  // The bar positions the tests expect lie between 0 and 60, so a view that Look never filled
  // cannot match one by accident.
  int position = -1;
  bool open = false;
};

ProgressView Look(HWND dialog) {
  ProgressView view;
  // A dialog that already has a result counts as closed even if its window still exists, so both
  // conditions are needed.
  view.open = ::IsWindow(dialog) && !win32::GetDialogResult(dialog, nullptr);
  view.caption = WindowText(dialog);
  view.text = ItemText(dialog, IDC_TRANSFER_STATIC);
  view.closeEnabled = CloseEnabled(dialog);
  view.position = BarPosition(dialog);
  return view;
}

}  // namespace

// The last file name and the import settings outlive a test because they belong to the process.
// The fixture therefore resets them on both sides of each test, and tests compare later output
// with the history taken at the end of SetUp.
class MaterialExportImportTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    ResetSettings();
    doc = Host().NewDocument();
    ASSERT_NE(doc, nullptr);
    // Taken last, after the base set-up and the new document, so that what those printed is not
    // mistaken for output of the command under test.
    historyAtStart = History();
  }
  void TearDown() override {
    ResetSettings();
    VantorTest::TearDown();
  }
  // Assigning a fresh settings object also brings back the first-import flag, so each test starts
  // as if the process had not imported yet, with a blank file name.
  static void ResetSettings() {
    *LastMaterialTransferFileName = L"";
    *MaterialImport = MaterialImportSettings();
  }
  CQuarnCommandContext Context() const { return CQuarnCommandContext(doc, CQuarnCommandContext::interactive_ui); }
  // With empty contents nothing is written and only the path is returned, so a caller can name a
  // file that does not exist or a folder that does. The temporary stream closes at the end of its
  // statement, so the data is on disk before the path is used. The result is in Windows form,
  // although the file is made through the native path.
  std::wstring HomeFile(const std::string& name, const std::string& contents = {}) const {
    const std::string path = Home() + "/" + name;
    if (!contents.empty()) std::ofstream(path, std::ios::binary) << contents;
    return win32::ToWindowsPath(path);
  }
  // A script action that waits, as a person would, for the run to end.
  static DialogScript& WaitForDone(DialogScript& script) {
    // Pumping here is what lets the worker's hand-offs reach the dialog: the loop runs on the
    // dialog's thread, and without it neither a warning nor the finish would be handled. It sleeps
    // until a message arrives, and also ends if the window goes away. The script is returned so
    // that further actions can be chained.
    return script.Call([](HWND dialog) {
      while (::IsWindow(dialog) && !CloseEnabled(dialog)) {
        ::WaitMessage();
        win32::PumpMessages();
      }
    });
  }

  CQuarnDoc* doc = nullptr;
  std::wstring historyAtStart;  // what the plug-ins' loads printed
};

// ---------------------------------------------------------------- progress dialog

TEST_F(MaterialExportImportTest, ProgressDialogRunsUntilFinishedAndOnlyCloseEndsIt) {
  // Only the caption differs between the two directions; everything else must behave the same, so
  // one body checks both.
  for (const bool reading : {false, true}) {
    SCOPED_TRACE(reading ? "reading" : "writing");
    CMatExportImportProgessDlg dialog(reading, nullptr);
    std::vector<int> positions;
    ProgressView running, afterCancel, done, doneEmpty;
    DialogScript script = DialogScript::ForTemplate(IDD_MAT_EXPORT_IMPORT_PROGRESS);
    script.Call([&](HWND h) {
      running = Look(h);
      // Seven ticks of the one-second timer: the bar fills, then starts over.
      for (int tick = 0; tick < 7; ++tick) {
        // The clock moves only when told to, and the timer message is handled only by the pump, so
        // each round gives exactly one step. Starting at 0, six ticks give 10 to 60 and the
        // seventh wraps to 0.
        win32::Clock::Advance(1000);
        win32::PumpMessages();
        positions.push_back(BarPosition(h));
      }
      // Escape, the cancel command and an early Close change nothing.
      ::SendMessageW(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      ::SendMessageW(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      ::SendMessageW(h, WM_CLOSE, 0, 0);
      win32::PumpMessages();
      afterCancel = Look(h);
    });
    // The earlier action sent the commands directly; this one goes through the key itself. It has
    // to stand before the action that calls Finish, while the run still counts as unfinished.
    script.Key(0, L"Escape");
    script.Call([&](HWND h) {
      // An empty text is shown as "Done". The second Finish below replaces it with its own text,
      // and the pump after each call lets the dialog apply it before the view is taken.
      dialog.Finish(L"");
      win32::PumpMessages();
      doneEmpty = Look(h);
      dialog.Finish(L"File x written.");
      win32::PumpMessages();
      done = Look(h);
      // A timer still alive would take the full bar from 60 back to 0 on its next step, so a
      // position of 60 afterwards shows that it was stopped.
      win32::Clock::Advance(3000);
      win32::PumpMessages();
      done.position = BarPosition(h);  // the stopped timer moves it no more
    });
    script.Click(IDOK);
    QueueDialog(script);
    EXPECT_EQ(dialog.DoModal(), IDOK);

    EXPECT_EQ(running.caption, reading ? L"Reading Material File" : L"Writing Material File");
    EXPECT_EQ(running.text, L"Processing...");
    EXPECT_FALSE(running.closeEnabled);
    EXPECT_EQ(running.position, 0);
    EXPECT_EQ(positions, (std::vector<int>{10, 20, 30, 40, 50, 60, 0}));
    EXPECT_TRUE(afterCancel.open);
    EXPECT_FALSE(afterCancel.closeEnabled);
    EXPECT_EQ(afterCancel.text, L"Processing...");

    EXPECT_EQ(doneEmpty.text, L"Done");
    EXPECT_EQ(done.text, L"File x written.");
    for (const ProgressView& view : {doneEmpty, done}) {
      EXPECT_TRUE(view.closeEnabled);
      EXPECT_EQ(view.position, 60);
    }
    EXPECT_TRUE(dialog.IsDone());
  }
}

// Here the finish arrives when there is no window to receive it, so the dialog object has to keep
// the text and apply it on start-up. Otherwise Close would stay disabled and the modal loop would
// not end.
TEST_F(MaterialExportImportTest, FinishBeforeTheWindowExistsIsShownWhenTheDialogComesUp) {
  CMatExportImportProgessDlg dialog(false, nullptr);
  dialog.Finish(L"Early end");
  ProgressView seen;
  QueueDialog(DialogScript::ForTemplate(IDD_MAT_EXPORT_IMPORT_PROGRESS)
                  .Call([&](HWND h) {
                    win32::Clock::Advance(2000);  // no timer moves the full bar
                    win32::PumpMessages();
                    seen = Look(h);
                  })
                  .Click(IDOK));
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(seen.text, L"Early end");
  EXPECT_TRUE(seen.closeEnabled);
  EXPECT_EQ(seen.position, 60);
}

// The worker never touches a window: its warning is shown on the dialog's
// thread, owned by the dialog, and the answer goes back to it; its Finish
// is applied there too. The person's Close waits for the run to end.
TEST_F(MaterialExportImportTest, WorkerWarningsAndFinishAreShownOnTheDialogThread) {
  CMatExportImportProgessDlg dialog(false, nullptr);
  HWND dialogWindow = nullptr;
  int answer = 0;
  std::thread worker;
  // Queued before the dialog opens, because the box comes up in the middle of the modal loop, when
  // the test body has no chance to answer it.
  AnswerMessageBox(IDOK);
  QueueDialog(DialogScript::ForTemplate(IDD_MAT_EXPORT_IMPORT_PROGRESS)
                  .Call([&](HWND h) {
                    dialogWindow = h;
                    // Started from inside the dialog, so the window already exists when the worker
                    // calls in. ShowWarning hands back the answer to the box, so the worker
                    // reaches Finish only after the box has been closed.
                    worker = std::thread([&] {
                      answer = dialog.ShowWarning(L"Error writing file C:\\x.vtmat");
                      dialog.Finish(L"");
                    });
                  })
                  .Click(IDOK));
  EXPECT_EQ(dialog.DoModal(), IDOK);
  // The join must come before answer is read, since the worker writes it, and before the thread
  // object goes out of scope, since destroying a joinable thread ends the process.
  worker.join();
  EXPECT_EQ(answer, IDOK);
  const auto boxes = Shown(ShownKind::MessageBox);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, L"Error writing file C:\\x.vtmat");
  EXPECT_EQ(boxes[0].caption, L"Vantor");
  EXPECT_EQ(boxes[0].owner, dialogWindow);
  // The mask keeps only the icon bits, so the check does not depend on which buttons the box has.
  EXPECT_EQ(boxes[0].flags & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
  EXPECT_TRUE(dialog.IsDone());
}

// A script a drop left for later does not run inside the run's progress
// dialog: it waits for a tick after the run.
TEST_F(MaterialExportImportTest, DeferredScriptWaitsForTheEndOfTheRun) {
  *LastMaterialTransferFileName = HomeFile("deferred.vtmat");
  // An assertion, not an expectation, because the engine document is taken through this pointer
  // when the job is built.
  ASSERT_NE(Raytrace(), nullptr);
  bool pendingInside = false;
  DialogScript script = DialogScript::ForTemplate(IDD_MAT_EXPORT_IMPORT_PROGRESS);
  script.Call([&](HWND) {
    EXPECT_TRUE(IsMaterialTransferRunning());
    RunScriptDeferred(L"_SelNone");
    // Each round advances by the full delay, so any one of them would be enough to start the
    // script if the run did not hold it back.
    for (int tick = 0; tick < 3; ++tick) {
      win32::Clock::Advance(kDeferredScriptDelayMs);
      win32::PumpMessages();
    }
    // Sampled while the dialog is open, since the script is gone once the tick after the run has
    // passed.
    pendingInside = !PendingDeferredScript->IsEmpty();
  });
  WaitForDone(script).Click(IDOK);
  QueueDialog(script);
  // The job is driven directly, without the export command and its file dialog, which is why the
  // file name was set by hand above.
  CMaterialTransferJob job(0, doc, Raytrace()->OxDoc());
  job.RunExport();
  EXPECT_FALSE(IsMaterialTransferRunning());
  EXPECT_TRUE(pendingInside);
  win32::Clock::Advance(kDeferredScriptDelayMs);
  win32::PumpMessages();
  EXPECT_TRUE(PendingDeferredScript->IsEmpty());
}

// ---------------------------------------------------------------- options dialog

TEST_F(MaterialExportImportTest, OptionsDialogRefusesABlankFileNameAndStaysOpen) {
  CVantorExportMatOptionsDlg options(nullptr);
  bool openAfterOk = false;
  HWND focus = nullptr, fileEdit = nullptr;
  // The fixture left the file name blank, so OK is refused. The library name is typed first to
  // show that a refused OK stores none of the fields, not even a valid one.
  QueueDialog(DialogScript::ForTemplate(IDD_EXPORT_MAT_OPTIONS)
                  .SetText(IDC_IMPORT_LIBRARY_NAME, L"Other")
                  .Click(IDOK)
                  .Call([&](HWND h) {
                    openAfterOk = !win32::GetDialogResult(h, nullptr);
                    focus = ::GetFocus();
                    fileEdit = ::GetDlgItem(h, IDC_IMPORT_FILE_NAME);
                  })
                  .Click(IDCANCEL));
  EXPECT_EQ(options.DoModal(), IDCANCEL);
  EXPECT_TRUE(openAfterOk);
  // After the refusal the focus is put on the field that has to be filled.
  EXPECT_EQ(focus, fileEdit);
  const auto boxes = Shown(ShownKind::MessageBox);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, L"Import file name can not be blank");
  EXPECT_EQ(boxes[0].caption, L"Vantor Import Materials Options Error");
  EXPECT_EQ(boxes[0].flags & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
  // Nothing was taken over.
  EXPECT_TRUE(MaterialImport->m_ImportLibraryName.IsEmpty());
}

TEST_F(MaterialExportImportTest, OptionsDialogOkStoresTheLibraryNameAndFlags) {
  *LastMaterialTransferFileName = L"C:\\Transfer\\shop.vtmat";
  MaterialImport->m_ImportLibraryName = L"VantorTransport";
  std::wstring shownFile, shownLibrary;
  bool fileReadOnly = false;
  int checks[3] = {};
  CVantorExportMatOptionsDlg options(nullptr);
  QueueDialog(DialogScript::ForTemplate(IDD_EXPORT_MAT_OPTIONS)
                  .Call([&](HWND h) {
                    // The shown values are read before the script changes any field, so they are
                    // what the dialog loaded from the process settings.
                    shownFile = ItemText(h, IDC_IMPORT_FILE_NAME);
                    shownLibrary = ItemText(h, IDC_IMPORT_LIBRARY_NAME);
                    // The file name cannot be typed over; in these tests it changes in the dialog
                    // only through the browse button.
                    fileReadOnly = (::GetWindowLongW(::GetDlgItem(h, IDC_IMPORT_FILE_NAME), GWL_STYLE) & ES_READONLY) != 0;
                    const int ids[3] = {IDC_OVERWRITE_IMPORT_LIBRARY, IDC_OVERWRITE_BITMAPS, IDC_CHANGE_MATERIAL_NAMES};
                    for (int i = 0; i < 3; ++i) checks[i] = static_cast<int>(::IsDlgButtonChecked(h, ids[i]));
                  })
                  .SetText(IDC_IMPORT_LIBRARY_NAME, L"Shop Materials")
                  .Check(IDC_OVERWRITE_IMPORT_LIBRARY, 0)
                  .Check(IDC_OVERWRITE_BITMAPS, 0)
                  .Check(IDC_CHANGE_MATERIAL_NAMES, 0)
                  .Click(IDOK));
  EXPECT_EQ(options.DoModal(), IDOK);
  EXPECT_EQ(shownFile, L"C:\\Transfer\\shop.vtmat");
  EXPECT_EQ(shownLibrary, L"VantorTransport");
  EXPECT_TRUE(fileReadOnly);
  // A checked box reports 1, so three checked boxes add up to 3: all options are on by default.
  EXPECT_EQ(checks[0] + checks[1] + checks[2], 3);
  EXPECT_EQ(std::wstring(MaterialImport->m_ImportLibraryName), L"Shop Materials");
  EXPECT_FALSE(MaterialImport->m_bOverwriteImportLibrary);
  EXPECT_FALSE(MaterialImport->m_bOverwriteBitmaps);
  EXPECT_FALSE(MaterialImport->m_bChangeNames);
  EXPECT_EQ(std::wstring(*LastMaterialTransferFileName), L"C:\\Transfer\\shop.vtmat");
}

TEST_F(MaterialExportImportTest, OptionsBrowseStoresTheChosenFileAtOnce) {
  // The content matters only in that it is not empty, because HomeFile creates the file only then,
  // and the dialog is to choose an existing one.
  const std::wstring file = HomeFile("chosen.vtmat", "x");
  std::wstring shown;
  ScriptedUser::QueueFileAnswer(file);
  CVantorExportMatOptionsDlg options(nullptr);
  QueueDialog(DialogScript::ForTemplate(IDD_EXPORT_MAT_OPTIONS)
                  .Click(IDC_IMPORT_BROWSE)
                  .Call([&](HWND h) { shown = ItemText(h, IDC_IMPORT_FILE_NAME); })
                  .Click(IDCANCEL));
  // Cancelling does not undo the choice. Browse writes the file name itself, whereas the library
  // name and the flags wait for OK.
  EXPECT_EQ(options.DoModal(), IDCANCEL);
  EXPECT_EQ(shown, file);
  EXPECT_EQ(std::wstring(*LastMaterialTransferFileName), file);
  const auto files = Shown(ShownKind::OpenFile);
  ASSERT_EQ(files.size(), 1u);
  // Only the low 24 bits are compared; whatever the top byte holds is ignored.
  EXPECT_EQ(files[0].flags & 0x00FFFFFFu, 0x00A81800u);
}

// The first import of the process gives the import library its default
// name; a name emptied later stays empty for the imports after it.
TEST_F(MaterialExportImportTest, FirstImportNamesTheLibraryAndAnEmptiedNameStaysEmpty) {
  std::wstring firstShown, secondShown;
  // The blank library name typed here is not kept, because OK is refused for want of a file name
  // and the dialog is then cancelled.
  QueueDialog(DialogScript::ForTemplate(IDD_EXPORT_MAT_OPTIONS)
                  .Call([&](HWND h) { firstShown = ItemText(h, IDC_IMPORT_LIBRARY_NAME); })
                  .SetText(IDC_IMPORT_LIBRARY_NAME, L"")
                  .Click(IDOK)  // refused: no file chosen yet
                  .Click(IDCANCEL));
  EXPECT_EQ(ImportMaterialFile(Context()), CQuarnCommand::cancel);
  EXPECT_EQ(firstShown, L"VantorTransport");
  // The flag is cleared although the import was cancelled, so the default name is not given a
  // second time.
  EXPECT_FALSE(MaterialImport->m_bFirstImport);

  *LastMaterialTransferFileName = L"C:\\Transfer\\shop.vtmat";
  // Opened on its own so that the empty library name can be stored without starting an import. The
  // file name set just above is needed, or OK would be refused again.
  CVantorExportMatOptionsDlg emptied(nullptr);
  QueueDialog(DialogScript::ForTemplate(IDD_EXPORT_MAT_OPTIONS).SetText(IDC_IMPORT_LIBRARY_NAME, L"").Click(IDOK));
  ASSERT_EQ(emptied.DoModal(), IDOK);
  QueueDialog(DialogScript::ForTemplate(IDD_EXPORT_MAT_OPTIONS)
                  .Call([&](HWND h) { secondShown = ItemText(h, IDC_IMPORT_LIBRARY_NAME); })
                  .Click(IDCANCEL));
  EXPECT_EQ(ImportMaterialFile(Context()), CQuarnCommand::cancel);
  // Had the import command filled in any empty name instead of going by the flag, this would show
  // the default again.
  EXPECT_EQ(secondShown, L"");
  EXPECT_EQ(History(), historyAtStart);
}

// ---------------------------------------------------------------- commands

TEST_F(MaterialExportImportTest, ExportCancelledInTheFileDialogPrintsNothing) {
  ScriptedUser::QueueFileCancel();
  EXPECT_EQ(ExportMaterialFile(Context()), CQuarnCommand::cancel);
  EXPECT_EQ(History(), historyAtStart);
  // File dialogs are recorded under their own kinds, so an empty list here means that no progress
  // dialog came up.
  EXPECT_TRUE(Shown(ShownKind::Dialog).empty());
  const auto files = Shown(ShownKind::SaveFile);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].flags & 0x00FFFFFFu, 0x00A80802u);
}

// A run that fails: its warning box over the progress dialog, "Done", no
// line printed, failure.
TEST_F(MaterialExportImportTest, FailedExportShowsTheWarningAndDoneAndPrintsNothing) {
  // The chosen name is a folder: the file cannot be made.
  std::filesystem::create_directories(Home() + "/taken.vtmat");
  // Called without contents, so it only builds the path and leaves the folder in place.
  const std::wstring path = HomeFile("taken.vtmat");
  ScriptedUser::QueueFileAnswer(path);
  AnswerMessageBox(IDYES);  // replace the existing "file"
  std::wstring finalText;
  HWND progress = nullptr;
  DialogScript script = DialogScript::ForTemplate(IDD_MAT_EXPORT_IMPORT_PROGRESS);
  // The text is read after the run has ended but before the click that closes the dialog, the only
  // time when the final text is on show.
  WaitForDone(script).Call([&](HWND h) {
    progress = h;
    finalText = ItemText(h, IDC_TRANSFER_STATIC);
  });
  script.Click(IDOK);
  QueueDialog(script);
  EXPECT_EQ(ExportMaterialFile(Context()), CQuarnCommand::failure);
  EXPECT_EQ(finalText, L"Done");
  EXPECT_EQ(History(), historyAtStart);
  // The chosen name is remembered even though the run failed.
  EXPECT_EQ(std::wstring(*LastMaterialTransferFileName), path);
  bool warned = false;
  // The warning is picked by caption and path and not by a count of boxes, because the question
  // about replacing the file is answered through a message box as well.
  for (const auto& box : Shown(ShownKind::MessageBox))
    if (box.caption == L"Vantor" && box.text.find(path) != std::wstring::npos) {
      warned = true;
      EXPECT_EQ(box.owner, progress);
    }
  EXPECT_TRUE(warned);
}

TEST_F(MaterialExportImportTest, ExportOfAModelWithoutContentWritesAnEmptyTransportFile) {
  const std::wstring path = HomeFile("empty.vtmat");
  ScriptedUser::QueueFileAnswer(path);
  std::wstring finalText;
  DialogScript script = DialogScript::ForTemplate(IDD_MAT_EXPORT_IMPORT_PROGRESS);
  WaitForDone(script).Call([&](HWND h) { finalText = ItemText(h, IDC_TRANSFER_STATIC); });
  script.Click(IDOK);
  QueueDialog(script);
  EXPECT_EQ(ExportMaterialFile(Context()), CQuarnCommand::success);
  // Counts are padded to two places, so zero appears with a blank before it. The history line
  // below is the same text with a line break added.
  EXPECT_EQ(finalText, L"File " + path + L" successfully written.\nMaterials( 0) Plants( 0) Bitmaps( 0)");
  EXPECT_TRUE(HistoryHas(L"File " + path + L" successfully written.\nMaterials( 0) Plants( 0) Bitmaps( 0)\n"));
  EXPECT_TRUE(std::filesystem::exists(Home() + "/empty.vtmat"));
}

TEST_F(MaterialExportImportTest, ImportOfAnInvalidFileWarnsAndFails) {
  const std::wstring path = HomeFile("bad.vtmat", "not a transport file");
  *LastMaterialTransferFileName = path;
  // The file name set above lets OK pass at once. This script comes first because the options
  // dialog opens before the progress dialog.
  QueueDialog(DialogScript::ForTemplate(IDD_EXPORT_MAT_OPTIONS).Click(IDOK));
  std::wstring finalText;
  DialogScript script = DialogScript::ForTemplate(IDD_MAT_EXPORT_IMPORT_PROGRESS);
  WaitForDone(script).Call([&](HWND h) { finalText = ItemText(h, IDC_TRANSFER_STATIC); });
  script.Click(IDOK);
  QueueDialog(script);
  EXPECT_EQ(ImportMaterialFile(Context()), CQuarnCommand::failure);
  EXPECT_EQ(finalText, L"Done");
  EXPECT_EQ(History(), historyAtStart);
  const auto boxes = Shown(ShownKind::MessageBox);
  // Must hold before the last box is looked at, since back() on an empty list is undefined.
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().caption, L"Vantor");
  EXPECT_NE(boxes.back().text.find(L"Error reading file " + path), std::wstring::npos);
}

// Without a render plug-in there is no engine document to run with.
class MaterialExportImportNoPlugInTest : public MaterialExportImportTest {
 protected:
  // The rest of the fixture is unchanged: SetUp still makes a document, so the commands fail for
  // want of the engine and not of a model.
  std::vector<int> LoaderTypes() const override { return {}; }
};

TEST_F(MaterialExportImportNoPlugInTest, ExportAndImportFailWithoutAnEngineDocument) {
  const std::wstring path = HomeFile("none.vtmat");
  ScriptedUser::QueueFileAnswer(path);
  EXPECT_EQ(ExportMaterialFile(Context()), CQuarnCommand::failure);
  // OK is accepted without setting a file name because the failed export has already stored the
  // one chosen for it.
  QueueDialog(DialogScript::ForTemplate(IDD_EXPORT_MAT_OPTIONS).Click(IDOK));
  EXPECT_EQ(ImportMaterialFile(Context()), CQuarnCommand::failure);
  EXPECT_EQ(History(), historyAtStart);
  // The options dialog may be in the list, so only the progress dialog is ruled out: both commands
  // give up before a run starts.
  for (const auto& dialog : Shown(ShownKind::Dialog)) EXPECT_NE(dialog.templateId, IDD_MAT_EXPORT_IMPORT_PROGRESS);
}
