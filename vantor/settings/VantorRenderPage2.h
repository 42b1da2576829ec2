// "Advanced", the sub-page of the first-generation render settings page
// (shown while "Use new render page" is off): the ambient light (colour
// and intensity for the raytrace plug-in, strength for the photometric
// one), lights on layers that are off, rendering wireframe and annotation,
// the global plant season and the reflection and transparency bounces.
//
// Nothing is written before apply; a refused value (outside an edit's
// limits) writes nothing at all. The command-line form edits the same
// values, writing each as it is answered; a changed season marks the
// plug-in's geometry for translation again, as apply does.
//
// Everything here runs on the host's user-interface thread.
#pragma once

#include <QuarnSdk.h>
#include <afxcmn.h>

class CVantorPlugIn;
class CVantorOxDoc;
namespace win32 { struct ResourceTable; }

#define IDD_VANTOR_RENDER_PAGE2 13054
#define IDC_VRP2_AMBIENT_SEPARATOR 32849
#define IDC_VRP2_COLOR_LABEL 13000
#define IDC_VRP2_COLOR 1014
#define IDC_VRP2_INTENSITY_LABEL 1227
#define IDC_VRP2_INTENSITY 1146
#define IDC_VRP2_PERCENT 1226
#define IDC_VRP2_MISC_SEPARATOR 32850
#define IDC_VRP2_LIGHTS_OFF 101
#define IDC_VRP2_WIREFRAME 1010
#define IDC_VRP2_ANNOTATION 1171
#define IDC_VRP2_SEASON_LABEL 1047
#define IDC_VRP2_SEASON 1048
#define IDC_VRP2_BOUNCES_SEPARATOR 32851
#define IDC_VRP2_REFLECTION_LABEL 1349
#define IDC_VRP2_REFLECTION 1350
#define IDC_VRP2_REFLECTION_SPIN 1351
#define IDC_VRP2_TRANSPARENCY_LABEL 1352
#define IDC_VRP2_TRANSPARENCY 1353
#define IDC_VRP2_TRANSPARENCY_SPIN 1354

class CVantorRenderPage2 : public CQuarnOptionsDialogPage {
 public:
  CVantorRenderPage2(CVantorPlugIn* plugin, CQuarnDoc& doc, HWND parent);
  ~CVantorRenderPage2() override;

  const wchar_t* EnglishPageTitle() override;
  const wchar_t* LocalPageTitle() override;
  // False, writing nothing, when a value is refused.
  bool OnApply() override;
  CQuarnCommand::result RunScriptForm() override;
  void QuarnDeleteThisPage() override { delete this; }

  CVantorPlugIn* PlugIn() const { return m_pPlugIn; }
  CQuarnDoc* Document() const { return m_pDoc; }
  bool IsPhotometric() const { return m_bPhotometric; }
  bool Changed() const { return m_bChanged; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnChanged();
  DECLARE_MESSAGE_MAP()

 private:
  CVantorOxDoc* OxDoc() const;
  // The three prompts of the command-line form: success, or what ended
  // them (cancel for a failed prompt).
  CQuarnCommand::result AmbientPrompt(CVantorOxDoc& oxdoc);
  CQuarnCommand::result BouncesPrompt(CVantorOxDoc& oxdoc);
  CQuarnCommand::result MiscellaneousPrompt(CVantorOxDoc& oxdoc);

  CVantorPlugIn* m_pPlugIn = nullptr;   // not owned
  CQuarnDoc* m_pDoc = nullptr;          // not owned
  LX_ModelRenderSettings m_Settings;
  CQuarnUiColorButton m_ColorButton;
  CQuarnUiEditInt m_IntensityEdit, m_ReflectionEdit, m_TransparencyEdit;
  CSpinButtonCtrl m_ReflectionSpin, m_TransparencySpin;
  CComboBox m_SeasonList;
  float m_fAmbient = 0.0f;
  bool m_bPhotometric = false;
  int m_nSeason = -1;
  int m_nIntensity = 0;
  int m_nReflection = 0;
  int m_nTransparency = 0;
  bool m_bChanged = false;
};

void AddRenderPage2Resources(win32::ResourceTable& table);
