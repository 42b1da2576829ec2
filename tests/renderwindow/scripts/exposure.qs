# Exposure control on a photometric render: a darker setting kept with OK
# (the example is bright already), a brighter one dropped with Cancel, and
# the model saved with the kept one. Paths are relative to the folder quarn runs in.
-_RenderSettings Width=160 Height=120 _Enter
_SetCurrentRenderPlugIn "Vantor Photometric 2.0"
-_Render
-_UseRenderWindow _SaveImage "before.png"
-_ScriptedUser _Dialog 130 Read=1000 Position=1050,50 Read=1000 Click=1 _Enter
-_UseRenderWindow _Menu "Image>Exposure Control..."
-_UseRenderWindow _SaveImage "darker.png"
-_ScriptedUser _Dialog 130 Position=1050,180 Click=2 _Enter
-_UseRenderWindow _Menu "Image>Exposure Control..."
-_UseRenderWindow _SaveImage "cancelled.png"
_SaveAs "exposure.qmd"
