/*
 * Carries one radiosity run from the host command to its result. Process checks the scene, builds
 * the engine view, the display conduit and perhaps a temporary light, then starts a calculation or
 * shows the existing solution and waits in the modal dialog. Meanwhile the engine reports to
 * OnProgress, which updates the shared progress figures, the dialog and the views, and the
 * dialog's buttons call Stop, Refine and Recalculate. Every return of Process goes through Finish,
 * which frees what the run owns. The free functions at the end keep the shared "model changed" and
 * "solution current" flags and ask the related questions.
 */
#include "RadiosityRenderStep.h"

#include "core/VantorApp.h"
#include "core/VantorCommandBodies.h"
#include "core/VantorCommands.h"
#include "core/VantorLocalize.h"
#include "core/VantorPlugIn.h"
#include "render/QnOxDoc.h"
#include "render/QnOxLight.h"
#include "render/RadiosityModlessDlg.h"
#include "render/RadiosityState.h"
#include "render/VantorOxDoc.h"
#include "render/VantorRadiosityDisplay.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

int Percent(float value) { return std::clamp(int(value * 100.0f), 0, 100); }

// A command-line question with Yes and No: 1 Yes (or Enter), 0 No, -1
// anything else.
int AskOnCommandLine(const wchar_t* prompt, int yesId, int noId, const wchar_t* current) {
  CQuarnGetOption get;
  get.SetCommandPrompt(prompt);
  const int yesIndex = get.AddCommandOption(LocalizeCommandOptionName(L"Yes", yesId));
  const int noIndex = get.AddCommandOption(LocalizeCommandOptionName(L"No", noId));
  // This is only the text shown as the default. Enter answers 1 whatever it says, so callers must
  // pass the word for Yes.
  get.SetCommandPromptDefault(current);
  get.AcceptNothing(true);
  const CQuarnGet::result result = get.GetOption();
  if (result == CQuarnGet::nothing) return 1;
  if (result == CQuarnGet::option) {
    if (get.OptionIndex() == yesIndex) return 1;
    if (get.OptionIndex() == noIndex) return 0;
  }
  return -1;
}

}  // namespace

CVantorRadiosity::CVantorRadiosity(bool forceRecalculation) : m_bForceRecalculation(forceRecalculation) {
  // The flag is shared beyond this object: Process sets it from the command context and Finish
  // clears it again.
  RadiosityNonInteractive = false;
}

CVantorRadiosity::~CVantorRadiosity() {
  // Does the same release as Finish for an object that never got there. After Finish the owned
  // pointers are null and nothing is left to do.
  DestroyDisplayConduit();
  if (m_pTemporaryLight != nullptr) {
    if (m_pOxDoc != nullptr) m_pOxDoc->RemoveAllLights();
    delete m_pTemporaryLight;
    m_pTemporaryLight = nullptr;
  }
  delete m_pOxView;
  m_pOxView = nullptr;
}

const wchar_t* CVantorRadiosity::OutOfMemoryText() {
  return LocalizeString(L"There is not enough memory for the radiosity solution.", 2961);
}

// Forgets the pointers this object does not own and the run's state. The view, conduit and
// temporary light are not touched, so Finish must release them first: without m_pOxDoc the light
// could no longer be taken out of the document.
void CVantorRadiosity::ClearFields() {
  m_pPlugIn = nullptr;
  m_pOxDoc = nullptr;
  m_pHostView = nullptr;
  m_pHostDoc = nullptr;
  m_bNonInteractive = m_bRunning = m_bStarted = false;
  m_pDialog = nullptr;
}

void CVantorRadiosity::Regenerate() {
  if (m_pHostDoc != nullptr && m_pHostView != nullptr) m_pHostDoc->Regen();
}

void CVantorRadiosity::DestroyDisplayConduit() {
  if (m_pDisplayConduit == nullptr) return;
  // Disabled before it is freed, so that the host does not draw through a deleted conduit. The
  // null test above allows repeated calls, which Process and Finish both make.
  m_pDisplayConduit->Disable();
  delete m_pDisplayConduit;
  m_pDisplayConduit = nullptr;
}

void CVantorRadiosity::DisplaySolution() {
  if (m_pOxDoc != nullptr && m_pDisplayConduit != nullptr)
    m_pOxDoc->DisplayRadiosity(&m_pDisplayConduit->DisplayObject());
}

