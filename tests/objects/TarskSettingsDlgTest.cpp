// The render texture settings dialog and the names of texture files: the
// sequence and default names, custom names, what OK validates and stores,
// what a cancel takes back, and how the texture list draws and edits rows.
#include <QuarnSdk.h>
#include <win32/gdi_text.h>
#include <win32/paths.h>
#include <win32/scripted_user.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>
#include <string>

#include "TestMeshes.h"
#include "VantorTest.h"
#include "objects/QnTarskListCtrl.h"
#include "objects/TarskDocumentSettings.h"
#include "objects/TarskSettingsDlg.h"
#include "objects/TarskUserData.h"

using headless::DialogScript;
using headless::ScriptedUser;
using headless::ShownKind;

namespace {

// Each test gets a new document holding a box and a plane, plus a real folder under the test home,
// and the process-wide texture settings point at that folder. The naming tests fill a dialog
// object by hand with Prepare and ask it for file names without opening a window.
// TarskSettingsDialogRunTest plays a scripted user through DoModal and then looks at the settings
// and at the records on the two objects. TarskListTest drives the list control on its own, with a
// record that stays outside the document. Counters and mode flags outlive a dialog, so they are
// reset on both sides of a test.
class TarskSettingsDlgTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    // The reset comes before the document settings are filled in below. A counter or mode flag
    // left by an earlier test would otherwise change the names expected here.
    ResetTarskSettingsDlgState();
    doc = Host().NewDocument();
    ASSERT_NE(doc, nullptr);
    box = doc->AddMeshObject(BoxMesh(LX_3dPoint(0, 0, 0), LX_3dPoint(1, 1, 1)));
    plane = doc->AddMeshObject(PlaneMesh(2.0));
    ASSERT_NE(box, nullptr);
    ASSERT_NE(plane, nullptr);
    // The folder has to exist on disk: OK refuses a folder that does not, and Touch puts its files
    // here.
    std::filesystem::create_directories(Home() + "/tex");
    // The same directory as Home() + "/tex", in the Windows form that the dialog and the records
    // use.
    folder = HomeWindowsPath() + L"\\tex";
    *TarskDocumentFolder = folder.c_str();
    *TarskDocumentFilePrefix = L"VCRT_";
    TarskDocumentNextSequence = 0;
    TarskDocumentNextDefaultName = 0;
  }
  void TearDown() override {
    ResetTarskSettingsDlgState();
    VantorTest::TearDown();
  }

  // A dialog as OK left it: folder, prefix and format set, objects listed.
  void Prepare(CTarskSettingsDlg& dialog, int format = 1) {
    dialog.m_Folder = folder.c_str();
    dialog.m_Prefix = L"VCRT_";
    // The format picks the extension: 0 gives .bmp, 1 gives .jpg and 2 gives .png.
    dialog.m_nFileFormat = format;
    // The order matters: TextureFileForObject takes the index in this list, so the box is 0 and
    // the plane is 1.
    dialog.m_Objects.Append(box);
    dialog.m_Objects.Append(plane);
  }
  // Null when the object carries no record; tests use that to see whether the dialog left one
  // behind.
  static CTarskUserData* Record(const CQuarnObject* object) { return GetTarskUserData(*object); }
  // Detaching comes before deleting, so that the object is not left holding a pointer to a freed
  // record. An object without a record is left alone.
  static void Clear(CQuarnObject* object) {
    if (CTarskUserData* record = Record(object)) {
      object->DetachAttributeUserData(record);
      delete record;
    }
  }
  // Only the file's presence matters to the naming code under test; the single byte is filler.
  void Touch(const std::string& name) { std::ofstream(Home() + "/tex/" + name) << "x"; }

  CQuarnDoc* doc = nullptr;
  CQuarnMeshObject* box = nullptr;
  CQuarnMeshObject* plane = nullptr;
  std::wstring folder;
};

// A name takes the counter's present value and then moves it on: from 7 come 007 and 008, and the
// counter ends at 9. The sequence and the default names count separately.
TEST_F(TarskSettingsDlgTest, CountersFormTheNamesAndGoUp) {
  TarskDocumentNextSequence = 7;
  TarskDocumentNextDefaultName = 41;
  EXPECT_EQ(std::wstring(NextSequencedName(L"C:\\t\\VCRT_")), L"C:\\t\\VCRT_007");
  EXPECT_EQ(std::wstring(NextSequencedName(L"C:\\t\\VCRT_")), L"C:\\t\\VCRT_008");
  EXPECT_EQ(TarskDocumentNextSequence, 9);
  EXPECT_EQ(std::wstring(DefaultRenderTextureName()), L"VantorRenderTexture_041");
  EXPECT_EQ(std::wstring(DefaultRenderTextureName()), L"VantorRenderTexture_042");
  EXPECT_EQ(TarskDocumentNextDefaultName, 43);
  // Three digits are a minimum width, so 1234 is written whole and not cut.
  TarskDocumentNextSequence = 1234;
  EXPECT_EQ(std::wstring(NextSequencedName(L"P")), L"P1234");
}

