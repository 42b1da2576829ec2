/*
 * Shows and edits the plug-in's general options, either as a dialog page or as a command-line
 * prompt loop. OnInitDialog copies the current values from the application object, the toolkit and
 * the settings helpers into members and controls, the handlers change those copies, and OnApply
 * writes them back unless an input is refused. RunScriptForm leaves the page's members alone: it
 * reads the stored settings, offers them and stores an answer at once. The control ids in the enum
 * tie the message map, the data exchange and the dialog template together, so a change of id has
 * to reach all of them.
 */
#include "VantorOptionsPage.h"

#include <vector>

#include "VantorOptionsPage2.h"
#include "core/VantorApp.h"
#include "core/VantorDialogLocalizer.h"
#include "core/VantorHelpers.h"
#include "core/VantorLocalize.h"
#include "core/VantorPlugIn.h"
#include "render/RadiosityDialogs.h"
#include "render/VantorToolkit.h"

namespace {

// The three gamma radio ids must stay consecutive, 13178 to 13180, because CheckRadioButton in
// OnInitDialog clears that whole range before it checks one. The list ids 1031 and 1032 are
// repeated as literals in the header, where the list members are built.
enum : int {
  IDD_VANTOR_OPTIONS = 11012,
  IDC_BASE_FOLDER = 1119,
  IDC_SUPPORT_STATIC = 13002,
  IDC_SEPARATOR_SHOWN = 13121,
  IDC_LIBRARY_BUDDY = 2013,
  IDC_LIBRARY_LIST = 1032,
  IDC_CUSTOM_ONLY = 13119,
  IDC_LIBRARIES_FOLDER = 13243,
  IDC_SEPARATOR_HIDDEN = 13122,
  IDC_SEARCH_BUDDY = 2012,
  IDC_SEARCH_LIST = 1031,
  IDC_PROMPT_SAVE_RENDER = 1150,
  IDC_POLYGON_WARNING = 1204,
  IDC_PROMPT_SAVE_RADIOSITY = 1151,
  IDC_SEPARATOR_GAMMA = 13176,
  IDC_GAMMA_ARCHITECTURAL = 13178,
  IDC_GAMMA_PRODUCT = 13179,
  IDC_GAMMA_CUSTOM = 13180,
  IDC_GAMMA_EDIT = 13177,
};

// Both presets are compared with the stored gamma by exact equality, which works because a preset
// is written from these same constants.
constexpr double kArchitecturalGamma = 2.2;
constexpr double kProductGamma = 1.0;

// Looked up again at each use rather than cached. The result can be null, so OnHelpInfo tests it
// before the call.
CVantorPlugIn* CurrentPlugIn() { return VantorApp().GetCurrentPlugIn(true); }

// Without a toolkit the page shows the architectural value, 2.2, so callers get a usable number in
// either case.
double ToolkitGamma() {
  CVantorToolkit* toolkit = VantorApp().Toolkit();
  return toolkit != nullptr ? toolkit->GammaCorrectionForSimpleRaytracing() : kArchitecturalGamma;
}

// Does nothing while there is no toolkit; the value is not kept for later.
void SetToolkitGamma(double gamma) {
  if (CVantorToolkit* toolkit = VantorApp().Toolkit()) toolkit->SetGammaCorrectionForSimpleRaytracing(gamma);
}

// Keeps the order of the folders, which ToFolders keeps as well, so a list that is opened and
// applied unedited comes back in the same sequence.
std::vector<CString> ToEntries(const LX_ClassArray<LX_wString>& folders) {
  std::vector<CString> entries;
  for (int i = 0; i < folders.Count(); ++i) entries.emplace_back(folders[i].Array());
  return entries;
}

LX_ClassArray<LX_wString> ToFolders(const std::vector<CString>& entries) {
  LX_ClassArray<LX_wString> folders;
  for (const CString& entry : entries) folders.Append(LX_wString(entry.GetString()));
  return folders;
}

// Compares the text without regard to case and takes null as empty. It does not normalise paths:
// "C:\Lib" equals "c:\lib", but "C:\Lib\" counts as another folder.
bool SameFolder(const wchar_t* a, const wchar_t* b) { return CString(a != nullptr ? a : L"").CompareNoCase(b != nullptr ? b : L"") == 0; }

// A folder dialog; true with the folder chosen.
bool ChooseFolder(CWnd* parent, const wchar_t* title, const wchar_t* prompt, const wchar_t* start, CString& folder) {
  CQuarnUiDirDialog dialog(parent);
  dialog.SetTitle(title);
  dialog.SetPrompt(prompt);
  dialog.SetInitialFolder(start);
  // The output string is written only after OK, so a cancelled dialog leaves the caller's value as
  // it was.
  if (dialog.DoModal() != IDOK) return false;
  folder = dialog.Folder();
  return true;
}

}  // namespace

