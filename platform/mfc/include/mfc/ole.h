// The OLE data-transfer skeleton: data sources and data objects over the
// clipboard, drop targets, and the registry of class factories.
//
// - COleDataSource keeps global-memory blocks per clipboard format (a cached
//   block belongs to the source). SetClipboard renders every format (delayed
//   ones through OnRenderGlobalData) onto the clipboard, which takes the
//   blocks; the clipboard then owns the source and, holding all it needs,
//   lets it go at once (the source is deleted: make it with new, as for the
//   home platform's clipboard).
// - DoDragDrop fires the scripted-user event "COleDataSource::DoDragDrop",
//   then runs the drag loop over the scripted user's next drag answer
//   (headless::DragStep). For each move the cursor goes to the step's
//   screen point; the window there (WindowFromPoint), or its nearest parent
//   or owner that has a registered COleDropTarget, gets OnDragEnter when the
//   drag comes into it, OnDragOver while it stays and OnDragLeave when it
//   goes, with the point in that window's client coordinates and the key
//   state. Every step asks the drop source (a COleDropSource of its own
//   when none is given) QueryContinueDrag, and after a move GiveFeedback
//   with the effect the target answered (limited to the effects allowed).
//   A drop where the target answered an effect calls OnDropEx, and OnDrop
//   when that answers -1; the effect of the drop is returned. A drop where
//   no target took the drag, and Escape, call OnDragLeave on the target
//   the drag is in and answer DROPEFFECT_NONE. A drag with no answer
//   queued is logged as a ScriptError and ends as Escape; every drag is
//   logged (ShownKind::Drag: its steps and the effect).
// - COleDataObject reads an IDataObject: the clipboard's (AttachClipboard)
//   or a data source's. GetGlobalData answers a copy the caller frees.
// - COleDropTarget records the window it serves (Register / Revoke); its
//   virtual handlers have the home platform's signatures.
// - COleObjectFactory: each factory enters itself in its module's list when
//   constructed; RegisterAll registers the current module's factories in the
//   process-wide class table (by CLSID), RevokeAll takes them out.
#pragma once

#include <vector>

#include "mfc/cmdtarget.h"
#include "mfc/file.h"
#include "mfc/geometry.h"

#ifndef DROPEFFECT_NONE
#define DROPEFFECT_NONE ((DROPEFFECT)0)
#define DROPEFFECT_COPY ((DROPEFFECT)1)
#define DROPEFFECT_MOVE ((DROPEFFECT)2)
#define DROPEFFECT_LINK ((DROPEFFECT)4)
#define DROPEFFECT_SCROLL ((DROPEFFECT)0x80000000)
#endif
#ifndef MK_ALT
#define MK_ALT 0x0020
#endif
#ifndef DRAGDROP_S_DROP
#define DRAGDROP_S_DROP ((SCODE)0x00040100L)
#define DRAGDROP_S_CANCEL ((SCODE)0x00040101L)
#define DRAGDROP_S_USEDEFAULTCURSORS ((SCODE)0x00040102L)
#endif
#ifndef DVASPECT_CONTENT
#define DVASPECT_CONTENT 1
#define DVASPECT_THUMBNAIL 2
#define DVASPECT_ICON 4
#define DVASPECT_DOCPRINT 8
#endif
#ifndef TYMED_HGLOBAL
#define TYMED_NULL 0
#define TYMED_HGLOBAL 1
#define TYMED_FILE 2
#define TYMED_ISTREAM 4
#define TYMED_ISTORAGE 8
#define TYMED_GDI 16
#define TYMED_MFPICT 32
#define TYMED_ENHMF 64
#endif
#ifndef E_UNEXPECTED
#define E_UNEXPECTED ((HRESULT)0x8000FFFFL)
#endif
#ifndef DV_E_FORMATETC
#define DV_E_FORMATETC ((HRESULT)0x80040064L)
#define DV_E_TYMED ((HRESULT)0x80040069L)
#endif
#ifndef CLIPBRD_E_CANT_OPEN
#define CLIPBRD_E_CANT_OPEN ((HRESULT)0x800401D0L)
#endif
#ifndef DRAGDROP_E_ALREADYREGISTERED
#define DRAGDROP_E_NOTREGISTERED ((HRESULT)0x80040100L)
#define DRAGDROP_E_ALREADYREGISTERED ((HRESULT)0x80040101L)
#endif

typedef struct tagFORMATETC {
  CLIPFORMAT cfFormat;
  void* ptd;  // target device: not used
  DWORD dwAspect;
  LONG lindex;
  DWORD tymed;
} FORMATETC, *LPFORMATETC;

typedef struct tagSTGMEDIUM {
  DWORD tymed;
  union {
    HBITMAP hBitmap;
    HGLOBAL hGlobal;
    LPWSTR lpszFileName;
    void* pstm;
  };
  IUnknown* pUnkForRelease;
} STGMEDIUM, *LPSTGMEDIUM;

// Frees what a medium holds (its global block) unless pUnkForRelease owns it.
void WINAPI ReleaseStgMedium(LPSTGMEDIUM pmedium);

#ifndef __IDataObject_INTERFACE_DEFINED__
#define __IDataObject_INTERFACE_DEFINED__
// The part of IDataObject that data transfer uses.
struct IDataObject : IUnknown {
  virtual HRESULT GetData(FORMATETC* pformatetcIn, STGMEDIUM* pmedium) = 0;
  virtual HRESULT QueryGetData(FORMATETC* pformatetc) = 0;
};
typedef IDataObject* LPDATAOBJECT;
#endif
extern const IID IID_IDataObject;

// Initialises OLE for the process (recorded; always succeeds).
BOOL AFXAPI AfxOleInit();
BOOL AFXAPI AfxOleIsInitialized();

