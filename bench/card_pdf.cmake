# A two-sided card to PDF through the rendering view, next to pdftocairo
# re-writing the same PDF.
plenwick_benchmark(card_pdf SOURCES ${CMAKE_CURRENT_LIST_DIR}/card_pdf.cpp LIBS layouts objects)
