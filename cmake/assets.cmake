# Icons and fonts come from pinned npm packages installed by scripts/setup.sh;
# they are copied into assets/ (not committed) and beside the programs at build time.
set(FENU_NPM_DIR ${CMAKE_SOURCE_DIR}/assets_tools/node_modules)
set(FENU_ASSETS_STAMP ${CMAKE_BINARY_DIR}/assets.stamp)
add_custom_command(
  OUTPUT ${FENU_ASSETS_STAMP}
  COMMAND ${CMAKE_COMMAND}
          -DNPM_DIR=${FENU_NPM_DIR}
          -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
          -DDEST_DIR=${CMAKE_BINARY_DIR}/bin/assets
          -DSTAMP=${FENU_ASSETS_STAMP}
          -P ${CMAKE_SOURCE_DIR}/cmake/copy_assets.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/scripts/icons.txt ${CMAKE_SOURCE_DIR}/assets/logo.png
          ${CMAKE_SOURCE_DIR}/cmake/copy_assets.cmake
  COMMENT "Copying icons and fonts into assets/")

# The icons as recorded painter commands (app/icons/icon_pictures.h), made from the copied SVG
# files by icon_record, a tool built for the machine that builds.
if(CMAKE_CROSSCOMPILING)
  set(FENU_ICON_RECORDER "" CACHE FILEPATH "icon_record of a build for this machine (its bin/icon_record)")
  if(NOT EXISTS "${FENU_ICON_RECORDER}")
    message(FATAL_ERROR "FENU_ICON_RECORDER must name icon_record built for the build machine")
  endif()
  set(_recorder ${FENU_ICON_RECORDER})
else()
  add_executable(icon_record app/icons/icon_record.cpp app/icons/icon_pictures.cpp app/icons/icon_pictures.h)
  target_include_directories(icon_record PRIVATE ${CMAKE_SOURCE_DIR}/app)
  target_link_libraries(icon_record PRIVATE Qt6::Gui Qt6::Svg)
  set(_recorder icon_record)
endif()
set(FENU_ICON_PICTURES ${CMAKE_BINARY_DIR}/bin/assets/icons.pictures)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/icons.stamp
  COMMAND ${_recorder} ${CMAKE_BINARY_DIR}/bin/assets/lucide ${FENU_ICON_PICTURES}
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/icons.stamp
  DEPENDS ${FENU_ASSETS_STAMP} ${_recorder}
  COMMENT "Recording the icons into assets/icons.pictures")
add_custom_target(assets ALL DEPENDS ${FENU_ASSETS_STAMP} ${CMAKE_BINARY_DIR}/icons.stamp)
