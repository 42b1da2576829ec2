# A small scene for the host program: a floor, three objects with
# materials, two lights and a camera. Run it with
#   quarn examples/scene.qs -c "_SaveAs scene.qmd"
# and, with a render plug-in loaded, render it into a render window, save
# the window's image through its menu (the file dialog takes the queued
# answer) and close the window with
#   quarn examples/scene.qs -c "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" _Render -_ScriptedUser _File scene.png -_UseRenderWindow _Menu \"File>Save As...\" -_UseRenderWindow _Close"
# (README.md, "Writing scripts", tells how such a script is written).
#
# Lengths are metres: a 20 m floor under a 150 W spot light 16.5 m away,
# the sizes a photometric render takes literally. The colours are linear
# light: scripts/render shows them at the architectural gamma (2.2), which
# lifts the darks, so they are darker and deeper than the picture's. The
# glass ball's shine is low because a material's shine becomes the
# surface's mirror reflection, which the glass's transparency shares.

_Units Meters

_Layer Color=120,120,120 Floor
_Plane Name=Floor -10,-10,0 10,10,0
_SetObjectMaterial Diffuse=125,120,110 Shine=10 Floor "Concrete"

_Layer Color=200,40,40 Objects
_Box Name="Red box" -4,-2,0 -1,1,3
_SetObjectMaterial Diffuse=160,16,12 Shine=60 "Red box" "Red plastic"
_Sphere Name="Glass ball" 2,0,1.5 1.5
_SetObjectMaterial Diffuse=200,220,235 Transparency=0.9 Reflectivity=0.1 IOR=1.5 Shine=20 "Glass ball" "Glass"
_Box Name="Pedestal" 4,2,0 6,4,1
_SetObjectMaterial Diffuse=36,52,105 Shine=30 Pedestal "Slate"

_Layer Color=255,220,120 Lights
_SpotLight Name="Key light" Angle=35 HotSpot=0.6 Watts=150 Color=255,244,229 -8,-8,12 0,0,0
_RectangularLight Name="Fill light" Intensity=0.4 Watts=60 -3,6,8 3,6,8 -3,9,8

_SetView View=Perspective Camera=12,-14,8 Target=0,0,1 Lens=35 Size=640,480 Projection=Perspective _Enter
