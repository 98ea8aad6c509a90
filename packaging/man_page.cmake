# cmake -DPROGRAM=... -DSOURCE=PAGE.1.in -DOUTPUT=PAGE.1 -DVERSION=... -P man_page.cmake
# Writes a manual page from its source, with @HELP@ replaced by the program's
# --help text (set as roff text) and @VERSION@ by the kit's version, so the
# page says what --help says.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed: ${result}")
endif()
# roff: a backslash is written \e, a minus sign \-, and a line may not begin
# with a control character ("." or "'").
string(REPLACE "\\" "\\e" help "${help}")
string(REPLACE "-" "\\-" help "${help}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
string(REGEX REPLACE "\n$" "" help "${help}")
file(READ ${SOURCE} page)
string(REPLACE "@HELP@" "${help}" page "${page}")
string(REPLACE "@VERSION@" "${VERSION}" page "${page}")
file(WRITE ${OUTPUT} "${page}")
