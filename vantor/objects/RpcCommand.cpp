// The command that places RPC content: choose the ".rpc" file, see its
// preview follow the pointer to the insertion point, turn it, then either
// add the preview to the model or tag an object with the content.
#include <QuarnSdk.h>

#include "core/VantorApp.h"
#include "core/VantorCommandClasses.h"
#include "core/VantorCommands.h"
#include "core/VantorLocalize.h"
#include "core/VantorPlugIn.h"
#include "core/VantorProfileValues.h"
#include "objects/RpcPlacement.h"
#include "render/VantorOxDoc.h"
#include "render/VantorSceneObjectTranslation.h"

namespace {

constexpr double kQuarterTurn = 1.5707963267948966;
// Open, the file and its folder must exist, explorer style, sizable.
constexpr DWORD kFileDialogFlags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_EXPLORER | OFN_ENABLESIZING;
// A profile value longer than the longest path is damaged.
constexpr int kLongestPath = 32767;

LX_wString Formatted(const wchar_t* format, const wchar_t* value) {
  LX_wString text;
  text.Format(format, value);
  return text;
}

// The part of a path after its last "\".
LX_wString FileNamePart(const LX_wString& path) {
  int cut = -1;
  for (int i = 0; i < path.Length(); ++i)
    if (path[i] == L'\\') cut = i;
  return cut < 0 ? path : path.Right(path.Length() - cut - 1);
}

// The engine documents hold the scene of the last render: the new content
// must be picked up by the next one.
void MarkSceneChanged() {
  CVantorApp& app = VantorApp();
  for (int i = 0; i < app.PlugInCount(); ++i) {
    CVantorPlugIn* plugin = app.PlugInAt(i);
    if (plugin == nullptr) continue;
    plugin->SetAllDirty(true);
    if (CQnOxDoc* oxdoc = plugin->OxDoc()) {
      oxdoc->DeleteGeometry();
      oxdoc->DeletePlants();
    }
  }
}

}  // namespace

// ---- Choosing the file

namespace {

void FindDefaultFolder(LX_wString& folder) {
  if (!folder.IsEmpty()) return;
  CVantorPlugIn* plugin = VantorApp().GetCurrentPlugIn(true);
  LX_wString pluginFolder;
  if (plugin == nullptr || !plugin->GetPlugInFolder(pluginFolder)) return;
  if (pluginFolder.IsEmpty() || pluginFolder[pluginFolder.Length() - 1] != L'\\') pluginFolder += L"\\";
  folder = pluginFolder;
  LX_wString rpcFolder = pluginFolder;
  rpcFolder += L"RPC";
  if (CQuarnFileUtilities::DirExists(rpcFolder)) {
    folder = rpcFolder;
    folder += L"\\";
  }
}

CQuarnCommand::result ChooseRpcFileInteractively(const LX_wString& lastFile, const LX_wString& defaultFolder,
                                                 LX_wString& file) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CFileDialog dialog(TRUE, L"rpc", lastFile.IsEmpty() ? nullptr : lastFile.Array(), kFileDialogFlags,
                     LocalizeString(L"RPC files (*.rpc)|*.rpc||", 120), CWnd::FromHandle(QuarnApp().MainWnd()));
  if (lastFile.IsEmpty() && !defaultFolder.IsEmpty()) dialog.m_ofn.lpstrInitialDir = defaultFolder.Array();
  if (dialog.DoModal() != IDOK) return CQuarnCommand::cancel;
  file = static_cast<const wchar_t*>(dialog.GetPathName());
  return file.IsEmpty() ? CQuarnCommand::cancel : CQuarnCommand::success;
}