// ---- The path lists

void CVantorOptionsPage::CPathListBox::BrowseForFolder() {
  // Both path lists share this class, and the control id given to the constructor decides which
  // title the dialog shows.
  const wchar_t* title = m_nListId == IDC_LIBRARY_LIST ? LocalizeString(L"Vantor Library Search Path", 754)
                                                       : LocalizeString(L"Vantor Search Path", 752);
  CString folder;
  // A cancelled dialog leaves both the text being edited and the remembered folder unchanged. The
  // remembered folder is where the next browse in this list starts.
  if (!ChooseFolder(GetParent(), title, LocalizeString(L"Select a folder", 753), m_LastFolder, folder)) return;
  SetEditText(folder);
  m_LastFolder = folder;
}

// ---- The page

BEGIN_MESSAGE_MAP(CVantorOptionsPage, CQuarnOptionsDialogPage)
  ON_BN_CLICKED(IDC_BASE_FOLDER, &CVantorOptionsPage::OnBaseFolder)
  ON_BN_CLICKED(IDC_GAMMA_ARCHITECTURAL, &CVantorOptionsPage::OnGammaRadio)
  ON_BN_CLICKED(IDC_GAMMA_PRODUCT, &CVantorOptionsPage::OnGammaRadio)
  ON_BN_CLICKED(IDC_GAMMA_CUSTOM, &CVantorOptionsPage::OnGammaRadio)
  ON_WM_HELPINFO()
END_MESSAGE_MAP()

CVantorOptionsPage::CVantorOptionsPage(CVantorPlugIn* plugin, HWND parent)
    : CQuarnOptionsDialogPage(IDD_VANTOR_OPTIONS, CWnd::FromHandle(parent)), m_pPlugIn(plugin) {
  // A failed allocation gives null instead of an exception, and the page then opens without its
  // sub-page. After AddPage the host deletes the object, so the pointer here is for access only.
  m_pSoundsPage = new (std::nothrow) CVantorOptionsPage2(parent);
  if (m_pSoundsPage != nullptr) AddPage(m_pSoundsPage);
}

// m_pSoundsPage is deliberately not deleted here, because the host owns it once it has been added;
// a delete would free it twice.
CVantorOptionsPage::~CVantorOptionsPage() = default;

const wchar_t* CVantorOptionsPage::EnglishPageTitle() { return L"Vantor"; }

const wchar_t* CVantorOptionsPage::LocalPageTitle() { return LocalizeString(L"Vantor", 1879); }

// Runs in both directions: UpdateData(FALSE) fills the controls from the members, UpdateData(TRUE)
// reads them back. The folder lists and the base folder are not part of it and are moved by hand
// in OnInitDialog and OnApply.
void CVantorOptionsPage::DoDataExchange(CDataExchange* pDX) {
  CQuarnOptionsDialogPage::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_PROMPT_SAVE_RENDER, m_nPromptSaveRender);
  DDX_Check(pDX, IDC_POLYGON_WARNING, m_nPolygonWarning);
  DDX_Check(pDX, IDC_PROMPT_SAVE_RADIOSITY, m_nPromptSaveRadiosity);
  DDX_Check(pDX, IDC_CUSTOM_ONLY, m_nCustomLibrariesOnly);
  DDX_QuarnUiEdit(pDX, IDC_GAMMA_EDIT, m_GammaEdit, m_dGamma);
}

