// A plug-in of another maker that works with Vantor through its SDK: it
// sees only the host SDK, the Vantor SDK library and the engine's headers.
//
// It looks the renderer's library up among the loaded modules and takes its
// exported GetVantorSDK (telling, when it loads, whether that object is the
// one the SDK library was handed), and offers the command
//
//   SdkClient <operation> [arguments]
//
// with one row per operation of the SDK object. Arguments: objects by name
// (Null for none), texts (Null for none), whole and real numbers, True or
// False, points and vectors as x,y,z (Null for none). The command prints
// the operation's result and every value it hands out: wrappers with all
// their getters, result buffers with their length and what the engine reads
// from them. It fails, after printing, when the operation answers false, 0
// or a negative count, so that a script that goes on checks what it did.
//
// What a client keeps between commands lives here: one result buffer, the
// decal and wave wrappers and the scene's buffer arrays, each released
// through the SDK (the later call, the Clear operations, or when the
// plug-in unloads).
#include <QuarnSdk.h>
#include <VantorSDK.h>
#include <ox3objects.h>

#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using Result = CQuarnCommand::result;
using Buffers = LX_SimpleArray<CVantorSDKResultBuffer*>;

CQuarnApp& App() { return QuarnApp(); }

// ---------------------------------------------------------------- what the client keeps

struct ClientState {
  // Set by SdkClientPlugIn::OnLoadPlugIn and null again after unloading; SdkClientCommand runs no
  // operation while it is null. The object belongs to Vantor, so nothing here deletes it.
  CVantorSDK* sdk = nullptr;
  // Shared by GetDocumentBuffer, GetDefaultLightBuffer, CopyWriteBuffer and SetResultBuffer, each
  // of which hands it to the SDK to fill, so it shows what the last of them left. FreeResultBuffer
  // gives its bytes back.
  CVantorSDKResultBuffer buffer;
  // These arrays hold pointers to objects the SDK made, so they are emptied through its Clear
  // operations and not with delete here.
  LX_SimpleArray<CVantorSdkObjectDecal*> decals;
  LX_SimpleArray<CVantorSdkObjectWave*> waves;
  Buffers lights, plants;

  // Everything the SDK handed out goes back to it, while it is there.
  void Release() {
    // Both tests are needed: sdk stays null when the export was not found, and when
    // GetInitializedVantorSDK answers null there is no SDK object left to take the memory back.
    if (sdk == nullptr || GetInitializedVantorSDK() == nullptr) return;
    sdk->FreeResultBuffer(&buffer);
    sdk->ClearObjectDecals(decals);
    sdk->ClearObjectWaves(waves);
    sdk->ClearResultBuffers(lights);
    sdk->ClearResultBuffers(plants);
  }
};

ClientState g_state;

// ---------------------------------------------------------------- arguments

// The next word or quoted text of the command's input; false when none.
bool NextText(const wchar_t* prompt, std::wstring& text) {
  CQuarnGetString get;
  get.SetCommandPrompt(prompt);
  // Anything but a string, such as a cancelled prompt, ends the read; callers turn false into a
  // cancelled command and the SDK operation is not called.
  if (get.GetString() != CQuarnGet::string) return false;
  text = get.String();
  return true;
}

// Two spellings count, so "NULL" is an ordinary name or text, while an object named Null cannot be
// addressed.
bool IsNull(const std::wstring& text) { return text == L"Null" || text == L"null"; }

bool ReadNumber(const wchar_t* prompt, double& value) {
  std::wstring text;
  if (!NextText(prompt, text)) return false;
  // "nan", "inf" and numbers beyond a double's range are handed on as
  // they read: the SDK is to refuse them itself.
  wchar_t* end = nullptr;
  // wcstod leaves end at the first character it could not use. "12" ends at the terminator and
  // passes, "12mm" stops at the first m and is refused; an empty text also ends at the terminator,
  // so it needs its own test.
  value = std::wcstod(text.c_str(), &end);
  if (text.empty() || *end != 0) {
    App().Print(L"SdkClient: \"%s\" is not a number.\n", text.c_str());
    return false;
  }
  return true;
}

bool ReadInt(const wchar_t* prompt, int& value) {
  double number = 0;
  if (!ReadNumber(prompt, number)) return false;
  // A NaN differs from its own floor and is refused here; infinity equals its floor but fails the
  // range test. The bounds are those of a 32-bit int, so that the cast below is defined: "1e3"
  // gives 1000, while "2.5" and "3000000000" are refused.
  if (number != std::floor(number) || number < -2147483648.0 || number > 2147483647.0) {
    App().Print(L"SdkClient: %g is not a whole number.\n", number);
    return false;
  }
  value = static_cast<int>(number);
  return true;
}

bool ReadBool(const wchar_t* prompt, bool& value) {
  std::wstring text;
  if (!NextText(prompt, text)) return false;
  // The comma operator sets value and returns true in one statement; the result says that a word
  // was understood, not which one it was.
  if (text == L"True" || text == L"true") return value = true, true;
  if (text == L"False" || text == L"false") return value = false, true;
  App().Print(L"SdkClient: \"%s\" is neither True nor False.\n", text.c_str());
  return false;
}

// A text argument; null for the word Null.
struct Text {
  std::wstring text;
  // Set when the word was Null, so that Get can hand the SDK a null pointer, which differs from an
  // empty text.
  bool null = false;
  // The pointer is into this object's own text, so the Text must outlive the SDK call that uses
  // it.
  const wchar_t* Get() const { return null ? nullptr : text.c_str(); }
};

bool ReadText(const wchar_t* prompt, Text& value) {
  if (!NextText(prompt, value.text)) return false;
  value.null = IsNull(value.text);
  return true;
}

