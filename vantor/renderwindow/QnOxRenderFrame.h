// The render frame: the top-level window a render shows its image in.
//
// The host's render framework asks the render job for a frame
// (NewRenderFrame), makes its window, lets it make its view window
// (CreateRenderViewWnd, a CQnOxRenderViewWnd), shows it and tells it to
// start (StartRendering). The frame owns the menu (IDR_RENDERFRAME) and the
// icon, keeps the caption ("<base caption> (zoom): <image name>", or
// ": Unnamed-NN" before the image is saved), sizes itself to the image and
// answers the commands that act on the finished image: zoom, save, copy,
// print, help, close.
//
// The product's frame (CVantorRenderFrame) adds the image and export
// commands, the alpha and depth windows and the post-processing chain.
//
// Everything here runs on the host's user-interface thread.
#pragma once

#include <QuarnSdk.h>
#include <afxwin.h>

#include <functional>

class CQnOxRender;
class CQnOxRenderViewWnd;
class CQnRenderPlugIn;
class COx3View;

class CQnOxRenderFrame : public CQuarnSdkRenderFrame {
  DECLARE_DYNAMIC(CQnOxRenderFrame)
 public:
  // A frame for the host document; the document becomes the host's active
  // one. Menu items without handlers stay enabled.
  explicit CQnOxRenderFrame(CQuarnDoc& doc);
  // A frame whose document the framework hands it when it makes the window.
  CQnOxRenderFrame();
  // Destroys the icon and the menu; a view window object whose window is
  // gone is deleted here.
  ~CQnOxRenderFrame() override;

  // ---- Host render-frame operations
  // Refuses, before any window exists, an image the machine cannot hold
  // (the render job's failure says so); otherwise the host's window.
  bool CreateRenderFrame(const wchar_t* caption, UINT iconId, SIZE size) override;
  CQuarnSdkRenderViewWnd* CreateRenderViewWnd() override;
  // Sizes the frame to the (fit-zoomed) image and starts the raytrace; on
  // a start the render counter counts and the caption is rebuilt.
  bool StartRendering() override;
  // True before the raytrace started, false once it completed or was
  // aborted, else whether the engine still ray traces.
  bool IsRendering() override;
  void StopRendering() override;
  bool CopyImageToClipboard() override;
  bool SaveImageToFile(const wchar_t* fileName) override;
  bool QuerySaveImage() override;
  bool SaveImageAs(bool flag) override;

  // The status-bar prompt of a menu command (the library's string of that
  // id, localised through the host unless the language is 1041).
  void GetMessageString(UINT nID, CString& rMessage) const override;

  // ---- Own operations
  // The region of the active view to render (client coordinates), or the
  // whole view for null.
  void SetRenderFrameRect(const RECT* rect);
  const RECT& RenderFrameRect() const { return m_RenderFrameRect; }
  bool HasRenderFrameRect() const;
  // Fits the window to the image: the fit zoom (1, or -n when the window at
  // 1:1 would not fit the maximised size less 50 pixels) goes to the view
  // window and the engine view, and the frame is sized to the zoomed image.
  void FitToImage();
  // Caption and zoom text; the view window calls both after a zoom change.
  void UpdateCaption();
  void UpdateZoomText();
  // A message box owned by the frame with the exclamation icon; 2 and no
  // box for an empty text. The caption is "Quarn Render" when none is given.
  int ShowMessageBox(const wchar_t* caption, const wchar_t* text);
  // The product view window is picking a point on the image.
  bool IsPicking() const;

  CQnOxRenderViewWnd* OxRenderViewWnd() const;
  // The render job while it lives, and the render plug-in.
  CQnOxRender* OxRender() const;
  CQnRenderPlugIn* OxRenderPlugIn() const;
  // The engine view of the view window, or null.
  COx3View* OxView() const;

  const CString& BaseCaption() const { return m_BaseCaption; }
  const CString& ZoomText() const { return m_ZoomText; }
  const CString& ImageName() const { return m_ImageName; }
  void SetImageName(const wchar_t* name) { m_ImageName = name != nullptr ? name : L""; }
  const CString& BorrowedCaption() const { return m_BorrowedCaption; }
  HMENU FrameMenu() const { return m_hMenu; }
  HICON FrameIcon() const { return m_hFrameIcon; }
  int CloseAttempts() const { return m_nCloseAttempts; }

  // The renders started in any frame of the process; it numbers untitled
  // images.
  static int RenderCounter();

  // The zoom value of a zoom command id (0 when the id is not one), and the
  // command id of a zoom value (any value outside the table gives the 1:1
  // command).
  static int ZoomFromCommand(UINT id);
  static UINT CommandFromZoom(int zoom);

 protected:
  // Resizes the frame so that the view window's client area is width x
  // height, keeping position and z-order.
  void ResizeToClient(int width, int height);

  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnDestroy();
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  afx_msg void OnClose();
  afx_msg void OnFileSaveAs();
  afx_msg void OnUpdateFileSaveAs(CCmdUI* pCmdUI);
  afx_msg void OnFilePrint();
  afx_msg void OnUpdateFilePrint(CCmdUI* pCmdUI);
  afx_msg void OnFileExit();
  afx_msg void OnUpdateFileExit(CCmdUI* pCmdUI);
  afx_msg void OnEditCopy();
  afx_msg void OnUpdateEditCopy(CCmdUI* pCmdUI);
  afx_msg void OnDisplayHelp();
  afx_msg void OnUpdateDisplayHelp(CCmdUI* pCmdUI);
  afx_msg void OnZoom(UINT nID);
  afx_msg void OnUpdateZoom(CCmdUI* pCmdUI);

  DECLARE_MESSAGE_MAP()

  // ---- Routes to the stop, close, save, copy and print operations
  // (see the section at the end of QnOxRenderFrame.cpp)
  // The close of WM_CLOSE and of the Exit command.
  virtual void CloseFrame();
  // Prints the image through the print dialog; without an image, the
  // "Print Error" box.
  virtual bool PrintImage();
  // Runs the write with the host's file dialogs starting in the render
  // window's image folder; the file-dialog folder is restored afterwards
  // and, when the write succeeded, the folder it ended in becomes the
  // image folder.
  static bool WriteInRenderImageFolder(const std::function<bool()>& write);

  CString m_BaseCaption;
  CString m_ZoomText;
  CString m_ImageName;
  CString m_BorrowedCaption;
  HICON m_hFrameIcon = nullptr;   // owned
  HMENU m_hMenu = nullptr;        // owned
  RECT m_RenderFrameRect{};
  int m_nCloseAttempts = 0;
};
