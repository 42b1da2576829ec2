# The render's exports through the File menu with queued file answers: the
# engine image, the HDR image and the EPix file, and an engine image export
# whose dialog is cancelled, which says so in its error box.
-_RenderSettings Width=160 Height=120 _Enter
_SetCurrentRenderPlugIn "Vantor Raytrace 2.0"
-_Render
-_UseRenderWindow _SaveImage "render.png"
-_ScriptedUser _File "render.oxi"
-_UseRenderWindow _Menu "File>Export to OXI file"
-_ScriptedUser _File "render.hdr"
-_UseRenderWindow _Menu "File>Export to HDR file"
-_ScriptedUser _File "render.epx"
-_UseRenderWindow _Menu "File>Export to EPIX"
-_ScriptedUser _File _Cancel
-_UseRenderWindow _Menu "File>Export to OXI file"
-_ScriptedUser _Log
# The engine image and the HDR image shown again, each in a window of its
# own, without rendering.
-_ScriptedUser _File "render.oxi"
_VantorOXIImport
-_UseRenderWindow _SaveImage "imported-oxi.png"
-_ScriptedUser _File "render.hdr"
_VantorOXIImport
-_UseRenderWindow _SaveImage "imported-hdr.png"
