/*
 * Gives scripts access to an image map's file, mask, pixels and dialogs, and for an environment's
 * background image also to its projection, opacity and planar placement. A dispatch member wraps
 * its work in a lambda and passes it to RunMapMember, which builds a frame, fetches the current
 * map and runs the lambda on it. The frame loads the owning environment before the work and puts
 * the table's current environment back afterwards, so the lambda must not keep the map pointer.
 * Background members take the same path through RunBackgroundMember, with the two exit steps in
 * the opposite order. Failure reaches the script as Null, whether an argument cannot be read, the
 * engine refuses or the environment no longer loads.
 */
#include "VantorScriptImageMap.h"

#include <QuarnSdk.h>
#include <lattix.h>

#include <algorithm>
#include <cstdint>

#include "scripting/VantorScriptEnvironment.h"
#include "scripting/VantorScriptValues.h"

// {86205ED3-BAD3-41FE-B74E-D75CF14AF3BB}
const IID IID_IVantorScriptImageMap = {0x86205ED3, 0xBAD3, 0x41FE, {0xB7, 0x4E, 0xD7, 0x5C, 0xF1, 0x4A, 0xF3, 0xBB}};
// {68DFF2BA-7191-4E35-9413-8BC20B81595C}
const IID IID_IVantorScriptBackgroundImageMap = {
    0x68DFF2BA, 0x7191, 0x4E35, {0x94, 0x13, 0x8B, 0xC2, 0x0B, 0x81, 0x59, 0x5C}};

namespace {

// Script angles are in degrees and the engine's in radians: values read are multiplied by this and
// values written are divided by it, so 90 degrees goes in as about 1.5708.
constexpr float kDegreesPerRadian = 57.29578f;

// The window a dialog member runs over: the argument when it names a
// window, else the host main window; null when there is neither.
HWND ParentWindow(const VARIANT& window) {
  // The main window is the starting answer, so an argument that cannot be read as an integer still
  // leaves a usable parent.
  HWND parent = QuarnApp().MainWnd();
  LONGLONG handle = 0;
  if (ReadVariantInt64(window, handle)) {
    HWND given = reinterpret_cast<HWND>(static_cast<intptr_t>(handle));
    // A zero handle, or one whose window has since been destroyed, fails this test and the main
    // window stays the parent.
    if (handle != 0 && IsWindow(given)) parent = given;
  }
  return parent;
}

// Input outside 0 to 1 is pulled to the nearer end instead of being refused: 1.7 becomes 1 and
// -0.2 becomes 0. The opacity, planar scale and planar offset setters rely on this, so they
// succeed with an adjusted value.
float Clamp01(float value) { return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value); }

// Turns an engine result code into the script's answer: a positive code gives True, zero and
// negative codes give Null. A script therefore never sees False from a setter that answers through
// this.
VARIANT Setter(int engineResult) { return engineResult > 0 ? MakeBoolVariant(true) : MakeNullVariant(); }

}  // namespace

// ---------------------------------------------------------------- frame

// A member's frame: the owning environment's bytes loaded first (which
// points the object at the environment's map), and on the way out, however
// the member ends, the table's current environment made current again and
// the environment's copy refreshed. A map whose environment object no
// longer works (unbound, or its document gone) does nothing.
class CVantorScriptMapFrame {
 public:
  // A map without an environment is ready at once. With one, readiness is whatever its Load
  // answers, and that call may also change which engine map the object points at.
  CVantorScriptMapFrame(CVantorScriptImageMap& map, bool reserializeFirst)
      : m_Map(map), m_bReserializeFirst(reserializeFirst) {
    CVantorScriptEnvironment* environment = map.Environment();
    m_bReady = environment == nullptr || environment->Load();
  }
  // Runs on normal return and during unwinding alike, which is why the members need no cleanup of
  // their own.
  ~CVantorScriptMapFrame() {
    CVantorScriptEnvironment* environment = m_Map.Environment();
    // When Load failed, the environment is unbound or its document is gone. Restoring now would
    // load the table into a document this object has nothing to do with, so nothing is done.
    if (environment != nullptr && !m_bReady) return;
    // Plain map members restore the table's environment first and refresh the copy second. A map
    // without an environment comes here too and still has the table's current environment loaded
    // again.
    if (!m_bReserializeFirst) {
      m_Map.RestoreCurrent();
      return;
    }
    // Background members need the bytes taken before the table's environment is reloaded, so that
    // the copy holds what the member has just set on the engine environment.
    if (environment != nullptr) environment->Reserialize();
    CVantorScriptEnvironment::MakeTableCurrentAgain();
  }
  // A copied frame would run the restore a second time, so copying is ruled out.
  CVantorScriptMapFrame(const CVantorScriptMapFrame&) = delete;
  CVantorScriptMapFrame& operator=(const CVantorScriptMapFrame&) = delete;

