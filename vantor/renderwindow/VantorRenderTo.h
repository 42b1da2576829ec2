// Rendering the active view without a render window: the render-to
// command's state (CVantorRenderTo, one per process) and the window-less
// render it drives (CVantorRenderWithoutWindow).
//
// A run asks for the destination (file, clipboard or both), the file name
// and the size, translates the scene with a render job that opens no
// frame, makes an engine view for the active view and starts its raytrace.
// The command then waits at the command line (Esc cancels) while the
// engine's status callback prints progress and, when the render ends,
// posts one of the two registered render-to messages that end the wait.
// The finished image goes into a host DIB (through the image hand-over
// when the DIB cannot be had beside the engine view) and from there into
// the file and/or onto the clipboard. A size whose render would need more
// memory than the machine has is refused before anything is rendered, and
// a render the engine gives up for memory says so; neither is a cancel.
//
// The engine objects of a run (the engine view and the default light of a
// scene without lights) live only for that run: they go once the image is
// delivered or the run ends otherwise. The image, the last destination,
// file name and size stay as the next run's defaults.
//
// Everything here runs on the host's user-interface thread, except the
// status callback (the engine's thread) and the hand-over's worker.
#pragma once

#include <QuarnSdk.h>
#include <ox3objects.h>

#include <atomic>
#include <memory>

#include "render/RenderJobEnd.h"
#include "renderwindow/CreateQuarnDibAndFreeOxView.h"

class CQnOxDoc;
class CQnOxLight;
class CVantorPlugIn;
class CVantorRenderWithoutWindow;

// The hand-over of the window-less render: freeing the engine view tears
// down the owner's engine objects (its DIB and file name stay).
class CVantorRenderWithoutWindowCreateQuarnDibAndFreeOxView : public CCreateQuarnDibAndFreeOxView {
 public:
  explicit CVantorRenderWithoutWindowCreateQuarnDibAndFreeOxView(CVantorRenderWithoutWindow* owner);
  void FreeOxView() override;

 private:
  CVantorRenderWithoutWindow* m_pOwner = nullptr;
};

class CVantorRenderWithoutWindow {
 public:
  enum Destination { destination_file = 1, destination_clipboard = 2, destination_both = 3 };

  CVantorRenderWithoutWindow();
  ~CVantorRenderWithoutWindow();
  CVantorRenderWithoutWindow(const CVantorRenderWithoutWindow&) = delete;
  CVantorRenderWithoutWindow& operator=(const CVantorRenderWithoutWindow&) = delete;

  // Translates the scene (without a frame), tears down the last run's
  // engine objects, makes the engine view for the view's viewport (a
  // default light when the scene has none) and starts the raytrace; it
  // does not wait. The size is the engine view's (the engine renders at
  // least 32 x 32 pixels). False without a view or plug-in, when the engine
  // view cannot be made (with a message box) or the raytrace does not
  // start (the engine has no memory or thread for it: "There is not enough
  // memory for a W x H image." as the command reports errors).
  // The scene is translated with the command's context style, as the
  // host's render callbacks do it (a scripted run asks on the command line
  // and processes a radiosity solution when one is needed).
  bool Render(CVantorPlugIn* plugin, SIZE size, CQnOxDoc* doc, CQuarnView* view,
              CQuarnCommandContext::COMMAND_STYLE style = CQuarnCommandContext::interactive_ui);
  // Builds the image from the engine view (32 bits when the environment's
  // alpha channel is on, else 24) and delivers it to the destination. True
  // when it was written or copied.
  bool CreateRenderToImage();
  // Fills the DIB pixel by pixel from the engine view and gives it the
  // document's resolution; false without a DIB or an engine image.
  bool FillDibFromView(CQuarnDib& image);
  // The engine's progress callback (renderer: this object): prints
  // "Render status: ..." for the completion stages 2, 102 and 202 and at
  // most every 3 seconds otherwise; stage 2 posts the completion message,
  // -1 and -2 the stop message. Always 1.
  static int RenderToStatus(int stage, double fraction, void* renderer);
  // Deletes the engine view and the default light (after taking every
  // light out of the engine document) and forgets the document, view and
  // plug-in.
  void FreeEngineObjects();
  // Takes render-to messages of an earlier render out of the queue.
  static void DiscardRenderToMessages();

  COx3View* OxView() const { return m_pOxView; }
  CQnOxDoc* OxDoc() const { return m_pOxDoc; }
  CQuarnView* HostView() const { return m_pHostView; }
  CVantorPlugIn* PlugIn() const { return m_pPlugIn; }
  CQnOxLight* TemporaryLight() const { return m_pTemporaryLight.get(); }
  CQuarnDib& Image() { return m_Image; }
  int Width() const { return m_nWidth; }
  int Height() const { return m_nHeight; }
  bool CopiedToClipboard() const { return m_bCopiedToClipboard; }
  // The image file was written by the last delivery.
  bool WrittenToFile() const { return m_bWrittenToFile; }
  // Why the last run failed, when it did: noted by the command's checks
  // before the render, by Render when the raytrace does not start, when the
  // engine runs out of memory and when the file cannot be written.
  CRenderFailure& Failure() { return m_Failure; }
  bool Succeeded() const { return m_bSucceeded; }
  CVantorRenderWithoutWindowCreateQuarnDibAndFreeOxView* HandOver() const { return m_pHandOver; }

  // Bit 1 file, bit 2 clipboard.
  int m_nDestination = destination_file;
  LX_wString m_FileName;

 private:
  CQnOxDoc* m_pOxDoc = nullptr;
  CQuarnView* m_pHostView = nullptr;
  COx3View* m_pOxView = nullptr;                     // owned
  std::unique_ptr<CQnOxLight> m_pTemporaryLight;     // a CVantorLight
  CVantorPlugIn* m_pPlugIn = nullptr;
  CQuarnDib m_Image;
  int m_nWidth = 0;
  int m_nHeight = 0;
  bool m_bCopiedToClipboard = false;
  bool m_bWrittenToFile = false;
  CRenderFailure m_Failure;
  // When the status line was printed last (the engine's thread writes it).
  std::atomic<DWORD> m_dwLastStatusTime{0};
  bool m_bSucceeded = false;
  CVantorRenderWithoutWindowCreateQuarnDibAndFreeOxView* m_pHandOver = nullptr;   // during a hand-over
};

// The getter the command waits with: Enter is accepted, elevator mode is
// off and the pointer is the wait cursor.
class CStaticWaitForInput : public CQuarnGetPoint {
 public:
  CStaticWaitForInput();
};

class CVantorRenderTo {
 public:
  // The command: success, cancel or failure.
  CQuarnCommand::result Run(const CQuarnCommandContext& context);
  // Waits at the command line until a render-to message arrives (result
  // custom_window_message) or the user ends the wait; a point picked inside
  // the active view is passed on to it as a left-button press.
  static CQuarnGet::result WaitForRenderMessage(CQuarnGetPoint& getter);
  // The text in the "Vantor Render To" error box, or on the command line
  // when the context is not interactive; 0 for an empty text.
  static int ReportRenderToError(const wchar_t* text, const CQuarnCommandContext& context);
  // "Vantor Render To", the caption of the command's error boxes.
  static const wchar_t* Caption();
  // The state of a fresh process (defaults, no image).
  void Reset();

  int m_nWidth = 640;
  int m_nHeight = 480;
  bool m_bUseViewportResolution = false;
  CVantorRenderWithoutWindow m_Renderer;
};

// The render-to command's state, kept for the process.
CVantorRenderTo& TheVantorRenderTo();
