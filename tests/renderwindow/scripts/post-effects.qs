# Post effects through the Image menu: Glow and Depth Fog added with their
# settings typed, the chain read back, OK; the image is saved before and
# after and the model with its chain. Paths are relative to the folder quarn
# runs in. The installed list is sorted: Colour Balance, Depth Fog, Glow.
-_RenderSettings Width=160 Height=120 _Enter
_SetCurrentRenderPlugIn "Vantor Raytrace 2.0"
-_Render
-_UseRenderWindow _SaveImage "plain.png"
-_ScriptedUser _Dialog 23001 SetText=23101,0.3 Click=1 _Enter
-_ScriptedUser _Dialog 23002 SetText=23201,0.1 Click=1 _Enter
-_ScriptedUser _Dialog 13037 SelectString=13115,Glow Click=13054 Select=13115,1 Click=13054 Read=13116 Click=1 _Enter
-_UseRenderWindow _Menu "Image>Post Processing"
-_UseRenderWindow _SaveImage "post.png"
_SaveAs "post.qmd"
