/*
 * Saves and restores the engine's radiosity solution as a file, by path or through a file dialog,
 * and asks whether a solution is to be stored with a saved model. The engine calls the progress
 * callbacks while it writes or reads; they turn each record into text, deliver it, and note a lack
 * of memory in g_bOutOfMemory. Save and restore clear that flag before the engine call and read it
 * afterwards, so the two must not overlap. A restore also sets the solution flag and the event
 * watcher's dirty marks, on which it depends whether the next render keeps the restored scene.
 */
#include "RadiositySolutionFiles.h"

#include "core/ProgressDlg.h"
#include "core/VantorApp.h"
#include "core/VantorCommandBodies.h"
#include "core/VantorDialogLocalizer.h"
#include "core/VantorDocumentRecords.h"
#include "core/VantorLocalize.h"
#include "core/VantorPlugIn.h"
#include "render/RadiosityRenderStep.h"
#include "render/RadiosityState.h"
#include "render/VantorOxDoc.h"

#include <afxdlgs.h>

#include <cmath>
#include <memory>

namespace {

// Set by both callbacks on action -2. While it is set, an engine result above 0 does not count as
// success.
bool g_bOutOfMemory = false;
// The name last chosen in each dialog, offered again the next time; save and restore keep theirs
// apart.
CString g_SaveFileName, g_RestoreFileName;

// Each shown percent sign is one: "%%" of a text that is not formatted
// stands for one.
CString Shown(CString text) {
  text.Replace(L"%%", L"%");
  return text;
}

// The fraction is cut, not rounded, so 100 appears only when it reaches 1: 0.075 gives 7, printed
// as 07. Shown runs after Format, so a format with four percent signs (Format leaves two) and one
// with two both end with a single sign.
CString Percentage(const wchar_t* format, float fraction) {
  CString text;
  text.Format(format, int(std::trunc(double(fraction) * 100.0)));
  return Shown(text);
}

void Deliver(const CString& text) {
  if (g_pProgressDialog != nullptr && !text.IsEmpty()) {
    SetProgressDialogText(text, 1);
    // Paints at once: the engine call that led here has not yet returned to a message loop.
    if (::IsWindow(g_pProgressDialog->GetSafeHwnd())) g_pProgressDialog->UpdateWindow();
  } else if (!text.IsEmpty()) {
    // Passed as an argument, because a percent sign in the text would otherwise be read as a
    // format.
    QuarnApp().Print(L"%s", text.GetString());
  }
}

// Answers null for a plug-in that is not photometric, so that SetRadiositySolutionCurrent leaves
// the flag alone for it.
CVantorPlugIn* Photometric(CVantorPlugIn* plugin) {
  return plugin != nullptr && plugin->IsPhotometric() ? plugin : nullptr;
}

}  // namespace

CString SaveRadiosityProgressText(const _OX3_RAD_CB_INFO& info) {
  switch (info.action) {
    case 300:
      return Shown(LocalizeString(L"Solution 00%% completed", 1840));
    case 301:
      return Percentage(LocalizeString(L"\rSolution %2.2d%%%% completed", 1841), info.fraction);
    case 302:
      return Shown(LocalizeString(L"\nSolution 100%% completed\n", 1842));
    case -1:
      return LocalizeString(L"File save aborted\n", 1843);
    case -2:
      return LocalizeString(L"Out of memory\n", 1844);
    default:
      return CString();
  }
}

CString RestoreRadiosityProgressText(const _OX3_RAD_CB_INFO& info) {
  switch (info.action) {
    case 100:
      return Shown(LocalizeString(L"Voxelizing 00%% completed\n", 1848));
    case 101:
      return Percentage(LocalizeString(L"\rVoxelizing %2.2d%% completed", 1849), info.fraction);
    case 102:
      return L"\nVoxelizing completed\n";
    case 200:
      return Shown(LocalizeString(L"\nSolution 00%% completed", 1845));
    case 201:
      return Percentage(LocalizeString(L"\rSolution %2.2d%% completed", 1846), info.fraction);
    case 202:
      return LocalizeString(L"\nDone reading solution\n", 1847);
    case -2:
      return LocalizeString(L"Out of memory\n", 1851);
    case -1:
      return LocalizeString(L"Radiosity file restore aborted\n", 1850);
    // An unknown action is shown with its number, whereas the save's text for one is empty.
    default: {
      CString text;
      text.Format(LocalizeString(L"\npInfo->action(%d)\n", 1852), info.action);
      return text;
    }
  }
}

