/*
 * Keeps the camera, image and tone settings of a view, renders its document into an image and
 * reads, draws or copies the result. A setter that refuses its input returns 0 and leaves the old
 * value in place. StartRaytrace turns the settings into a scene and a RenderJob, whose Step() is
 * then repeated by a worker thread or, in stepped mode, by the caller through StepRaytrace. The
 * pixel readers reach the image through the shared Impl and take its tile locks while they read.
 * Tone mapping happens at each read, so a changed tone setting shows without a new render.
 */
#include "ombrix/Ox3View.h"

#include "Allocation.h"
#include "ViewImpl.h"
#include "ombrix/Ox3DibSection.h"
#include "ombrix/Ox3Doc.h"
#include "ombrix/Ox3Toolkit.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <new>
#include <system_error>

namespace {

// The null test comes first, so the setters below can pass a caller's pointer straight in; NaN and
// infinity fail as well.
bool Finite3(const double* v) { return v && std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }
// Directions and up vectors need some length, but not unit length: (0, 0, -5) passes and is stored
// as given, (0, 0, 0) does not.
bool NonZero3(const double* v) { return Finite3(v) && (v[0] != 0 || v[1] != 0 || v[2] != 0); }

// Does no checking of its own, so callers test v first. The constant 1 lets a setter return the
// copy's result directly.
int Copy3(double member[3], const double* v) {
  for (int i = 0; i < 3; ++i) member[i] = v[i];
  return 1;
}

int Get3(const double member[3], double* v) {
  if (!v) return 0;
  for (int i = 0; i < 3; ++i) v[i] = member[i];
  return 1;
}

}  // namespace

// Gathers the settings afresh for each reader. Gamma keeps the default of ToneSettings when there
// is no current toolkit, and the key keeps its default when there is no image, since the key
// belongs to the rendered image and not to the view.
ox3::ToneSettings COx3View::Impl::Tone() const {
  ox3::ToneSettings t;
  t.op = toneOp;
  t.brightness = brightness;
  t.contrast = contrast;
  t.indirect = indirect;
  if (const COx3Toolkit* toolkit = COx3Toolkit::Current()) t.gamma = toolkit->GammaCorrectionForSimpleRaytracing();
  if (const std::shared_ptr<ox3::PixelImage> shown = Image()) t.key = shown->toneKey;
  return t;
}

// A std::thread that has run to its end stays joinable, and assigning a new thread over a joinable
// one terminates the program. StartRaytrace therefore calls this before it starts the next thread.
// With raytracing false the thread has left its step loop, so the join is short.
void COx3View::Impl::JoinFinished() {
  if (thread.joinable() && !raytracing) thread.join();
}

// -------------------------------------------------------------- clip plane

int COx3ClippingPlane::SetPlaneEquation(double a, double b, double c, double d) {
  const double e[4] = {a, b, c, d};
  return SetPlaneEquation(e);
}

// All four numbers are checked before the first is stored, so a refused equation leaves the old
// plane whole. The first three form the normal and may not all be zero: (0, 0, 1, -5) is accepted,
// (0, 0, 0, 5) is not. The equation is not normalized.
int COx3ClippingPlane::SetPlaneEquation(const double equation[4]) {
  if (!equation) return 0;
  for (int i = 0; i < 4; ++i)
    if (!std::isfinite(equation[i])) return 0;
  if (equation[0] == 0 && equation[1] == 0 && equation[2] == 0) return 0;
  for (int i = 0; i < 4; ++i) m_equation[i] = equation[i];
  return 1;
}

int COx3ClippingPlane::PlaneEquation(double equation[4]) const {
  if (!equation) return 0;
  for (int i = 0; i < 4; ++i) equation[i] = m_equation[i];
  return 1;
}

// --------------------------------------------------------------------- view

COx3View::COx3View(COx3Doc* doc, const wchar_t* name) : m_impl(std::make_unique<Impl>()) {
  m_impl->doc = doc;
  m_impl->name = name ? name : L"";
  if (doc) doc->AttachView(this);
}

