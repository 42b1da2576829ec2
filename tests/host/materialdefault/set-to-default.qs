# The two objects to the default material, then the two layers' materials
# off, and a render.
-_VantorSetRenderMaterialToDefault Source=Object Crate Ball _Enter
-_VantorSetRenderMaterialToDefault _Layers "Walls;;Floors"
-_VantorRenderTo _File "default.png" 160 120
