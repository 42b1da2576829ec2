// "Select Layers" (13060): the layers of a document in a list with multiple
// selection, for the commands that act on chosen layers. OK hands back the
// indices of the selected layers in the order the list shows them; OK is
// enabled while at least one layer is selected, and also when the dialog
// opens, so that OK without a selection hands back an empty list (the
// caller asks again). The dialog can be resized: the list follows its size,
// the buttons stay with its lower right corner.
//
// SelectLayers asks for layers: through the dialog when the command is
// interactive, else as one line of names separated by ';' (empty names
// are skipped, names no layer has count as none). It answers the number
// of layers chosen, 0 when none was valid, -1 when the user cancelled.
#pragma once

#include <QuarnSdk.h>

#include "core/VantorDialog.h"

#define IDD_SEL_LAYERS 13060
#define IDC_SEL_LAYERS_LIST 13011

class CSelLayersDialog : public CVantorDialog {
 public:
  CSelLayersDialog(CQuarnDoc& doc, CWnd* parent);

  // The indices of the layers chosen by OK.
  const LX_SimpleArray<int>& ChosenLayers() const { return m_Layers; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnSelChange();
  DECLARE_MESSAGE_MAP()

 private:
  CQuarnDoc& m_Doc;
  CListBox m_List;
  LX_SimpleArray<int> m_Layers;
};

int SelectLayers(CQuarnDoc& doc, LX_SimpleArray<int>& layers, bool interactive);

// Dialog template 13060.
void AddSelLayersDialogResources(win32::ResourceTable& table);