// Works at any stage of Process, since each owned object may still be null. The conduit goes first
// so that the redraw no longer shows it, and ClearFields comes last because the redraw needs the
// host document and the light's removal needs the engine document. The result is handed back
// unchanged so that callers can return it directly.
int CVantorRadiosity::Finish(int result, bool regenerate) {
  DestroyDisplayConduit();
  if (regenerate) Regenerate();
  delete m_pOxView;
  m_pOxView = nullptr;
  if (m_pTemporaryLight != nullptr) {
    if (m_pOxDoc != nullptr) m_pOxDoc->RemoveAllLights();
    delete m_pTemporaryLight;
    m_pTemporaryLight = nullptr;
  }
  ClearFields();
  RadiosityNonInteractive = false;
  return result;
}

void CVantorRadiosity::ClearDirtyFlags() {
  if (m_pPlugIn != nullptr) m_pPlugIn->EventWatcher().ClearDirtyFlags();
}

// A scripted run gets its error as a line of text instead of a box that someone would have to
// close.
void CVantorRadiosity::ReportError(const wchar_t* text) {
  if (!m_bNonInteractive) {
    RadiosityMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
  } else {
    QuarnApp().Print(LocalizeString(L"Vantor Radiosity error: %s\n", 961), text);
  }
}

int CVantorRadiosity::Process(const CQuarnCommandContext& context, CVantorPlugIn* plugin) {
  m_pPlugIn = plugin;
  m_pHostDoc = context.Document();
  m_pOxDoc = plugin != nullptr ? plugin->OxDoc() : nullptr;
  m_bNonInteractive = !context.IsInteractive();
  RadiosityNonInteractive = m_bNonInteractive;
  if (m_pOxDoc == nullptr) return Finish(CQuarnCommand::failure, false);
  m_pHostView = m_pHostDoc != nullptr ? m_pHostDoc->ActiveView() : nullptr;

  // Method 1 is the radiosity mode; Refine sets the same value before it continues a solution.
  if (m_pOxDoc->RenderMethod() != 1) {
    ReportError(LocalizeString(L"Can not process radiosity soluton, radiosity mode not set", 975));
    return Finish(CQuarnCommand::failure, true);
  }

  // With a solution present, an unforced render has nothing to calculate and leaves at once, while
  // an unforced call outside a render opens the dialog on that solution. Without one, an unforced
  // render asks first and other calls calculate straight away. A forced run recalculates in either
  // case.
  bool recalculate = true;
  if (m_pOxDoc->RadiosityModelExists() != 0) {
    if (RenderInProgress && !m_bForceRecalculation) return Finish(CQuarnCommand::nothing, false);
    if (!RenderInProgress && !m_bForceRecalculation) recalculate = false;
  } else if (!m_bForceRecalculation && RenderInProgress) {
    if (!AskProcess()) return Finish(CQuarnCommand::cancel, false);
  }

  if (m_pHostView == nullptr) return Finish(CQuarnCommand::failure, false);

  int lights = 0;
  m_pOxDoc->LightList(&lights);
  COx3Sun* sun = m_pOxDoc->Sun();
  // Only a sun that is on with no other light or dome light is refused. A scene with no light at
  // all passes this test, and Start then merely warns that objects will appear black.
  if (lights == 0 && !m_pOxDoc->DomeLightsPresent() && sun != nullptr && sun->IsOn()) {
    if (!m_bNonInteractive) {
      RadiosityMessageBox(LocalizeString(L"Radiosity calculation can not be performed with\nthe sun on and no other "
                                         L"lights in the scene.",
                                         976),
                          MB_OK | MB_ICONINFORMATION);
    } else {
      QuarnApp().Print(L"%s", LocalizeString(L"Radiosity calculation can not be performed with the sun on and no "
                                             L"other lights in the scene.\n",
                                             977));
    }
    return Finish(CQuarnCommand::failure, false);
  }

  // The engine view for the active viewport at the view's size.
  CQuarnViewport& viewport = m_pHostView->ActiveViewport();
  const int width = viewport.VP().ScreenPortWidth(), height = viewport.VP().ScreenPortHeight();
  // A view without width or height still gets an engine view of at least 1 by 1. The object
  // belongs to this run and is deleted in Finish.
  m_pOxView = CQnOxDoc::CreateOxView(m_pOxDoc, viewport.VP(), std::max(width, 1), std::max(height, 1), false,
                                     m_pHostView, -1);

  bool failed = m_pOxView == nullptr;
  if (!failed) {
    // The solution is shown in the view while the dialog is up.
    m_pDisplayConduit = new CVantorRadiosityDisplayConduit(m_pOxDoc, m_pHostView);
    // The display gets its view, window and mode before the conduit is enabled, so that no frame
    // is drawn through a half-prepared display.
    CVantorOx3RadiosityDisplay& display = m_pDisplayConduit->DisplayObject();
    display.SetView(m_pOxView);
    display.SetWindow(m_pHostView->Window());
    display.SetDisplayMode(DisplayModeFor(m_pOxDoc->m_bRadiosityWireframe));
    m_pDisplayConduit->Enable();
    // A null light is not an error here; only a light that exists but cannot be added makes the
    // run fail.
    m_pTemporaryLight = CreateDefaultLight(m_pOxDoc, viewport.View());
    if (m_pTemporaryLight != nullptr && m_pOxDoc->AddLight(m_pTemporaryLight->OxLight(), 0) == 0) failed = true;
  }
  if (!failed) {
    if (recalculate) {
      // Cleared only for a new calculation. When an existing solution is shown, the dialog still
      // finds the figures the last run reached.
      for (int& value : RadiosityProgressState) value = 0;
      failed = !Start();
    } else {
      // No progress report will come in this case, so the solution has to be put on screen here.
      DisplaySolution();
      Regenerate();
    }
  }
  // The conduit is switched off before the redraw so that the views lose the unfinished display,
  // and the redraw comes before Finish because that forgets the host document.
  if (failed) {
    if (m_pTemporaryLight != nullptr) {
      m_pOxDoc->RemoveAllLights();
      delete m_pTemporaryLight;
      m_pTemporaryLight = nullptr;
    }
    if (m_pDisplayConduit != nullptr) m_pDisplayConduit->Disable();
    Regenerate();
    DestroyDisplayConduit();
    return Finish(CQuarnCommand::failure, false);
  }

  {
    // Makes MFC use this module's own state, and so its resources, while the dialog is up. The
    // surrounding braces restore the host's state as soon as the dialog is done.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CRadiosityModlessDlg dialog(this, CWnd::FromHandle(QuarnApp().MainWnd()));
    // Points to a local object, so it is set just before DoModal and cleared before the dialog
    // goes out of scope. Progress reports reach the dialog only through this pointer, and only
    // while its window exists.
    m_pDialog = &dialog;
    dialog.DoModal();
    m_pDialog = nullptr;
  }
  // A calculation still running has no dialog to report to.
  if (m_pOxDoc->IsCalculatingRadiosity()) m_pOxDoc->PauseRadiosity(1);
  // Light out, conduit off, views drawn without it, conduit freed: each
  // owned object is released once.
  if (m_pTemporaryLight != nullptr) {
    m_pOxDoc->RemoveAllLights();
    delete m_pTemporaryLight;
    m_pTemporaryLight = nullptr;
  }
  if (m_pDisplayConduit != nullptr) m_pDisplayConduit->Disable();
  Regenerate();
  DestroyDisplayConduit();
  // Set by RanOutOfMemory during the dialog. What DoModal returned is not looked at, so this flag
  // is what turns such a run into a failure.
  if (m_bOutOfMemory) return Finish(CQuarnCommand::failure, false);
  // Success is returned only during a render. A call outside one ends with cancel even when the
  // solution was completed.
  return Finish(RenderInProgress ? CQuarnCommand::success : CQuarnCommand::cancel, false);
}

