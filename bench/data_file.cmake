plenwick_benchmark(data_file SOURCES ${CMAKE_CURRENT_LIST_DIR}/data_file.cpp LIBS foundation)
