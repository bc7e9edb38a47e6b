# Lighter test builds. Line tables (-g1) keep file and line in every stack trace and a sanitizer
# report, at a fraction of full debug information's size and link time; packages are stripped
# either way, so only developers who want locals in a debugger need the full kind.
option(FENU_LINE_TABLES "Debug information as line tables only" OFF)
if(FENU_LINE_TABLES AND NOT MSVC)
  add_compile_options(-g1)
  # Compressed, the line tables of our hundred programs take half the space; debuggers and the
  # sanitizers' symbolizer read them as they are.
  add_link_options(-Wl,--compress-debug-sections=zlib)
endif()

# mold links each of our hundred programs in a sixth of the default linker's time (0.22 s
# against 1.38 s for a screen's test; lld takes 0.31 s).
option(FENU_FAST_LINKER "Link with mold when it is installed" ON)
if(FENU_FAST_LINKER AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND NOT CMAKE_CROSSCOMPILING)
  find_program(FENU_MOLD mold)
  if(FENU_MOLD)
    add_link_options(-fuse-ld=mold)
  endif()
endif()