// Two runs over the same objects. The first hands out 007 and 008; the second keeps them if folder
// and prefix match without regard to case, and changes only the extension. Another prefix draws
// fresh numbers, which go on from 9 and so give Baked009 and Baked010.
TEST_F(TarskSettingsDlgTest, SequencedNamesStayWhileFolderAndPrefixStay) {
  struct Case {
    const char* name;
    const wchar_t* prefix;  // the second run's prefix
    int format;             // the second run's format
    const wchar_t* first;   // the box's name after the second run (file part)
    const wchar_t* second;
    const wchar_t* extension;
  };
  const Case cases[] = {
      {"same prefix", L"VCRT_", 1, L"VCRT_007", L"VCRT_008", L".jpg"},
      {"prefix in other case", L"vcrt_", 2, L"VCRT_007", L"VCRT_008", L".png"},
      {"other prefix", L"Baked", 0, L"Baked009", L"Baked010", L".bmp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, the names the previous case left in the records could be kept and the first
    // run would not start at 007.
    Clear(box);
    Clear(plane);
    TarskDocumentNextSequence = 7;
    TarskAutoSequence = true;
    CTarskSettingsDlg first;
    Prepare(first);
    EXPECT_EQ(std::wstring(TextureFileForObject(0, first)), folder + L"\\VCRT_007.jpg");
    EXPECT_EQ(std::wstring(TextureFileForObject(1, first)), folder + L"\\VCRT_008.jpg");
    // A second dialog object stands for opening the dialog again. What carries the names over is
    // the records on the box and the plane, not the first dialog.
    CTarskSettingsDlg again;
    Prepare(again, c.format);
    again.m_Prefix = c.prefix;
    // Both names are asked for before anything is checked, box first, because numbers are handed
    // out in the order of the calls.
    const std::wstring box_file = std::wstring(TextureFileForObject(0, again));
    const std::wstring plane_file = std::wstring(TextureFileForObject(1, again));
    EXPECT_EQ(box_file, folder + L"\\" + c.first + c.extension);
    EXPECT_EQ(plane_file, folder + L"\\" + c.second + c.extension);
    ASSERT_NE(Record(box), nullptr);
    // The record holds the path without its extension, and the extension, dot included, in a field
    // of its own.
    EXPECT_EQ(std::wstring(Record(box)->m_FileName), folder + L"\\" + c.first);
    EXPECT_EQ(std::wstring(Record(box)->m_Extension), c.extension);
  }
}

TEST_F(TarskSettingsDlgTest, WithoutOverwritingNewNamesSkipExistingFiles) {
  Touch("VCRT_000.jpg");
  Touch("VCRT_001.png");  // another format's file is no obstacle
  CTarskSettingsDlg dialog;
  Prepare(dialog);
  EXPECT_EQ(std::wstring(TextureFileForObject(0, dialog)), folder + L"\\VCRT_001.jpg");
  dialog.m_nOverwrite = 1;
  // This is exactly the next number's file. With overwriting on it is no longer skipped, so the
  // plane gets 002 and not 003.
  Touch("VCRT_002.jpg");
  EXPECT_EQ(std::wstring(TextureFileForObject(1, dialog)), folder + L"\\VCRT_002.jpg");
  // A kept name is the object's own file: it is overwritten.
  dialog.m_nOverwrite = 0;
  EXPECT_EQ(std::wstring(TextureFileForObject(0, dialog)), folder + L"\\VCRT_001.jpg");
}

// Only the part after the last slash of either kind survives, and the dialog's folder is put
// before it. The typed text therefore cannot lead out of the folder, and the result is written
// back to the record.
TEST_F(TarskSettingsDlgTest, CustomNamesGoIntoTheFolder) {
  struct Case {
    const char* name;
    const wchar_t* typed;
    const wchar_t* stored;  // file part
  };
  const Case cases[] = {
      {"plain name", L"Brick", L"Brick"},
      {"with a folder part", L"D:\\elsewhere\\Brick", L"Brick"},
      {"relative folder part", L"..\\..\\Brick", L"Brick"},
      {"forward slashes", L"../up/Brick", L"Brick"},
      {"empty gets the default name", L"", L"VantorRenderTexture_000"},
  };
  // With the sequence off, the name comes from the object's own record and not from the counter.
  TarskAutoSequence = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set back for each case so that the empty name gives 000 wherever it stands in the table.
    TarskDocumentNextDefaultName = 0;
    Clear(box);
    auto* record = new CTarskUserData();
    record->m_FileName = c.typed;
    // From here the record belongs to the box; Clear frees it at the start of the next case.
    ASSERT_TRUE(box->AttachAttributeUserData(record));
    CTarskSettingsDlg dialog;
    Prepare(dialog, 2);
    EXPECT_EQ(std::wstring(TextureFileForObject(0, dialog)), folder + L"\\" + c.stored + L".png");
    EXPECT_EQ(std::wstring(record->m_FileName), folder + L"\\" + c.stored);
    EXPECT_EQ(std::wstring(record->m_Extension), L".png");
  }
  // A folder typed with its backslash gets no second one.
  CTarskSettingsDlg dialog;
  // The box still has the record of the last case, whose empty name was filled in as
  // VantorRenderTexture_000. That name is kept here, and format 0 turns the extension into .bmp.
  Prepare(dialog, 0);
  dialog.m_Folder += L"\\";
  EXPECT_EQ(std::wstring(TextureFileForObject(0, dialog)), folder + L"\\VantorRenderTexture_000.bmp");
}

