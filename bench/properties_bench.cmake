# The script reference renamer over a generated project.
target_link_libraries(${name} PRIVATE kw_properties)
# The property templates are read from the build tree's installation.
target_compile_definitions(${name} PRIVATE KW_APP_DIR="${KW_APP_DIR}")
if(TARGET kw_data)
  add_dependencies(${name} kw_data)
endif()