// The order matters: the worker uses the job through Impl, so the stop request and the join come
// before the job is freed. A document that was given must still be alive here, because the view
// detaches itself from it.
COx3View::~COx3View() {
  m_impl->stopRequested = true;
  if (m_impl->thread.joinable()) m_impl->thread.join();
  m_impl->job.reset();
  if (m_impl->doc) m_impl->doc->DetachView(this);
}

COx3Doc* COx3View::Document() const { return m_impl->doc; }

int COx3View::Name(wchar_t* buffer, int size) const {
  if (!buffer || size < 1) return 0;
  std::wcsncpy(buffer, m_impl->name.c_str(), std::size_t(size));
  // wcsncpy writes no terminator when the name fills the buffer, so the last place is always set
  // to zero: "Front" in a buffer of 4 gives "Fro". An empty name still leaves a valid empty
  // string, but the result is 0.
  buffer[size - 1] = 0;
  return m_impl->name.empty() ? 0 : 1;
}

int COx3View::SetCameraLocation(const double point[3]) { return Finite3(point) ? Copy3(m_impl->location, point) : 0; }
int COx3View::GetCameraLocation(double point[3]) const { return Get3(m_impl->location, point); }
int COx3View::SetCameraDirection(const double v[3]) { return NonZero3(v) ? Copy3(m_impl->direction, v) : 0; }
int COx3View::GetCameraDirection(double v[3]) const { return Get3(m_impl->direction, v); }
int COx3View::SetCameraUp(const double v[3]) { return NonZero3(v) ? Copy3(m_impl->up, v) : 0; }
int COx3View::GetCameraUp(double v[3]) const { return Get3(m_impl->up, v); }

int COx3View::SetViewAngle(double radians) {
  // Written as a negated range so that NaN, which fails every comparison, is refused too. The
  // other float setters here use the same form or an isfinite test.
  if (!(radians > 0 && radians < 3.14159265358979323846)) return 0;
  m_impl->angle = radians;
  return 1;
}
double COx3View::GetViewAngle() const { return m_impl->angle; }
int COx3View::SetFrustumWidth(double width) {
  if (!(width > 0) || !std::isfinite(width)) return 0;
  m_impl->frustum = width;
  return 1;
}
double COx3View::FrustumWidth() const { return m_impl->frustum; }

int COx3View::SetImageSize(int width, int height) {
  // The size cannot change while a render runs. The upper limit of 32768 on each side also keeps
  // the size arithmetic in DrawToWindow far from overflow, even at zoom 100.
  if (width < 1 || height < 1 || width > 32768 || height > 32768 || m_impl->raytracing) return 0;
  m_impl->width = width;
  m_impl->height = height;
  return 1;
}

int COx3View::GetImageSize(int* width, int* height) const {
  int w = m_impl->width, h = m_impl->height;
  // An existing image wins over the settings: after an 800 x 600 render, SetImageSize(1920, 1080)
  // still reports 800 x 600 until that image is dropped. Callers can thus size their buffers for
  // the pixels they are about to read.
  if (auto image = m_impl->Image()) {
    w = image->width;
    h = image->height;
  }
  if (width) *width = w;
  if (height) *height = h;
  return 1;
}

int COx3View::SetProjection(int projection) {
  if (projection < 1 || projection > 7) return 0;
  m_impl->projection = projection;
  return 1;
}
int COx3View::GetProjection() const { return m_impl->projection; }

