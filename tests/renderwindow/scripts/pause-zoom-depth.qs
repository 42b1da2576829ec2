# A render window looked at and interrupted as a person would: image
# information, zoom by menu and wheel, the depth picture, then a render
# paused and resumed (its image saved), one paused and cancelled, and one
# stopped with Esc whose partial image still saves. Paths are relative to
# the folder quarn runs in.
-_RenderSettings Width=160 Height=120 _Enter
_SetCurrentRenderPlugIn "Vantor Raytrace 2.0"
-_Render
-_ScriptedUser _Dialog 13048 Read=13144 Click=1 _Enter
-_UseRenderWindow _Menu "Image>Image Information"
-_UseRenderWindow _Menu "View>Zoom In>In 2x"
-_UseRenderWindow _Status
-_UseRenderWindow _Wheel -120
-_UseRenderWindow _Status
-_UseRenderWindow _Menu "View>Show ZBuffer"
-_UseRenderWindow _Snapshot "zbuffer.png"
-_UseRenderWindow _Key Space
-_UseRenderWindow _Snapshot "image.png"
-_UseRenderWindow _Close
# Keys pressed at a report of the engine: the engine waits at that report
# until the window has taken the key, and at its next report until the
# window has handled what the key set going (Cancel in the pause dialog
# stops the render through an Esc of its own).
-_RenderSettings Width=400 Height=300 _Enter
-_ScriptedUser _Key Pause Stage=3
-_ScriptedUser _Dialog 13049 Click=1 _Enter
-_Render
-_UseRenderWindow _Status
-_UseRenderWindow _SaveImage "complete.png"
-_ScriptedUser _Log
-_UseRenderWindow _Close
-_ScriptedUser _Key Pause Stage=3
-_ScriptedUser _Dialog 13049 Click=2 _Enter
-_Render
-_UseRenderWindow _Status
-_UseRenderWindow _Close
# Esc at the engine's first report of rendered tiles stops the render
# there: the partial image keeps the render's full size and shows the rows
# rendered by then.
-_ScriptedUser _Key Escape Stage=1
-_Render
-_UseRenderWindow _Status
-_UseRenderWindow _SaveImage "partial.png"
