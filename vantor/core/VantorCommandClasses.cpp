/*
 * Gives the command classes their ids and holds the run functions that are only a check followed
 * by a call. A run function first makes the check its command needs, and on a failed check it
 * returns before the body starts. The body is then called directly, with the plug-in handed over
 * where it needs one, or reached through Forward with a dispatcher id. Bodies that answer a bool,
 * and the forwarder's number, are turned into a command result by ResultOf. The render-area
 * settings are globals shared with ShowRenderArea, and the profile functions here load and save
 * them.
 */
#include "VantorCommandClasses.h"

#include "core/VantorApp.h"
#include "contentbrowser/VantorContentTabManager.h"
#include "core/VantorCommandBodies.h"
#include "core/VantorCommandDispatcher.h"
#include "core/VantorPlugIn.h"
#include "lighting/LightFixtureInsertion.h"
#include "lighting/LightFixtureLights.h"
#include "renderwindow/VantorRenderToCommand.h"

namespace {

// The result of a command whose body answers a bool.
CQuarnCommand::result ResultOf(bool ok) { return ok ? CQuarnCommand::success : CQuarnCommand::failure; }

// The commands that go through the forwarder: any Vantor plug-in, made the
// host's current renderer when none is.
CQuarnCommand::result Forward(int commandId, const CQuarnCommandContext& context) {
  // The forwarder answers a number and any value but 0 counts as success. Only success or failure
  // can come out of this path, so a body started through it cannot tell the host that the user
  // cancelled. A command that must report cancel has to return its body's own result, as
  // VantorRenderTo does.
  return ResultOf(VantorApp().RunPlugInCommand(-1, commandId, context, true) != 0);
}

}  // namespace

// ---- Command ids