TEST_F(TarskSettingsDlgTest, NamesNeedAnObject) {
  CTarskSettingsDlg dialog;
  Prepare(dialog);
  LX_wString name = L"kept?";
  // Without an object the call fails before it takes a number, so the counter checked next is
  // still 0.
  EXPECT_FALSE(AssignSequencedTextureName(dialog, nullptr, name));
  EXPECT_EQ(TarskDocumentNextSequence, 0);
  // Two objects are listed, so index 2 is one past the end. It gives an empty name, as the
  // negative index does, and uses up no number.
  EXPECT_TRUE(std::wstring(TextureFileForObject(2, dialog)).empty());
  EXPECT_TRUE(std::wstring(TextureFileForObject(-1, dialog)).empty());
  // Listed without an object: the sequence still names a file.
  dialog.m_Objects.Append(nullptr);
  // The same index is valid once a null entry is listed: the name then comes from the counter
  // alone, with no record to keep it in.
  EXPECT_EQ(std::wstring(TextureFileForObject(2, dialog)), folder + L"\\VCRT_000.jpg");
  EXPECT_EQ(TarskDocumentNextSequence, 1);
}

// ---------------------------------------------------------------- the dialog

using D = CTarskSettingsDlg;

bool Checked(HWND dialog, int id) { return ::IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE; }
std::wstring ItemText(HWND dialog, int id) {
  // Zero-filled, so a control that yields no text reads as empty. Texts of more than 511
  // characters would be cut.
  wchar_t text[512] = {};
  ::GetDlgItemTextW(dialog, id, text, 512);
  return text;
}