  bool Ready() const { return m_bReady; }

 private:
  // Held by reference, so the map object must outlive the frame. The frame is a local of
  // RunMapMember, which is called on a live object.
  CVantorScriptImageMap& m_Map;
  // Chooses the exit order: true takes the environment's bytes before the table is restored, false
  // after.
  bool m_bReserializeFirst;
  bool m_bReady = false;
};

namespace {

// Runs an image map member in its frame: VT_NULL unless the work sets a
// result.
template <class Work>
VARIANT RunMapMember(CVantorScriptImageMap& object, bool reserializeFirst, Work&& work) {
  // Null is set up front, so a lambda can simply return at a failed step and the script gets Null.
  VARIANT result = MakeNullVariant();
  CVantorScriptMapFrame frame(object, reserializeFirst);
  if (!frame.Ready()) return result;
  // Must be asked for after the frame is built: the environment's Load points the object at the
  // engine environment's map, and a pointer fetched earlier could be out of date.
  COx3ImageMap* map = object.CurrentMap();
  if (map != nullptr) work(*map, result);
  return result;
}

}  // namespace

// ---------------------------------------------------------------- image map

IMPLEMENT_DYNCREATE(CVantorScriptImageMap, CCmdTarget)

CVantorScriptImageMap::CVantorScriptImageMap() : m_pMap(&m_Map) { EnableAutomation(); }

// An image that Load put on the object's own map is released with the object. FreeOwnImage checks
// m_bLoaded itself, so an object that never loaded anything frees nothing.
CVantorScriptImageMap::~CVantorScriptImageMap() {
  if (IsOwnMap()) FreeOwnImage();
}

// Never answers null: a null pointer is replaced by the object's own map, just as PointAt does.
COx3ImageMap* CVantorScriptImageMap::CurrentMap() {
  if (m_pMap == nullptr) m_pMap = &m_Map;
  return m_pMap;
}

// Stores both pointers without taking ownership or a reference. A null map sends the object back
// to its own map, while a null environment means that members run without loading or writing back
// any environment.
void CVantorScriptImageMap::PointAt(CVantorScriptEnvironment* environment, COx3ImageMap* map) {
  m_pEnvironment = environment;
  m_pMap = map != nullptr ? map : &m_Map;
}

// The flag pairs each successful Load with one free, so calling this twice in a row releases the
// image once.
void CVantorScriptImageMap::FreeOwnImage() {
  if (m_bLoaded) m_Map.FreeLoadedMap();
  m_bLoaded = false;
}

// The order matters: the table's environment goes back into the document before the copy is
// refreshed. The frame uses this for plain map members and does the two steps in reverse for
// background ones.
void CVantorScriptImageMap::RestoreCurrent() {
  CVantorScriptEnvironment::MakeTableCurrentAgain();
  if (m_pEnvironment != nullptr) m_pEnvironment->Reserialize();
}

VARIANT CVantorScriptImageMap::FileName() {
  return RunMapMember(*this, false, [](COx3ImageMap& map, VARIANT& result) {
    wchar_t name[260] = {};
    // A zero or negative result, such as when the engine has no name to give, answers Null and not
    // an empty string.
    if (map.FileName(name, 260) > 0) result = MakeStringVariant(CString(name));
  });
}

