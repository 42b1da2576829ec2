/*
 * Lets a script read and change one named environment through a private serialised copy of its
 * settings. Attach takes the copy and ties the object to the current document. A member then goes
 * through Run, whose frame loads the copy into the engine environment and the document, lets the
 * member read or set its value, and finally puts the table's current environment back and
 * serialises the engine environment into the copy again. Setters also store the result in the
 * record at the bound index. RunImageDialog takes its own route, with that record made current
 * while the dialog is open.
 */
#include "VantorScriptEnvironment.h"

#include <QuarnSdk.h>
#include <lattix.h>

#include <cmath>
#include <cstring>

#include "contentbrowser/VantorContentTabManager.h"
#include "core/VantorApp.h"
#include "core/VantorPlugIn.h"
#include "lighting/VantorNamedEnvironment.h"
#include "lighting/VantorNamedEnvironmentTable.h"
#include "render/VantorOxDoc.h"
#include "scripting/VantorScriptValues.h"

// {C5A905C4-BCF1-487E-B8A3-DDE77A9C136F}
const IID IID_IVantorScriptEnvironment = {0xC5A905C4, 0xBCF1, 0x487E, {0xB8, 0xA3, 0xDD, 0xE7, 0x7A, 0x9C, 0x13, 0x6F}};

// Blocks of the copy come from lxmalloc, so they must go back through lxfree and not through
// delete.
void CVantorScriptEnvironment::ToolkitBlockFree::operator()(unsigned char* block) const { lxfree(block); }

namespace {

using Env = COx3Environment;
// Scripts see angles in degrees, the engine takes radians: getters multiply by this and setters
// divide by it, so 90 becomes about 1.5708 on the way in.
constexpr float kDegreesPerRadian = 57.29578f;

// The application object is tested first because VantorApp() may only be asked for once theApp is
// constructed; callers treat null as "no table".
CVantorNamedEnvironmentTable* Table() { return theApp.IsConstructed() ? VantorApp().NamedEnvironmentTable() : nullptr; }

// Every registered render plug-in rebuilds its scene at the next render.
void MarkSceneChanged() {
  if (!theApp.IsConstructed()) return;
  CVantorApp& app = VantorApp();
  for (int i = 0; i < app.PlugInCount(); ++i)
    if (CVantorPlugIn* plugin = app.PlugInAt(i)) plugin->SetSceneChanged(true, true);
}

}  // namespace

// ---------------------------------------------------------------- frame

// A member's frame: the object's environment loaded into its engine
// environment and the current engine document, and on the way out, however
// the member ends, the table's current environment put back and the copy
// refreshed. An object whose document is gone does nothing at all.
class CVantorScriptEnvironmentFrame {
 public:
  // m_bAlive is remembered apart from m_bReady: a Load that fails halfway on a live document must
  // still be followed by the restore in the destructor.
  explicit CVantorScriptEnvironmentFrame(CVantorScriptEnvironment& object)
      : m_Object(object), m_bAlive(object.IsDocumentAlive()) {
    // The order matters, since Load reads into the document and EngineEnvironment() is only of use
    // once Load has filled it.
    m_bReady = m_bAlive && object.Load() && object.EngineEnvironment() != nullptr;
  }
  ~CVantorScriptEnvironmentFrame() {
    // The document is tested again because the member's work ran in between and may have ended it;
    // RestoreCurrent on a dead document would touch freed memory.
    if (m_bAlive && m_Object.IsDocumentAlive()) m_Object.RestoreCurrent();
  }
  // A copied frame would run the restore twice.
  CVantorScriptEnvironmentFrame(const CVantorScriptEnvironmentFrame&) = delete;
  CVantorScriptEnvironmentFrame& operator=(const CVantorScriptEnvironmentFrame&) = delete;

  bool Ready() const { return m_bReady; }

 private:
  // The frame only borrows the object, which must outlive it; in Run the frame is a local and the
  // object is the one whose member is being called.
  CVantorScriptEnvironment& m_Object;
  bool m_bAlive;
  bool m_bReady = false;
};