int SaveRadiosityProgress(_OX3_RAD_CB_INFO* info, void*) {
  if (info == nullptr) return 1;
  Deliver(SaveRadiosityProgressText(*info));
  // Only the lack of memory answers 0 here; an abort (-1) answers 1 like the other actions.
  if (info->action == -2) {
    g_bOutOfMemory = true;
    return 0;
  }
  return 1;
}

int RestoreRadiosityProgress(_OX3_RAD_CB_INFO* info, void*) {
  if (info == nullptr) return 1;
  Deliver(RestoreRadiosityProgressText(*info));
  if (info->action == -2) g_bOutOfMemory = true;
  // An abort answers 0 here too, but does not set g_bOutOfMemory: the restore learns of it from
  // the engine's result alone.
  return info->action == -1 || info->action == -2 ? 0 : 1;
}

bool SaveRadiositySolution(CVantorOxDoc& doc, CVantorPlugIn& plugin, const wchar_t* path) {
  doc.UpdateScale();
  // The flag outlives a call, so one left set by an earlier run would turn this save into a
  // failure.
  g_bOutOfMemory = false;
  const int result = doc.WriteRadiosityFile(path, &SaveRadiosityProgress, &plugin, 0, 0, 0);
  return result > 0 && !g_bOutOfMemory;
}

namespace {

// The decals a restored solution brought read their pictures when the
// scene is rendered: a picture that cannot be read is told at every render
// of the scene, as the translation tells it.
void NoteRestoredPictures(CVantorOxDoc& doc) {
  for (COx3Mesh* mesh : static_cast<COx3Doc&>(doc).Meshes())
    for (int i = 0; i < mesh->DecalCount(); ++i) {
      COx3Decal* decal = mesh->Decal(i);
      int width = 0, height = 0;
      wchar_t reason[256] = {}, file[MAX_PATH + 1] = {};
      // A result above 0 means the picture can be read. For the others GetInfo leaves the reason,
      // which is passed on only when the decal has a file name to go with it.
      if (decal == nullptr || decal->GetInfo(&width, &height, reason, 256) > 0) continue;
      if (decal->FileName(file, MAX_PATH + 1) > 0) doc.NotePictureRefused(file, reason, false);
    }
}

}  // namespace

// Marks everything out of date first and takes that back only after a full success, so a read that
// fails or is aborted leaves the scene dirty and the solution not current.
bool RestoreRadiositySolution(CVantorOxDoc& doc, CVantorPlugIn& plugin, const wchar_t* path) {
  doc.UpdateScale();
  g_bOutOfMemory = false;
  SetRadiositySolutionCurrent(Photometric(&plugin), false);
  plugin.EventWatcher().SetAllDirty();
  // The engine reads the solution through this temporary view, which is freed on return, after the
  // last use of the document here.
  auto view = std::make_unique<COx3View>(&doc, L"Restore view....");
  {
    // Switches MFC to this module's state, where the dialog's resources are looked up; the block
    // ends the switch before the engine starts to read.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    g_pProgressDialog = new CProgressDlg();
    ::Sleep(2000);
    const CString text = LocalizeString(L"Restoring Radiosity Solution", 1498);
    // Without a window the dialog is dropped and the pointer cleared, which makes Deliver send the
    // progress to the command line.
    if (!ShowProgressDialog(QuarnApp().MainWnd(), LocalizeString(L"Restoring Radiosity Solution", 1497), text)) {
      delete g_pProgressDialog;
      g_pProgressDialog = nullptr;
    }
  }
  const int result = doc.ReadRadiosityFile(path, view.get(), &RestoreRadiosityProgress, &plugin, 0, 0);
  const bool success = result > 0 && !g_bOutOfMemory;
  CloseProgressDialog();
  // Deliver tests this pointer, so it must not outlast the closed dialog.
  g_pProgressDialog = nullptr;
  doc.DeleteLights();
  SetRadiositySolutionCurrent(Photometric(&plugin), success);
  // After a success the next render keeps the scene the file brought.
  plugin.EventWatcher().SetGeometryDirty(!success);
  plugin.EventWatcher().SetLightingDirty(!success);
  // Set again after the watcher calls above, since dirty marks made through the photometric
  // plug-in's watcher clear this flag.
  if (success && plugin.IsPhotometric()) RadiositySolutionCurrent = true;
  if (success) NoteRestoredPictures(doc);
  return success;
}

