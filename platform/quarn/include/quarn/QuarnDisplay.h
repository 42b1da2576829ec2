// The host's viewport display: frames, the display pipeline and conduits.
//
// Every view has a display (CQuarnDisplay): a 32-bit frame buffer of the
// view's client size with a depth buffer and a drawn flag. A frame is drawn
// only when asked (CQuarnView::Redraw, CQuarnDoc::Redraw or Regen), or when
// the display is read after the frame was invalidated (a host command that
// changed the document, a change of the view's viewport or display mode;
// see CQuarnView::Invalidate): reading the display's size, pixels, depth,
// bitmap or drawn flag on the view's thread draws such a frame first. A
// frame
//   0. starts its scene box from the document's visible objects and runs
//      channel 8 (bounding box: the conduits add what they will draw to
//      it); the frame's far plane then widens to take in the whole scene
//      box, and a perspective frame's near plane comes forward to the box
//      when the camera is outside it, so that nothing in it is cut off;
//   1. runs channel 0x100 (frame set-up: the conduits may change the display
//      attributes; nothing is drawn yet);
//   2. clears the frame buffer to the viewport background colour of the
//      appearance settings and the depth buffer to "far";
//   3. draws the document's visible objects in the view's display mode:
//      wireframe (mesh edges in each object's display colour) or shaded
//      (depth-tested triangles in the display colour, lit by a headlight);
//   4. runs channel 0x200 (drawing in the scene after the objects; what a
//      conduit draws through the pipeline is depth-tested against them),
//      then channel 0x400 (the overlay: drawn over the scene, not
//      depth-tested), then channel 0x800 (objects a conduit shows, such as
//      a block being placed: depth-tested like the scene);
//   5. draws the feedback of a point getter that waits for input in the
//      view's document (its DynamicDraw, see quarn/QuarnGet.h), over
//      everything, not depth-tested;
//   6. runs channel 0x1000 (the finished frame buffer: a conduit may draw
//      with GDI on the frame buffer's DC);
//   7. copies the frame buffer into the view window's surface, which
//      win32::SaveWindowAsPng and win32::ReadSurfacePixel read (as it
//      stands: call CQuarnView::UpdateFrame first for the current frame).
//      What a conduit drew stays there until the next frame.
// Channel bits are run in ascending order; the bits without a meaning
// above are still run, so a conduit whose mask holds them is called for
// them. In each channel every enabled conduit whose mask holds the channel
// is called, in the order the conduits were enabled, until one of them sets
// terminate. A frame asked for shading in a wireframe view
// (CQuarnDisplayPipeline::RequireShading) is drawn again shaded, once.
//
// Frames are drawn on the user-interface thread (the thread of the view's
// window). A redraw asked from another thread is posted to that thread and
// drawn when it next processes its messages. Conduits are enabled, disabled
// and run on the user-interface thread.
#pragma once

#include <windows.h>

#include <lattix.h>

#include <vector>

class CQuarnDoc;
class CQuarnInstanceDefinition;
class CQuarnView;
class CQuarnViewport;
class CQuarnDisplayPipeline;

// What one view's frames are drawn into.
class CQuarnDisplay {
 public:
  CQuarnDisplay();
  ~CQuarnDisplay();
  CQuarnDisplay(const CQuarnDisplay&) = delete;
  CQuarnDisplay& operator=(const CQuarnDisplay&) = delete;

  // Makes the buffers this size (their contents are then undefined); false
  // when a size is not positive or the bitmap cannot be made.
  bool SetSize(int width, int height);
  // What follows reads the current frame (see the top of this file).
  int Width() const { return Current().m_width; }
  int Height() const { return Current().m_height; }

  // A memory DC with the frame buffer selected (32 bits, top-down rows);
  // null before SetSize succeeded. GDI drawn on it lands in the frame.
  HDC FrameBufferDC() const { return Current().m_dc; }
  HBITMAP FrameBuffer() const { return Current().m_bitmap; }
  // The frame buffer's pixels, row 0 at the top, 0x00RRGGBB each.
  DWORD* Pixels() const { return Current().m_bits; }
  COLORREF Pixel(int x, int y) const;
  // Depth of a pixel: larger is farther (FLT_MAX where nothing was drawn).
  float Depth(int x, int y) const;
  float* DepthBuffer() {
    Current();
    return m_depth.data();
  }

  // Set when something was drawn into the frame beyond the host's own
  // objects; the host clears it when a frame starts.
  int DrawnFlag() const { return Current().m_drawn; }
  void SetDrawnFlag(int drawn) { m_drawn = drawn; }

  // Frames drawn so far (reading it draws none).
  int FrameCount() const { return m_frames; }