CQuarnCommand::result ChooseRpcFileByName(const LX_wString& lastFile, LX_wString& file) {
  CQuarnGetString get;
  get.SetCommandPrompt(LocalizeString(L"RPC file name", 121));
  if (!lastFile.IsEmpty()) {
    get.AcceptNothing(true);
    get.SetDefaultString(lastFile);
    get.SetCommandPromptDefault(lastFile);
  }
  const CQuarnGet::result got = get.GetString();
  if (get.CommandResult() != CQuarnCommand::success) return get.CommandResult();
  LX_wString name;
  if (got == CQuarnGet::string)
    name = get.String();
  else if (got != CQuarnGet::nothing)
    return CQuarnCommand::cancel;
  if (name.IsEmpty()) name = lastFile;
  if (name.IsEmpty()) return CQuarnCommand::nothing;

  file = FindRpcFile(name);
  if (file.IsEmpty()) {
    QuarnApp().Print(LocalizeString(L"File \"%s\" not found\n", 122), WithRpcExtension(name).Array());
    return CQuarnCommand::nothing;
  }
  return CQuarnCommand::success;
}

// ---- Placing

// The insertion point; the preview stays where the point was picked.
CQuarnCommand::result GetInsertionPoint(RpcPlacement& placement, bool& tagObject) {
  CGetRpcOrigin get(placement.m_Mesh);
  get.m_Conduit.Enable();
  get.SetCommandPrompt(LocalizeString(L"Insertion point", 126));
  get.ConstrainToConstructionPlane(false);
  // The labels are copied by the getter; each comes from its own call.
  const CQuarnCommandOptionName option(L"TagObject", LocalizeString(L"TagObject", 127));
  const CQuarnCommandOptionValue no(L"No", LocalizeString(L"No", 128));
  const CQuarnCommandOptionValue yes(L"Yes", LocalizeString(L"Yes", 129));
  tagObject = false;
  get.AddCommandOptionToggle(option, no, yes, tagObject, &tagObject);
  while (get.GetPoint() != CQuarnGet::point) {
    if (get.CommandResult() != CQuarnCommand::success) {
      get.m_Conduit.Disable();
      return get.CommandResult();
    }
  }
  get.MoveRpcPreview(get.Point());
  placement.m_pRecord->m_Location = get.Point();
  get.m_Conduit.Disable();
  return CQuarnCommand::success;
}

CQuarnCommand::result GetRotation(RpcPlacement& placement, double& lastRotation) {
  CVantorRpcUserData& record = *placement.m_pRecord;
  CGetRpcRotation get(placement.m_Mesh, record);
  get.SetCommandPrompt(LocalizeString(L"Rotation angle", 130));
  get.SetBasePoint(record.m_Location);
  get.DrawLineFromPoint(record.m_Location);
  get.m_Conduit.Enable();
  get.Constrain(LX_Plane(LX_3dPoint(0, 0, 0), LX_3dVector(0, 0, 1)));
  get.AcceptNothing(true);
  get.AcceptNumber(true);
  LX_wString shownDefault;
  shownDefault.Format(L"%g", lastRotation);
  get.SetCommandPromptDefault(shownDefault);
  const CQuarnGet::result got = get.GetPoint();
  get.m_Conduit.Disable();
  if (get.CommandResult() != CQuarnCommand::success) return get.CommandResult();
  switch (got) {
    case CQuarnGet::point: get.TurnRpcPreview(get.Point(), true); break;
    case CQuarnGet::nothing: TurnRpcByAngle(record, placement.m_Mesh, lastRotation, lastRotation); break;
    case CQuarnGet::number: TurnRpcByAngle(record, placement.m_Mesh, get.Number(), lastRotation); break;
    default: return CQuarnCommand::failure;
  }
  return CQuarnCommand::success;
}

// Gives the record to the object the user picks: an object that has
// content already takes the new file, location and axes into its record.
CQuarnCommand::result TagObject(RpcPlacement& placement) {
  CMyGetObject get;
  get.SetCommandPrompt(LocalizeString(L"Select object to tag with RPC", 131));
  get.EnablePreSelect(false);
  get.GetObjects(1, 1);
  if (get.CommandResult() != CQuarnCommand::success) return get.CommandResult();
  if (get.ObjectCount() < 1 || get.Object(0).Object() == nullptr) return CQuarnCommand::failure;
  auto* object = const_cast<CQuarnObject*>(get.Object(0).Object());
  if (CVantorRpcUserData* existing = GetRpcUserData(object)) {
    CopyRpcUserData(*existing, *placement.m_pRecord);
    delete placement.m_pRecord;
    placement.m_pRecord = nullptr;
    return CQuarnCommand::success;
  }
  if (!object->AttachAttributeUserData(placement.m_pRecord)) return CQuarnCommand::failure;
  placement.m_pRecord = nullptr;
  return CQuarnCommand::success;
}

