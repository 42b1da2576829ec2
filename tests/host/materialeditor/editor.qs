# The material editor on library materials of the installation: confirmed
# with OK, left with Esc (no script for the dialog), and a definition the
# library does not hold, which opens nothing. The log after each run shows
# what the person saw.
_SetCurrentRenderPlugIn "Vantor Raytrace 2.0"
-_ScriptedUser _Dialog 104 Click=1 _Enter
_VantorTestMaterialEditor "Vantor Materials" "Paint\Red"
-_ScriptedUser _Log
_VantorTestMaterialEditor "Vantor Materials" "Metals\Copper"
-_ScriptedUser _Log
_VantorTestMaterialEditor "Vantor Materials" "Paint\Purple"
-_ScriptedUser _Log
