plenwick_benchmark(barcode_read SOURCES ${CMAKE_CURRENT_LIST_DIR}/barcode_read.cpp
    LIBS barcodes PkgConfig::QRENCODE PkgConfig::DMTX)
