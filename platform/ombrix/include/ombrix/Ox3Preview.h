// Previews of library definitions, rendered on demand for the application's
// library windows and editors.
//
// Both previews render synchronously on the calling thread (the user waits
// for them) into a 24-bit picture of the client size of the window given to
// Init, and both are deterministic: the same calls give the same pixels.
// Init takes the window and the engine document whose settings (gamma,
// bitmap cache) the render uses; the previews keep copies of the material
// or plant definition they are given, so the caller's object may go at
// once. Update (1) renders; it answers 1, or 0 when the preview has no
// window, document or definition, the window's client area is empty, or
// memory runs out (the previous picture is then gone). PreviewDibSection
// is the picture of the last successful Update: a bottom-up 24-bit DIB
// section that the preview owns (select it into a memory DC to copy it;
// never delete it), or null.
//
// COx3MaterialPreview ray traces a sphere with the material (spherical
// texture coordinates, so bitmap textures wrap it) standing on a grey
// checker floor, lit by one fixed soft light above and in front of it and
// a sky gradient behind it. The scale type sets the sphere's size against
// the floor's checks (0: 0.5 m, 1: 1 m, 2: 2 m across; the checks stay
// 0.25 m): for materials whose texture is made for a size.
//
// COx3PlantPreview shows the plant shape of the definition (see
// ombrix/Ox3PlantDef.h and the engine's plant shape) standing on nothing,
// against the toolkit's plant preview sky colour: render method 2 ray
// traces it with its bark and leaf materials (loaded from their libraries;
// brown bark and green leaves where a material cannot be loaded), method 1
// draws the edges of the same meshes as lines in the materials' colours.
#pragma once

#include "ombrix/Ox3Base.h"

#include <memory>

class COx3Doc;
class COx3DibSection;
class COx3Material;
class COx3PlantDef;

class COx3MaterialPreview : public COx3Base {
 public:
  COx3MaterialPreview();
  ~COx3MaterialPreview() override;
  COx3MaterialPreview(const COx3MaterialPreview&) = delete;
  COx3MaterialPreview& operator=(const COx3MaterialPreview&) = delete;

  // 1; 0 for a window that does not exist or a null document.
  int Init(HWND window, COx3Doc* doc);
  // Keeps a copy of the material; 1, 0 for null (the preview then has none).
  int SetMaterial(const COx3Material* material);
  // 0, 1 or 2 (see above); 0 for any other value, which is not taken.
  int SetPreviewScaleType(int type);
  int PreviewScaleType() const;
  // flags: 1 renders now. 1 on success (see above).
  int Update(int flags);
  HBITMAP PreviewDibSection() const;
  // The same picture as the engine's pixel buffer (null without one).
  const COx3DibSection* Picture() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

class COx3PlantPreview : public COx3Base {
 public:
  COx3PlantPreview();
  ~COx3PlantPreview() override;
  COx3PlantPreview(const COx3PlantPreview&) = delete;
  COx3PlantPreview& operator=(const COx3PlantPreview&) = delete;

  int Init(HWND window, COx3Doc* doc);
  // 2 rendered (the default), 1 wireframe; 0 for any other value, which is
  // not taken.
  int SetRenderMethod(int method);
  int RenderMethod() const;
  // Keeps a copy of the definition; 1, 0 for null.
  int SetPlantDef(const COx3PlantDef* plant);
  int Update(int flags);
  HBITMAP PreviewDibSection() const;
  const COx3DibSection* Picture() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};
