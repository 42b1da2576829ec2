// Texture baking (Tarsk): what the renderer would show on an object's
// surface, written into an image laid out in the object's texture space.
//
// For every pixel of the object's image the bake finds the render-mesh
// triangle that covers that texture coordinate (the bitmap itself serves as
// the face-index buffer: each triangle is filled in a colour that encodes
// its index), the 3-D point and normal there, and asks the engine what it
// sees at that point (COx3Mesh::ResolveSurface). The image goes to the file
// that the object's CTarskUserData names. Runs on the user-interface
// thread, inside a command or while a view draws.
#pragma once

#include <QuarnSdk.h>
#include <afxwin.h>

class CQuarnDoc;
class CQuarnObject;

struct TarskBakeOptions {
  // reset false; the document given, or the host's active one for null.
  explicit TarskBakeOptions(CQuarnDoc* doc = nullptr);
  // No messages on the command line.
  bool m_bQuiet = false;
  // Empty the engine document's geometry and plants first, so that every
  // object is translated again.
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
// not be written. Objects without a CTarskUserData are ignored.
int BakeRenderTextures(const TarskBakeOptions& options, const LX_SimpleArray<const CQuarnObject*>& objects);
// The object alone.
int BakeOneObject(const TarskBakeOptions& options, const CQuarnObject* object);

// One colour channel as the image stores it: trunc(pow(value, gamma) * 255),
// clamped to 0..255 (NaN and negatives give 0).
unsigned char TarskChannelByte(double value, double gamma);
