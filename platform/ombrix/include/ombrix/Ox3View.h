// An engine view: a camera on a document, the options of a render, and the
// ray tracer that makes the view's image.
//
// StartRaytrace renders asynchronously: a raytrace thread builds the scene
// and drives worker threads through the image in tiles, reporting through
// the callback in this order: 3 (start), 100/101/102 (voxelizing: the
// acceleration structure), 200/201/202 (screen grid: the pixel buffers),
// 1 with the fraction done (repeatedly; the first, with 0, before the first
// tile is rendered), 2 (complete). A stop (StopRaytrace
// or a callback answer of 0) ends the workers within about a tile and
// reports -1; running out of memory reports -2. Workers the system has no
// room for (an address-space or a process limit) are done without: the
// render goes on with those it could start, and reports -2 when it could
// start none. The callback runs on the
// raytrace thread while the workers wait, so a callback that blocks holds
// the render. The view is ray tracing until the last report has returned.
// Before each report the raytrace thread fires the scripted user's event
// Ox3ReportEventName(stage) ("Ox3View report <stage>"), so that a test or a
// host script can act as a person would at that moment of the render.
//
// Photometric renders (document render methods 0 and 1, light as in
// Ox3Light.h): before the first tile the view traces a fixed coarse
// pre-pass over the whole view, the same for any image size or part of the
// image, and deterministic. Its log-average of the brightness of the
// surfaces seen sets the exposure, and the mean direct illuminance times
// (ray-trace ambient / 10) is the ambient light of method 0, standing for
// the indirect light it leaves out (method 1 takes the radiosity
// solution's instead). The image stores light times the exposure, so 1.0 is
// display white as in ray tracing, and the tone settings apply unchanged.
// A view lit by its environment image (the environment's luminance
// background on) is exposed as the image is instead: 1 / kParallelLux, so
// the lights a light dome gathers from the image (kParallelLux lux per unit
// of directional intensity) show the scene as ray tracing would, beside the
// image shown as it is. The pre-pass still sets the ambient light.
//
// The image is kept as floats per pixel: light (direct and indirect apart),
// alpha, depth, material id, normal and surface colour. Colours handed out
// are tone-mapped: exposure 2^brightness, indirect light times the
// indirect factor, operator 0 clips and operator 1 compresses high values
// (x / (1 + x)), contrast 0.5 keeps the curve (0 flattens, 1 steepens it),
// then the toolkit's gamma. Changing the tone settings changes what the
// image hands out at once, without rendering again. Row 0 is the bottom row.
//
// Ray tracing is deterministic: each pixel draws its samples from a
// generator seeded by its position and the view's seed, so neither the
// tile order nor the thread count changes the image.
#pragma once

#include "ombrix/Ox3Base.h"

#include <memory>
#include <string>

class COx3Doc;
class COx3DibSection;

// The name of a render's worker threads (as the system lists a process's
// threads).
constexpr char kOx3WorkerThreadName[] = "ox3 render";

// The name of the scripted user's event fired before each report.
inline std::wstring Ox3ReportEventName(int stage) { return L"Ox3View report " + std::to_wstring(stage); }

// Keeps the side of the plane where a x + b y + c z + d <= 0: every ray
// passes through what lies on the other side.
class COx3ClippingPlane : public COx3Base {
 public:
  COx3ClippingPlane() = default;
  int SetPlaneEquation(double a, double b, double c, double d);
  int SetPlaneEquation(const double equation[4]);
  int PlaneEquation(double equation[4]) const;

 private:
  double m_equation[4] = {0, 0, 1, 0};
};

class COx3View : public COx3Base {
 public:
  COx3View(COx3Doc* doc, const wchar_t* name);
  COx3View(const COx3View&) = delete;
  COx3View& operator=(const COx3View&) = delete;
  // Stops a running render and waits for its threads.
  ~COx3View() override;

  COx3Doc* Document() const;
  int Name(wchar_t* buffer, int size) const;

  // Camera. Setters answer 1 (0 for a zero vector or a value out of range).
  int SetCameraLocation(const double point[3]);
  int GetCameraLocation(double point[3]) const;
  int SetCameraDirection(const double v[3]);
  int GetCameraDirection(double v[3]) const;
  int SetCameraUp(const double v[3]);
  int GetCameraUp(double v[3]) const;
  // Framing. The lens angle is the full angle across the image's width
  // (radians, perspective projection); the frustum width is the extent
  // across the image's width (model units, parallel projection). Either
  // way the height covered follows from the image's aspect: tan(A / 2) *
  // height / width, or the width * height / width. So a host that widens
  // its viewport's angle by width / height for an image wider than tall,
  // and hands a taller image the angle across its width, gets the framing
  // its viewport shows. Neither changes with the image size afterwards.
  int SetViewAngle(double radians);
  double GetViewAngle() const;
  int SetFrustumWidth(double width);
  double FrustumWidth() const;
  int SetImageSize(int width, int height);
  int GetImageSize(int* width, int* height) const;
  // 1 parallel, 2 perspective; for an image read from a file, how its
  // pixels map to directions when it lights a scene: 5 latitude-longitude
  // (2:1), 6 angular light probe (square).
  int SetProjection(int projection);
  int GetProjection() const;

