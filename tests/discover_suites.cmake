# Lists the suites of a test program and writes one CTest test a suite: `<name>.<Suite>`, running the
# program with `--gtest_filter=<Suite>.*`. Run after every link of the program.
#
#   cmake -DPROGRAM=... -DNAME=... -DOUTPUT=... [-DLAUNCHER=...] -P discover_suites.cmake
#
# With LAUNCHER, each suite runs as `LAUNCHER PROGRAM --gtest_filter=...`.
#
# The tests take their properties from `ovira_suite_properties`, set by the file that includes OUTPUT.
#
# A suite a process keeps each suite apart from the others while a test program starts a few hundred times
# instead of once a case: under the sanitizers the start and the leak check at exit cost more than most cases.
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE errors
    RESULT_VARIABLE result
    TIMEOUT 120)
if(NOT result EQUAL 0)
    file(REMOVE "${OUTPUT}")
    message(FATAL_ERROR "${PROGRAM} could not list its tests (${result}):\n${errors}")
endif()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(launcher "")
if(LAUNCHER)
    set(launcher "\"${LAUNCHER}\" ")
endif()
set(script "")
set(count 0)
foreach(line IN LISTS lines)
    # A suite's line is its name and a dot at the start of the line (typed suites add a comment after it);
    # its cases follow, indented. Anything else (a main's greeting) is not a suite.
    if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.( .*)?$")
        set(suite "${CMAKE_MATCH_1}")
        string(APPEND script
            "add_test([=[${NAME}.${suite}]=] ${launcher}\"${PROGRAM}\" [=[--gtest_filter=${suite}.*]=])\n"
            "set_tests_properties([=[${NAME}.${suite}]=] PROPERTIES \${ovira_suite_properties})\n")
        math(EXPR count "${count} + 1")
    endif()
endforeach()
if(count EQUAL 0)
    file(REMOVE "${OUTPUT}")
    message(FATAL_ERROR "${PROGRAM} listed no suites")
endif()
file(WRITE "${OUTPUT}" "${script}")
