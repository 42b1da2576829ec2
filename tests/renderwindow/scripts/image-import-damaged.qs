# A damaged engine image file: the import says it cannot read it and opens
# no window.
_SetCurrentRenderPlugIn "Vantor Raytrace 2.0"
-_ScriptedUser _File "damaged.oxi"
_VantorOXIImport
-_UseRenderWindow _Status
