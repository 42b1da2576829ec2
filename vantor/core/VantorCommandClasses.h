// The plug-in's command classes, one per command of the host's command
// line. CVantorCommands::AddCommands makes one object of each, once per
// process. Each class answers its own UUID and English name; its run
// function makes the check the command needs (strict, lenient, radiosity
// group or none) and then runs the command's body, either here, through the
// application's forwarder (a dispatcher id) or in the feature that owns it.
//
// Everything here runs on the host's user-interface thread.
#pragma once

#include <QuarnSdk.h>

#include "core/VantorCommands.h"
#include "core/VantorTimerCommands.h"

class CDecalsListBox;
class CVantorDecalsPage;
enum class ModelPicture;

// ---- Commands whose classes belong to their features (their run functions
// are the features' own).

// Places an RPC content object.
class CCommandVantorRPC : public CVantorCommand {
 public:
  CCommandVantorRPC() : CVantorCommand(0, 0, nullptr, 0) {}
  LX_UUID CommandId() const override;
  const wchar_t* EnglishName() const override { return L"VantorRPC"; }
  result RunCommand(const CQuarnCommandContext& context) override;
  void LoadProfile(const wchar_t* section, CQuarnProfileContext& pc) override;
  void SaveProfile(const wchar_t* section, CQuarnProfileContext& pc) override;

  LX_wString m_LastFile;        // kept in the profile
  LX_wString m_DefaultFolder;   // the plug-in's "RPC" folder, found at the first run
  double m_LastRotation = 0.0;  // degrees
};

// The report of what the model refers to and this installation cannot
// find: library files, definitions, bitmaps, HDR images and the image maps
// of materials; and of the files it finds that the render would refuse
// (libraries/VantorReportCommand.cpp). The lists hold data only
// while a run lasts.
class CCommandVantorReport : public CVantorCommand {
 public:
  CCommandVantorReport() : CVantorCommand(0, 0, nullptr, 0) {}
  LX_UUID CommandId() const override;
  const wchar_t* EnglishName() const override { return L"VantorReport"; }
  result RunCommand(const CQuarnCommandContext& context) override;

  // The checks of one run; each answers whether it reported something.
  // The object's plant, render material and decals.
  bool CheckObject(const CQuarnObject* object);
  // A library material (library as stored, name) and its children; missing
  // image maps are printed into the log.
  bool CheckMaterial(const wchar_t* library, const wchar_t* name, LX_TextLog& log);
  bool CheckPlant(const CQuarnObject* object, LX_TextLog& log);
  bool CheckDecals(const CQuarnObject* object);
  // A plant's material entry "<library>\<one separator character><name>":
  // false without a backslash; an entry that ends at or just after it
  // gives an empty name.
  static bool SplitPlantMaterialEntry(const wchar_t* entry, LX_wString& library, LX_wString& name);
  // A bitmap not found goes into the missing list (each name checked once).
  bool CheckBitmap(const wchar_t* name, LX_ClassArray<LX_wString>& missing);
  // Each named environment made current in turn: its background pictures,
  // ground plane material and HDR image.
  bool CheckEnvironments(CQuarnDoc* doc, LX_TextLog& log);
  // Its own section: every object of the model and its blocks, lights too,
  // that carries records this build holds unread, once, with what they
  // hold (UnreadRecordKinds).
  static bool CheckUnreadRecords(const CQuarnDoc* doc, LX_TextLog& log);
  // The heading, the entries indented and the separator; false for an
  // empty list.
  static bool PrintSection(const wchar_t* heading, LX_TextLog& log, const LX_ClassArray<LX_wString>& list);
  void EmptyLists();

