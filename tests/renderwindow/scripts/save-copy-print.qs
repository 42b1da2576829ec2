# The finished image of a render window saved, copied and printed as a
# person would, then two more windows closed: one after "Don't ask this
# question again." and No, one without the question. Paths are relative to
# the folder quarn runs in, which holds a folder "saved".
-_RenderSettings Width=160 Height=120 _Enter
_SetCurrentRenderPlugIn "Vantor Raytrace 2.0"
_Render
-_ScriptedUser _File "saved/image.png"
-_UseRenderWindow _Menu "File>Save As..."
-_ScriptedUser _File "saved/image.jpg"
-_UseRenderWindow _Menu "File>Save As..."
-_ScriptedUser _Log
-_UseRenderWindow _Status
-_UseRenderWindow _SaveImage "image.bmp"
-_UseRenderWindow _SaveImage "image.tga"
-_UseRenderWindow _Menu "Edit>Copy"
-_SaveClipboardImage "clipboard.png"
-_ScriptedUser _Print _Enter
-_UseRenderWindow _Menu "File>Print"
-_SavePrintedPages "."
_Render
-_ScriptedUser _Dialog 135 Check=1023 Click=2 _Enter
-_UseRenderWindow _Close
_Render
-_UseRenderWindow _Close
-_ScriptedUser _Log