// The order matters: the members bound in DoDataExchange get their values first, then the base
// class initialises the dialog, then the lists and radio buttons are set up on the live controls.
BOOL CVantorOptionsPage::OnInitDialog() {
  CVantorDialogLocalizer localizer(this);
  m_SupportStatic.SubclassDlgItem(IDC_SUPPORT_STATIC, this);
  m_SupportStatic.SetTextIsFilePath(true);
  m_Separators[0].SubclassDlgItem(IDC_SEPARATOR_SHOWN, this);
  m_Separators[1].SubclassDlgItem(IDC_SEPARATOR_HIDDEN, this);
  m_Separators[2].SubclassDlgItem(IDC_SEPARATOR_GAMMA, this);

  CVantorApp& app = VantorApp();
  m_nPromptSaveRender = GetPromptSaveRender(CurrentPlugIn()) ? 1 : 0;
  m_nPolygonWarning = ReadRadiosityWarningSetting() ? 1 : 0;
  m_nPromptSaveRadiosity = app.GetPromptSaveRadiosity() ? 1 : 0;
  // The check box means the opposite of the stored flag: it is checked when localized libraries
  // are not used. OnApply inverts it again.
  m_nCustomLibrariesOnly = app.m_bUseLocalizedLibraries ? 0 : 1;

  m_dGamma = ToolkitGamma();
  // The members have to be set before the base call, since MFC's OnInitDialog runs
  // UpdateData(FALSE) and copies them to the controls. The minimum matches the lower limit of the
  // command-line prompt.
  m_GammaEdit.SetMin(1.0);
  CQuarnOptionsDialogPage::OnInitDialog();

  m_strSupportFolder = app.m_SupportFolder.Array();
  m_SupportStatic.SetWindowText(m_strSupportFolder);
  // The library folder is shown only when it differs from the support folder; otherwise the
  // read-only field stays blank.
  SetDlgItemText(IDC_LIBRARIES_FOLDER,
                 SameFolder(app.m_LibraryFolder, app.m_SupportFolder) ? L"" : app.m_LibraryFolder.Array());

  // The page works on copies of both lists, so edits do not reach the application before OnApply.
  m_SupportFolders = app.m_SupportFolders;
  m_LibraryFolders = app.m_LibraryFolders;
  // The list must be subclassed before its buddy is linked to it and before entries are set,
  // because both act on the live window.
  m_SearchList.SubclassDlgItem(IDC_SEARCH_LIST, this);
  m_SearchBuddy.SubclassDlgItem(IDC_SEARCH_BUDDY, this);
  m_SearchBuddy.SetListbox(&m_SearchList);
  m_SearchList.SetEntries(ToEntries(m_SupportFolders));
  m_LibraryList.SubclassDlgItem(IDC_LIBRARY_LIST, this);
  m_LibraryBuddy.SubclassDlgItem(IDC_LIBRARY_BUDDY, this);
  m_LibraryBuddy.SetListbox(&m_LibraryList);
  m_LibraryList.SetEntries(ToEntries(m_LibraryFolders));
  // Called once the entries are in, so that the button states are worked out from the filled
  // lists.
  m_SearchBuddy.UpdateButtons();
  m_LibraryBuddy.UpdateButtons();

  // Picks the radio button from the value alone: 2.2 selects the architectural one, 1.0 the
  // product one, and 1.8, for example, the custom one.
  const int radio = m_dGamma == kArchitecturalGamma ? IDC_GAMMA_ARCHITECTURAL
                    : m_dGamma == kProductGamma     ? IDC_GAMMA_PRODUCT
                                                    : IDC_GAMMA_CUSTOM;
  CheckRadioButton(IDC_GAMMA_ARCHITECTURAL, IDC_GAMMA_CUSTOM, radio);
  // Needs the radio button checked above, as it reads the buttons to decide whether the edit field
  // is enabled.
  UpdateGammaControls();
  return TRUE;
}

