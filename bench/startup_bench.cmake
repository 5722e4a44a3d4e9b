# The start-up benchmark runs the real shell against the build tree's installation.
target_link_libraries(${name} PRIVATE kw_shell)
target_compile_definitions(${name} PRIVATE KW_APP_DIR="${KW_APP_DIR}")
# The same start as one whole process, timed from outside beside a bare wx program's launch.
add_executable(startup_process ${CMAKE_CURRENT_SOURCE_DIR}/startup_process.cpp)
target_link_libraries(startup_process PRIVATE kw_shell)
target_compile_definitions(startup_process PRIVATE KW_APP_DIR="${KW_APP_DIR}")
