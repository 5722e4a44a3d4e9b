# The start-up benchmark opens the real main frame.
target_link_libraries(${name} PRIVATE kw_shell)