bool CVantorRadiosity::Start() {
  if (m_pOxDoc == nullptr || m_pOxView == nullptr || m_pHostView == nullptr) return false;
  int count = 0;
  COx3Light* const* lights = m_pOxDoc->LightList(&count);
  bool lit = false;
  // One light of a type other than 5 is enough to count the scene as lit.
  for (int i = 0; i < count; ++i)
    if (lights[i] != nullptr && lights[i]->LightType() != 5) lit = true;
  COx3Sun* sun = m_pOxDoc->Sun();
  // The message only informs, and the calculation starts after it. A temporary light brings it up
  // even when the loop above found the scene lit.
  if (m_pTemporaryLight != nullptr || (!lit && (sun == nullptr || !sun->IsOn())))
    RadiosityMessageBox(LocalizeString(L"Since no lights currently contribute to the radiosity\nsolution, objects "
                                       L"will appear black.",
                                       1858),
                        MB_OK | MB_ICONINFORMATION);
  // Cleared before the engine starts, so that an end announced by an earlier calculation cannot be
  // taken for the end of this one.
  m_bEndAnnounced = false;
  // The engine keeps reporting to this object through the last but one argument, so the object has
  // to outlive the calculation. Process pauses the engine before it returns.
  m_bStarted = m_pOxDoc->StartRadiosity(m_pOxView, &CVantorRadiosity::OnProgress, this, 0) > 0;
  if (m_bStarted) {
    // The new calculation has no finished solution yet, and model changes count from this moment
    // on.
    SetRadiositySolutionCurrent(m_pPlugIn, false);
    SetRadiosityModelChanged(m_pPlugIn, false);
  }
  return m_bStarted;
}