namespace {

// The one path of the members: work receives the loaded engine environment and the result to fill.
// When the frame is not ready, or work returns without setting the result, the script gets
// VT_NULL.
template <class Work>
VARIANT Run(CVantorScriptEnvironment& object, Work&& work) {
  VARIANT result = MakeNullVariant();
  // Lives until Run returns, so the current environment comes back after work has finished,
  // whichever way it left.
  CVantorScriptEnvironmentFrame frame(object);
  if (frame.Ready()) work(*object.EngineEnvironment(), result);
  return result;
}

// The setter's answer: True when the engine took the value (a result of at
// least `minimum`) and the record took the environment.
VARIANT Commit(CVantorScriptEnvironment& object, int engineResult, int minimum = 1) {
  // The engine's answer is tested first, so a refused value never reaches the record. WriteBack
  // serialises the whole environment, not just the value that was set.
  if (engineResult < minimum || !object.WriteBack()) return MakeNullVariant();
  return MakeBoolVariant(true);
}

// The getter arrives as a pointer to member, so one function serves all plain switches. A zero or
// negative engine result reads as False; VT_NULL is left for a frame that is not ready.
VARIANT BoolGetter(CVantorScriptEnvironment& object, int (Env::*getter)() const) {
  return Run(object, [&](Env& e, VARIANT& result) { result = MakeBoolVariant((e.*getter)() > 0); });
}

VARIANT BoolSetter(CVantorScriptEnvironment& object, const VARIANT& arg, int (Env::*setter)(bool)) {
  return Run(object, [&](Env& e, VARIANT& result) {
    bool on = false;
    // An argument that cannot be read as a switch leaves engine, record and result untouched.
    if (ReadVariantBool(arg, on)) result = Commit(object, (e.*setter)(on));
  });
}

VARIANT IntGetter(CVantorScriptEnvironment& object, int (Env::*getter)() const) {
  // The engine's number goes out as it is, negative values included.
  return Run(object, [&](Env& e, VARIANT& result) { result = MakeIntVariant((e.*getter)()); });
}

// Values outside [low, high] are refused before the engine sees them.
VARIANT IntSetter(CVantorScriptEnvironment& object, const VARIANT& arg, int (Env::*setter)(int), int minimum = 1,
                  int low = INT_MIN, int high = INT_MAX) {
  return Run(object, [&](Env& e, VARIANT& result) {
    int value = 0;
    // With low 0 and high 3, for example, 4 returns here and the script gets VT_NULL. The default
    // limits let the full int range through.
    if (!ReadVariantInt(arg, value) || value < low || value > high) return;
    // `minimum` is the lowest engine result that counts as success; setters whose result may be 0
    // on success pass 0 instead of the default 1.
    result = Commit(object, (e.*setter)(value), minimum);
  });
}

// The factor converts the engine's unit to the script's; 1 leaves the value alone. Angle members
// pass kDegreesPerRadian here and the same constant as divisor to FloatSetter, so a value survives
// the round trip up to float rounding.
VARIANT FloatGetter(CVantorScriptEnvironment& object, float (Env::*getter)() const, float factor = 1.0f) {
  return Run(object, [&](Env& e, VARIANT& result) { result = MakeFloatVariant((e.*getter)() * factor); });
}

VARIANT FloatSetter(CVantorScriptEnvironment& object, const VARIANT& arg, int (Env::*setter)(float),
                    float divisor = 1.0f) {
  return Run(object, [&](Env& e, VARIANT& result) {
    float value = 0;
    // Division comes before the engine call: 180 degrees with kDegreesPerRadian arrives as about
    // 3.1416.
    if (ReadVariantFloat(arg, value)) result = Commit(object, (e.*setter)(value / divisor));
  });
}

VARIANT DoubleGetter(CVantorScriptEnvironment& object, double (Env::*getter)() const) {
  return Run(object, [&](Env& e, VARIANT& result) { result = MakeDoubleVariant((e.*getter)()); });
}

// Kept apart from FloatSetter so that lengths keep double precision; there is no unit conversion
// here.
VARIANT DoubleSetter(CVantorScriptEnvironment& object, const VARIANT& arg, int (Env::*setter)(double)) {
  return Run(object, [&](Env& e, VARIANT& result) {
    double value = 0;
    if (ReadVariantDouble(arg, value)) result = Commit(object, (e.*setter)(value));
  });
}

VARIANT ColorGetter(CVantorScriptEnvironment& object, int (Env::*getter)(float*) const) {
  return Run(object, [&](Env& e, VARIANT& result) {
    float rgb[3] = {0, 0, 0};
    // A result below 1 means no colour was read; the answer is then VT_NULL and not the black that
    // rgb starts with.
    if ((e.*getter)(rgb) >= 1) result = MakeColorVariant(rgb);
  });
}

VARIANT ColorSetter(CVantorScriptEnvironment& object, const VARIANT& arg, int (Env::*setter)(const float*)) {
  return Run(object, [&](Env& e, VARIANT& result) {
    int packed = 0;
    // The colour comes in as one packed integer and is split into three fractions, the form the
    // engine's colour setters take. Without a readable integer nothing is set.
    if (!ReadVariantInt(arg, packed)) return;
    float rgb[3];
    ColorFractionsFromPacked(packed, rgb);
    result = Commit(object, (e.*setter)(rgb));
  });
}

VARIANT Float3Getter(CVantorScriptEnvironment& object, int (Env::*getter)(float*) const) {
  return Run(object, [&](Env& e, VARIANT& result) {
    float values[3] = {0, 0, 0};
    // As with colours, the zeros in the array are never passed off as a value: a result below 1
    // gives VT_NULL.
    if ((e.*getter)(values) >= 1) result = MakeFloatsVariant(values, 3);
  });
}

VARIANT Float3Setter(CVantorScriptEnvironment& object, const VARIANT& arg, int (Env::*setter)(const float*)) {
  return Run(object, [&](Env& e, VARIANT& result) {
    float values[3] = {0, 0, 0};
    // All three numbers go to the engine in one call, so a script that wants to change one of them
    // has to pass the other two as well.
    if (ReadVariantPoint(arg, values)) result = Commit(object, (e.*setter)(values));
  });
}

// A switch the Environment page's tree shows: with the page there, the
// tree switches the record itself; without it the environment is written
// back.
VARIANT SwitchSetter(CVantorScriptEnvironment& object, const VARIANT& arg, int (Env::*setter)(bool),
                     bool (CVantorContentTabManager::*update)(int, bool)) {
  return Run(object, [&](Env& e, VARIANT& result) {
    bool on = false;
    if (!ReadVariantBool(arg, on)) return;
    // The object's own engine environment takes the switch first, on both routes; the frame later
    // serialises it into the copy, so the object agrees with the record whichever route stores it.
    if ((e.*setter)(on) < 1) return;
    // Needed here for the tree's route, which does not pass through WriteBack.
    MarkSceneChanged();
    CVantorContentTabManager* manager = theApp.IsConstructed() ? VantorApp().ContentTabManager() : nullptr;
    // The update gets the bound index, which need not be the current one. When it answers false,
    // or there is no manager, control falls through to WriteBack.
    if (manager != nullptr && (manager->*update)(object.Index(), on)) {
      // WriteBack would have set the document's modified flag; on this route it has to be done by
      // hand.
      object.MarkModified();
      result = MakeBoolVariant(true);
      return;
    }
    if (object.WriteBack()) result = MakeBoolVariant(true);
  });
}

// 0 the solid colour, 1 gradient colour 1, 2 gradient colour 2.
int ReadWhichColor(const VARIANT& which) {
  int value = 0;
  // An unreadable or omitted argument leaves 0, the solid colour. Numbers outside the range are
  // clamped, not refused: -5 selects 0 and 7 selects 2.
  ReadVariantInt(which, value);
  return value < 0 ? 0 : (value > 2 ? 2 : value);
}

}  // namespace

// ---------------------------------------------------------------- binding

IMPLEMENT_DYNCREATE(CVantorScriptEnvironment, CCmdTarget)

CVantorScriptEnvironment::CVantorScriptEnvironment() {
  // Must come before a script can reach the object, since the interface map's Dispatch part relies
  // on it.
  EnableAutomation();
  // The image map object is a member, not a separate allocation; until Load finds a map in the
  // engine environment it points at nothing.
  m_BackgroundImageMap.PointAt(this, nullptr);
  // A script may keep the map after it let the environment go: both live
  // until the last reference to either.
  m_BackgroundImageMap.ShareReferencesWith(this);
}

CVantorScriptEnvironment::~CVantorScriptEnvironment() { Unbind(); }

void CVantorScriptEnvironment::OnFinalRelease() {
  // Done before the base method, which deletes the object.
  Unbind();
  CCmdTarget::OnFinalRelease();
}

