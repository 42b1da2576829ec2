# The render's 8-bit pictures at the gamma the Options page holds: the
# window-less render into a file, the render window's image saved and
# copied, and the render into the viewport; and the HDR export, which
# keeps the light linear. Run after a gamma is chosen (-_OptionsPage).
-_RenderSettings Width=160 Height=120 _Enter
_SetCurrentRenderPlugIn "Vantor Raytrace 2.0"
-_VantorRenderTo _File "render-to.png" 160 120
-_Render
-_UseRenderWindow _SaveImage "window.png"
-_UseRenderWindow _Menu "Edit>Copy"
-_SaveClipboardImage "clipboard.png"
-_ScriptedUser _File "window.hdr"
-_UseRenderWindow _Menu "File>Export to HDR file"
-_UseRenderWindow _Close
_SetView View=Perspective Size=160,120 Display=Shaded _Enter
_RenderWindow View=Perspective 0,0 160,120
_SaveViewImage View=Perspective "viewport.png"