  LX_ClassArray<LX_wString> m_CheckedMaterials;            // keys
  LX_ClassArray<LX_wString> m_CheckedPlants;               // keys
  LX_ClassArray<LX_wString> m_CheckedBitmaps;
  LX_ClassArray<LX_wString> m_MissingMaterialLibraries;    // paths ending ".mlib"
  LX_ClassArray<LX_wString> m_MissingMaterialDefinitions;  // keys
  LX_ClassArray<LX_wString> m_MissingPlantLibraries;       // paths ending ".plib"
  LX_ClassArray<LX_wString> m_MissingPlantDefinitions;     // keys
  LX_ClassArray<LX_wString> m_MissingDecalBitmaps;
  LX_ClassArray<LX_wString> m_MissingBitmaps;              // environment backgrounds
  LX_ClassArray<LX_wString> m_MissingPlantDecals;
  LX_ClassArray<LX_wString> m_MissingHDRFiles;             // once per environment using one
  LX_wString m_ImageMapText;   // object materials with missing image maps

  // Files the render would refuse, each listed once: a file a model names
  // as a picture that the picture loader does not read ("<path>: <why>"),
  // and an RPC file that cannot be loaded ("<object>: <why>", for the
  // first object that names it).
  // What the search finds for a picture's name; a file that is not a
  // picture is listed.
  ModelPicture CheckPictureFile(const wchar_t* name);
  // The bitmap and bump textures of the object's render material.
  bool CheckMaterialTextures(const CQuarnObject* object);
  // The object's RPC file (a record kept unread is not looked at here).
  bool CheckRpc(const CQuarnObject* object);
  // Their two sections; false when both are empty.
  bool PrintUnreadableFiles(LX_TextLog& log);
  LX_ClassArray<LX_wString> m_CheckedTextures;     // material texture names
  LX_ClassArray<LX_wString> m_CheckedRpcFiles;     // RPC file names
  LX_ClassArray<LX_wString> m_NotPictures;
  LX_ClassArray<LX_wString> m_UnreadableRpcFiles;
};

// The render-texture command.
class CCommandVantorRenderTexture : public CVantorCommand {
 public:
  CCommandVantorRenderTexture() : CVantorCommand(0, 0, nullptr, 0) {}
  LX_UUID CommandId() const override;
  const wchar_t* EnglishName() const override { return L"VantorRenderTexture"; }
  result RunCommand(const CQuarnCommandContext& context) override;
};

// Adds a decal to the objects of the Decals page that started it (made on
// the heap; the page reaches it through g_pAddDecalCommand and hands it its
// state before it runs "! _VantorAddDecal"). Asks for the image, the
// mapping style, the placement and the decal's properties. Without the
// page's state it fails at once; every run clears that state.
class CCommandVantorAddDecal : public CVantorCommand {
 public:
  CCommandVantorAddDecal() : CVantorCommand(0, 1, nullptr, 1) {}
  LX_UUID CommandId() const override;
  const wchar_t* EnglishName() const override { return L"VantorAddDecal"; }
  result RunCommand(const CQuarnCommandContext& context) override;

  CVantorDecalsPage* Page = nullptr;     // not owned
  CDecalsListBox* ListBox = nullptr;     // not owned
  // The style of the new decal (1 planar, 2 cylindrical, 3 spherical,
  // 4 UV); negative asks the user.
  int MappingStyle = -1;
};

// Edits the placement (mode 0) or the properties (mode 1) of the page's
// pending row PendingRowIndex and applies the pending rows to the page's
// targets (made on the heap, reached through g_pEditDecalPlacementCommand,
// started with "! _VantorEditDecalPlacement"). Without the page's state it
// fails at once; every run clears that state.
class CCommandVantorEditDecalPlacement : public CVantorCommand {
 public:
  CCommandVantorEditDecalPlacement() : CVantorCommand(0, 1, nullptr, 1) {}
  LX_UUID CommandId() const override;
  const wchar_t* EnglishName() const override { return L"VantorEditDecalPlacement"; }
  result RunCommand(const CQuarnCommandContext& context) override;

  int Mode = 1;
  CVantorDecalsPage* Page = nullptr;  // not owned
};

// ---- The command table

class CCommandVantorTestSetGammaCorrection : public CVantorTestCommand {
 public:
  CCommandVantorTestSetGammaCorrection() : CVantorTestCommand(0, 0, nullptr) {}
  LX_UUID CommandId() const override;
  const wchar_t* EnglishName() const override { return L"VantorTestSetGammaCorrection"; }
  result RunCommand(const CQuarnCommandContext& context) override;
};

