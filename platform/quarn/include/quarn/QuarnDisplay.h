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
//   1. runs channel 0x100 (frame set-up: the conduits may change the frame's
//      display attributes; nothing is drawn yet; ChannelAttrs names no
//      object);
//   2. clears the frame buffer to the viewport background colour of the
//      appearance settings and the depth buffer to "far";
//   3. runs channel 0x80 (before the objects: once per frame, after the
//      frame was cleared), then draws the document's visible objects in
//      the view's display mode: wireframe (mesh edges in each object's
//      display colour) or shaded (depth-tested triangles in the display
//      colour, lit by a headlight).
//      Before each top-level object is drawn, channel 0x100 runs again for
//      that object (the object's set-up): ChannelAttrs names it and the
//      index channel 0x10000 gives it, and DisplayAttrs() holds the
//      object's own attributes: its display colour as the material (opaque,
//      no bitmap) and as the object colour, and m_bShadeSurfaces set in a
//      shaded frame for an object with surfaces (meshes, breps, blocks),
//      clear for points, curves and text dots and in wireframe frames. The
//      host then draws the object with what the conduits left there: in a
//      shaded frame its surfaces in the material (a bitmap given to it shows
//      through the meshes' texture coordinates, see CQuarnDisplayMaterial),
//      or its mesh edges when m_bShadeSurfaces was switched off; a
//      wireframe frame draws edges in the display colour whatever the
//      attributes say. The frame's own attributes are back after each
//      object. A block instance is set up and drawn as one object (its
//      block's meshes in the instance's attributes); the objects of its
//      block get no set-up of their own. The object set-up runs only while
//      an enabled conduit's mask holds channel 0x100.
//      After each object the host drew it runs
//      channel 0x10000 (one object drawn) with the channel attributes
//      naming the object and its index in the frame (ChannelAttrs): every
//      top-level visible object, and for a block instance also each visible
//      object of its block, nested blocks too, each after the instance;
//      GetObjectTransform gives such a member's transform into the world.
//      The host does not push that transform: a conduit that draws in the
//      object's space pushes it itself. This channel runs in both modes;
//      what a conduit draws in it is depth-tested like the scene;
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
// Channel bits are run in ascending order (0x80 and 0x10000 where step 3
// says); the bits without a meaning above are still run, so a conduit
// whose mask holds them is called for them. In each channel every enabled
// conduit whose mask holds the channel is called, in the order the
// conduits were enabled, until one of them sets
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

#include <memory>
#include <vector>

class CQuarnDoc;
class CQuarnInstanceDefinition;
class CQuarnObject;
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

  // Makes the buffers this size (their contents are then undefined); false,
  // with the buffers as they were, when a size is not positive or there is
  // no memory for them.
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
//
// Bitmap. With m_bUseTexture set and m_bitmap_file naming a picture the
// host's picture loader reads, a shaded draw colours each pixel from the
// bitmap at the mesh's texture coordinate there (moved by m_texture_xform,
// then by the bitmap's place: u 0..1 left to right, v 0..1 bottom to top,
// clamped to the edge, sampled bilinearly), lit by the headlight like a
// plain colour. In decal mode (2) the bitmap's colour lies over the
// diffuse colour by its alpha; in the other modes it replaces it. A mesh
// without texture coordinates, a missing file or one that is not a picture
// draws the diffuse colour. Each view reads a bitmap once per file and
// again when the file changes on disk (see CQuarnDisplayEngine).
//
// Transparency. Above 0 the drawn colour is blended over the frame
// (0 opaque, 1 leaves the frame as it was; values outside are clamped); a
// fully transparent draw writes no depth.
class CQuarnDisplayMaterial {
 public:
  CQuarnDisplayMaterial() = default;
  explicit CQuarnDisplayMaterial(const LX_Material& material) { SetFromMaterial(material); }

  LX_Color m_diffuse{128, 128, 128};
  // One colour per mesh vertex: a false-colour mesh is drawn in them.
  LX_SimpleArray<LX_Color> m_vertex_colors;
  void SetVertexColors(const LX_SimpleArray<LX_Color>& colors) { m_vertex_colors = colors; }

  double m_transparency = 0.0;
  // Windows path of the bitmap (empty: none).
  LX_wString m_bitmap_file;
  // Applied to a mesh's texture coordinates (u, v, 0) before sampling.
  LX_Xform m_texture_xform;
  // LX_Texture::MODE of the bitmap.
  int m_texture_mode = LX_Texture::decal_texture;
  // The shaded draw uses the bitmap only when this is set.
  bool m_bUseTexture = false;

