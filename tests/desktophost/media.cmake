# The media part of the host: movies and music through GStreamer, Flash through Ruffle.
pkg_check_modules(GST REQUIRED IMPORTED_TARGET gstreamer-1.0)

# Test movies of every format, made by GStreamer's encoders when a test first needs them.
add_library(velisto_test_mediafiles STATIC mediatestfiles.cpp mediatestfiles.h)
target_link_libraries(velisto_test_mediafiles PUBLIC Qt6::Core PRIVATE PkgConfig::GST)

velisto_test(media_settings_test
  SOURCES media_settings_test.cpp
  LIBS velisto_pagemedia)

# Real GStreamer into real X windows on the test's X server.
velisto_test(media_pipeline_test TIMEOUT 120 GUI
  SOURCES media_pipeline_test.cpp
  LIBS velisto_pagemedia velisto_test_mediafiles Qt6::Network)

# objects.js's reading of the markup, in a script engine without a page.
find_package(Qt6 REQUIRED COMPONENTS Qml)
velisto_test(media_objects_test CORE
  SOURCES media_objects_test.cpp
  LIBS Qt6::Qml)
target_compile_definitions(media_objects_test PRIVATE
  VELISTO_OBJECTS_JS="${CMAKE_SOURCE_DIR}/desktophost/page/objects.js")

# A page's media on a real window: boxes, holes, music, refusals, pausing, clearing.
velisto_test(media_page_test TIMEOUT 120 SCREEN
  SOURCES media_page_test.cpp
  LIBS velisto_pagemedia velisto_test_mediafiles PkgConfig::XCB)

# The real host with the real pages: movies, music and Flash on screen.
velisto_test(media_host_test TIMEOUT 120 CORE
  SOURCES media_host_test.cpp
  LIBS velisto_test_hostsession velisto_test_mediafiles Qt6::Network)
target_compile_definitions(media_host_test PRIVATE
  VELISTO_GOLDEN="${CMAKE_SOURCE_DIR}/tests/wallpaper/golden")
add_dependencies(media_host_test velisto_host_programs velisto_ruffle)
