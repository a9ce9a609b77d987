# A whole-screen 1080p movie in the host against gst-launch-1.0 playbin, side by side.
if(TARGET velisto_test_hostsession AND TARGET velisto_test_mediafiles)
  add_executable(movie_bench moviebench.cpp)
  target_link_libraries(movie_bench PRIVATE velisto_test_hostsession velisto_test_mediafiles
                                            Qt6::Gui PkgConfig::XCB)
  target_include_directories(movie_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/desktophost)
  target_compile_definitions(movie_bench PRIVATE
    VELISTO_GOLDEN="${CMAKE_SOURCE_DIR}/tests/wallpaper/golden")
  set_target_properties(movie_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  add_dependencies(movie_bench velisto_host_programs velisto_ruffle)
endif()