int COx3View::SetAntialias(int level) {
  if (level < 0 || level > 5) return 0;
  m_impl->antialias = level;
  return 1;
}
int COx3View::Antialias() const { return m_impl->antialias; }
int COx3View::SetAntialiasThreshold(float threshold) {
  if (!std::isfinite(threshold)) return 0;
  m_impl->threshold = threshold;
  return 1;
}
float COx3View::AntialiasThreshold() const { return m_impl->threshold; }
int COx3View::SetRenderFlags(int flags) {
  m_impl->flags = flags;
  return 1;
}
int COx3View::RenderFlags() const { return m_impl->flags; }
int COx3View::SetReflectionBounces(int bounces) {
  if (bounces < 0 || bounces > 64) return 0;
  m_impl->reflectionBounces = bounces;
  return 1;
}
int COx3View::ReflectionBounces() const { return m_impl->reflectionBounces; }
int COx3View::SetTransparencyBounces(int bounces) {
  if (bounces < 0 || bounces > 64) return 0;
  m_impl->transparencyBounces = bounces;
  return 1;
}
int COx3View::TransparencyBounces() const { return m_impl->transparencyBounces; }
int COx3View::SetViewOption(int option) {
  m_impl->viewOption = option;
  return 1;
}
int COx3View::ViewOption() const { return m_impl->viewOption; }
int COx3View::SetToneOperator(int op) {
  if (op < 0 || op > 1) return 0;
  m_impl->toneOp = op;
  return 1;
}
int COx3View::ToneOperator() const { return m_impl->toneOp; }
int COx3View::SetToneBrightness(float brightness) {
  if (!(brightness >= -2 && brightness <= 2)) return 0;
  m_impl->brightness = brightness;
  return 1;
}
float COx3View::ToneBrightness() const { return m_impl->brightness; }
int COx3View::SetToneContrast(float contrast) {
  if (!(contrast >= 0 && contrast <= 1)) return 0;
  m_impl->contrast = contrast;
  return 1;
}
float COx3View::ToneContrast() const { return m_impl->contrast; }
int COx3View::SetToneIndirect(float indirect) {
  if (!(indirect >= 0 && indirect <= 2)) return 0;
  m_impl->indirect = indirect;
  return 1;
}
float COx3View::ToneIndirect() const { return m_impl->indirect; }
int COx3View::SetToneLock(int locked) {
  m_impl->toneLock = locked ? 1 : 0;
  return 1;
}
int COx3View::ToneLock() const { return m_impl->toneLock; }
int COx3View::SetDepthOfField(int on) {
  m_impl->dof = on ? 1 : 0;
  return 1;
}
int COx3View::DepthOfField() const { return m_impl->dof; }
int COx3View::SetFocalDistance(double distance) {
  if (!(distance > 0) || !std::isfinite(distance)) return 0;
  m_impl->focal = distance;
  return 1;
}
double COx3View::FocalDistance() const { return m_impl->focal; }
int COx3View::SetAperture(float fNumber) {
  if (!(fNumber > 0) || !std::isfinite(fNumber)) return 0;
  m_impl->aperture = fNumber;
  return 1;
}
float COx3View::Aperture() const { return m_impl->aperture; }

// Planes are appended without a search for duplicates, so adding the same one twice counts as two.
int COx3View::AddClippingPlane(COx3ClippingPlane* plane) {
  if (!plane) return 0;
  m_impl->clipPlanes.emplace_back(plane);
  return 1;
}
int COx3View::ClippingPlaneCount() const { return int(m_impl->clipPlanes.size()); }
int COx3View::SetShadowsOn(int on) {
  m_impl->shadowsOn = on ? 1 : 0;
  return 1;
}
int COx3View::ShadowsOn() const { return m_impl->shadowsOn; }
int COx3View::SetTexturesOn(int on) {
  m_impl->texturesOn = on ? 1 : 0;
  return 1;
}
int COx3View::TexturesOn() const { return m_impl->texturesOn; }
int COx3View::SetThreadCount(int threads) {
  if (threads < 0 || threads > 256) return 0;
  m_impl->threads = threads;
  return 1;
}
int COx3View::ThreadCount() const { return m_impl->threads; }
int COx3View::SetSeed(unsigned int seed) {
  m_impl->seed = seed;
  return 1;
}
unsigned int COx3View::Seed() const { return m_impl->seed; }
int COx3View::SetImageChannels(int channels) {
  // The channels are a bit set, so the range from 0 to kKeepAll is checked as a number. Like the
  // size, they are fixed while a render runs.
  if (channels < 0 || channels > int(ox3::kKeepAll) || m_impl->raytracing) return 0;
  m_impl->channels = unsigned(channels);
  return 1;
}
int COx3View::ImageChannels() const { return int(m_impl->channels); }
// Memory per pixel during a render: the kept channels plus 5 bytes, 4 for the float and 1 for the
// flag. An invalid channel set gives 0, not 5.
int COx3View::RenderBytesPerPixel(int channels) {
  if (channels < 0 || channels > int(ox3::kKeepAll)) return 0;
  // Between the passes: a luminance and a flag (RenderJob).
  return ImageBytesPerPixel(channels) + int(sizeof(float) + sizeof(uint8_t));
}
int COx3View::ImageBytesPerPixel(int channels) {
  if (channels < 0 || channels > int(ox3::kKeepAll)) return 0;
  return int(ox3::PixelImage::BytesPerPixel(unsigned(channels)));
}
int COx3View::SetLightSamples(int samples) {
  if (samples < 1 || samples > 65536) return 0;
  m_impl->lightSamples = samples;
  return 1;
}
int COx3View::LightSamples() const { return m_impl->lightSamples; }