// Puts the object back to its unbound state, in which IsDocumentAlive, Load and WriteBack all
// refuse. It can run more than once: OnFinalRelease calls it and the destructor calls it again.
void CVantorScriptEnvironment::Unbind() {
  // Comes before the reset below, because the image map object points into m_pEnvironment and
  // would otherwise be left with a dangling pointer.
  m_BackgroundImageMap.PointAt(this, nullptr);
  m_pEnvironment.reset();
  m_pCopy.reset();
  m_nIndex = -1;
  m_nLength = 0;
  m_pBoundDoc = nullptr;
  m_pBoundHostDoc = nullptr;
  m_nBoundSerial = 0;
}

// Binds the object to a record's bytes and to the document of the current plug-in. The old binding
// goes first, so an early failure leaves the object unbound and not tied to the previous record.
bool CVantorScriptEnvironment::Attach(const COx3WriteBuffer& environment, int index) {
  Unbind();
  const int size = environment.BufferSize();
  if (environment.Buffer() == nullptr || size <= 0) return false;
  CVantorPlugIn* plugin = ClampedCurrentPlugIn();
  CVantorOxDoc* doc = plugin != nullptr ? plugin->OxDoc() : nullptr;
  if (doc == nullptr) return false;
  // The engine environment is created for this document, which is why the binding ends when the
  // document does.
  m_pEnvironment.reset(new COx3Environment(doc));
  if (m_pEnvironment == nullptr) return false;
  m_nIndex = index;
  m_pCopy.reset(static_cast<unsigned char*>(lxmalloc(size_t(size))));
  if (m_pCopy == nullptr) {
    Unbind();
    return false;
  }
  // The bytes are copied because the record may replace its buffer at any later write, including
  // this object's own WriteBack.
  std::memcpy(m_pCopy.get(), environment.Buffer(), size_t(size));
  m_nLength = size;
  m_pBoundDoc = doc;
  m_pBoundHostDoc = doc->HostDoc();
  // Remembered beside the pointer so that IsDocumentAlive can tell a new host document from the
  // bound one. Without a host document it stays 0 and is not compared.
  m_nBoundSerial = m_pBoundHostDoc != nullptr ? m_pBoundHostDoc->RuntimeSerialNumber() : 0;
  // The document fields are set by now, as Load begins by testing IsDocumentAlive.
  return Load();
}

// Tells whether the bound document is still the current plug-in's document, with the same host
// document behind it. Switching to another document therefore also counts as not alive, and
// members answer VT_NULL until the bound one is current again.
bool CVantorScriptEnvironment::IsDocumentAlive() const {
  if (m_pBoundDoc == nullptr) return false;
  CVantorPlugIn* plugin = ClampedCurrentPlugIn();
  // Only a document that is the live one is looked into.
  if (plugin == nullptr || plugin->OxDoc() != m_pBoundDoc) return false;
  const CQuarnDoc* host = m_pBoundDoc->HostDoc();
  // An address alone is not enough: a new host document can be allocated where a closed one was.
  // The pointers would then match, but a bound serial of 7 against a new 8 gives false.
  return host == m_pBoundHostDoc && (host == nullptr || host->RuntimeSerialNumber() == m_nBoundSerial);
}

bool CVantorScriptEnvironment::Load() {
  // The length is 0 after Unbind and after a failed allocation in Reserialize, so this one test
  // covers both.
  if (m_nLength < 1 || m_pCopy == nullptr || m_pEnvironment == nullptr || !IsDocumentAlive()) return false;
  // Starts from the copy and not from the record, so what another object or a dialog wrote to the
  // record since Attach does not show here.
  m_pEnvironment->Read(m_pCopy.get(), m_nLength);
  if (COx3BackgroundImageMap* map = m_pEnvironment->BackgroundImageMap()) m_BackgroundImageMap.PointAt(this, map);
  // For the member's duration the document shows the script's environment
  // (the tree and the dialogs read it there); RestoreCurrent puts the
  // current one back.
  if (COx3Environment* shown = m_pBoundDoc->Environment()) shown->Read(m_pCopy.get(), m_nLength);
  return true;
}

// Turns the engine environment back into the bytes the next Load will read. This is how a value
// set in one call is still there in the next.
bool CVantorScriptEnvironment::Reserialize() {
  if (m_nLength <= 0 || m_pCopy == nullptr || m_pEnvironment == nullptr) return false;
  COx3WriteBuffer buffer;
  const int written = m_pEnvironment->Write(&buffer);
  // A failed write leaves the old copy and its length as they were.
  if (written <= 0) return false;
  // The block is replaced only when the size differs: 900 bytes over 900 are written in place,
  // while 940 need a new block.
  if (written != m_nLength) {
    m_pCopy.reset(static_cast<unsigned char*>(lxmalloc(size_t(written))));
    // Length and block change together, so the length never claims bytes that are not there.
    m_nLength = m_pCopy != nullptr ? written : 0;
    if (m_pCopy == nullptr) return false;
  }
  std::memcpy(m_pCopy.get(), buffer.Buffer(), size_t(written));
  return true;
}

// Stores the object's environment in its record in the table. It leaves the private copy alone; in
// a member, the frame refreshes that on the way out.
bool CVantorScriptEnvironment::WriteBack() {
  CVantorNamedEnvironmentTable* table = Table();
  if (m_pEnvironment == nullptr || table == nullptr || !IsDocumentAlive()) return false;
  // The record is looked up by index on each write, as no pointer to it is kept, and the table may
  // have changed since Attach.
  if (m_nIndex < 0 || m_nIndex >= table->Count()) return false;
  CVantorNamedEnvironment* record = table->GetAt(m_nIndex);
  if (record == nullptr) return false;
  COx3WriteBuffer buffer;
  const int written = m_pEnvironment->Write(&buffer);
  // Checked before the record is touched, so an environment that cannot be serialised does not
  // replace the stored one.
  if (written < 1) return false;
  if (!record->SetEnvironmentBuffer(buffer.Buffer(), written)) return false;
  // The record keeps the alpha channel's switch beside the bytes and puts
  // it over them whenever it is loaded.
  record->m_nAlphaChannelOn = m_pEnvironment->AlphaChannelOn();
  MarkSceneChanged();
  MarkModified();
  return true;
}