VARIANT CVantorScriptImageMap::SetFileName(const VARIANT& fileName) {
  return RunMapMember(*this, false, [&](COx3ImageMap& map, VARIANT& result) {
    CString name;
    if (!ReadVariantString(fileName, name)) return;
    if (map.SetFileName(name) <= 0) return;
    // For an environment's map, setting the name on the engine map is not enough: WriteBack
    // carries it into the record and marks the scene changed. If that fails the answer is Null,
    // although the engine map has already taken the name. A map without an environment skips the
    // step.
    if (m_pEnvironment != nullptr && !m_pEnvironment->WriteBack()) return;
    result = MakeBoolVariant(true);
  });
}

VARIANT CVantorScriptImageMap::MaskType() {
  return RunMapMember(*this, false,
                      [](COx3ImageMap& map, VARIANT& result) { result = MakeIntVariant(map.MaskType()); });
}

VARIANT CVantorScriptImageMap::SetMaskType(const VARIANT& type) {
  return RunMapMember(*this, false, [&](COx3ImageMap& map, VARIANT& result) {
    int value = 0;
    // No range check is made here; the integer goes to the engine as given, and the engine's
    // result decides between True and Null.
    if (ReadVariantInt(type, value)) result = Setter(map.SetMaskType(value));
  });
}

VARIANT CVantorScriptImageMap::MaskFlags() {
  return RunMapMember(*this, false,
                      [](COx3ImageMap& map, VARIANT& result) { result = MakeIntVariant(map.MaskFlags()); });
}

VARIANT CVantorScriptImageMap::SetMaskFlags(const VARIANT& flags) {
  return RunMapMember(*this, false, [&](COx3ImageMap& map, VARIANT& result) {
    int value = 0;
    if (ReadVariantInt(flags, value)) result = Setter(map.SetMaskFlags(value));
  });
}

VARIANT CVantorScriptImageMap::MaskColor() {
  return RunMapMember(*this, false, [](COx3ImageMap& map, VARIANT& result) {
    float rgb[3] = {0, 0, 0};
    // The engine gives three float fractions, which are packed into one integer for the script. If
    // the engine has no colour to give, the zeros above are not passed off as black: the answer
    // stays Null.
    if (map.MaskColor(rgb) > 0) result = MakeColorVariant(rgb);
  });
}

VARIANT CVantorScriptImageMap::SetMaskColor(const VARIANT& color) {
  return RunMapMember(*this, false, [&](COx3ImageMap& map, VARIANT& result) {
    int packed = 0;
    if (!ReadVariantInt(color, packed)) return;
    float rgb[3];
    // The reverse of MaskColor: the packed integer is split into the three fractions the engine
    // takes.
    ColorFractionsFromPacked(packed, rgb);
    result = Setter(map.SetMaskColor(rgb));
  });
}

VARIANT CVantorScriptImageMap::MaskRange() {
  return RunMapMember(*this, false,
                      [](COx3ImageMap& map, VARIANT& result) { result = MakeFloatVariant(map.MaskRange()); });
}

VARIANT CVantorScriptImageMap::SetMaskRange(const VARIANT& range) {
  return RunMapMember(*this, false, [&](COx3ImageMap& map, VARIANT& result) {
    float value = 0;
    if (ReadVariantFloat(range, value)) result = Setter(map.SetMaskRange(value));
  });
}

VARIANT CVantorScriptImageMap::MaskBlur() {
  return RunMapMember(*this, false,
                      [](COx3ImageMap& map, VARIANT& result) { result = MakeFloatVariant(map.MaskBlur()); });
}

VARIANT CVantorScriptImageMap::SetMaskBlur(const VARIANT& blur) {
  return RunMapMember(*this, false, [&](COx3ImageMap& map, VARIANT& result) {
    float value = 0;
    if (ReadVariantFloat(blur, value)) result = Setter(map.SetMaskBlur(value));
  });
}

