# The example scene's Perspective view rendered into a rectangle of the
# view with the current render plug-in, then in full at the view's size.
# Run after examples/scene.qs and a _SetCurrentRenderPlugIn.
_SetView View=Perspective Size=320,240 Display=Shaded _Enter
_Redraw
_SaveViewImage View=Perspective "before.png"
_RenderWindow View=Perspective 80,60 240,180
_SaveViewImage View=Perspective "after.png"
-_VantorRenderTo _File "full.png" 320 240
