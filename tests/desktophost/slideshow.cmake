# The slideshow package in the real host: pages written by the program's own page writer, the
# screen read back from the private X server.
velisto_test(slideshow_test TIMEOUT 120 CORE
  SOURCES slideshow_test.cpp
  LIBS velisto_test_hostsession velisto_wallpaper)
add_dependencies(slideshow_test velisto_host_programs)