class CCommandVantorLightFixture : public CVantorCommand {
 public:
  CCommandVantorLightFixture() : CVantorCommand(0, 0, nullptr, 0) {}
  LX_UUID CommandId() const override;
  const wchar_t* EnglishName() const override { return L"VantorLightFixture"; }
  result RunCommand(const CQuarnCommandContext& context) override;
};

class CCommandVantorCreateLightFixture : public CVantorCommand {
 public:
  CCommandVantorCreateLightFixture() : CVantorCommand(0, 0, nullptr, 0) {}
  LX_UUID CommandId() const override;
  const wchar_t* EnglishName() const override { return L"VantorCreateLightFixture"; }
  result RunCommand(const CQuarnCommandContext& context) override;
};

class CCommandVantorSetRenderMaterialToDefault : public CVantorCommand {
 public:
  CCommandVantorSetRenderMaterialToDefault() : CVantorCommand(0, 0, nullptr, 0) {}
  LX_UUID CommandId() const override;
  const wchar_t* EnglishName() const override { return L"VantorSetRenderMaterialToDefault"; }
  result RunCommand(const CQuarnCommandContext& context) override;
};

class CCommandVantorShowRenderRect : public CVantorCommand {
 public:
  CCommandVantorShowRenderRect() : CVantorCommand(0, 0, nullptr, 0) {}
  LX_UUID CommandId() const override;
  const wchar_t* EnglishName() const override { return L"VantorShowRenderArea"; }
  result RunCommand(const CQuarnCommandContext& context) override;
  // The show-render-area settings under the host's section: "New-Mask
  // color", "New-User mask color" and "New-Mask transparency amount".
  void LoadProfile(const wchar_t* section, CQuarnProfileContext& pc) override;
  void SaveProfile(const wchar_t* section, CQuarnProfileContext& pc) override;
};

class CCommandVantorCreateRenderTexture : public CVantorCommand {
 public:
  CCommandVantorCreateRenderTexture() : CVantorCommand(0, 0, nullptr, 0) {}
  LX_UUID CommandId() const override;
  const wchar_t* EnglishName() const override { return L"VantorCreateRenderTexture"; }
  result RunCommand(const CQuarnCommandContext& context) override;
};

class CCommandVantorClearCache : public CVantorCommand {
 public:
  CCommandVantorClearCache() : CVantorCommand(0, 0, nullptr, 0) {}
  LX_UUID CommandId() const override;
  const wchar_t* EnglishName() const override { return L"VantorClearCache"; }
  result RunCommand(const CQuarnCommandContext& context) override;
};

class CCommandVantorOXIImport : public CVantorCommand {
 public:
  CCommandVantorOXIImport() : CVantorCommand(0, 0, nullptr, 0) {}
  LX_UUID CommandId() const override;
  const wchar_t* EnglishName() const override { return L"VantorOXIImport"; }
  result RunCommand(const CQuarnCommandContext& context) override;
  // The engine image file chosen last; empty at first.
  LX_wString m_LastFileName;
};

class CCommandVantorDisplayLightDome : public CVantorTestCommand {
 public:
  CCommandVantorDisplayLightDome() : CVantorTestCommand(0, 1, nullptr) {}
  LX_UUID CommandId() const override;
  const wchar_t* EnglishName() const override { return L"VantorDisplayLightDome"; }
  result RunCommand(const CQuarnCommandContext& context) override;
};

class CCommandVantorRenderTo : public CVantorCommand {
 public:
  CCommandVantorRenderTo() : CVantorCommand(1, 0, nullptr, 0) {}
  LX_UUID CommandId() const override;
  const wchar_t* EnglishName() const override { return L"VantorRenderTo"; }
  result RunCommand(const CQuarnCommandContext& context) override;
};