// A preset overwrites both m_dGamma and the edit field, so that the UpdateData(TRUE) in OnApply
// finds the preset there. With Custom the field keeps its number and becomes editable, and
// m_dGamma follows when the data is next exchanged.
void CVantorOptionsPage::UpdateGammaControls() {
  const bool custom = IsDlgButtonChecked(IDC_GAMMA_CUSTOM) == BST_CHECKED;
  if (IsDlgButtonChecked(IDC_GAMMA_ARCHITECTURAL) == BST_CHECKED) m_dGamma = kArchitecturalGamma;
  else if (IsDlgButtonChecked(IDC_GAMMA_PRODUCT) == BST_CHECKED) m_dGamma = kProductGamma;
  if (!custom) m_GammaEdit.SetValue(m_dGamma);
  m_GammaEdit.EnableWindow(custom ? TRUE : FALSE);
}

void CVantorOptionsPage::OnGammaRadio() { UpdateGammaControls(); }

// Changes the page's own copy and the text on display; the application keeps its folder until
// OnApply. An empty choice, or the same folder in other letter case, is ignored.
void CVantorOptionsPage::OnBaseFolder() {
  CString folder;
  if (!ChooseFolder(this, LocalizeString(L"Vantor Base Folder", 771), LocalizeString(L"Select a folder", 772),
                    m_strSupportFolder, folder))
    return;
  if (folder.IsEmpty() || SameFolder(folder, m_strSupportFolder)) return;
  m_strSupportFolder = folder;
  m_SupportStatic.SetWindowText(m_strSupportFolder);
}

// Returns TRUE even without a plug-in, so the help request counts as handled and goes no further.
BOOL CVantorOptionsPage::OnHelpInfo(HELPINFO*) {
  if (CVantorPlugIn* plugin = CurrentPlugIn())
    plugin->DisplayHelp(GetSafeHwnd() != nullptr ? GetSafeHwnd() : QuarnApp().MainWnd(), 80);
  return TRUE;
}

// Takes the values from the controls and stores them in the application, the plug-in and the
// toolkit. False tells the host that the page was refused.
bool CVantorOptionsPage::OnApply() {
  // Fails when a field does not pass its validation, and then nothing has been stored yet.
  if (!UpdateData(TRUE)) return false;
  CVantorApp& app = VantorApp();
  SetPromptSaveRender(CurrentPlugIn(), m_nPromptSaveRender == BST_CHECKED);
  app.SetPromptSaveRadiosity(m_nPromptSaveRadiosity == BST_CHECKED);
  if (m_strSupportFolder.IsEmpty()) {
    AfxMessageBox(LocalizeString(L"Support folder can't be blank", 773), MB_OK);
    return false;
  }
  // Has to run before the assignment below, which makes the two folders equal. For the same reason
  // a second apply without a new choice shows no message.
  if (!SameFolder(m_strSupportFolder, app.m_SupportFolder))
    QuarnMessageBox(GetSafeHwnd(), LocalizeString(L"You must restart Quarn for Vantor\nbase path change to take affect", 774),
                    LocalizeString(L"Vantor", 775), MB_OK);
  app.m_SupportFolder = LX_wString(m_strSupportFolder.GetString());
  m_SupportFolders = ToFolders(m_SearchList.Entries());
  // SaveSupportFolders takes no list as argument, so the application's copy is brought up to date
  // before it is called.
  app.m_SupportFolders = m_SupportFolders;
  if (m_pPlugIn != nullptr) m_pPlugIn->SaveSupportFolders();
  m_LibraryFolders = ToFolders(m_LibraryList.Entries());
  app.SavePathList(true, m_LibraryFolders);
  app.SetUseLocalizedLibraries(m_nCustomLibrariesOnly != BST_CHECKED);
  WriteRadiosityWarningSetting(m_nPolygonWarning == BST_CHECKED);
  SetToolkitGamma(m_dGamma);
  return true;
}

// ---- The command-line form