// A point or vector "x,y,z"; null for the word Null when allowed.
bool ReadXyz(const wchar_t* prompt, double xyz[3], bool* null = nullptr) {
  std::wstring text;
  if (!NextText(prompt, text)) return false;
  // The assignment inside the test is meant: it records the answer for the caller. On Null, xyz is
  // left as it was; without the null parameter the word is parsed as a number and refused.
  if (null != nullptr && (*null = IsNull(text))) return true;
  const wchar_t* p = text.c_str();
  for (int i = 0; i < 3; ++i) {
    wchar_t* end = nullptr;
    xyz[i] = std::wcstod(p, &end);
    // Commas must follow the first two numbers and the end of the text the third: "1,2,3" passes,
    // "1,2" lacks its second comma and "1,2,3,4" has one too many.
    const wchar_t expected = i < 2 ? L',' : 0;
    if (end == p || *end != expected) {
      App().Print(L"SdkClient: \"%s\" is not a point x,y,z.\n", text.c_str());
      return false;
    }
    p = end + 1;
  }
  return true;
}

bool ReadPoint(const wchar_t* prompt, LX_3dPoint& point) {
  double xyz[3];
  if (!ReadXyz(prompt, xyz)) return false;
  point = LX_3dPoint(xyz[0], xyz[1], xyz[2]);
  return true;
}

bool ReadVector(const wchar_t* prompt, LX_3dVector& vector, bool* null = nullptr) {
  // Zeros, because ReadXyz leaves the array alone for the word Null and the vector is still built
  // from it.
  double xyz[3] = {0, 0, 0};
  if (!ReadXyz(prompt, xyz, null)) return false;
  vector = LX_3dVector(xyz[0], xyz[1], xyz[2]);
  return true;
}

// An object of the open model by its name; null for the word Null.
bool ReadObject(const CQuarnObject*& object) {
  std::wstring name;
  if (!NextText(L"Object name", name)) return false;
  object = nullptr;
  // Null is a valid answer with a null object, which lets a script check how the SDK treats a
  // missing object; an unknown name prints a message and fails instead.
  if (IsNull(name)) return true;
  CQuarnDoc* doc = App().ActiveDoc();
  object = doc != nullptr ? doc->FindObjectByName(name.c_str()) : nullptr;
  if (object == nullptr) App().Print(L"SdkClient: there is no object \"%s\".\n", name.c_str());
  return object != nullptr;
}

// ---------------------------------------------------------------- printing

const wchar_t* YesNo(bool value) { return value ? L"true" : L"false"; }

void PrintResult(const wchar_t* operation, bool result) { App().Print(L"%s: %s\n", operation, YesNo(result)); }

void PrintValue(const wchar_t* name, const wchar_t* text) { App().Print(L"  %s = \"%s\"\n", name, text); }
// Whole numbers come here too, converted to double. %g prints six significant digits, so 1234567
// shows as 1.23457e+06.
void PrintValue(const wchar_t* name, double value) { App().Print(L"  %s = %g\n", name, value); }
void PrintXyz(const wchar_t* name, double x, double y, double z) {
  App().Print(L"  %s = %g,%g,%g\n", name, x, y, z);
}
void PrintColor(const wchar_t* name, const LX_Color& color) {
  App().Print(L"  %s = %d,%d,%d\n", name, color.Red(), color.Green(), color.Blue());
}

// The SDK's answer becomes the command's outcome, which is how a script notices a refused
// operation.
Result Outcome(bool result) { return result ? CQuarnCommand::success : CQuarnCommand::failure; }

// When a getter with an out parameter answers false, its line is left out; the plain getters print
// whatever they answer. color and v are reused, so each value is printed before the next call
// fills the variable again.
void PrintDecal(int index, const CVantorSdkObjectDecal& d) {
  App().Print(L" decal %d\n", index);
  PrintValue(L"type", d.Type());
  LX_wString file;
  if (d.FileName(file)) PrintValue(L"file", file.Array());
  PrintValue(L"mask type", d.MaskType());
  PrintValue(L"mask flags", d.MaskFlags());
  LX_Color color;
  if (d.MaskColor(color)) PrintColor(L"mask color", color);
  PrintValue(L"mask range", d.MaskRange());
  PrintValue(L"mask blur", d.MaskBlur());
  PrintValue(L"flags", d.Flags());
  LX_3dPoint origin;
  if (d.Origin(origin)) PrintXyz(L"origin", origin.x, origin.y, origin.z);
  LX_3dVector v;
  if (d.UpVector(v)) PrintXyz(L"up", v.x, v.y, v.z);
  if (d.AcrossVector(v)) PrintXyz(L"across", v.x, v.y, v.z);
  PrintValue(L"width", d.Width());
  PrintValue(L"height", d.Height());
  PrintValue(L"radius", d.Radius());
  PrintValue(L"tile x", d.TileX());
  PrintValue(L"tile y", d.TileY());
  PrintValue(L"azimuth start", d.AzimuthStart());
  PrintValue(L"azimuth stop", d.AzimuthStop());
  PrintValue(L"altitude start", d.AltitudeStart());
  PrintValue(L"altitude stop", d.AltitudeStop());
  PrintValue(L"strength", d.Strength());
  PrintValue(L"bump", d.Bump());
  PrintValue(L"kDr", d.kDr());
  PrintValue(L"kDt", d.kDt());
  PrintValue(L"kt", d.kt());
  PrintValue(L"ior", d.Ior());
  PrintValue(L"atten", d.Atten());
  PrintValue(L"luminance", d.Luminance());
  PrintValue(L"nSh", d.nSh());
  PrintValue(L"kSh", d.kSh());
  if (d.ColorSh(color)) PrintColor(L"shading color", color);
}

