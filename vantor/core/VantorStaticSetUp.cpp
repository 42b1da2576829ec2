/*
 * Builds the library's process-wide objects and registers its classes, messages and resources from
 * a single static object, g_static_set_up: its constructor runs VantorStaticSetUp and its
 * destructor runs VantorStaticTearDown. The values live in VantorStatic slots, which need no
 * constructor of their own, so the order of the calls here, and not the order in which source
 * files are initialised, decides when each one comes to life. The trailing numbers pair a step
 * with its undoing; a new step needs its counterpart at the mirrored place in the tear-down.
 */
#include "VantorStaticSetUp.h"

#include <afxwin.h>

#include "contentbrowser/DeferredDropScript.h"
#include "contentbrowser/VantorControlBar.h"
#include "core/VantorApp.h"
#include "core/VantorTimerCommands.h"
#include "decals/DecalDisplayBoundingBox.h"
#include "decals/VantorDecalUserData.h"
#include "libraries/MaterialExportImport.h"
#include "libraries/MaterialTransferFile.h"
#include "libraries/StaticPreviewWnd.h"
#include "libraries/TransportContentRecord.h"
#include "lighting/VantorDaylightUserData.h"
#include "lighting/VantorGoneometricLightUserData.h"
#include "lighting/VantorLightFixtureLightUserData.h"
#include "lighting/VantorLightFixtureObjectUserData.h"
#include "lighting/VantorLightFixtureUserData.h"
#include "lighting/VantorLightUserData.h"
#include "objects/TarskDocumentSettings.h"
#include "objects/TarskUserData.h"
#include "objects/VantorPlantTempUserData.h"
#include "objects/VantorPlantUserData.h"
#include "objects/VantorRenderTextureUserData.h"
#include "objects/VantorRpcUserData.h"
#include "render/DocumentFolderOverride.h"
#include "renderwindow/ImageExportFileNames.h"
#include "renderwindow/VantorPostProcessList.h"
#include "resources/VantorResources.h"
#include "settings/VantorObjectUserData.h"

// These zeros are constant initialisers, in place before any constructor runs, so they cannot
// overwrite the ids stored by the set-up. Both registration calls also answer 0 when they fail,
// and that is not checked here: code that compares a message with an id must remember that 0 is
// WM_NULL.
UINT g_cfShellIdListArray = 0;
UINT g_uContentListNavigateMsg = 0;
UINT g_uContentListButtonMsg = 0;
UINT g_uRenderToCompleteMsg = 0;
UINT g_uRenderToStoppedMsg = 0;
UINT g_uLibraryCtrlHelperMsg = 0;
UINT g_uWritingDibMsg = 0;

namespace {

// The handle of the module this code is linked into, taken from its static MFC module state and
// not from the current state, which can be the host's. Registering and unregistering the resources
// must use the same handle.
HMODULE LibraryModule() { return AfxGetStaticModuleState()->m_hCurrentInstanceHandle; }

}  // namespace

// Later steps may rely on earlier ones, so a step should not be moved without looking at what its
// constructor or registration uses. A second call would keep the slots' first objects, as
// Construct does nothing once built, but it would repeat the registrations.
void VantorStaticSetUp() {
  // 1: the library's MFC module state exists already (the library's start-up
  // object builds it first of all); its resources go with it.
  win32::RegisterResources(LibraryModule(), &VantorResourceTable());
  // Built before all the remaining steps and destroyed after their undoing, so the application
  // object outlives everything else that is constructed here.
  theApp.Construct();                                                                         // 2
  // A plain static member and not a slot, so it is assigned here, and the tear-down sets it back
  // to nil instead of destroying it.
  CVantorApp::m_PendingBarId = LX_nil_uuid;                                                   // 3
  g_cfShellIdListArray = RegisterClipboardFormatW(L"Shell IDList Array");                     // 4
  TimerCommandTable.Construct();                                                              // 5
  // Windows gives the same id to everyone who registers the same text, so the text is the contract
  // between sender and receiver. Changing one character here cuts off any party that still
  // registers the old text.
  g_uContentListNavigateMsg =
      RegisterWindowMessageW(L"VANTOR_CONTENT_LIST_CTRL_ON_NAVIGATE-D8F3D0D0-D091-4D78-AC9C-A74B7B3D273B");   // 6
  g_uContentListButtonMsg =
      RegisterWindowMessageW(L"VANTOR_CONTENT_LIST_BUTTON-4E739748-74C2-4EC2-8EA6-3B695BA0F3C0");             // 7
  CVantorControlBar::RegisterRuntimeClass();                                                  // 8
  CVantorDaylightUserData::RegisterClassId();                                                 // 9
  DecalDisplayBoundingBox.Construct();                                                        // 10
  CVantorDecalUserData::RegisterClassId();                                                    // 11
  PendingDeferredScript.Construct();                                                          // 12
  DroppedPlantMarker.Construct(L"{119D9A1D-24BB-421a-B76B-C05306EB0AF0}");                    // 13
  DroppedPlantLibrary.Construct();                                                            // 14
  DroppedPlantItemPath.Construct();                                                           // 15
  LastMaterialTransferFileName.Construct();                                                   // 16
  // Carries no number of its own; it belongs after step 16 and is destroyed between 17 and 16.
  MaterialImport.Construct();
  TransportWriteContent.Construct();                                                          // 17
  TransportReadContent.Construct();                                                           // 18
  CVantorGoneometricLightUserData::RegisterClassId();                                         // 19
  CVantorLightFixtureUserData::RegisterClassId();                                             // 20
  CVantorLightFixtureLightUserData::RegisterClassId();                                        // 21
  CVantorLightFixtureObjectUserData::RegisterClassId();                                       // 22
  CVantorLightUserData::RegisterClassId();                                                    // 23
  CVantorObjectUserData::RegisterClassId();                                                   // 24
  CVantorPlantUserData::RegisterClassId();                                                    // 25
  CVantorPlantTempUserData::RegisterClassId();                                                // 26
  thePostProcessList.Construct();                                                             // 27
  // The export and open names start as wildcard patterns, not as names of files; the open one
  // below holds three patterns separated by semicolons.
  LastOxiExportFileName.Construct(L"*.oxi");                                                   // 28
  LastHdrExportFileName.Construct(L"*.hdr");                                                   // 29
  LastOxiOpenFileName.Construct(L"*.oxi;*.hdri;*.hdr");
  CVantorRenderTextureUserData::RegisterClassId();                                            // 30
  g_uRenderToCompleteMsg = RegisterWindowMessageW(L"VANTOR_RENDER_TO_MSG_54C00265-7E9B-4636-A59A-3D92D47F8C51");   // 31
  g_uRenderToStoppedMsg = RegisterWindowMessageW(L"VANTOR_RENDER_TO_MSG_EB98FF46-5BF3-46f2-82B4-B4EEDC023630");    // 32
  CVantorRpcUserData::RegisterClassId();                                                      // 33
  DocumentFolderOverride.Construct();                                                         // 34
  g_uLibraryCtrlHelperMsg = RegisterWindowMessageW(L"CLibraryCtrlHelper{5F400DF4-E601-42ea-BE81-DCCE9780F496}");   // 35
  TarskDefaultColor.Construct(255, 255, 255);                                                 // 36
  TarskSettingsDialogText.Construct();                                                        // 37
  TarskDocumentFolder.Construct();                                                            // 38
  TarskDocumentFilePrefix.Construct();                                                        // 39
  CTarskUserData::RegisterClassId();                                                          // 40
  CStaticPreviewWnd::SavedPanes.Construct();                                                  // 41
  g_uWritingDibMsg = RegisterWindowMessageW(L"CWritingDibDlg_0B79CC03-EC48-4f0a-ADD7-F24C777A44CC");   // 42
}

