# The code editor and the syntax check live in the scripting library; the reference loop calls
# Lua itself.
target_link_libraries(${name} PRIVATE kw_scripting PkgConfig::LUA51)