// ------------------------------------------------------------------- render

int COx3View::StartRaytrace(OX3_RAYTRACE_CALLBACK callback, void* data, int useSubRectangle, double x0, double y0,
                            double x1, double y1) {
  Impl& v = *m_impl;
  // Only one render at a time: in stepped mode too, raytracing stays set until the last step, and
  // a second start is refused until then.
  if (!v.doc || v.raytracing || v.width < 1 || v.height < 1) return 0;
  v.JoinFinished();
  v.job.reset();
  std::unique_ptr<ox3::Scene> scene;
  try {
    // The scene is prepared on the calling thread, before the statistics and the old image are
    // dropped. If memory runs out here, the previous image can still be read.
    scene = ox3::PrepareScene(v, useSubRectangle != 0, x0, y0, x1, y1);
  } catch (const std::bad_alloc&) {
    ox3::CountFailedAllocation();
    ox3::ReportLowMemory();
    return 0;
  }
  v.stats.Reset();
  // A stop request left from the previous render would otherwise carry over into this one.
  v.stopRequested = false;
  {
    std::lock_guard<std::mutex> lock(v.imageMutex);
    // Readers that copied the shared pointer, as GetPixelRows does, keep the old image alive until
    // they are done; the lock guards only the pointer that is reset here.
    v.image.reset();
  }
  // A thread count of 0 means one per hardware thread. hardware_concurrency may return 0 when it
  // cannot tell, hence the lower limit of 1. Stepped mode gives the job a single thread whatever
  // the setting.
  int threads = v.threads > 0 ? v.threads : int(std::thread::hardware_concurrency());
  if (threads < 1) threads = 1;
  try {
    v.job = std::make_unique<ox3::RenderJob>(v, callback, data, std::move(scene), v.stepped ? 1 : threads);
  } catch (const std::bad_alloc&) {
    ox3::CountFailedAllocation();
    return 0;
  }
  // Set before the thread exists. Set afterwards, it could overwrite the false that a quickly
  // finished worker has already stored, and the view would seem to render forever.
  v.raytracing = true;
  if (v.stepped) return 1;
  // The system may have no room for another thread (an address-space or
  // a process limit), or no memory for what starting one takes: then
  // nothing renders.
  bool started = ox3::TakeThreadStart();
  if (started) {
    try {
      Impl* impl = &v;
      v.thread = std::thread([impl] {
        while (impl->job->Step()) {
        }
        // The worker's last act. From here on StartRaytrace may join this thread and free the job,
        // so nothing after this line may touch either.
        impl->raytracing = false;
      });
    } catch (const std::system_error&) {
      started = false;
    } catch (const std::bad_alloc&) {
      started = false;
    }
  }
  // Undoes the start. If raytracing stayed set with no worker to clear it, each later
  // StartRaytrace would be refused.
  if (!started) {
    v.raytracing = false;
    v.job.reset();
    return 0;
  }
  return 1;
}

int COx3View::IsRaytracing() const { return m_impl->raytracing ? 1 : 0; }

// Only raises the flag and returns without waiting. IsRaytracing stays 1 until the step loop ends
// or, in stepped mode, until StepRaytrace gets its final 0, so a caller has to keep stepping after
// a stop.
int COx3View::StopRaytrace(int) {
  if (!m_impl->raytracing) return 0;
  m_impl->stopRequested = true;
  return 1;
}

int COx3View::SetSteppedMode(int on) {
  // Switching in mid-render would let StepRaytrace call Step() on a job that the worker thread is
  // also stepping.
  if (m_impl->raytracing) return 0;
  m_impl->stepped = on != 0;
  return 1;
}

int COx3View::SteppedMode() const { return m_impl->stepped ? 1 : 0; }