class COleDropSource : public CCmdTarget {
  DECLARE_DYNAMIC(COleDropSource)
 public:
  virtual SCODE QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState);
  virtual SCODE GiveFeedback(DROPEFFECT dropEffect);
  virtual BOOL OnBeginDrag(CWnd* pWnd);
};

class COleDataSource : public CCmdTarget {
  DECLARE_DYNAMIC(COleDataSource)
 public:
  COleDataSource();
  ~COleDataSource() override;

  // The source takes the block (and frees it unless the clipboard takes it).
  void CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal, LPFORMATETC lpFormatEtc = nullptr);
  void CacheData(CLIPFORMAT cfFormat, LPSTGMEDIUM lpStgMedium, LPFORMATETC lpFormatEtc = nullptr);
  // Offered, made on request by OnRenderGlobalData.
  void DelayRenderData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = nullptr);
  void Empty();

  // Puts the formats on the clipboard; the source is deleted afterwards
  // (also when the clipboard cannot be opened).
  void SetClipboard();
  static void PASCAL FlushClipboard();
  static COleDataSource* PASCAL GetClipboardOwner();

  DROPEFFECT DoDragDrop(DWORD dwEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK,
                        LPCRECT lpRectStartDrag = nullptr, COleDropSource* pDropSource = nullptr);

  // A delayed format: fill *phGlobal with a new block (the caller takes it).
  virtual BOOL OnRenderGlobalData(LPFORMATETC lpFormatEtc, HGLOBAL* phGlobal);
  virtual BOOL OnRenderData(LPFORMATETC lpFormatEtc, LPSTGMEDIUM lpStgMedium);

  // IID_IDataObject answers the source's data object.
  void* GetInterface(const void* iid) override;

  // Formats offered, in the order they were added.
  std::vector<CLIPFORMAT> Formats() const;

 private:
  struct Entry {
    FORMATETC format;
    HGLOBAL hGlobal;  // null for a delayed format
  };
  class XDataObject;
  Entry* Find(CLIPFORMAT cfFormat);
  // A copy of the format's data (rendering a delayed one), or null.
  HGLOBAL Render(CLIPFORMAT cfFormat);

  std::vector<Entry> m_entries;
  XDataObject* m_pDataObject;
};

class COleDataObject {
 public:
  COleDataObject();
  ~COleDataObject();
  COleDataObject(const COleDataObject&) = delete;
  COleDataObject& operator=(const COleDataObject&) = delete;

  void Attach(LPDATAOBJECT lpDataObject, BOOL bAutoRelease = TRUE);
  LPDATAOBJECT Detach();
  void Release();
  // Reads what is on the clipboard from now on.
  BOOL AttachClipboard();

  BOOL IsDataAvailable(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = nullptr);
  BOOL GetData(CLIPFORMAT cfFormat, LPSTGMEDIUM lpStgMedium, LPFORMATETC lpFormatEtc = nullptr);
  // A copy of the data as a new global block; null when not available.
  HGLOBAL GetGlobalData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = nullptr);
  // A memory file over a copy of the data (the caller deletes it).
  CFile* GetFileData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = nullptr);

 private:
  LPDATAOBJECT m_lpDataObject = nullptr;
  BOOL m_bAutoRelease = TRUE;
};

class COleDropTarget : public CCmdTarget {
  DECLARE_DYNAMIC(COleDropTarget)
 public:
  COleDropTarget();
  ~COleDropTarget() override;

  // FALSE for a null window or one that has a drop target already.
  BOOL Register(CWnd* pWnd);
  virtual void Revoke();

  virtual DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
  virtual DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
  virtual BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point);
  // (DROPEFFECT)-1: not handled here, OnDrop is called.
  virtual DROPEFFECT OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropDefault, DROPEFFECT dropList,
                              CPoint point);
  virtual void OnDragLeave(CWnd* pWnd);
  virtual DROPEFFECT OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint point);

  // The drop target registered for a window, or null.
  static COleDropTarget* PASCAL FromWindow(HWND hWnd);

  HWND m_hWnd = nullptr;
};

class COleObjectFactory : public CCmdTarget {
  DECLARE_DYNAMIC(COleObjectFactory)
 public:
  COleObjectFactory(REFCLSID clsid, CRuntimeClass* pRuntimeClass, BOOL bMultiInstance, LPCTSTR lpszProgID);
  ~COleObjectFactory() override;

  BOOL IsRegistered() const { return m_bRegistered; }
  REFCLSID GetClassID() const { return m_clsid; }
  virtual BOOL Register();
  void Revoke();
  // The current module's factories.
  static BOOL PASCAL RegisterAll();
  static void PASCAL RevokeAll();
  static BOOL PASCAL UpdateRegistryAll(BOOL bRegister = TRUE);

  // A new object of the class (CreateObject of the run-time class).
  virtual CCmdTarget* OnCreateObject();
  // The registered factory of a class id, or null.
  static COleObjectFactory* PASCAL FromClassID(REFCLSID clsid);

  CLSID m_clsid;
  CRuntimeClass* m_pRuntimeClass;
  BOOL m_bMultiInstance;
  LPCTSTR m_lpszProgID;
  BOOL m_bRegistered = FALSE;
  void* m_pModuleState;
};

#define DECLARE_OLECREATE(class_name) \
 public:                              \
  static COleObjectFactory factory;   \
  static const GUID guid;

#define IMPLEMENT_OLECREATE(class_name, external_name, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8) \
  const GUID class_name::guid = {l, w1, w2, {b1, b2, b3, b4, b5, b6, b7, b8}};                    \
  COleObjectFactory class_name::factory(class_name::guid, RUNTIME_CLASS(class_name), FALSE, _T(external_name));
