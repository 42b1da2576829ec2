// The engine's radiosity: progress records, statistics and the display
// object a solution is handed out through.
//
// A solution is computed by progressive refinement over patches made from
// a snapshot of the document's meshes (in metres), with light in the
// photometric units of Ox3Light.h. The mesh parameters
// (COx3Doc::SetRadiosityMeshParams, and an entity's own, which win) are
// areas in model units squared: shooting patches are no larger than the
// shooter maximum, receiving elements no larger than the receiver maximum,
// and an element across which one step's light varies by more than the
// threshold (relative to its brightest corner) is split, down to the
// receiver minimum (the added receivers). Negative values leave the engine
// to choose from the scene's size.
//
// Lights shoot first (every kind except parallel lights; with the sun on,
// the sun and, in daylight mode 1, the sky through every opening; in mode
// 2 the sky comes in through daylight sources only), with self-luminous
// surfaces; then each step the patch with the most unshot light shoots.
// Visibility comes from the ray tracer's scene. Raytrace-only entities are
// left out, non-emitting ones reflect nothing, non-receiving ones receive
// nothing, and those without radiosity shadows block nothing. Colour bleed
// blends reflectance from grey (0) to the surface colour (1). The residual
// is the unshot light over the light the first step put into the scene.
//
// Progress records (_OX3_RAD_CB_INFO::action): 100, 101 (fraction), 102
// while the patches are built; 1003 after each step (step, steps,
// residual); 1001 every few steps and after the last (the solution
// changed); 1002 when the goal of steps is reached or the residual falls
// below kRadiosityResidualFloor, or at once when the scene has no surface
// to solve; then -2 (the engine stopped). A pause ends the step under way
// unfinished with -1 and -2; running out of engine memory ends with -2
// alone. A progress record that finds no memory is dropped; the records
// of the end need none and always come. Solution files report 200..202
// (read) and 300..302 (write) with the fraction.
#pragma once

#include "ombrix/Ox3Base.h"

class COx3View;

struct _OX3_RAD_CB_INFO {
  int action;
  int step;
  int steps;
  float fraction;
  float residual;
};
typedef _OX3_RAD_CB_INFO OX3_RAD_CB_INFO;

// Answer 0 to stop (file operations); the calculation's callbacks' answers
// are not used.
typedef int (*OX3_RADIOSITY_CALLBACK)(_OX3_RAD_CB_INFO* info, void* data);
// One element triangle: corners x, y, z in metres, colours r, g, b 0..1.
typedef int (*OX3_RADIOSITY_DISPLAY_CALLBACK)(const double corners[9], const float colors[9], void* data);

// Below this residual a calculation is complete.
constexpr float kRadiosityResidualFloor = 0.001f;

struct _OX3_RAD_STATS {
  int inputFaces;        // triangles of the meshes taken in
  int shooters;          // shooting patches
  int initialReceivers;  // receiving elements before any step
  int addedReceivers;    // elements added by subdivision
  int steps;             // steps done
  float residual;
};
typedef _OX3_RAD_STATS OX3_RAD_STATS;

// What a solution is displayed through (COx3Doc::DisplayRadiosity): the
// engine calls BeginDisplay, AddTriangle once per element triangle (its
// corners in metres, each corner's colour the element's light through the
// exposure of the solution, 0..1), then EndDisplay; each answers 1 to go
// on. The base keeps the settings an application's display reads.
class COx3RadiosityDisplay : public COx3Base {
 public:
  COx3RadiosityDisplay() = default;
  ~COx3RadiosityDisplay() override = default;

  virtual int BeginDisplay();
  virtual int AddTriangle(double x0, double y0, double z0, double x1, double y1, double z1, double x2,
                          double y2, double z2, float r0, float g0, float b0, float r1, float g1, float b1,
                          float r2, float g2, float b2);
  virtual int EndDisplay();
  // 1 and the colour of the last displayed solution at a pixel of the
  // view's image size, 0 when there is none.
  virtual int ReadPixel(int x, int y, float rgb[3]);
  virtual int SetView(COx3View* view);
  virtual COx3View* View() const;
  virtual int SetWindow(HWND window);
  virtual HWND Window() const;
  // 0 and 1; what the application draws for each is its own.
  virtual int SetDisplayMode(int mode);
  virtual int DisplayMode() const;
  virtual int SetBackgroundColor(float r, float g, float b);
  virtual int BackgroundColor(float rgb[3]) const;

 private:
  COx3View* m_view = nullptr;
  HWND m_window = nullptr;
  int m_mode = 0;
  float m_background[3] = {0, 0, 0};
};
