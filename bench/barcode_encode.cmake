plenwick_benchmark(barcode_encode SOURCES ${CMAKE_CURRENT_LIST_DIR}/barcode_encode.cpp
                   LIBS barcodes ZXing::ZXing)
