# Puts beside an installed Windows program the DLLs it loads, found by following the import
# tables of the program and of each DLL copied (objdump -p, "DLL Name:"), and the Qt plugins it
# needs with a qt.conf that points Qt at them. Runs at install time, on Linux too, where Qt's
# own deployment tool does not.
#   cmake -DPROGRAM=… -DDEST=… -DOBJDUMP=… -DSEARCH="dir;dir" -DPLUGIN_DIR=… -DPLUGINS="platforms/qwindows;…" -P deploy_pe.cmake
# Without PLUGINS only the DLLs are copied (no qt.conf): the journeys deploy the development
# agent that way into a folder of its own.
# A DLL found in none of the SEARCH folders is the system's (KERNEL32, USER32 …) and stays out.
cmake_minimum_required(VERSION 3.21)

foreach(_var PROGRAM DEST OBJDUMP SEARCH)
  if(NOT ${_var})
    message(FATAL_ERROR "deploy_pe: ${_var} is not set")
  endif()
endforeach()

set(_queue "${PROGRAM}")
set(_seen "")

foreach(_plugin IN LISTS PLUGINS)
  set(_from "${PLUGIN_DIR}/${_plugin}.dll")
  if(NOT EXISTS "${_from}")
    message(FATAL_ERROR "deploy_pe: plugin ${_from} is missing")
  endif()
  get_filename_component(_kind "${_plugin}" DIRECTORY)
  file(COPY "${_from}" DESTINATION "${DEST}/plugins/${_kind}")
  get_filename_component(_name "${_from}" NAME)
  list(APPEND _queue "${DEST}/plugins/${_kind}/${_name}")
endforeach()

while(_queue)
  list(POP_FRONT _queue _module)
  execute_process(COMMAND "${OBJDUMP}" -p "${_module}" OUTPUT_VARIABLE _dump RESULT_VARIABLE _rc ERROR_QUIET)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "deploy_pe: ${OBJDUMP} could not read ${_module}")
  endif()
  string(REGEX MATCHALL "DLL Name: [^\r\n]+" _imports "${_dump}")
  foreach(_line IN LISTS _imports)
    string(REGEX REPLACE "^DLL Name: " "" _dll "${_line}")
    string(STRIP "${_dll}" _dll)
    # The loader matches names without regard to case.
    string(TOLOWER "${_dll}" _key)
    if(_key IN_LIST _seen)
      continue()
    endif()
    list(APPEND _seen "${_key}")
    foreach(_dir IN LISTS SEARCH)
      if(EXISTS "${_dir}/${_dll}")
        file(COPY "${_dir}/${_dll}" DESTINATION "${DEST}")
        list(APPEND _queue "${DEST}/${_dll}")
        message(STATUS "deploy_pe: ${_dll}")
        break()
      endif()
    endforeach()
  endforeach()
endwhile()

# Relative to the program's folder, so the installed copy finds its own plugins wherever it is.
if(PLUGINS)
  file(WRITE "${DEST}/qt.conf" "[Paths]\nPrefix = .\nPlugins = plugins\n")
endif()