bool CVantorRadiosity::Stop() {
  if (m_pOxDoc != nullptr && m_pOxDoc->IsCalculatingRadiosity()) {
    // Zero means the engine did not pause. The running state then stays as it is, so the Stop
    // button remains available.
    if (m_pOxDoc->PauseRadiosity(1) == 0) {
      RadiosityMessageBox(LocalizeString(L"Unable to stop radiosity processing", 973), MB_OK | MB_ICONINFORMATION);
      return false;
    }
  }
  // Also reached when nothing was calculating, which brings the buttons back in line with the
  // engine.
  SetRunning(false);
  if (m_bStarted) ClearDirtyFlags();
  return true;
}

bool CVantorRadiosity::Refine() {
  if (m_pOxDoc == nullptr) return false;
  // A calculation already under way counts as success and is left alone.
  if (m_pOxDoc->IsCalculatingRadiosity()) return true;
  if (m_pOxDoc->RadiosityModelExists() == 0) return Start();
  // Yes starts over, Cancel leaves everything as it was, and No goes on refining the old solution
  // although the model differs from it.
  if (VantorApp().FindPlugInByType(1) != nullptr && ModelChangedSinceRadiosity) {
    const int answer = AskRecalculate();
    if (answer == IDYES) return Recalculate();
    if (answer == IDCANCEL) return false;
  }
  // The buttons are switched before the engine continues and switched back below if it refuses.
  SetRunning(true);
  if (m_pOxDoc->IsCalculatingRadiosity()) return true;
  m_pOxDoc->SetRenderMethod(1);
  m_bEndAnnounced = false;
  m_bStarted = m_pOxDoc->ContinueRadiosity(m_pOxView, &CVantorRadiosity::OnProgress, this) != 0;
  if (m_bStarted) SetRadiosityModelChanged(m_pPlugIn, false);
  else SetRunning(false);
  return true;
}