VARIANT CVantorScriptImageMap::GetInfo() {
  return RunMapMember(*this, false, [](COx3ImageMap& map, VARIANT& result) {
    int width = 0, height = 0;
    // Only the size is wanted, so no name buffer is passed. The answer is an array with the width
    // first and the height second: a 640 by 480 image gives 640, 480.
    if (map.GetInfo(&width, &height, nullptr, 0) <= 0) return;
    SAFEARRAY* array = nullptr;
    IntsToSafeArray({width, height}, array);
    result = MakeArrayVariant(MakeNullVariant(), array);
  });
}

VARIANT CVantorScriptImageMap::Edit(const VARIANT& window) {
  return RunMapMember(*this, false, [&](COx3ImageMap& map, VARIANT& result) {
    HWND parent = ParentWindow(window);
    // Without any parent window the engine's dialog is not opened at all, and the answer is Null.
    if (parent != nullptr && map.Edit(parent) > 0) result = MakeBoolVariant(true);
  });
}

VARIANT CVantorScriptImageMap::Browse(const VARIANT& window) {
  return RunMapMember(*this, false, [&](COx3ImageMap& map, VARIANT& result) {
    HWND parent = ParentWindow(window);
    if (parent == nullptr || map.Browse(parent) <= 0) return;
    // A newly chosen file is carried into the environment's record in the same way as in
    // SetFileName, and True is given only once that has worked.
    if (m_pEnvironment != nullptr && !m_pEnvironment->WriteBack()) return;
    result = MakeBoolVariant(true);
  });
}

// Loads the image of the object's own map, so that it stays loaded until FreeLoadedMap, the next
// Load or the destructor. This is not the environment's Load, which the frame runs beforehand. On
// an environment's map the answer is Null.
VARIANT CVantorScriptImageMap::Load() {
  return RunMapMember(*this, false, [&](COx3ImageMap& map, VARIANT& result) {
    // The earlier image goes before the new one is loaded, since the single flag can account for
    // one image only. Clearing the flag first also means that a failed load leaves nothing marked
    // for a later free.
    if (m_bLoaded) map.FreeLoadedMap();
    m_bLoaded = false;
    if (!IsOwnMap()) return;
    if (m_Map.Load(nullptr) == nullptr) return;
    m_bLoaded = true;
    result = MakeBoolVariant(true);
  });
}

VARIANT CVantorScriptImageMap::FreeLoadedMap() {
  return RunMapMember(*this, false, [&](COx3ImageMap&, VARIANT& result) {
    // An environment's map is not this object's to free. On its own map the answer is True even
    // when no image was loaded.
    if (!IsOwnMap()) return;
    FreeOwnImage();
    result = MakeBoolVariant(true);
  });
}

// Answers either a packed colour or, when the engine reports too few channels, a small count. The
// point is read as a pair of integers, and an argument that does not hold one gives Null without
// asking the engine.
VARIANT CVantorScriptImageMap::SamplePixel(const VARIANT& xy) {
  return RunMapMember(*this, false, [&](COx3ImageMap& map, VARIANT& result) {
    int point[2] = {0, 0};
    if (!ReadVariantIntPair(xy, point)) return;
    unsigned char rgba[4] = {0, 0, 0, 0};
    const int channels = map.SamplePixel(point, rgba);
    // Fewer than three channels make no colour, so the channel count itself is the answer, with
    // negative results raised to 0: 2 stays 2 and -1 becomes 0.
    if (channels < 3) {
      result = MakeIntVariant(std::max(channels, 0));
      return;
    }
    LX_Color color;
    if (channels <= 4) color.SetRGB(rgba[0], rgba[1], rgba[2]);
    else color.SetRGBA(rgba[0], rgba[1], rgba[2], rgba[3]);
    // The packed value passes through unsigned int and ends up signed, so a colour with its top
    // bit set reaches the script as a negative number.
    result = MakeIntVariant(static_cast<int>(static_cast<unsigned int>(color)));
  });
}