LX_UUID CCommandVantorRPC::CommandId() const {
  // The ids are fixed literals and have to stay distinct: a class made by copying another one
  // needs a new value here, or two commands would answer the same id.
  return {0xF761337D, 0xE4A6, 0x4F98, {0xB0, 0x5B, 0xFA, 0x75, 0xD3, 0x6A, 0x76, 0x9D}};
}
LX_UUID CCommandVantorReport::CommandId() const {
  return {0x2D07D8EB, 0x6263, 0x492C, {0xBA, 0xCC, 0x7D, 0xA7, 0x08, 0xC5, 0x0A, 0x7B}};
}
LX_UUID CCommandVantorRenderTexture::CommandId() const {
  return {0xB920B0A7, 0x40AD, 0x4236, {0x98, 0xA8, 0xB4, 0x7E, 0x0E, 0xD7, 0x72, 0x49}};
}
LX_UUID CCommandVantorAddDecal::CommandId() const {
  return {0x496E3634, 0x6F26, 0x4D25, {0x8C, 0x8E, 0xC2, 0xDB, 0xFD, 0x05, 0x74, 0x32}};
}
LX_UUID CCommandVantorEditDecalPlacement::CommandId() const {
  return {0x4C45AE14, 0x847D, 0x4F0B, {0x8E, 0x1B, 0x41, 0xA4, 0xE8, 0x7D, 0xAD, 0xCE}};
}
LX_UUID CCommandVantorTestSetGammaCorrection::CommandId() const {
  return {0xDBFB637E, 0x6823, 0x453B, {0xB6, 0xFB, 0x5C, 0x13, 0x9E, 0x18, 0x0C, 0xB7}};
}
LX_UUID CCommandVantorLightFixture::CommandId() const {
  return {0x8F653100, 0xC75C, 0x4865, {0xA7, 0x4E, 0x30, 0x9A, 0x8F, 0xFE, 0x3A, 0x34}};
}
LX_UUID CCommandVantorCreateLightFixture::CommandId() const {
  return {0xD8E66DE2, 0xFD47, 0x433D, {0xA1, 0x91, 0x98, 0x8E, 0xFB, 0xD0, 0x89, 0xD0}};
}
LX_UUID CCommandVantorSetRenderMaterialToDefault::CommandId() const {
  return {0xC75593C7, 0xA78F, 0x488A, {0xA5, 0x3E, 0xC1, 0x85, 0x53, 0x31, 0x52, 0x7D}};
}
// The class name and the command name differ: the user types VantorShowRenderArea, the name that
// EnglishName answers for this id.
LX_UUID CCommandVantorShowRenderRect::CommandId() const {
  return {0x96E14C3F, 0x2C33, 0x49B7, {0x85, 0x23, 0x91, 0xE2, 0x76, 0x49, 0xF7, 0x31}};
}
LX_UUID CCommandVantorCreateRenderTexture::CommandId() const {
  return {0x97BA1B6A, 0x26A6, 0x4FD6, {0xAA, 0xC5, 0x00, 0x4F, 0x27, 0xE7, 0x80, 0xBD}};
}
LX_UUID CCommandVantorClearCache::CommandId() const {
  return {0x2EDE1E6B, 0xA011, 0x4ABD, {0xA9, 0x7E, 0x6F, 0xF4, 0xB0, 0x21, 0x81, 0x3A}};
}
// The run function of this class is in VantorCommandBodies.cpp, not among those below.
LX_UUID CCommandVantorOXIImport::CommandId() const {
  return {0x587E19D2, 0x4562, 0x49E8, {0x80, 0x40, 0xC5, 0xD8, 0x1D, 0x5E, 0x16, 0xC3}};
}
LX_UUID CCommandVantorDisplayLightDome::CommandId() const {
  return {0x82B702BA, 0x3118, 0x439B, {0x99, 0x1D, 0x1A, 0x4B, 0x7B, 0x61, 0xDF, 0x2D}};
}
LX_UUID CCommandVantorRenderTo::CommandId() const {
  return {0xC5C0E36E, 0x91C9, 0x42F1, {0x98, 0xED, 0xCC, 0x6C, 0x9C, 0x71, 0xD5, 0x36}};
}
LX_UUID CCommandVantorDependencies::CommandId() const {
  return {0xF22D3857, 0xE1E6, 0x41EF, {0x99, 0xE9, 0xF3, 0x0E, 0x98, 0x12, 0x38, 0x6D}};
}
LX_UUID CCommandVantorEditObjectMaterial::CommandId() const {
  return {0x9DCB8AC4, 0xB3EC, 0x4048, {0x9A, 0xC8, 0x45, 0x88, 0xC5, 0x48, 0xFB, 0xFD}};
}
LX_UUID CCommandVantorControlBar::CommandId() const {
  return {0x45133EAA, 0x3AEF, 0x428E, {0xB1, 0x32, 0x4D, 0x36, 0xD2, 0x8E, 0x51, 0x76}};
}
LX_UUID CCommandVantorHelp::CommandId() const {
  return {0xA7F4AA84, 0xF7AD, 0x4979, {0x91, 0x94, 0x65, 0x98, 0x3D, 0xE1, 0x93, 0x9A}};
}
LX_UUID CCommandVantorAbout::CommandId() const {
  return {0x816F3941, 0xC068, 0x419A, {0x9B, 0xB2, 0x75, 0x6D, 0xC4, 0xBC, 0x6A, 0xD5}};
}
LX_UUID CCommandVantorMaterials::CommandId() const {
  return {0x381A4845, 0x8EA9, 0x4F4A, {0x97, 0x32, 0xAF, 0x08, 0x33, 0x29, 0x73, 0xEF}};
}
LX_UUID CCommandVantorStartTimer::CommandId() const {
  return {0x539A5C5C, 0x9463, 0x49D7, {0xB3, 0x16, 0xD2, 0xD4, 0x13, 0xD3, 0x91, 0x61}};
}
LX_UUID CCommandVantorEndTimer::CommandId() const {
  return {0xCAB3642F, 0x2039, 0x422A, {0xB2, 0xD2, 0xDF, 0xFA, 0x25, 0x41, 0x78, 0xC8}};
}
LX_UUID CCommandVantorDisplayTimer::CommandId() const {
  return {0xC38FA78C, 0x36E2, 0x429A, {0xA0, 0x76, 0x95, 0x7D, 0xF6, 0xF9, 0x35, 0x81}};
}
LX_UUID CCommandVantorUpdateGlMaterials::CommandId() const {
  return {0xEF30B281, 0xCE17, 0x4295, {0xA5, 0x18, 0xD6, 0xC0, 0x0E, 0x54, 0xB0, 0x68}};
}
LX_UUID CCommandVantorDocumentProperties::CommandId() const {
  return {0xDA565536, 0x8068, 0x41E6, {0xAA, 0x7A, 0xD3, 0x35, 0xF5, 0x76, 0x28, 0x12}};
}
LX_UUID CCommandVantorAmbient::CommandId() const {
  return {0xE66074DD, 0x359A, 0x4BFC, {0xBA, 0xA0, 0x0E, 0x7B, 0xDF, 0xEF, 0x05, 0x0D}};
}
LX_UUID CCommandVantorSun::CommandId() const {
  return {0x83A3121E, 0x895F, 0x4943, {0x86, 0xE9, 0xC5, 0xBC, 0x32, 0xE4, 0xC5, 0xB8}};
}
LX_UUID CCommandVantorEnv::CommandId() const {
  return {0xAFF5F189, 0xB937, 0x4AF3, {0x9C, 0x47, 0x2B, 0x70, 0xE4, 0x77, 0x39, 0xB7}};
}
LX_UUID CCommandVantorTransport::CommandId() const {
  return {0x32FFF79E, 0x92AB, 0x44B2, {0xA3, 0x06, 0x79, 0x5A, 0xBD, 0xE6, 0xAB, 0xE6}};
}
LX_UUID CCommandVantorPlant::CommandId() const {
  return {0x14FC4A7B, 0x4198, 0x47D8, {0x8D, 0xEC, 0x01, 0x2F, 0x19, 0x00, 0xD0, 0xF9}};
}
LX_UUID CCommandVantorEditPlant::CommandId() const {
  return {0x80228561, 0x881E, 0x4360, {0x97, 0x6E, 0x97, 0x19, 0x0D, 0xE4, 0x82, 0xB2}};
}
LX_UUID CCommandVantorRadiosity::CommandId() const {
  return {0xDF1CAFA0, 0x9488, 0x4BBD, {0x8F, 0xA6, 0x07, 0x38, 0x8F, 0x24, 0xAF, 0x3D}};
}
LX_UUID CCommandVantorSaveRadiosity::CommandId() const {
  return {0xAF0E7640, 0x7AEE, 0x446D, {0x96, 0x01, 0x88, 0xF2, 0xE3, 0x60, 0x97, 0x9C}};
}
LX_UUID CCommandVantorRestoreRadiosity::CommandId() const {
  return {0x80DB573A, 0x3617, 0x41D0, {0x94, 0xD4, 0x43, 0xCF, 0x1A, 0x09, 0x8B, 0x66}};
}
LX_UUID CCommandVantorSetRadiosityMode::CommandId() const {
  return {0x7B4DC080, 0x4B51, 0x4287, {0xA7, 0x6F, 0x38, 0x3C, 0x15, 0xA1, 0x8B, 0x91}};
}
LX_UUID CCommandVantorDayLight::CommandId() const {
  return {0x8E4D8C87, 0xF261, 0x418E, {0xB5, 0x06, 0xFE, 0xC1, 0x22, 0x23, 0x12, 0x82}};
}

