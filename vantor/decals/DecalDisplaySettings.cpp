/*
 * Holds the one process-wide settings object and lets the user change it from the command line.
 * The option getter is handed the addresses of the live fields, so there is no step here that
 * copies values back, and none that undoes them on a cancel.
 */
#include "DecalDisplaySettings.h"

#include "core/VantorLocalize.h"

// Initialised at compile time, so static constructors elsewhere may read it whatever order they
// run in.
constinit DecalDisplaySettings TheDecalDisplaySettings;

CQuarnCommand::result EditDecalDisplaySettings() {
  DecalDisplaySettings& settings = TheDecalDisplaySettings;
  CQuarnGetOption get;
  get.SetCommandPrompt(LocalizeString(L"Decal display option to modify", 1757));
  get.AcceptNothing(true);
  get.AddCommandOptionNumber(LocalizeCommandOptionName(L"DynamicDragTransparency", 1758),
                             &settings.DynamicDragTransparency,
                             LocalizeString(L"Dynamic drag decal transparency", 1759), false, 0.0, 1.0);
  get.AddCommandOptionNumber(LocalizeCommandOptionName(L"DrawDecalTransparency", 1760),
                             &settings.DrawDecalTransparency, LocalizeString(L"Draw decal transparency", 1761),
                             false, 0.0, 1.0);
  get.AddCommandOptionInteger(LocalizeCommandOptionName(L"AxisSpriteSize", 1762), &settings.AxisSpriteSize,
                              LocalizeString(L"Axis sprite arrow size in pixels", 1763), 3.0, LX_UNSET_VALUE);
  while (get.GetOption() != CQuarnGet::nothing) {
    if (get.CommandResult() != CQuarnCommand::success) return get.CommandResult();
  }
  return CQuarnCommand::success;
}
