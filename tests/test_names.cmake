# Every test that CTest lists says which case it runs: a case of a parameterised test is named,
# not numbered, and no name carries GoogleTest's dump of its parameter's bytes.
#   cmake -DCTEST=<ctest> -DBUILD_DIR=<build folder> -P test_names.cmake
execute_process(COMMAND ${CTEST} -N --test-dir ${BUILD_DIR}
                OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "ctest -N failed (${status}):\n${listing}")
endif()
string(REGEX MATCHALL "Test +#[0-9]+: [^\n]*" tests "${listing}")
list(LENGTH tests count)
if(count EQUAL 0)
    message(FATAL_ERROR "ctest -N listed no tests:\n${listing}")
endif()
set(unnamed "")
foreach(test IN LISTS tests)
    string(REGEX REPLACE "^Test +#[0-9]+: " "" name "${test}")
    if(name MATCHES "GetParam\\(\\)|TypeParam|/[0-9]+$")
        string(APPEND unnamed "  ${name}\n")
    endif()
endforeach()
if(NOT unnamed STREQUAL "")
    message(FATAL_ERROR "tests without a name of their own:\n${unnamed}")
endif()
message(STATUS "${count} tests, each named")
