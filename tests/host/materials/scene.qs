# A floor, a box "Crate" and a light under a camera, saved in the working
# folder (beside the copy of "Vantor Materials.mlib" the test put there).
# The crate names the red paint of that library; the floor has no material
# of its own.
_Units Meters
_Plane Name=Floor -6,-6,0 6,6,0
_Box Name=Crate -1,-1,0 1,1,2
_PointLight Name=Lamp Watts=200 4,-5,8
_SetView Camera=6,-8,6 Target=0,0,1 Size=160,120 _Enter
_SetCurrentRenderPlugIn "Vantor Raytrace 2.0"
_SetObjectMaterial Library="Vantor Materials" Crate "Paint\Red"
_SaveAs "materials.qmd"
