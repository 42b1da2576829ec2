# The host's Material page hands the crate's and the floor's materials to
# Vantor, as a person would press its buttons. Runs after scene.qs.

# 1. Assign: the library browser confirms the crate's red paint.
_Select Crate _Enter
-_ScriptedUser _Dialog 13058 Click=1 _Enter
-_PropertiesPage _Material _Assign
-_VantorRenderTo _File "assigned.png" 160 120

# 2. Edit: the engine's editor makes the paint blue, and the library's copy
#    is replaced.
-_ScriptedUser _Dialog "Edit Material" SetText=1101,"0 0 1" SetText=1102,"0 0 1" Click=1 _Enter
-_ScriptedUser _Dialog 13041 Click=6 _Enter
-_PropertiesPage _Material _Edit
-_VantorRenderTo _File "edited.png" 160 120

# 3. New: a green material for the floor, saved as "Leaf" in the user
#    library.
_SelNone
_Select Floor _Enter
-_ScriptedUser _Dialog "Edit Material" SetText=1101,"0 1 0" SetText=1102,"0 1 0" Click=1 _Enter
-_ScriptedUser _Dialog 13040 SetText=13099,"Leaf" Click=1 _Enter
-_PropertiesPage _Material _New
-_VantorRenderTo _File "created.png" 160 120
_Save
