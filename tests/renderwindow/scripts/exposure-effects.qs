# Exposure control over a post-processed image: Depth Fog is applied, then
# the exposure dialog is closed with OK and again with Cancel; what is
# saved after each keeps the fog. Paths are relative to the folder quarn
# runs in.
-_RenderSettings Width=160 Height=120 _Enter
_SetCurrentRenderPlugIn "Vantor Photometric 2.0"
-_Render
-_UseRenderWindow _SaveImage "plain.png"
-_ScriptedUser _Dialog 23002 SetText=23201,0.1 Click=1 _Enter
-_ScriptedUser _Dialog 13037 SelectString=13115,"Depth Fog" Click=13054 Click=1 _Enter
-_UseRenderWindow _Menu "Image>Post Processing"
-_UseRenderWindow _SaveImage "fog.png"
-_ScriptedUser _Dialog 130 Click=1 _Enter
-_UseRenderWindow _Menu "Image>Exposure Control..."
-_UseRenderWindow _SaveImage "exposed.png"
-_ScriptedUser _Dialog 130 Position=1050,50 Click=2 _Enter
-_UseRenderWindow _Menu "Image>Exposure Control..."
-_UseRenderWindow _SaveImage "cancelled.png"