// ---- Lenient check: the active plug-in

CQuarnCommand::result CCommandVantorLightFixture::RunCommand(const CQuarnCommandContext& context) {
  // The plug-in is only tested for, not passed on, since InsertLightFixture takes just the
  // settings and the context. The settings are fetched after the test, so a failed check leaves
  // them untouched.
  if (ActivePlugInOrReport() == nullptr) return failure;
  return ResultOf(InsertLightFixture(GetLightFixtureCommandSettings(), context));
}

CQuarnCommand::result CCommandVantorCreateLightFixture::RunCommand(const CQuarnCommandContext& context) {
  // Same gate as for VantorLightFixture: without an active plug-in the document is not touched and
  // the host gets failure, not cancel.
  if (ActivePlugInOrReport() == nullptr) return failure;
  return ResultOf(CreateLightFixtureLights(context));
}

CQuarnCommand::result CCommandVantorSetRenderMaterialToDefault::RunCommand(const CQuarnCommandContext& context) {
  if (ActivePlugInOrReport() == nullptr) return failure;
  return ResultOf(SetRenderMaterialToDefault(context));
}

CQuarnCommand::result CCommandVantorShowRenderRect::RunCommand(const CQuarnCommandContext& context) {
  // Here the pointer is kept, because ShowRenderArea works on the plug-in it is given.
  CVantorPlugIn* plugin = ActivePlugInOrReport();
  if (plugin == nullptr) return failure;
  return ResultOf(ShowRenderArea(context, plugin));
}