// No ids are given, so MFC derives them from the position in this map, counting from 1: FileName
// is 1 and SamplePixel 18. Inserting or moving an entry renumbers the ones after it and breaks
// clients that bound by id, so new members belong at the end.
BEGIN_DISPATCH_MAP(CVantorScriptImageMap, CCmdTarget)
  DISP_FUNCTION(CVantorScriptImageMap, "FileName", FileName, VT_VARIANT, VTS_NONE)
  DISP_FUNCTION(CVantorScriptImageMap, "SetFileName", SetFileName, VT_VARIANT, VTS_VARIANT)
  DISP_FUNCTION(CVantorScriptImageMap, "MaskType", MaskType, VT_VARIANT, VTS_NONE)
  DISP_FUNCTION(CVantorScriptImageMap, "SetMaskType", SetMaskType, VT_VARIANT, VTS_VARIANT)
  DISP_FUNCTION(CVantorScriptImageMap, "MaskFlags", MaskFlags, VT_VARIANT, VTS_NONE)
  DISP_FUNCTION(CVantorScriptImageMap, "SetMaskFlags", SetMaskFlags, VT_VARIANT, VTS_VARIANT)
  DISP_FUNCTION(CVantorScriptImageMap, "MaskColor", MaskColor, VT_VARIANT, VTS_NONE)
  DISP_FUNCTION(CVantorScriptImageMap, "SetMaskColor", SetMaskColor, VT_VARIANT, VTS_VARIANT)
  DISP_FUNCTION(CVantorScriptImageMap, "MaskRange", MaskRange, VT_VARIANT, VTS_NONE)
  DISP_FUNCTION(CVantorScriptImageMap, "SetMaskRange", SetMaskRange, VT_VARIANT, VTS_VARIANT)
  DISP_FUNCTION(CVantorScriptImageMap, "MaskBlur", MaskBlur, VT_VARIANT, VTS_NONE)
  DISP_FUNCTION(CVantorScriptImageMap, "SetMaskBlur", SetMaskBlur, VT_VARIANT, VTS_VARIANT)
  DISP_FUNCTION(CVantorScriptImageMap, "GetInfo", GetInfo, VT_VARIANT, VTS_NONE)
  DISP_FUNCTION(CVantorScriptImageMap, "Edit", Edit, VT_VARIANT, VTS_VARIANT)
  DISP_FUNCTION(CVantorScriptImageMap, "Browse", Browse, VT_VARIANT, VTS_VARIANT)
  DISP_FUNCTION(CVantorScriptImageMap, "Load", Load, VT_VARIANT, VTS_NONE)
  DISP_FUNCTION(CVantorScriptImageMap, "FreeLoadedMap", FreeLoadedMap, VT_VARIANT, VTS_NONE)
  DISP_FUNCTION(CVantorScriptImageMap, "SamplePixel", SamplePixel, VT_VARIANT, VTS_VARIANT)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CVantorScriptImageMap, CCmdTarget)
  INTERFACE_PART(CVantorScriptImageMap, IID_IVantorScriptImageMap, Dispatch)
END_INTERFACE_MAP()

// ---------------------------------------------------------------- background image map

namespace {

// Runs a background member in the frame that refreshes the copy before the table is restored. The
// plain map handed over by RunMapMember is ignored, and BackgroundMap is asked inside the frame,
// after the environment's Load. If it gives null, the work is skipped and the script gets Null.
template <class Work>
VARIANT RunBackgroundMember(CVantorScriptBackgroundImageMap& object, Work&& work) {
  return RunMapMember(object, true, [&](COx3ImageMap&, VARIANT& result) {
    if (COx3BackgroundImageMap* map = object.BackgroundMap()) work(*map, result);
  });
}

// Converts a filled array of radians to degrees, so pi/2 comes out as about 90. The element count
// is deduced from the array itself and cannot disagree with it. An engine result of 0 gives Null.
template <int Count>
VARIANT AnglesVariant(int engineResult, const float (&radians)[Count]) {
  if (engineResult == 0) return MakeNullVariant();
  float degrees[Count];
  for (int i = 0; i < Count; ++i) degrees[i] = radians[i] * kDegreesPerRadian;
  return MakeFloatsVariant(degrees, Count);
}

}  // namespace