// Adds the preview to the model as the content's object, or a text dot
// with the file's name where the host takes no mesh.
CQuarnCommand::result AddContentObject(RpcPlacement& placement) {
  CQuarnDoc& doc = *placement.m_pDoc;
  CQuarnObject* added = doc.AddMeshObject(placement.m_Mesh);
  if (added == nullptr) {
    QuarnApp().Print(LocalizeString(L"Unable to convert RPC preview mesh to Quarn mesh\n", 132));
    const LX_TextDot dot(placement.m_pRecord->m_Location, FileNamePart(placement.m_pRecord->m_FileName));
    added = doc.AddTextDotObject(dot);
    if (added == nullptr) return CQuarnCommand::failure;
  }
  placement.m_pObject = added;
  if (!added->AttachAttributeUserData(placement.m_pRecord)) return CQuarnCommand::failure;
  placement.m_pRecord = nullptr;
  return CQuarnCommand::success;
}

}  // namespace

CQuarnCommand::result CCommandVantorRPC::RunCommand(const CQuarnCommandContext& context) {
  CVantorOxDoc* oxDoc = VantorApp().GetCurrentOxDoc();
  CQuarnDoc* doc = context.Document();
  if (oxDoc == nullptr || doc == nullptr) return failure;
  FindDefaultFolder(m_DefaultFolder);

  const bool interactive = context.IsInteractive();
  LX_wString file;
  const result chosen = interactive ? ChooseRpcFileInteractively(m_LastFile, m_DefaultFolder, file)
                                    : ChooseRpcFileByName(m_LastFile, file);
  if (chosen != success) return chosen;

  RpcPlacement placement(doc, file, oxDoc);
  if (!placement.m_bKeep) {
    if (interactive)
      QuarnMessageBox(QuarnApp().MainWnd(), Formatted(LocalizeString(L"Error reading RPC file: \n%s", 123), file),
                      LocalizeString(L"RPC Error", 124), MB_ICONINFORMATION);
    else
      QuarnApp().Print(LocalizeString(L"Error reading RPC file \"%s\"\n", 125), file.Array());
    return failure;
  }
  // Nothing is kept unless the run gets to its end.
  placement.m_bKeep = false;

  bool tagObject = false;
  result step = GetInsertionPoint(placement, tagObject);
  if (step != success) return step;
  step = GetRotation(placement, m_LastRotation);
  if (step != success) return step;

  // The record's x axis runs along the content's front, a quarter turn
  // back from the preview's.
  CVantorRpcUserData& record = *placement.m_pRecord;
  LX_Xform back;
  back.Rotation(-kQuarterTurn, record.m_ZAxis, LX_3dPoint(0, 0, 0));
  record.m_XAxis = back * record.m_XAxis;
  m_LastFile = file;

  step = tagObject ? TagObject(placement) : AddContentObject(placement);
  if (step != success) return step;

  placement.m_bKeep = true;
  MarkSceneChanged();
  doc->Redraw();
  return success;
}

void CCommandVantorRPC::LoadProfile(const wchar_t* section, CQuarnProfileContext& pc) {
  // The entry's name is spelled as it has always been stored.
  LoadVantorProfileString(pc, section, L"DefalutRpcFile", m_LastFile, kLongestPath);
  if (!m_LastFile.IsEmpty() && !CQuarnFileUtilities::FileExists(m_LastFile)) m_LastFile.Empty();
}

void CCommandVantorRPC::SaveProfile(const wchar_t* section, CQuarnProfileContext& pc) {
  pc.SaveProfileString(section, L"DefalutRpcFile", m_LastFile);
}
