# Compiles through ccache when it is installed, with the settings in ccache_launcher.sh that
# let every checkout on the machine share one cache, precompiled headers included.
option(FENU_CCACHE "Compile through ccache when it is installed" ON)
if(FENU_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER AND NOT MSVC)
  find_program(FENU_CCACHE_PROGRAM ccache)
  if(FENU_CCACHE_PROGRAM)
    set(CMAKE_CXX_COMPILER_LAUNCHER
        ${CMAKE_CURRENT_LIST_DIR}/ccache_launcher.sh ${CMAKE_SOURCE_DIR} ${FENU_CCACHE_PROGRAM})
  endif()
endif()