bool ExportRadiositySolution(const CQuarnCommandContext& context, CVantorPlugIn* plugin) {
  CVantorOxDoc* doc = plugin != nullptr ? plugin->OxDoc() : nullptr;
  if (doc == nullptr) return false;
  // Always answers false, so a check can return it directly; a scripted run gets the same answer
  // without a message box.
  auto refuse = [&](const wchar_t* text, const wchar_t* caption) {
    if (context.IsInteractive()) QuarnMessageBox(QuarnApp().MainWnd(), text, caption, MB_OK | MB_ICONEXCLAMATION);
    return false;
  };
  if (plugin->Type() != 1 || doc->RenderMethod() != 1)
    return refuse(LocalizeString(L"Radiosity mode not set.", 912), LocalizeString(L"Vantor Error", 913));
  // Checked before the dialog opens, so nobody is asked for a file name when there is nothing to
  // write.
  if (doc->RadiosityModelExists() == 0)
    return refuse(LocalizeString(L"No radiosity solution to export.", 914), LocalizeString(L"Vantor Error", 915));
  CFileDialog dialog(FALSE, L"vtr", g_SaveFileName, OFN_OVERWRITEPROMPT | OFN_EXPLORER | OFN_ENABLESIZING,
                     LocalizeString(L"Vantor Radiosity (*.vtr)|*.vtr|All Files (*.*)|*.*|", 916),
                     CWnd::FromHandle(QuarnApp().MainWnd()));
  if (dialog.DoModal() != IDOK) return false;
  // Kept even if the save then fails, so a second try starts from the same name.
  g_SaveFileName = dialog.GetPathName();
  return SaveRadiositySolution(*doc, *plugin, g_SaveFileName);
}

bool ImportRadiositySolution(const CQuarnCommandContext& context, CVantorPlugIn* plugin) {
  CVantorOxDoc* doc = plugin != nullptr ? plugin->OxDoc() : nullptr;
  if (doc == nullptr) return false;
  // Where an export refuses, an import turns radiosity mode on itself, then asks whether the mode
  // took effect, as the switch may not succeed.
  if (plugin->Type() != 1 || doc->RenderMethod() != 1) {
    CVantorPlugIn::SetRadiosityMode(plugin, true);
    if (!CVantorPlugIn::IsRadiosityMode(plugin)) {
      if (context.IsInteractive())
        QuarnMessageBox(QuarnApp().MainWnd(), LocalizeString(L"Unable to enable radiosity mode.", 917),
                        LocalizeString(L"Vantor Error", 918), MB_OK | MB_ICONEXCLAMATION);
      return false;
    }
  }
  CFileDialog dialog(TRUE, L"vtr", g_RestoreFileName, OFN_FILEMUSTEXIST | OFN_EXPLORER | OFN_ENABLESIZING,
                     LocalizeString(L"Vantor Radiosity (*.vtr)|*.vtr|All Files (*.*)|*.*|", 919),
                     CWnd::FromHandle(QuarnApp().MainWnd()));
  if (dialog.DoModal() != IDOK) return false;
  g_RestoreFileName = dialog.GetPathName();
  return RestoreRadiositySolution(*doc, *plugin, g_RestoreFileName);
}

