plenwick_benchmark(contacts_load SOURCES ${CMAKE_CURRENT_LIST_DIR}/contacts_load.cpp LIBS platform)