namespace {

// The gamma prompt of the form; false when it was cancelled.
bool AskGamma() {
  // Serves as the number's default, decides which mode is shown as current, and is what the Custom
  // choice writes back.
  const double current = ToolkitGamma();
  const CQuarnCommandOptionValue modes[] = {
      {L"ArchitecturalRender", LocalizeString(L"ArchitecturalRender", 768)},
      {L"ProductRender", LocalizeString(L"ProductRender", 769)},
      {L"Custom", LocalizeString(L"Custom", 770)}};
  // The index must follow the order of the modes array. A current gamma of 1.8 gives 2, so Custom
  // is shown.
  const int shown = current == kArchitecturalGamma ? 0 : current == kProductGamma ? 1 : 2;
  CQuarnGetNumber get;
  get.SetCommandPrompt(LocalizeString(L"Gamma correction for simple raytrace", 766));
  get.SetLowerLimit(1.0);
  get.SetDefaultNumber(current);
  get.AcceptNothing();
  const int modeOption = get.AddCommandOptionList(CQuarnCommandOptionName(L"Mode", LocalizeString(L"Mode", 767)),
                                                  3, modes, shown);
  const CQuarnGet::result r = get.GetNumber();
  if (get.CommandResult() != CQuarnCommand::success) return false;
  if (r == CQuarnGet::number) {
    SetToolkitGamma(get.Number());
  } else if (r == CQuarnGet::option && get.OptionIndex() == modeOption && get.Option() != nullptr) {
    const int mode = get.Option()->m_list_option_current;
    SetToolkitGamma(mode == 0 ? kArchitecturalGamma : mode == 1 ? kProductGamma : current);
  }
  return true;
}

}  // namespace

// Loops until Enter or a cancel. An answer is stored as soon as it is given, so a later cancel
// does not take back earlier ones.
CQuarnCommand::result CVantorOptionsPage::RunScriptForm() {
  CVantorApp& app = VantorApp();
  bool answered = false;
  for (;;) {
    // Read afresh on each turn, so the prompt shows what the previous answer stored. The toggles
    // receive the addresses of these locals, which therefore have to be declared before the getter
    // and outlive it.
    bool savePrompt = GetPromptSaveRender(CurrentPlugIn());
    bool polygonWarning = ReadRadiosityWarningSetting();
    bool radiosityPrompt = app.GetPromptSaveRadiosity();
    CQuarnGetOption get;
    get.SetCommandPrompt(LocalizeString(L"Vantor options", 755));
    get.AcceptNothing();
    const int saveOption = get.AddCommandOptionToggle(
        CQuarnCommandOptionName(L"SavePrompt", LocalizeString(L"SavePrompt", 756)),
        CQuarnCommandOptionValue(L"Off", LocalizeString(L"Off", 757)),
        CQuarnCommandOptionValue(L"On", LocalizeString(L"On", 758)), savePrompt, &savePrompt);
    const int warningOption = get.AddCommandOptionToggle(
        CQuarnCommandOptionName(L"PolygonWarning", LocalizeString(L"PolygonWarning", 759)),
        CQuarnCommandOptionValue(L"Off", LocalizeString(L"Off", 760)),
        CQuarnCommandOptionValue(L"On", LocalizeString(L"On", 761)), polygonWarning, &polygonWarning);
    const int radiosityOption = get.AddCommandOptionToggle(
        CQuarnCommandOptionName(L"RadiositySavePrompt", LocalizeString(L"RadiositySavePrompt", 762)),
        CQuarnCommandOptionValue(L"Off", LocalizeString(L"Off", 763)),
        CQuarnCommandOptionValue(L"On", LocalizeString(L"On", 764)), radiosityPrompt, &radiosityPrompt);
    const int gammaOption = get.AddCommandOption(CQuarnCommandOptionName(
        L"GammaCorrectionForSimpleRaytrace", LocalizeString(L"GammaCorrectionForSimpleRaytrace", 765)));
    const CQuarnGet::result r = get.GetOption();
    // Enter alone reports that nothing was done; after at least one option it ends the command
    // successfully.
    if (r == CQuarnGet::nothing) return answered ? CQuarnCommand::success : CQuarnCommand::nothing;
    if (r != CQuarnGet::option) return CQuarnCommand::cancel;
    answered = true;
    const int picked = get.OptionIndex();
    // The toggle has already written its new state into the local, so only the setting that was
    // picked is stored. The gamma option opens a prompt of its own, and cancelling that ends the
    // whole form.
    if (picked == saveOption) SetPromptSaveRender(CurrentPlugIn(), savePrompt);
    else if (picked == warningOption) WriteRadiosityWarningSetting(polygonWarning);
    else if (picked == radiosityOption) app.SetPromptSaveRadiosity(radiosityPrompt);
    else if (picked == gammaOption && !AskGamma()) return CQuarnCommand::cancel;
  }
}

