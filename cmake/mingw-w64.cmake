# Cross-compiling for 64-bit Windows with Debian's mingw-w64, posix thread model: Qt 6 needs
# std::thread and std::mutex, which the win32 model lacks. FENU_WIN_PREFIX names the folder
# holding the cross-built Qt and QCoro (scripts/windows/deps.sh prints it).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${_triple}-windres)
set(CMAKE_AR ${_triple}-gcc-ar-posix)
set(CMAKE_RANLIB ${_triple}-gcc-ranlib-posix)

# The C++ runtime stays shared (libstdc++-6.dll, libgcc_s_seh-1.dll): linked into each module,
# its thread_local destructors read freed storage on every thread but the first to use them.
if(NOT FENU_WIN_PREFIX AND DEFINED ENV{FENU_WIN_PREFIX})
  set(FENU_WIN_PREFIX $ENV{FENU_WIN_PREFIX})
endif()
# Passed on to try_compile's nested projects, which read this file again.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES FENU_WIN_PREFIX)
set(CMAKE_FIND_ROOT_PATH /usr/${_triple} ${FENU_WIN_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
