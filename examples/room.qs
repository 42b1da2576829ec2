# A closed room for radiosity: 4 x 3 x 2.5 m, drawn in millimetres, with
# one red wall, a box on the floor and one spot light at the ceiling aimed
# at the floor. The camera in a corner sees the floor, the ceiling (which
# only indirect light reaches) and the corner where the red wall meets the
# white back wall. Render it with radiosity (_Yes answers the render's
# question whether to process the radiosity solution first):
#   quarn examples/room.qs -c "_SetCurrentRenderPlugIn \"Vantor Photometric 2.0\" _VantorSetRadiosityMode -_VantorRenderTo _File room.png 320 240 _Yes"

_Units Millimeters

_Layer Color=200,200,200 Room
_Box Name=Floor 0,0,-100 4000,3000,0
_SetObjectMaterial Diffuse=190,185,175 Floor "Floor"
_Box Name=Ceiling 0,0,2500 4000,3000,2600
_SetObjectMaterial Diffuse=235,235,235 Ceiling "White paint"
_Box Name="Left wall" -100,0,0 0,3000,2500
_SetObjectMaterial Diffuse=235,235,235 "Left wall" "White paint"
_Box Name="Back wall" 0,3000,0 4000,3100,2500
_SetObjectMaterial Diffuse=235,235,235 "Back wall" "White paint"
_Box Name="Front wall" 0,-100,0 4000,0,2500
_SetObjectMaterial Diffuse=235,235,235 "Front wall" "White paint"
_Box Name="Red wall" 4000,0,0 4100,3000,2500
_SetObjectMaterial Diffuse=210,25,20 "Red wall" "Red paint"

_Layer Color=90,110,160 Furniture
_Box Name=Box 1400,1100,0 2200,1900,700
_SetObjectMaterial Diffuse=120,140,190 Box "Blue paint"

_Layer Color=255,220,120 Lights
_SpotLight Name="Ceiling spot" Angle=50 HotSpot=0.5 Watts=150 Color=255,244,229 2600,1500,2450 2600,1500,0

_SetView View=Perspective Camera=300,200,1300 Target=4000,3000,1250 Lens=18 Size=640,480 Projection=Perspective _Enter