// A left press and release in the middle of a cell of the dialog's list.
std::function<void(HWND)> PressCell(CTarskSettingsDlg& dialog, int row, int column) {
  // The cell is looked up when the script runs, since the list has no window before DoModal
  // creates it. The dialog is held by reference and must outlive the script. A failed ASSERT
  // leaves only this step; the rest of the script goes on.
  return [&dialog, row, column](HWND) {
    RECT cell{};
    ASSERT_TRUE(dialog.m_List.GetCellRect(row, column, cell));
    EXPECT_TRUE(ScriptedUser::Perform(
        dialog.m_List.m_hWnd, headless::UserAction::ClickAt((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2)));
  };
}

class TarskSettingsDialogRunTest : public TarskSettingsDlgTest {
 protected:
  // Lists the box as row 0 and the plane as row 1, then runs the dialog to its end and answers the
  // button that closed it. A script has to finish with a click that closes the dialog, or DoModal
  // would not return.
  INT_PTR Run(CTarskSettingsDlg& dialog, DialogScript script) {
    dialog.m_Objects.Append(box);
    dialog.m_Objects.Append(plane);
    // Queued first, because DoModal blocks until the dialog is closed.
    ScriptedUser::QueueDialog(std::move(script));
    return dialog.DoModal();
  }
  // The texts of the message boxes in the log, in order. Loops over several cases clear the log
  // first, so that they count only their own.
  static std::vector<std::wstring> Boxes() {
    std::vector<std::wstring> texts;
    for (const headless::Shown& shown : ScriptedUser::Log(ShownKind::MessageBox)) texts.push_back(shown.text);
    return texts;
  }
  // A record on the box as a model would have brought it.
  CTarskUserData* GiveBoxARecord() {
    // The box owns the record once it is attached. The pointer is answered so that a test can
    // check that the same record, and not a replacement, is there afterwards.
    auto* record = new CTarskUserData();
    record->m_FileName = (folder + L"\\Brick").c_str();
    record->m_nWidth = 64;
    record->m_nHeight = 32;
    record->m_FillColor = LX_Color(200, 0, 0);
    EXPECT_TRUE(box->AttachAttributeUserData(record));
    return record;
  }
};

TEST_F(TarskSettingsDialogRunTest, OpensOnTheDocumentAndTheProcessWideModes) {
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on ? "fixed and automatic" : "custom");
    // All four modes are switched together, so the two passes cover both radio buttons of each
    // pair.
    TarskAutoSequence = TarskFixedWidth = TarskFixedHeight = TarskFixedFill = on;
    TarskDocumentNextSequence = 5;
    CTarskSettingsDlg dialog;
    HWND seen = nullptr;
    std::wstring shownFolder, shownPrefix, shownStart;
    bool radios[4] = {}, enabled[6] = {};
    int rows = 0;
    bool attached = false;
    EXPECT_EQ(Run(dialog, DialogScript::ForTemplate(IDD_TARSK_SETTINGS)
                              .Call([&](HWND d) {
                                // The controls are read while the dialog is open, as their windows
                                // are gone once DoModal returns. The handle also proves that this
                                // step ran at all.
                                seen = d;
                                shownFolder = ItemText(d, D::idc_folder);
                                shownPrefix = ItemText(d, D::idc_prefix);
                                shownStart = ItemText(d, D::idc_sequence_start);
                                const int first[4] = {D::idc_auto_sequence, D::idc_fixed_width, D::idc_fixed_height,
                                                      D::idc_fixed_fill};
                                for (int i = 0; i < 4; ++i) radios[i] = Checked(d, first[i]);
                                const int ids[6] = {D::idc_prefix, D::idc_sequence_start, D::idc_width,
                                                    D::idc_height, D::idc_color, D::idc_width_label};
                                for (int i = 0; i < 6; ++i) enabled[i] = Enabled(d, ids[i]);
                                rows = dialog.m_List.GetItemCount();
                                // Opening the dialog gives a record to objects that had none, and
                                // the list rows work on those very records, not on copies.
                                attached = Record(box) != nullptr && Record(plane) != nullptr &&
                                           dialog.m_List.RowRecord(0) == Record(box) &&
                                           dialog.m_List.RowOwner(1) == plane;
                              })
                              .Click(IDCANCEL)),
              IDCANCEL);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(shownFolder, folder);
    EXPECT_EQ(shownPrefix, L"VCRT_");
    EXPECT_EQ(shownStart, L"5");
    for (bool radio : radios) EXPECT_EQ(radio, on);
    // These controls belong to the automatic or fixed modes and are greyed when the mode is
    // custom.
    for (bool enabledNow : enabled) EXPECT_EQ(enabledNow, on);
    EXPECT_EQ(rows, 2);
    EXPECT_TRUE(attached);
    // The records the dialog made go with the cancel.
    EXPECT_EQ(Record(box), nullptr);
    EXPECT_EQ(Record(plane), nullptr);
  }
}

