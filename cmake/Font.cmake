find_file(PARBOUNCE_FONT_FILE DejaVuSans-Bold.ttf
  PATHS /usr/share/fonts/truetype/dejavu /usr/share/fonts/TTF /usr/share/fonts/dejavu
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT PARBOUNCE_FONT_FILE)
  message(FATAL_ERROR "DejaVuSans-Bold.ttf not found; install the Debian package fonts-dejavu-core")
endif()
set(PARBOUNCE_FONT_DIR "${CMAKE_BINARY_DIR}/fonts")
file(COPY "${PARBOUNCE_FONT_FILE}" DESTINATION "${PARBOUNCE_FONT_DIR}")
set(PARBOUNCE_FONT_PATH "${PARBOUNCE_FONT_DIR}/DejaVuSans-Bold.ttf")
