# The design-time controls draw through the design objects.
target_link_libraries(${name} PRIVATE kw_objects)