// Fills the globals that ShowRenderArea uses. Each colour is read into a local and copied only
// when the load answers true, so a missing entry leaves the current value, including a mask colour
// of -1, in place.
void CCommandVantorShowRenderRect::LoadProfile(const wchar_t* section, CQuarnProfileContext& pc) {
  LX_Color color;
  if (pc.LoadProfileColor(section, L"New-Mask color", &color)) RenderAreaMaskColor = static_cast<int>(color);
  if (pc.LoadProfileColor(section, L"New-User mask color", &color)) RenderAreaUserMaskColor = static_cast<int>(color);
  pc.LoadProfileInt(section, L"New-Mask transparency amount", &RenderAreaMaskTransparency);
}

// The entry names must match those in LoadProfile letter for letter, or a saved setting is not
// found again. The casts carry the -1 that stands for the viewport background: as unsigned it is
// 0xFFFFFFFF, and if the profile gives the same 32 bits back, the cast to int in LoadProfile makes
// it -1 again.
void CCommandVantorShowRenderRect::SaveProfile(const wchar_t* section, CQuarnProfileContext& pc) {
  pc.SaveProfileColor(section, L"New-Mask color", LX_Color(static_cast<unsigned int>(RenderAreaMaskColor)));
  pc.SaveProfileColor(section, L"New-User mask color", LX_Color(static_cast<unsigned int>(RenderAreaUserMaskColor)));
  pc.SaveProfileInt(section, L"New-Mask transparency amount", RenderAreaMaskTransparency);
}

CQuarnCommand::result CCommandVantorHelp::RunCommand(const CQuarnCommandContext&) {
  CVantorPlugIn* plugin = ActivePlugInOrReport();
  if (plugin == nullptr) return failure;
  // Passes the host's main window along with the request; an answer of 0 from the plug-in becomes
  // failure.
  return ResultOf(plugin->OnDisplayPlugInHelp(QuarnApp().MainWnd()) != 0);
}

// ---- Strict check: a Vantor plug-in is the host's current renderer

CQuarnCommand::result CCommandVantorCreateRenderTexture::RunCommand(const CQuarnCommandContext& context) {
  // This test comes before Forward on purpose of order: Forward would make a Vantor plug-in the
  // current renderer when none is, and returning first keeps this command from switching the
  // user's renderer. The answer is cancel, where the lenient commands answer failure.
  if (!IsVantorRenderPlugInCurrent()) return cancel;
  return Forward(kVantorCmdCreateRenderTexture, context);
}

CQuarnCommand::result CCommandVantorRenderTo::RunCommand(const CQuarnCommandContext& context) {
  if (!IsVantorRenderPlugInCurrent()) return cancel;
  // The body answers a command result of its own, which goes to the host unchanged, so a cancel
  // inside it stays a cancel.
  return VantorRenderToCommand(context);
}

// ---- No check

CQuarnCommand::result CCommandVantorControlBar::RunCommand(const CQuarnCommandContext& context) {
  // Works without a plug-in test, so it can be run whichever renderer is current; the result is
  // the body's own.
  return RunControlBarCommand(context);
}

// ---- Through the forwarder

CQuarnCommand::result CCommandVantorAbout::RunCommand(const CQuarnCommandContext& context) {
  // No check is needed ahead of Forward, as it finds the plug-in itself. The commands of this
  // group differ only in the dispatcher id, so a wrong id would compile and quietly start another
  // command's body.
  return Forward(kVantorCmdAbout, context);
}

