// The "Edit Waves" dialog (template 165): one surface wave's name,
// location, wavelength, amplitude, damping and phase.
//
// The dialog works on its own copy of the wave; the caller's wave is
// touched only by EditWaveModal, after OK. The numbers are host real edits
// that refuse negatives (damping also refuses more than 1, the wavelength
// 0); the spins beside
// amplitude, damping and phase step their value by 0.01 a click, never
// below 0, and a damping stepped past 1 starts again at 0. Location hides
// the dialog while a point is picked in the views.
//
// Host user-interface thread only.
#pragma once

#include <QuarnSdk.h>
#include <ox3objects.h>

#include "core/VantorDialog.h"

namespace win32 { struct ResourceTable; }

#define IDD_EDIT_WAVES 165

class CEditWavesDlg : public CVantorDialog {
 public:
  enum Control : int {
    idc_name = 1121,
    idc_wavelength = 1122,
    idc_amplitude = 1123,
    idc_damping = 1124,
    idc_phase = 1125,
    idc_amplitude_spin = 1127,
    idc_damping_spin = 1128,
    idc_phase_spin = 1129,
    idc_help = 1130,
    idc_location = 1131,
  };

  CEditWavesDlg(const COx3Wave& wave, CWnd* parent);

  // The dialog's copy: after OK it holds what the user set.
  const COx3Wave& Wave() const { return m_Wave; }

  // One up-down step of a spin (its id) by step clicks: the value read from
  // the controls plus 0.01 a click, at least 0; a damping above 1 becomes
  // 0 and the notification's position and step are cleared then. False
  // when the controls cannot be read (nothing changes).
  bool StepValue(int spinId, NMUPDOWN* change);

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  afx_msg void OnPickLocation();
  afx_msg void OnHelpButton();
  afx_msg BOOL OnHelpInfo(HELPINFO* info);
  afx_msg void OnDeltaPos(UINT id, NMHDR* header, LRESULT* result);
  DECLARE_MESSAGE_MAP()

 private:
  void ShowHelp();

  CSpinButtonCtrl m_AmplitudeSpin;
  CSpinButtonCtrl m_DampingSpin;
  CSpinButtonCtrl m_PhaseSpin;
  CQuarnUiEditReal m_WavelengthEdit;
  CQuarnUiEditReal m_AmplitudeEdit;
  CQuarnUiEditReal m_DampingEdit;
  CQuarnUiEditReal m_PhaseEdit;
  CString m_Name;
  LX_3dPoint m_Location;
  COx3Wave m_Wave;
  double m_dAmplitude = 0.0;
  double m_dDamping = 0.0;
  double m_dPhase = 0.0;
  double m_dWavelength = 0.0;
};

// Runs the dialog on the wave over the host's main window; on OK the wave
// takes every value of the dialog's copy (its link to the next wave stays)
// and the answer is true; otherwise the wave is untouched.
bool EditWaveModal(COx3Wave& wave);

void AddEditWavesDlgResources(win32::ResourceTable& table);
