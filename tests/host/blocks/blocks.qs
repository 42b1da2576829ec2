# Blocks seen from above: a grey floor, a green box made a block, inserted
# scaled and turned, a second block nesting a reference of the first, and
# one reference of that second block. Saved, then rendered.
_Units Meters
_Plane Name=Floor -18,-13,0 18,13,0
_SetObjectMaterial Diffuse=128,128,128 Floor "Concrete"
_Box Name=Crate -11,-1,0 -9,1,2
_SetObjectMaterial Diffuse=30,200,40 Crate "Green paint"
_DirectionalLight Name=Sun 0,0,50 0,0,0

_Block Crate Crate _Enter -10,0,0
_Insert Crate Scale=2 -3,0,0
_Insert Crate Rotate=45 5,0,0
_Insert Crate Name=Inner 12,8,0
_Block Stack Inner _Enter 12,8,0
_Insert Stack Rotate=45 12,-8,0

_SetView View=Perspective Camera=0,-0.01,60 Target=0,0,0 Lens=35 Size=320,240 Projection=Perspective _Enter
_SetCurrentRenderPlugIn "Vantor Raytrace 2.0"
_SaveAs "blocks.qmd"
-_VantorRenderTo _File "blocks.png" 320 240
