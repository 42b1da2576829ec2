// The root of the automation object model that the host's scripting reaches
// through the render plug-in's object interface (late-bound only: scripts
// call its members by name through IDispatch). From it a script lists the
// named environments, opens one as a scripting environment object and
// makes free-standing image map objects.
//
// The application keeps the one instance the plug-in hands out; it holds
// no state of its own, and every member reads the named environment table
// anew and never changes it. The application's instance is never deleted
// by a script's last Release: it lives as long as the application.
//
// Members, in dispatch-id order (1..8); every result but AboutVantor's is
// VT_NULL on any failure (a missing table, an index out of range, ...):
//   AboutVantor()                         BOOL: the about box ended with OK
//   VantorNamedEnvironments(ignored)      the records' non-empty names (deleted
//                                         records included), an array
//   VantorEnvironmentIndex(name)          VT_I4: first live record of that name,
//                                         in any case
//   VantorCurrentNamedEnvironment(ignored) VT_I4: the current index (0 when out
//                                         of range)
//   VantorNamedEnvironment(index)         VT_BSTR: the name of the record
//   VantorGetEnvironment(index)           VT_UNKNOWN: a new environment object
//                                         bound to the record
//   VantorNamedEnvironmentCount([live])   VT_I4: live records (default), or all
//                                         slots with false
//   GetImageMapObject(ignored)            VT_UNKNOWN: a new image map object
#pragma once

#include <afxwin.h>
#include <afxdisp.h>

// {D9F0513E-0F46-431C-B87F-FF1D0FDA546A}
extern const IID IID_IVantorScript;

class CVantorScript : public CCmdTarget {
  DECLARE_DYNCREATE(CVantorScript)
 public:
  CVantorScript();
  ~CVantorScript() override;

  // The application's instance stays; one made by run-time class goes.
  void OnFinalRelease() override;

 protected:
  BOOL AboutVantor();
  VARIANT VantorNamedEnvironments(const VARIANT& ignored);
  VARIANT VantorEnvironmentIndex(const VARIANT& name);
  VARIANT VantorCurrentNamedEnvironment(const VARIANT& ignored);
  VARIANT VantorNamedEnvironment(const VARIANT& index);
  VARIANT VantorGetEnvironment(const VARIANT& index);
  VARIANT VantorNamedEnvironmentCount(const VARIANT& liveOnly);
  VARIANT GetImageMapObject(const VARIANT& ignored);

  DECLARE_DISPATCH_MAP()
  DECLARE_INTERFACE_MAP()
};