  // Takes the material's diffuse colour and transparency, and from its
  // first bitmap texture that is on the file, the texture's uvw transform
  // and its mode (none: no bitmap). m_bUseTexture is left as it is.
  // Answers whether a bitmap texture was taken.
  bool SetFromMaterial(const LX_Material& material);
};

// The host's display material under the name the display pipeline knows it by.
using CDisplayPipelineMaterial = CQuarnDisplayMaterial;

// The display attributes of a frame, and of each object while it is set up
// (see CQuarnChannelAttributes): in channel 0x100 run for one object, the
// material is the one the object will be drawn with (its display colour,
// no bitmap) and a conduit may change it, for instance give it a bitmap;
// m_bShadeSurfaces says whether the object's surfaces are drawn shaded in
// this frame.
class CQuarnDisplayAttributes {
 public:
  CQuarnDisplayMaterial m_material;
  // The frame (or, while an object is set up, that object) draws shaded
  // surfaces: false in wireframe frames and for objects without surfaces
  // (points, curves).
  bool m_bShadeSurfaces = false;
  // Meshes drawn through DrawFalseColorMesh take their colours unlit from
  // the material's vertex colours.
  bool m_false_colors = false;
  // The object colour (COLORREF): the display colour of the object being
  // set up in channel 0x100 or drawn in channel 0x10000, and what
  // PushObjectColor set; black when a frame starts.
  COLORREF m_object_color = RGB(0, 0, 0);
};

// What the host tells the conduits about the channel being run.
//
// Channel 0x100 runs once for the frame (no object named) and then, before
// each top-level object is drawn, once for that object (see the top of
// this file): m_pObject names it (and m_nObjectIndex its index in the
// frame) and DisplayAttrs() holds its own attributes, which the host draws
// the object with afterwards.
class CQuarnChannelAttributes {
 public:
  // Channel 0x10000: the object just drawn and its index in the frame;
  // channel 0x100: the object about to be drawn (null and -1 for the
  // frame's own set-up and in the other channels).
  const CQuarnObject* m_pObject = nullptr;
  int m_nObjectIndex = -1;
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
  // The channel being run's attributes.
  CQuarnChannelAttributes* ChannelAttrs() { return &m_channel_attributes; }
  // For the object being drawn in channel 0x10000 (objectIndex as the
  // channel attributes give it): true with the transform from its space
  // into the world when it is drawn inside a block instance (the product
  // of the instances it lies in), false for a top-level object and any
  // other index.
  bool GetObjectTransform(int objectIndex, LX_Xform& xform) const;

  // Whether the frame is drawn shaded.
  bool SupportsShading() const;
  // Asks for a shaded frame: a wireframe frame is drawn again shaded, once.
  void RequireShading();
  bool ShadingRequired() const { return m_require_shading; }

  // A mesh's triangles (quads as two), depth-tested (less-or-equal, so
  // that what a conduit draws on a surface covers it), lit by the
  // headlight, in the material's diffuse colour or bitmap (without one: the
  // object colour while one is pushed, else the attributes' material).
  // False when nothing can be drawn.
  bool DrawShadedMesh(const LX_Mesh& mesh, const CQuarnDisplayMaterial* material = nullptr);
  // A mesh in its vertex colours, unlit: the attributes' material's vertex
  // colours when it has one per vertex, else the mesh's own. Depth test
  // less-or-equal, so it covers the surfaces it lies on.
  bool DrawFalseColorMesh(const LX_Mesh& mesh);
  // The mesh's edges in the draw colour (the object colour while one is
  // pushed), depth-tested (less-or-equal).
  bool DrawMeshWires(const LX_Mesh& mesh);

  // A brep's face meshes drawn as DrawShadedMesh draws a mesh. False when
  // nothing can be drawn (no frame, a brep without faces).
  bool DrawShadedBrep(const LX_Brep& brep, const CDisplayPipelineMaterial* material = nullptr);
  // A brep's face outlines (the boundary edges of each face's mesh) in the
  // colour (COLORREF), depth-tested (less-or-equal). This host draws no
  // iso curves inside the faces, so the wire density changes nothing.
  bool DrawBrepWires(const LX_Brep& brep, COLORREF color, int wireDensity = 1);

