/*
 * Carries render requests from the host to the engine and keeps the engine objects they need.
 * Loading the plug-in prepares the toolkit and starts the event watcher, whose document events
 * call back into CreateOxDoc and DeleteOxDoc to replace the single engine document. A request
 * makes a job with NewOxRender, runs it through the host's framework and turns the integer result
 * into a command result, 0 being success. The job lives for that one request: it is deleted here,
 * or handed to OnRenderOutOfMemory after an exception. Toolkit, document and job come from virtual
 * functions, so a subclass can supply its own.
 */
#include "QnRenderPlugIn.h"

#include <ox3objects.h>

#include "core/VantorApp.h"
#include "core/VantorLocalize.h"
#include "core/VantorMaterialHooks.h"
#include "core/VantorObjectProperties.h"
#include "render/QnOxDoc.h"
#include "render/QnOxRender.h"
#include "render/QnOxToolkit.h"
#include "render/RadiosityState.h"
#include "render/RenderJobEnd.h"
#include "renderwindow/QnOxRenderFrame.h"
#include "renderwindow/VantorRenderCompleteSound.h"

namespace {

// Saves the application's rendering flag, sets it, and gives it its saved
// value back on every way out.
class RenderingScope {
 public:
  // The old value is kept rather than assumed false, so that a scope inside another one does not
  // clear the flag while the outer render still runs.
  RenderingScope() : m_saved(VantorApp().m_bRendering) { VantorApp().m_bRendering = true; }
  ~RenderingScope() { VantorApp().m_bRendering = m_saved; }
  RenderingScope(const RenderingScope&) = delete;
  RenderingScope& operator=(const RenderingScope&) = delete;

 private:
  bool m_saved;
};

// Prints the host's text for the framework's result.
void PrintRenderResult(const CQnOxRender& job, int result) {
  LX_wString text;
  job.RenderReturnCodesToString(result, text);
  QuarnApp().Print(L"%s\n", text.Array());
}

// A render that failed for a reason ends with it: its window, when it has
// one, goes with what it holds, the job is deleted and the reason told.
CQuarnCommand::result EndFailedJob(CQnOxRender*& job, const CQuarnCommandContext& context) {
  // Copied out before the job is deleted, because the message below still needs the reason.
  const CRenderFailure failure = job->Failure();
  if (CQnOxRenderFrame* frame = job->RenderFrame(); frame != nullptr && ::IsWindow(frame->GetSafeHwnd()))
    frame->DestroyWindow();
  delete job;
  // The parameter refers to the caller's own pointer. Once it is null, an exception from the next
  // call reaches the caller's handler without a pointer to a deleted job.
  job = nullptr;
  return EndFailedRender(failure, context, LocalizeString(L"Quarn Render", 1532));
}

}  // namespace

CQnRenderPlugIn::CQnRenderPlugIn() : m_EventWatcher(this) {}

CQnRenderPlugIn::~CQnRenderPlugIn() {
  delete m_pOxDoc;
  m_pOxDoc = nullptr;
  delete m_pOxToolkit;
  m_pOxToolkit = nullptr;
  if (m_hMenu != nullptr) {
    // Out of the host's menu bar first: the host must not keep a popup of
    // a menu that is gone.
    for (int i = 0; i < GetMenuItemCount(m_hMenu); ++i) RemovePlugInMenuFromQuarn(m_hMenu, i);
    DestroyMenu(m_hMenu);
    m_hMenu = nullptr;
  }
}

bool CQnRenderPlugIn::OnLoadPlugIn() {
  LX_wString path;
  GetPlugInRegistryKey(path);
  path += L"\\Paths";
  if (!ReadToolkitPaths(path)) return false;
  if (m_pOxToolkit == nullptr) m_pOxToolkit = NewOxToolkit();
  if (m_pOxToolkit == nullptr) {
    QuarnApp().Print(LocalizeString(L"\"%s\", was unable to create toolkit object\n", 1550), LocalPlugInName());
    return false;
  }
  // Init succeeds with 1 or more; 0 or a negative answer is a failure. After a failure the toolkit
  // object stays, so a later load tries Init again on the same object; after a success Init is
  // skipped.
  if (!m_bToolkitInitialized && m_pOxToolkit->Init(m_ToolkitPath1, m_ToolkitPath2, m_ToolkitPath3) < 1) {
    QuarnApp().Print(LocalizeString(L"\"%s\", was unable to initialize toolkit object\n", 1551), LocalPlugInName());
    return false;
  }
  m_bToolkitInitialized = true;
  m_pOxToolkit->SetHeapGenerateExceptions(0);
  CQuarnDoc* doc = QuarnApp().ActiveDoc();
  m_EventWatcher.Register();
  m_EventWatcher.Enable(true);
  // A document that was open before the watcher was registered has raised its events already.
  // Calling the handler directly gives it an engine document and sets all the dirty flags.
  if (doc != nullptr) m_EventWatcher.OnNewDocument(*doc);
  return true;
}

void CQnRenderPlugIn::OnUnloadPlugIn() {
  m_EventWatcher.Enable(false);
  m_EventWatcher.UnRegister();
}

void CQnRenderPlugIn::LoadProfile(const wchar_t* section, CQuarnProfileContext& pc) {
  m_ProfileSection = section;
  m_pProfileContext = &pc;
}