namespace {

// Keeps the host document's modified flag as it was: loading an
// environment that the model has already is no change of the model.
class KeepModifiedFlag {
 public:
  // Takes the flag at construction, so it has to be declared ahead of the calls whose effect on
  // the flag is to be undone.
  KeepModifiedFlag() : m_pDoc(QuarnApp().ActiveDoc()), m_bWas(m_pDoc != nullptr && m_pDoc->IsModified()) {}
  ~KeepModifiedFlag() {
    // Puts back the earlier value, whichever it was: a document that was modified before stays
    // modified.
    if (m_pDoc != nullptr && m_bKeep) m_pDoc->SetModifiedFlag(m_bWas);
  }
  // Two holders of the same state would both write the flag, and Changed() on one would not stop
  // the other.
  KeepModifiedFlag(const KeepModifiedFlag&) = delete;
  KeepModifiedFlag& operator=(const KeepModifiedFlag&) = delete;
  // The model did change after all.
  void Changed() { m_bKeep = false; }

 private:
  // Declared before m_bWas, whose initialiser reads it; members are initialised in the order of
  // declaration.
  CQuarnDoc* m_pDoc;
  bool m_bWas;
  bool m_bKeep = true;
};

}  // namespace

void CVantorScriptEnvironment::MakeTableCurrentAgain() {
  CVantorNamedEnvironmentTable* table = Table();
  if (table == nullptr) return;
  // A setter's MarkModified has already run when the frame gets here, so the flag is taken as true
  // and stays true; after a getter it stays what it was.
  KeepModifiedFlag keep;
  // The index does not change. The call is made for its effect on the document, which Load left
  // showing the script's environment.
  table->MakeCurrent(table->GetCurrentIndex(), true);
}

// The frame's way out. The first step concerns the document and the second only the object's own
// engine environment and copy, so loading the current environment does not leak into the copy.
void CVantorScriptEnvironment::RestoreCurrent() {
  MakeTableCurrentAgain();
  Reserialize();
}

void CVantorScriptEnvironment::MarkModified() {
  // m_pBoundDoc may only be followed once it is known to be the live document.
  if (!IsDocumentAlive()) return;
  if (CQuarnDoc* host = m_pBoundDoc->HostDoc()) host->SetModifiedFlag(true);
}

// Lets the user edit the bound environment in the image dialog and takes over the confirmed
// result. It does not use the frame, so it refreshes the copy and the engine environment itself.
// False means cancelled, failed or no longer bound.
bool CVantorScriptEnvironment::RunImageDialog(HWND parent) {
  if (m_pEnvironment == nullptr || m_pCopy == nullptr || !IsDocumentAlive()) return false;
  // Declared before `scope`, so it is destroyed after it: the flag is put back only when the
  // temporary switch of the current environment has been undone.
  KeepModifiedFlag keep;
  // The dialog works on the document's environment: the bound record is
  // made current for it, showing the object's settings, so that what the
  // dialog confirms lands in that record and nowhere else.
  CVantorTempCurrentEnvironment scope(m_nIndex);
  CVantorNamedEnvironment* record = scope.Environment();
  CVantorOxDoc* doc = scope.OxDoc();
  // The dialog's document must be the one the object is bound to; otherwise the settings would be
  // shown in, and stored from, another model.
  if (!scope.IsValid() || record == nullptr || doc != m_pBoundDoc) return false;
  COx3WriteBuffer shown;
  // Serialised from the engine environment rather than taken from m_pCopy, so the dialog shows the
  // object's settings as they stand now.
  if (m_pEnvironment->Write(&shown) <= 0) return false;
  if (COx3Environment* environment = doc->Environment()) environment->Read(shown.Buffer(), shown.BufferSize());
  // A cancelled dialog returns here with `keep` still active, leaving the copy as it was and the
  // modified flag restored.
  if (doc->UIEnvironmentImage(parent, nullptr) <= 0) return false;
  keep.Changed();
  // The record took the confirmed settings: the object's copy follows it.
  const COx3WriteBuffer& stored = record->m_EnvironmentBuffer;
  const int size = stored.BufferSize();
  if (stored.Buffer() == nullptr || size <= 0) return false;
  // Allocated into a local first: if it fails, the object keeps its old copy and length.
  unsigned char* copy = static_cast<unsigned char*>(lxmalloc(size_t(size)));
  if (copy == nullptr) return false;
  std::memcpy(copy, stored.Buffer(), size_t(size));
  m_pCopy.reset(copy);
  m_nLength = size;
  // Brings the engine environment into line with the new copy; a later Reserialize would otherwise
  // write the old settings over it.
  m_pEnvironment->Read(m_pCopy.get(), m_nLength);
  MarkSceneChanged();
  return true;
}

// ---------------------------------------------------------------- members

VARIANT CVantorScriptEnvironment::BackgroundColor(const VARIANT& which) {
  return Run(*this, [&](Env& e, VARIANT& result) {
    float rgb[3] = {0, 0, 0};
    int read = 0;
    // One script member covers three engine colours, chosen by number; the default branch is
    // gradient colour 2, as ReadWhichColor returns nothing above 2.
    switch (ReadWhichColor(which)) {
      case 0: read = e.BackgroundColor(rgb); break;
      case 1: read = e.GradientColor1(rgb); break;
      default: read = e.GradientColor2(rgb); break;
    }
    if (read >= 1) result = MakeColorVariant(rgb);
  });
}

VARIANT CVantorScriptEnvironment::SetBackgroundColor(const VARIANT& color, const VARIANT& which) {
  return Run(*this, [&](Env& e, VARIANT& result) {
    int packed = 0;
    if (!ReadVariantInt(color, packed)) return;
    const int selected = ReadWhichColor(which);
    float current[3] = {0, 0, 0};
    const int read = selected == 0 ? e.BackgroundColor(current)
                                   : (selected == 1 ? e.GradientColor1(current) : e.GradientColor2(current));
    // The current colour is read only as a test: where the selected colour cannot be read, it is
    // not set either.
    if (read < 1) return;
    float rgb[3];
    ColorFractionsFromPacked(packed, rgb);
    const int set = selected == 0 ? e.SetBackgroundColor(rgb)
                                  : (selected == 1 ? e.SetGradientColor1(rgb) : e.SetGradientColor2(rgb));
    result = Commit(*this, set);
  });
}

VARIANT CVantorScriptEnvironment::BackgroundColorMode() { return IntGetter(*this, &Env::BackgroundColorMode); }
// Accepts modes 0 to 3, and an engine result of 0 counts as success.
VARIANT CVantorScriptEnvironment::SetBackgroundColorMode(const VARIANT& mode) {
  return IntSetter(*this, mode, &Env::SetBackgroundColorMode, 0, 0, 3);
}