void PrintWave(int index, const CVantorSdkObjectWave& w) {
  App().Print(L" wave %d\n", index);
  LX_wString name;
  if (w.Name(name)) PrintValue(L"name", name.Array());
  LX_3dPoint at;
  if (w.Location(at)) PrintXyz(L"location", at.x, at.y, at.z);
  PrintValue(L"wavelength", w.Wavelength());
  PrintValue(L"amplitude", w.Amplitude());
  PrintValue(L"damping", w.Damping());
  PrintValue(L"phase", w.Phase());
}

// What the engine reads from a light's bytes: a light of the kind that
// wrote them.
void PrintLightBuffer(const wchar_t* what, const CVantorSDKResultBuffer& buffer) {
  std::unique_ptr<COx3Light> light;
  // The type stored in the bytes chooses the class before anything is read, since Read is a method
  // of an existing light. An unknown type leaves light null, which the next test reports as not a
  // light.
  switch (COx3Light::StoredLightType(buffer.m_block, buffer.m_length)) {
    case 1: light = std::make_unique<COx3PointLight>(nullptr, 0); break;
    case 2: light = std::make_unique<COx3SpotLight>(nullptr, 0); break;
    case 3: light = std::make_unique<COx3RectangularLight>(nullptr, 0); break;
    case 4: light = std::make_unique<COx3LinearLight>(nullptr, 0); break;
    case 5: light = std::make_unique<COx3ParallelLight>(nullptr, 0); break;
    case 6: light = std::make_unique<COx3GoniometricLight>(nullptr, 0); break;
    case 7: light = std::make_unique<COx3DaylightSource>(nullptr, 0); break;
    default: break;
  }
  // The null test comes first, so Read is not called without an object. An answer of zero or less
  // counts as unreadable, and the length is still printed for the script to compare.
  if (light == nullptr || light->Read(buffer.m_block, buffer.m_length) <= 0) {
    App().Print(L" %s: %d bytes, not a light\n", what, buffer.m_length);
    return;
  }
  // The array starts as zeros, so an empty name is printed if Name writes nothing.
  wchar_t name[256] = {};
  light->Name(name, 256);
  App().Print(L" %s: %d bytes, light type %d, power %g, intensity %g, name \"%s\"\n", what, buffer.m_length,
              light->LightType(), double(light->Power()), double(light->Intensity()), name);
}

void PrintPlantBuffer(const wchar_t* what, const CVantorSDKResultBuffer& buffer) {
  COx3Plant plant;
  // A default plant is made and then filled from the bytes; the name, library and season printed
  // below are thus what the engine read, not what the SDK was asked for.
  if (plant.Read(buffer.m_block, buffer.m_length) <= 0) {
    App().Print(L" %s: %d bytes, not a plant\n", what, buffer.m_length);
    return;
  }
  wchar_t name[512] = {}, library[260] = {};
  plant.Name(name, 512);
  plant.Library(library, 260);
  App().Print(L" %s: %d bytes, plant \"%s\" in \"%s\", season %d\n", what, buffer.m_length, name, library,
              plant.Season());
}

void PrintDocumentBuffer(const CVantorSDKResultBuffer& buffer) {
  COx3Doc doc;
  if (doc.Read(buffer.m_block, buffer.m_length) <= 0) {
    App().Print(L" document: %d bytes, not a document\n", buffer.m_length);
    return;
  }
  App().Print(L" document: %d bytes, scale %g, season %d, render method %d\n", buffer.m_length, doc.Scale(),
              doc.Season(), doc.RenderMethod());
}

void PrintHeldBuffer() {
  // A null block, not a zero length, is what marks the buffer as empty.
  if (g_state.buffer.m_block == nullptr)
    App().Print(L" buffer: none\n");
  else
    App().Print(L" buffer: %d bytes\n", g_state.buffer.m_length);
}

// ---------------------------------------------------------------- the operations

struct Operation {
  // Both the word a script types and the head of the printed result line.
  const wchar_t* name;
  // Answers cancel when an argument is missing, malformed or names no object, otherwise the
  // outcome of the SDK call.
  std::function<Result(CVantorSDK&, const wchar_t*)> run;
};

// Rows of one shape: object in, one value out or in.
template <class T>
Operation ObjectGetter(const wchar_t* name, bool (CVantorSDK::*op)(const CQuarnObject*, T&)) {
  // op is captured by value, because the lambda outlives this call inside the table of Operations.
  // The method pointer is called on whatever SDK object the command passes.
  return {name, [op](CVantorSDK& sdk, const wchar_t* n) {
            const CQuarnObject* object = nullptr;
            if (!ReadObject(object)) return CQuarnCommand::cancel;
            // Starts as zero, false or empty text, and is printed even after a failure, so a
            // script sees whether the SDK touched it.
            T value{};
            const bool result = (sdk.*op)(object, value);
            PrintResult(n, result);
            // The branch is chosen at compile time: text goes out in quotes, a bool as a word, and
            // int or double through the double overload.
            if constexpr (std::is_same_v<T, LX_wString>)
              PrintValue(L"value", value.Array());
            else if constexpr (std::is_same_v<T, bool>)
              App().Print(L"  value = %s\n", YesNo(value));
            else
              PrintValue(L"value", double(value));
            return Outcome(result);
          }};
}

