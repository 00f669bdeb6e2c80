plenwick_benchmark(text_layout SOURCES ${CMAKE_CURRENT_LIST_DIR}/text_layout.cpp LIBS text)
