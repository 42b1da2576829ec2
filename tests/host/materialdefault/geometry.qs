# A wall and a floor on layers of their own and two objects on a third
# layer, under a light; no render materials yet.
_Units Meters
_Layer Color=120,120,120 Floors
_Plane Name=Floor -6,-6,0 6,6,0
_Layer Color=200,80,60 Walls
_Box Name=Wall -5,3,0 5,3.5,3
_Layer Color=40,40,200 Objects
_Box Name=Crate -3,-1,0 -1,1,2
_Sphere Name=Ball 2,0,1 1
_SpotLight Name=Lamp Angle=45 HotSpot=0.6 Watts=150 -6,-8,10 0,0,0
_SetView View=Perspective Camera=8,-12,6 Target=0,0,1 Lens=35 Size=160,120 Projection=Perspective _Enter
_SetCurrentRenderPlugIn "Vantor Raytrace 2.0"
