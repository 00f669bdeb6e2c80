plenwick_benchmark(document_io SOURCES ${CMAKE_CURRENT_LIST_DIR}/document_io.cpp LIBS model)
