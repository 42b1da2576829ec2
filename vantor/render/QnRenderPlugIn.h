// The render plug-in layer between the host's render plug-in interface and
// the render engine: it owns the engine document of the open host document
// and the engine toolkit, and keeps the profile section the host hands it.
//
// Loading the toolkit, the event watcher and the render requests come with
// the scene translation; what exists here is the engine document's life and
// the profile hand-over.
#pragma once

#include <QuarnSdk.h>
#include <afxwin.h>

class COx3Toolkit;
class CQnOxDoc;

class CQnRenderPlugIn : public CQuarnRenderSystemPlugIn {
 public:
  CQnRenderPlugIn();
  // Deletes the engine document, then the engine toolkit.
  ~CQnRenderPlugIn() override;

  int PlugInLoadTime() override { return load_plugin_at_startup; }
  // Keeps the section and the context; reads nothing.
  void LoadProfile(const wchar_t* section, CQuarnProfileContext& pc) override;

  // Replaces the engine document by what NewOxDoc makes for the host
  // document; true when an engine document exists afterwards.
  virtual bool CreateOxDoc(CQuarnDoc& doc);
  virtual void DeleteOxDoc();
  // A new engine document for the host document, or null.
  virtual CQnOxDoc* NewOxDoc(CQuarnDoc& doc);

  CQnOxDoc* OxDoc() const { return m_pOxDoc; }
  COx3Toolkit* OxToolkit() const { return m_pOxToolkit; }
  const CString& ProfileSection() const { return m_ProfileSection; }
  CQuarnProfileContext* ProfileContext() const { return m_pProfileContext; }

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
};
