// The image map objects of the automation model.
//
// CVantorScriptImageMap is a free-standing engine image map a script makes
// through the root (GetImageMapObject): it names a picture file, loads it,
// reads its size and samples its pixels, and edits the mask settings.
//
// CVantorScriptBackgroundImageMap is embedded in every environment object
// (CVantorScriptEnvironment) and works on that environment's background
// image map: the image map members above (ids 65536 + n) and the
// background settings (flags, projection, opacity, planar placement,
// projection angles, the environment image dialog). It shares the
// environment object's reference count: a script may keep the map after it
// released the environment, and both live until the last reference goes.
//
// Setters answer True or Null; a missing argument gives Null and changes
// nothing; a wrongly typed argument raises the dispatch exception of the
// value readers. Every member ends by putting the table's current named
// environment back into the current engine document, however it ends.
#pragma once

#include <afxdisp.h>
#include <ox3objects.h>

class CVantorScriptEnvironment;

extern const IID IID_IVantorScriptImageMap;
extern const IID IID_IVantorScriptBackgroundImageMap;

class CVantorScriptImageMap : public CCmdTarget {
  DECLARE_DYNCREATE(CVantorScriptImageMap)

 public:
  CVantorScriptImageMap();
  ~CVantorScriptImageMap() override;
  CVantorScriptImageMap(const CVantorScriptImageMap&) = delete;
  CVantorScriptImageMap& operator=(const CVantorScriptImageMap&) = delete;

  // The engine map the members work on: the own map, or the environment's
  // background image map once the environment pointed this object at it.
  COx3ImageMap* CurrentMap();
  bool IsOwnMap() const { return m_pMap == &m_Map; }
  bool IsLoaded() const { return m_bLoaded; }
  CVantorScriptEnvironment* Environment() const { return m_pEnvironment; }
  // The environment object points its map at its engine environment's
  // background image map (null for none: the own map again).
  void PointAt(CVantorScriptEnvironment* environment, COx3ImageMap* map);

  // Puts the table's current named environment back into the current
  // engine document and refreshes the owning environment's copy.
  void RestoreCurrent();

  // ---- Dispatch members, in dispatch-id order (1..18)
  VARIANT FileName();
  VARIANT SetFileName(const VARIANT& fileName);
  VARIANT MaskType();
  VARIANT SetMaskType(const VARIANT& type);
  VARIANT MaskFlags();
  VARIANT SetMaskFlags(const VARIANT& flags);
  VARIANT MaskColor();
  VARIANT SetMaskColor(const VARIANT& color);
  VARIANT MaskRange();
  VARIANT SetMaskRange(const VARIANT& range);
  VARIANT MaskBlur();
  VARIANT SetMaskBlur(const VARIANT& blur);
  VARIANT GetInfo();
  VARIANT Edit(const VARIANT& window);
  VARIANT Browse(const VARIANT& window);
  VARIANT Load();
  VARIANT FreeLoadedMap();
  VARIANT SamplePixel(const VARIANT& xy);

 protected:
  // Frees the own map's loaded image when it holds one.
  void FreeOwnImage();

  COx3ImageMap* m_pMap = nullptr;                      // the map members work on
  COx3ImageMap m_Map;                                  // the own map
  bool m_bLoaded = false;                              // the own map holds a loaded image
  CVantorScriptEnvironment* m_pEnvironment = nullptr;  // the owning environment object, or null

  DECLARE_DISPATCH_MAP()
  DECLARE_INTERFACE_MAP()
};

class CVantorScriptBackgroundImageMap : public CVantorScriptImageMap {
  DECLARE_DYNCREATE(CVantorScriptBackgroundImageMap)

 public:
  CVantorScriptBackgroundImageMap();
  ~CVantorScriptBackgroundImageMap() override;

  // The environment's background image map, or null while the object does
  // not work on one.
  COx3BackgroundImageMap* BackgroundMap();
  // From now on the object's references are the owner's: AddRef and
  // Release through any of its interfaces count on the owner, whose last
  // release destroys both. Its interfaces stay its own.
  void ShareReferencesWith(CCmdTarget* owner);

  // ---- Dispatch members, in dispatch-id order (1..15)
  VARIANT Flags();
  VARIANT SetFlags(const VARIANT& flags);
  VARIANT Projection();
  VARIANT SetProjection(const VARIANT& projection);
  VARIANT Opacity();
  VARIANT SetOpacity(const VARIANT& opacity);
  VARIANT PlanarScale();
  VARIANT SetPlanarScale(const VARIANT& scale);
  VARIANT PlanarOffset();
  VARIANT SetPlanarOffset(const VARIANT& offset);
  VARIANT CylindricalProjectionAngles();
  VARIANT SetCylindricalProjectionAngles(const VARIANT& angles);
  VARIANT SphericalProjectionAngles();
  VARIANT SetSphericalProjectionAngles(const VARIANT& angles);
  VARIANT UIEnvironmentImage(const VARIANT& window);

 private:
  // The IUnknown that stands for the object's count (m_pOuterUnknown).
  struct XSharedCount : IUnknown {
    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override;
    ULONG Release() override;
    CVantorScriptBackgroundImageMap* m_pThis = nullptr;
    CCmdTarget* m_pOwner = nullptr;
  } m_xSharedCount;

  DECLARE_DISPATCH_MAP()
  DECLARE_INTERFACE_MAP()
};
