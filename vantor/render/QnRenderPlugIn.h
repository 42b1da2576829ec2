// The render plug-in layer between the host's render plug-in interface and
// the render engine. It creates and initialises the engine toolkit when the
// plug-in loads and registers the host event watcher; it keeps one engine
// document for the open host document; it runs render requests through the
// host's render framework (a render job per request) with the render-complete
// sound, the host's result line and an out-of-memory guard; and it offers
// factory operations that a subclass overrides to put its own engine
// document, render job and toolkit in place.
//
// Everything here runs on the host's user-interface thread.
#pragma once

#include <QuarnSdk.h>
#include <afxwin.h>

#include "render/QnrEventWatcher.h"

class COx3Entity;
class COx3Toolkit;
class CQnOxDoc;
class CQnOxRender;

class CQnRenderPlugIn : public CQuarnRenderSystemPlugIn {
 public:
  CQnRenderPlugIn();
  // Deletes the engine document, then the engine toolkit (a subclass that
  // shares its toolkit clears the pointer first).
  ~CQnRenderPlugIn() override;

  // ---- Host operations
  // Reads the toolkit paths (registry key + "\Paths"), creates and
  // initialises the toolkit once, registers and enables the event watcher
  // and makes the engine document of a document that is open already.
  // False when the paths cannot be read (silently) or the toolkit cannot be
  // made or initialised (with a message on the command line).
  bool OnLoadPlugIn() override;
  // Disables and unregisters the event watcher.
  void OnUnloadPlugIn() override;
  // Keeps the section and the context; reads nothing.
  void LoadProfile(const wchar_t* section, CQuarnProfileContext& pc) override;
  int PlugInLoadTime() override { return load_plugin_at_startup; }
  // RunRender with no region.
  CQuarnCommand::result Render(const CQuarnCommandContext& context, bool preview) override;
  CQuarnCommand::result RenderWindow(const CQuarnCommandContext& context, bool preview, CQuarnView* view,
                                     const RECT& rect, bool inWindow) override = 0;

  // ---- Own operations
  // Replaces the engine document by what NewOxDoc makes for the host
  // document and takes the document's model units into the watcher; true
  // when an engine document exists afterwards.
  virtual bool CreateOxDoc(CQuarnDoc& doc);
  virtual void DeleteOxDoc();
  virtual bool UsesHostRenderSettings() const { return true; }
  virtual bool UsesOwnMaterials() const { return !UsesHostRenderSettings(); }
  virtual int DefaultRenderMethod(bool forNewDocument) { return 2; }
  // A new render job for the document (ordinary heap), or null.
  virtual CQnOxRender* NewOxRender(CQuarnDoc& doc);
  virtual bool LocalizeTexts() const { return true; }
  // A new engine document for the host document, or null.
  virtual CQnOxDoc* NewOxDoc(CQuarnDoc& doc);
  // A new engine toolkit, or null.
  virtual COx3Toolkit* NewOxToolkit();
  // Fills the HDR image folder and the three toolkit paths from the
  // registry key; false when they cannot be had.
  virtual bool ReadToolkitPaths(const wchar_t* registryPath) = 0;
  // The resource id of the render frame's menu and icon.
  virtual unsigned int RenderFrameResourceId() const = 0;
  // The host's help for the topic (answers 1); the window is not used here.
  virtual int DisplayHelp(HWND parent, int topic);
  // The photometric plug-in (radiosity state belongs to it); the subclass
  // keeps the type.
  virtual bool IsPhotometric() const { return false; }
  // Whether the host material stands for one of the plug-in's library
  // materials (the mesh translation then loads that material).
  virtual bool IsOwnMaterial(const LX_Material& material) const;
  // Applies the render properties of the host object to the engine entity
  // made from one of its render meshes (geometry: the render mesh's
  // geometry). The object comes as the host handed it over, so that an
  // object inside blocks brings its instance path. Called once for every
  // such entity; the answer is not used.
  virtual bool ApplyObjectProperties(COx3Entity* entity, const CQuarnObjRef& object, const LX_Geometry* geometry);

  // The render request: 0 (success) or 3 (failure). rect is a region of the
  // view, or null for the whole image.
  CQuarnCommand::result RunRender(const CQuarnCommandContext& context, bool flag, const RECT* rect);
  CQuarnCommand::result RunRenderWindow(const CQuarnCommandContext& context, bool flag, CQuarnView* view,
                                        const RECT& rect, bool inWindow);
  // The seven geometry flags of the watcher to the value; true also marks
  // the photometric plug-in's radiosity solution out of date.
  void SetAllDirty(bool value);

  CQnOxDoc* OxDoc() const { return m_pOxDoc; }
  // The support, Bin and UNI folders read for the toolkit (0, 1, 2).
  const LX_wString& ToolkitPath(int which) const {
    return which == 0 ? m_ToolkitPath1 : which == 1 ? m_ToolkitPath2 : m_ToolkitPath3;
  }
  const LX_wString& HdrImageFolder() const { return m_HdrImageFolder; }
  COx3Toolkit* OxToolkit() const { return m_pOxToolkit; }
  bool IsToolkitInitialized() const { return m_bToolkitInitialized; }
  const CString& ProfileSection() const { return m_ProfileSection; }
  CQuarnProfileContext* ProfileContext() const { return m_pProfileContext; }
  CQnrEventWatcher& EventWatcher() { return m_EventWatcher; }
  const CQnrEventWatcher& EventWatcher() const { return m_EventWatcher; }
  HMENU Menu() const { return m_hMenu; }

 protected:
  LX_wString m_HdrImageFolder;
  CQnOxDoc* m_pOxDoc = nullptr;            // owned
  COx3Toolkit* m_pOxToolkit = nullptr;     // owned unless a subclass clears it first
  LX_wString m_ToolkitPath1;
  LX_wString m_ToolkitPath2;
  LX_wString m_ToolkitPath3;
  bool m_bToolkitInitialized = false;
  HMENU m_hMenu = nullptr;
  CQuarnProfileContext* m_pProfileContext = nullptr;
  CString m_ProfileSection;
  CQnrEventWatcher m_EventWatcher;
};
