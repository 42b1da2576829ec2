# The model saved by post-effects.qs rendered again: its chain applies at
# the end of the render. A dialog run that clears Glow's mark and ends with
# Cancel leaves the image and the chain as they were.
_Open "post.qmd"
-_RenderSettings Width=160 Height=120 _Enter
_SetCurrentRenderPlugIn "Vantor Raytrace 2.0"
-_Render
-_UseRenderWindow _SaveImage "reopened.png"
-_ScriptedUser _Dialog 13037 CheckItem=13116,0,0 Read=13116 Click=2 _Enter
-_UseRenderWindow _Menu "Image>Post Processing"
-_UseRenderWindow _SaveImage "cancelled.png"
-_ScriptedUser _Dialog 13037 Read=13116 Click=2 _Enter
-_UseRenderWindow _Menu "Image>Post Processing"
