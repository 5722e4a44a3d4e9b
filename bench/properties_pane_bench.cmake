# The property pane over a generated page; it needs the toolkit's windows (run under Xvfb).
target_link_libraries(${name} PRIVATE kw_properties)
target_compile_definitions(${name} PRIVATE KW_APP_DIR="${KW_APP_DIR}")
if(TARGET kw_data)
  add_dependencies(${name} kw_data)
endif()
