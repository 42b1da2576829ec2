# The red box casts no shadow: set on the command line for the selection,
# then rendered and saved with the model.
_SetCurrentRenderPlugIn "Vantor Raytrace 2.0"
_Select "Red box" _Enter
-_PropertiesPage _Vantor CastShadows=No _Enter
_SelNone
-_VantorRenderTo _File "script.png" 160 120
_SaveAs "no-shadow.qmd"