// Returns 1 while there is more to do, so a caller can loop until 0. A 0 also comes back when
// nothing has been started or stepped mode is off. The finished job is kept until the next start
// or the destructor.
int COx3View::StepRaytrace() {
  Impl& v = *m_impl;
  if (!v.stepped || !v.job || !v.raytracing) return 0;
  if (v.job->Step()) return 1;
  v.raytracing = false;
  return 0;
}

int COx3View::HasImage() const { return m_impl->Image() ? 1 : 0; }

int COx3View::GetPixelChannels(int x, int y, float color[3], float* alpha, float triple1[3], float triple2[3],
                               float* depth, unsigned short* materialIndex) const {
  // Tone() goes through Image(), so it is called before imageMutex is taken here; a std::mutex
  // must not be locked twice by the same thread.
  const ox3::ToneSettings tone = m_impl->Tone();
  std::lock_guard<std::mutex> lock(m_impl->imageMutex);
  const ox3::PixelImage* im = m_impl->image.get();
  if (!im || x < 0 || y < 0 || x >= im->width || y >= im->height) return 0;
  const auto tile = im->LockTile(x, y);
  // Pixels lie row by row: in an image 640 wide, x = 10 and y = 2 give index 1290, and the colour
  // starts at direct[3870]. Each output pointer may be null to skip that channel.
  const std::size_t i = std::size_t(y) * std::size_t(im->width) + std::size_t(x);
  if (color) ox3::ToneMap(tone, &im->direct[i * 3], im->Indirect(i), color);
  if (alpha) *alpha = im->Alpha(i);
  if (triple1) std::copy_n(im->Normal(i), 3, triple1);
  if (triple2) std::copy_n(im->Albedo(i), 3, triple2);
  if (depth) *depth = im->Depth(i);
  if (materialIndex) *materialIndex = im->Material(i);
  return 1;
}

int COx3View::GetPixelRows(int y0, int rows, float* color, float* alpha, float* triple1, float* triple2,
                           float* depth, unsigned short* materialIndex) const {
  const ox3::ToneCurve curve(m_impl->Tone());
  // The image stays while this holds it; its pixels are read under the
  // locks of the band's tiles, taken once for the band.
  const std::shared_ptr<ox3::PixelImage> image = m_impl->Image();
  const ox3::PixelImage* im = image.get();
  // The subtraction avoids the overflow that y0 + rows could have with large arguments. With
  // height 100 and 30 rows the last valid y0 is 70; more rows than the image has make the right
  // side negative, so every y0 is refused.
  if (!im || rows < 1 || y0 < 0 || y0 > im->height - rows) return 0;
  const auto band = im->LockRows(y0, y0 + rows);
  const std::size_t first = std::size_t(y0) * std::size_t(im->width);
  const std::size_t n = std::size_t(rows) * std::size_t(im->width);
  if (color)
    for (std::size_t i = 0; i < n; ++i) curve.Map(&im->direct[(first + i) * 3], im->Indirect(first + i), color + i * 3);
  // A channel the image does not keep answers as GetPixelChannels does.
  auto copy = [n](const auto& channel, std::size_t components, auto none, std::size_t from, auto* to) {
    if (channel.size())
      std::copy_n(channel.data() + from * components, n * components, to);
    else
      std::fill_n(to, n * components, none);
  };
  if (alpha) copy(im->alpha, 1, 1.0f, first, alpha);
  if (triple1) copy(im->normal, 3, 0.0f, first, triple1);
  if (triple2) copy(im->albedo, 3, 0.0f, first, triple2);
  if (depth) copy(im->depth, 1, -1.0f, first, depth);
  if (materialIndex) copy(im->material, 1, uint16_t(0), first, materialIndex);
  return 1;
}

int COx3View::GetRenderStatistics(int stats[8]) const {
  if (!stats) return 0;
  const ox3::ViewStats& s = m_impl->stats;
  // The counters are 64 bits wide but the result is int, so large values stop at 2147483647:
  // 3000000000 rays are reported as that limit instead of turning negative.
  auto clamp = [](uint64_t v) { return int(std::min<uint64_t>(v, 0x7FFFFFFF)); };
  stats[0] = clamp(s.pixels);
  stats[1] = clamp(s.eyeRays);
  stats[2] = clamp(s.reflectionRays);
  stats[3] = clamp(s.refractionRays);
  stats[4] = clamp(s.lightSamples);
  stats[5] = s.triangles;
  stats[6] = clamp(s.shadowRays);
  stats[7] = s.gridKB;
  return 1;
}

