plenwick_benchmark(template_previews SOURCES ${CMAKE_CURRENT_LIST_DIR}/template_previews.cpp
                   LIBS document)
