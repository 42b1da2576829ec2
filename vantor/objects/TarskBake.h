// Texture baking (Tarsk): what the renderer would show on an object's
// surface, written into an image laid out in the object's texture space.
//
// For every pixel of the object's image the bake finds the render-mesh
// triangle that covers that texture coordinate (the bitmap itself serves as
// the face-index buffer: each triangle is filled in a colour that encodes
// its index), the 3-D point and normal there, and asks the engine what it
// sees at that point (COx3Mesh::ResolveSurface). The image goes to the file
// that the object's CTarskUserData names. Before it bakes, the engine
// document is brought up to date with the scene as a render does before it
// starts (lights, and the objects that cast shadows), so a bake needs no
// render before it; under the radiosity method the scene stays the one its
// solution was made from. Runs on the user-interface thread, inside a command or
// while a view draws.
#pragma once

#include <QuarnSdk.h>
#include <afxwin.h>

#include <functional>
#include <utility>
#include <vector>

class CQuarnDoc;
class CQuarnObject;

struct TarskBakeOptions {
  // reset false; the document given, or the host's active one for null.
  explicit TarskBakeOptions(CQuarnDoc* doc = nullptr);
  // No messages on the command line.
  bool m_bQuiet = false;
  // Empty the engine document's geometry and plants first, so that every
  // object is translated again (the scene's visible objects, and the listed
  // ones it leaves out).
  bool m_bReset = false;
  CQuarnDoc* m_pDoc = nullptr;
};

// The host's wait cursor while a bake runs, and the gamma the bake uses
// (TarskGamma as it was when the scope began).
class TarskWaitScope {
 public:
  TarskWaitScope();
  ~TarskWaitScope();
  TarskWaitScope(const TarskWaitScope&) = delete;
  TarskWaitScope& operator=(const TarskWaitScope&) = delete;
  double Gamma() const { return m_dGamma; }

 private:
  HCURSOR m_hPrevious = nullptr;
  double m_dGamma = 1.5;
};

// 0 when render meshes were obtained and the objects were processed; 3 when
// nothing could be baked (no document, plug-in or engine document, no
// listed object with a CTarskUserData, no render meshes) or an image could
// not be written (a message names the file unless quiet). Objects without a
// CTarskUserData are ignored; a record whose width or height lies outside
// 1 .. 16384 is skipped before anything is made for it.
int BakeRenderTextures(const TarskBakeOptions& options, const LX_SimpleArray<const CQuarnObject*>& objects);
// The object alone.
int BakeOneObject(const TarskBakeOptions& options, const CQuarnObject* object);

// One colour channel as the image stores it: trunc(pow(value, gamma) * 255),
// clamped to 0..255 (NaN and negatives give 0).
unsigned char TarskChannelByte(double value, double gamma);

// ---- The two passes over one image
//
// What BakeRenderTextures does for each render mesh, apart from the host
// and the engine, so that the texel-to-face mapping can be checked with a
// surface of any colour.
//
// The face-index pass fills each triangle of the layout, in the colour that
// encodes its index, into an image that starts white; the fill covers the
// texels whose centres lie inside the triangle (the texture corners are
// taken to the nearest texel corner), so each texel belongs to at most one
// triangle and the triangles of a layout leave no gaps between them. Where
// triangles overlap in texture space, the later one keeps the texel. The
// colour pass then reads each texel's index back and asks for the colour
// at the texel's centre, weighted from the triangle's corners.

// One triangle of the texture layout: its corners' texture coordinates
// (0 .. 1 spans the image; v = 0 is the bottom row).
struct TarskUvTriangle {
  LX_2fPoint uv[3];
};

// The colour (red, green, blue; 1 is a white surface fully lit, above 1 is
// possible) on triangle `face` at the point weighted s for corner 0, t for
// corner 1 and 1 - s - t for corner 2 (each 0 .. 1). False when nothing
// can be said there: the texel gets the fill colour.
using TarskTexelColor = std::function<bool(int face, double s, double t, float rgb[3])>;

// White decodes to 0xFFFFFF, "no triangle": a face-index pass holds fewer
// triangles than that.
constexpr int kTarskFacesPerPass = 0xFFFFFF;

// The passes a layout of faceCount triangles is baked in, as (first,
// count), each of at most facesPerPass triangles, in order; one pass
// (0, 0) for no triangles.
std::vector<std::pair<int, int>> TarskFacePasses(int faceCount, int facesPerPass = kTarskFacesPerPass);

// Bakes the layout into the image (made already, 24 bits per pixel, a DIB
// section): every texel that a triangle covers gets that triangle's colour
// at the texel's centre, each channel through TarskChannelByte with the
// gamma; every other texel gets the fill colour. A triangle whose corners
// lie on one line, or whose texture coordinates are not finite, covers no
// texel. A layout of more triangles than one pass holds is drawn pass by
// pass into a second bitmap of the image's size. False, with the image
// unusable, when no device context or second bitmap can be had.
bool TarskBakeTexels(CQuarnDib& image, const std::vector<TarskUvTriangle>& triangles, LX_Color fill, double gamma,
                     const TarskTexelColor& color, int facesPerPass = kTarskFacesPerPass);
