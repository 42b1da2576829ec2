// The light dome placement display: the "Show Light Placement ->>" button of
// the light dome dialog hides the dialog and shows the lights of the dome it
// edits in the views, down lights red and up lights blue, each as a line
// from the scene's centre out to where the light sits, with a light glyph
// at its end shining back along it. Enter ends the display and brings the
// dialog back; Esc ends it and the dialog with Cancel. With the option
// "CreateLines" set to Yes, Enter also leaves the lines in the model: one
// line and one point at its end per light and a point at the centre, in a
// new group "VantorLightDome00" (the first number no live group has).
//
// Everything here runs on the host's user-interface thread.
#pragma once

#include <QuarnSdk.h>
#include <lattix.h>

// The body of "VantorDisplayLightDome": takes the light dome dialog waiting
// for it (LightDomeDialogWaiting, cleared first) and runs the placement
// display on the dialog's copy of the dome while the dialog is hidden
// (CQuarnDialog::PushPickButton). A cancelled display, or one the host's
// exit ended, closes the dialog with Cancel; otherwise the dialog comes
// back. Answers the display's result; nothing (2) when no dialog waits.
CQuarnCommand::result DisplayLightDomePlacement();

// The first of "VantorLightDome00", "VantorLightDome01", ... that no group of
// the table has (deleted groups do not count).
void UniqueLightDomeGroupName(const CQuarnGroupTable& groups, LX_wString& name);

// One line of the display, from the centre out to a light.
struct CVantorDomeLine {
  LX_3dPoint m_From;
  LX_3dPoint m_To;
};

// The display conduit: in the bounding-box channel its box joins the
// scene's (so the views' planes take the lines in); in the overlay channel
// each line is drawn with a directional light glyph at its end, pointing
// back along it, the down lines red and the up lines blue.
class CVantorPreviewLightDomeConduit : public CQuarnDisplayConduit {
 public:
  static constexpr COLORREF kDownColor = 255;        // red
  static constexpr COLORREF kUpColor = 0xFF0000;     // blue

  CVantorPreviewLightDomeConduit(const LX_SimpleArray<CVantorDomeLine>& down, const LX_SimpleArray<CVantorDomeLine>& up,
                                 const LX_BoundingBox& box);

  bool ExecuteChannel(CQuarnDisplayPipeline& pipeline, UINT channel, bool& terminate) override;

 private:
  void DrawLines(CQuarnDisplayPipeline& pipeline, const LX_SimpleArray<CVantorDomeLine>& lines, COLORREF color) const;

  LX_SimpleArray<CVantorDomeLine> m_Down;
  LX_SimpleArray<CVantorDomeLine> m_Up;
  LX_BoundingBox m_Box;
};
