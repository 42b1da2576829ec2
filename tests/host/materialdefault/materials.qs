# The two layers get render materials; the crate and the ball get their
# own.
_Layer Color=60,150,60 Material "Lawn" Floors
_Layer Color=180,60,40 Material "Brick" Walls
_SetObjectMaterial Diffuse=40,60,220 Shine=40 Crate "Blue paint"
_SetObjectMaterial Diffuse=230,200,40 Ball "Yellow paint"