TEST_F(TarskSettingsDialogRunTest, OkRefusesAMissingFolderOrPrefixAndStaysOpen) {
  struct Case {
    const char* name;
    std::wstring folder;
    std::wstring prefix;
    const wchar_t* message;
  };
  // Blanks and closing backslashes are dropped before the check, so three blanks or two
  // backslashes count as empty and get the same message as no text.
  const Case cases[] = {
      {"empty folder", L"", L"VCRT_", L"Folder location can not be empty"},
      {"blank folder", L"   ", L"VCRT_", L"Folder location can not be empty"},
      {"only backslashes", L"\\\\", L"VCRT_", L"Folder location can not be empty"},
      {"missing folder", folder + L"\\nowhere", L"VCRT_",
       L"Folder location does not exist, you must enter\na valid folder name."},
      {"empty prefix", folder, L"", L"File prefix can not be empty"},
      {"blank prefix", folder, L"  ", L"File prefix can not be empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedUser::ClearLog();
    CTarskSettingsDlg dialog;
    bool open = false;
    std::wstring kept;
    EXPECT_EQ(Run(dialog, DialogScript::ForTemplate(IDD_TARSK_SETTINGS)
                              .SetText(D::idc_folder, c.folder)
                              .SetText(D::idc_prefix, c.prefix)
                              .SetText(D::idc_sequence_start, L"9")
                              .Click(IDOK)
                              .Call([&](HWND d) {
                                // Looked at after the refused OK and before the cancel, the only
                                // moment that shows the dialog stayed open with the typed folder
                                // still in it.
                                open = ::IsWindow(d) && ::IsWindowVisible(d);
                                kept = ItemText(d, D::idc_folder);
                              })
                              .Click(IDCANCEL)),
              IDCANCEL);
    EXPECT_TRUE(open);
    EXPECT_EQ(kept, c.folder);
    const std::vector<std::wstring> expected = {c.message};
    EXPECT_EQ(Boxes(), expected);
    const auto boxes = ScriptedUser::Log(ShownKind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    // The low four bits of the flags hold the set of buttons; the mask leaves out the icon and
    // other bits.
    EXPECT_EQ(boxes[0].flags & 0xF, static_cast<UINT>(MB_OK));
    EXPECT_EQ(std::wstring(*TarskDocumentFolder), folder);
    EXPECT_EQ(std::wstring(*TarskDocumentFilePrefix), L"VCRT_");
    // The 9 typed as sequence start is not stored: a refused OK leaves folder, prefix and counter
    // as they were.
    EXPECT_EQ(TarskDocumentNextSequence, 0);
  }
}

TEST_F(TarskSettingsDialogRunTest, OkStoresFolderPrefixAndTheSequenceStart) {
  // It must exist, or OK would refuse it and the change of folder would never be stored.
  std::filesystem::create_directories(Home() + "/other");
  const std::wstring other = HomeWindowsPath() + L"\\other";
  struct Case {
    const char* name;
    std::wstring folder;
    const wchar_t* prefix;
    std::wstring storedFolder;
    const wchar_t* storedPrefix;
    int next;
  };
  // Folder and prefix are compared after they are tidied. If both still match, the typed 12
  // becomes the next number; if either is really new, the typed start is dropped and the sequence
  // begins at 0.
  const Case cases[] = {
      {"same folder and prefix: the typed start", folder, L"VCRT_", folder, L"VCRT_", 12},
      {"a trailing backslash goes", folder + L"\\\\", L"VCRT_", folder, L"VCRT_", 12},
      {"leading blanks go", L"  " + folder, L"  VCRT_", folder, L"VCRT_", 12},
      {"prefix in other case: the same sequence", folder, L"vcrt_", folder, L"vcrt_", 12},
      {"other prefix: a new sequence", folder, L"Tex", folder, L"Tex", 0},
      {"other folder: a new sequence", other, L"VCRT_", other, L"VCRT_", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    *TarskDocumentFolder = folder.c_str();
    *TarskDocumentFilePrefix = L"VCRT_";
    // Neither 12 nor 0, so a counter that was not written at all would show up in each case.
    TarskDocumentNextSequence = 4;
    CTarskSettingsDlg dialog;
    EXPECT_EQ(Run(dialog, DialogScript::ForTemplate(IDD_TARSK_SETTINGS)
                              .SetText(D::idc_folder, c.folder)
                              .SetText(D::idc_prefix, c.prefix)
                              .SetText(D::idc_sequence_start, L"12")
                              .Click(IDOK)),
              IDOK);
    EXPECT_EQ(std::wstring(*TarskDocumentFolder), c.storedFolder);
    EXPECT_EQ(std::wstring(*TarskDocumentFilePrefix), c.storedPrefix);
    EXPECT_EQ(TarskDocumentNextSequence, c.next);
    // The dialog's own fields take the stored values too, so names formed from it after OK agree
    // with the document settings.
    EXPECT_EQ(dialog.m_nSequenceStart, c.next);
    EXPECT_EQ(std::wstring(dialog.m_Folder.GetString()), c.storedFolder);
  }
}

TEST_F(TarskSettingsDialogRunTest, OkGivesTheFixedValuesToEveryListedRecord) {
  CTarskUserData* brick = GiveBoxARecord();
  // The answer has to wait in the queue before the colour button is clicked, as the chooser opens
  // during DoModal.
  ScriptedUser::QueueColorAnswer(RGB(10, 20, 30));
  CTarskSettingsDlg dialog;
  EXPECT_EQ(Run(dialog, DialogScript::ForTemplate(IDD_TARSK_SETTINGS)
                            .SetText(D::idc_width, L"256")
                            .Check(D::idc_custom_height)
                            .Click(D::idc_color)
                            .Check(D::idc_png)
                            .Click(IDOK)),
            IDOK);
  EXPECT_EQ(TarskFixedFillColor, RGB(10, 20, 30));
  EXPECT_FALSE(TarskFixedHeight);
  ASSERT_EQ(Record(box), brick);
  EXPECT_EQ(brick->m_nWidth, 256);
  EXPECT_EQ(brick->m_nHeight, 32);  // its own height: the height is custom
  EXPECT_EQ(brick->m_FillColor.ToCOLORREF(), RGB(10, 20, 30));
  ASSERT_NE(Record(plane), nullptr);
  EXPECT_EQ(Record(plane)->m_nWidth, 256);
  // The height is custom, so OK does not write it and the new record keeps the 512 it began with.
  EXPECT_EQ(Record(plane)->m_nHeight, 512);
  EXPECT_EQ(Record(plane)->m_FillColor.ToCOLORREF(), RGB(10, 20, 30));
  EXPECT_EQ(dialog.m_nFileFormat, 2);
  // The dialog's names follow: sequenced, in the chosen format.
  EXPECT_EQ(std::wstring(TextureFileForObject(1, dialog)), folder + L"\\VCRT_000.png");
}

// Sizes run from 1 to 4096, and 0 and 4097 lie just outside. Here a bad value is refused with a
// message, unlike in the list's cells, where a number too large is brought down to 4096.
TEST_F(TarskSettingsDialogRunTest, FixedSizesMustBeTextureSizes) {
  for (const wchar_t* typed : {L"0", L"4097", L"-3", L"many"}) {
    SCOPED_TRACE(std::string(typed, typed + wcslen(typed)));
    ScriptedUser::ClearLog();
    CTarskSettingsDlg dialog;
    bool open = false;
    EXPECT_EQ(Run(dialog, DialogScript::ForTemplate(IDD_TARSK_SETTINGS)
                              .SetText(D::idc_height, typed)
                              .Click(IDOK)
                              .Call([&](HWND d) { open = ::IsWindowVisible(d) != FALSE; })
                              .Click(IDCANCEL)),
              IDCANCEL);
    EXPECT_TRUE(open);
    EXPECT_EQ(Boxes().size(), 1u);
  }
}

TEST_F(TarskSettingsDialogRunTest, CancelTakesBackWhatTheDialogDid) {
  CTarskUserData* brick = GiveBoxARecord();
  // File name and width must be custom for their cells to take typed text.
  TarskAutoSequence = false;
  TarskFixedWidth = false;
  CTarskSettingsDlg dialog;
  int typedWidth = 0;
  std::wstring typedName;
  // The width cell is pressed twice, once to pick the row and once to open the edit box. The row
  // is already picked when the file cell's turn comes, so one press is enough there.
  EXPECT_EQ(Run(dialog, DialogScript::ForTemplate(IDD_TARSK_SETTINGS)
                            .Call(PressCell(dialog, 0, 1))
                            .Call(PressCell(dialog, 0, 1))
                            .SetText(CQuarnUiGridListCtrl::kCellEditId, L"300")
                            .Key(CQuarnUiGridListCtrl::kCellEditId, L"Enter")
                            .Call(PressCell(dialog, 0, 0))
                            .SetText(CQuarnUiGridListCtrl::kCellEditId, L"Marble")
                            .Key(CQuarnUiGridListCtrl::kCellEditId, L"Enter")
                            .Call([&](HWND) {
                              // Enter writes straight into the record while the dialog is still
                              // open. Cancel therefore has to put old values back; it cannot
                              // simply throw the input away.
                              typedWidth = brick->m_nWidth;
                              typedName = std::wstring(brick->m_FileName);
                            })
                            .Click(IDCANCEL)),
            IDCANCEL);
  EXPECT_EQ(typedWidth, 300);
  EXPECT_EQ(typedName, L"Marble");
  ASSERT_EQ(Record(box), brick);  // the record that was there stays...
  EXPECT_EQ(brick->m_nWidth, 64);  // ...as it was
  EXPECT_EQ(std::wstring(brick->m_FileName), folder + L"\\Brick");
  EXPECT_EQ(Record(plane), nullptr);  // the one the dialog made goes
  // OK keeps what was typed, even while the box is still open: the names
  // go into the folder.
  CTarskSettingsDlg again;
  // No Enter follows the typed name, so OK itself has to finish the open edit before it stores
  // anything.
  EXPECT_EQ(Run(again, DialogScript::ForTemplate(IDD_TARSK_SETTINGS)
                           .Call(PressCell(again, 0, 0))
                           .Call(PressCell(again, 0, 0))
                           .SetText(CQuarnUiGridListCtrl::kCellEditId, L"Marble")
                           .Click(IDOK)),
            IDOK);
  EXPECT_EQ(std::wstring(TextureFileForObject(0, again)), folder + L"\\Marble.jpg");
  // The plane's record has no name typed, so it receives the first default name.
  EXPECT_EQ(std::wstring(TextureFileForObject(1, again)), folder + L"\\VantorRenderTexture_000.jpg");
}

// Picking a row selects its object in the document and deselects the other; a press below the last
// row clears both. One press on the fill cell is enough to open the colour chooser.
TEST_F(TarskSettingsDialogRunTest, PickingRowsPicksTheirObjectsAndTheFillCellChoosesAColour) {
  CTarskUserData* brick = GiveBoxARecord();
  // With a fixed fill, OK would write the fixed colour over the one chosen in the cell.
  TarskFixedFill = false;
  ScriptedUser::QueueColorAnswer(RGB(0, 90, 180));
  CTarskSettingsDlg dialog;
  bool planeOnly = false, noneAfter = false;
  EXPECT_EQ(Run(dialog, DialogScript::ForTemplate(IDD_TARSK_SETTINGS)
                            .Call(PressCell(dialog, 1, 2))
                            .Call([&](HWND) { planeOnly = plane->IsSelected() && !box->IsSelected(); })
                            .Call(PressCell(dialog, 0, 3))
                            .Call([&](HWND) {
                              // Two pixels above the bottom edge of the list, well below its two
                              // rows, so the press hits no row.
                              RECT client{};
                              dialog.m_List.GetClientRect(&client);
                              EXPECT_TRUE(ScriptedUser::Perform(dialog.m_List.m_hWnd,
                                                                headless::UserAction::ClickAt(5, client.bottom - 2)));
                              noneAfter = !plane->IsSelected() && !box->IsSelected();
                            })
                            .Click(IDOK)),
            IDOK);
  EXPECT_TRUE(planeOnly);
  EXPECT_TRUE(noneAfter);
  EXPECT_EQ(brick->m_FillColor.ToCOLORREF(), RGB(0, 90, 180));
  // Just one chooser was opened: the press on the plane's height cell and the one on empty space
  // bring up none.
  EXPECT_EQ(ScriptedUser::Log(ShownKind::Color).size(), 1u);
}

TEST_F(TarskSettingsDialogRunTest, BrowseFillsInTheChosenFolder) {
  // A real folder, because the OK that follows checks that it exists.
  std::filesystem::create_directories(Home() + "/picked");
  const std::wstring picked = HomeWindowsPath() + L"\\picked";
  ScriptedUser::QueueFolderAnswer(picked);
  CTarskSettingsDlg dialog;
  std::wstring shown;
  EXPECT_EQ(Run(dialog, DialogScript::ForTemplate(IDD_TARSK_SETTINGS)
                            .Click(D::idc_browse)
                            .Call([&](HWND d) { shown = ItemText(d, D::idc_folder); })
                            .Click(IDOK)),
            IDOK);
  // Compared without regard to case, as Windows paths are, since the chooser may answer the path
  // in another case.
  EXPECT_TRUE(win32::EqualNoCase(shown, picked));
  EXPECT_TRUE(win32::EqualNoCase(std::wstring(*TarskDocumentFolder), picked));
  const auto folders = ScriptedUser::Log(ShownKind::Folder);
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_EQ(folders[0].caption, L"Select Folder for Tarsked Textures");
  EXPECT_EQ(folders[0].text, L"Selected folder:");
}

// ---------------------------------------------------------------- the list alone

class TarskListTest : public TarskSettingsDlgTest {
 protected:
  void SetUp() override {
    TarskSettingsDlgTest::SetUp();
    // The list is a child window and needs a parent that exists first; a bare static window is
    // enough.
    ASSERT_TRUE(parent.CreateEx(0, L"Static", L"", WS_POPUP | WS_VISIBLE, 0, 0, 420, 200, nullptr, 0));
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 400, 120), &parent, 77));
    list.SetupColumns();
    record.m_FileName = L"C:\\t\\Brick";
    record.m_nWidth = 64;
    record.m_nHeight = 32;
    record.m_FillColor = LX_Color(0, 200, 0);
    // The record names the box as its owner but is not attached to it. It stays a member of the
    // fixture, so nothing may delete it.
    record.m_pOwner = box;
    ASSERT_EQ(list.AddRow(&record), 0);
  }
  void TearDown() override {
    // Destroying the parent takes the list's window with it, while the record its row points to is
    // still alive. The check covers a SetUp that failed before the window was made.
    if (::IsWindow(parent.m_hWnd)) parent.DestroyWindow();
    TarskSettingsDlgTest::TearDown();
  }
  CWnd parent;
  CQnTarskListCtrl list;
  CTarskUserData record;
};