float COx3View::Exposure() const {
  std::lock_guard<std::mutex> lock(m_impl->imageMutex);
  return m_impl->image ? m_impl->image->exposure : 0.0f;
}

// Walks the depths one tile row at a time, so the tile locks are held for a band and not for the
// whole image. A negative depth means no hit and is skipped; if nothing was hit, both results are
// -1 and the call still returns 1.
int COx3View::GetDepthRange(float* nearest, float* farthest) const {
  std::lock_guard<std::mutex> lock(m_impl->imageMutex);
  const ox3::PixelImage* im = m_impl->image.get();
  if (!im) return 0;
  float lo = -1, hi = -1;
  // An image that keeps no depth has nothing hit, as far as it can tell.
  for (int y0 = 0; im->depth.size() && y0 < im->height; y0 += ox3::PixelImage::kTile) {
    const int y1 = std::min(y0 + ox3::PixelImage::kTile, im->height);
    const auto band = im->LockRows(y0, y1);
    const float* row = im->depth.data() + std::size_t(y0) * std::size_t(im->width);
    for (std::size_t i = 0, n = std::size_t(y1 - y0) * std::size_t(im->width); i < n; ++i) {
      const float d = row[i];
      if (d < 0) continue;
      // The -1 in lo marks that no depth has been found yet, so the first hit is taken whatever
      // its size. hi needs no such test, since any depth from 0 up exceeds -1.
      if (lo < 0 || d < lo) lo = d;
      if (d > hi) hi = d;
    }
  }
  if (nearest) *nearest = lo;
  if (farthest) *farthest = hi;
  return 1;
}

int COx3View::SetZoom(int zoom) {
  if (zoom == 0 || zoom < -100 || zoom > 100) return 0;
  m_impl->zoom = zoom;
  return 1;
}
int COx3View::Zoom() const { return m_impl->zoom; }
int COx3View::SetPan(double x, double y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return 0;
  // Finite values outside the range are pulled to the nearest edge and not refused: SetPan(3, 0)
  // stores 1 and 0.
  m_impl->panX = std::clamp(x, -1.0, 1.0);
  m_impl->panY = std::clamp(y, -1.0, 1.0);
  return 1;
}
int COx3View::GetPan(double* x, double* y) const {
  if (x) *x = m_impl->panX;
  if (y) *y = m_impl->panY;
  return 1;
}

