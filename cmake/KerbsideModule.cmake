# kerbside_module(NAME DEPS... [EXCLUDE GLOBS...]): a static library kb_NAME from every
# .cpp in the calling folder but those matching GLOBS (which go into a program module,
# core/program_module.h), include root src/, linked to DEPS. Our own libraries (kb_*) are linked
# PUBLIC, so a module's headers may name the modules below it; third-party libraries
# are linked PRIVATE, so their headers stay inside the module that uses them.
function(kerbside_module name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "EXCLUDE")
  set(public_deps)
  set(private_deps)
  foreach(dep ${arg_UNPARSED_ARGUMENTS})
    if(dep MATCHES "^kb_")
      list(APPEND public_deps ${dep})
    else()
      list(APPEND private_deps ${dep})
    endif()
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(arg_EXCLUDE)
    kerbside_glob(excluded ${arg_EXCLUDE})
    if(excluded)
      list(REMOVE_ITEM sources ${excluded})
    endif()
  endif()
  if(NOT sources)
    # A folder that holds only headers so far.
    add_library(kb_${name} INTERFACE)
    target_include_directories(kb_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/src/platform)
    target_link_libraries(kb_${name} INTERFACE ${public_deps})
    return()
  endif()
  add_library(kb_${name} STATIC ${sources})
  target_include_directories(kb_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/src/platform)
  target_link_libraries(kb_${name} PUBLIC ${public_deps} PRIVATE ${private_deps})
endfunction()

# kerbside_glob(VAR GLOBS...): the files of the calling folder matching GLOBS.
function(kerbside_glob var)
  list(TRANSFORM ARGN PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE globs)
  file(GLOB found CONFIGURE_DEPENDS ${globs})
  set(${var} ${found} PARENT_SCOPE)
endfunction()

# kerbside_test_dir(NAME DIR DEPS...): one GoogleTest binary test_NAME from every
# .cpp in DIR, registered with CTest.
function(kerbside_test_dir name dir)
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main)
  target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "KERBSIDE_TEST_BIN=$<TARGET_FILE_DIR:kerbside>")
endfunction()
