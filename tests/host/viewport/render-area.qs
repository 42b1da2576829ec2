# A 1000 x 500 render in a 400 x 320 Perspective view: the dialog sets the
# mask's transparency to 40% and the scripted form shows the area in the
# Perspective view; toggling twice gives the same picture again.
-_RenderSettings Width=1000 Height=500 _Enter
_SetView View=Perspective Size=400,320 Display=Shaded _Enter
_SetView View=Top Size=400,320 _Enter
_Redraw
_SaveViewImage View=Perspective "before.png"
_SaveViewImage View=Top "top-before.png"
-_ScriptedUser _Dialog 13057 Position=13214,40 Click=1 _Enter
_VantorShowRenderArea
-_VantorShowRenderArea View=Perspective Show
_SaveViewImage View=Perspective "shown.png"
_SaveViewImage View=Top "top-after.png"
-_VantorShowRenderArea View=Perspective Toggle
_SaveViewImage View=Perspective "hidden.png"
-_VantorShowRenderArea View=Perspective Toggle
_SaveViewImage View=Perspective "toggled.png"
