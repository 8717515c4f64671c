# Installs the build into a fresh prefix and checks that the program, its help
# pages, the desktop entry and the icon land where a desktop finds them.
#   cmake -DBUILD_DIR=... -DPREFIX=... -DAPP_ID=... -DLIBEXEC_DIR=... -P CheckInstall.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

foreach(path
    bin/kestrin
    ${LIBEXEC_DIR}/kestrin/kestrin-window.so
    share/kestrin/help/index.html
    share/kestrin/help/howto.html
    share/kestrin/help/main.html
    share/kestrin/help/issued.html
    share/applications/kestrin.desktop
    share/icons/hicolor/scalable/apps/kestrin.svg
    share/icons/hicolor/64x64/apps/kestrin.png
    share/metainfo/${APP_ID}.metainfo.xml)
  if(NOT EXISTS "${PREFIX}/${path}")
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()

file(READ "${PREFIX}/share/applications/kestrin.desktop" entry)
foreach(line "Type=Application" "Exec=kestrin" "Icon=kestrin" "Name=Kestrin" "Name[ja]="
             "Categories=Office;")
  string(FIND "${entry}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the desktop entry lacks ${line}")
  endif()
endforeach()
