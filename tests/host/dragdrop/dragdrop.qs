# Library items dragged from a library list (the records the test wrote
# beside the model) onto the host's places, as a person would drag them:
# a red paint onto a box and onto a layer row and a point light into the
# top view, whose command then asks for its location. Then the model is
# saved and rendered.
_Units Meters
_Plane Name=Floor -6,-6,0 6,6,0
_Box Name=Crate -1,-1,0 1,1,2
_Layer Walls
_Box Name=Wall 1.9,1.3,0 2.9,2.3,2
_SetView View=Perspective Camera=6,-8,6 Target=0,0,1 Size=160,120 _Enter
_SetCurrentRenderPlugIn "Vantor Raytrace 2.0"

# The paint onto the crate in the middle of the perspective view, then onto
# the "Walls" row of the layer list.
_DragDrop Format="Vantor 2.0 Clip" Data="red.rec" View=Perspective 80,60 Drop
_DragDrop Format="Vantor 2.0 Clip" Data="red.rec" Layer=Walls Drop
# The point light into the top view: its command starts half a second
# later and takes its name and location from what follows the wait.
_DragDrop Format="Vantor 2.0 Clip" Data="light.rec" View=Top 80,60 Drop
_Wait 600 Name=Dropped 4,-5,8

_SaveAs "dragdrop.qmd"
_SetView View=Perspective _Enter
-_VantorRenderTo _File "dragdrop.png" 160 120
