# The same through the object properties dialog: box 1025 ("Cast shadows")
# unchecked on the Vantor page, then OK.
_SetCurrentRenderPlugIn "Vantor Raytrace 2.0"
_Select "Red box" _Enter
-_ScriptedUser _Dialog "Object Properties" Check=1025,0 Click=1 _Enter
_PropertiesPage _Vantor
_SelNone
-_VantorRenderTo _File "dialog.png" 160 120