  // The object colour: while one is pushed, shaded draws without a
  // material and wire draws without a colour (DrawMeshWires, the
  // viewport's draws) use it, and DisplayAttrs()->m_object_color holds
  // it. Pops match pushes; the pipeline drops what is left when the
  // channel ends.
  void PushObjectColor(const LX_Color& color);
  void PopObjectColor();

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
  // A line between two pixels of the frame (x right, y down from the top
  // left), one pixel wide, in the colour, over what is there.
  bool Draw2dLine(int x0, int y0, int x1, int y1, COLORREF color);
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
  // Runs channel 0x10000 for one object just drawn (xform: into the world,
  // inside a block instance), and for a block's objects.
  void RunObjectChannel(const CQuarnObject& object, const LX_Xform* xform);
  void RunMemberChannels(const CQuarnInstanceDefinition& definition, const LX_Xform& xform, int depth);
  // The attributes an object is drawn with: its own, after channel 0x100
  // ran for it when run is set (index: its index in the frame).
  CQuarnDisplayAttributes SetUpObject(const CQuarnObject& object, int index, bool run);
  friend class CQuarnViewport;
  // What wires without a colour of their own are drawn in.
  LX_Color WireColor() const;
  // A square outline of size pixels around a point.
  bool DrawPointRing(const LX_3dPoint& point, COLORREF color, int size);
  // Clears what one conduit's channel may have left behind.
  void EndConduitChannel();
  CQuarnDisplayAttributes m_attributes;
  CQuarnChannelAttributes m_channel_attributes;
  // The object being drawn in channel 0x10000: its index and, inside a
  // block instance, its transform into the world.
  int m_object_count = 0;
  bool m_object_has_xform = false;
  LX_Xform m_object_xform;
  // Object colours pushed, with what each replaced.
  struct PushedColor {
    LX_Color color;
    COLORREF replaced = 0;
  };
  std::vector<PushedColor> m_object_colors;
  LX_BoundingBox m_scene_box;
  LX_Viewport m_frame_vp;
  UINT m_channel = 0;
  LX_Color m_draw_color{0, 0, 0};
  std::vector<LX_Xform> m_model_stack;
  LX_Xform m_model;
  bool m_shaded = false;
  bool m_require_shading = false;
};

namespace quarn_detail {
class BitmapCache;
}

// What draws a view's frames and caches what they are drawn with (the
// bitmaps of display materials). One per view.
//
// A display material's bitmap is read when a frame first draws with it and
// kept: later frames read the file again only when its size or time on
// disk changed. A file written anew within the file system's time
// resolution and with the same size looks unchanged; whoever writes such
// files says so through RefreshDisplayMaterials.
class CQuarnDisplayEngine {
 public:
  explicit CQuarnDisplayEngine(CQuarnView& view);
  ~CQuarnDisplayEngine();
  CQuarnDisplayEngine(const CQuarnDisplayEngine&) = delete;
  CQuarnDisplayEngine& operator=(const CQuarnDisplayEngine&) = delete;

  CQuarnView& View() const { return m_view; }
  // Forgets the cached display materials and bitmaps of the view, so that
  // the next frame reads them again (a bitmap file written anew shows),
  // and invalidates the view's frame. Answers 1; 0 when the view has no
  // window.
  int RefreshDisplayMaterials();
  // How many times the cache was refreshed.
  int RefreshCount() const { return m_refreshes; }

 private:
  friend class CQuarnDisplayPipeline;
  quarn_detail::BitmapCache& Bitmaps() { return *m_bitmaps; }
  CQuarnView& m_view;
  std::unique_ptr<quarn_detail::BitmapCache> m_bitmaps;
  int m_refreshes = 0;
};

// A display conduit: code run during a view's frames, in the channels of its
// mask. The conduit is made disabled (unless enableNow); Enable puts it at
// the end of the enabled conduits, Disable takes it out, and the destructor
// disables it.
class CQuarnDisplayConduit {
 public:
  enum channel : UINT {
    channel_bounding_box = 0x8,     // the scene box: AddToSceneBoundingBox
    channel_pre_draw_objects = 0x80,  // once per frame, before the objects are drawn
    channel_frame_setup = 0x100,    // display attributes, before anything is drawn
    channel_scene = 0x200,          // in the scene after the objects, depth-tested
    channel_overlay = 0x400,        // over the scene, not depth-tested
    channel_draw = 0x800,           // objects the conduits show, depth-tested like the scene
    channel_frame_buffer = 0x1000,  // the finished frame buffer, GDI on its DC
    channel_draw_object = 0x10000,  // after each object drawn: ChannelAttrs names it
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