  // Antialias level: 0 none, 1 low, 2 medium (both adaptive: the extra
  // samples go where the first ones differ by more than the threshold;
  // a negative threshold always takes them all), 3 high 4x, 4 high 8x,
  // 5 high 16x.
  int SetAntialias(int level);
  int Antialias() const;
  int SetAntialiasThreshold(float threshold);
  float AntialiasThreshold() const;
  // 0x10 soft shadows, 0x20 no blurry reflections, 0x40 no blurry
  // transparency, 0x80 depth of field, 0x400 direct shadows by ray tracing.
  int SetRenderFlags(int flags);
  int RenderFlags() const;
  int SetReflectionBounces(int bounces);
  int ReflectionBounces() const;
  int SetTransparencyBounces(int bounces);
  int TransparencyBounces() const;
  int SetViewOption(int option);
  int ViewOption() const;
  // Tone: operator 0 standard, 1 high dynamic range; brightness -2..2,
  // contrast 0..1, indirect 0..2.
  int SetToneOperator(int op);
  int ToneOperator() const;
  int SetToneBrightness(float brightness);
  float ToneBrightness() const;
  int SetToneContrast(float contrast);
  float ToneContrast() const;
  int SetToneIndirect(float indirect);
  float ToneIndirect() const;
  int SetToneLock(int locked);
  int ToneLock() const;
  // Depth of field: the lens focuses at the focal distance (model units);
  // the aperture is the f-number of a 35 mm camera with the view's angle.
  int SetDepthOfField(int on);
  int DepthOfField() const;
  int SetFocalDistance(double distance);
  double FocalDistance() const;
  int SetAperture(float fNumber);
  float Aperture() const;
  // The view takes ownership of the plane; 1, 0 for null.
  int AddClippingPlane(COx3ClippingPlane* plane);
  int ClippingPlaneCount() const;
  // Shadows and textures of the render (both on by default).
  int SetShadowsOn(int on);
  int ShadowsOn() const;
  int SetTexturesOn(int on);
  int TexturesOn() const;
  // Threads of a render (0: one per processor) and the seed of its samples.
  int SetThreadCount(int threads);
  int ThreadCount() const;
  int SetSeed(unsigned int seed);
  unsigned int Seed() const;
  // The most samples a shaded point takes of one light over one pixel
  // (1..65536, default 64; used as the largest power of two not above it).
  // The channels a render's image keeps beside the colour, set before
  // StartRaytrace: 1 the indirect light apart (without it, the indirect
  // light is added to the direct with the tone's indirect factor at the
  // start, and a later change of that factor does not change the image),
  // 2 alpha, 4 depth, 8 normal (triple 1), 16 surface colour (triple 2),
  // 32 material id; all of them (63) unless asked otherwise. A channel not
  // kept answers as a pixel where the camera saw nothing: alpha 1, depth
  // -1, triples and material 0. 0 for other bits or while ray tracing.
  int SetImageChannels(int channels);
  int ImageChannels() const;
  // The most a render keeping these channels holds for each pixel of its
  // image while it renders (the image, and what a second look of the
  // antialiasing keeps between its passes); 0 for channels it does not
  // take.
  static int RenderBytesPerPixel(int channels);
  // What the image of a finished render keeping these channels holds for
  // each pixel (what the render needed besides is freed when it ends); 0
  // for channels it does not take.
  static int ImageBytesPerPixel(int channels);
  // Lights with an extent (rectangles, lines, daylight openings; with soft
  // shadows, point lights with a radius and parallel lights with a
  // softness, such as a dome's) are sampled on a stratified pattern, with
  // more samples the larger the solid angle they cover from the point, up
  // to this limit; a pixel's antialias samples share them. Hard lights
  // take one.
  int SetLightSamples(int samples);
  int LightSamples() const;