TEST_F(TarskListTest, ColumnsShareTheWidth) {
  CRect client;
  list.GetClientRect(&client);
  const int w = client.Width();
  EXPECT_EQ(list.GetColumnCount(), 4);
  // Each share is cut to whole pixels, so the columns may fall a little short of the full width:
  // 399 pixels give 179, 79, 79 and 59, together 396.
  const int expected[4] = {static_cast<int>(0.45 * w), static_cast<int>(0.2 * w), static_cast<int>(0.2 * w),
                           static_cast<int>(0.15 * w)};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(list.GetColumnWidth(i), expected[i]);
    EXPECT_FALSE(list.IsColumnResizingEnabled(i));
  }
  EXPECT_EQ(std::wstring(list.GetItemText(0, 1).GetString()), L"64");
  EXPECT_EQ(std::wstring(list.GetItemText(0, 2).GetString()), L"32");
}

TEST_F(TarskListTest, RowsShowWhatTheModesDecideInGrey) {
  struct Case {
    const char* name;
    bool on;
    std::vector<std::wstring> texts;
    bool grey;
    COLORREF fill;
  };
  // The custom row has three texts for four columns, because its fill cell shows only the record's
  // colour. When fixed, that cell shows the word over the common colour.
  const Case cases[] = {
      {"fixed and automatic", true, {L"Auto Sequenced...", L"Fixed", L"Fixed", L"Fixed"}, true, RGB(255, 255, 0)},
      {"custom", false, {L"C:\\t\\Brick", L"64", L"32"}, false, RGB(0, 200, 0)},
  };
  // Unlike the record's green, so the pixel read below tells which of the two colours was used.
  TarskFixedFillColor = RGB(255, 255, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TarskAutoSequence = TarskFixedWidth = TarskFixedHeight = TarskFixedFill = c.on;
    // Emptied just before the repaint. UpdateWindow paints at once, so the log then holds this
    // drawing only.
    win32::ResetDrawnTextLog();
    list.Invalidate(TRUE);
    list.UpdateWindow();
    std::vector<std::wstring> texts;
    for (const win32::DrawnText& text : win32::DrawnTextLog()) {
      if (text.window != list.m_hWnd) continue;
      texts.push_back(text.text);
      EXPECT_EQ(text.color, c.grey ? ::GetSysColor(COLOR_GRAYTEXT) : ::GetSysColor(COLOR_WINDOWTEXT));
    }
    EXPECT_EQ(texts, c.texts);
    RECT fill{};
    ASSERT_TRUE(list.GetCellRect(0, CQnTarskListCtrl::column_fill, fill));
    // Read near the top right corner and not in the middle, where the word drawn in the cell could
    // be hit.
    EXPECT_EQ(win32::ReadSurfacePixel(list.m_hWnd, fill.right - 2, fill.top + 2), c.fill);
  }
}