class CCommandVantorDependencies : public CVantorTestCommand {
 public:
  CCommandVantorDependencies() : CVantorTestCommand(0, 0, nullptr) {}
  LX_UUID CommandId() const override;
  const wchar_t* EnglishName() const override { return L"VantorDependencies"; }
  result RunCommand(const CQuarnCommandContext& context) override;
};

class CCommandVantorEditObjectMaterial : public CVantorCommand {
 public:
  CCommandVantorEditObjectMaterial() : CVantorCommand(0, 0, nullptr, 0) {}
  LX_UUID CommandId() const override;
  const wchar_t* EnglishName() const override { return L"VantorEditObjectMaterial"; }
  result RunCommand(const CQuarnCommandContext& context) override;
};

class CCommandVantorControlBar : public CVantorCommand {
 public:
  CCommandVantorControlBar() : CVantorCommand(0, 0, nullptr, 0) {}
  LX_UUID CommandId() const override;
  const wchar_t* EnglishName() const override { return L"VantorControlBar"; }
  result RunCommand(const CQuarnCommandContext& context) override;
};

class CCommandVantorHelp : public CVantorCommand {
 public:
  CCommandVantorHelp() : CVantorCommand(0, 0, nullptr, 0) {}
  LX_UUID CommandId() const override;
  const wchar_t* EnglishName() const override { return L"VantorHelp"; }
  result RunCommand(const CQuarnCommandContext& context) override;
};

class CCommandVantorAbout : public CVantorCommand {
 public:
  CCommandVantorAbout() : CVantorCommand(0, 0, nullptr, 0) {}
  LX_UUID CommandId() const override;
  const wchar_t* EnglishName() const override { return L"VantorAbout"; }
  result RunCommand(const CQuarnCommandContext& context) override;
};

class CCommandVantorMaterials : public CVantorCommand {
 public:
  CCommandVantorMaterials() : CVantorCommand(0, 0, nullptr, 0) {}
  LX_UUID CommandId() const override;
  const wchar_t* EnglishName() const override { return L"VantorMaterials"; }
  result RunCommand(const CQuarnCommandContext& context) override;
};

// Base of the three timer commands: they share the prompt for the timer id.
class CTimerCommands : public CVantorCommand {
 public:
  CTimerCommands() : CVantorCommand(0, 0, nullptr, 0) {}
  // Asks "Timer ID" (0 to 100, the id used last as the default) and answers
  // its slot, growing the table for a new id; null when no id was given,
  // with the command's result in the table's last get result.
  static CTimer* GetTimer();
};

class CCommandVantorStartTimer : public CTimerCommands {
 public:
  LX_UUID CommandId() const override;
  const wchar_t* EnglishName() const override { return L"VantorStartTimer"; }
  result RunCommand(const CQuarnCommandContext& context) override;
};

class CCommandVantorEndTimer : public CTimerCommands {
 public:
  LX_UUID CommandId() const override;
  const wchar_t* EnglishName() const override { return L"VantorEndTimer"; }
  result RunCommand(const CQuarnCommandContext& context) override;
};

class CCommandVantorDisplayTimer : public CTimerCommands {
 public:
  LX_UUID CommandId() const override;
  const wchar_t* EnglishName() const override { return L"VantorDisplayTimer"; }
  result RunCommand(const CQuarnCommandContext& context) override;
};

class CCommandVantorUpdateGlMaterials : public CVantorCommand {
 public:
  CCommandVantorUpdateGlMaterials() : CVantorCommand(0, 0, nullptr, 0) {}
  LX_UUID CommandId() const override;
  const wchar_t* EnglishName() const override { return L"VantorUpdateGlMaterials"; }
  result RunCommand(const CQuarnCommandContext& context) override;
};

class CCommandVantorDocumentProperties : public CVantorScriptCommand {
 public:
  CCommandVantorDocumentProperties() : CVantorScriptCommand(0, 0, nullptr, 0) {}
  LX_UUID CommandId() const override;
  const wchar_t* EnglishName() const override { return L"VantorDocumentProperties"; }
  result RunCommand(const CQuarnCommandContext& context) override;
};