IMPLEMENT_DYNCREATE(CVantorScriptBackgroundImageMap, CVantorScriptImageMap)

CVantorScriptBackgroundImageMap::CVantorScriptBackgroundImageMap() = default;
CVantorScriptBackgroundImageMap::~CVantorScriptBackgroundImageMap() = default;

// Makes the map share its owner's reference count through MFC's outer unknown. A script that holds
// just the map then keeps the owner alive, and with it the memory the map lives in. The owner is
// set before the outer unknown is switched on, because AddRef and Release use it unchecked. A null
// owner gives the map its own count back.
void CVantorScriptBackgroundImageMap::ShareReferencesWith(CCmdTarget* owner) {
  m_xSharedCount.m_pThis = this;
  m_xSharedCount.m_pOwner = owner;
  m_pOuterUnknown = owner != nullptr ? &m_xSharedCount : nullptr;
}

// Must use the internal query: the external one would go to the outer unknown, which is this very
// object, and recurse without end.
HRESULT CVantorScriptBackgroundImageMap::XSharedCount::QueryInterface(REFIID riid, void** ppvObject) {
  // The map's own interfaces; the reference each adds is the owner's.
  return static_cast<HRESULT>(m_pThis->InternalQueryInterface(&riid, ppvObject));
}

// The number returned is the owner's count, covering references to the owner and to this map
// together.
ULONG CVantorScriptBackgroundImageMap::XSharedCount::AddRef() { return m_pOwner->ExternalAddRef(); }

ULONG CVantorScriptBackgroundImageMap::XSharedCount::Release() {
  // The owner's last release destroys this object too: nothing is touched
  // after it.
  return m_pOwner->ExternalRelease();
}

// Null while the object is on its own map, or when the current map is not a background image map.
// RunBackgroundMember relies on this to answer Null for every background member in those cases.
COx3BackgroundImageMap* CVantorScriptBackgroundImageMap::BackgroundMap() {
  return IsOwnMap() ? nullptr : dynamic_cast<COx3BackgroundImageMap*>(CurrentMap());
}

VARIANT CVantorScriptBackgroundImageMap::Flags() {
  return RunBackgroundMember(
      *this, [](COx3BackgroundImageMap& map, VARIANT& result) { result = MakeIntVariant(map.Flags()); });
}

// Whatever the script passes, the engine receives 3 or 7: 0 and 8 both give 3, while 4 and 5 both
// give 7. Reading Flags back can therefore differ from the value that was set.
VARIANT CVantorScriptBackgroundImageMap::SetFlags(const VARIANT& flags) {
  return RunBackgroundMember(*this, [&](COx3BackgroundImageMap& map, VARIANT& result) {
    int value = 0;
    // Only the repeat bit is the script's to choose.
    if (ReadVariantInt(flags, value)) result = Setter(map.SetFlags((value & 4) | 3));
  });
}

VARIANT CVantorScriptBackgroundImageMap::Projection() {
  return RunBackgroundMember(
      *this, [](COx3BackgroundImageMap& map, VARIANT& result) { result = MakeIntVariant(map.Projection()); });
}

VARIANT CVantorScriptBackgroundImageMap::SetProjection(const VARIANT& projection) {
  return RunBackgroundMember(*this, [&](COx3BackgroundImageMap& map, VARIANT& result) {
    int value = 0;
    // Accepts 0, 1 and 2. Other values, such as -1 or 3, are refused with Null before the engine
    // is called, unlike opacity, which is pulled into range.
    if (!ReadVariantInt(projection, value) || value < 0 || value > 2) return;
    result = Setter(map.SetProjection(value));
  });
}

VARIANT CVantorScriptBackgroundImageMap::Opacity() {
  return RunBackgroundMember(
      *this, [](COx3BackgroundImageMap& map, VARIANT& result) { result = MakeFloatVariant(map.Opacity()); });
}

