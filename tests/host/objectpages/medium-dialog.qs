# Antialiasing Medium on the first-generation render page, through the
# document properties dialog.
_SetCurrentRenderPlugIn "Vantor Raytrace 2.0"
_VantorTestUseNewRenderPage No
-_ScriptedUser _Dialog "Document Properties" Check=107 Click=1 _Enter
_DocumentPropertiesPage _Render
-_VantorRenderTo _File "medium-dialog.png" 160 120