class CCommandVantorAmbient : public CVantorCommand {
 public:
  CCommandVantorAmbient() : CVantorCommand(0, 0, nullptr, 0) {}
  LX_UUID CommandId() const override;
  const wchar_t* EnglishName() const override { return L"VantorAmbient"; }
  result RunCommand(const CQuarnCommandContext& context) override;
};

class CCommandVantorSun : public CVantorCommand {
 public:
  CCommandVantorSun() : CVantorCommand(0, 0, nullptr, 0) {}
  LX_UUID CommandId() const override;
  const wchar_t* EnglishName() const override { return L"VantorSun"; }
  result RunCommand(const CQuarnCommandContext& context) override;
};

class CCommandVantorEnv : public CVantorCommand {
 public:
  CCommandVantorEnv() : CVantorCommand(0, 0, nullptr, 0) {}
  LX_UUID CommandId() const override;
  const wchar_t* EnglishName() const override { return L"VantorEnv"; }
  result RunCommand(const CQuarnCommandContext& context) override;
};

class CCommandVantorTransport : public CVantorCommand {
 public:
  CCommandVantorTransport() : CVantorCommand(0, 0, nullptr, 0) {}
  LX_UUID CommandId() const override;
  const wchar_t* EnglishName() const override { return L"VantorTransport"; }
  result RunCommand(const CQuarnCommandContext& context) override;
};

class CCommandVantorPlant : public CVantorCommand {
 public:
  CCommandVantorPlant() : CVantorCommand(0, 0, nullptr, 0) {}
  LX_UUID CommandId() const override;
  const wchar_t* EnglishName() const override { return L"VantorPlant"; }
  result RunCommand(const CQuarnCommandContext& context) override;
};

class CCommandVantorEditPlant : public CVantorScriptCommand {
 public:
  CCommandVantorEditPlant() : CVantorScriptCommand(0, 0, nullptr, 0) {}
  LX_UUID CommandId() const override;
  const wchar_t* EnglishName() const override { return L"VantorEditPlant"; }
  result RunCommand(const CQuarnCommandContext& context) override;
  void DoHelp() const override;
};

class CCommandVantorRadiosity : public CVantorCommand {
 public:
  CCommandVantorRadiosity() : CVantorCommand(0, 0, nullptr, 0) {}
  LX_UUID CommandId() const override;
  const wchar_t* EnglishName() const override { return L"VantorRadiosity"; }
  result RunCommand(const CQuarnCommandContext& context) override;
};

class CCommandVantorSaveRadiosity : public CVantorCommand {
 public:
  CCommandVantorSaveRadiosity() : CVantorCommand(0, 0, nullptr, 0) {}
  LX_UUID CommandId() const override;
  const wchar_t* EnglishName() const override { return L"VantorSaveRadiosity"; }
  result RunCommand(const CQuarnCommandContext& context) override;
};

class CCommandVantorRestoreRadiosity : public CVantorCommand {
 public:
  CCommandVantorRestoreRadiosity() : CVantorCommand(0, 0, nullptr, 0) {}
  LX_UUID CommandId() const override;
  const wchar_t* EnglishName() const override { return L"VantorRestoreRadiosity"; }
  result RunCommand(const CQuarnCommandContext& context) override;
};

class CCommandVantorSetRadiosityMode : public CVantorCommand {
 public:
  CCommandVantorSetRadiosityMode() : CVantorCommand(0, 0, nullptr, 0) {}
  LX_UUID CommandId() const override;
  const wchar_t* EnglishName() const override { return L"VantorSetRadiosityMode"; }
  result RunCommand(const CQuarnCommandContext& context) override;
};

class CCommandVantorDayLight : public CVantorCommand {
 public:
  CCommandVantorDayLight() : CVantorCommand(0, 0, nullptr, 0) {}
  LX_UUID CommandId() const override;
  const wchar_t* EnglishName() const override { return L"VantorDayLight"; }
  result RunCommand(const CQuarnCommandContext& context) override;
};
