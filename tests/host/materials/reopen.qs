# 4. The saved model, opened by a second run, renders as it was left.
_Open "materials.qmd"
_SetCurrentRenderPlugIn "Vantor Raytrace 2.0"
-_VantorRenderTo _File "reopened.png" 160 120
