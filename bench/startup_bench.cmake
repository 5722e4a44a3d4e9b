# The start-up benchmark runs the real shell against the build tree's installation.
target_link_libraries(${name} PRIVATE kw_shell)
target_compile_definitions(${name} PRIVATE KW_APP_DIR="${KW_APP_DIR}")