Operation ObjectIntSetter(const wchar_t* name, bool (CVantorSDK::*op)(const CQuarnObject*, int)) {
  return {name, [op](CVantorSDK& sdk, const wchar_t* n) {
            const CQuarnObject* object = nullptr;
            int value = 0;
            // Arguments are read left to right and the first failure stops the rest, so the order
            // here is the order in the script.
            if (!ReadObject(object) || !ReadInt(L"Whole number", value)) return CQuarnCommand::cancel;
            const bool result = (sdk.*op)(object, value);
            PrintResult(n, result);
            return Outcome(result);
          }};
}

Operation ObjectDoubleSetter(const wchar_t* name, bool (CVantorSDK::*op)(const CQuarnObject*, double)) {
  return {name, [op](CVantorSDK& sdk, const wchar_t* n) {
            const CQuarnObject* object = nullptr;
            double value = 0;
            if (!ReadObject(object) || !ReadNumber(L"Number", value)) return CQuarnCommand::cancel;
            const bool result = (sdk.*op)(object, value);
            PrintResult(n, result);
            return Outcome(result);
          }};
}

Operation ObjectTextSetter(const wchar_t* name, bool (CVantorSDK::*op)(const CQuarnObject*, const wchar_t*)) {
  return {name, [op](CVantorSDK& sdk, const wchar_t* n) {
            const CQuarnObject* object = nullptr;
            Text text;
            if (!ReadObject(object) || !ReadText(L"Text", text)) return CQuarnCommand::cancel;
            // Get answers a null pointer for the word Null, so a script can try both no text and
            // an empty one.
            const bool result = (sdk.*op)(object, text.Get());
            PrintResult(n, result);
            return Outcome(result);
          }};
}

Operation ObjectVectorSetter(const wchar_t* name, bool (CVantorSDK::*op)(const CQuarnObject*, const LX_3dVector&)) {
  return {name, [op](CVantorSDK& sdk, const wchar_t* n) {
            const CQuarnObject* object = nullptr;
            LX_3dVector vector;
            // ReadVector is called without its null flag, so the word Null is refused here, unlike
            // in AddPlantToObject.
            if (!ReadObject(object) || !ReadVector(L"Vector x,y,z", vector)) return CQuarnCommand::cancel;
            const bool result = (sdk.*op)(object, vector);
            PrintResult(n, result);
            return Outcome(result);
          }};
}

// Library and plant name in, one value out.
template <class T>
Operation PlantQuery(const wchar_t* name, bool (CVantorSDK::*op)(const wchar_t*, const wchar_t*, T&)) {
  return {name, [op](CVantorSDK& sdk, const wchar_t* n) {
            Text library, plant;
            // The library comes before the plant name here, whereas SetPlant reads the name first.
            if (!ReadText(L"Library", library) || !ReadText(L"Plant name", plant)) return CQuarnCommand::cancel;
            T value{};
            const bool result = (sdk.*op)(library.Get(), plant.Get(), value);
            PrintResult(n, result);
            if constexpr (std::is_same_v<T, bool>)
              App().Print(L"  value = %s\n", YesNo(value));
            else
              PrintValue(L"value", double(value));
            return Outcome(result);
          }};
}

// A window-owning browser: the host's main window as the parent.
Operation Browser(const wchar_t* name, bool (CVantorSDK::*op)(HWND, LX_wString&, LX_wString&)) {
  return {name, [op](CVantorSDK& sdk, const wchar_t* n) {
            LX_wString library, item;
            const bool result = (sdk.*op)(nullptr, library, item);
            // Both texts are printed after a failure too, which shows what a browser that answered
            // false left in them.
            PrintResult(n, result);
            PrintValue(L"library", library.Array());
            PrintValue(L"name", item.Array());
            return Outcome(result);
          }};
}

Result GetObjectProperties(CVantorSDK& sdk, const wchar_t* n) {
  const CQuarnObject* object = nullptr;
  if (!ReadObject(object)) return CQuarnCommand::cancel;
  CVantorSDKObjectProperties p{};
  const bool result = sdk.GetObjectProperties(object, p);
  PrintResult(n, result);
  // Unlike the single getters, this prints no values after a failure, as the structure then holds
  // no answer.
  if (!result) return CQuarnCommand::failure;
  PrintValue(L"transparency style", p.m_transparency_style);
  PrintValue(L"cast shadows", p.m_cast_shadows);
  PrintValue(L"use break angle", p.m_use_break_angle);
  PrintValue(L"break angle", p.m_break_angle);
  PrintColor(L"color", p.m_color);
  PrintValue(L"self luminance", p.m_self_luminance);
  PrintValue(L"kind", p.m_mapping_kind);
  PrintXyz(L"origin", p.m_origin[0], p.m_origin[1], p.m_origin[2]);
  PrintValue(L"value", p.m_value);
  PrintXyz(L"scale", p.m_scale[0], p.m_scale[1], p.m_scale[2]);
  PrintXyz(L"x axis", p.m_x_axis[0], p.m_x_axis[1], p.m_x_axis[2]);
  PrintXyz(L"y axis", p.m_y_axis[0], p.m_y_axis[1], p.m_y_axis[2]);
  PrintXyz(L"z axis", p.m_z_axis[0], p.m_z_axis[1], p.m_z_axis[2]);
  PrintValue(L"receiver max", p.m_receiver_max);
  PrintValue(L"receiver min", p.m_receiver_min);
  PrintValue(L"shooter max", p.m_shooter_max);
  PrintValue(L"subdivision threshold", p.m_subdivision_threshold);
  PrintValue(L"exclude from radiosity", p.m_exclude_from_radiosity);
  PrintValue(L"use material units", p.m_use_material_units);
  PrintValue(L"tiles around", p.m_tiles_around);
  PrintValue(L"tiles height", p.m_tiles_height);
  PrintValue(L"tiles vertical", p.m_tiles_vertical);
  PrintValue(L"internal reflections", p.m_allow_internal_reflections);
  PrintValue(L"non emitter", p.m_non_emitter);
  PrintValue(L"non receiver", p.m_non_receiver);
  PrintValue(L"no radiosity shadows", p.m_no_radiosity_shadows);
  return CQuarnCommand::success;
}