CQuarnCommand::result CCommandVantorMaterials::RunCommand(const CQuarnCommandContext& context) {
  return Forward(kVantorCmdMaterials, context);
}

CQuarnCommand::result CCommandVantorUpdateGlMaterials::RunCommand(const CQuarnCommandContext& context) {
  return Forward(kVantorCmdUpdateGlMaterials, context);
}

CQuarnCommand::result CCommandVantorDocumentProperties::RunCommand(const CQuarnCommandContext& context) {
  return Forward(kVantorCmdDocumentProperties, context);
}

CQuarnCommand::result CCommandVantorAmbient::RunCommand(const CQuarnCommandContext& context) {
  return Forward(kVantorCmdAmbient, context);
}

CQuarnCommand::result CCommandVantorSun::RunCommand(const CQuarnCommandContext& context) {
  return Forward(kVantorCmdSun, context);
}

CQuarnCommand::result CCommandVantorEnv::RunCommand(const CQuarnCommandContext& context) {
  return Forward(kVantorCmdEnvironment, context);
}

// Reports what the transport save answered: a save that did not happen is
// not passed off as done.
CQuarnCommand::result CCommandVantorTransport::RunCommand(const CQuarnCommandContext& context) {
  return Forward(kVantorCmdTransport, context);
}

CQuarnCommand::result CCommandVantorPlant::RunCommand(const CQuarnCommandContext& context) {
  return Forward(kVantorCmdPlant, context);
}

CQuarnCommand::result CCommandVantorEditPlant::RunCommand(const CQuarnCommandContext& context) {
  return Forward(kVantorCmdEditPlant, context);
}

// Uses the current Vantor plug-in or else the first one. With none at all it does nothing, and
// being void it has no way to tell the caller.
void CCommandVantorEditPlant::DoHelp() const {
  CVantorPlugIn* plugin = VantorApp().GetCurrentPlugIn(true);
  if (plugin != nullptr) plugin->DisplayHelp(QuarnApp().MainWnd(), 32);
}

// ---- The radiosity group

CQuarnCommand::result CCommandVantorRadiosity::RunCommand(const CQuarnCommandContext& context) {
  // The radiosity commands that render, save, restore or switch the mode pass true to this check;
  // VantorDayLight alone passes false. A null answer ends the command with failure.
  CVantorPlugIn* plugin = RadiosityPlugInOrReport(true);
  if (plugin == nullptr) return failure;
  return RunRadiosityRender(plugin, context);
}

CQuarnCommand::result CCommandVantorSaveRadiosity::RunCommand(const CQuarnCommandContext& context) {
  CVantorPlugIn* plugin = RadiosityPlugInOrReport(true);
  if (plugin == nullptr) return failure;
  // The context comes first and the plug-in second here, the reverse of RunRadiosityRender and
  // RunDaylightCommand.
  return ResultOf(ExportRadiositySolution(context, plugin));
}

CQuarnCommand::result CCommandVantorRestoreRadiosity::RunCommand(const CQuarnCommandContext& context) {
  CVantorPlugIn* plugin = RadiosityPlugInOrReport(true);
  if (plugin == nullptr) return failure;
  // Counterpart of VantorSaveRadiosity behind the same check; a false from the import reaches the
  // host as failure.
  return ResultOf(ImportRadiositySolution(context, plugin));
}

CQuarnCommand::result CCommandVantorSetRadiosityMode::RunCommand(const CQuarnCommandContext&) {
  CVantorPlugIn* plugin = RadiosityPlugInOrReport(true);
  if (plugin == nullptr) return failure;
  // A switch, not a setting: each run changes the mode from what it was, so a script that runs the
  // command twice toggles twice. No result is taken from the call, so the command succeeds
  // whenever the check found a plug-in.
  ToggleRadiosityMode(plugin);
  return success;
}

CQuarnCommand::result CCommandVantorDayLight::RunCommand(const CQuarnCommandContext& context) {
  // The false sets this check apart from the rest of the group, so keep it when copying code
  // between these functions.
  CVantorPlugIn* plugin = RadiosityPlugInOrReport(false);
  if (plugin == nullptr) return failure;
  return ResultOf(RunDaylightCommand(plugin, context));
}
