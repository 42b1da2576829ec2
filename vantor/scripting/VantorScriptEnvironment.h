// The environment object of the automation model: one named environment of
// the application's table, opened by the root (VantorGetEnvironment) for a
// script to read and change its background, ground plane, clouds, haze,
// background image and luminance switches and alpha channel.
//
// The object keeps its own copy of the record's serialised engine
// environment and an engine environment made from it. Each member loads
// the copy into its engine environment and into the current engine
// document (so that dialogs and the tree see it), works, and then puts the
// table's current named environment back into the document and takes the
// engine environment's bytes as its copy again; the restore runs however
// the member ends, a dispatch exception included. A setter that succeeds
// writes the environment back into the record (switches go through the
// Environment page's tree when it is shown) and marks the scene changed on
// every render plug-in.
//
// The object belongs to the engine document it was bound under. Once that
// document is gone or is no longer the current plug-in's (a new or opened
// model, a closed one), every member answers Null and changes nothing.
// Within the document the binding is by table index: the object works on
// whatever record holds its index.
//
// Colours travel as the toolkit colour's packed value, angles and
// rotations in degrees (the engine keeps radians).
#pragma once

#include <afxdisp.h>
#include <ox3objects.h>

#include <memory>

#include "scripting/VantorScriptImageMap.h"

class CQuarnDoc;
class CVantorOxDoc;

extern const IID IID_IVantorScriptEnvironment;

class CVantorScriptEnvironment : public CCmdTarget {
  DECLARE_DYNCREATE(CVantorScriptEnvironment)

 public:
  CVantorScriptEnvironment();
  ~CVantorScriptEnvironment() override;
  CVantorScriptEnvironment(const CVantorScriptEnvironment&) = delete;
  CVantorScriptEnvironment& operator=(const CVantorScriptEnvironment&) = delete;

  // Binds the object to a record's environment bytes and table index, under
  // the current plug-in's engine document. False (and unbound) without
  // bytes, a current plug-in with an engine document, or memory.
  bool Attach(const COx3WriteBuffer& environment, int index);
  // The copy into the engine environment and the current engine document;
  // points the background image map object at the engine environment's
  // map. False when unbound or the bound document is gone.
  bool Load();
  // The engine environment's bytes become the copy.
  bool Reserialize();
  // The engine environment into the record at the bound index, the scene
  // marked changed on every render plug-in.
  bool WriteBack();
  // The table's current named environment back into the current engine
  // document, then Reserialize.
  void RestoreCurrent();
  // The table's current named environment (an index out of range counts as
  // 0) loaded again into the current engine document.
  static void MakeTableCurrentAgain();
  // Marks the bound host document modified.
  void MarkModified();
  // The engine's environment image dialog over the parent, on the bound
  // record made current for it and showing the object's settings; after OK
  // the copy is the record's again. True for OK.
  bool RunImageDialog(HWND parent);

  // Whether the document the object was bound under is still the current
  // plug-in's engine document.
  bool IsDocumentAlive() const;
  int Index() const { return m_nIndex; }
  COx3Environment* EngineEnvironment() const { return m_pEnvironment.get(); }
  int CopyLength() const { return m_nLength; }

