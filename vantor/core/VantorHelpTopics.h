// The help topic table: the page of the help file that documents each of
// the plug-in's ordinary commands, by the command's English name in upper
// case. The table is sorted by key in UTF-16 code-unit order (a binary
// search finds every key) and ends with a null key. The installation reads
// it too, to write a help file that holds every page.
#pragma once

struct VantorHelpTopic {
  const wchar_t* key;
  const wchar_t* page;
};

inline constexpr VantorHelpTopic VantorHelpTopicTable[] = {
    {L"VANTORABOUT", L"General/vantor_command_list.html#VantorAbout_command"},
    {L"VANTORAMBIENT", L"General/vantor_command_list.html#VantorAmbient_command"},
    {L"VANTORCLEARCACHE", L"General/vantor_command_list.html#VantorClearCache_command"},
    {L"VANTORCONTROLBAR", L"General/vantor_command_list.html#VantorControlBar_command"},
    {L"VANTORCREATERENDERTEXTURE", L"General/vantor_command_list.html#VantorCreateRenderTexture_command"},
    {L"VANTORDAYLIGHT", L"General/vantor_command_list.html#VantorDaylight_command"},
    {L"VANTORDISPLAYTIMER", L"General/vantor_command_list.html#VantorDisplayTimer_command"},
    {L"VANTOREDITOBJECTMATERIAL", L"General/vantor_command_list.html#VantorEditObjectMaterial_command"},
    {L"VANTORENDTIMER", L"General/vantor_command_list.html#VantorEndTimer_command"},
    {L"VANTORENV", L"General/vantor_command_list.html#VantorEnv_command"},
    {L"VANTORHELP", L"General/vantor_command_list.html#VantorHelp_command"},
    {L"VANTORLIGHTFIXTURE", L"Lights/Light_control.html#CreateLightFixtureLibrary"},
    {L"VANTORMATERIALS", L"General/vantor_command_list.html#VantorMaterials_command"},
    {L"VANTOROXIIMPORT", L"General/vantor_command_list.html#VantorOXIImport_command"},
    {L"VANTORPLANT", L"General/vantor_command_list.html#VantorPlant_command"},
    {L"VANTORRADIOSITY", L"General/vantor_command_list.html#VantorRadiosity_command"},
    {L"VANTORRENDERTO", L"General/vantor_command_list.html#VantorRenderTo_command"},
    {L"VANTORRESTORERADIOSITY", L"General/vantor_command_list.html#VantorRestoreRadiosity_command"},
    {L"VANTORRPC", L"General/vantor_command_list.html#VantorRPC_command"},
    {L"VANTORSAVERADIOSITY", L"General/vantor_command_list.html#VantorSaveRadiosity_command"},
    {L"VANTORSETRADIOSITYMODE", L"General/vantor_command_list.html#VantorSetRadiosityMode_command"},
    {L"VANTORTRANSPORT", L"General/vantor_command_list.html#VantorTransport_command"},
    {nullptr, nullptr},
};

// The page of a key in any case, or null.
const wchar_t* FindHelpTopic(const wchar_t* key);

// The command help address keeps the escaped help file path it found for
// the process; this forgets it (test fixtures).
void ResetHelpTopicPath();