VARIANT CVantorScriptBackgroundImageMap::SetOpacity(const VARIANT& opacity) {
  return RunBackgroundMember(*this, [&](COx3BackgroundImageMap& map, VARIANT& result) {
    float value = 0;
    // An opacity of 1.5 is stored as 1 and the script still gets True if the engine accepts it.
    if (ReadVariantFloat(opacity, value)) result = Setter(map.SetOpacity(Clamp01(value)));
  });
}

VARIANT CVantorScriptBackgroundImageMap::PlanarScale() {
  return RunBackgroundMember(*this, [](COx3BackgroundImageMap& map, VARIANT& result) {
    float scale[2] = {1, 1};
    if (map.PlanarScale(scale) > 0) result = MakeFloatsVariant(scale, 2);
  });
}

VARIANT CVantorScriptBackgroundImageMap::SetPlanarScale(const VARIANT& scale) {
  return RunBackgroundMember(*this, [&](COx3BackgroundImageMap& map, VARIANT& result) {
    float pair[2] = {0, 0};
    if (!ReadVariantFloatPair(scale, pair)) return;
    // Each factor is limited on its own, so a scale of 0.5 and 3 is passed on as 0.5 and 1.
    pair[0] = Clamp01(pair[0]);
    pair[1] = Clamp01(pair[1]);
    if (map.SetPlanarScale(pair) != 0) result = MakeBoolVariant(true);
  });
}

VARIANT CVantorScriptBackgroundImageMap::PlanarOffset() {
  return RunBackgroundMember(*this, [](COx3BackgroundImageMap& map, VARIANT& result) {
    float offset[2] = {0, 0};
    if (map.PlanarOffset(offset) > 0) result = MakeFloatsVariant(offset, 2);
  });
}

VARIANT CVantorScriptBackgroundImageMap::SetPlanarOffset(const VARIANT& offset) {
  return RunBackgroundMember(*this, [&](COx3BackgroundImageMap& map, VARIANT& result) {
    float pair[2] = {0, 0};
    if (!ReadVariantFloatPair(offset, pair)) return;
    // The offset keeps the same 0 to 1 range as the scale; a negative offset becomes 0 and does
    // not wrap round.
    pair[0] = Clamp01(pair[0]);
    pair[1] = Clamp01(pair[1]);
    if (map.SetPlanarOffset(pair) != 0) result = MakeBoolVariant(true);
  });
}

VARIANT CVantorScriptBackgroundImageMap::CylindricalProjectionAngles() {
  return RunBackgroundMember(*this, [](COx3BackgroundImageMap& map, VARIANT& result) {
    float angles[4] = {0, 0, 0, 0};
    // The array is passed by reference and read inside AnglesVariant, after the engine call has
    // filled it, so the order in which the two arguments are evaluated does not matter.
    result = AnglesVariant(map.CylindricalProjectionAngles(angles), angles);
  });
}

VARIANT CVantorScriptBackgroundImageMap::SetCylindricalProjectionAngles(const VARIANT& angles) {
  return RunBackgroundMember(*this, [&](COx3BackgroundImageMap& map, VARIANT& result) {
    float values[4] = {0, 0, 0, 0};
    if (!ReadVariantFloat4(angles, values)) return;
    // Converted in place just before the engine call: 180 degrees becomes about 3.14159. All four
    // angles must be readable, otherwise the member has already returned and the engine keeps its
    // old ones.
    for (float& value : values) value /= kDegreesPerRadian;
    if (map.SetCylindricalProjectionAngles(values) != 0) result = MakeBoolVariant(true);
  });
}

VARIANT CVantorScriptBackgroundImageMap::SphericalProjectionAngles() {
  return RunBackgroundMember(*this, [](COx3BackgroundImageMap& map, VARIANT& result) {
    float angles[4] = {0, 0, 0, 0};
    result = AnglesVariant(map.SphericalProjectionAngles(angles), angles);
  });
}

VARIANT CVantorScriptBackgroundImageMap::SetSphericalProjectionAngles(const VARIANT& angles) {
  return RunBackgroundMember(*this, [&](COx3BackgroundImageMap& map, VARIANT& result) {
    float values[4] = {0, 0, 0, 0};
    if (!ReadVariantFloat4(angles, values)) return;
    // Degrees to radians in the same way as for the cylindrical angles, and likewise with four
    // values required.
    for (float& value : values) value /= kDegreesPerRadian;
    if (map.SetSphericalProjectionAngles(values) != 0) result = MakeBoolVariant(true);
  });
}

