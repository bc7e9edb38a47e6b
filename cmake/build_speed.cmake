# Lighter test builds. Line tables (-g1) keep file and line in every stack trace and a sanitizer
# report, at a fraction of full debug information's size and link time; packages are stripped
# either way, so only developers who want locals in a debugger need the full kind.
option(FENU_LINE_TABLES "Debug information as line tables only" OFF)
if(FENU_LINE_TABLES AND NOT MSVC)
  add_compile_options(-g1)
endif()

# mold links our hundred programs several times faster than the default linker.
option(FENU_FAST_LINKER "Link with mold when it is installed" ON)
if(FENU_FAST_LINKER AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND NOT CMAKE_CROSSCOMPILING)
  find_program(FENU_MOLD mold)
  if(FENU_MOLD)
    add_link_options(-fuse-ld=mold)
  endif()
endif()
