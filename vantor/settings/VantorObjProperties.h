// The "Radiosity" page of the host's object-properties dialog: the
// radiosity options of the selected renderable objects (excluded from the
// solution, non-emitter, non-receiver, casting radiosity shadows, and four
// mesh refinement values). Only the photometric plug-in makes it, and it is
// offered only while that plug-in computes radiosity.
//
// Every control change is written at once to every selected renderable
// object. Options the objects do not share show as an indeterminate box or
// an empty edit; an empty edit stands for "the engine's value" (-1) only
// after the user emptied it, so that focus passing through a varying or
// unset value writes nothing. A change marks every render plug-in's scene
// changed, so that the next render and radiosity solution take it.
//
// Everything here runs on the host's user-interface thread.
#pragma once

#include <QuarnSdk.h>

#include <vector>

#include "settings/VantorObjectUserData.h"

class CVantorPlugIn;
namespace win32 { struct ResourceTable; }

#define IDD_VANTOR_OBJ_RADIOSITY 11013
#define IDC_VOR_EXCLUDE 1154
#define IDC_VOR_NON_EMITTER 1204
#define IDC_VOR_NON_RECEIVER 1217
#define IDC_VOR_CAST_SHADOWS 1150
#define IDC_VOR_SHOOTER_MAX 1135
#define IDC_VOR_RECEIVER_MAX 1136
#define IDC_VOR_RECEIVER_MIN 1137
#define IDC_VOR_THRESHOLD 1139

class CVantorObjProperties : public CQuarnObjectPropertiesDialogPage {
 public:
  enum Field {
    field_exclude = 0,
    field_non_emitter,
    field_non_receiver,
    field_cast_shadows,
    field_shooter_max,
    field_receiver_max,
    field_receiver_min,
    field_threshold,
    field_count,
  };

  explicit CVantorObjProperties(CVantorPlugIn* plugin);
  ~CVantorObjProperties() override;

  const wchar_t* EnglishPageTitle() override;
  const wchar_t* LocalPageTitle() override;
  bool ShowPageForSelection(const CQuarnObject* object) override;
  void UpdatePageFromSelection(const CQuarnObject* newObject = nullptr) override;
  CQuarnCommand::result RunScriptForm(const LX_SimpleArray<CQuarnObject*>& objects) override;
  int PageType() const override { return 2; }

  CVantorPlugIn* PlugIn() const { return m_pPlugIn; }
  // The values shown; a check value of 2 means the objects differ.
  const CVantorObjectRadiositySettings& Shown() const { return m_Shown; }
  bool Varies(int field) const { return m_Fields.Varies(field); }

  // Takes the shown values from the objects; with scripted, the controls
  // are left alone.
  void Fill(const std::vector<CQuarnObject*>& objects, bool scripted);
  // Writes one field of the shown values to the objects (from the page:
  // read from the controls first); true when an object changed. An object
  // whose record this build cannot read keeps it as stored, is named on
  // the command line and makes the answer false.
  bool Apply(const std::vector<CQuarnObject*>& objects, int field, bool scripted);

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnCheckBox(UINT id);
  afx_msg void OnEditKillFocus(UINT id);
  afx_msg void OnEditChange(UINT id);
  afx_msg BOOL OnHelpInfo(HELPINFO* info);
  DECLARE_MESSAGE_MAP()

 private:
  static std::vector<CQuarnObject*> RenderableSelection();
  CQuarnUiEditReal* EditOf(int field);

  CVantorPlugIn* m_pPlugIn = nullptr;   // not owned
  CQnDialogFields m_Fields;
  CVantorObjectRadiositySettings m_Shown;
  CQuarnUiEditReal m_ShooterMaxEdit, m_ReceiverMaxEdit, m_ReceiverMinEdit, m_ThresholdEdit;
  // Set when the user typed into an edit since the last fill.
  bool m_bEdited[field_count] = {};
  bool m_bFilling = true;
};

void AddObjRadiosityPageResources(win32::ResourceTable& table);