Result CreatePlantFromPoints(CVantorSDK& sdk, const wchar_t* n) {
  const CQuarnObject* object = nullptr;
  if (!ReadObject(object)) return CQuarnCommand::cancel;
  // Points up to the word End.
  LX_SimpleArray<LX_3dPoint> points;
  // The number of points is open, so End must close the list. It is compared exactly: "end" is
  // read as a point and refused. End as the first word passes an empty outline on to the SDK.
  for (;;) {
    std::wstring text;
    if (!NextText(L"Outline point x,y,z, or End", text)) return CQuarnCommand::cancel;
    if (text == L"End") break;
    double xyz[3];
    const wchar_t* p = text.c_str();
    bool ok = true;
    for (int i = 0; i < 3 && ok; ++i) {
      wchar_t* end = nullptr;
      xyz[i] = std::wcstod(p, &end);
      // The same rule for commas as in ReadXyz, and in addition each number must be finite, so
      // "nan,0,0" stops here and does not reach the SDK.
      ok = end != p && *end == (i < 2 ? L',' : 0) && std::isfinite(xyz[i]);
      p = end + 1;
    }
    if (!ok) {
      App().Print(L"SdkClient: \"%s\" is not a point x,y,z.\n", text.c_str());
      return CQuarnCommand::cancel;
    }
    points.Append(LX_3dPoint(xyz[0], xyz[1], xyz[2]));
  }
  const bool result = sdk.CreatePlantFromPoints(object, points);
  PrintResult(n, result);
  return Outcome(result);
}

Result SetPlant(CVantorSDK& sdk, const wchar_t* n) {
  const CQuarnObject* object = nullptr;
  Text name, library;
  if (!ReadObject(object) || !ReadText(L"Plant name", name) || !ReadText(L"Library", library))
    return CQuarnCommand::cancel;
  const bool result = sdk.SetPlant(object, name.Get(), library.Get());
  PrintResult(n, result);
  return Outcome(result);
}

Result SetPlantFlag16(CVantorSDK& sdk, const wchar_t* n) {
  const CQuarnObject* object = nullptr;
  bool flag = false;
  if (!ReadObject(object) || !ReadBool(L"True or False", flag)) return CQuarnCommand::cancel;
  const bool result = sdk.SetPlantFlag16(object, flag);
  PrintResult(n, result);
  return Outcome(result);
}

Result GetPlantWireframe(CVantorSDK& sdk, const wchar_t* n) {
  Text library, plant;
  if (!ReadText(L"Library", library) || !ReadText(L"Plant name", plant)) return CQuarnCommand::cancel;
  LX_ClassArray<LX_3dPointArray> wireframe;
  const bool result = sdk.GetPlantWireframe(library.Get(), plant.Get(), wireframe);
  PrintResult(n, result);
  PrintValue(L"polylines", wireframe.Count());
  for (int i = 0; i < wireframe.Count(); ++i) {
    const LX_3dPointArray& line = wireframe[i];
    // An empty polyline has no first point to print; it is skipped but keeps its index, so the
    // numbers printed still match the array.
    if (line.Count() > 0)
      App().Print(L" polyline %d: %d points from %g,%g,%g\n", i, line.Count(), line[0].x, line[0].y, line[0].z);
  }
  return Outcome(result);
}

Result AddPlantToObject(CVantorSDK& sdk, const wchar_t* n) {
  const CQuarnObject* object = nullptr;
  Text library, name;
  LX_3dPoint location;
  double tileX = 0, tileY = 0;
  LX_3dVector xAxis, yAxis;
  // These record that an axis was given as Null. Its vector is then zero, and a null pointer is
  // passed in its place, so the SDK can tell no axis from a zero axis.
  bool noX = false, noY = false;
  if (!ReadObject(object) || !ReadText(L"Library", library) || !ReadText(L"Plant name", name) ||
      !ReadPoint(L"Location x,y,z", location) || !ReadNumber(L"Tile size x", tileX) ||
      !ReadNumber(L"Tile size y", tileY) || !ReadVector(L"X axis x,y,z, or Null", xAxis, &noX) ||
      !ReadVector(L"Y axis x,y,z, or Null", yAxis, &noY))
    return CQuarnCommand::cancel;
  const bool result = sdk.AddPlantToObject(object, library.Get(), name.Get(), location, tileX, tileY,
                                           noX ? nullptr : &xAxis, noY ? nullptr : &yAxis);
  PrintResult(n, result);
  return Outcome(result);
}

Result NotImplemented(CVantorSDK& sdk, const wchar_t* n) {
  // This operation answers a number, not a bool, and gets null for all three arguments; zero or
  // less counts as failure, as with the counting operations.
  const int result = sdk.NotImplemented(nullptr, nullptr, nullptr);
  App().Print(L"%s: %d\n", n, result);
  return result > 0 ? CQuarnCommand::success : CQuarnCommand::failure;
}

