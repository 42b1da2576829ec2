# A box in the middle of every view and a layer of its own for the layer list.
_Box Name=Crate -5,-5,0 5,5,10
_Layer Walls
_Box Name=Wall 20,20,0 22,30,8
