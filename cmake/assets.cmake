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
add_custom_target(assets ALL DEPENDS ${FENU_ASSETS_STAMP})
