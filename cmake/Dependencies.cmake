# Every outside library the project links, found once so that subsystem folders only name targets.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

# The program links only the toolkit components its start needs: every library linked is loaded
# and bound before main. The web view (WebKit) comes in through its module (platform/web).
set(wxWidgets_CONFIG_OPTIONS --toolkit=gtk3)
find_package(wxWidgets 3.2 REQUIRED COMPONENTS webview core base)
set(KW_WX_WEBVIEW_LIBRARIES ${wxWidgets_LIBRARIES})
find_package(wxWidgets 3.2 REQUIRED COMPONENTS core base aui propgrid stc)
add_library(kw_wx INTERFACE)
target_include_directories(kw_wx SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(kw_wx INTERFACE ${wxWidgets_DEFINITIONS})
target_compile_options(kw_wx INTERFACE ${wxWidgets_CXX_FLAGS})
target_link_libraries(kw_wx INTERFACE ${wxWidgets_LIBRARIES})
add_library(kw_wx_webview INTERFACE)
target_link_libraries(kw_wx_webview INTERFACE kw_wx ${KW_WX_WEBVIEW_LIBRARIES})

pkg_check_modules(LUA51 REQUIRED IMPORTED_TARGET lua5.1)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(JPEG REQUIRED IMPORTED_TARGET libjpeg)
pkg_check_modules(TIFF REQUIRED IMPORTED_TARGET libtiff-4)
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
pkg_check_modules(LZMA REQUIRED IMPORTED_TARGET liblzma)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(HUNSPELL REQUIRED IMPORTED_TARGET hunspell)
pkg_check_modules(ISOFS REQUIRED IMPORTED_TARGET libisofs-1)
pkg_check_modules(BURN REQUIRED IMPORTED_TARGET libburn-1)
pkg_check_modules(GSTREAMER REQUIRED IMPORTED_TARGET gstreamer-1.0 gstreamer-app-1.0
                  gstreamer-video-1.0)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-2.0)
# Text is drawn through the toolkit's own Pango on GTK; elsewhere only through the toolkit.
pkg_check_modules(PANGOCAIRO IMPORTED_TARGET pangocairo)
pkg_check_modules(GDKPIXBUF REQUIRED gdk-pixbuf-2.0)
# The toolkit's own GTK, for the few calls wx has no word for (menu pictures, a drag's cancel).
pkg_check_modules(GTK3 IMPORTED_TARGET gtk+-3.0)

# The libraries the program reaches through the stubs of their modules (platform/module/
# LibraryCalls.h): its sources see their headers, only the modules link them.
foreach(lib GSTREAMER SDL2 SDL2MIXER)
  string(TOLOWER ${lib} name)
  add_library(kw_${name}_headers INTERFACE)
  target_include_directories(kw_${name}_headers SYSTEM INTERFACE ${${lib}_INCLUDE_DIRS})
  target_compile_options(kw_${name}_headers INTERFACE ${${lib}_CFLAGS_OTHER})
endforeach()
