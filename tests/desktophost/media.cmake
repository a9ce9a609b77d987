# The media part of the host: movies and music through GStreamer, Flash through Ruffle.
pkg_check_modules(GST REQUIRED IMPORTED_TARGET gstreamer-1.0)

# Test movies of every format, made by GStreamer's encoders when a test first needs them.
add_library(velisto_test_mediafiles STATIC mediatestfiles.cpp mediatestfiles.h)
target_link_libraries(velisto_test_mediafiles PUBLIC Qt6::Core PRIVATE PkgConfig::GST)

velisto_test(media_settings_test
  SOURCES media_settings_test.cpp
  LIBS velisto_pagemedia)

# Real GStreamer into real X windows on the test's X server.
velisto_test(media_pipeline_test GUI
  SOURCES media_pipeline_test.cpp
  LIBS velisto_pagemedia velisto_test_mediafiles)