  // ---- Dispatch members, in dispatch-id order (1..66)
  VARIANT BackgroundColor(const VARIANT& which);
  VARIANT SetBackgroundColor(const VARIANT& color, const VARIANT& which);
  VARIANT BackgroundColorMode();
  VARIANT SetBackgroundColorMode(const VARIANT& mode);
  VARIANT BackgroundGradientColorAngles();
  VARIANT SetBackgroundGradientColorAngle(const VARIANT& angles);
  VARIANT GroundPlaneOn();
  VARIANT SetGroundPlaneOn(const VARIANT& on);
  VARIANT GroundPlaneHeight();
  VARIANT SetGroundPlaneHeight(const VARIANT& height);
  VARIANT GroundPlaneMaterial();
  VARIANT SetGroundPlaneMaterial(const VARIANT& name, const VARIANT& library);
  VARIANT CloudsOn();
  VARIANT SetCloudsOn(const VARIANT& on);
  VARIANT CloudSeed();
  VARIANT SetCloudSeed(const VARIANT& seed);
  VARIANT CloudRotation();
  VARIANT SetCloudRotation(const VARIANT& degrees);
  VARIANT CloudFlags();
  VARIANT SetCloudFlags(const VARIANT& flags);
  VARIANT CloudSheetScale();
  VARIANT SetCloudSheetScale(const VARIANT& scale);
  VARIANT CloudSheetColor();
  VARIANT SetCloudSheetColor(const VARIANT& color);
  VARIANT CloudSheetDensity();
  VARIANT SetCloudSheetDensity(const VARIANT& density);
  VARIANT CloudSheetTransparency();
  VARIANT SetCloudSheetTransparency(const VARIANT& transparency);
  VARIANT CloudSheetHorizon();
  VARIANT SetCloudSheetHorizon(const VARIANT& horizon);
  VARIANT Cloud3DScale();
  VARIANT SetCloud3DScale(const VARIANT& scale);
  VARIANT Cloud3DColor();
  VARIANT SetCloud3DColor(const VARIANT& color);
  VARIANT Cloud3DScaleV();
  VARIANT SetCloud3DScaleV(const VARIANT& scale);
  VARIANT Cloud3DNumber();
  VARIANT SetCloud3DNumber(const VARIANT& number);
  VARIANT HazeOn();
  VARIANT SetHazeOn(const VARIANT& on);
  VARIANT HazeDistance();
  VARIANT SetHazeDistance(const VARIANT& distance);
  VARIANT HazeStrength();
  VARIANT SetHazeStrength(const VARIANT& strength);
  VARIANT HazeColor();
  VARIANT SetHazeColor(const VARIANT& color);
  VARIANT HazeColorMode();
  VARIANT SetHazeColorMode(const VARIANT& mode);
  VARIANT BackgroundImageOn();
  VARIANT SetBackgroundImageOn(const VARIANT& on);
  VARIANT AlphaChannelOn();
  VARIANT SetAlphaChannelOn(const VARIANT& on);
  VARIANT BackgroundReflectionOn();
  VARIANT SetBackgroundReflectionOn(const VARIANT& on);
  VARIANT AutoSkyWithoutSunOn();
  VARIANT SetAutoSkyWithoutSunOn(const VARIANT& on);
  VARIANT CloudsWithoutSunOn();
  VARIANT SetCloudsWithoutSunOn(const VARIANT& on);
  VARIANT BackgroundLuminanceOn();
  VARIANT SetBackgroundLuminanceOn(const VARIANT& on);
  VARIANT BackgroundLuminanceRotation();
  VARIANT SetBackgroundLuminanceRotation(const VARIANT& degrees);
  VARIANT BackgroundLuminanceTransparency();
  VARIANT SetBkgrndLuminanceTransparency(const VARIANT& transparency);
  VARIANT BackgroundImageMap();
  VARIANT BkgrndGradientColorAngleToView();

 protected:
  void OnFinalRelease() override;

 private:
  // Unbinds: no engine environment, no copy, index -1.
  void Unbind();

  std::unique_ptr<COx3Environment> m_pEnvironment;  // made from the copy; null while unbound
  int m_nIndex = -1;                                 // the record's table index
  struct ToolkitBlockFree {
    void operator()(unsigned char* block) const;
  };
  std::unique_ptr<unsigned char, ToolkitBlockFree> m_pCopy;  // the environment's serialised bytes
  int m_nLength = 0;
  CVantorScriptBackgroundImageMap m_BackgroundImageMap;
  // The engine document the object was bound under, with the host document
  // and the host document's serial number then: a new or opened model
  // changes the serial number even where an engine document is made again
  // at the same address.
  CVantorOxDoc* m_pBoundDoc = nullptr;
  const CQuarnDoc* m_pBoundHostDoc = nullptr;
  unsigned int m_nBoundSerial = 0;

  DECLARE_DISPATCH_MAP()
  DECLARE_INTERFACE_MAP()
};
