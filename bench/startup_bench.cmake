# The start-up benchmark runs the real shell against the build tree's installation.
target_link_libraries(${name} PRIVATE kw_shell)
target_compile_definitions(${name} PRIVATE KW_APP_DIR="${KW_APP_DIR}")
# The same start as one whole process, timed from outside beside a bare wx program's launch.
add_executable(startup_process ${CMAKE_CURRENT_SOURCE_DIR}/startup_process.cpp)
target_link_libraries(startup_process PRIVATE kw_shell)
target_compile_definitions(startup_process PRIVATE KW_APP_DIR="${KW_APP_DIR}")
# The reference links the toolkit's core and base alone, as a bare wx program does.
find_package(wxWidgets 3.2 REQUIRED COMPONENTS core base)
add_executable(startup_bare ${CMAKE_CURRENT_SOURCE_DIR}/startup_bare.cpp)
target_include_directories(startup_bare SYSTEM PRIVATE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(startup_bare PRIVATE ${wxWidgets_DEFINITIONS})
target_compile_options(startup_bare PRIVATE ${wxWidgets_CXX_FLAGS})
target_link_libraries(startup_bare PRIVATE ${wxWidgets_LIBRARIES})