VARIANT CVantorScriptEnvironment::BackgroundGradientColorAngles() {
  return Run(*this, [](Env& e, VARIANT& result) {
    float angles[3] = {0, 0, 0};
    // Only a negative result is a failure here, unlike the colour getters, which need at least 1.
    if (e.GradientColorAngles(angles) < 0) return;
    // The engine's three angles are in radians; converted in place, 0.7854 goes out as about 45.
    for (float& angle : angles) angle *= kDegreesPerRadian;
    result = MakeFloatsVariant(angles, 3);
  });
}

VARIANT CVantorScriptEnvironment::SetBackgroundGradientColorAngle(const VARIANT& angles) {
  return Run(*this, [&](Env& e, VARIANT& result) {
    float values[3] = {0, 0, 0};
    if (!ReadVariantPoint(angles, values)) return;
    // The reverse of the getter's conversion, so the array that BackgroundGradientColorAngles
    // returned can be passed back, changed or not.
    for (float& value : values) value /= kDegreesPerRadian;
    result = Commit(*this, e.SetGradientColorAngles(values));
  });
}

VARIANT CVantorScriptEnvironment::GroundPlaneOn() { return BoolGetter(*this, &Env::GroundPlaneOn); }
VARIANT CVantorScriptEnvironment::SetGroundPlaneOn(const VARIANT& on) {
  // One of the switches the tree shows, hence SwitchSetter; the last argument names the tree
  // update for this item.
  return SwitchSetter(*this, on, &Env::SetGroundPlaneOn, &CVantorContentTabManager::UpdateGroundPlaneItem);
}

VARIANT CVantorScriptEnvironment::GroundPlaneHeight() { return DoubleGetter(*this, &Env::GroundPlaneHeight); }
VARIANT CVantorScriptEnvironment::SetGroundPlaneHeight(const VARIANT& height) {
  return DoubleSetter(*this, height, &Env::SetGroundPlaneHeight);
}

VARIANT CVantorScriptEnvironment::GroundPlaneMaterial() {
  return Run(*this, [](Env& e, VARIANT& result) {
    wchar_t name[512] = {};
    wchar_t library[260] = {};
    // Name and library are useful only as a pair, so if either is empty the answer is VT_NULL and
    // not a half-filled array.
    if (e.GroundPlaneMaterial(name, library) < 1 || name[0] == 0 || library[0] == 0) return;
    SAFEARRAY* array = nullptr;
    // The order is fixed, name then library, the same as the parameters of SetGroundPlaneMaterial.
    StringsToSafeArray({CString(name), CString(library)}, array);
    result = MakeArrayVariant(MakeNullVariant(), array);
  });
}

VARIANT CVantorScriptEnvironment::SetGroundPlaneMaterial(const VARIANT& name, const VARIANT& library) {
  return Run(*this, [&](Env& e, VARIANT& result) {
    CString nameText, libraryText;
    if (!ReadVariantString(name, nameText) || !ReadVariantString(library, libraryText)) return;
    // Here too an engine result of 0 passes as success, so only a negative one is refused.
    result = Commit(*this, e.SetGroundPlaneMaterial(nameText, libraryText), 0);
  });
}

VARIANT CVantorScriptEnvironment::CloudsOn() { return BoolGetter(*this, &Env::CloudsOn); }
VARIANT CVantorScriptEnvironment::SetCloudsOn(const VARIANT& on) {
  return SwitchSetter(*this, on, &Env::SetCloudsOn, &CVantorContentTabManager::UpdateCloudsItem);
}

VARIANT CVantorScriptEnvironment::CloudSeed() { return IntGetter(*this, &Env::CloudSeed); }
// No limits are given, so whatever integer the script passes reaches the engine, which alone
// decides whether to take it.
VARIANT CVantorScriptEnvironment::SetCloudSeed(const VARIANT& seed) {
  return IntSetter(*this, seed, &Env::SetCloudSeed);
}

// Given in degrees, though the engine holds radians; SetCloudRotation converts back with the same
// constant.
VARIANT CVantorScriptEnvironment::CloudRotation() {
  return FloatGetter(*this, &Env::CloudRotation, kDegreesPerRadian);
}
VARIANT CVantorScriptEnvironment::SetCloudRotation(const VARIANT& degrees) {
  return FloatSetter(*this, degrees, &Env::SetCloudRotation, kDegreesPerRadian);
}

VARIANT CVantorScriptEnvironment::CloudFlags() { return IntGetter(*this, &Env::CloudFlags); }
// The flags are replaced as a whole. To change one bit, a script reads CloudFlags, alters the
// number and passes it back.
VARIANT CVantorScriptEnvironment::SetCloudFlags(const VARIANT& flags) {
  return IntSetter(*this, flags, &Env::SetCloudFlags);
}

VARIANT CVantorScriptEnvironment::CloudSheetScale() { return Float3Getter(*this, &Env::CloudSheetScale); }
VARIANT CVantorScriptEnvironment::SetCloudSheetScale(const VARIANT& scale) {
  return Float3Setter(*this, scale, &Env::SetCloudSheetScale);
}

VARIANT CVantorScriptEnvironment::CloudSheetColor() { return ColorGetter(*this, &Env::CloudSheetColor); }
VARIANT CVantorScriptEnvironment::SetCloudSheetColor(const VARIANT& color) {
  return ColorSetter(*this, color, &Env::SetCloudSheetColor);
}

VARIANT CVantorScriptEnvironment::CloudSheetDensity() { return FloatGetter(*this, &Env::CloudSheetDensity); }
// No divisor and no range test: the number goes to the engine as given, and a refusal there comes
// back as VT_NULL.
VARIANT CVantorScriptEnvironment::SetCloudSheetDensity(const VARIANT& density) {
  return FloatSetter(*this, density, &Env::SetCloudSheetDensity);
}

VARIANT CVantorScriptEnvironment::CloudSheetTransparency() {
  return FloatGetter(*this, &Env::CloudSheetTransparency);
}
VARIANT CVantorScriptEnvironment::SetCloudSheetTransparency(const VARIANT& transparency) {
  return FloatSetter(*this, transparency, &Env::SetCloudSheetTransparency);
}

VARIANT CVantorScriptEnvironment::CloudSheetHorizon() { return FloatGetter(*this, &Env::CloudSheetHorizon); }
VARIANT CVantorScriptEnvironment::SetCloudSheetHorizon(const VARIANT& horizon) {
  return FloatSetter(*this, horizon, &Env::SetCloudSheetHorizon);
}

VARIANT CVantorScriptEnvironment::Cloud3DScale() { return Float3Getter(*this, &Env::Cloud3DScale); }
VARIANT CVantorScriptEnvironment::SetCloud3DScale(const VARIANT& scale) {
  return Float3Setter(*this, scale, &Env::SetCloud3DScale);
}

