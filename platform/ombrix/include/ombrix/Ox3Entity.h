// The base of the engine's scene objects (meshes, lights, environment, sun).
// Every entity serialises its settings (Write/Read); the render switches,
// decals, waves and per-light references matter for meshes.
#pragma once

#include "ombrix/Ox3Base.h"

#include <vector>

class COx3Doc;
class COx3Decal;
class COx3Light;
class COx3Wave;
class COx3WriteBuffer;

class COx3Entity : public COx3Base {
 public:
  explicit COx3Entity(COx3Doc* doc = nullptr);
  // Copies the settings, not the document's list membership nor the decal,
  // wave, glow and no-shadow references.
  COx3Entity(const COx3Entity& other);
  COx3Entity& operator=(const COx3Entity& other);
  ~COx3Entity() override;

  // Appends the entity's settings at the buffer's write position; answers
  // the bytes written (> 0), or -2 when memory runs out.
  virtual int Write(COx3WriteBuffer* buffer);
  // Reads what Write wrote (trailing bytes are ignored); > 0 on success, 0
  // for bytes of another kind or malformed bytes (nothing changes then).
  virtual int Read(const void* bytes, int length);
  // The entity kind tag of the serialised form.
  virtual unsigned int EntityTag() const;
  // An exact copy made with the engine allocator (null when out of memory).
  virtual COx3Entity* Duplicate() const;

  COx3Doc* Document() const;

  // Transparency: 0 default and 1 thin (light passes straight through),
  // 2 thick (refracted by the material's IOR; the mesh must be closed).
  int SetTransparencyType(int type);
  int TransparencyType() const;
  // The mesh casts no ray-traced shadows.
  int SetNoRaytraceShadows(int on);
  int NoRaytraceShadows() const;
  int SetNoRadiosityShadows(int on);
  int NoRadiosityShadows() const;
  int SetNonReceiving(int on);
  int NonReceiving() const;
  int SetNonEmitting(int on);
  int NonEmitting() const;
  int SetRaytraceOnly(int on);
  int RaytraceOnly() const;
  // Reflections inside a thick transparent mesh (total internal reflection).
  int SetAllowInternalReflections(int on);
  int AllowInternalReflections() const;
  // Light the mesh gives off: luminance times the colour (fractions).
  int SetSelfLuminance(float luminance, float r, float g, float b);
  float SelfLuminance(float rgb[3] = nullptr) const;
  // Normals of faces meeting at a sharper angle (radians) are not smoothed;
  // 0 keeps the normals as given.
  int SetBreakAngle(double radians);
  double BreakAngle() const;
  // Object colour (bytes red, green, blue, alpha).
  int SetColor(int r, int g, int b, int a);
  int Color(int rgba[4]) const;
  int SetRadiosityMeshParams(double shooterMax, double receiverMax, double receiverMin, double threshold);
  int RadiosityMeshParams(double* shooterMax, double* receiverMax, double* receiverMin, double* threshold) const;
  int SetPrimFlags(int flags);
  int PrimFlags() const;

  // Decals and waves are held by reference: their owner (the application's
  // lists, or for a mesh a solution file brought the mesh itself) keeps
  // them alive while the entity is rendered.
  virtual int AddDecal(COx3Decal* decal);
  virtual int AddWave(COx3Wave* wave);
  int DecalCount() const;
  COx3Decal* Decal(int index) const;
  int WaveCount() const;
  COx3Wave* Wave(int index) const;
  void RemoveDecalsAndWaves();

  // The mesh shows the light's source glowing (the light's colour times
  // glow is added as luminance), or casts no shadow from the light. Both
  // references are dropped when the light leaves the document.
  int SetLightSourceGlow(COx3Light* light, float glow);
  int DontShadowLightSource(COx3Light* light);
  float LightSourceGlow(const COx3Light* light) const;
  int ShadowsLightSource(const COx3Light* light) const;
  void ForgetLight(const COx3Light* light);

 protected:
  // Attaches the entity to a document (the document's bookkeeping).
  void SetDocument(COx3Doc* doc);

  struct Glow {
    COx3Light* light;
    float glow;
  };

  COx3Doc* m_doc = nullptr;
  int m_transparencyType = 0;
  int m_noRaytraceShadows = 0;
  int m_noRadiosityShadows = 0;
  int m_nonReceiving = 0;
  int m_nonEmitting = 0;
  int m_raytraceOnly = 0;
  int m_allowInternalReflections = 1;
  float m_selfLuminance = 0.0f;
  float m_selfLuminanceColor[3] = {1, 1, 1};
  double m_breakAngle = 0.0;
  int m_color[4] = {255, 255, 255, 255};
  double m_radiosityMesh[4] = {-1, -1, -1, -1};
  int m_primFlags = 0;
  std::vector<COx3Decal*> m_decals;
  std::vector<COx3Wave*> m_waves;
  std::vector<Glow> m_glows;
  std::vector<COx3Light*> m_noShadowLights;

  friend class COx3Doc;
};