Result GetObjectDecals(CVantorSDK& sdk, const wchar_t* n) {
  const CQuarnObject* object = nullptr;
  if (!ReadObject(object)) return CQuarnCommand::cancel;
  // The wrappers land in g_state and stay there after the command, so ClearObjectDecals can be
  // tried later on the same objects.
  const int count = sdk.GetObjectDecals(object, g_state.decals);
  App().Print(L"%s: %d\n", n, count);
  // The loop goes by the array's own length, not by count, so whatever the array holds is printed
  // even when the answer is zero or negative.
  for (int i = 0; i < g_state.decals.Count(); ++i)
    if (g_state.decals[i] != nullptr) PrintDecal(i, *g_state.decals[i]);
  return count > 0 ? CQuarnCommand::success : CQuarnCommand::failure;
}

Result GetObjectWaves(CVantorSDK& sdk, const wchar_t* n) {
  const CQuarnObject* object = nullptr;
  if (!ReadObject(object)) return CQuarnCommand::cancel;
  const int count = sdk.GetObjectWaves(object, g_state.waves);
  App().Print(L"%s: %d\n", n, count);
  // As with the decals, the array's content and the returned count are reported separately, so a
  // script can compare them.
  for (int i = 0; i < g_state.waves.Count(); ++i)
    if (g_state.waves[i] != nullptr) PrintWave(i, *g_state.waves[i]);
  return count > 0 ? CQuarnCommand::success : CQuarnCommand::failure;
}

Result GetDocumentBuffer(CVantorSDK& sdk, const wchar_t* n) {
  const bool result = sdk.GetDocumentBuffer(&g_state.buffer);
  PrintResult(n, result);
  // A failed call prints no document, since the kept buffer may still hold the bytes of another
  // operation.
  if (result) PrintDocumentBuffer(g_state.buffer);
  return Outcome(result);
}

// GetSceneBuffers <document: Active|Null> <arrays: Lights|Plants|Both|None>
// for the active view.
Result GetSceneBuffers(CVantorSDK& sdk, const wchar_t* n) {
  std::wstring document, arrays;
  if (!NextText(L"Document (Active or Null)", document) || !NextText(L"Arrays (Lights, Plants, Both or None)", arrays))
    return CQuarnCommand::cancel;
  CQuarnDoc* doc = IsNull(document) ? nullptr : App().ActiveDoc();
  // The words are compared exactly, and any other than Lights, Plants or Both asks for neither
  // array, as None does.
  const bool lights = arrays == L"Lights" || arrays == L"Both", plants = arrays == L"Plants" || arrays == L"Both";
  // An array that was not asked for is passed as a null pointer; its kept counterpart in g_state
  // is not handed over.
  const int count = sdk.GetSceneBuffers(doc, nullptr, lights ? &g_state.lights : nullptr,
                                        plants ? &g_state.plants : nullptr);
  App().Print(L"%s: %d\n", n, count);
  // lights is tested too, because g_state.lights can still hold buffers of an earlier call when
  // this one did not ask for them. The label, such as "light 0", is a temporary that lasts until
  // the print call returns.
  for (int i = 0; lights && i < g_state.lights.Count(); ++i)
    if (g_state.lights[i] != nullptr) PrintLightBuffer((L"light " + std::to_wstring(i)).c_str(), *g_state.lights[i]);
  for (int i = 0; plants && i < g_state.plants.Count(); ++i)
    if (g_state.plants[i] != nullptr) PrintPlantBuffer((L"plant " + std::to_wstring(i)).c_str(), *g_state.plants[i]);
  return count > 0 ? CQuarnCommand::success : CQuarnCommand::failure;
}

Result GetDefaultLightBuffer(CVantorSDK& sdk, const wchar_t* n) {
  const bool result = sdk.GetDefaultLightBuffer(nullptr, nullptr, &g_state.buffer);
  PrintResult(n, result);
  if (result) PrintLightBuffer(L"light", g_state.buffer);
  return Outcome(result);
}

Result FindLibraryFiles(CVantorSDK& sdk, const wchar_t* n) {
  Text pattern;
  if (!ReadText(L"File pattern", pattern)) return CQuarnCommand::cancel;
  LX_ClassArray<LX_wString> files;
  const int count = sdk.FindLibraryFiles(pattern.Get(), files);
  App().Print(L"%s: %d\n", n, count);
  for (int i = 0; i < files.Count(); ++i) PrintValue(L"file", files[i].Array());
  return count > 0 ? CQuarnCommand::success : CQuarnCommand::failure;
}

Result FindFile(CVantorSDK& sdk, const wchar_t* n) {
  Text name;
  if (!ReadText(L"File name", name)) return CQuarnCommand::cancel;
  LX_wString path;
  const bool result = sdk.FindFile(name.Get(), path);
  PrintResult(n, result);
  PrintValue(L"path", path.Array());
  return Outcome(result);
}

Result FreeResultBuffer(CVantorSDK& sdk, const wchar_t* n) {
  // Freeing goes through the SDK, and the held buffer is printed afterwards so that a script can
  // check whether it now reads "none".
  sdk.FreeResultBuffer(&g_state.buffer);
  App().Print(L"%s\n", n);
  PrintHeldBuffer();
  return CQuarnCommand::success;
}

Result ClearObjectWaves(CVantorSDK& sdk, const wchar_t* n) {
  // The number printed next is the array's own count after the call, so a script sees whether the
  // SDK emptied it.
  sdk.ClearObjectWaves(g_state.waves);
  App().Print(L"%s\n  waves = %d\n", n, g_state.waves.Count());
  return CQuarnCommand::success;
}

Result ClearObjectDecals(CVantorSDK& sdk, const wchar_t* n) {
  sdk.ClearObjectDecals(g_state.decals);
  App().Print(L"%s\n  decals = %d\n", n, g_state.decals.Count());
  return CQuarnCommand::success;
}

