# The script reference renamer over a generated project.
target_link_libraries(${name} PRIVATE kw_properties)
