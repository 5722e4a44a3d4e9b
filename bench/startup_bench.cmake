# The start-up benchmark starts startup_process and startup_bare as processes; it links the
# document only to write the generated project.
target_link_libraries(${name} PRIVATE kw_shell)
target_compile_definitions(${name} PRIVATE KW_APP_DIR="${KW_APP_DIR}")
# The designer's start as one process, against the build tree's installation.
add_executable(startup_process ${CMAKE_CURRENT_SOURCE_DIR}/startup_process.cpp)
target_link_libraries(startup_process PRIVATE kw_shell)
kw_zip_on_first_use(startup_process)
target_compile_definitions(startup_process PRIVATE KW_APP_DIR="${KW_APP_DIR}")
add_dependencies(startup_process kw_modules)
if(TARGET kw_data)
  add_dependencies(startup_process kw_data)
endif()
# The reference links the toolkit's core and base alone, as a bare wx program does.
find_package(wxWidgets 3.2 REQUIRED COMPONENTS core base)
add_executable(startup_bare ${CMAKE_CURRENT_SOURCE_DIR}/startup_bare.cpp)
target_include_directories(startup_bare SYSTEM PRIVATE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(startup_bare PRIVATE ${wxWidgets_DEFINITIONS})
target_compile_options(startup_bare PRIVATE ${wxWidgets_CXX_FLAGS})
target_link_libraries(startup_bare PRIVATE ${wxWidgets_LIBRARIES})
add_dependencies(${name} startup_process startup_bare)