// The scene's light and plant buffers that GetSceneBuffers left here.
Result ClearResultBuffers(CVantorSDK& sdk, const wchar_t* n) {
  // The SDK call takes one array at a time, so this operation makes two calls and reports both
  // counts.
  sdk.ClearResultBuffers(g_state.lights);
  sdk.ClearResultBuffers(g_state.plants);
  App().Print(L"%s\n  lights = %d\n  plants = %d\n", n, g_state.lights.Count(), g_state.plants.Count());
  return CQuarnCommand::success;
}

// CopyWriteBuffer "text" <length>: the text's characters written into an
// engine write buffer, then <length> of its bytes into the kept buffer.
Result CopyWriteBuffer(CVantorSDK& sdk, const wchar_t* n) {
  Text text;
  int length = 0;
  if (!ReadText(L"Text to write", text) || !ReadInt(L"Length to copy", length)) return CQuarnCommand::cancel;
  COx3WriteBuffer written;
  // Each wide character is narrowed to one byte, so plain ASCII text keeps its length: "abc" is
  // written as three bytes. The null flag is not looked at, so the word Null is written as its
  // four letters.
  const std::string bytes(text.text.begin(), text.text.end());
  written.WriteBytes(bytes.data(), static_cast<int>(bytes.size()));
  // The length is passed as typed and not compared with what was written, so the result shows the
  // SDK's own answer to it.
  const bool result = sdk.CopyWriteBuffer(written, length, &g_state.buffer);
  PrintResult(n, result);
  PrintHeldBuffer();
  return Outcome(result);
}

// SetResultBuffer "text" <length>: <length> bytes of the text (Null: no
// bytes) into the kept buffer.
Result SetResultBuffer(CVantorSDK& sdk, const wchar_t* n) {
  Text text;
  int length = 0;
  if (!ReadText(L"Text", text) || !ReadInt(L"Length", length)) return CQuarnCommand::cancel;
  const std::string bytes(text.text.begin(), text.text.end());
  // The SDK gets a bare pointer and cannot know how many bytes lie behind it, so a length past the
  // text is refused here: "abc" with 5 ends in cancel, with 2 it goes on. Null has no bytes to
  // overrun, so its length is passed unchecked.
  if (!text.null && length > static_cast<int>(bytes.size())) {
    App().Print(L"SdkClient: the text has only %d bytes.\n", static_cast<int>(bytes.size()));
    return CQuarnCommand::cancel;
  }
  const bool result = sdk.SetResultBuffer(text.null ? nullptr : bytes.data(), length, &g_state.buffer);
  PrintResult(n, result);
  PrintHeldBuffer();
  return Outcome(result);
}

// In the order of the SDK object's table.
const std::vector<Operation>& Operations() {
  // Built once, on the first call, and kept until the module goes. Row names must be unique, since
  // the command runs the first match.
  static const std::vector<Operation> rows = {
      ObjectGetter(L"GetMaterialLibrary", &CVantorSDK::GetMaterialLibrary),
      ObjectTextSetter(L"SetMaterialLibrary", &CVantorSDK::SetMaterialLibrary),
      ObjectGetter(L"GetMaterialName", &CVantorSDK::GetMaterialName),
      ObjectTextSetter(L"SetMaterialName", &CVantorSDK::SetMaterialName),
      ObjectIntSetter(L"SetObjectPropertyType", &CVantorSDK::SetObjectPropertyType),
      ObjectVectorSetter(L"SetObjectPropertyXAxis", &CVantorSDK::SetObjectPropertyXAxis),
      ObjectVectorSetter(L"SetObjectPropertyYAxis", &CVantorSDK::SetObjectPropertyYAxis),
      ObjectVectorSetter(L"SetObjectPropertyZAxis", &CVantorSDK::SetObjectPropertyZAxis),
      {L"SetObjectPropertyOrigin",
       [](CVantorSDK& sdk, const wchar_t* n) {
         // Written out in place, as none of the row makers above takes a point.
         const CQuarnObject* object = nullptr;
         LX_3dPoint origin;
         if (!ReadObject(object) || !ReadPoint(L"Origin x,y,z", origin)) return CQuarnCommand::cancel;
         const bool result = sdk.SetObjectPropertyOrigin(object, origin);
         PrintResult(n, result);
         return Outcome(result);
       }},
      ObjectDoubleSetter(L"SetObjectPropertyScale", &CVantorSDK::SetObjectPropertyScale),
      ObjectDoubleSetter(L"SetObjectPropertyValue", &CVantorSDK::SetObjectPropertyValue),
      Browser(L"BrowseMaterialLibrary", &CVantorSDK::BrowseMaterialLibrary),
      ObjectGetter<int>(L"GetPlantFlags", &CVantorSDK::GetPlantFlags),
      ObjectIntSetter(L"SetPlantFlags", &CVantorSDK::SetPlantFlags),
      ObjectGetter<int>(L"GetPlantLOD", &CVantorSDK::GetPlantLOD),
      ObjectIntSetter(L"SetPlantLOD", &CVantorSDK::SetPlantLOD),
      ObjectGetter<double>(L"GetPlantFoliageDensity", &CVantorSDK::GetPlantFoliageDensity),
      ObjectDoubleSetter(L"SetPlantFoliageDensity", &CVantorSDK::SetPlantFoliageDensity),
      ObjectGetter<bool>(L"GetPlantFlag16", &CVantorSDK::GetPlantFlag16),
      {L"SetPlantFlag16", SetPlantFlag16},
      PlantQuery<bool>(L"IsGroundcoverPlant", &CVantorSDK::IsGroundcoverPlant),
      ObjectGetter<bool>(L"IsObjectPlantGroundcover", &CVantorSDK::IsObjectPlantGroundcover),
      {L"CreatePlantFromPoints", CreatePlantFromPoints},
      ObjectGetter<LX_wString>(L"GetPlantName", &CVantorSDK::GetPlantName),
      ObjectGetter<LX_wString>(L"GetPlantLibrary", &CVantorSDK::GetPlantLibrary),
      {L"SetPlant", SetPlant},
      ObjectGetter<double>(L"GetPlantDiameter", &CVantorSDK::GetPlantDiameter),
      ObjectDoubleSetter(L"SetPlantDiameter", &CVantorSDK::SetPlantDiameter),
      ObjectGetter<int>(L"GetPlantSeason", &CVantorSDK::GetPlantSeason),
      ObjectIntSetter(L"SetPlantSeason", &CVantorSDK::SetPlantSeason),
      PlantQuery<double>(L"GetPlantMinDiameter", &CVantorSDK::GetPlantMinDiameter),
      PlantQuery<double>(L"GetPlantMaxDiameter", &CVantorSDK::GetPlantMaxDiameter),
      PlantQuery<double>(L"GetPlantHeightToRadius", &CVantorSDK::GetPlantHeightToRadius),
      {L"GetPlantWireframe", GetPlantWireframe},
      Browser(L"BrowsePlantLibrary", &CVantorSDK::BrowsePlantLibrary),
      {L"AddPlantToObject", AddPlantToObject},
      {L"NotImplemented", NotImplemented},
      {L"GetObjectProperties", GetObjectProperties},
      {L"GetObjectDecals", GetObjectDecals},
      {L"GetObjectWaves", GetObjectWaves},
      {L"GetDocumentBuffer", GetDocumentBuffer},
      {L"GetSceneBuffers", GetSceneBuffers},
      {L"GetDefaultLightBuffer", GetDefaultLightBuffer},
      {L"FindLibraryFiles", FindLibraryFiles},
      {L"FindFile", FindFile},
      {L"FreeResultBuffer", FreeResultBuffer},
      {L"ClearObjectWaves", ClearObjectWaves},
      {L"ClearObjectDecals", ClearObjectDecals},
      {L"ClearResultBuffers", ClearResultBuffers},
      {L"CopyWriteBuffer", CopyWriteBuffer},
      {L"SetResultBuffer", SetResultBuffer},
  };
  return rows;
}