 private:
  friend class CQuarnView;
  // Draws an invalidated frame of the owning view first.
  const CQuarnDisplay& Current() const;
  CQuarnView* m_owner = nullptr;
  int m_width = 0;
  int m_height = 0;
  HDC m_dc = nullptr;
  HBITMAP m_bitmap = nullptr;
  HGDIOBJ m_old_bitmap = nullptr;
  DWORD* m_bits = nullptr;
  std::vector<float> m_depth;
  int m_drawn = 0;
  int m_frames = 0;
};

// The material a pipeline draws shaded and false-colour meshes with.
class CQuarnDisplayMaterial {
 public:
  LX_Color m_diffuse{128, 128, 128};
  // One colour per mesh vertex: a false-colour mesh is drawn in them.
  LX_SimpleArray<LX_Color> m_vertex_colors;
  void SetVertexColors(const LX_SimpleArray<LX_Color>& colors) { m_vertex_colors = colors; }
};

class CQuarnDisplayAttributes {
 public:
  CQuarnDisplayMaterial m_material;
  // Meshes drawn through DrawFalseColorMesh take their colours unlit from
  // the material's vertex colours.
  bool m_false_colors = false;
};

// What a conduit draws with during a frame. Coordinates are the view's
// client pixels, (0, 0) at the top left.
//
// Model transforms. PushModelTransform puts a transform on a stack that a
// frame starts empty; what is drawn in world coordinates (lines, points,
// lights, meshes, blocks) and the boxes added to the scene box are moved by
// the product of the stack (the last pushed applied first). Each push
// wants its pop before the conduit returns; the pipeline drops what is left
// when the channel ends.
class CQuarnDisplayPipeline {
 public:
  CQuarnDisplayPipeline(CQuarnView& view, CQuarnDisplay& display);
  CQuarnDisplayPipeline(const CQuarnDisplayPipeline&) = delete;
  CQuarnDisplayPipeline& operator=(const CQuarnDisplayPipeline&) = delete;

  CQuarnView& View() const { return m_view; }
  CQuarnViewport& Viewport() const;
  CQuarnDoc* Document() const;
  CQuarnDisplay& Display() const { return m_display; }

  // The frame's display attributes; a frame starts from fresh ones.
  CQuarnDisplayAttributes* DisplayAttrs() { return &m_attributes; }

  // Whether the frame is drawn shaded.
  bool SupportsShading() const;
  // Asks for a shaded frame: a wireframe frame is drawn again shaded, once.
  void RequireShading();
  bool ShadingRequired() const { return m_require_shading; }

  // A mesh's triangles (quads as two), depth-tested (less), lit by the
  // headlight, in the material's diffuse colour (the attributes' material
  // without one). False when nothing can be drawn.
  bool DrawShadedMesh(const LX_Mesh& mesh, const CQuarnDisplayMaterial* material = nullptr);
  // A mesh in its vertex colours, unlit: the attributes' material's vertex
  // colours when it has one per vertex, else the mesh's own. Depth test
  // less-or-equal, so it covers the surfaces it lies on.
  bool DrawFalseColorMesh(const LX_Mesh& mesh);
  // The mesh's edges in the draw colour, depth-tested (less-or-equal).
  bool DrawMeshWires(const LX_Mesh& mesh);

  LX_Color DrawColor() const { return m_draw_color; }
  // Answers the previous draw colour.
  LX_Color SetDrawColor(const LX_Color& color);

  // The grid colours of the host's appearance settings.
  LX_Color GridThinLineColor() const;
  LX_Color GridThickLineColor() const;

  // The frame's scene box: the document's visible objects and what the
  // conduits added in channel 8. Adding is for channel 8: the frame's
  // planes are fitted to the box once that channel has run.
  const LX_BoundingBox& SceneBoundingBox() const { return m_scene_box; }
  // The box moved by the model transform (the box of its moved corners).
  void AddToSceneBoundingBox(const LX_BoundingBox& box);

  // See "Model transforms" above. A transform that is not valid or is
  // singular is pushed as the identity (so that pops still match) and
  // answered false.
  bool PushModelTransform(const LX_Xform& xform);
  // False when the stack is empty.
  bool PopModelTransform();
  // The product of the stack (the identity when it is empty).
  const LX_Xform& ModelTransform() const { return m_model; }

