# The slideshow in the real host: frame rate of the transitions, CPU between them, memory over
# picture changes. Uses the tests' host session, so it is built with the tests.
if(TARGET velisto_test_hostsession AND NOT TARGET slideshow_bench)
  add_executable(slideshow_bench ${CMAKE_SOURCE_DIR}/bench/desktophost/slideshowbench.cpp)
  target_link_libraries(slideshow_bench PRIVATE velisto_test_hostsession velisto_wallpaper
                        Qt6::Gui)
  target_include_directories(slideshow_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/desktophost)
  set_target_properties(slideshow_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  add_dependencies(slideshow_bench velisto_host_programs)
endif()
