/*
 * Fills and runs a modal property sheet over a caller's COx3LuminaireDef, then stores the result
 * in one assignment. Run builds the dialog on the stack; OnInitDialog reads the definition into
 * member values and copies those as the opening state. The browse handlers change the members
 * first and then the controls, so the members, not the edit texts, are what OnOK compares and
 * stores. The checkbox is the exception: it reaches its member through UpdateData. The preview is
 * painted by the owner-draw message from the loaded picture. The template is built in code at the
 * end and must be registered before the dialog can be created by its id.
 */
#include "VtLightFixturePropDlg.h"

#include "core/VantorApp.h"
#include "core/VantorDialogLocalizer.h"
#include "core/VantorLocalize.h"
#include "core/VantorPlugIn.h"
#include "libraries/VantorModalLibBrowserDlg.h"

namespace {

// The definition's getters fill buffers of this many characters.
constexpr int kTextBuffer = 520;

// The dialog item resizer's modes (anchors: left 1, right 2, top 4,
// bottom 8): the path edits grow sideways, the preview grows and keeps its
// right edge, the buttons keep the lower right corner.
constexpr int kResizeEdit = 3;
// 14 is right 2 + top 4 + bottom 8: with top and bottom both held, the height follows the window.
constexpr int kResizePreview = 14;
constexpr int kResizeButton = 10;

// Calls one of the definition's text getters through a member pointer. The buffer starts zeroed,
// so a getter that writes nothing yields an empty text; its answer is passed out for callers that
// must tell the two apart.
LX_wString ReadText(const COx3LuminaireDef& definition, int (COx3LuminaireDef::*get)(wchar_t*, int) const,
                    int* result = nullptr) {
  wchar_t buffer[kTextBuffer] = {};
  const int answer = (definition.*get)(buffer, kTextBuffer);
  if (result != nullptr) *result = answer;
  return LX_wString(buffer);
}

bool SameText(const LX_wString& a, const LX_wString& b) { return a.EqualNoCase(b); }

// The host's file dialog of the kind over the window, run in the host's
// module state and starting from the file; true with the chosen file in it.
bool ChooseFile(int kind, LX_wString& file, HWND parent) {
  CQuarnGetFileDialog dialog;
  {
    // The inner braces limit the host's module state to the dialog call; it is restored on the
    // early return as well, before this module's code goes on.
    AFX_MANAGE_STATE(AfxGetAppModuleState());
    if (!dialog.DisplayFileDialog(kind, file, parent)) return false;
  }
  file = dialog.FileName();
  return true;
}

}  // namespace

IMPLEMENT_DYNCREATE(CVtLightFixturePropDlg, CVantorDialog)

BEGIN_MESSAGE_MAP(CVtLightFixturePropDlg, CVantorDialog)
  ON_BN_CLICKED(IDC_LIGHT_FIXTURE_MODEL_BROWSE, &CVtLightFixturePropDlg::OnModel)
  ON_BN_CLICKED(IDC_LIGHT_FIXTURE_PICTURE_BROWSE, &CVtLightFixturePropDlg::OnPicture)
  ON_BN_CLICKED(IDC_LIGHT_FIXTURE_MATERIAL_BROWSE, &CVtLightFixturePropDlg::OnMaterial)
  ON_BN_CLICKED(IDC_LIGHT_FIXTURE_HELP, &CVtLightFixturePropDlg::OnHelp)
  ON_WM_HELPINFO()
  ON_WM_DRAWITEM()
  ON_WM_PAINT()
END_MESSAGE_MAP()

CVtLightFixturePropDlg::CVtLightFixturePropDlg() : CVtLightFixturePropDlg(nullptr, nullptr) {}

// A null definition is allowed, as the default constructor needed by DYNCREATE passes one: the
// dialog then opens empty and OK closes it as a cancel.
CVtLightFixturePropDlg::CVtLightFixturePropDlg(COx3LuminaireDef* luminaireDef, CWnd* parent)
    : CVantorDialog(IDD_LIGHT_FIXTURE_PROPERTIES, parent), m_pLuminaireDef(luminaireDef) {
  EnableResizing(true);
}

CVtLightFixturePropDlg::~CVtLightFixturePropDlg() = default;