// The leading number counts: "12px" gives 12 and " 40" gives 40. Numbers too large become 4096,
// even one that would overflow an int. Zero, negative or unreadable input is ignored.
TEST_F(TarskListTest, TypedSizesKeepToTextureSizes) {
  struct Case {
    const wchar_t* typed;
    int size;
  };
  const Case cases[] = {
      {L"300", 300}, {L"12px", 12}, {L" 40", 40},       {L"0", 0},
      {L"many", 0},  {L"", 0},      {L"4096", 4096}, {L"99999999999", 4096},
      {L"-4", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed, c.typed + wcslen(c.typed)));
    // Set back for each case, so that a kept size shows as 64 or 32 and not as the previous case's
    // value.
    record.m_nWidth = 64;
    record.m_nHeight = 32;
    // The answer is 1 even when the size is ignored: it says that there was a cell to edit, not
    // that the value was taken.
    EXPECT_EQ(list.OnEndEdit(0, CQnTarskListCtrl::column_width, c.typed), 1);
    EXPECT_EQ(list.OnEndEdit(0, CQnTarskListCtrl::column_height, c.typed), 1);
    // 0: the old size stays.
    EXPECT_EQ(record.m_nWidth, c.size != 0 ? c.size : 64);
    EXPECT_EQ(record.m_nHeight, c.size != 0 ? c.size : 32);
    EXPECT_EQ(std::wstring(list.GetItemText(0, 1).GetString()), std::to_wstring(record.m_nWidth));
  }
  EXPECT_EQ(list.OnEndEdit(0, CQnTarskListCtrl::column_file, L"Marble"), 1);
  // The list stores the name as typed; the folder is added later, when the texture's file name is
  // formed.
  EXPECT_EQ(std::wstring(record.m_FileName), L"Marble");
  EXPECT_EQ(std::wstring(list.GetItemText(0, 0).GetString()), L"Marble");
  // Nothing to edit without a row.
  EXPECT_EQ(list.OnEndEdit(-1, 1, L"5"), 0);
  // A negative column is turned away like a missing row, and so is row 3, as the list holds just
  // one.
  EXPECT_EQ(list.OnEndEdit(0, -1, L"5"), 0);
  EXPECT_EQ(list.OnEndEdit(3, 1, L"5"), 0);
}

}  // namespace
