# The drawing benchmark draws design objects, which live above the foundation.
target_link_libraries(${name} PRIVATE kw_objects)
