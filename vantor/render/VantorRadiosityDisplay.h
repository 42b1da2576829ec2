// The radiosity solution shown in the processed viewport while the
// radiosity dialog is up: a false-colour mesh with one coloured triangle per
// element of the solution, optionally with its wires.
//
// CVantorOx3RadiosityDisplay is what the engine hands the solution to
// (COx3Doc::DisplayRadiosity): it collects the triangles, scaled from the
// engine's metres to the model's units, into a host mesh with vertex
// colours. The mesh is rebuilt from nothing on every display pass;
// "building" is set for the length of a pass.
//
// CVantorRadiosityDisplayConduit draws that mesh in the processed view: in
// the frame set-up it switches the false-colour attribute off (and keeps
// the conduits after it out of that channel), and in the scene channel it
// draws the mesh over the objects, only in the processed viewport and
// never while a pass is half done, with the wires on top when the engine
// document's "Show mesh" flag is set. A wireframe view is asked for a
// shaded frame first.
//
// Everything here runs on the host's user-interface thread: the engine
// displays the solution on the thread that asks it to.
#pragma once

#include <QuarnSdk.h>
#include <ox3objects.h>

class CVantorOxDoc;

class CVantorOx3RadiosityDisplay : public COx3RadiosityDisplay {
 public:
  // Takes the scale from the active document's units and the engine's
  // background colour from the engine document's radiosity background.
  explicit CVantorOx3RadiosityDisplay(CVantorOxDoc* doc);
  ~CVantorOx3RadiosityDisplay() override;

  int BeginDisplay() override;
  int AddTriangle(double x0, double y0, double z0, double x1, double y1, double z1, double x2, double y2,
                  double z2, float r0, float g0, float b0, float r1, float g1, float b1, float r2, float g2,
                  float b2) override;
  int EndDisplay() override;

  const LX_Mesh& Mesh() const { return m_Mesh; }
  bool IsBuilding() const { return m_bBuilding; }
  // Display passes completed so far.
  int PassCount() const { return m_nPasses; }
  // Engine metres to model units.
  float Scale() const { return m_fScale; }
  CVantorOxDoc* OxDoc() const { return m_pOxDoc; }

  // Metres to the unit system's units; a model without units counts in
  // millimetres.
  static float ScaleFor(LX::unit_system units);

 private:
  LX_Mesh m_Mesh;
  bool m_bBuilding = false;
  int m_nPasses = 0;
  float m_fScale = 1.0f;
  CVantorOxDoc* m_pOxDoc = nullptr;
};

class CVantorRadiosityDisplayConduit : public CQuarnDisplayConduit {
 public:
  CVantorRadiosityDisplayConduit(CVantorOxDoc* doc, CQuarnView* view);
  ~CVantorRadiosityDisplayConduit() override;

  bool ExecuteChannel(CQuarnDisplayPipeline& pipeline, UINT channel, bool& terminate) override;

  CVantorOx3RadiosityDisplay& DisplayObject() { return m_Display; }
  CQuarnView* HostView() const { return m_pView; }

  // The wires' colour.
  static constexpr unsigned kWireColor = 0x004D4D;

 private:
  CVantorOx3RadiosityDisplay m_Display;
  CQuarnView* m_pView = nullptr;
  CVantorOxDoc* m_pOxDoc = nullptr;
};
