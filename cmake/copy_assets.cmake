file(READ ${SOURCE_DIR}/scripts/icons.txt _icons)
string(REGEX REPLACE "[ \t\r\n]+" ";" _icons "${_icons}")
list(FILTER _icons EXCLUDE REGEX "^$")
file(MAKE_DIRECTORY ${SOURCE_DIR}/assets/lucide ${SOURCE_DIR}/assets/fonts)
foreach(_icon IN LISTS _icons)
  set(_src ${NPM_DIR}/lucide-static/icons/${_icon}.svg)
  if(NOT EXISTS ${_src})
    message(FATAL_ERROR "Icon ${_icon} missing: run scripts/setup.sh")
  endif()
  file(COPY ${_src} DESTINATION ${SOURCE_DIR}/assets/lucide)
endforeach()
foreach(_font
    nunito/400Regular/Nunito_400Regular.ttf nunito/500Medium/Nunito_500Medium.ttf
    nunito/600SemiBold/Nunito_600SemiBold.ttf nunito/700Bold/Nunito_700Bold.ttf
    nunito/800ExtraBold/Nunito_800ExtraBold.ttf nunito/900Black/Nunito_900Black.ttf
    fredoka/400Regular/Fredoka_400Regular.ttf fredoka/500Medium/Fredoka_500Medium.ttf
    fredoka/600SemiBold/Fredoka_600SemiBold.ttf fredoka/700Bold/Fredoka_700Bold.ttf)
  set(_src ${NPM_DIR}/@expo-google-fonts/${_font})
  if(NOT EXISTS ${_src})
    message(FATAL_ERROR "Font ${_font} missing: run scripts/setup.sh")
  endif()
  file(COPY ${_src} DESTINATION ${SOURCE_DIR}/assets/fonts)
endforeach()
file(REMOVE_RECURSE ${DEST_DIR})
file(COPY ${SOURCE_DIR}/assets/ DESTINATION ${DEST_DIR})
file(TOUCH ${STAMP})
