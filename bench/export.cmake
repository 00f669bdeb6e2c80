# A 20-page design exported to PDF and to 300-dpi TIFF, next to pdftoppm
# rendering that PDF to TIFF at 300 dpi.
plenwick_benchmark(export SOURCES ${CMAKE_CURRENT_LIST_DIR}/export.cpp LIBS document objects)
