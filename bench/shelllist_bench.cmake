# The shell list benchmark fills the real list control; it needs a display (scripts/bench).
target_link_libraries(${name} PRIVATE kw_resources)
