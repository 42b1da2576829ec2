# Colour Balance's "Pick Neutral Point..." through the render window: the
# person clicks the view's top row (white in this scene) when the pick asks
# for a point. The gains the pick gives are read back. Paths are relative
# to the folder quarn runs in.
-_RenderSettings Width=160 Height=120 _Enter
_SetCurrentRenderPlugIn "Vantor Raytrace 2.0"
-_Render
-_UseRenderWindow _SaveImage "plain.png"
-_UseRenderWindow _Click 100,0
-_ScriptedUser _Dialog 23003 Click=23304 Read=23301 Read=23302 Read=23303 Click=1 _Enter
-_ScriptedUser _Dialog 13037 SelectString=13115,"Colour Balance" Click=13054 Click=1 _Enter
-_UseRenderWindow _Menu "Image>Post Processing"
-_UseRenderWindow _Status
-_ScriptedUser _Log