// ---- The template

namespace {

constexpr auto Control = win32::ChildControl;

}  // namespace

// Registers the layout under the id the constructor passes to its base class. The controls carry
// the enum's ids, which the subclassing and the data exchange look up.
void AddVantorOptionsPageResources(win32::ResourceTable& table) {
  win32::DialogTemplate t = win32::DialogHeader(IDD_VANTOR_OPTIONS, L"Vantor", WS_CHILD | DS_CONTROL, 300, 290);
  const DWORD check = BS_AUTOCHECKBOX | WS_TABSTOP;
  const DWORD list = LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_BORDER | WS_VSCROLL | WS_TABSTOP;
  // WS_GROUP on the first gamma radio button starts the group in which Windows unchecks the other
  // buttons, so the three must stay next to each other in this order.
  t.controls = {
      Control(-1, L"Button", L"Support folders", BS_GROUPBOX, 4, 2, 292, 200),
      Control(IDC_BASE_FOLDER, L"Button", L"&Base Folder", BS_PUSHBUTTON | WS_TABSTOP, 10, 14, 56, 14),
      Control(IDC_SUPPORT_STATIC, L"Static", L"Base folder", SS_LEFT | SS_NOPREFIX, 72, 17, 218, 8),
      Control(IDC_SEPARATOR_SHOWN, L"Static", L"Display in browsers", SS_LEFT, 10, 34, 280, 8),
      Control(IDC_LIBRARY_BUDDY, L"Button", L"Library folders", BS_OWNERDRAW, 190, 44, 100, 12),
      Control(IDC_LIBRARY_LIST, L"ListBox", L"", list, 10, 58, 280, 40),
      Control(IDC_CUSTOM_ONLY, L"Button", L"Use custom plant and material libraries only", check, 10, 102, 280, 10),
      Control(IDC_LIBRARIES_FOLDER, L"Edit", L"", ES_AUTOHSCROLL | ES_READONLY | WS_BORDER, 10, 114, 280, 12),
      Control(IDC_SEPARATOR_HIDDEN, L"Static", L"Do not display in browsers", SS_LEFT, 10, 132, 280, 8),
      Control(IDC_SEARCH_BUDDY, L"Button", L"File search paths", BS_OWNERDRAW, 190, 142, 100, 12),
      Control(IDC_SEARCH_LIST, L"ListBox", L"", list, 10, 156, 280, 40),
      Control(IDC_PROMPT_SAVE_RENDER, L"Button", L"&Prompt for save when closing render window", check, 10, 208, 280, 10),
      Control(IDC_POLYGON_WARNING, L"Button", L"Display &radiosity polygon count high warning dialog", check, 10, 220,
              280, 10),
      Control(IDC_PROMPT_SAVE_RADIOSITY, L"Button", L"&Prompt to save radiosity solution when saving model", check, 10,
              232, 280, 10),
      Control(IDC_SEPARATOR_GAMMA, L"Static", L"Gamma correction for simple raytracing", SS_LEFT, 10, 246, 280, 8),
      Control(IDC_GAMMA_ARCHITECTURAL, L"Button", L"Architectural render", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP,
              10, 258, 90, 10),
      Control(IDC_GAMMA_PRODUCT, L"Button", L"Product render", BS_AUTORADIOBUTTON, 104, 258, 80, 10),
      Control(IDC_GAMMA_CUSTOM, L"Button", L"Custom", BS_AUTORADIOBUTTON, 188, 258, 50, 10),
      Control(IDC_GAMMA_EDIT, L"Edit", L"", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 240, 256, 50, 12),
  };
  table.dialogs.push_back(t);
}