int COx3View::DrawToWindow(HDC dc, const RECT* client) {
  if (dc == nullptr || client == nullptr) return 0;
  int w = 0, h = 0;
  {
    // Only the size is read under this lock, which must be released before CopyToDibSection takes
    // the same mutex. If a render replaces the image in between, the copy fails on a changed size
    // or a missing image, and this returns 0.
    std::lock_guard<std::mutex> lock(m_impl->imageMutex);
    const ox3::PixelImage* im = m_impl->image.get();
    if (!im) return 0;
    w = im->width;
    h = im->height;
  }
  // The tone-mapped image, bottom row first, as the DIB the window gets.
  COx3DibSection section(w, h, 32);
  if (!section.IsValid() || !CopyToDibSection(&section, 1)) return 0;
  const int cw = client->right - client->left, ch = client->bottom - client->top;
  if (cw <= 0 || ch <= 0) return 1;

  // Zoom n magnifies n times, -n reduces n times; 1 and -1 show every pixel.
  const int zoom = m_impl->zoom;
  // A reduced side rounds down but never below one pixel: 800 x 600 at zoom -3 shows 266 x 200,
  // and a side of 2 at zoom -5 shows 1.
  const long long dw = zoom >= 1 ? (long long)w * zoom : std::max<long long>(1, w / -zoom);
  const long long dh = zoom >= 1 ? (long long)h * zoom : std::max<long long>(1, h / -zoom);
  // An axis that fits is centred; one that does not is panned: -1 shows the
  // left (bottom) edge, 1 the right (top) edge.
  auto offset = [](long long shown, int room, double f) -> long long {
    if (shown <= room) return (room - shown) / 2;
    // The fraction f says how much of the overhang lies before the client's edge. With 1600 shown
    // in a room of 1000, panX = 0 gives f = 0.5 and an offset of -300; panX = 1 gives -600, which
    // brings the right edge into view. panY is reversed at the call because window y grows
    // downward.
    return -std::llround(double(shown - room) * f);
  };
  const long long x0 = client->left + offset(dw, cw, (m_impl->panX + 1.0) / 2.0);
  const long long y0 = client->top + offset(dh, ch, (1.0 - m_impl->panY) / 2.0);

  const int saved = SaveDC(dc);
  IntersectClipRect(dc, client->left, client->top, client->right, client->bottom);
  // What the image leaves of the client gets the window colour.
  const RECT image{LONG(std::max<long long>(x0, client->left)), LONG(std::max<long long>(y0, client->top)),
                   LONG(std::min<long long>(x0 + dw, client->right)), LONG(std::min<long long>(y0 + dh, client->bottom))};
  HBRUSH margin = GetSysColorBrush(COLOR_WINDOW);
  // Full-width bands above and below, then left and right ones between them, so no pixel is filled
  // twice and the image area is not painted first, which would flicker. Where the image covers the
  // client, the bands are empty and are skipped.
  const RECT bands[4] = {{client->left, client->top, client->right, image.top},
                         {client->left, image.bottom, client->right, client->bottom},
                         {client->left, image.top, image.left, image.bottom},
                         {image.right, image.top, client->right, image.bottom}};
  for (const RECT& band : bands)
    if (band.right > band.left && band.bottom > band.top) FillRect(dc, &band, margin);
  // HALFTONE averages the source pixels when the image is reduced; COLORONCOLOR keeps the pixels
  // sharp when it is magnified or shown one to one.
  SetStretchBltMode(dc, zoom <= -2 ? HALFTONE : COLORONCOLOR);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = h;  // bottom-up, as the section
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  const int drawn = StretchDIBits(dc, int(x0), int(y0), int(dw), int(dh), 0, 0, w, h, section.Bits(), &info,
                                  DIB_RGB_COLORS, SRCCOPY);
  // Puts back the clip region and the stretch mode, so the caller's device context comes back as
  // it was given.
  RestoreDC(dc, saved);
  return drawn > 0 ? 1 : 0;
}

int COx3View::CopyToDibSection(COx3DibSection* section, int) const {
  if (!section || !section->IsValid()) return 0;
  const ox3::ToneCurve curve(m_impl->Tone());
  std::lock_guard<std::mutex> lock(m_impl->imageMutex);
  const ox3::PixelImage* im = m_impl->image.get();
  // There is no scaling: the section must have exactly the size of the image.
  if (!im || section->Width() != im->width || section->Height() != im->height) return 0;
  const int bytes = section->BitsPerPixel() / 8;
  std::vector<std::unique_lock<std::mutex>> band;
  for (int y = 0; y < im->height; ++y) {
    if (y % ox3::PixelImage::kTile == 0) {
      // Releases the previous band first. The assignment alone would take the new locks while the
      // old ones were still held.
      band.clear();
      band = im->LockRows(y, y + ox3::PixelImage::kTile);
    }
    unsigned char* row = section->Bits() + std::size_t(y) * std::size_t(section->WidthInBytes());
    for (int x = 0; x < im->width; ++x) {
      const std::size_t i = std::size_t(y) * std::size_t(im->width) + std::size_t(x);
      float c[3];
      curve.Map(&im->direct[i * 3], im->Indirect(i), c);
      unsigned char* p = row + std::size_t(x) * std::size_t(bytes);
      // A DIB stores blue, green, red, while c holds red first. The fourth byte exists only at 32
      // bits per pixel and carries the alpha.
      p[0] = ox3::ToByte(c[2]);
      p[1] = ox3::ToByte(c[1]);
      p[2] = ox3::ToByte(c[0]);
      if (bytes == 4) p[3] = ox3::ToByte(im->Alpha(i));
    }
  }
  return 1;
}
