# The code editor's completion over the installed action library.
target_link_libraries(${name} PRIVATE kw_scripting)
target_compile_definitions(${name} PRIVATE KW_APP_DIR="${KW_APP_DIR}")