bool CVtLightFixturePropDlg::Run(HWND parent, COx3LuminaireDef& luminaireDef) {
  // Without this switch MFC would look for the dialog template in the resources of whichever
  // module is calling.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (parent == nullptr) parent = QuarnApp().MainWnd();
  CVtLightFixturePropDlg dialog(&luminaireDef, parent != nullptr ? CWnd::FromHandle(parent) : nullptr);
  return dialog.DoModal() == IDOK;
}

LX_wString CVtLightFixturePropDlg::MaterialPath(const LX_wString& library, const LX_wString& name) {
  LX_wString path = library;
  // The empty test must come first, since the index would be -1 otherwise. "C:\Lib" and "C:\Lib\"
  // with "Oak" both give "C:\Lib\Oak"; an empty library gives "Oak".
  if (!path.IsEmpty() && path[path.Length() - 1] != L'\\') path += L"\\";
  path += name;
  return path;
}

void CVtLightFixturePropDlg::DoDataExchange(CDataExchange* pDX) {
  CVantorDialog::DoDataExchange(pDX);
  // Only the checkbox is exchanged here. The three edits are read-only and are set directly
  // whenever their members change.
  DDX_Check(pDX, IDC_LIGHT_FIXTURE_PROMPT_FOR_TARGET, m_bPromptForTarget);
}

BOOL CVtLightFixturePropDlg::OnInitDialog() {
  CVantorDialogLocalizer localizer(this);
  SetMinimumSizeToCurrent();
  for (const int id : {IDC_LIGHT_FIXTURE_MODEL, IDC_LIGHT_FIXTURE_PICTURE, IDC_LIGHT_FIXTURE_MATERIAL})
    Resizer().Add(this, id, kResizeEdit);
  Resizer().Add(this, IDC_LIGHT_FIXTURE_PREVIEW, kResizePreview);
  for (const int id : {IDCANCEL, IDOK, IDC_LIGHT_FIXTURE_HELP}) Resizer().Add(this, id, kResizeButton);

  if (m_pLuminaireDef != nullptr) {
    int hasModel = 0;
    const LX_wString model = ReadText(*m_pLuminaireDef, &COx3LuminaireDef::Model, &hasModel);
    // The model is taken only when the getter answers above 0; otherwise path and edit stay empty.
    // The other texts are taken whatever their getters answer.
    if (hasModel > 0) {
      m_ModelPath = model;
      SetDlgItemText(IDC_LIGHT_FIXTURE_MODEL, m_ModelPath);
    }
    m_PicturePath = ReadText(*m_pLuminaireDef, &COx3LuminaireDef::Image);
    SetDlgItemText(IDC_LIGHT_FIXTURE_PICTURE, m_PicturePath);
    m_MaterialName = ReadText(*m_pLuminaireDef, &COx3LuminaireDef::Material);
    m_MaterialLibrary = ReadText(*m_pLuminaireDef, &COx3LuminaireDef::MaterialLibrary);
    ShowMaterial();
    // Brought to 0 or 1, the values a two-state checkbox gives back, so that another nonzero value
    // in the definition does not look like a change in IsChanged.
    m_bPromptForTarget = m_pLuminaireDef->LuminaireAimedOnInsertion() != 0 ? 1 : 0;
  }
  // Taken after all reads and before the user can act, so that IsChanged measures against exactly
  // what the dialog first shows.
  m_OpenModelPath = m_ModelPath;
  m_OpenPicturePath = m_PicturePath;
  m_OpenMaterialName = m_MaterialName;
  m_OpenMaterialLibrary = m_MaterialLibrary;
  m_bOpenPromptForTarget = m_bPromptForTarget;

  // The base class moves the members into the controls through DoDataExchange, so
  // m_bPromptForTarget has to be set by now. Called earlier, it would show an unchecked box, and
  // OK would read that back as an edit.
  CVantorDialog::OnInitDialog();
  if (!m_PicturePath.IsEmpty()) LoadPicture();
  return TRUE;
}

void CVtLightFixturePropDlg::ShowMaterial() {
  SetDlgItemText(IDC_LIGHT_FIXTURE_MATERIAL, MaterialPath(m_MaterialLibrary, m_MaterialName));
}