  // A block's objects (nested blocks too) in their display colours, in the
  // frame's mode (wires or shaded), moved by xform (from the block's space
  // into the world) and the model transform. Depth-tested in the scene and
  // drawing channels, drawn over what is there in the others. False when
  // nothing can be drawn (no frame, a deleted definition, a transform that
  // is not valid).
  bool DrawInstanceDefinition(const CQuarnInstanceDefinition& definition, const LX_Xform* xform = nullptr);
  // The camera the frame is drawn with: the view's, with the near and far
  // planes widened to hold the scene box.
  const LX_Viewport& FrameViewport() const { return m_frame_vp; }
  // The channel being run (0 outside the channels).
  UINT CurrentChannel() const { return m_channel; }

  // Lines, points and light glyphs in a colour (COLORREF: red in the low
  // byte), in world coordinates. In the scene channel they are depth-tested
  // against the objects (less-or-equal); in every other channel they are
  // drawn over what is there. False when nothing can be drawn (no frame, a
  // point that is not valid).
  // A line thickness pixels wide (1 or more).
  bool DrawLine(const LX_3dPoint& from, const LX_3dPoint& to, COLORREF color, int thickness = 1);
  // A filled square of size pixels (1 or more) centred on the point.
  bool DrawPoint(const LX_3dPoint& point, COLORREF color, int size = 5);
  // A light's glyph, sized in pixels: a ring around the light's location
  // (its centre for linear and rectangular lights), an arrow along the
  // direction for directional and spot lights, and the outline of linear
  // and rectangular lights. Camera lights are placed for the frame's view.
  bool DrawLight(const LX_Light& light, COLORREF color);

  // Blends the colour over the frame buffer in the rectangle (clipped to
  // the frame): transparency is a percent, 0 opaque, 100 leaves the frame
  // as it was; values outside 0..100 are clamped. An empty rectangle draws
  // nothing. Not depth-tested.
  bool FillTransparentRect(int left, int top, int width, int height, const LX_Color& color, int transparency);

 private:
  friend class CQuarnView;
  // The document's visible objects in the frame's mode.
  bool DrawObjects();
  // Runs one channel's conduits (see the top of this file).
  void RunChannel(UINT channel);
  // The getter's feedback (see the top of this file).
  void DrawFeedback();
  // The frame's camera from the view's and the scene box.
  void FitFrameViewport();
  CQuarnView& m_view;
  CQuarnDisplay& m_display;
  CQuarnDisplayAttributes m_attributes;
  LX_BoundingBox m_scene_box;
  LX_Viewport m_frame_vp;
  UINT m_channel = 0;
  LX_Color m_draw_color{0, 0, 0};
  std::vector<LX_Xform> m_model_stack;
  LX_Xform m_model;
  bool m_shaded = false;
  bool m_require_shading = false;
};

// A display conduit: code run during a view's frames, in the channels of its
// mask. The conduit is made disabled (unless enableNow); Enable puts it at
// the end of the enabled conduits, Disable takes it out, and the destructor
// disables it.
class CQuarnDisplayConduit {
 public:
  enum channel : UINT {
    channel_bounding_box = 0x8,     // the scene box: AddToSceneBoundingBox
    channel_frame_setup = 0x100,    // display attributes, before anything is drawn
    channel_scene = 0x200,          // in the scene after the objects, depth-tested
    channel_overlay = 0x400,        // over the scene, not depth-tested
    channel_draw = 0x800,           // objects the conduits show, depth-tested like the scene
    channel_frame_buffer = 0x1000,  // the finished frame buffer, GDI on its DC
    channel_all = 0x1FFFF,
  };
  enum notification : UINT {
    notify_enabled = 1,
    notify_disabled = 2,
  };

  explicit CQuarnDisplayConduit(UINT channelMask, bool enableNow = false);
  virtual ~CQuarnDisplayConduit();
  CQuarnDisplayConduit(const CQuarnDisplayConduit&) = delete;
  CQuarnDisplayConduit& operator=(const CQuarnDisplayConduit&) = delete;

  bool Enable();
  bool Disable();
  bool IsEnabled() const;
  UINT ChannelMask() const { return m_mask; }

  // Called for each channel of the mask during a frame; setting terminate
  // keeps the conduits enabled after this one from the channel. The
  // default does nothing.
  virtual bool ExecuteChannel(CQuarnDisplayPipeline& pipeline, UINT channel, bool& terminate);
  // The host tells the conduit of its own enabling and disabling.
  virtual void NotifyConduit(UINT notification, CQuarnDisplayPipeline* pipeline);

  // The display being drawn while a channel runs (null outside a frame).
  CQuarnDisplay* Display() const { return m_display; }

  // The enabled conduits, in the order they were enabled.
  static std::vector<CQuarnDisplayConduit*> EnabledConduits();

 private:
  friend class CQuarnDisplayPipeline;
  UINT m_mask = 0;
  CQuarnDisplay* m_display = nullptr;
};