CQuarnCommand::result CQnRenderPlugIn::Render(const CQuarnCommandContext& context, bool preview) {
  return RunRender(context, preview, nullptr);
}

bool CQnRenderPlugIn::CreateOxDoc(CQuarnDoc& doc) {
  // The old document goes first and leaves a null pointer, so an exception from NewOxDoc cannot
  // leave m_pOxDoc pointing at a deleted object.
  DeleteOxDoc();
  m_pOxDoc = NewOxDoc(doc);
  m_EventWatcher.SetModelUnits(doc.Properties().ModelUnitSystem());
  return m_pOxDoc != nullptr;
}

void CQnRenderPlugIn::DeleteOxDoc() {
  delete m_pOxDoc;
  m_pOxDoc = nullptr;
}

// When memory for the job itself is lacking this gives null, which the render functions answer
// with a plain failure. An exception thrown by the constructor still reaches their handlers.
CQnOxRender* CQnRenderPlugIn::NewOxRender(CQuarnDoc& doc) { return new (std::nothrow) CQnOxRender(&doc, this); }

CQnOxDoc* CQnRenderPlugIn::NewOxDoc(CQuarnDoc& doc) { return new CQnOxDoc(&doc, this); }

COx3Toolkit* CQnRenderPlugIn::NewOxToolkit() { return new CQnOxToolkit(); }

int CQnRenderPlugIn::DisplayHelp(HWND, int topic) {
  QuarnApp().DoHelp(topic);
  return 1;
}

// Until the product's plug-in class answers these itself, every render
// plug-in answers them with the product's rules.
bool CQnRenderPlugIn::IsOwnMaterial(const LX_Material& material) const { return IsVantorOwnMaterial(material); }

bool CQnRenderPlugIn::ApplyObjectProperties(COx3Entity* entity, const CQuarnObjRef& object,
                                            const LX_Geometry* geometry) {
  return ApplyVantorObjectProperties(*this, entity, object, geometry);
}

CQuarnCommand::result CQnRenderPlugIn::RunRender(const CQuarnCommandContext& context, bool flag, const RECT* rect) {
  RenderingScope rendering;
  CQnOxRender* job = nullptr;
  try {
    CQuarnDoc* doc = context.Document();
    job = doc != nullptr ? NewOxRender(*doc) : nullptr;
    if (job == nullptr) return CQuarnCommand::failure;
    job->SetRenderFlag(flag ? 1 : 0);
    job->SetRegionRect(rect);
    job->SetInRenderLoop(true);
    const int result = job->RenderEx(context, SIZE{0, 0}, LocalPlugInName(), RenderFrameResourceId());
    job->SetInRenderLoop(false);
    // Tested before the sound and the result line: a job with a recorded failure is ended with its
    // own message instead.
    if (job->Failure().Failed()) return EndFailedJob(job, context);
    const CVantorRenderCompleteSound& sound = VantorApp().RenderCompleteSound();
    if (result == 0 && sound.PlaysAfter(job->ElapsedTime())) PlayRenderCompleteSound(sound.m_SoundFile);
    if (!RadiosityOnlyRun) PrintRenderResult(*job, result);
    delete job;
    // The radiosity command's run renders nothing, whatever the framework
    // answers: that command judges the solution it left.
    if (RadiosityOnlyRun) return CQuarnCommand::success;
    return result == 0 ? CQuarnCommand::success : CQuarnCommand::failure;
  } catch (CException* e) {
    e->Delete();
  } catch (...) {
  }
  // Reached only from the handlers above, so every exception is treated as lack of memory. The job
  // is null here when the exception came before NewOxRender returned.
  OnRenderOutOfMemory(job);
  return CQuarnCommand::failure;
}

CQuarnCommand::result CQnRenderPlugIn::RunRenderWindow(const CQuarnCommandContext& context, bool flag,
                                                       CQuarnView* view, const RECT& rect, bool inWindow) {
  // An in-window request takes the ordinary path with the rectangle as its region; the view is not
  // passed on. RunRender sets up its own rendering scope.
  if (inWindow) return RunRender(context, flag, &rect);
  // Makes this module's MFC state current until the function returns, so that MFC looks for
  // resources and window objects in this module and not in the caller's.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  RenderingScope rendering;
  CQnOxRender* job = nullptr;
  try {
    CQuarnDoc* doc = context.Document();
    job = doc != nullptr ? NewOxRender(*doc) : nullptr;
    if (job == nullptr) return CQuarnCommand::failure;
    job->SetInRenderLoop(true);
    job->SetRenderFlag(flag ? 1 : 0);
    const int result = job->RenderWindowEx(context, view, rect, false);
    job->SetInRenderLoop(false);
    if (job->Failure().Failed()) return EndFailedJob(job, context);
    // Unlike RunRender, no sound is played here; a render into a viewport leaves that to the
    // Finish of its run.
    if (!RadiosityOnlyRun) PrintRenderResult(*job, result);
    delete job;
    return result == 0 ? CQuarnCommand::success : CQuarnCommand::failure;
  } catch (CException* e) {
    e->Delete();
  } catch (...) {
  }
  OnRenderOutOfMemory(job);
  return CQuarnCommand::failure;
}

void CQnRenderPlugIn::SetAllDirty(bool value) {
  m_EventWatcher.SetGeometryDirty(value);
  if (value && IsPhotometric()) RadiositySolutionCurrent = false;
}