bool AskSaveRadiositySolution(CVantorOxDoc& doc, CVantorPlugIn& plugin, const CQuarnFileWriteOptions& options) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // Modes 0, 8 and 10 each rule the solution out, and without mode 2 it is not stored either.
  if (options.Mode(0) || options.Mode(8) || options.Mode(10) || !options.Mode(2)) return false;
  if (doc.RenderMethod() != 1 || doc.RadiosityModelExists() == 0) return false;
  // An out-of-date solution is not stored.
  if (plugin.IsPhotometric() && ModelChangedSinceRadiosity) return false;
  CVantorApp& app = VantorApp();
  // With the prompt turned off the answer is yes: the solution is stored without a question.
  if (!app.GetPromptSaveRadiosity()) return true;
  CSaveRadiosityQuestionDialog question(CWnd::FromHandle(QuarnApp().MainWnd()));
  const INT_PTR answer = question.DoModal();
  // The tick counts whichever button closed the dialog, so No with the tick declines this save and
  // still turns the prompt off for later ones.
  if (question.m_bDontAsk) {
    QuarnMessageBox(QuarnApp().MainWnd(),
                    LocalizeString(L"Select \"Options\" from the Quarnel Tools\nmenu and go to the Vantor tab to turn "
                                   L"the\nsave prompt back on.",
                                   1736),
                    LocalizeString(L"Vantor", 1737), MB_OK | MB_ICONINFORMATION);
    app.SetPromptSaveRadiosity(false);
  }
  return answer == IDOK;
}

// ---- "Save Radiosity Solution"

BEGIN_MESSAGE_MAP(CSaveRadiosityQuestionDialog, CVantorDialog)
  ON_WM_HELPINFO()
END_MESSAGE_MAP()

CSaveRadiosityQuestionDialog::CSaveRadiosityQuestionDialog(CWnd* parent)
    : CVantorDialog(IDD_SAVE_RADIOSITY_QUESTION, parent) {}

void CSaveRadiosityQuestionDialog::DoDataExchange(CDataExchange* pDX) {
  CVantorDialog::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_SAVE_RADIOSITY_DONT_ASK, m_bDontAsk);
}

BOOL CSaveRadiosityQuestionDialog::OnInitDialog() {
  // Lives until the base class has finished its initialization, and is destroyed on return.
  CVantorDialogLocalizer localizer(this);
  return CVantorDialog::OnInitDialog();
}

void CSaveRadiosityQuestionDialog::OnOK() {
  // Copies the check box into m_bDontAsk while the control still exists; the caller reads the
  // member after the dialog has closed.
  UpdateData(TRUE);
  EndDialog(IDOK);
}

// MFC's own OnCancel ends the dialog without reading the controls, which would lose a tick made
// before No.
void CSaveRadiosityQuestionDialog::OnCancel() {
  UpdateData(TRUE);
  EndDialog(IDCANCEL);
}

BOOL CSaveRadiosityQuestionDialog::OnHelpInfo(HELPINFO*) {
  // Help is shown only when there is a current plug-in; the request counts as handled either way.
  if (CVantorPlugIn* plugin = VantorApp().GetCurrentPlugIn(true)) plugin->DisplayHelp(GetSafeHwnd(), 42);
  return TRUE;
}

// Builds the question's template in code. Yes carries IDOK and No IDCANCEL, so Esc and the close
// box count as No, and the check box id must stay the one DoDataExchange binds.
void AddRadiositySolutionFileResources(win32::ResourceTable& table) {
  constexpr auto control = win32::ChildControl;
  win32::DialogTemplate t = win32::DialogHeader(IDD_SAVE_RADIOSITY_QUESTION, L"Save Radiosity Solution",
                                                WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 180, 70);
  t.controls = {
      control(-1, L"Static", L"Save radiosity solution with model?", SS_LEFT, 7, 7, 166, 8),
      control(IDC_SAVE_RADIOSITY_DONT_ASK, L"Button", L"Don't ask this question again.", BS_AUTOCHECKBOX | WS_TABSTOP,
              7, 22, 166, 10),
      control(IDOK, L"Button", L"&Yes", BS_DEFPUSHBUTTON | WS_TABSTOP, 35, 48, 50, 14),
      control(IDCANCEL, L"Button", L"&No", BS_PUSHBUTTON | WS_TABSTOP, 95, 48, 50, 14),
  };
  table.dialogs.push_back(t);
}