// ---------------------------------------------------------------- the command and the plug-in

class SdkClientCommand : public CQuarnCommand {
 public:
  LX_UUID CommandId() const override {
    LX_UUID id{};
    LX_UuidFromString("7B3E91D2-4C58-4A06-9F17-D2A8E5C03B64", id);
    return id;
  }
  const wchar_t* EnglishName() const override { return L"SdkClient"; }
  Result RunCommand(const CQuarnCommandContext&) override {
    std::wstring name;
    if (!NextText(L"SDK operation", name)) return cancel;
    // Tested on each run, not just at loading, because Vantor's SDK may be gone by the time a
    // script runs the command.
    if (g_state.sdk == nullptr || GetInitializedVantorSDK() == nullptr) {
      App().Print(L"SdkClient: Vantor's SDK is not there.\n");
      return failure;
    }
    // A linear search with exact case; the row gets its own name back for printing.
    for (const Operation& operation : Operations())
      if (name == operation.name) return operation.run(*g_state.sdk, operation.name);
    App().Print(L"SdkClient: there is no operation %s.\n", name.c_str());
    return failure;
  }
};

class SdkClientPlugIn : public CQuarnPlugIn {
 public:
  GUID PlugInID() const override {
    LX_UUID id{};
    LX_UuidFromString("E4A61C28-93B5-4F7D-A0C2-51D8B3E69F07", id);
    return id;
  }
  const wchar_t* PlugInName() const override { return L"Test SDK Client"; }
  const wchar_t* PlugInVersion() const override { return L"1.0"; }

  // The renderer's own export, found as any plug-in finds another's.
  bool OnLoadPlugIn() override {
    using GetSdk = CVantorSDK* (*)();
    // GetModuleHandleW finds a module that is already loaded and loads nothing itself, so Vantor
    // must be loaded before this plug-in. It adds no reference, so there is nothing to free.
    HMODULE vantor = ::GetModuleHandleW(L"Vantor.dll");
    // The export is looked up by its plain name and cast to GetSdk, so that type must match the
    // exported function; a missing module or export gives null.
    auto get = vantor != nullptr ? reinterpret_cast<GetSdk>(::GetProcAddress(vantor, "GetVantorSDK")) : nullptr;
    g_state.sdk = get != nullptr ? get() : nullptr;
    if (g_state.sdk == nullptr)
      App().Print(L"SdkClient: GetVantorSDK was not found.\n");
    else if (g_state.sdk == GetInitializedVantorSDK())
      App().Print(L"SdkClient: GetVantorSDK answers the SDK library's object.\n");
    else
      App().Print(L"SdkClient: GetVantorSDK answers another object than the SDK library's.\n");
    // Loading succeeds even without the SDK, so the command stays available and can answer that
    // the SDK is not there.
    return true;
  }
  void OnUnloadPlugIn() override {
    // Must come before sdk is cleared, because Release does nothing once it is null.
    g_state.Release();
    g_state.sdk = nullptr;
  }

 private:
  // A member, so the command object lives as long as its plug-in.
  SdkClientCommand m_command;
};

std::unique_ptr<SdkClientPlugIn> g_plugin;

}  // namespace

QUARN_PLUGIN_ENTRY {
  g_plugin = std::make_unique<SdkClientPlugIn>();
  return 1;
}
