# pugixml is the reference the XML benchmark measures itself against.
find_package(pugixml CONFIG QUIET)
if(TARGET pugixml::pugixml)
  target_link_libraries(${name} PRIVATE pugixml::pugixml)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(PUGIXML REQUIRED IMPORTED_TARGET pugixml)
  target_link_libraries(${name} PRIVATE PkgConfig::PUGIXML)
endif()