VARIANT CVantorScriptEnvironment::Cloud3DColor() { return ColorGetter(*this, &Env::Cloud3DColor); }
VARIANT CVantorScriptEnvironment::SetCloud3DColor(const VARIANT& color) {
  return ColorSetter(*this, color, &Env::SetCloud3DColor);
}

VARIANT CVantorScriptEnvironment::Cloud3DScaleV() { return FloatGetter(*this, &Env::Cloud3DScaleV); }
VARIANT CVantorScriptEnvironment::SetCloud3DScaleV(const VARIANT& scale) {
  return FloatSetter(*this, scale, &Env::SetCloud3DScaleV);
}

VARIANT CVantorScriptEnvironment::Cloud3DNumber() { return IntGetter(*this, &Env::Cloud3DNumber); }
VARIANT CVantorScriptEnvironment::SetCloud3DNumber(const VARIANT& number) {
  return IntSetter(*this, number, &Env::SetCloud3DNumber);
}

VARIANT CVantorScriptEnvironment::HazeOn() { return BoolGetter(*this, &Env::HazeOn); }
VARIANT CVantorScriptEnvironment::SetHazeOn(const VARIANT& on) {
  return SwitchSetter(*this, on, &Env::SetHazeOn, &CVantorContentTabManager::UpdateHazeItem);
}

VARIANT CVantorScriptEnvironment::HazeDistance() { return DoubleGetter(*this, &Env::HazeDistance); }
VARIANT CVantorScriptEnvironment::SetHazeDistance(const VARIANT& distance) {
  return DoubleSetter(*this, distance, &Env::SetHazeDistance);
}

VARIANT CVantorScriptEnvironment::HazeStrength() { return FloatGetter(*this, &Env::HazeStrength); }
VARIANT CVantorScriptEnvironment::SetHazeStrength(const VARIANT& strength) {
  return FloatSetter(*this, strength, &Env::SetHazeStrength);
}

VARIANT CVantorScriptEnvironment::HazeColor() { return ColorGetter(*this, &Env::HazeColor); }
VARIANT CVantorScriptEnvironment::SetHazeColor(const VARIANT& color) {
  return ColorSetter(*this, color, &Env::SetHazeColor);
}

VARIANT CVantorScriptEnvironment::HazeColorMode() { return IntGetter(*this, &Env::HazeColorMode); }
// Accepts modes 0 to 2; 3 is refused before the engine call, and an engine result of 0 counts as
// success.
VARIANT CVantorScriptEnvironment::SetHazeColorMode(const VARIANT& mode) {
  return IntSetter(*this, mode, &Env::SetHazeColorMode, 0, 0, 2);
}

VARIANT CVantorScriptEnvironment::BackgroundImageOn() { return BoolGetter(*this, &Env::BackgroundImageOn); }
VARIANT CVantorScriptEnvironment::SetBackgroundImageOn(const VARIANT& on) {
  return SwitchSetter(*this, on, &Env::SetBackgroundImageOn, &CVantorContentTabManager::UpdateBackgroundImageItem);
}

VARIANT CVantorScriptEnvironment::AlphaChannelOn() { return BoolGetter(*this, &Env::AlphaChannelOn); }
// When the change goes through WriteBack, the switch is also stored in the record's
// m_nAlphaChannelOn, which would otherwise override the new bytes at the next load.
VARIANT CVantorScriptEnvironment::SetAlphaChannelOn(const VARIANT& on) {
  return SwitchSetter(*this, on, &Env::SetAlphaChannelOn, &CVantorContentTabManager::UpdateAlphaChannelItem);
}

VARIANT CVantorScriptEnvironment::BackgroundReflectionOn() { return BoolGetter(*this, &Env::BackgroundReflectionOn); }
// Has no tree update to call, so it uses BoolSetter and reaches the record through WriteBack in
// every case.
VARIANT CVantorScriptEnvironment::SetBackgroundReflectionOn(const VARIANT& on) {
  return BoolSetter(*this, on, &Env::SetBackgroundReflectionOn);
}

VARIANT CVantorScriptEnvironment::AutoSkyWithoutSunOn() { return BoolGetter(*this, &Env::AutoSkyWithoutSunOn); }
VARIANT CVantorScriptEnvironment::SetAutoSkyWithoutSunOn(const VARIANT& on) {
  return BoolSetter(*this, on, &Env::SetAutoSkyWithoutSunOn);
}

VARIANT CVantorScriptEnvironment::CloudsWithoutSunOn() { return BoolGetter(*this, &Env::CloudsWithoutSunOn); }
VARIANT CVantorScriptEnvironment::SetCloudsWithoutSunOn(const VARIANT& on) {
  return BoolSetter(*this, on, &Env::SetCloudsWithoutSunOn);
}

VARIANT CVantorScriptEnvironment::BackgroundLuminanceOn() { return BoolGetter(*this, &Env::BackgroundLuminanceOn); }
VARIANT CVantorScriptEnvironment::SetBackgroundLuminanceOn(const VARIANT& on) {
  return BoolSetter(*this, on, &Env::SetBackgroundLuminanceOn);
}

VARIANT CVantorScriptEnvironment::BackgroundLuminanceRotation() {
  return FloatGetter(*this, &Env::BackgroundLuminanceRotation, kDegreesPerRadian);
}
// Takes degrees: 45 is passed to the engine as about 0.7854.
VARIANT CVantorScriptEnvironment::SetBackgroundLuminanceRotation(const VARIANT& degrees) {
  return FloatSetter(*this, degrees, &Env::SetBackgroundLuminanceRotation, kDegreesPerRadian);
}

VARIANT CVantorScriptEnvironment::BackgroundLuminanceTransparency() {
  return FloatGetter(*this, &Env::BackgroundLuminanceTransparency);
}
// The name is shorter than the engine's setter and the matching getter; scripts find it by this
// spelling through the dispatch map.
VARIANT CVantorScriptEnvironment::SetBkgrndLuminanceTransparency(const VARIANT& transparency) {
  return FloatSetter(*this, transparency, &Env::SetBackgroundLuminanceTransparency);
}

VARIANT CVantorScriptEnvironment::BackgroundImageMap() {
  return Run(*this, [&](Env& e, VARIANT& result) {
    if (e.BackgroundImageMap() == nullptr) return;
    // The map is a member of this object and shares its reference count, so this reference keeps
    // the whole environment alive while the script holds the map.
    m_BackgroundImageMap.ExternalAddRef();
    result = MakeUnknownVariant(&m_BackgroundImageMap);
  });
}