bool CVantorRadiosity::Recalculate() {
  // If the old calculation cannot be stopped, it goes on and no second one is started over it.
  if (!Stop()) return false;
  if (!Start()) {
    RadiosityMessageBox(LocalizeString(L"Error restarting radiosity", 974), MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  return true;
}

int CVantorRadiosity::OnProgress(_OX3_RAD_CB_INFO* info, void* data) {
  // The engine gets 1 for each report, whether or not it could be handled. A run is ended through
  // PauseRadiosity and not through this return value.
  if (info == nullptr || data == nullptr) return 1;
  return static_cast<CVantorRadiosity*>(data)->OnProgress(*info);
}

int CVantorRadiosity::OnProgress(const _OX3_RAD_CB_INFO& info) {
  // Called from the host's message loop: nothing may leave it. A report
  // that finds no memory (the solution's display, the views' redraw, the
  // dialog's texts) ends the run as the engine's own want of memory does.
  try {
    OnProgressUnguarded(info);
  } catch (CMemoryException* e) {
    // MFC throws its exceptions as pointers, and the handler that catches one has to release it.
    e->Delete();
    RanOutOfMemory();
  } catch (const std::bad_alloc&) {
    RanOutOfMemory();
  }
  return 1;
}

void CVantorRadiosity::RanOutOfMemory() {
  // Process reads this after the dialog has closed and makes the command fail.
  m_bOutOfMemory = true;
  if (m_pOxDoc != nullptr && m_pOxDoc->IsCalculatingRadiosity()) m_pOxDoc->PauseRadiosity(1);
  SetRunning(false);
  // An interactive run's dialog goes too: the command ends with the reason.
  CRadiosityModlessDlg* dialog = m_pDialog != nullptr && m_pDialog->IsAlive() ? m_pDialog : nullptr;
  // A scripted run's dialog was already ended by SetRunning(false) above, so only an interactive
  // one is closed here.
  if (dialog != nullptr && !m_bNonInteractive) dialog->EndDialog(IDCANCEL);
}

void CVantorRadiosity::OnProgressUnguarded(const _OX3_RAD_CB_INFO& info) {
  // Each report first marks the run as running, and the cases that end it set this back to false.
  SetRunning(true);
  CRadiosityModlessDlg* dialog = m_pDialog != nullptr && m_pDialog->IsAlive() ? m_pDialog : nullptr;
  auto showSteps = [&] {
    CString suffix;
    suffix.Format(LocalizeString(L" of %d", 972), info.steps);
    // The figures are recorded even without a dialog, so one opened later can start from them.
    // Step 37 of 100 with a residual of 0.125 is stored as 100, 100, 37 and 12.
    RadiosityProgressState[0] = RadiosityProgressState[1] = info.steps;
    RadiosityProgressState[2] = info.step;
    RadiosityProgressState[3] = Percent(info.residual);
    if (dialog != nullptr) {
      dialog->m_StepsBar.SetRange(0, info.steps);
      dialog->m_StepsBar.SetTextSuffix(suffix);
      dialog->m_StepsBar.SetPos(info.step);
      dialog->m_ResidualBar.SetPos(Percent(info.residual));
    }
    QuarnApp().Wait(0);
  };
  auto showResidual = [&] {
    RadiosityProgressState[3] = Percent(info.residual);
    if (dialog != nullptr) dialog->m_ResidualBar.SetPos(Percent(info.residual));
  };
  switch (info.action) {
    // Voxellizing borrows the steps bar as a plain percentage, so the label changes and the " of
    // ..." suffix is removed. Action 101 then moves the bar, 0.5 standing at 50, and action 102
    // returns it to counting steps.
    case 100:
      if (dialog != nullptr) {
        dialog->SetDlgItemText(IDC_RADIOSITY_STEPS_LABEL, L"Voxellizing:");
        dialog->m_StepsBar.SetTextSuffix(nullptr);
        dialog->m_StepsBar.SetRange(0, 100);
        dialog->m_StepsBar.SetPos(0);
      }
      break;
    case 101:
      if (dialog != nullptr) dialog->m_StepsBar.SetPos(std::clamp(int(info.fraction * 100.0f), 0, 100));
      break;
    case 102: {
      // Without a document the count falls back to 100, the range the dialog also opens with.
      const int steps = m_pOxDoc != nullptr ? m_pOxDoc->RadiositySteps() : 100;
      if (dialog != nullptr) {
        CString suffix;
        suffix.Format(LocalizeString(L" of %d", 972), steps);
        dialog->SetDlgItemText(IDC_RADIOSITY_STEPS_LABEL, L"Steps:");
        dialog->m_StepsBar.SetTextSuffix(suffix);
        dialog->m_StepsBar.SetRange(0, steps);
        dialog->m_StepsBar.SetPos(0);
      }
      break;
    }
    // Brings the new state of the solution into the views before the figures are updated. Action
    // 1003 updates the figures alone.
    case 1001:
      DisplaySolution();
      Regenerate();
      QuarnApp().Wait(0);
      showSteps();
      break;
    case 1003:
      showSteps();
      break;
    // The regular end. The announcement makes a following -2 count as a normal close instead of a
    // lack of memory, and the dirty flags are cleared while m_bStarted still tells that this run
    // began a calculation.
    case 1002:
      m_bEndAnnounced = true;
      if (m_bStarted) ClearDirtyFlags();
      SetRadiosityModelChanged(m_pPlugIn, false);
      SetRunning(false);
      showResidual();
      Regenerate();
      m_bStarted = false;
      break;
    case -2:
      // Neither done nor stopped: the engine's memory ran out.
      if (!m_bEndAnnounced) {
        RanOutOfMemory();
        m_bStarted = false;
        break;
      }
      // The end was announced by 1002 or -1, so this report only closes the run. The announcement
      // is used up here and cannot excuse a later -2.
      m_bEndAnnounced = false;
      SetRunning(false);
      showResidual();
      Regenerate();
      m_bStarted = false;
      break;
    // Only announces the end and shows the last residual. The buttons, the redraw and m_bStarted
    // are left to the -2 report.
    case -1:
      m_bEndAnnounced = true;
      showResidual();
      break;
    default:
      break;
  }
}

void CVantorRadiosity::SetRunning(bool running) {
  // Stored even when there is no dialog yet, as during the Start call in Process.
  m_bRunning = running;
  CRadiosityModlessDlg* dialog = m_pDialog != nullptr && m_pDialog->IsAlive() ? m_pDialog : nullptr;
  if (dialog == nullptr) return;
  dialog->EnableButtons(running);
  // For a scripted run the end of the calculation is what closes the dialog and lets Process carry
  // on.
  if (!running && m_bNonInteractive) dialog->EndDialog(IDOK);
}

int CVantorRadiosity::AskRecalculate() {
  if (m_bNonInteractive) {
    const int answer = AskOnCommandLine(
        LocalizeString(L"The model has changed and the radiosity solution does not match.  Recalculate radiosity "
                       L"solution?",
                       962),
        963, 964, LocalizeString(L"Yes", 965));
    // Turned into message box answers so that Refine handles both kinds of run alike. Leaving the
    // prompt with Esc gives -1 and so IDCANCEL.
    return answer == 1 ? IDYES : answer == 0 ? IDNO : IDCANCEL;
  }
  return RadiosityMessageBox(
      LocalizeString(L"The model has changed and the\nradiosity solution does not match.\n\nRecalculate radiosity "
                     L"solution?",
                     966),
      MB_YESNOCANCEL | MB_ICONQUESTION);
}

bool CVantorRadiosity::AskProcess() {
  if (m_bNonInteractive) {
    // Enter counts as Yes, while No and an abandoned prompt both give false, which makes Process
    // cancel.
    return AskOnCommandLine(LocalizeString(L"No radiosity solution to raytrace or solution is out of date, process "
                                           L"solution now?",
                                           967),
                            968, 969, LocalizeString(L"Yes", 970)) == 1;
  }
  return RadiosityMessageBox(LocalizeString(L"No radiosity solution to raytrace\nor solution is out of date.\n\n"
                                            L"Process radiosity solution?",
                                            971),
                             MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// ---- Free functions

int RadiosityMessageBox(const wchar_t* text, UINT flags) {
  return QuarnMessageBox(QuarnApp().MainWnd(), text, LocalizeString(L"Vantor Radiosity", 960), flags);
}

// Answers the previous value, so a caller can put it back later. False also comes back when the
// plug-in is null or not photometric; the flag is then unchanged, so false alone does not tell
// what it held.
bool SetRadiosityModelChanged(CQnRenderPlugIn* plugin, bool value) {
  if (plugin == nullptr || !plugin->IsPhotometric()) return false;
  const bool previous = ModelChangedSinceRadiosity;
  ModelChangedSinceRadiosity = value;
  return previous;
}

bool SetRadiositySolutionCurrent(CQnRenderPlugIn* plugin, bool value) {
  if (plugin == nullptr || !plugin->IsPhotometric()) return false;
  const bool previous = RadiositySolutionCurrent;
  RadiositySolutionCurrent = value;
  return previous;
}

// A changed model without any solution is not out of date by this test, because there is nothing
// to compare it with.
bool IsRadiositySolutionOutOfDate(CQnOxDoc* doc, CQnRenderPlugIn* plugin) {
  return doc != nullptr && plugin != nullptr && plugin->IsPhotometric() && ModelChangedSinceRadiosity &&
         doc->RadiosityModelExists() != 0;
}

// Offers no Cancel, unlike AskRecalculate, so the caller gets a plain yes or no.
bool AskRecalculateBeforeRender() {
  const int answer = QuarnMessageBox(
      QuarnApp().MainWnd(),
      LocalizeString(L"The model has changed and the\nradiosity solution does not match.\n\nRecalculate radiosity solution?",
                     1739),
      LocalizeString(L"Vantor", 1738), MB_YESNO | MB_ICONQUESTION);
  return answer == IDYES;
}

CQuarnCommand::result AskAllowRenderedViewportMode() {
  CQuarnGetOption get;
  get.SetCommandPrompt(LocalizeString(L"Allow rendered viewport mode?", 978));
  const int yes = get.AddCommandOption(LocalizeCommandOptionName(L"Yes", 979));
  const int no = get.AddCommandOption(LocalizeCommandOptionName(L"No", 980));
  // The default shown is the present setting, and Enter keeps it. This differs from
  // AskOnCommandLine, where Enter means Yes.
  get.SetCommandPromptDefault(AllowRenderedViewportMode ? LocalizeString(L"Yes", 981) : LocalizeString(L"No", 982));
  get.AcceptNothing(true);
  const CQuarnGet::result result = get.GetOption();
  if (result == CQuarnGet::option) {
    if (get.OptionIndex() == yes) AllowRenderedViewportMode = true;
    if (get.OptionIndex() == no) AllowRenderedViewportMode = false;
  }
  // Leaving the prompt without choosing also ends here, with the setting unchanged and success as
  // the result.
  return CQuarnCommand::success;
}
