plenwick_benchmark(plist_io SOURCES ${CMAKE_CURRENT_LIST_DIR}/plist_io.cpp LIBS platform)