  // Renders the image, or with useSubRectangle only the part between the
  // fractions x0..x1 and y0..y1 of the image (y from the bottom); the rest
  // stays background-free (alpha 0, depth -1). Answers 1 when the render
  // started, 0 when the view is rendering already, has no document or an
  // empty image size, or when memory or the raytrace thread cannot be had.
  int StartRaytrace(OX3_RAYTRACE_CALLBACK callback, void* data, int useSubRectangle, double x0,
                    double y0, double x1, double y1);
  int IsRaytracing() const;
  // Asks a running render to stop (it reports -1 and ends); answers 1 when
  // a render was running. Does not wait.
  int StopRaytrace(int how);

  // Stepped mode, for tests: StartRaytrace starts no thread, and each
  // StepRaytrace does the next piece of work on the calling thread and
  // delivers the next report; it answers 1 while reports remain, 0 after
  // the last one.
  int SetSteppedMode(int on);
  int SteppedMode() const;
  int StepRaytrace();

  // The view holds an image (rendered, partly rendered or read).
  int HasImage() const;
  // One pixel (row 0 at the bottom): tone-mapped colour (0..1), alpha (1
  // unless the environment's alpha channel was on: then 0 where the camera
  // saw the background), auxiliary triple 1 (the shading normal mapped to
  // 0..1 as n * 0.5 + 0.5), triple 2 (the surface colour), the depth (the
  // distance from the camera in model units; -1 where nothing was hit) and
  // the material id. Any output may be null. Answers 1, 0 without an image
  // or outside it.
  int GetPixelChannels(int x, int y, float color[3], float* alpha, float triple1[3],
                       float triple2[3], float* depth, unsigned short* materialIndex) const;
  // Rows y0 to y0 + rows - 1 at once, row y0 first, every pixel as
  // GetPixelChannels answers it: colour and the triples 3 floats a pixel,
  // alpha and depth 1 float, the material 1 index. Any output may be null.
  // The tone settings are taken once and the image is read under one lock
  // for the whole band, so that a copy of an image costs one pass over its
  // rows. Answers 1, 0 without an image or for rows outside it.
  int GetPixelRows(int y0, int rows, float* color, float* alpha, float* triple1, float* triple2, float* depth,
                   unsigned short* materialIndex) const;
  // Pixels rendered, eye rays, reflection rays, refraction rays, light
  // samples, triangles in the scene, shadow rays, screen grid memory (KB).
  int GetRenderStatistics(int stats[8]) const;
  // The nearest and farthest depth of the image (-1, -1 when nothing was
  // hit); 1, 0 without an image.
  int GetDepthRange(float* nearest, float* farthest) const;
  // What the image's light was multiplied by: the exposure of a
  // photometric render (1 in ray tracing; 0 without an image). Dividing a
  // pixel's linear colour by it gives physical units: illuminance (lux)
  // times the surface's diffuse reflectance.
  float Exposure() const;

  // Display zoom and pan of DrawToWindow. Zoom n > 1 shows each pixel n
  // times larger, -n (n > 1) n times smaller (averaging what it shrinks),
  // 1 and -1 pixel for pixel. Pan (-1..1 per axis) picks the part shown on
  // an axis where the zoomed image is larger than the client: -1 its left
  // (bottom) edge, 0 its middle, 1 its right (top) edge.
  int SetZoom(int zoom);
  int Zoom() const;
  int SetPan(double x, double y);
  int GetPan(double* x, double* y) const;
  // Draws the tone-mapped image, zoomed and panned, into the client
  // rectangle of a device context. An axis where the image fits is
  // centred; the rest of the client gets the system window colour.
  // Answers 1, 0 without an image or for a null DC or rectangle.
  int DrawToWindow(HDC dc, const RECT* client);
  // Copies the tone-mapped image into the section (its size must be the
  // image's; 32-bit sections get the alpha). The flags are reserved (1).
  // Answers 1, 0 without an image or for a section of another size.
  int CopyToDibSection(COx3DibSection* section, int flags) const;

  // Type 1: the engine image file (.oxi) with every channel as floats;
  // type 2: Radiance HDR with the colour as light (no tone mapping).
  // Writing answers 1, 0 without an image or when the file cannot be
  // written. Reading replaces the view's image and size and answers 1; a
  // file that is missing, malformed or truncated answers 0 and leaves the
  // view as it was.
  int WriteImageFile(const wchar_t* fileName, int type) const;
  int ReadImageFile(const wchar_t* fileName, int type);
  // Why the last ReadImageFile answered 0, in the picture loader's words
  // ("the file is cut short", "the file was not found", ...), copied into a
  // buffer of size characters. Answers 0 (an empty text) after a read that
  // succeeded or before any read.
  int ImageFileError(wchar_t* buffer, int size) const;

  // Engine use.
  struct Impl;
  Impl* Internals() const { return m_impl.get(); }

 private:
  std::unique_ptr<Impl> m_impl;
};
