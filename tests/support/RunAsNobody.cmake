# Root ignores permission bits: when the tests run as root, a test program
# runs once more as the user nobody, so that its permission cases are real.
find_program(KESTRIN_SETPRIV setpriv)
execute_process(COMMAND id -u OUTPUT_VARIABLE KESTRIN_UID OUTPUT_STRIP_TRAILING_WHITESPACE)
set(KESTRIN_RUN_AS_NOBODY ${CMAKE_CURRENT_LIST_DIR}/RunAsNobody.sh)

# kestrin_add_test_as_nobody(NAME name TARGET program ARGS args... [WIDGETS])
# WIDGETS: a Qt Test program over the windows, on the offscreen platform;
# none in the core-only build.
function(kestrin_add_test_as_nobody)
  cmake_parse_arguments(PARSE_ARGV 0 ARG "WIDGETS" "NAME;TARGET" "ARGS")
  if(NOT KESTRIN_SETPRIV OR NOT KESTRIN_UID STREQUAL "0" OR (ARG_WIDGETS AND KESTRIN_CORE_ONLY))
    return()
  endif()
  add_test(NAME ${ARG_NAME}
    COMMAND sh ${KESTRIN_RUN_AS_NOBODY} $<TARGET_FILE:${ARG_TARGET}> ${ARG_ARGS})
  set_tests_properties(${ARG_NAME} PROPERTIES SKIP_RETURN_CODE 77)
  if(ARG_WIDGETS)
    set_tests_properties(${ARG_NAME} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
  endif()
endfunction()