// Derives the three gradient angles from the active view and stores them through the same engine
// setter as SetBackgroundGradientColorAngle. The values count as radians already, so no conversion
// is applied.
VARIANT CVantorScriptEnvironment::BkgrndGradientColorAngleToView() {
  return Run(*this, [&](Env& e, VARIANT& result) {
    CQuarnView* view = QuarnApp().ActiveView();
    // Without an active view, or with a plan view, nothing is changed and the script gets VT_NULL.
    if (view == nullptr || view->ActiveViewport().IsPlanView()) return;
    const LX_Viewport& viewport = view->ActiveViewport().VP();
    double left = 0, right = 0, bottom = 0, top = 0;
    // The frustum supplies the offsets for the first and last angle; if it cannot be had, the
    // environment stays as it was.
    if (!viewport.GetFrustum(&left, &right, &bottom, &top)) return;
    const LX_3dPoint& camera = viewport.CameraLocation();
    LX_3dVector v(-camera.x, -camera.y, -camera.z);
    v.Unitize();
    const float a = static_cast<float>(std::atan(v.z));
    const float angles[3] = {static_cast<float>(a - bottom), a, static_cast<float>(a - top)};
    result = Commit(*this, e.SetGradientColorAngles(angles));
  });
}

// MFC numbers these members by their place in the map, so inserting or moving an entry changes the
// dispatch ids after it. The type lists must match the C++ signatures exactly, as the call is
// built from them; two parameters are written as two VTS_ strings side by side, with no comma.
BEGIN_DISPATCH_MAP(CVantorScriptEnvironment, CCmdTarget)
  DISP_FUNCTION(CVantorScriptEnvironment, "BackgroundColor", BackgroundColor, VT_VARIANT, VTS_VARIANT)
  DISP_FUNCTION(CVantorScriptEnvironment, "SetBackgroundColor", SetBackgroundColor, VT_VARIANT, VTS_VARIANT VTS_VARIANT)
  DISP_FUNCTION(CVantorScriptEnvironment, "BackgroundColorMode", BackgroundColorMode, VT_VARIANT, VTS_NONE)
  DISP_FUNCTION(CVantorScriptEnvironment, "SetBackgroundColorMode", SetBackgroundColorMode, VT_VARIANT, VTS_VARIANT)
  DISP_FUNCTION(CVantorScriptEnvironment, "BackgroundGradientColorAngles", BackgroundGradientColorAngles, VT_VARIANT,
                VTS_NONE)
  DISP_FUNCTION(CVantorScriptEnvironment, "SetBackgroundGradientColorAngle", SetBackgroundGradientColorAngle,
                VT_VARIANT, VTS_VARIANT)
  DISP_FUNCTION(CVantorScriptEnvironment, "GroundPlaneOn", GroundPlaneOn, VT_VARIANT, VTS_NONE)
  DISP_FUNCTION(CVantorScriptEnvironment, "SetGroundPlaneOn", SetGroundPlaneOn, VT_VARIANT, VTS_VARIANT)
  DISP_FUNCTION(CVantorScriptEnvironment, "GroundPlaneHeight", GroundPlaneHeight, VT_VARIANT, VTS_NONE)
  DISP_FUNCTION(CVantorScriptEnvironment, "SetGroundPlaneHeight", SetGroundPlaneHeight, VT_VARIANT, VTS_VARIANT)
  DISP_FUNCTION(CVantorScriptEnvironment, "GroundPlaneMaterial", GroundPlaneMaterial, VT_VARIANT, VTS_NONE)
  DISP_FUNCTION(CVantorScriptEnvironment, "SetGroundPlaneMaterial", SetGroundPlaneMaterial, VT_VARIANT,
                VTS_VARIANT VTS_VARIANT)
  DISP_FUNCTION(CVantorScriptEnvironment, "CloudsOn", CloudsOn, VT_VARIANT, VTS_NONE)
  DISP_FUNCTION(CVantorScriptEnvironment, "SetCloudsOn", SetCloudsOn, VT_VARIANT, VTS_VARIANT)
  DISP_FUNCTION(CVantorScriptEnvironment, "CloudSeed", CloudSeed, VT_VARIANT, VTS_NONE)
  DISP_FUNCTION(CVantorScriptEnvironment, "SetCloudSeed", SetCloudSeed, VT_VARIANT, VTS_VARIANT)
  DISP_FUNCTION(CVantorScriptEnvironment, "CloudRotation", CloudRotation, VT_VARIANT, VTS_NONE)
  DISP_FUNCTION(CVantorScriptEnvironment, "SetCloudRotation", SetCloudRotation, VT_VARIANT, VTS_VARIANT)
  DISP_FUNCTION(CVantorScriptEnvironment, "CloudFlags", CloudFlags, VT_VARIANT, VTS_NONE)
  DISP_FUNCTION(CVantorScriptEnvironment, "SetCloudFlags", SetCloudFlags, VT_VARIANT, VTS_VARIANT)
  DISP_FUNCTION(CVantorScriptEnvironment, "CloudSheetScale", CloudSheetScale, VT_VARIANT, VTS_NONE)
  DISP_FUNCTION(CVantorScriptEnvironment, "SetCloudSheetScale", SetCloudSheetScale, VT_VARIANT, VTS_VARIANT)
  DISP_FUNCTION(CVantorScriptEnvironment, "CloudSheetColor", CloudSheetColor, VT_VARIANT, VTS_NONE)
  DISP_FUNCTION(CVantorScriptEnvironment, "SetCloudSheetColor", SetCloudSheetColor, VT_VARIANT, VTS_VARIANT)
  DISP_FUNCTION(CVantorScriptEnvironment, "CloudSheetDensity", CloudSheetDensity, VT_VARIANT, VTS_NONE)
  DISP_FUNCTION(CVantorScriptEnvironment, "SetCloudSheetDensity", SetCloudSheetDensity, VT_VARIANT, VTS_VARIANT)
  DISP_FUNCTION(CVantorScriptEnvironment, "CloudSheetTransparency", CloudSheetTransparency, VT_VARIANT, VTS_NONE)
  DISP_FUNCTION(CVantorScriptEnvironment, "SetCloudSheetTransparency", SetCloudSheetTransparency, VT_VARIANT,
                VTS_VARIANT)
  DISP_FUNCTION(CVantorScriptEnvironment, "CloudSheetHorizon", CloudSheetHorizon, VT_VARIANT, VTS_NONE)
  DISP_FUNCTION(CVantorScriptEnvironment, "SetCloudSheetHorizon", SetCloudSheetHorizon, VT_VARIANT, VTS_VARIANT)
  DISP_FUNCTION(CVantorScriptEnvironment, "Cloud3DScale", Cloud3DScale, VT_VARIANT, VTS_NONE)
  DISP_FUNCTION(CVantorScriptEnvironment, "SetCloud3DScale", SetCloud3DScale, VT_VARIANT, VTS_VARIANT)
  DISP_FUNCTION(CVantorScriptEnvironment, "Cloud3DColor", Cloud3DColor, VT_VARIANT, VTS_NONE)
  DISP_FUNCTION(CVantorScriptEnvironment, "SetCloud3DColor", SetCloud3DColor, VT_VARIANT, VTS_VARIANT)
  DISP_FUNCTION(CVantorScriptEnvironment, "Cloud3DScaleV", Cloud3DScaleV, VT_VARIANT, VTS_NONE)
  DISP_FUNCTION(CVantorScriptEnvironment, "SetCloud3DScaleV", SetCloud3DScaleV, VT_VARIANT, VTS_VARIANT)
  DISP_FUNCTION(CVantorScriptEnvironment, "Cloud3DNumber", Cloud3DNumber, VT_VARIANT, VTS_NONE)
  DISP_FUNCTION(CVantorScriptEnvironment, "SetCloud3DNumber", SetCloud3DNumber, VT_VARIANT, VTS_VARIANT)
  DISP_FUNCTION(CVantorScriptEnvironment, "HazeOn", HazeOn, VT_VARIANT, VTS_NONE)
  DISP_FUNCTION(CVantorScriptEnvironment, "SetHazeOn", SetHazeOn, VT_VARIANT, VTS_VARIANT)
  DISP_FUNCTION(CVantorScriptEnvironment, "HazeDistance", HazeDistance, VT_VARIANT, VTS_NONE)
  DISP_FUNCTION(CVantorScriptEnvironment, "SetHazeDistance", SetHazeDistance, VT_VARIANT, VTS_VARIANT)
  DISP_FUNCTION(CVantorScriptEnvironment, "HazeStrength", HazeStrength, VT_VARIANT, VTS_NONE)
  DISP_FUNCTION(CVantorScriptEnvironment, "SetHazeStrength", SetHazeStrength, VT_VARIANT, VTS_VARIANT)
  DISP_FUNCTION(CVantorScriptEnvironment, "HazeColor", HazeColor, VT_VARIANT, VTS_NONE)
  DISP_FUNCTION(CVantorScriptEnvironment, "SetHazeColor", SetHazeColor, VT_VARIANT, VTS_VARIANT)
  DISP_FUNCTION(CVantorScriptEnvironment, "HazeColorMode", HazeColorMode, VT_VARIANT, VTS_NONE)
  DISP_FUNCTION(CVantorScriptEnvironment, "SetHazeColorMode", SetHazeColorMode, VT_VARIANT, VTS_VARIANT)
  DISP_FUNCTION(CVantorScriptEnvironment, "BackgroundImageOn", BackgroundImageOn, VT_VARIANT, VTS_NONE)
  DISP_FUNCTION(CVantorScriptEnvironment, "SetBackgroundImageOn", SetBackgroundImageOn, VT_VARIANT, VTS_VARIANT)
  DISP_FUNCTION(CVantorScriptEnvironment, "AlphaChannelOn", AlphaChannelOn, VT_VARIANT, VTS_NONE)
  DISP_FUNCTION(CVantorScriptEnvironment, "SetAlphaChannelOn", SetAlphaChannelOn, VT_VARIANT, VTS_VARIANT)
  DISP_FUNCTION(CVantorScriptEnvironment, "BackgroundReflectionOn", BackgroundReflectionOn, VT_VARIANT, VTS_NONE)
  DISP_FUNCTION(CVantorScriptEnvironment, "SetBackgroundReflectionOn", SetBackgroundReflectionOn, VT_VARIANT,
                VTS_VARIANT)
  DISP_FUNCTION(CVantorScriptEnvironment, "AutoSkyWithoutSunOn", AutoSkyWithoutSunOn, VT_VARIANT, VTS_NONE)
  DISP_FUNCTION(CVantorScriptEnvironment, "SetAutoSkyWithoutSunOn", SetAutoSkyWithoutSunOn, VT_VARIANT, VTS_VARIANT)
  DISP_FUNCTION(CVantorScriptEnvironment, "CloudsWithoutSunOn", CloudsWithoutSunOn, VT_VARIANT, VTS_NONE)
  DISP_FUNCTION(CVantorScriptEnvironment, "SetCloudsWithoutSunOn", SetCloudsWithoutSunOn, VT_VARIANT, VTS_VARIANT)
  DISP_FUNCTION(CVantorScriptEnvironment, "BackgroundLuminanceOn", BackgroundLuminanceOn, VT_VARIANT, VTS_NONE)
  DISP_FUNCTION(CVantorScriptEnvironment, "SetBackgroundLuminanceOn", SetBackgroundLuminanceOn, VT_VARIANT,
                VTS_VARIANT)
  DISP_FUNCTION(CVantorScriptEnvironment, "BackgroundLuminanceRotation", BackgroundLuminanceRotation, VT_VARIANT,
                VTS_NONE)
  DISP_FUNCTION(CVantorScriptEnvironment, "SetBackgroundLuminanceRotation", SetBackgroundLuminanceRotation,
                VT_VARIANT, VTS_VARIANT)
  DISP_FUNCTION(CVantorScriptEnvironment, "BackgroundLuminanceTransparency", BackgroundLuminanceTransparency,
                VT_VARIANT, VTS_NONE)
  DISP_FUNCTION(CVantorScriptEnvironment, "SetBkgrndLuminanceTransparency", SetBkgrndLuminanceTransparency,
                VT_VARIANT, VTS_VARIANT)
  DISP_FUNCTION(CVantorScriptEnvironment, "BackgroundImageMap", BackgroundImageMap, VT_VARIANT, VTS_NONE)
  DISP_FUNCTION(CVantorScriptEnvironment, "BkgrndGradientColorAngleToView", BkgrndGradientColorAngleToView,
                VT_VARIANT, VTS_NONE)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CVantorScriptEnvironment, CCmdTarget)
  INTERFACE_PART(CVantorScriptEnvironment, IID_IVantorScriptEnvironment, Dispatch)
END_INTERFACE_MAP()
