plenwick_benchmark(package_io SOURCES ${CMAKE_CURRENT_LIST_DIR}/package_io.cpp LIBS document)