// Numbers 42, 35, 32, 31, 7, 6 and 4 are absent because they are registered messages and the
// clipboard format, which have nothing to undo. Destroy returns at once for a slot that was not
// built.
void VantorStaticTearDown() {
  CStaticPreviewWnd::SavedPanes.Destroy();            // 41
  CTarskUserData::UnregisterClassId();                // 40
  TarskDocumentFilePrefix.Destroy();                  // 39
  TarskDocumentFolder.Destroy();                      // 38
  TarskSettingsDialogText.Destroy();                  // 37
  TarskDefaultColor.Destroy();                        // 36
  DocumentFolderOverride.Destroy();                   // 34
  CVantorRpcUserData::UnregisterClassId();            // 33
  CVantorRenderTextureUserData::UnregisterClassId();  // 30
  LastOxiOpenFileName.Destroy();
  LastHdrExportFileName.Destroy();                    // 29
  LastOxiExportFileName.Destroy();                    // 28
  thePostProcessList.Destroy();                       // 27
  CVantorPlantTempUserData::UnregisterClassId();      // 26
  CVantorPlantUserData::UnregisterClassId();          // 25
  CVantorObjectUserData::UnregisterClassId();         // 24
  CVantorLightUserData::UnregisterClassId();          // 23
  CVantorLightFixtureObjectUserData::UnregisterClassId();   // 22
  CVantorLightFixtureLightUserData::UnregisterClassId();    // 21
  CVantorLightFixtureUserData::UnregisterClassId();         // 20
  CVantorGoneometricLightUserData::UnregisterClassId();     // 19
  TransportReadContent.Destroy();                     // 18
  TransportWriteContent.Destroy();                    // 17
  MaterialImport.Destroy();
  LastMaterialTransferFileName.Destroy();             // 16
  DroppedPlantItemPath.Destroy();                     // 15
  DroppedPlantLibrary.Destroy();                      // 14
  DroppedPlantMarker.Destroy();                       // 13
  PendingDeferredScript.Destroy();                    // 12
  CVantorDecalUserData::UnregisterClassId();          // 11
  DecalDisplayBoundingBox.Destroy();                  // 10
  CVantorDaylightUserData::UnregisterClassId();       // 9
  CVantorControlBar::UnregisterRuntimeClass();        // 8
  TimerCommandTable.Destroy();                        // 5
  CVantorApp::m_PendingBarId = LX_nil_uuid;           // 3
  theApp.Destroy();                                   // 2
  // Last, so that the resources can still be found while the destructors above run.
  win32::UnregisterResources(LibraryModule());        // 1
}

namespace {

// Runs the set-up while the library's static objects are built, the
// tear-down while they are destroyed.
struct StaticSetUp {
  // Runs during the library's static initialisation. The language sets no order between source
  // files here, so no step may depend on an object of another file that needs a constructor at run
  // time; constinit slots are exempt from this.
  StaticSetUp() { VantorStaticSetUp(); }
  ~StaticSetUp() { VantorStaticTearDown(); }
  // A copy would run the tear-down a second time when it is destroyed, hence no copying.
  StaticSetUp(const StaticSetUp&) = delete;
  StaticSetUp& operator=(const StaticSetUp&) = delete;
};

// The one instance: its lifetime is the span in which the slots hold objects. Nothing refers to it
// by name; removing it would leave all slots empty.
StaticSetUp g_static_set_up;

}  // namespace
