plenwick_benchmark(photo_save SOURCES ${CMAKE_CURRENT_LIST_DIR}/photo_save.cpp LIBS document)