void CVtLightFixturePropDlg::LoadPicture() {
  m_Picture.DestroyDib();
  // A file that is missing or no picture leaves the preview empty.
  if (!m_PicturePath.IsEmpty()) m_Picture.ReadFromFile(m_PicturePath);
}

void CVtLightFixturePropDlg::OnModel() {
  if (!ChooseFile(kLightFixtureModelDialogKind, m_ModelPath, m_hWnd)) return;
  SetDlgItemText(IDC_LIGHT_FIXTURE_MODEL, m_ModelPath);
}

void CVtLightFixturePropDlg::OnPicture() {
  if (!ChooseFile(kLightFixturePictureDialogKind, m_PicturePath, m_hWnd)) return;
  SetDlgItemText(IDC_LIGHT_FIXTURE_PICTURE, m_PicturePath);
  LoadPicture();
  // Invalidating the owner-draw button makes Windows send WM_DRAWITEM, which leads through
  // OnDrawItem to DrawPreview with the new picture.
  if (CWnd* preview = GetDlgItem(IDC_LIGHT_FIXTURE_PREVIEW)) preview->Invalidate();
}

void CVtLightFixturePropDlg::OnMaterial() {
  // The browser works on copies, so library and name change together or, when it is cancelled, not
  // at all.
  LX_wString library = m_MaterialLibrary;
  LX_wString name = m_MaterialName;
  if (!ShowModalLibBrowser(m_hWnd, library, 0, true, name)) return;
  m_MaterialLibrary = library;
  m_MaterialName = name;
  ShowMaterial();
}

void CVtLightFixturePropDlg::OnHelp() {
  if (CVantorPlugIn* plugin = VantorApp().GetCurrentPlugIn(true))
    plugin->DisplayHelp(QuarnApp().MainWnd(), kLightFixtureHelpTopic);
}

BOOL CVtLightFixturePropDlg::OnHelpInfo(HELPINFO*) {
  OnHelp();
  // TRUE marks the F1 request as handled.
  return TRUE;
}

void CVtLightFixturePropDlg::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) {
  if (nIDCtl == IDC_LIGHT_FIXTURE_PREVIEW && lpDrawItemStruct != nullptr && lpDrawItemStruct->hDC != nullptr)
    DrawPreview(*lpDrawItemStruct);
  CVantorDialog::OnDrawItem(nIDCtl, lpDrawItemStruct);
}

void CVtLightFixturePropDlg::DrawPreview(const DRAWITEMSTRUCT& item) {
  HDC dc = item.hDC;
  RECT frame = item.rcItem;
  ::FrameRect(dc, &frame, ::GetSysColorBrush(COLOR_BTNTEXT));
  RECT inside = frame;
  ::InflateRect(&inside, -1, -1);
  // The frame takes one pixel per side: 100 by 80 leaves 98 by 78, while an item 2 pixels wide
  // leaves nothing to fill.
  if (inside.right <= inside.left || inside.bottom <= inside.top) return;
  ::FillRect(dc, &inside, ::GetSysColorBrush(COLOR_BTNFACE));
  if (!m_Picture.HasBitmap()) return;
  // COLORONCOLOR drops surplus rows and columns instead of combining them, which would spoil
  // colours. The old mode is put back because the device context belongs to the sender of the
  // message.
  const int oldMode = ::SetStretchBltMode(dc, COLORONCOLOR);
  m_Picture.Stretch(dc, inside);
  ::SetStretchBltMode(dc, oldMode);
}

CRect CVtLightFixturePropDlg::GripRect() const {
  CRect client;
  GetClientRect(&client);
  // The scroll bar width serves for both sides, so the grip is square: with 17 and a client area
  // of 400 by 300 it runs from (383, 283) to (400, 300).
  const int size = ::GetSystemMetrics(SM_CXVSCROLL);
  return CRect(client.right - size, client.bottom - size, client.right, client.bottom);
}

