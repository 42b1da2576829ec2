# The same rectangle rendered in a render window instead: the view keeps
# what it showed.
_SetView View=Perspective Size=320,240 Display=Shaded _Enter
_Redraw
_SaveViewImage View=Perspective "before.png"
_RenderWindow View=Perspective Window=Yes 80,60 240,180
-_UseRenderWindow _SaveImage "window.png"
_SaveViewImage View=Perspective "after.png"