// Hands the dialog to the owning environment, since it works on the bound record and not just on
// this map. It therefore needs an environment as well as a parent window, and an ending other than
// OK gives Null.
VARIANT CVantorScriptBackgroundImageMap::UIEnvironmentImage(const VARIANT& window) {
  return RunBackgroundMember(*this, [&](COx3BackgroundImageMap&, VARIANT& result) {
    HWND parent = ParentWindow(window);
    CVantorScriptEnvironment* environment = Environment();
    if (parent == nullptr || environment == nullptr) return;
    if (environment->RunImageDialog(parent)) result = MakeBoolVariant(true);
  });
}

// Ids count from 1 again here: Flags is 1 and UIEnvironmentImage 15. Inherited members carry their
// distance from this class in the high word, so FileName, which is 1 on a plain map object, is
// 0x10001 on this one. Entries must keep their places for the same reason as in the base map.
BEGIN_DISPATCH_MAP(CVantorScriptBackgroundImageMap, CVantorScriptImageMap)
  DISP_FUNCTION(CVantorScriptBackgroundImageMap, "Flags", Flags, VT_VARIANT, VTS_NONE)
  DISP_FUNCTION(CVantorScriptBackgroundImageMap, "SetFlags", SetFlags, VT_VARIANT, VTS_VARIANT)
  DISP_FUNCTION(CVantorScriptBackgroundImageMap, "Projection", Projection, VT_VARIANT, VTS_NONE)
  DISP_FUNCTION(CVantorScriptBackgroundImageMap, "SetProjection", SetProjection, VT_VARIANT, VTS_VARIANT)
  DISP_FUNCTION(CVantorScriptBackgroundImageMap, "Opacity", Opacity, VT_VARIANT, VTS_NONE)
  DISP_FUNCTION(CVantorScriptBackgroundImageMap, "SetOpacity", SetOpacity, VT_VARIANT, VTS_VARIANT)
  DISP_FUNCTION(CVantorScriptBackgroundImageMap, "PlanarScale", PlanarScale, VT_VARIANT, VTS_NONE)
  DISP_FUNCTION(CVantorScriptBackgroundImageMap, "SetPlanarScale", SetPlanarScale, VT_VARIANT, VTS_VARIANT)
  DISP_FUNCTION(CVantorScriptBackgroundImageMap, "PlanarOffset", PlanarOffset, VT_VARIANT, VTS_NONE)
  DISP_FUNCTION(CVantorScriptBackgroundImageMap, "SetPlanarOffset", SetPlanarOffset, VT_VARIANT, VTS_VARIANT)
  DISP_FUNCTION(CVantorScriptBackgroundImageMap, "CylindricalProjectionAngles", CylindricalProjectionAngles,
                VT_VARIANT, VTS_NONE)
  DISP_FUNCTION(CVantorScriptBackgroundImageMap, "SetCylindricalProjectionAngles", SetCylindricalProjectionAngles,
                VT_VARIANT, VTS_VARIANT)
  DISP_FUNCTION(CVantorScriptBackgroundImageMap, "SphericalProjectionAngles", SphericalProjectionAngles, VT_VARIANT,
                VTS_NONE)
  DISP_FUNCTION(CVantorScriptBackgroundImageMap, "SetSphericalProjectionAngles", SetSphericalProjectionAngles,
                VT_VARIANT, VTS_VARIANT)
  DISP_FUNCTION(CVantorScriptBackgroundImageMap, "UIEnvironmentImage", UIEnvironmentImage, VT_VARIANT, VTS_VARIANT)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CVantorScriptBackgroundImageMap, CVantorScriptImageMap)
  INTERFACE_PART(CVantorScriptBackgroundImageMap, IID_IVantorScriptBackgroundImageMap, Dispatch)
END_INTERFACE_MAP()