void CVtLightFixturePropDlg::OnPaint() {
  // CPaintDC must be constructed on every WM_PAINT: it validates the update region, and without
  // that Windows would keep sending the message.
  CPaintDC dc(this);
  CRect grip = GripRect();
  ::DrawFrameControl(dc.GetSafeHdc(), &grip, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
}

bool CVtLightFixturePropDlg::IsChanged() const {
  return !SameText(m_ModelPath, m_OpenModelPath) || !SameText(m_PicturePath, m_OpenPicturePath) ||
         !SameText(m_MaterialName, m_OpenMaterialName) || !SameText(m_MaterialLibrary, m_OpenMaterialLibrary) ||
         m_bPromptForTarget != m_bOpenPromptForTarget;
}

void CVtLightFixturePropDlg::OnOK() {
  // Fetches the checkbox state before IsChanged compares it.
  if (!UpdateData(TRUE)) return;
  if (m_pLuminaireDef == nullptr || !IsChanged()) {
    EndDialog(IDCANCEL);
    return;
  }
  // Set on a copy first: a text the definition cannot hold would otherwise
  // leave it half changed while the caller saves it as edited.
  COx3LuminaireDef edited(*m_pLuminaireDef);
  // The chain stops at the first setter that does not answer above 0; the half-filled copy is then
  // simply dropped.
  const bool stored = edited.SetModel(m_ModelPath.IsEmpty() ? L"" : m_ModelPath.Array()) > 0 &&
                      edited.SetImage(m_PicturePath) > 0 && edited.SetMaterial(m_MaterialName) > 0 &&
                      edited.SetMaterialLibrary(m_MaterialLibrary) > 0 &&
                      edited.SetLuminaireAimedOnInsertion(m_bPromptForTarget) > 0;
  if (!stored) {
    QuarnMessageBox(m_hWnd,
                    LocalizeString(L"A path or name is too long for the light fixture definition.", 16700),
                    LocalizeString(L"Light Fixture Properties", 16701), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  *m_pLuminaireDef = edited;
  EndDialog(IDOK);
}

// ---------------------------------------------------------------- template

namespace {

constexpr auto Control = win32::ChildControl;

win32::DialogTemplate MakeLightFixtureDialog() {
  win32::DialogTemplate t =
      win32::DialogHeader(IDD_LIGHT_FIXTURE_PROPERTIES, L"Light Fixture Properties",
                          WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME, 250, 214);
  // ES_READONLY leaves the browse buttons as the only way to change a path, which is why OnOK need
  // not read the edits.
  constexpr DWORD path = ES_AUTOHSCROLL | ES_READONLY | WS_BORDER | WS_TABSTOP;
  constexpr DWORD button = BS_PUSHBUTTON | WS_TABSTOP;
  // The array order is also the tab order. Edits, preview and Help all end at x 243 (61 + 182, 113
  // + 130, 193 + 50), 7 units inside the width of 250; a control added or widened should keep that
  // margin.
  t.controls = {
      Control(IDC_LIGHT_FIXTURE_MODEL_BROWSE, L"Button", L"Model...", button, 7, 7, 50, 14),
      Control(IDC_LIGHT_FIXTURE_MODEL, L"Edit", L"", path, 61, 8, 182, 12),
      Control(IDC_LIGHT_FIXTURE_PICTURE_BROWSE, L"Button", L"Picture...", button, 7, 25, 50, 14),
      Control(IDC_LIGHT_FIXTURE_PICTURE, L"Edit", L"", path, 61, 26, 182, 12),
      Control(IDC_LIGHT_FIXTURE_MATERIAL_BROWSE, L"Button", L"Material...", button, 7, 43, 50, 14),
      Control(IDC_LIGHT_FIXTURE_MATERIAL, L"Edit", L"", path, 61, 44, 182, 12),
      Control(IDC_LIGHT_FIXTURE_PROMPT_FOR_TARGET, L"Button", L"&Prompt for target", BS_AUTOCHECKBOX | WS_TABSTOP,
              7, 63, 100, 10),
      Control(IDC_LIGHT_FIXTURE_PREVIEW, L"Button", L"Preview", BS_OWNERDRAW, 113, 63, 130, 124),
      Control(IDOK, L"Button", L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 85, 193, 50, 14),
      Control(IDCANCEL, L"Button", L"Cancel", button, 139, 193, 50, 14),
      Control(IDC_LIGHT_FIXTURE_HELP, L"Button", L"&Help", button, 193, 193, 50, 14),
  };
  return t;
}

}  // namespace

void AddLightFixturePropDlgResources(win32::ResourceTable& table) { table.dialogs.push_back(MakeLightFixtureDialog()); }
