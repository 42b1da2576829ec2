#include "VantorOxDoc.h"

#include "core/VantorPlugIn.h"

CVantorOxDoc::CVantorOxDoc(CQuarnDoc* doc, CVantorPlugIn* plugin) : CQnOxDoc(doc, plugin) {}

CVantorOxDoc::~CVantorOxDoc() = default;

CVantorOxDoc& CVantorOxDoc::operator=(CVantorOxDoc& other) {
  if (&other == this) return *this;
  const int method = RenderMethod();
  const int otherMethod = other.RenderMethod();
  const float raytraceAmbient = RaytraceAmbient();
  float ambientColor[3] = {0.0f, 0.0f, 0.0f};
  AmbientColorForSimpleRaytracing(ambientColor);
  const float ambient = AmbientForSimpleRaytracing();

  COx3WriteBuffer buffer;
  const int size = other.Write(&buffer);
  if (size > 0) Read(buffer.Buffer(), size);
  SetRenderMethod(method);
  if (method != otherMethod) {
    SetRaytraceAmbient(raytraceAmbient);
    SetAmbientColorForSimpleRaytracing(ambientColor);
    SetAmbientForSimpleRaytracing(ambient);
  }
  return *this;
}
